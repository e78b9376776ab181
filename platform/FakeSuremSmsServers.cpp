/*
 * Answers SMS, MMS, log-in and balance calls from accounts in memory, with numeric result codes in
 * which 1 means success. A log-in stores a fresh key in the account, and the later calls find the
 * account through that key before they charge or report. Each operation has its own queue of
 * scripted codes; a nonzero one ends the call's ordinary handling before keys or money are looked
 * at.
 */
#include "platform/FakeSuremSmsServers.h"

#include "core/lib/Cp949.h"

#include <chrono>

namespace {
// The steady clock does not follow changes of the system time, so the gaps between two records
// stay true.
qint64 steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
// A queued 0 is used up but reads like an empty queue: {0, 67} lets one call take its ordinary
// course and gives the next one 67.
int takeScripted(std::deque<int>& codes) {
  if (codes.empty()) return 0;
  const int c = codes.front();
  codes.pop_front();
  return c;
}
}  // namespace

FakeSuremSmsServers::FakeSuremSmsServers() {
  classes.insert(QString::fromLatin1(kSmsProgId), QStringLiteral("SMSCALLMSG Class"));
  classes.insert(QString::fromLatin1(kMmsProgId), QStringLiteral("MMSCALLMSG Class"));
}

void FakeSuremSmsServers::addAccount(const QString& id, const QString& password, int balance, int unitPrice) {
  Account a;
  a.password = password;
  a.balance = balance;
  a.unitPrice = unitPrice;
  accounts_.insert(id, a);
}

bool FakeSuremSmsServers::registerServer(const QString& path) {
  registered << path;
  // Cuts at either kind of slash and ignores case, so "C:\sms\SmsCall.dll" gives "SMSCALL.DLL".
  // Other names are recorded and answered with true but set no class.
  const QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1).toUpper();
  if (name == QLatin1String("SMSCALL.DLL")) classes.insert(QString::fromLatin1(kSmsProgId), QStringLiteral("SMSCALLMSG Class"));
  if (name == QLatin1String("MMSCALL.DLL")) classes.insert(QString::fromLatin1(kMmsProgId), QStringLiteral("MMSCALLMSG Class"));
  return true;
}

FakeSuremSmsServers::Account* FakeSuremSmsServers::accountFor(const QString& id, const QString& key) {
  auto it = accounts_.find(id);
  // An account that never logged in has an empty key; without the isEmpty test a call with an
  // empty key would match it. The pointer leads into the map, so charges made through it last.
  if (it == accounts_.end() || it->key.isEmpty() || it->key != key) return nullptr;
  return &*it;
}

int FakeSuremSmsServers::login(const QString& userId, const QString& userPass, QString* loginKey, int* balance,
                               int* unitPrice) {
  logins << userId;
  // A scripted code returns before a key is made, so even a scripted 1 leaves the three outputs
  // untouched.
  if (const int scripted = takeScripted(loginCodes)) return scripted;
  if (userId.trimmed().isEmpty()) return 41;
  if (accounts_.isEmpty() || !accounts_.contains(userId)) {
    if (!accounts_.isEmpty()) return 41;
    // The first ID becomes the only account, with the password it came with; a different ID then
    // gets 41.
    accounts_.insert(userId, Account{userPass, 50000, 20, {}});
  }
  Account& a = accounts_[userId];
  if (a.password != userPass) return 99;
  // The counter is shared by the accounts, so keys do not repeat: "K000001", then "K000002".
  a.key = QStringLiteral("K%1").arg(nextKey_++, 6, 10, QLatin1Char('0'));
  *loginKey = a.key;
  *balance = a.balance;
  *unitPrice = a.unitPrice;
  return 1;
}

int FakeSuremSmsServers::sendSms(const SuremSmsCall& call, int* balance, int* unitPrice) {
  SmsRecord record{call, steadyMs(), 0};
  int code = takeScripted(smsCodes);
  if (!code) {
    Account* a = accountFor(call.userId, call.loginKey);
    // The first failing check gives the code. Line breaks are left out of the 88 bytes, and the
    // recipient's length is that of its three parts together.
    if (!a) code = 73;
    else if (call.text.trimmed().isEmpty()) code = 77;
    else if (cp949::byteLength(QString(call.text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'))) > 88) code = 99;
    else if ((call.recipient1 + call.recipient2 + call.recipient3).size() < 9) code = 11;
    else if (a->balance < a->unitPrice) code = 67;
    else {
      a->balance -= a->unitPrice;
      code = 1;
    }
    // A refusal such as 67 still reports balance and price; a scripted code or 73 leaves both
    // outputs as they were.
    if (a) {
      *balance = a->balance;
      *unitPrice = a->unitPrice;
    }
  }
  record.code = code;
  sms << record;
  return code;
}

int FakeSuremSmsServers::readBalance(const QString& userId, const QString&, const QString& loginKey, int* balance,
                                     int* unitPrice) {
  ++balanceRequests;
  if (const int scripted = takeScripted(balanceCodes)) return scripted;
  Account* a = accountFor(userId, loginKey);
  if (!a) return 73;
  *balance = a->balance;
  *unitPrice = a->unitPrice;
  return 1;
}

int FakeSuremSmsServers::sendMms(const SuremMmsCall& call) {
  MmsRecord record{call, 0};
  int code = takeScripted(mmsCodes);
  if (!code) {
    Account* a = accountFor(call.userId, call.loginKey);
    if (!a) code = 73;
    else if (call.recipient.size() < 9) code = 80;
    else if (a->balance < 3 * a->unitPrice) code = 67;
    else {
      // At a unit price of 20 an MMS takes 60: a balance of 59 is refused with 67, and 60 goes
      // down to 0.
      a->balance -= 3 * a->unitPrice;
      code = 1;
    }
  }
  record.code = code;
  mms << record;
  return code;
}
