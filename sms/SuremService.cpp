/*
 * Carries out the log-in, balance and send steps of SmsServiceLogic through the SMS and MMS
 * servers. A successful loginRequest() stores the key, balance and unit price that later balance
 * reads and sends use, so a log-in has to come first. Sends arrive at SendOne() or SendGroup(),
 * which pass an SMS to sendSmsParts() and the other kind to sendMms(). Log-in, balance and send
 * calls answer with a code in which 1 means success, and the text functions turn the codes into
 * what the user reads.
 */
#include "sms/SuremService.h"

#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/MemoText.h"
#include "core/lib/NumberText.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"
#include "sms/EntryGroupSend.h"
#include "sms/SmsRules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QThread>

#include <cmath>

namespace {

const QChar CR(QLatin1Char('\r'));

// Waits, letting window messages through, until the clock's whole seconds have moved
// on by two: between one and two seconds.
void waitBetweenParts() {
  const qint64 start = QDateTime::currentSecsSinceEpoch();
  // Only whole seconds are compared: a start at 10.9 ends at 12.0 after 1.1 seconds, a start at
  // 10.0 after two. Events are processed meanwhile, so window handlers can run in the middle of a
  // send.
  while (QDateTime::currentSecsSinceEpoch() - start <= 1) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

}  // namespace

// The servers are held by reference and must outlive this object. PartPause starts as the real
// wait and can be replaced, or emptied to send parts without a pause.
SuremService::SuremService(SmsWindowHost& host, SuremSmsServers& servers)
    : SmsServiceLogic(host), PartPause(waitBetweenParts), servers_(servers) {
  rules_.digitsOnly = true;
  rules_.senderMinLength = 1;
  rules_.shortSenderText = QStringLiteral("오류 : 보내는 사람 전화번호가 공백이면 안됩니다");
  rules_.formQuestions = false;
  rules_.hasLms = false;
  // Reserve times have fourteen digits: sendSmsParts() passes the first eight as the date and the
  // rest as the time.
  rules_.immediateReserveTime = QStringLiteral("00000000000000");
  rules_.loginCheckText = QStringLiteral("{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요");
}

QString SuremService::userIdKey() const {
  return Account == QLatin1String("1") ? QStringLiteral("UserSID") : QStringLiteral("UserMID");
}
QString SuremService::userPassKey() const {
  return Account == QLatin1String("1") ? QStringLiteral("UserSPass") : QStringLiteral("UserMPass");
}

// The setting is read from the INI file at each call, so a change shows without a restart. A bare
// host name gets a scheme in front, and slashes at the end are dropped because PageAddress()
// appends paths that begin with one.
QString SuremService::ServiceAddress() {
  const IniFile ini(paths::resolvePath(paths::programFolder(), "LOG\\KVUSER.INI"));
  QString a = ini.readString("SMS", "Server1").trimmed();
  if (a.isEmpty()) return QString::fromLatin1(kPlaceholderHost);
  if (!a.contains(QLatin1String("://"))) a.prepend(QLatin1String("http://"));
  while (a.endsWith(QLatin1Char('/'))) a.chop(1);
  return a;
}

// The result has three elements for any input, so sendSmsParts() can index it without checks; for
// a short number the later ones are empty. Eleven digits give 3, 4 and 4, ten give 3, 3 and 4,
// nine give 2, 3 and 4.
QStringList SuremService::SplitPhone(const QString& d) {
  auto cut = [&d](int a, int b) { return QStringList{d.mid(0, a), d.mid(a, b), d.mid(a + b)}; };
  // Tested before the lengths, since an eleven-digit number with this prefix is cut 4, 3 and 4
  // rather than 3, 4 and 4.
  if (d.startsWith(QLatin1String("013"))) return cut(4, 3);
  if (d.size() == 11) return cut(3, 4);
  if (d.size() == 10) return cut(3, 3);
  if (d.size() == 9) return cut(2, 3);
  return cut(3, 3);
}

// Each round cuts one head off the remaining text until nothing is left. A text of 200 single-byte
// characters therefore needs at least three parts; an empty text gives an empty list.
QStringList SuremService::SmsParts(const QString& text) {
  QStringList parts;
  QString rest = text;
  while (!rest.isEmpty()) {
    const WidthSplit split = SplitAtWidth(rest, 1, kPartBytes);
    // Without this exit a cut that makes no progress would append empty parts forever.
    if (split.head.isEmpty() && split.rest == rest) break;  // nothing fits (cannot happen at 88 bytes)
    parts << split.head;
    rest = split.rest;
  }
  return parts;
}

QString SuremService::LoginFailureText(int code) {
  switch (code) {
    case 21: return QStringLiteral("***** 로그인: Connent 실패 ***********");
    case 22: return QStringLiteral("***** 로그인: 데이터 Send 실패 **********");
    case 23: return QStringLiteral("***** 로그인: Ack Receive 실패 **********");
    case 40: return QStringLiteral("***** 로그인: SMS 서버 이상 **********");
    case 41: return QStringLiteral("***** 로그인: 아이디 미등록 사용자 **********");
    case 99: return QStringLiteral("***** 로그인: 패스워드가 틀립니다 **********");
    default: return QStringLiteral("***** 로그인: 로그인을 실패하였습니다 **********");
  }
}

// Kept apart from MmsResultText() because the two servers give the same number different meanings:
// 84 is a bad reserve date here and an unregistered content type there.
QString SuremService::SmsResultText(int code) {
  const auto failure = [](const char* what) {
    return QStringLiteral("******** 전송실패: ") + QString::fromUtf8(what) + QStringLiteral(" ****************");
  };
  switch (code) {
    case 1: return QStringLiteral("SMS 전송을 완료하였습니다.");
    case 11: return failure("전화번호이상");
    case 21: return failure("Connect 실패");
    case 23: return failure("데이터 Send 실패");
    case 40: return failure("Ack Receive 실패");
    case 67: return failure("잔액부족");
    case 68: return failure("고객사 코드 이상");
    case 73: return failure("미등록회원");
    case 77: return failure("메시지의 내용이 없음");
    case 78: return failure("전화번호에 문제가 있음");
    case 80: return failure("이동통신사번호이상");
    case 82: return failure("700, 800 금지업체");
    case 84: return failure("예약일자이상");
    case 85: return failure("호출 URL 이상");
    case 99: return failure("데이타포맷오류");
    default: return QStringLiteral("SMS 전송이 실패하였습니다.");
  }
}

QString SuremService::MmsResultText(int code) {
  const auto failure = [](const char* what) {
    return QStringLiteral("******** 전송실패: ") + QString::fromUtf8(what) + QStringLiteral(" ****************");
  };
  switch (code) {
    case 1: return QStringLiteral("MMS 전송을 완료하였습니다.");
    case 67: return failure("잔액에러");
    case 69: return failure("알수없는 시스템에러");
    case 70: return failure("건수제한");
    case 73: return failure("미등록 ID");
    case 78: return failure("파일경로오류");
    case 79: return failure("파일열기오류");
    case 80: return failure("전화번호 이상");
    case 84: return failure("미등록 컨텐츠 TYPE");
    case 85: return failure("미지원 파일존재");
    // An unlisted code is shown in the text, so that the user can report it.
    default: return QStringLiteral("MMS 전송이 실패하였습니다 (") + QString::number(code) + QStringLiteral(")");
  }
}

// Availability is asked anew at each call; only the telling is limited. The flag is set before the
// box opens, so a call arriving while it is open does not open another.
bool SuremService::serversHere() {
  if (servers_.available()) return true;
  if (!toldUnavailable_) {
    toldUnavailable_ = true;
    host_.showOk(servers_.unavailableText());  // also while silent: once per run
  }
  return false;
}

// The file is expected directly in the program folder. The outcome is only told to the user, not
// returned, so callers carry on with the next server either way.
void SuremService::registerServer(const QString& fileName) {
  const QString path = QDir(paths::programFolder()).filePath(fileName);
  if (servers_.registerServer(path)) Notify(path + QStringLiteral("를 레지스터에 정상적으로 등록하였습니다."));
  else Notify(path + QStringLiteral("를 레지스터에 등록할 수 없습니다."));
}

void SuremService::CheckComServers() {
  if (!serversHere()) return;
  const std::pair<const char*, const char*> servers[] = {{SuremSmsServers::kSmsProgId, "SMSCall.DLL"},
                                                         {SuremSmsServers::kMmsProgId, "MMSCall.DLL"}};
  for (const auto& [progId, file] : servers) {
    // A class text of fewer than ten characters after trimming, an empty one included, counts as
    // not registered.
    if (servers_.registeredClass(QString::fromLatin1(progId)).trimmed().size() >= 10) continue;
    Notify(QString::fromLatin1(file) + QStringLiteral(" 이 레지스터에 등록되어있지 않습니다.\r확인버튼을 누르면 레지스터 등록작업을 수행합니다."));
    registerServer(QString::fromLatin1(file));
  }
}

void SuremService::RegisterServersAgain() {
  // Does not use serversHere(), because a user who asks for the registration gets the answer every
  // time. Setting the flag keeps serversHere() from telling it again later.
  if (!servers_.available()) {
    host_.showOk(servers_.unavailableText());
    toldUnavailable_ = true;
    return;
  }
  const std::pair<const char*, const char*> servers[] = {{SuremSmsServers::kSmsProgId, "SMSCall.DLL"},
                                                         {SuremSmsServers::kMmsProgId, "MMSCall.DLL"}};
  for (const auto& [progId, file] : servers) {
    const QString name = QString::fromLatin1(file);
    if (servers_.registeredClass(QString::fromLatin1(progId)).trimmed().size() <= 10) {
      registerServer(name);
      continue;
    }
    if (host_.askYesNo(name + QStringLiteral(" - 레지스터에 이미 등록되어있습니다.\r\r클라스가 등록되어있지 않습니다. 라는 오류가 나타난 경우라면\r"
                                             "[ 예/Yes ]를 선택하여 등록작업을 다시 하십시오.\r클라스와 관련된 오류가 아니라면 이 작업을 다시 할 필요가\r"
                                             "없으며 고객지원실로 문의바랍니다.\r\r위의 내용을 무시하고 레지스터 등록작업을 다시 하시겠습니까 ?")))
      registerServer(name);
  }
}

// The server fills local variables, and the members change only on code 1. A failed log-in thus
// leaves the earlier key, balance and price in place.
SmsServiceLogic::LoginOutcome SuremService::loginRequest() {
  LoginOutcome o;
  int balance = 0, price = 0;
  QString key;
  const int code = servers_.login(UserID, UserPass, &key, &balance, &price);
  o.ok = code == 1;
  if (o.ok) {
    LoginKey = key;
    Balance = balance;
    UnitPrice = price;
  } else {
    o.failure = LoginFailureText(code);
  }
  return o;
}

bool SuremService::LoginService(bool showSuccess) {
  if (!serversHere() || !readAccount()) return false;
  // Set only once the servers exist and the account could be read, just before the request; it
  // stays true when the log-in fails.
  LoginAttempted = true;
  const LoginOutcome outcome = loginRequest();
  host_.setAccountCaption(QStringLiteral(" 전송정보 / ") + UserID);
  host_.setCaption((Account == QLatin1String("1") ? QStringLiteral(" 문자메시지-슈어엠") : QStringLiteral(" 문자메시지-슈어엠2")) +
                   QStringLiteral(" (") + ServiceAddress() + QStringLiteral(")"));
  // Switched off first and back on only after success, so a failed repeat log-in does not leave
  // the buttons usable from an earlier one.
  host_.setServiceButtonsEnabled(false);
  if (outcome.ok) {
    host_.setServiceButtonsEnabled(true);
    host_.setBalanceLabels(CostText(), PriceText(), CountText());
  }
  tellLoginOutcome(outcome, showSuccess);
  return outcome.ok;
}

QString SuremService::CostText() const { return FormatNumberPattern(Balance, QStringLiteral("###,###")).trimmed(); }
QString SuremService::PriceText() const { return FormatNumberPattern(UnitPrice, QStringLiteral("###,###")).trimmed(); }
QString SuremService::CountText() const {
  // An unknown price gives an empty text and also keeps the division below from dividing by zero.
  // ShowBalanceBox() shows a dash in that case.
  if (UnitPrice <= 0) return {};
  return FormatNumberPattern(Balance / UnitPrice, QStringLiteral("###,###")).trimmed();
}

// Asks available() directly instead of serversHere(), so no message appears from here and the
// caller chooses how to report a failure. Balance and price change together, and only when the
// server answers 1.
bool SuremService::readBalanceQuietly() {
  if (!servers_.available()) return false;
  int balance = 0, price = 0;
  if (servers_.readBalance(UserID, UserPass, LoginKey, &balance, &price) != 1) return false;
  Balance = balance;
  UnitPrice = price;
  return true;
}

bool SuremService::readBalance() {
  if (!serversHere()) return false;
  if (!readBalanceQuietly()) {
    Notify(QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오"));
    return false;
  }
  host_.setBalanceLabels(CostText(), PriceText(), CountText());
  return true;
}

// The overridden form for callers that need no result; it differs from readBalance() only in the
// case of its first letter.
void SuremService::ReadBalance() { readBalance(); }

void SuremService::ShowBalanceBox() {
  if (readBalance()) Notify(BalanceBoxText(CostText(), PriceText(), UnitPrice > 0 ? CountText() : QStringLiteral("-")));
}

// The main page is the same for both accounts and carries no user code. Any other name becomes a
// page in the account's own folder with the user's ID as its parameter.
QString SuremService::PageAddress(const QString& page) const {
  const QString folder = Account == QLatin1String("1") ? QStringLiteral("/client/brivok/") : QStringLiteral("/client/brivok1/");
  if (page == QLatin1String("main")) return ServiceAddress() + QStringLiteral("/main.asp");
  return ServiceAddress() + folder + page + QStringLiteral(".asp?usercode=") + UserID;
}

bool SuremService::ConfirmSend() {
  if (!AskBeforeSend) return true;
  return host_.askYesNo(QStringLiteral("확실히 전송하겠습니까 ?"));
}

// An overlong title is shortened, never refused, so this step cannot stop a send.
bool SuremService::takeTitle(const SmsFormSnapshot& form, SmsSendRequest& r) {
  r.title = SplitAtWidth(form.title, 1, kTitleBytes).head;
  return true;
}

// Sends the parts in order and stops at the first refusal: if the third of four is refused,
// failedPart is 3 and the fourth is not tried. Both output pointers are written to and must not be
// null.
int SuremService::sendSmsParts(const QString& sender, const QString& recipient, const QString& name, const QString& text,
                               const QString& reserve, int* failedPart, int* partCount) {
  const QStringList parts = SmsParts(text);
  // The cut goes by digit count, so a number still holding dashes would be split in the wrong
  // places.
  const QStringList to = SplitPhone(recipient), from = SplitPhone(sender);
  *failedPart = 0;
  *partCount = int(parts.size());
  for (int k = 0; k < parts.size(); ++k) {
    if (k > 0 && PartPause) PartPause();
    SuremSmsCall call;
    call.userId = UserID;
    call.userPass = UserPass;
    call.loginKey = LoginKey;
    call.sender = sender;
    call.recipient1 = to[0];
    call.recipient2 = to[1];
    call.recipient3 = to[2];
    call.recipientName = name;
    call.sender1 = from[0];
    call.sender2 = from[1];
    call.sender3 = from[2];
    call.text = parts[k];
    call.date = reserve.left(8);
    call.time = reserve.mid(8);
    // The known values go in and come back through the same variables, so a call that leaves them
    // untouched does not reset them.
    int balance = int(Balance), price = UnitPrice;
    const int code = servers_.sendSms(call, &balance, &price);
    // Stored before the code is checked, so that a refused part also updates the balance and
    // price.
    Balance = balance;
    UnitPrice = price;
    if (code != 1) {
      *failedPart = k + 1;
      return code;
    }
  }
  return 1;
}

// The text is a parameter because a group send has its own text for each entry; r.message is not
// read here. Unlike the SMS call, this one takes the number uncut and brings no balance back.
int SuremService::sendMms(const QString& serial, const SmsSendRequest& r, const QString& recipient, const QString& text) {
  SuremMmsCall call;
  call.serial = serial;
  call.kind = QStringLiteral("D");
  call.userId = UserID;
  call.loginKey = LoginKey;
  call.recipient = recipient;
  call.sender = r.sender;
  call.title = r.title;
  call.message = text;
  call.reserve = r.reserveTime;
  call.photo = r.photo;
  return servers_.sendMms(call);
}

// With part 2 of 3 refused, the text says that the second of three was not sent and that one has
// already gone. This matters to a user who would otherwise send the whole message again. A refused
// first part leaves out the last sentence.
QString SuremService::partFailureText(int code, int failedPart, int parts) const {
  QString text = SmsResultText(code);
  if (parts > 1)
    text += CR + QString(CR) + QStringLiteral("문자를 %1개로 나누어 보내던 중 %2번째 문자가 전송되지 않았습니다.").arg(parts).arg(failedPart) +
            (failedPart > 1 ? CR + QStringLiteral("앞의 %1개는 이미 전송되었습니다.").arg(failedPart - 1) : QString());
  return text;
}

void SuremService::SendOne(const SmsSendRequest& r, int pane) {
  int code = 0, failedPart = 0, parts = 1;
  QString failure;
  if (r.kind == SmsKind::SMS) {
    code = sendSmsParts(r.sender, r.recipient, r.name, r.message, r.reserveTime, &failedPart, &parts);
    if (code != 1) failure = partFailureText(code, failedPart, parts);
  } else {
    code = sendMms(QStringLiteral("0"), r, r.recipient, r.message);
    if (code != 1) failure = MmsResultText(code);
  }
  reportSend(r, pane, {code == 1, code == 1 ? (r.kind == SmsKind::SMS ? SmsResultText(1) : MmsResultText(1)) : failure});
}

// Nothing is sent until the balance has been read, the price is known and the balance covers the
// group; each failed check tells the user and returns.
void SuremService::SendGroup(const SmsSendRequest& r) {
  const int m = groupCount();
  if (m == 0) return;
  // The balance as it stands now: another workstation may have spent it since.
  if (!readBalanceQuietly()) {
    tellGroupBalanceUnread(QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오"));
    return;
  }
  host_.setBalanceLabels(CostText(), PriceText(), CountText());
  const qint64 bought = MessagesBought(Balance, UnitPrice);
  // A negative count stands for a price that is not known, which is different from a balance that
  // buys nothing.
  if (bought < 0) {
    Notify(UnknownPriceText(SmsKindName(r.kind)));
    return;
  }
  // Compares messages with recipients: a balance that buys 49 sends none of a group of 50.
  if (bought < m) {
    Notify(QStringLiteral("단체발송 ") + QString::number(m) + QStringLiteral("건을 보내기에 잔액이 부족합니다") + CR +
           QStringLiteral("잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다"));
    return;
  }
  // RunEntryGroup() walks the entries and supplies each one's text; the callback only sends and
  // reports. A default EntrySendResult stands for a sent entry, and a refusal carries the text for
  // the report.
  const EntryGroupRun run = RunEntryGroup(
      *this, r.message, SkipDuplicates, [&](int, const SmsEntry& entry, const QString& text, int attempt) {
        // Entries may hold formatted numbers, while SplitPhone() counts digits.
        const QString recipient = PhoneDigits(entry.Phone);
        if (r.kind == SmsKind::SMS) {
          int failedPart = 0, parts = 1;
          const int code = sendSmsParts(r.sender, recipient, entry.Name, text, r.reserveTime, &failedPart, &parts);
          if (code == 1) return EntrySendResult{};
          return EntrySendResult{EntrySendOutcome::Refused, partFailureText(code, failedPart, parts)};
        }
        // The attempt number is padded with blanks on the left to five characters, so attempt 7
        // has four blanks before it.
        const int code = sendMms(QString::number(attempt).rightJustified(5, QLatin1Char(' ')), r, recipient, text);
        if (code == 1) return EntrySendResult{};
        return EntrySendResult{EntrySendOutcome::Refused, MmsResultText(code)};
      });
  Notify(EntryGroupReport(SmsKindName(r.kind) + QStringLiteral(" 전송을 완료하였습니다"), run, Recipients, SkipDuplicates));
  // MMS sends bring no balance back, so it is read again to refresh the labels after the run.
  ReadBalance();
}
