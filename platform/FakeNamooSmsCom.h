#pragma once
// A loopback stand-in for the server of SMS service 3.
//
// Accounts: with accounts added, a log-in succeeds for a matching ID and password
// (the last error then reads 0 ""; otherwise 201 "아이디 또는 비밀번호 오류"); without
// accounts every non-empty ID logs in. A send needs a log-in of that object, costs
// the unit price from the cash and then from the extra, and is refused (result 302
// "잔액부족") when neither covers it, or (result 301 "전화번호 오류") for a recipient
// shorter than 10 digits. Texts over 80 bytes are refused (303).
//
// Scripts: the next answers of log-in, send and balance can be forced; the state
// (accounts, calls) is shared by every server object the stand-in makes, so a test
// sees the calls of the object the window made and released.

#include "platform/NamooSmsServer.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <deque>
#include <memory>

class FakeNamooSmsCom : public NamooSmsCom {
 public:
  struct Account {
    QString password;
    qint64 cash = 50000;
    qint64 extra = 0;
  };
  struct SendRecord {
    QString reserve, recipient, sender, text;
    bool accepted = false;
  };
  struct State {
    QMap<QString, Account> accounts;
    int unitPrice = 20;
    bool filePresent = true;
    QString registeredClass = QStringLiteral("sms Class");
    QStringList registered;
    // Forced answers (used once each).
    std::deque<bool> loginAnswers;
    std::deque<NamooSendResult> sendRefusals;  // a refusal each; present=false: refused without a result object
    std::deque<bool> balanceAnswers;
    // Recorded.
    QStringList logins;  // "partnerNo|partnerKey|id"
    QList<SendRecord> sends;
    QStringList pages;   // "results:<argument>", "charging:<argument>"
    int objectsMade = 0, objectsAlive = 0;
  };

  FakeNamooSmsCom() : state_(std::make_shared<State>()) {}
  State& state() { return *state_; }

  bool available() const override { return true; }
  QString unavailableText() const override { return {}; }
  bool serverFilePresent() const override { return state_->filePresent; }
  QString registeredClass() const override { return state_->registeredClass; }
  bool registerServer(const QString& path) override;
  std::unique_ptr<NamooSmsServer> create() override;

 private:
  std::shared_ptr<State> state_;
};
