#pragma once
// The pair of servers through which SMS services 1 and 2 (two accounts of one
// service) are reached: the SMS server (log-in, SMS, balance) and the MMS server.
// On Windows they are COM servers registered in the system; what the program relies
// on is the operations below, their arguments and result codes (1 = done).
//
// Implementations: UnavailableSuremSmsServers (the default: the servers do not exist
// on this system; nothing is loaded, every operation fails) and
// FakeSuremSmsServers (a loopback stand-in with scriptable codes and recorded calls,
// for tests and trying the screens). CreateSuremSmsServers() picks the stand-in when
// the environment variable QUORVELA_SMS is "loopback".

#include <QString>

#include <memory>

// One SMS of the SMS server's send operation.
struct SuremSmsCall {
  QString userId, userPass, loginKey;
  QString sender;                        // digits
  QString recipient1, recipient2, recipient3;
  QString recipientName;
  QString sender1, sender2, sender3;
  QString text;                          // at most 88 bytes
  QString date;                          // YYYYMMDD, "00000000" at once
  QString time;                          // hhmm00, "000000" at once
};

// One message of the MMS server's send operation.
struct SuremMmsCall {
  QString serial;      // "0" single; in a group the running number right-aligned in 5
  QString kind;        // "D"
  QString userId, loginKey;
  QString recipient, sender;  // digits
  QString title;       // at most 90 bytes
  QString message;
  QString reserve;     // YYYYMMDDhhmm00, fourteen zeros at once
  QString photo;       // path of the photo, or empty
};

class SuremSmsServers {
 public:
  static constexpr const char* kSmsProgId = "SMSCALL.SMSCALLMSG";
  static constexpr const char* kMmsProgId = "MMSCALL.MMSCALLMSG";

  virtual ~SuremSmsServers() = default;

  // False when the servers cannot exist on this system at all.
  virtual bool available() const = 0;
  // Why not (Korean, for the user); empty when available.
  virtual QString unavailableText() const = 0;

  // The default value of the ProgID's key in the system's class registry; empty when
  // the class is not registered.
  virtual QString registeredClass(const QString& progId) const = 0;
  // Registers the server library at path; true when done.
  virtual bool registerServer(const QString& path) = 0;

  // Log-in: the code (1 = logged in), the log-in key, balance and unit price.
  virtual int login(const QString& userId, const QString& userPass, QString* loginKey, int* balance, int* unitPrice) = 0;
  // One SMS; balance and unit price are updated as the server tells.
  virtual int sendSms(const SuremSmsCall& call, int* balance, int* unitPrice) = 0;
  // The balance: the code (1 = balance and unit price filled).
  virtual int readBalance(const QString& userId, const QString& userPass, const QString& loginKey, int* balance,
                          int* unitPrice) = 0;
  // One MMS.
  virtual int sendMms(const SuremMmsCall& call) = 0;
};

class UnavailableSuremSmsServers : public SuremSmsServers {
 public:
  static constexpr int kUnavailableCode = -1;
  bool available() const override { return false; }
  QString unavailableText() const override;
  QString registeredClass(const QString&) const override { return {}; }
  bool registerServer(const QString&) override { return false; }
  int login(const QString&, const QString&, QString*, int*, int*) override { return kUnavailableCode; }
  int sendSms(const SuremSmsCall&, int*, int*) override { return kUnavailableCode; }
  int readBalance(const QString&, const QString&, const QString&, int*, int*) override { return kUnavailableCode; }
  int sendMms(const SuremMmsCall&) override { return kUnavailableCode; }
};

// The servers the program uses: the loopback stand-in when QUORVELA_SMS is
// "loopback", else the unavailable ones.
std::shared_ptr<SuremSmsServers> CreateSuremSmsServers();
