/*
 * Connects the telephone services' controls to the window's call log. Control signals arrive in
 * onKtCall, onKtMessage and onLgRing, which drop them unless the service or line is logged in;
 * calls go on to the host's RecordCall, while messages are written here by RecordSms. Items the
 * service has kept are fetched on request, written through fetchItem and only then reported back
 * as done. readLogins has to run before StartTelephoneServices, which works from the stored
 * log-ins. The log-in flags ktLoggedIn_, lgActive_ and each line's LoggedIn decide what the other
 * methods do.
 */
#include "frontdesk/devices/TelephoneServices.h"

#include "core/lib/Clock.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Error.h"
#include "frontdesk/calllog/CallRecorder.h"
#include "frontdesk/devices/RingEvent.h"
#include "frontdesk/calllog/ServiceCallLog.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>
#include <QtDebug>

const QString kKtApplicationKey = QStringLiteral("3e8b1f0d9c2a6e4b7d0f5a1c8e3b9d2f6a0c4e7b");

namespace {

const QString kCaptionPrefix = QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: ");

// The event handlers stamp records with this time, because the signals carry none of their own.
QString now() { return appclock::get().now().toString(QStringLiteral("yyyy.MM.dd HH:mm")); }

QString withoutBlanks(const QString& text) {
  QString out = text;
  out.remove(QLatin1Char(' '));
  return out;
}

QString withoutBlanksAndDashes(const QString& text) { return withoutBlanks(text).remove(QLatin1Char('-')); }

QString notOpenText() {
  return QStringLiteral("수신내역 테이블(KVCIDT.DBF)이 열려 있지 않아 전화국 서비스의 자료를 기록하지 못했습니다.");
}

// Busy and the hourglass for the time of one recording.
class BusyGuard {
 public:
  // The destructor ends the busy state on every way out of the recording, including the early
  // return for a repeated serial and the one after an exception. Copying is forbidden because a
  // second destructor would end it too soon.
  explicit BusyGuard(TelephoneServiceHost& host) : host_(host) { host_.setBusy(true); }
  ~BusyGuard() { host_.setBusy(false); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  TelephoneServiceHost& host_;
};

// The caller of number; a lookup that fails finds nobody.
TCallerData lookUp(TelephoneServiceHost& host, const QString& number, const QString& option) {
  TCallerData caller;
  // Mode is preset before the lookup and may be replaced by it. After an exception the whole
  // record is rebuilt, so that no half-filled customer data reaches the log, and the call or
  // message is still recorded.
  caller.Mode = QStringLiteral("P");
  try {
    host.lookupCaller(number, option, caller);
  } catch (const std::exception& e) {
    qWarning("caller lookup failed: %s", e.what());
    caller = TCallerData{};
    caller.Mode = QStringLiteral("N");
  }
  return caller;
}

}  // namespace

// Text for the caption only: loginKt takes 200 alone as a successful log-in. A code not listed
// here gets the general failure text.
QString KtLoginResultText(int code) {
  switch (code) {
    case 200: return QStringLiteral("서버요청성공");
    case 301: return QStringLiteral("다른위치사용");
    case 401: return QStringLiteral("미등록아이디");
    case 402: return QStringLiteral("비번오류5회");
    case 403: return QStringLiteral("임시비번로그인");
    case 404: return QStringLiteral("임시비번설정");
    case 405: return QStringLiteral("비밀번호오류");
    case 407: return QStringLiteral("접속IP오류");
    case 408: return QStringLiteral("미등록PC");
    case 500: return QStringLiteral("기타http실패");
    case 502: return QStringLiteral("협정만료일");
    case 503: return QStringLiteral("인증키유효기간");
    case 504: return QStringLiteral("인증키비활성");
    case 505: return QStringLiteral("인증키타입");
    default: return QStringLiteral("기타요청실패");
  }
}

// " 12345 " gives "q12345", while "12 34" gives an empty text. With the prefix a serial has at
// most 30 characters. An empty result makes RecordSms create a serial of its own, but makes a
// fetch skip the item.
QString ServiceSerial(const QString& sequence) {
  const QString s = sequence.trimmed();
  if (s.isEmpty() || s.size() > 29) return {};
  for (QChar c : s)
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) return {};
  return QStringLiteral("q") + s;
}

