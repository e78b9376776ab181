/*
 * Sends text messages through an SMS server object that is loaded from a registered DLL.
 * CheckComServer looks at the file and its registration, CreateServer makes the object and
 * ReleaseServer drops it. Log-in, balance reads and pages first ask serverReady, which tells the
 * user when the object is absent; the send methods and loginRequest use server_ directly and need
 * that check done before them. Unlike the batched service, a group goes out entry by entry, so
 * each message may have its own text.
 */
#include "sms/NamooService.h"

#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/MemoText.h"
#include "core/lib/NumberText.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"
#include "sms/EntryGroupSend.h"
#include "sms/SmsRules.h"

#include <QDir>

namespace {

const QChar CR(QLatin1Char('\r'));

// The LOG folder is created first, so that the settings file has a place even in a fresh
// installation.
IniFile userIni() {
  const QString folder = paths::programFolder();
  QDir().mkpath(paths::resolvePath(folder, "LOG"));
  return IniFile(paths::resolvePath(folder, "LOG\\KVUSER.INI"));
}

}  // namespace

// Only sets the checks and texts of this service; the server object is made later by CreateServer.
NamooService::NamooService(SmsWindowHost& host, NamooSmsCom& com) : SmsServiceLogic(host), com_(com) {
  rules_.digitsOnly = true;
  rules_.senderMinLength = 1;
  rules_.shortSenderText = QStringLiteral("오류 : 보낼사람 전화번호가 공백이면 안됩니다");
  rules_.blankRightSenderText = QStringLiteral("오류 : 오른쪽의 보낼사람 전화번호가 공백이면 안됩니다");
  rules_.formQuestions = false;
  rules_.hasTitle = false;
  rules_.blankAccountText = QStringLiteral("오류 : 아이디/패스워드가 공백이면 안됩니다") + CR + CR +
                            QStringLiteral("{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 등록하세요");
  rules_.loginCheckText = QStringLiteral("{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요");
}

NamooService::~NamooService() = default;

QString NamooService::MessageForm(const QString& memo) { return FlattenMemo(memo, 16); }

// Counts bytes of code page 949, where a Korean character takes two, so the limit is not a number
// of characters.
QString NamooService::CutToMessage(const QString& form) { return cp949::leftBytes(form, kMessageBytes); }

// Ends without a slash, because the address is shown to the user inside a sentence and not joined
// with a path.
QString NamooService::HomeAddress() {
  QString a = userIni().readString("SMS", "Server3").trimmed();
  if (a.isEmpty()) return QString::fromLatin1(kPlaceholderHost);
  if (!a.contains(QLatin1String("://"))) a.prepend(QLatin1String("http://"));
  while (a.endsWith(QLatin1Char('/'))) a.chop(1);
  return a;
}

void NamooService::ReadAccount() {
  const IniFile ini = userIni();
  // The fallback "_" is not empty, so an account that falls back to it passes the blank test in
  // LoginService and goes on to the log-in.
  UserID = ini.readString("SMS", userIdKey(), "_").trimmed();
  UserPass = ini.readString("SMS", userPassKey(), "_").trimmed();
  UserCash = ini.readString("SMS", "UserCash", "_").trimmed();
}

// Returns false every time, so a check can tell the user and fail in one statement. The flag is
// set before the box opens, so a call arriving while it is open shows no second one.
bool NamooService::tellUnavailableOnce() {
  if (!toldUnavailable_) {
    toldUnavailable_ = true;
    host_.showOk(com_.unavailableText());  // also while silent: once per run
  }
  return false;
}

bool NamooService::CheckComServer() {
  if (!com_.available()) return tellUnavailableOnce();
  if (!com_.serverFilePresent()) {
    host_.showOk(QStringLiteral("프로그램이 설치된 폴더안에 \"NamooSMSCOM.DLL\" 파일이 있어야만 합니다.\r\r"
                                "프로그램이 설치된 경로가 한글로 되어있어도 안됩니다. 영문과 숫자로만 경로를 지정하십시오."));
    return false;
  }
  // A class that is not registered is registered on the spot. The method returns true even if that
  // fails, so true does not promise that CreateServer will succeed.
  if (com_.registeredClass().trimmed() != QLatin1String(NamooSmsCom::kClassName)) {
    Notify(QStringLiteral("NamooSMSCOM.dll 이 레지스터에 등록되어있지 않습니다.\r확인버튼을 누르면 레지스터 등록작업을 수행합니다."));
    const QString path = QDir(paths::programFolder()).filePath(QStringLiteral("NamooSMSCOM.dll"));
    if (com_.registerServer(path)) Notify(path + QStringLiteral("를 레지스터에 정상적으로 등록하였습니다."));
    else Notify(path + QStringLiteral("를 레지스터에 등록할 수 없습니다."));
  }
  return true;
}

