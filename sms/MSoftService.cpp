/*
 * Carries out log-in, balance, single sends and group sends through exchange_, and reports to the
 * user through the window host. Numeric answers go through ReadAnswerNumber; for a send a positive
 * number means success, and zero or less a failure. readBalanceQuietly fills Balance and the three
 * prices, which the balance box and the group check then use; a negative Balance means that none
 * is known. When the address comes from the settings, loginRequest is what loads it, so log-in has
 * to precede the other requests.
 */
#include "sms/MSoftService.h"

#include "core/lib/Clock.h"
#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"
#include "sms/EntryGroupInBackground.h"
#include "sms/FormBody.h"
#include "sms/SmsRules.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

const QChar CR(QLatin1Char('\r'));

QString photoFailureText() {
  return QStringLiteral("첨부된 사진파일을 서버로 전송하는 과정에서 오류가 발생하였습니다. 고객지원실로 문의주세요");
}

// "###,###" of a count (empty for 0).
QString countText(double value) { return FormatNumberPattern(value, QStringLiteral("###,###")).trimmed(); }

}  // namespace

// The address is copied into exchange_, not moved, because followSettings_ is worked out from it
// afterwards.
MSoftService::MSoftService(SmsWindowHost& host, HttpFormClient& client, FtpClient& ftp, QString address)
    : SmsServiceLogic(host), exchange_(client, ftp, address), followSettings_(address.isEmpty()) {
  // The sender only must not be blank.
  rules_.senderMinLength = 1;
  rules_.shortSenderText = QStringLiteral("오류 : 보내는 사람 전화번호가 공백이면 안됩니다");
}

// On false, *value is left as it was, so callers set their own fallback. "1,250.75" gives 1250:
// the part before the point is taken and its commas are removed. The position of commas is not
// checked, so "1,2" reads as 12.
bool MSoftService::ReadAnswerNumber(const QString& answer, qint64* value) {
  static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9,]*(\\.[0-9]*)?$"));
  const QString t = answer.trimmed();
  if (!number.match(t).hasMatch()) return false;
  QString whole = t.section(QLatin1Char('.'), 0, 0);
  whole.remove(QLatin1Char(','));
  bool ok = false;
  const qint64 v = whole.toLongLong(&ok);
  if (!ok) return false;  // beyond what a 64-bit number holds: not a number we can show
  *value = v;
  return true;
}

// Code 0, which loginRequest uses for an unreadable answer, falls to the default text.
QString MSoftService::LoginFailureText(int code) {
  switch (code) {
    case 2: return QStringLiteral("***** 로그인: 아이디 또는 비밀번호를 다시 확인하세요 *********");
    case 3: return QStringLiteral("***** 로그인: 서버접속불능 *********");
    default: return QStringLiteral("***** 로그인: 로그인을 실패하였습니다 **********");
  }
}

// The answer is shown only in the default text. Callers pass 0 for an answer that is not a number,
// so the user sees what the server actually said.
QString MSoftService::SendFailureText(int code, const QString& answer) {
  switch (code) {
    case -1: return QStringLiteral("******** 전송실패: 제목길이 36바이트 초과 ****************");
    case -2: return QStringLiteral("******** 전송실패: 아이디/비밀번호 일치하지 않음 ****************");
    case -3: return QStringLiteral("******** 전송실패: 보유캐쉬 모자름 ****************");
    case -4: return QStringLiteral("******** 전송실패: 날짜정보 글자수 오류 ***********");
    case -5: return QStringLiteral("******** 전송실패: 단문 90바이트 초과 / 장문 2000바이트 초과 *************");
    case -6: return QStringLiteral("******** 전송실패: 사진첨부 전송실패 *************");
    case -7: return QStringLiteral("******** 전송실패: 서버접속불능 *************");
    default: return QStringLiteral("******** 전송실패: 알수없는 오류 (") + answer + QStringLiteral(")");
  }
}

// The extension runs from the first dot: "shop.front.jpg" keeps ".front.jpg", and a name without a
// dot gets none. A unique value of 31 is written as "0000001f", always padded to eight digits.
QString MSoftService::StoredPhotoName(const QString& localFile, const QDateTime& now, quint32 unique) {
  const QString name = QFileInfo(localFile).fileName();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  const QString extension = dot < 0 ? QString() : name.mid(dot);
  return QStringLiteral("test") + now.toString(QStringLiteral("yyMMddHHmmss")) + QLatin1Char('-') +
         QStringLiteral("%1").arg(unique, 8, 16, QLatin1Char('0')) + extension;
}