QString ServiceDateTime(const QString& text) {
  if (text.size() < 16) return {};
  bool okY = false, okM = false, okD = false;
  const int y = text.mid(0, 4).toInt(&okY), m = text.mid(5, 2).toInt(&okM), d = text.mid(8, 2).toInt(&okD);
  const QDate date(y, m, d);
  const QTime time = QTime::fromString(text.mid(11, 5), QStringLiteral("HH:mm"));
  if (!okY || !okM || !okD || !date.isValid() || !time.isValid()) return {};
  return date.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm"));
}

QString SmsDescription(const QString& customerName, const QString& message) {
  QString text;
  text.reserve(message.size() + 8);
  for (qsizetype i = 0; i < message.size(); ++i) {
    // Looks back in the source text, not in the result, so an existing CR LF is not doubled:
    // "a\nb\r\nc" becomes "a\r\nb\r\nc". The test for i == 0 keeps the look back inside the text.
    if (message[i] == QLatin1Char('\n') && (i == 0 || message[i - 1] != QLatin1Char('\r')))
      text += QLatin1Char('\r');
    text += message[i];
  }
  return QStringLiteral(" 고 객 명: ") + customerName + QStringLiteral("\r\n\r\n") + text;
}

TelephoneControls TelephoneControls::createDefault() {
  TelephoneControls c;
  c.kt = CreateKtCallerControl();
  // Lines are numbered from 1 and the arrays from 0, hence the k - 1 here and below.
  for (int k = 1; k <= kLgLineCount; ++k) c.lg[std::size_t(k - 1)] = CreateLgUplusControl(k);
  return c;
}

TelephoneServices::TelephoneServices(TelephoneServiceHost& host, TelephoneControls controls, QObject* parent)
    : QObject(parent), host_(host), controls_(std::move(controls)) {
  // A missing control is replaced by an unavailable one, so the pointers are never null after
  // construction and ktControl() and lgControl() can dereference them without a test.
  if (!controls_.kt) controls_.kt = std::make_unique<UnavailableKtCallerControl>();
  connect(controls_.kt.get(), &KtCallerControl::callEvent, this, &TelephoneServices::onKtCall);
  connect(controls_.kt.get(), &KtCallerControl::messageEvent, this, &TelephoneServices::onKtMessage);
  for (int k = 1; k <= kLgLineCount; ++k) {
    auto& control = controls_.lg[std::size_t(k - 1)];
    if (!control) control = std::make_unique<UnavailableLgUplusControl>(k);
    // The signal does not tell its line, so each connection captures its own k.
    connect(control.get(), &LgUplusControl::ringEvent, this, [this, k](const QString& text) { onLgRing(k, text); });
  }
}

TelephoneServices::~TelephoneServices() = default;

void TelephoneServices::readLogins(const QString& iniPath) {
  logins_ = ReadTelephoneLogins(iniPath);
  for (int k = 1; k <= kLgLineCount; ++k) {
    // Copies just the three stored settings. LoggedIn has to survive, or LogoutLgAccounts would
    // pass over a line that is still logged in.
    const LgLineLogin& stored = logins_.lines[std::size_t(k - 1)];
    TLGCen& line = lines_[std::size_t(k - 1)];
    line.InUse = stored.inUse;
    line.LineNumber = stored.lineNumber;
    line.LinePassword = stored.password;
  }
}

void TelephoneServices::tellUnavailable(const QString& text, bool& told) {
  // Once per run: the services are started again at every show of the main bar.
  if (told || text.isEmpty()) return;
  // KT has its own flag, while the nine LG U+ lines share one, so nine unavailable lines give one
  // message. An empty text returns before this and leaves the flag unset.
  told = true;
  MessageOk(text);
}

