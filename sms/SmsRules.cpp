/*
 * Decides what of an SMS job can be sent and words what the user is told, without touching a
 * window. Telephone numbers are reduced to their digits and judged by KoreanTelephoneDigits,
 * reservation moments go through parseMoment, and the marks of the list entries decide in
 * IsEntrySent who is sent. Nothing is shown or changed here: results and texts go back to the
 * caller.
 */
#include "sms/SmsRules.h"

#include "core/lib/Cp949.h"
#include "core/lib/MemoText.h"
#include "core/lib/TextHelpers.h"

#include <QDate>
#include <cmath>
#include <QSet>
#include <QTime>

QString SmsMemoText(const QString& editorText) {
  QString t = editorText;
  // CR LF and lone CR become LF first. Turning LF into CR LF straight away would make CR CR LF of
  // a break that was already complete.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

int SmsMessageBytes(const QString& memo) { return ByteLength(GetMessageText(memo)); }

QString GroupMarkerText(int count) { return QStringLiteral("단체발송(%1)").arg(count); }

bool IsGroupMarker(const QString& recipientBox) {
  // A Hangul syllable takes 2 bytes in CP949, so the four of the marker fill the 8 bytes exactly.
  return cp949::leftBytes(recipientBox, 8) == QStringLiteral("단체발송");
}

namespace {
bool parseMoment(const QString& date, const QString& time, QDate* d, QTime* t) {
  const QString ds = date.trimmed(), ts = time.trimmed();
  if (ds.size() != 10 || ts.size() != 5) return false;
  *d = QDate::fromString(ds, QStringLiteral("yyyy.MM.dd"));
  *t = QTime::fromString(ts, QStringLiteral("HH:mm"));
  // The lengths alone are not enough: 2024.02.30 has 10 characters and is refused here because
  // there is no such day.
  return d->isValid() && t->isValid();
}
}  // namespace

bool IsValidReserveMoment(const QString& date, const QString& time) {
  QDate d;
  QTime t;
  return parseMoment(date, time, &d, &t);
}

QString ReserveTimeDigits(const QString& date, const QString& time) {
  QDate d;
  QTime t;
  if (!parseMoment(date, time, &d, &t)) return {};
  // The seconds are always 00: 2024.05.07 and 09:30 give 20240507093000.
  return d.toString(QStringLiteral("yyyyMMdd")) + t.toString(QStringLiteral("HHmm")) + QStringLiteral("00");
}

bool IsLaterThanNow(const QString& date, const QString& time, const QDateTime& now) {
  // Text order equals time order because the parts have fixed widths and run from year to minute.
  // The current minute itself is not later. Nothing is checked here, so the date and time should
  // have passed IsValidReserveMoment.
  return date + QLatin1Char(' ') + time > now.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

QString TitleFromMemo(const QString& memo) {
  const QStringList lines = MemoLines(memo);
  return TrimText(lines.value(0)) + TrimText(lines.value(1));
}

QString NameFromList(const QString& firstLine, bool listHasLines, const QString& recipientBox) {
  // The name starts after the columns of SmsListLine: mark 1, number 5, the bracket with two
  // blanks 3 and phone 16 make 25 characters.
  return listHasLines ? firstLine.mid(25) : recipientBox;
}

bool IsEntrySent(const SmsEntry& entry, bool skipDuplicates) {
  if (entry.Mark == kSentMark || entry.Mark == kUnknownMark) return false;
  if (entry.Mark == QLatin1String("*") && skipDuplicates) return false;
  return true;
}

int CountToSend(const SmsRecipients& recipients, bool skipDuplicates) {
  int m = 0;
  for (int i = 1; i <= recipients.Count; ++i)
    if (IsEntrySent(recipients.entry(i), skipDuplicates)) ++m;
  return m;
}

int CountMarked(const SmsRecipients& recipients, const QString& mark) {
  int n = 0;
  for (int i = 1; i <= recipients.Count; ++i)
    if (recipients.entry(i).Mark == mark) ++n;
  return n;
}

QString UnknownEntriesQuestion(int n) {
  return QStringLiteral("목록에 ?로 표시된 번호 %1개는 지난 단체발송에서 서버의 응답이 없어\r"
                        "전송여부를 알 수 없는 번호입니다.").arg(n) +
         QStringLiteral("\r\r") +
         QStringLiteral("[전송결과조회]에서 받지 못한 것을 확인했으면 [예]를 눌러 이 번호에도 보내고,\r"
                        "확인하지 않았으면 [아니오]를 눌러 나머지 번호에만 보내십시오.") +
         QStringLiteral("\r\r") + QStringLiteral("?로 표시된 번호에도 다시 보내겠습니까 ?");
}


bool IsPhoneNumberText(const QString& text, int minDigits, int maxDigits) {
  const QString t = text.trimmed();
  int digits = 0;
  for (QChar c : t) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
    else if (c != QLatin1Char('-') && c != QLatin1Char(' ')) return false;
  }
  // Dashes and blanks do not count: "02-3168 7466" has 10 digits.
  return digits >= minDigits && digits <= maxDigits;
}

QString PhoneDigits(const QString& text) {
  QString d;
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
  return d;
}

QString SenderNumberText(const QString& text) {
  QString d;
  for (QChar c : text)
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')) d += c;
  return d;
}

bool KoreanTelephoneDigits(const QString& d) {
  for (QChar c : d)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  const qsizetype n = d.size();
  // The length is tested first, so d[0] and d[1] exist when they are read; no kind of number has
  // fewer than 9 digits.
  if (n < 9 || d[0] != QLatin1Char('0') || d[1] == QLatin1Char('0')) return false;
  if (d[1] == QLatin1Char('1')) {
    static const QStringList mobile{QStringLiteral("010"), QStringLiteral("011"), QStringLiteral("016"),
                                    QStringLiteral("017"), QStringLiteral("018"), QStringLiteral("019")};
    // 01 with another third digit, such as 012, is refused whatever its length.
    return mobile.contains(d.left(3)) && (n == 10 || n == 11);
  }
  if (d[1] == QLatin1Char('2')) return n == 9 || n == 10;
  // This has to come before the general rule, which would accept a 050 number of 10 digits and
  // refuse one of 12.
  if (d.startsWith(QLatin1String("050"))) return n == 11 || n == 12;
  return n == 10 || n == 11;
}

bool IsRecipientNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  // Digits, with single "-" between them; their count is the digits' rule.
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) continue;
    // A dash is refused at either end and before another dash, so "02--123-4567" fails. The test
    // for the last position stands before t[i + 1] is read.
    if (c != QLatin1Char('-') || i == 0 || i + 1 == t.size() || t[i + 1] == QLatin1Char('-')) return false;
  }
  return KoreanTelephoneDigits(PhoneDigits(t));
}