QString MSoftService::newStoredName(const QString& localFile) const {
  Clock& clock = appclock::get();
  // Two draws fill the upper and lower 16 bits; 3 and 5 give 00030005. This keeps names apart when
  // two photos are sent within the same second.
  const quint32 unique = (clock.random(0x10000) << 16) | clock.random(0x10000);
  return StoredPhotoName(localFile, clock.now(), unique);
}

SmsServiceLogic::LoginOutcome MSoftService::loginRequest() {
  if (followSettings_) exchange_.setAddress(MSoftExchange::configuredAddress());
  const SmsReply reply = exchange_.login(UserID, UserPass);
  // 3 stands when the reply is the fixed one, an unreadable answer becomes 0, and only an answer
  // of 1 logs in.
  qint64 code = 3;
  if (!reply.fixed && !ReadAnswerNumber(reply.text, &code)) code = 0;
  LoginOutcome o;
  o.ok = code == 1;
  if (!o.ok) o.failure = LoginFailureText(int(code));
  return o;
}

// Asks for the balance and then the prices, even when the balance failed, and shows nothing
// itself. A balance of 0 counts as read; an answer such as "-5" is stored but gives false.
bool MSoftService::readBalanceQuietly(bool* pricesUnreadable) {
  qint64 balance = -1;
  const SmsReply b = exchange_.balance(UserID, UserPass);
  // Emptied on each reading so that a later message does not quote an old answer.
  unreadBalance_.clear();
  if (b.fixed || !ReadAnswerNumber(b.text, &balance)) {
    balance = -1;
    if (!b.fixed) unreadBalance_ = b.text.trimmed().left(40);
  }
  Balance = double(balance);
  // Reset before the request, so prices from an earlier reading do not outlive a failed one.
  PriceSMS = PriceLMS = PriceMMS = 0;
  const SmsReply p = exchange_.prices(UserID, UserPass);
  const QStringList fields = p.text.split(QLatin1Char('|'));
  qint64 sms = 0, lms = 0, mms = 0;
  // The prices are taken together or not at all: "20|x|90" leaves all three at 0.
  const bool read = fields.size() == 3 && ReadAnswerNumber(fields[0], &sms) && ReadAnswerNumber(fields[1], &lms) &&
                    ReadAnswerNumber(fields[2], &mms);
  if (read) {
    PriceSMS = double(sms);
    PriceLMS = double(lms);
    PriceMMS = double(mms);
  }
  // A request that fell back to its fixed answer is not counted as unreadable.
  if (pricesUnreadable) *pricesUnreadable = !read && !p.fixed;
  return balance >= 0;
}

// When the balance cannot be read, the user is told and the labels keep their former contents.
// Unreadable prices still let the balance be shown, followed by a notice.
void MSoftService::ReadBalance() {
  bool pricesUnreadable = false;
  if (!readBalanceQuietly(&pricesUnreadable)) {
    QString text = QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오");
    if (!unreadBalance_.isEmpty())
      text += QString(CR) + CR + QStringLiteral("서버가 알려온 잔액 ") +
              WithParticle(QLatin1Char('[') + unreadBalance_ + QLatin1Char(']'), QStringLiteral("은"), QStringLiteral("는")) +
              QStringLiteral(" 읽을 수 없는 값입니다.");
    Notify(text);
    return;
  }
  // The test for a price above 0 avoids dividing by zero and leaves the count label empty when the
  // price is unknown.
  host_.setBalanceLabels(countText(Balance), countText(PriceSMS),
                         PriceSMS > 0 ? countText(std::round(Balance / PriceSMS)) : QString());
  if (pricesUnreadable)
    Notify(QStringLiteral("문자 단가를 읽을 수 없습니다. 잠시후에 다시 [잔액조회]를 하십시오.") + CR + CR +
           QStringLiteral("단가를 알기 전에는 가능건수를 보여드릴 수 없고 단체발송도 할 수 없습니다."));
}