void NamooService::RegisterServerAgain() {
  if (!com_.available()) {
    // The user asked for this action, so the text is shown each time; setting the flag keeps later
    // checks from repeating it.
    toldUnavailable_ = true;
    host_.showOk(com_.unavailableText());
    return;
  }
  const QString path = QDir(paths::programFolder()).filePath(QStringLiteral("NamooSMSCOM.dll"));
  // The question comes only when the class is already registered; otherwise registration starts at
  // once.
  if (com_.registeredClass().trimmed() == QLatin1String(NamooSmsCom::kClassName) &&
      !host_.askYesNo(QStringLiteral("NamooSMSCOM - 레지스터에 이미 등록되어있습니다.\r\r클라스가 등록되어있지 않습니다. 라는 오류가 나타난 경우라면\r"
                                     "[ 예/Yes ]를 선택하여 등록작업을 다시 하십시오.\r클라스와 관련된 오류가 아니라면 이 작업을 다시 할 필요가\r"
                                     "없으며 고객지원실로 문의바랍니다.\r\r위의 내용을 무시하고 레지스터 등록작업을 다시 하시겠습니까 ?")))
    return;
  if (com_.registerServer(path)) Notify(path + QStringLiteral("를 레지스터에 정상적으로 등록하였습니다."));
  else Notify(path + QStringLiteral("를 레지스터에 등록할 수 없습니다."));
}

// Any server object held before is replaced. A false result leaves server_ empty, and serverReady
// then refuses further work.
bool NamooService::CreateServer() {
  server_ = com_.create();
  return server_ != nullptr;
}

void NamooService::ReleaseServer() { server_.reset(); }

// what is a Korean phrase placed before " 할 수 없습니다", so "로그인을" gives "로그인을 할 수 없습니다". A missing
// platform feature is told once, while an object that was not created is told at each call.
bool NamooService::serverReady(const QString& what) {
  if (server_) return true;
  if (!com_.available()) return tellUnavailableOnce();
  Notify(QStringLiteral("나무넷 문자서비스 서버(NamooSMSCOM.DLL)가 준비되지 않아 ") + what +
         QStringLiteral(" 할 수 없습니다.") + CR + QStringLiteral("창을 닫고 다시 열거나 [레지스터]로 등록한 후에 다시 시도하십시오."));
  return false;
}

// Uses server_ unchecked; LoginService calls serverReady first. The failure text joins the
// server's error code and text with a colon.
SmsServiceLogic::LoginOutcome NamooService::loginRequest() {
  LoginOutcome o;
  o.ok = server_->login(QString::fromLatin1(kPartnerNo), QString::fromLatin1(kPartnerKey), UserID, UserPass);
  if (!o.ok) o.failure = QString::number(server_->lastErrorCode()) + QLatin1Char(':') + server_->lastErrorText();
  return o;
}

bool NamooService::LoginService(bool showSuccess) {
  if (UserID.isEmpty() || UserPass.isEmpty()) {
    Notify(rules_.blankAccountText);
    return false;
  }
  if (!serverReady(QStringLiteral("로그인을"))) return false;
  host_.setAccountCaption(QStringLiteral(" 전송정보 / ") + UserID);
  // Set before the request, so a failed log-in counts as an attempt too.
  LoginAttempted = true;
  const LoginOutcome outcome = loginRequest();
  if (outcome.ok) {
    host_.setServiceButtonsEnabled(true);
    // Read before the outcome is told, so the balance labels are already up to date when the
    // message appears.
    ReadBalance();
  }
  tellLoginOutcome(outcome, showSuccess);
  return outcome.ok;
}

QString NamooService::CostText() const { return FormatNumberPattern(double(Cash + Extra), QStringLiteral("###,###")).trimmed(); }
QString NamooService::PriceText() const { return FormatNumberPattern(UnitPrice, QStringLiteral("###,###")).trimmed(); }
QString NamooService::CountText() const {
  // Without a price there is nothing to divide by, so the text is empty; ShowBalanceBox puts "-"
  // in its place.
  if (UnitPrice <= 0) return {};
  return FormatNumberPattern(double(Cash) / UnitPrice + double(Extra), QStringLiteral("###,###")).trimmed();
}

