#pragma once
// The server through which SMS service 3 is reached. On Windows it is a COM server
// (ProgID "NamooSMSCOM.sms", file NamooSMSCOM.DLL in the program folder); the window
// creates one server object at each showing and releases it at each close. What the
// program relies on is the operations below.
//
// Implementations: UnavailableNamooSmsCom (the default: there is no such server on
// this system; nothing is loaded and no object can be made) and FakeNamooSmsCom (a
// loopback stand-in with scriptable answers and recorded calls, for tests and trying
// the screens). CreateNamooSmsCom() picks the stand-in when the environment variable
// QUORVELA_SMS is "loopback".

#include <QString>

#include <memory>

// What a refused send tells, when the server gave a result object.
struct NamooSendResult {
  bool present = false;  // the server gave a result object
  int code = 0;
  QString text;
};

// One server object.
class NamooSmsServer {
 public:
  virtual ~NamooSmsServer() = default;
  virtual bool login(const QString& partnerNo, const QString& partnerKey, const QString& userId,
                     const QString& userPass) = 0;
  // reserve: date + time (YYYYMMDDhhmm), empty at once; recipient and sender digits.
  virtual bool send(const QString& reserve, const QString& recipient, const QString& sender, const QString& text,
                    NamooSendResult* result) = 0;
  // True when cash and extra were filled.
  virtual bool balance(qint64* cash, qint64* extra) = 0;
  virtual int lastErrorCode() = 0;
  virtual QString lastErrorText() = 0;
  virtual int unitPrice() = 0;
  virtual void showResultsPage(const QString& argument) = 0;
  virtual void showChargingPage(const QString& argument) = 0;
};

class NamooSmsCom {
 public:
  static constexpr const char* kProgId = "NamooSMSCOM.sms";
  static constexpr const char* kClassName = "sms Class";

  virtual ~NamooSmsCom() = default;
  // False when the server cannot exist on this system at all.
  virtual bool available() const = 0;
  virtual QString unavailableText() const = 0;
  // The server's file is in the program folder.
  virtual bool serverFilePresent() const = 0;
  // The default value of the ProgID's key in the class registry ("" when missing).
  virtual QString registeredClass() const = 0;
  virtual bool registerServer(const QString& path) = 0;
  // A new server object; nullptr when none can be made.
  virtual std::unique_ptr<NamooSmsServer> create() = 0;
};

class UnavailableNamooSmsCom : public NamooSmsCom {
 public:
  bool available() const override { return false; }
  QString unavailableText() const override;
  bool serverFilePresent() const override { return false; }
  QString registeredClass() const override { return {}; }
  bool registerServer(const QString&) override { return false; }
  std::unique_ptr<NamooSmsServer> create() override { return nullptr; }
};

// The server the program uses: the loopback stand-in when QUORVELA_SMS is
// "loopback", else the unavailable one.
std::shared_ptr<NamooSmsCom> CreateNamooSmsCom();
