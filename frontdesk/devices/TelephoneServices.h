#pragma once
// The telephone companies' caller-ID services of the caller-ID log window: the KT
// PC caller-ID service (one log-in, call and text-message events, missed calls and
// messages kept by the service) and up to nine LG U+ internet-telephone lines (one
// log-in per line, ring events, dialling).
//
// The window owns one TelephoneServices and implements TelephoneServiceHost:
// - LoadCallerSettings calls readLogins() (the stored log-ins of KVUSER.INI);
// - OpenDevices calls StartTelephoneServices() as its third step: the KT log-in
//   when [KT] UserOK is "Y", then the LG U+ lines when [LGCEN] UserOK is "Y"
//   (each logged out first when it is logged in; a service switched off is logged
//   out);
// - the pop-up menu's "부재중확인" calls FetchKtMissedCallsAndMessages() (nothing
//   happens unless KT is logged in), its "전화걸기" DialLg(number).
// Calls reach the window's RecordCall; text messages and fetched records are
// written here, to the window's call-log table, with one check of the serial
// (CIDSNUM) so that a repeated event or fetch never writes a second record.
//
// Events are taken only from a logged-in service (KT) or line (LG U+); anything
// arriving before the log-in or after the log-out is dropped.

#include "frontdesk/devices/TelephoneServiceHost.h"
#include "frontdesk/settings/TelephoneSettings.h"
#include "platform/KtCallerControl.h"
#include "platform/LgUplusControl.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>

// The system's KT OPEN API application key (also used by the settings window).
extern const QString kKtApplicationKey;

// The window caption text of a KT log-in result code.
QString KtLoginResultText(int code);

struct TelephoneControls {
  std::unique_ptr<KtCallerControl> kt;
  std::array<std::unique_ptr<LgUplusControl>, kLgLineCount> lg;  // lines 1 ... 9
  // The controls the program uses (CreateKtCallerControl, CreateLgUplusControl).
  static TelephoneControls createDefault();
};

class TelephoneServices : public QObject {
  Q_OBJECT
 public:
  TelephoneServices(TelephoneServiceHost& host, TelephoneControls controls, QObject* parent = nullptr);
  ~TelephoneServices() override;

  // Reads the stored log-ins (KVUSER.INI by default). The lines' log-in states
  // stay as they are until the next start.
  void readLogins(const QString& iniPath = TelephoneLoginsFile());
  const TelephoneLogins& logins() const { return logins_; }

  // (Re)starts the services that are switched on and logs out those switched off.
  void StartTelephoneServices();
  // Logs both services out.
  void StopTelephoneServices();

  void LoginLgAccounts();
  void LogoutLgAccounts();

  struct FetchResult {
    int added = 0;        // records written
    int handedBack = 0;   // items handed back to the service (recorded now or before)
    bool failed = false;  // the call log could not be written (the user was told)
  };
  // Only while KT is logged in; the log is reloaded when anything was added.
  FetchResult FetchKtMissedCallsAndMessages();
  FetchResult FetchKtMissedCalls();
  FetchResult FetchKtMessages();

  // Dials number (blanks and "-" removed) on the line LINE + 1.
  void DialLg(const QString& number);

  // Records a text message (CIDSTAT "S"); a serial already in the log is not
  // recorded again, an empty serial gets a new one.
  void RecordSms(const QString& line, const QString& dateTime, const QString& serial, const QString& message,
                 const QString& number);

  bool ktLoggedIn() const { return ktLoggedIn_; }
  bool lgActive() const { return lgActive_; }
  const TLGCen& lgLine(int line) const { return lines_[std::size_t(line - 1)]; }  // 1 ... 9
  KtCallerControl& ktControl() { return *controls_.kt; }
  LgUplusControl& lgControl(int line) { return *controls_.lg[std::size_t(line - 1)]; }

  // The event handlers, connected to the controls' signals.
  void onKtCall(const QString& caller, const QString& callee, const QString& result, const QString& callSequence,
                const QString& missedSequence);
  void onKtMessage(const QString& caller, const QString& callee, const QString& message,
                   const QString& messageSequence);
  void onLgRing(int line, const QString& text);

 private:
  void loginKt();
  void logoutKt();
  void tellUnavailable(const QString& text, bool& told);
  bool callLogReady(DataSet*& table);

  TelephoneServiceHost& host_;
  TelephoneControls controls_;
  TelephoneLogins logins_;
  std::array<TLGCen, kLgLineCount> lines_;
  bool ktLoggedIn_ = false;
  bool lgActive_ = false;
  bool ktUnavailableTold_ = false;
  bool lgUnavailableTold_ = false;
};

// "q" + the service's sequence number, or empty when the sequence number is not
// 1 to 29 printable ASCII characters without blanks (the record then gets a serial
// of its own).
QString ServiceSerial(const QString& sequence);
// "YYYY.MM.DD HH:MM" from a service's date-time text (year in characters 1-4,
// month 6-7, day 9-10, "HH:MM" in 12-16); empty when it holds no valid date and time.
QString ServiceDateTime(const QString& text);
// A text message as stored: " 고 객 명: " + name + CR LF + CR LF + the message,
// every LF that does not follow a CR made CR LF.
QString SmsDescription(const QString& customerName, const QString& message);
