#pragma once
// SMS service 4 without its window: log-in, balance and prices, single sends, group
// sends with one request per recipient (sms/EntryGroupSend), the photo upload by FTP
// and the service's pages. The checks of a send are those of the shared frame
// (SmsServiceLogic) with service 4's reservation text, title rule and sender rule.
//
// Answers are numbers. An answer that is not a number is never read as one: a
// balance that cannot be read is no balance, prices that are not three numbers are
// unknown (the counts stay empty and group sends are refused), and a send answered
// with anything but a number is a failure that names the answer.

#include "platform/FtpClient.h"
#include "sms/MSoftExchange.h"
#include "sms/SmsServiceLogic.h"

#include <QDateTime>

class MSoftService : public SmsServiceLogic {
 public:
  // An empty address: [SMS] Server4 of the settings, read again at every log-in.
  MSoftService(SmsWindowHost& host, HttpFormClient& client, FtpClient& ftp, QString address = {});

  void ReadBalance() override;
  // ReadBalance, then the balance box.
  void ShowBalanceBox();
  // Stores the photo by FTP under storedName and checks its size there; on failure
  // false and, in failure, why.
  bool UploadPicture(const QString& localFile, const QString& storedName, QString* failure = nullptr);
  // 잔액충전, 전송결과조회, 예약취소 및 관리메뉴: the pages in the web browser.
  void OpenPaymentPage();
  void OpenResultPage();

  MSoftExchange& exchange() { return exchange_; }

  // "test" + the moment as yymmddhhmmss + "-" + eight hexadecimal digits of the
  // random source + the file name's extension from its first ".".
  static QString StoredPhotoName(const QString& localFile, const QDateTime& now, quint32 unique);
  // Texts of the service.
  static QString LoginFailureText(int code);
  static QString SendFailureText(int code, const QString& answer);
  // A number the service answered: optional "-", digits (groups of "," allowed) and
  // decimals, which are dropped; false for anything else, an empty answer included,
  // and for a number beyond the 64-bit range.
  static bool ReadAnswerNumber(const QString& answer, qint64* value);

 protected:
  QString userIdKey() const override { return QStringLiteral("User4ID"); }
  QString userPassKey() const override { return QStringLiteral("User4Pass"); }
  LoginOutcome loginRequest() override;
  void SendOne(const SmsSendRequest& request, int pane) override;
  void SendGroup(const SmsSendRequest& request) override;
  QString reserveTimeText(const QString& date, const QString& time) const override;
  bool takeTitle(const SmsFormSnapshot& form, SmsSendRequest& request) override;

 private:
  // Balance and prices; false when the balance could not be read. pricesUnreadable:
  // the prices request was answered with something other than three numbers.
  bool readBalanceQuietly(bool* pricesUnreadable = nullptr);
  MSoftMessage message(const SmsSendRequest& r) const;
  QString newStoredName(const QString& localFile) const;

  MSoftExchange exchange_;
  QString unreadBalance_;  // the balance answer that could not be read (for the message)
  bool followSettings_ = false;
};