void TelephoneServices::StartTelephoneServices() {
  if (logins_.ktUsed)
    loginKt();
  else if (ktLoggedIn_)
    logoutKt();
  if (logins_.lgUsed) {
    // Has to come first: LoginLgAccounts clears every LoggedIn flag without logging the line out.
    // For KT, loginKt does this step itself.
    if (lgActive_) LogoutLgAccounts();
    LoginLgAccounts();
  } else if (lgActive_) {
    LogoutLgAccounts();
  }
}

void TelephoneServices::StopTelephoneServices() {
  if (ktLoggedIn_) logoutKt();
  if (lgActive_) LogoutLgAccounts();
}

void TelephoneServices::logoutKt() {
  // Let events the control has already sent arrive before it logs out.
  QCoreApplication::processEvents();
  controls_.kt->logout();
  ktLoggedIn_ = false;
}

void TelephoneServices::loginKt() {
  if (ktLoggedIn_) logoutKt();
  const int code = controls_.kt->login(1, kKtApplicationKey, logins_.ktUserId, logins_.ktPassword);
  ktLoggedIn_ = code == 200;
  // Shown for every result, failures included; the message box below is added only when the
  // control itself is unavailable.
  host_.setWindowCaption(kCaptionPrefix + KtLoginResultText(code));
  if (!controls_.kt->available()) tellUnavailable(controls_.kt->unavailableText(), ktUnavailableTold_);
}

void TelephoneServices::LoginLgAccounts() {
  bool any = false;
  for (int k = 1; k <= kLgLineCount; ++k) {
    TLGCen& line = lines_[std::size_t(k - 1)];
    line.LoggedIn = false;
    if (!line.InUse) continue;
    LgUplusControl& control = lgControl(k);
    if (!control.available()) {
      tellUnavailable(control.unavailableText(), lgUnavailableTold_);
      // One unavailable line does not keep the others from logging in.
      continue;
    }
    // The number loses blanks and dashes ("02-123 4567" becomes "021234567"), the password only
    // its blanks, as a dash may belong to it.
    if (control.login(withoutBlanksAndDashes(line.LineNumber), withoutBlanks(line.LinePassword))) {
      line.LoggedIn = true;
      any = true;
      host_.addServiceLogLine(QStringLiteral("LG U+ 로그인 성공함 전화번호(") + line.LineNumber + QLatin1Char(')'));
    }
  }
  // True as soon as one line is logged in; StartTelephoneServices and StopTelephoneServices rely
  // on it to know whether a log-out is needed.
  lgActive_ = any;
}

void TelephoneServices::LogoutLgAccounts() {
  for (int k = 1; k <= kLgLineCount; ++k) {
    TLGCen& line = lines_[std::size_t(k - 1)];
    // Tests LoggedIn and not InUse, so a line switched off in the settings since its log-in is
    // still logged out.
    if (!line.LoggedIn) continue;
    lgControl(k).logout();
    line.LoggedIn = false;
    line.Ringing = false;
    line.Connected = false;
  }
  lgActive_ = false;
}

void TelephoneServices::DialLg(const QString& number) {
  const QString digits = withoutBlanksAndDashes(number);
  if (digits.isEmpty()) return;
  const int k = logins_.lgDialLine + 1;
  if (k < 1 || k > kLgLineCount) {
    MessageOk(QStringLiteral("전화를 걸 LG U+ 회선이 올바르게 설정되어 있지 않습니다. 환경설정에서 회선을 선택하세요."));
    return;
  }
  LgUplusControl& control = lgControl(k);
  if (!control.available()) {
    MessageOk(control.unavailableText());
    return;
  }
  if (!lines_[std::size_t(k - 1)].LoggedIn) {
    MessageOk(QStringLiteral("LG U+ 회선%1 이 로그인되어 있지 않아 전화를 걸 수 없습니다.")
                  .arg(k, 2, 10, QLatin1Char('0')));
    return;
  }
  control.dial(digits);
}

