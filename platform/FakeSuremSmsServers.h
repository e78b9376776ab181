#pragma once
// A loopback stand-in for the SMS and MMS servers of services 1 and 2.
//
// Accounts: with accounts added, a log-in answers 1 for a matching ID and password,
// 99 for a wrong password and 41 for an unknown ID; without accounts every non-empty
// ID logs in. A log-in gives a new key; sends and balance requests need the latest
// key of their account (73 otherwise). An SMS costs the unit price and is refused with
// 67 when the balance does not cover it; an MMS costs three times the unit price.
// Texts over 88 bytes are refused with 99 (the server takes SMS parts only).
//
// Scripts: the next codes of an operation can be set (they replace the ordinary
// answer and take no money); every call is recorded with the moment it came.

#include "platform/SuremSmsServers.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QStringList>

#include <deque>

class FakeSuremSmsServers : public SuremSmsServers {
 public:
  FakeSuremSmsServers();

  struct Account {
    QString password;
    int balance = 50000;
    int unitPrice = 20;
    QString key;
  };
  void addAccount(const QString& id, const QString& password, int balance, int unitPrice);
  Account account(const QString& id) const { return accounts_.value(id); }
  void setBalance(const QString& id, int balance) { accounts_[id].balance = balance; }
  void setUnitPrice(const QString& id, int price) { accounts_[id].unitPrice = price; }

  // The next answers (queued, used once each; a 0 gives the ordinary answer).
  std::deque<int> loginCodes, smsCodes, balanceCodes, mmsCodes;
  // Default values of the two ProgIDs' keys ("" = not registered).
  QMap<QString, QString> classes;

  struct SmsRecord {
    SuremSmsCall call;
    qint64 atMs = 0;  // steady clock
    int code = 0;
  };
  struct MmsRecord {
    SuremMmsCall call;
    int code = 0;
  };
  QList<SmsRecord> sms;
  QList<MmsRecord> mms;
  QStringList logins;        // user IDs
  QStringList registered;    // paths given to registerServer
  int balanceRequests = 0;

  bool available() const override { return true; }
  QString unavailableText() const override { return {}; }
  QString registeredClass(const QString& progId) const override { return classes.value(progId); }
  bool registerServer(const QString& path) override;
  int login(const QString& userId, const QString& userPass, QString* loginKey, int* balance, int* unitPrice) override;
  int sendSms(const SuremSmsCall& call, int* balance, int* unitPrice) override;
  int readBalance(const QString& userId, const QString& userPass, const QString& loginKey, int* balance,
                  int* unitPrice) override;
  int sendMms(const SuremMmsCall& call) override;

 private:
  Account* accountFor(const QString& id, const QString& key);
  QMap<QString, Account> accounts_;
  int nextKey_ = 1;
};