void MSoftService::ShowBalanceBox() {
  ReadBalance();
  // ReadBalance has already told the user about the failure, so no box follows.
  if (Balance < 0) return;
  auto money = [](double v) { return FormatByMask(QString::number(qint64(v)), QStringLiteral("99,999,999")); };
  auto count = [this](double price) {
    // A negative result means that no count can be worked out and is shown as "-".
    const qint64 n = MessagesBought(Balance, price);
    return n < 0 ? QStringLiteral("-") : FormatByMask(QString::number(n), QStringLiteral("9,999,999"));
  };
  Notify(QStringLiteral("사용 가능한 금액 : ") + money(Balance) + CR + CR + QStringLiteral("   SMS 건당 금액 : ") +
         money(PriceSMS) + QStringLiteral("      가능 건수 : ") + count(PriceSMS) + CR + CR +
         QStringLiteral("   LMS 건당 금액 : ") + money(PriceLMS) + QStringLiteral("      가능 건수 : ") + count(PriceLMS) +
         CR + CR + QStringLiteral("   MMS 건당 금액 : ") + money(PriceMMS) + QStringLiteral("      가능 건수 : ") +
         count(PriceMMS));
}

// Each failure goes through fail(), which fills the reason if the caller passed a place for it.
bool MSoftService::UploadPicture(const QString& localFile, const QString& storedName, QString* failure) {
  auto fail = [failure](const QString& why) {
    if (failure) *failure = why;
    return false;
  };
  FtpAccount account;
  if (!MSoftExchange::configuredFtp(&account))
    return fail(QStringLiteral("사진을 받을 FTP 서버가 지정되어 있지 않습니다 (LOG\\KVUSER.INI [SMS] Ftp4)."));
  QFile file(localFile);
  if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("사진파일을 읽을 수 없습니다: ") + localFile);
  const QByteArray bytes = file.readAll();
  // Success is judged by a remote size above 0, which an empty photo could never reach, so it is
  // refused before any transfer.
  if (bytes.isEmpty()) return fail(QStringLiteral("사진파일이 비어 있습니다: ") + localFile);
  const FtpResult r = exchange_.upload(account, storedName, bytes);
  if (r.stored && r.remoteSize > 0) return true;
  return fail(r.message.isEmpty() ? QStringLiteral("FTP 서버에 저장된 사진파일의 크기가 0입니다.") : r.message);
}

void MSoftService::OpenPaymentPage() {
  // pageAddress joins the query unchanged, so the ID is made fit for it here.
  host_.openPage(exchange_.pageAddress(QStringLiteral("payment/pay1.asp"),
                                       QStringLiteral("sId=") + QString::fromLatin1(PlainFormValue(UserID))));
}

void MSoftService::OpenResultPage() {
  host_.openPage(exchange_.pageAddress(QStringLiteral("user/login.asp"),
                                       QStringLiteral("sId=") + QString::fromLatin1(PlainFormValue(UserID)) +
                                           QStringLiteral("&spw=") + QString::fromLatin1(PlainFormValue(UserPass))));
}

// Digits are picked by position and the characters between them are ignored, so "YYYY.MM.DD" and
// "YYYY/MM/DD" both become "YYYY-MM-DD", followed by a space and the trimmed time. The date must
// have a four-digit year and two-digit month and day.
QString MSoftService::reserveTimeText(const QString& date, const QString& time) const {
  const QString d = date.trimmed();
  return d.mid(0, 4) + QLatin1Char('-') + d.mid(5, 2) + QLatin1Char('-') + d.mid(8, 2) + QLatin1Char(' ') + time.trimmed();
}

// Only LMS and MMS need a title, and one of blanks alone is refused with the focus put on the
// title box. For SMS the title is still copied, but MSoftExchange::send leaves it out of the form.
bool MSoftService::takeTitle(const SmsFormSnapshot& form, SmsSendRequest& r) {
  if (!form.smsSelected && IsBlank(form.title)) {
    Notify(QStringLiteral("LMS/MMS 문자전송에는 문자제목이 필요합니다"));
    host_.focusTitle();
    return false;
  }
  r.title = form.title.trimmed();
  return true;
}

MSoftMessage MSoftService::message(const SmsSendRequest& r) const { return ExchangeMessage<MSoftMessage>(r); }

