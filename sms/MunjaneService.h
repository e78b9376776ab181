#pragma once
// SMS service 5 without its window: log-in, balance and prices, single sends, group
// sends in batches of up to 500 numbers, the photo upload and the service's pages.
//
// A group send that cannot finish (a refused, failed or unanswered batch, or the user's
// stop between batches) stops there and marks the entries already handed to the
// service "x", so that pressing 전송 again reaches only the rest. The numbers of a
// batch that went out without an answer may have gone: they are marked "?" and named
// in the report, and a repeat asks before it sends them again. A batch that never
// reached the service (no connection) leaves its numbers as they were.

#include "sms/MunjaneExchange.h"
#include "sms/SmsServiceLogic.h"

class MunjaneService : public SmsServiceLogic {
 public:
  static constexpr int kBatchSize = 500;
  // The longest title the service takes, in bytes.
  static constexpr int kTitleBytes = 36;

  // An empty address: [SMS] Server5 of the settings, read again at every log-in.
  MunjaneService(SmsWindowHost& host, HttpFormClient& client, QString address = {});

  QString LoginCid;
  int FreeCount = 0;

  void ReadBalance() override;
  // ReadBalance, then the balance box.
  void ShowBalanceBox();
  // The photo handed to the service; the stored name, empty on failure.
  QString UploadPicture(const QString& file);
  // 잔액충전, 전송결과조회, 예약취소 및 관리메뉴: log in silently, then open the page.
  void OpenServicePage(const QString& path);

  MunjaneExchange& exchange() { return exchange_; }

  // Texts of the service (also used by tests).
  static QString LoginFailureText(int code, const QString& answer);
  static QString SendFailureText(int code, const QString& detail);
  static QString UncertainSendText();

 protected:
  QString userIdKey() const override { return QStringLiteral("User5ID"); }
  QString userPassKey() const override { return QStringLiteral("User5Pass"); }
  LoginOutcome loginRequest() override;
  // A blank title of an LMS or MMS is made from the first two lines and cut to
  // kTitleBytes, never inside a character.
  bool takeTitle(const SmsFormSnapshot& form, SmsSendRequest& request) override;
  void SendOne(const SmsSendRequest& request, int pane) override;
  void SendGroup(const SmsSendRequest& request) override;

 private:
  // The balance request; true when it gave code 1 and an SMS price.
  bool readBalanceQuietly(bool* answered);
  MunjaneExchange exchange_;
  bool followSettings_ = false;
};
