#pragma once
// SMS services 1 and 2 (two accounts of one service) without their window: the
// log-in, balance, single and group sends through the SMS and MMS servers
// (platform/SuremSmsServers), the cutting of long texts into SMS parts of 88 bytes,
// the checks of a send and the registration of the servers.
//
// A text cut into several SMS parts is sent part by part with a pause of one to two
// seconds between them; the first part the server refuses ends the send, which then
// fails and names that part (the parts before it have gone).
//
// When the servers cannot exist on this system the user is told so once per run
// (also by an automatic send), and nothing is loaded or sent.

#include "platform/SuremSmsServers.h"
#include "sms/SmsServiceLogic.h"

#include <QStringList>
#include <functional>

class SuremService : public SmsServiceLogic {
 public:
  static constexpr int kPartBytes = 88;
  static constexpr int kTitleBytes = 90;
  static constexpr const char* kPlaceholderHost = "http://sms1.invalid";

  SuremService(SmsWindowHost& host, SuremSmsServers& servers);

  QString Account = QStringLiteral("2");  // "1" or "2"; anything else is account 2
  QString LoginKey;
  int UnitPrice = 0;
  bool LoginAttempted = false;
  // The pause before every SMS part but the first (one to two seconds).
  std::function<void()> PartPause;

  bool LoginService(bool showSuccess) override;
  void ReadBalance() override;
  bool ConfirmSend() override;
  // ReadBalance, then the balance box.
  void ShowBalanceBox();
  // At each showing: a server whose class is not registered is registered.
  void CheckComServers();
  // "레지스터등록": registers the servers again (asking first when they are registered).
  void RegisterServersAgain();
  // 잔액충전, 전송결과조회, 예약취소 및 관리메뉴.
  QString PageAddress(const QString& page) const;  // "cash", "result" or "main"
  // The service's address ([SMS] Server1, or the placeholder).
  static QString ServiceAddress();

  // A number of digits cut into the three parts the servers take.
  static QStringList SplitPhone(const QString& digits);
  // The SMS parts of a text: at most 88 bytes each (line breaks not counted), no
  // character split, a line break at a cut dropped.
  static QStringList SmsParts(const QString& text);
  static QString LoginFailureText(int code);
  static QString SmsResultText(int code);
  static QString MmsResultText(int code);
  // The balance labels' texts: cost, unit price, count ("" when the price is 0).
  QString CostText() const;
  QString PriceText() const;
  QString CountText() const;

 protected:
  QString userIdKey() const override;
  QString userPassKey() const override;
  LoginOutcome loginRequest() override;
  // The title as typed, cut to kTitleBytes.
  bool takeTitle(const SmsFormSnapshot& form, SmsSendRequest& request) override;
  void SendOne(const SmsSendRequest& request, int pane) override;
  void SendGroup(const SmsSendRequest& request) override;

 private:
  // Tells, once per run, that the servers do not exist here; true when they do.
  bool serversHere();
  void registerServer(const QString& fileName);
  // The SMS parts of one message to one number; the code of the failed part (or 1)
  // and, through failedPart, its number (0 when all went).
  int sendSmsParts(const QString& sender, const QString& recipient, const QString& name, const QString& text,
                   const QString& reserve, int* failedPart, int* parts);
  int sendMms(const QString& serial, const SmsSendRequest& r, const QString& recipient, const QString& text);
  QString partFailureText(int code, int failedPart, int parts) const;
  bool readBalanceQuietly();
  // ReadBalance; false (told) when the balance could not be read.
  bool readBalance();

  SuremSmsServers& servers_;
  bool toldUnavailable_ = false;
};