// Sends to one recipient and reports the outcome for the pane. An MMS uploads its photo first; if
// that fails, code becomes -6 and no message is sent. The report then carries both the -6 text and
// the reason of the upload.
void MSoftService::SendOne(const SmsSendRequest& r, int pane) {
  MSoftMessage m = message(r);
  m.recv = r.recipient;
  SmsReply reply;
  QString photoFailure;
  qint64 code = 0;
  if (r.kind == SmsKind::MMS) {
    m.file = newStoredName(r.photo);
    if (!UploadPicture(r.photo, m.file, &photoFailure)) {
      reply.text = QStringLiteral("-6");
      code = -6;
    }
  }
  // Still 0 unless the upload failed. Afterwards a fixed reply gives -7 and an unreadable one goes
  // back to 0, which makes the failure text quote the answer.
  if (code == 0) {
    reply = exchange_.send(UserID, UserPass, m);
    if (reply.fixed) code = -7;
    else if (!ReadAnswerNumber(reply.text, &code)) code = 0;
  }
  QString failure;
  if (code <= 0) {
    // An uncertain reply takes precedence over the code, since a plain failure text would claim
    // more than is known.
    failure = reply.uncertain ? UncertainSendText() : SendFailureText(int(code), reply.text);
    if (!photoFailure.isEmpty()) failure += CR + QString(CR) + photoFailure;
  }
  reportSend(r, pane, {code > 0, code > 0 ? SmsSentText(r.kind) : failure, {}, code <= 0 && reply.uncertain});
}

// Checks come before anything is sent: a group that is not empty, a fresh balance, a known price
// and enough money for everyone. A group is never started in part: with 40 recipients and money
// for 33, the user gets the shortage text and nothing goes out.
void MSoftService::SendGroup(const SmsSendRequest& r) {
  const int m = groupCount();
  if (m == 0) return;
  // The balance as it stands now: another workstation may have spent it since.
  if (!readBalanceQuietly()) {
    tellGroupBalanceUnread(QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오"));
    return;
  }
  const double price = r.kind == SmsKind::SMS ? PriceSMS : r.kind == SmsKind::LMS ? PriceLMS : PriceMMS;
  const qint64 bought = MessagesBought(Balance, price);
  // Negative means that the price is unknown, which must be told apart from 0, a balance too small
  // for a single message.
  if (bought < 0) {
    Notify(UnknownPriceText(SmsKindName(r.kind)));
    return;
  }
  if (bought < m) {
    const QString line = r.kind == SmsKind::SMS   ? QStringLiteral("SMS 가능건수 : ")
                         : r.kind == SmsKind::LMS ? QStringLiteral("LSM 가능건수 : ")
                                                  : QStringLiteral("MMS 가능건수 : ");
    Notify(ShortBalanceText(m, line, bought));
    return;
  }
  MSoftMessage base = message(r);
  // The photo is uploaded once and its stored name shared by all recipients. This comes after the
  // balance checks, so a refused group transfers nothing.
  if (r.kind == SmsKind::MMS) {
    base.file = newStoredName(r.photo);
    QString why;
    if (!UploadPicture(r.photo, base.file, &why)) {
      Notify(photoFailureText() + CR + CR + why);
      return;
    }
  }
  // The requests go one after another on a worker thread (see EntryGroupInBackground):
  // the lambda reads only the account and the message, which stay as they are.
  const EntryGroupRun run = RunEntryGroupInBackground(
      *this, r.message, SkipDuplicates, [&](int, const SmsEntry& entry, const QString& text, int) {
        // Each recipient gets a copy, so base stays unchanged while the worker thread reads it.
        MSoftMessage one = base;
        one.recv = entry.Phone;
        one.content = text;
        const SmsReply reply = exchange_.send(UserID, UserPass, one);
        // Tested before fixed, so a reply carrying both marks counts as Unanswered and not as
        // NotSent.
        if (reply.uncertain) return EntrySendResult{EntrySendOutcome::Unanswered, UncertainSendText()};
        if (reply.fixed) return EntrySendResult{EntrySendOutcome::NotSent, SendFailureText(-7, reply.text)};
        qint64 code = 0;
        // An unreadable answer becomes 0 and so ends as Refused, with the answer quoted in the
        // text.
        if (!ReadAnswerNumber(reply.text, &code)) code = 0;
        if (code > 0) return EntrySendResult{};
        return EntrySendResult{EntrySendOutcome::Refused, SendFailureText(int(code), reply.text)};
      });
  Notify(EntryGroupReport(QStringLiteral("단체발송을 완료하였습니다"), run, Recipients, SkipDuplicates));
  // The group has spent money, so the labels are brought up to date after the report.
  ReadBalance();
}
