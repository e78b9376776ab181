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
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

int SmsMessageBytes(const QString& memo) { return ByteLength(GetMessageText(memo)); }

QString GroupMarkerText(int count) { return QStringLiteral("단체발송(%1)").arg(count); }

bool IsGroupMarker(const QString& recipientBox) {
  return cp949::leftBytes(recipientBox, 8) == QStringLiteral("단체발송");
}

namespace {
bool parseMoment(const QString& date, const QString& time, QDate* d, QTime* t) {
  const QString ds = date.trimmed(), ts = time.trimmed();
  if (ds.size() != 10 || ts.size() != 5) return false;
  *d = QDate::fromString(ds, QStringLiteral("yyyy.MM.dd"));
  *t = QTime::fromString(ts, QStringLiteral("HH:mm"));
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
  return d.toString(QStringLiteral("yyyyMMdd")) + t.toString(QStringLiteral("HHmm")) + QStringLiteral("00");
}

bool IsLaterThanNow(const QString& date, const QString& time, const QDateTime& now) {
  return date + QLatin1Char(' ') + time > now.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

QString TitleFromMemo(const QString& memo) {
  const QStringList lines = MemoLines(memo);
  return TrimText(lines.value(0)) + TrimText(lines.value(1));
}

QString NameFromList(const QString& firstLine, bool listHasLines, const QString& recipientBox) {
  return listHasLines ? firstLine.mid(25) : recipientBox;
}

bool IsEntrySent(const SmsEntry& entry, bool skipDuplicates) {
  if (entry.Mark == QLatin1String("x")) return false;
  if (entry.Mark == QLatin1String("*") && skipDuplicates) return false;
  return true;
}

int CountToSend(const SmsRecipients& recipients, bool skipDuplicates) {
  int m = 0;
  for (int i = 1; i <= recipients.Count; ++i)
    if (IsEntrySent(recipients.entry(i), skipDuplicates)) ++m;
  return m;
}


bool IsPhoneNumberText(const QString& text, int minDigits, int maxDigits) {
  const QString t = text.trimmed();
  int digits = 0;
  for (QChar c : t) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
    else if (c != QLatin1Char('-') && c != QLatin1Char(' ')) return false;
  }
  return digits >= minDigits && digits <= maxDigits;
}

QString PhoneDigits(const QString& text) {
  QString d;
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
  return d;
}

bool IsRecipientNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() < 10 || t.contains(QLatin1Char(' '))) return false;
  return IsPhoneNumberText(t, 9, 12);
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
  if (!(price > 0)) return -1;
  const double n = std::floor(balance / price + 1e-9);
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

QString GroupStopClosingText(bool anyMarked) {
  if (!anyMarked) return QStringLiteral("보낸 번호가 없으므로 목록은 그대로이며, 다시 [전송]하면 처음 번호부터 보냅니다.");
  return QStringLiteral("보낸 번호는 목록에 x로 표시되었으므로 다시 [전송]하면 나머지 번호에만 보냅니다.\r"
                        "성공여부는 [전송결과조회]에서 확인이 가능합니다");
}