bool LostLeadingZero(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t[0] == QLatin1Char('0')) return false;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  // The 0 is added for the test only and the caller's text stays as it is: 212345678 passes
  // because 0212345678 is a Seoul number of 10 digits.
  return KoreanTelephoneDigits(QLatin1Char('0') + t);
}

QString PersonalizeMessage(const QString& message, const SmsEntry& entry) {
  if (!message.contains(QLatin1String(".NAME")) && !message.contains(QLatin1String(".DATE"))) return message;
  QString text = ReplaceAll(message, QStringLiteral(".NAME"), TrimText(entry.Name));
  return ReplaceAll(text, QStringLiteral(".DATE"), TrimText(entry.Date));
}

QString UnsendableCharactersText(const QString& text, const QString& what) {
  const QString foreign = cp949::unencodable(text, QStringLiteral(" "));
  if (foreign.isEmpty()) return {};
  if (what.isEmpty())
    return QStringLiteral("오류 : 문자메시지로 보낼 수 없는 글자가 있습니다 : ") + foreign + QStringLiteral("\r\r") +
           QStringLiteral("이 글자를 지우거나 바꾼 후에 다시 전송하십시오");
  return QStringLiteral("오류 : ") + what + QStringLiteral(" 문자메시지로 보낼 수 없는 글자가 있습니다 : ") + foreign;
}

qint64 MessagesBought(double balance, double price) {
  // Written as a negation so that a price that is not a number counts as unknown too.
  if (!(price > 0)) return -1;
  // The small addition saves a quotient that floating point leaves just below a whole number: 0.3
  // / 0.1 comes out slightly under 3 and still counts as 3.
  const double n = std::floor(balance / price + 1e-9);
  // An overdrawn balance buys 0 messages; -1 is kept for an unknown price.
  return n < 0 ? 0 : qint64(n);
}

QString UnknownPriceText(const QString& kindName) {
  return kindName + QStringLiteral(" 단가를 알 수 없어 단체발송을 할 수 없습니다.") + QStringLiteral("\r\r") +
         QStringLiteral("[잔액조회]로 단가를 확인한 후에 다시 시도하십시오.");
}

QString UncertainSendText() {
  return QStringLiteral("******** 전송확인불가 : 서버의 응답을 받지 못했습니다 ****************") + QStringLiteral("\r\r") +
         QStringLiteral("문자메시지가 이미 전송되었을 수도 있습니다.") + QStringLiteral("\r") +
         QStringLiteral("[전송결과조회]에서 확인하신 후에 다시 보내십시오.");
}

QString BalanceBoxText(const QString& cost, const QString& price, const QString& count) {
  return QStringLiteral("사용 가능한 금액 : ") + cost + QStringLiteral("\r\r") + QStringLiteral("건당 금액 : ") + price +
         QStringLiteral("\r\r") + QStringLiteral("사용 가능한 횟수 : ") + count;
}

QString GroupStopClosingText(int sentMarked, int unknownMarked) {
  if (sentMarked == 0 && unknownMarked == 0)
    return QStringLiteral("보낸 번호가 없으므로 목록은 그대로이며, 다시 [전송]하면 같은 번호들에 보냅니다.");
  QStringList lines;
  if (sentMarked > 0)
    lines << QStringLiteral("보낸 번호 %1개는 목록에 x로 표시되었으므로 다시 [전송]하면 나머지 번호에만 보냅니다.").arg(sentMarked);
  if (unknownMarked > 0)
    lines << QStringLiteral("전송여부를 알 수 없는 번호 %1개는 목록에 ?로 표시되었습니다.").arg(unknownMarked)
          << QStringLiteral("[전송결과조회]에서 받았는지 확인하십시오.")
          << QStringLiteral("받지 못한 번호에 다시 보내려면 [전송]을 누르고 묻는 말에 [예]를 누르십시오.")
          << QStringLiteral("[아니오]를 누르면 ?로 표시된 번호는 빼고 보냅니다.");
  // The hint about asking for the results is added only when something was sent.
  if (sentMarked > 0) lines << QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다");
  return lines.join(QLatin1Char('\r'));
}

QString GroupCountLines(int sent, int unknown) {
  QString text = QString::number(sent) + QStringLiteral("개의 자료가 전송되었습니다");
  if (unknown > 0) text += QLatin1Char('\r') + QStringLiteral("%1개의 자료는 전송여부를 알 수 없습니다").arg(unknown);
  return text;
}

QString UnknownLeftOutLine(int n) {
  if (n <= 0) return {};
  return QStringLiteral("전송여부를 알 수 없어 ?로 표시된 %1개의 번호는 보내지 않았습니다").arg(n);
}