bool NamooService::readBalanceQuietly() {
  // Read into locals first, so a failed request leaves the last known figures as they were.
  qint64 cash = 0, extra = 0;
  if (!server_->balance(&cash, &extra)) return false;
  Cash = cash;
  Extra = extra;
  UnitPrice = server_->unitPrice();
  Balance = double(cash + extra);
  return true;
}

// Adds the server check, the error message and the labels to readBalanceQuietly. The result lets
// ShowBalanceBox stay closed after a failure the user has already been told about.
bool NamooService::readBalance() {
  if (!serverReady(QStringLiteral("잔액조회를"))) return false;
  if (!readBalanceQuietly()) {
    Notify(QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오.") + CR + CR + server_->lastErrorText());
    return false;
  }
  host_.setBalanceLabels(CostText(), PriceText(), CountText());
  return true;
}

void NamooService::ReadBalance() { readBalance(); }

void NamooService::ShowBalanceBox() {
  if (readBalance()) Notify(BalanceBoxText(CostText(), PriceText(), UnitPrice > 0 ? CountText() : QStringLiteral("-")));
}

void NamooService::OpenResultsPage() {
  if (serverReady(QStringLiteral("전송결과조회를"))) server_->showResultsPage(QString::fromLatin1(kPageArgument));
}

void NamooService::OpenChargingPage() {
  if (serverReady(QStringLiteral("잔액충전을"))) server_->showChargingPage(QString::fromLatin1(kPageArgument));
}

bool NamooService::readyToSend() { return serverReady(QStringLiteral("문자메시지를 전송")); }

// Flattened before it is cut, so the byte limit applies to the text that is really sent.
QString NamooService::messageOf(const QString& memo) const { return CutToMessage(MessageForm(memo)); }

// A fourteen-digit time loses its last two digits; an empty one, meaning no reservation, stays
// empty.
QString NamooService::reserveTimeText(const QString& date, const QString& time) const {
  return ReserveTimeDigits(date, time).left(12);
}

void NamooService::SendOne(const SmsSendRequest& r, int pane) {
  NamooSendResult result;
  const bool ok = server_->send(r.reserveTime, r.recipient, r.sender, r.message, &result);
  QString failure;
  if (!ok) {
    // The result's own code and text are preferred; the server's last error serves when the call
    // returned no result.
    const int code = result.present ? result.code : server_->lastErrorCode();
    const QString text = result.present ? result.text : server_->lastErrorText();
    failure = QStringLiteral("******** 전송실패: ") + QString::number(code) + QLatin1Char('-') + text +
              QStringLiteral(" ****************");
  }
  reportSend(r, pane,
             {ok, ok ? QStringLiteral("문자메시지 전송을 완료하였습니다.\r\r전송내역은 홈페이지(") + HomeAddress() +
                           QStringLiteral(")에서 확인이 가능합니다")
                     : failure});
}

void NamooService::SendGroup(const SmsSendRequest& r) {
  if (groupCount() == 0) return;
  // Fetched anew for this run, so a price from an earlier balance read does not decide. Without a
  // valid price nothing is sent.
  UnitPrice = server_->unitPrice();
  if (UnitPrice <= 0) {
    Notify(UnknownPriceText(QStringLiteral("문자메시지")));
    return;
  }
  // Stays empty unless OnEntryMessage is set; then each entry's Key yields its own text from the
  // common message. It captures r by reference, which holds because the run ends inside this
  // method.
  std::function<QString(const SmsEntry&)> textOf;
  if (OnEntryMessage) textOf = [this, &r](const SmsEntry& e) { return OnEntryMessage(e.Key, r.message); };
  const EntryGroupRun run = RunEntryGroup(
      *this, r.message, SkipDuplicates,
      [&](int, const SmsEntry& entry, const QString& text, int) {
        NamooSendResult result;
        // The number is reduced to its digits just before sending, and a default EntrySendResult
        // reports success.
        if (server_->send(r.reserveTime, PhoneDigits(entry.Phone), r.sender, text, &result)) return EntrySendResult{};
        const int code = result.present ? result.code : server_->lastErrorCode();
        // Only the error code is kept for a refused entry, not the error text.
        return EntrySendResult{EntrySendOutcome::Refused, QString::number(code)};
      },
      textOf);
  Notify(EntryGroupReport(QStringLiteral("문자메시지 전송을 완료하였습니다"), run, Recipients, SkipDuplicates));
  // Comes after the report, so the labels show what the run has left.
  ReadBalance();
}