void TelephoneServices::onKtCall(const QString& caller, const QString& callee, const QString& result,
                                 const QString& callSequence, const QString&) {
  if (!ktLoggedIn_) return;
  const QString r = result.trimmed();
  // Results 200 and 201 leave the late flag empty; any other result, an empty one too, marks the
  // call "B".
  const QString late = (r == QLatin1String("200") || r == QLatin1String("201")) ? QString() : QStringLiteral("B");
  host_.RecordCall(0, 0, callee, now(), caller, late, ServiceSerial(callSequence));
}

void TelephoneServices::onKtMessage(const QString& caller, const QString& callee, const QString& message,
                                    const QString& messageSequence) {
  if (!ktLoggedIn_) return;
  // RecordSms takes the line first and the number last, so the called number goes in front and the
  // sender's at the end.
  RecordSms(callee, now(), ServiceSerial(messageSequence), message, caller);
}

void TelephoneServices::onLgRing(int k, const QString& text) {
  if (k < 1 || k > kLgLineCount) return;
  const TLGCen& line = lines_[std::size_t(k - 1)];
  if (!line.LoggedIn) return;
  const RingEvent ev = ParseRingEvent(text);
  // Malformed events leave a warning; events that are not incoming calls are dropped silently.
  if (ev.kind == RingEvent::Kind::Malformed) qWarning("LG U+ line %d: ring event ignored: %s", k, qPrintable(ev.problem));
  if (ev.kind != RingEvent::Kind::Incoming) return;
  host_.RecordCall(0, 0, line.LineNumber, now(), ev.callerId, QString(), QString());
}

// On false the user has already been told, so callers return without a message of their own.
bool TelephoneServices::callLogReady(DataSet*& table) {
  table = host_.callLogTable();
  if (table && table->isOpen()) return true;
  MessageOk(notOpenText());
  return false;
}

void TelephoneServices::RecordSms(const QString& line, const QString& dateTime, const QString& serial,
                                  const QString& message, const QString& number) {
  DataSet* table = nullptr;
  if (!callLogReady(table)) return;
  BusyGuard busy(host_);
  RecordedMessage m;
  try {
    // Checked before anything else, so a repeated event costs no lookup and adds no second row to
    // the grid.
    if (FindCallSerial(*table, serial) != 0) return;  // a repeated event: recorded already
    m.serial = serial.trimmed().isEmpty() ? NewCallSerial() : serial.trimmed();
    m.number = CleanCallNumber(number);
    // Has to precede the description and the address, which are built from the caller found.
    m.caller = lookUp(host_, m.number, QStringLiteral("N"));
    m.description = SmsDescription(m.caller.CustomerName, message);
    m.dateTime = dateTime;
    m.line = line;
    m.telephone = FormatPhoneNumber(m.number);
    m.address = CallerAddress(m.caller);
    m.recno = AppendServiceRecord(*table, {m.dateTime, m.number, m.caller, m.line, m.description, QString(),
                                           QStringLiteral("S"), m.serial});
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  // Reached only after the record was written, and outside the try block, so an error while
  // showing it is not reported as a failed recording.
  host_.showRecordedMessage(m);
}

TelephoneServices::FetchResult TelephoneServices::FetchKtMissedCallsAndMessages() {
  FetchResult result;
  if (!ktLoggedIn_) return result;
  result = FetchKtMissedCalls();
  // Messages are not fetched after a failure with the calls, so a closed table is reported once
  // and not twice.
  if (!result.failed) {
    const FetchResult messages = FetchKtMessages();
    result.added += messages.added;
    result.handedBack += messages.handedBack;
    result.failed = messages.failed;
  }
  // Done after a failure too: if two records were written before the third failed, those two still
  // have to appear.
  if (result.added > 0) host_.reloadCallLog();
  return result;
}

namespace {

// One kept item: written when its serial is new, handed back when it is in the log.
// False when the log could not be written (the user was told; the item stays with
// the service, so that the next fetch brings it again).
template <typename Item, typename MakeRecord>
bool fetchItem(DataSet& table, const Item& item, TelephoneServices::FetchResult& result, MakeRecord makeRecord) {
  const QString serial = ServiceSerial(item.sequence);
  if (serial.isEmpty()) return true;  // cannot be told apart nor handed back
  try {
    // An item already in the log is not written again but still counts as handed back. This covers
    // a run that ended between writing the record and telling the service. makeRecord, and the
    // caller lookup in it, runs for new serials only.
    if (FindCallSerial(table, serial) == 0) {
      QString dateTime = ServiceDateTime(item.dateTime);
      // An unreadable date does not lose the item; it is recorded with the time of the fetch.
      if (dateTime.isEmpty()) dateTime = now();
      AppendServiceRecord(table, makeRecord(dateTime, serial));
      ++result.added;
    }
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()));
    result.failed = true;
    return false;
  }
  ++result.handedBack;
  return true;
}

}  // namespace

