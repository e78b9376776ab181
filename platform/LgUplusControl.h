#pragma once
// One line of the LG U+ internet-telephone service: log-in per line, ring events,
// dialling and the line's call handling (reject, forwarding, recording, hold,
// pick-up).
//
// The service is reached through the telephone company's own control, which exists
// only on Windows and is called late-bound by dispatch member number; this interface
// keeps those numbers (Member) so that a real client can pass calls through as they
// are. One instance per line 1 to 9, named "LGUBaseOpenApi01" ... "09".
// Implementations here: UnavailableLgUplusControl (the program's default: log-in
// answers false, available() is false) and FakeLgUplusControl (loopback).
//
// Events are texts of fields "KEY:value" separated by '|' (see frontdesk/devices/RingEvent.h)
// and arrive on the UI thread.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class LgUplusControl : public QObject {
  Q_OBJECT
 public:
  // Dispatch member numbers of the line control.
  enum Member : int {
    Logout = 4,        // no arguments
    Dial = 5,          // number, "", ""
    Reject = 11,       // no arguments
    Login = 16,        // line ID, password, "" -> Boolean
    Forward = 28,      // on/off "1"/"0", mode code, target number, start "YYYYMMDDHH", "", ""
    RecordStart = 29,  // no arguments
    RecordStop = 30,
    Hold = 35,
    Unhold = 36,
    PickUp = 37,  // extension or ""
  };

  // line: 1 ... 9; the object name becomes "LGUBaseOpenApi" + the line with two digits.
  explicit LgUplusControl(int line, QObject* parent = nullptr);
  ~LgUplusControl() override = default;

  int line() const { return line_; }

  virtual bool available() const = 0;
  // Why the service cannot be used (for the user, in Korean); empty when available.
  virtual QString unavailableText() const = 0;
  // A late-bound call by member number with text arguments; the control's answer.
  virtual QVariant dispatch(int member, const QStringList& arguments) = 0;

  // The calls by name.
  bool login(const QString& lineId, const QString& password);
  void logout();
  void dial(const QString& number);
  void reject();
  void forward(const QString& onOff, const QString& modeCode, const QString& target, const QString& start);
  void recordStart();
  void recordStop();
  void hold();
  void unhold();
  void pickUp(const QString& extension);

 signals:
  void loginResultEvent(const QString& text);  // STATUS, EXTEN, CALLERID, DOMAIN, MSG
  void ringEvent(const QString& text);         // ISDIAL, CALLERID, ...
  void channelListEvent(const QString& text);  // the call was connected
  void channelOutEvent(const QString& text);   // the call ended

 private:
  int line_;
};

// The default: the service does not exist on this system.
class UnavailableLgUplusControl : public LgUplusControl {
  Q_OBJECT
 public:
  using LgUplusControl::LgUplusControl;
  bool available() const override { return false; }
  QString unavailableText() const override;
  // Log-in answers false; every other call does nothing.
  QVariant dispatch(int member, const QStringList& arguments) override;
};

// The control of one line as the program uses it: the loopback fake (all lines on
// one loopback exchange) when the environment variable QUORVELA_TELEPHONE is
// "loopback", else the unavailable one.
std::unique_ptr<LgUplusControl> CreateLgUplusControl(int line, QObject* parent = nullptr);
