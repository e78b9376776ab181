#pragma once
// SMS service 3 without its window: the server object (platform/NamooSmsServer) made
// at each showing and released at each close, its log-in with the program's partner
// key, the 80-byte message form, balance, single and group sends, and the pages the
// server shows.
//
// The message form is the memo's non-empty lines, each filled with blanks to a
// multiple of 16 bytes and ended by a line feed, the end trimmed; a send takes its
// first 80 bytes, cut before a character that would not fit whole.
//
// Without a server object (the server is missing or could not be made) sends,
// balance requests and pages are refused with a message. When the server cannot
// exist on this system at all the user is told so once per run.

#include "platform/NamooSmsServer.h"
#include "sms/SmsServiceLogic.h"

#include <functional>
#include <memory>

class NamooService : public SmsServiceLogic {
 public:
  static constexpr int kMessageBytes = 80;
  static constexpr const char* kPartnerNo = "107";
  static constexpr const char* kPartnerKey = "D1C47A20-3F8E-4B6D-A0E9-57B2C8F1E39A";
  static constexpr const char* kPageArgument = "2012";
  static constexpr const char* kPlaceholderHost = "http://sms3.invalid";

  NamooService(SmsWindowHost& host, NamooSmsCom& com);
  ~NamooService() override;

  QString UserCash;
  bool LoginAttempted = false;
  qint64 Cash = 0, Extra = 0;
  int UnitPrice = 0;
  // Copied from a group job: the text for one entry (key, message).
  std::function<QString(const QString&, const QString&)> OnEntryMessage;

  // The account (KVUSER.INI [SMS] UserNID, UserNPass, UserCash), read at each showing.
  void ReadAccount();
  // At each showing: the server's file and registration; false when no server object
  // can be made.
  bool CheckComServer();
  // Makes the server object (false when none can be made) / releases it.
  bool CreateServer();
  void ReleaseServer();
  bool HasServer() const { return server_ != nullptr; }
  // "레지스터": registers the server again (asking first when it is registered).
  void RegisterServerAgain();

  bool LoginService(bool showSuccess) override;
  void ReadBalance() override;
  void ShowBalanceBox();
  void OpenResultsPage();
  void OpenChargingPage();

  // The message form of a memo (FlattenMemo at width 16) and its first 80 bytes.
  static QString MessageForm(const QString& memo);
  static QString CutToMessage(const QString& form);
  // The service's home page ([SMS] Server3, or the placeholder).
  static QString HomeAddress();

  QString CostText() const;
  QString PriceText() const;
  QString CountText() const;

 protected:
  QString userIdKey() const override { return QStringLiteral("UserNID"); }
  QString userPassKey() const override { return QStringLiteral("UserNPass"); }
  LoginOutcome loginRequest() override;
  bool readyToSend() override;
  QString messageOf(const QString& memo) const override;
  QString reserveTimeText(const QString& date, const QString& time) const override;
  void SendOne(const SmsSendRequest& request, int pane) override;
  void SendGroup(const SmsSendRequest& request) override;

 private:
  // False (after telling why) when there is no server object for `what`.
  bool serverReady(const QString& what);
  bool tellUnavailableOnce();
  bool readBalanceQuietly();
  // ReadBalance; false (told) when the balance could not be read.
  bool readBalance();

  NamooSmsCom& com_;
  std::unique_ptr<NamooSmsServer> server_;
  bool toldUnavailable_ = false;
};