TelephoneServices::FetchResult TelephoneServices::FetchKtMissedCalls() {
  FetchResult result;
  if (!ktLoggedIn_) return result;
  DataSet* table = nullptr;
  if (!callLogReady(table)) return {0, 0, true};
  KtCallerControl& kt = *controls_.kt;
  const int count = kt.missedCallCount(1);
  if (count <= 0) return result;
  const QList<KtCallItem> items = kt.missedCallList(1, 0, count);
  const QString option = host_.areaCodeOption();
  // Goes from the last item to the first, so the records are appended in the reverse of the list's
  // order.
  for (qsizetype i = items.size() - 1; i >= 0; --i) {
    const KtCallItem& item = items[i];
    const bool ok = fetchItem(*table, item, result, [&](const QString& dateTime, const QString& serial) {
      const QString number = CleanCallNumber(item.caller);
      const TCallerData caller = lookUp(host_, number, option);
      return ServiceRecord{dateTime, number, caller, item.callee.trimmed(), caller.InfoText,
                           QStringLiteral("B"), QStringLiteral("T"), serial};
    });
    // The items not reached are not marked as done, so they are left for a later fetch.
    if (!ok) break;
    // The service gets its own sequence number back, without the "q". The test is needed because
    // fetchItem also returns true for an item it skipped for lack of a usable serial.
    if (!ServiceSerial(item.sequence).isEmpty()) kt.missedCallDone(item.sequence.trimmed());
  }
  return result;
}

TelephoneServices::FetchResult TelephoneServices::FetchKtMessages() {
  FetchResult result;
  if (!ktLoggedIn_) return result;
  DataSet* table = nullptr;
  if (!callLogReady(table)) return {0, 0, true};
  KtCallerControl& kt = *controls_.kt;
  const int count = kt.messageCount(1);
  if (count <= 0) return result;
  const QList<KtMessageItem> items = kt.messageList(1, 0, count);
  // Same order and same hand-back rule as for the missed calls. The records differ in their status
  // "S", in the lookup option "N" in place of the window's setting, and in a description that
  // holds the message.
  for (qsizetype i = items.size() - 1; i >= 0; --i) {
    const KtMessageItem& item = items[i];
    const bool ok = fetchItem(*table, item, result, [&](const QString& dateTime, const QString& serial) {
      const QString number = CleanCallNumber(item.caller);
      const TCallerData caller = lookUp(host_, number, QStringLiteral("N"));
      return ServiceRecord{dateTime, number, caller, item.callee.trimmed(),
                           SmsDescription(caller.CustomerName, item.message), QStringLiteral("B"),
                           QStringLiteral("S"), serial};
    });
    if (!ok) break;
    if (!ServiceSerial(item.sequence).isEmpty()) kt.messageDone(item.sequence.trimmed());
  }
  return result;
}
