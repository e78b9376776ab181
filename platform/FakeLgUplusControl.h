#pragma once
// A loopback LG U+ line for tests and the demonstration.
//
// Log-in (member 16): answers forcedLogin when set; else, with passwords set, true
// for a known line ID with its password; without passwords every non-empty line ID
// logs in. Each log-in also raises a log-in result event ("STATUS:1|EXTEN:...|
// CALLERID:<line ID>|DOMAIN:loopback|MSG:OK", or STATUS -1 unknown ID, -2 wrong
// password). Every call is recorded with its member number and arguments.
//
// Dialling (member 5) on a logged-in line raises an outgoing ring event
// ("ISDIAL:1|CALLERID:<number>") on that line; when the number is the line ID of
// another logged-in line on the same exchange, that line rings with an incoming
// call ("ISDIAL:0|CALLERID:<the dialling line's ID>|..."). raise*() raise events
// directly, whatever the log-in state.

#include "platform/LgUplusControl.h"

#include <QList>
#include <QMap>

#include <optional>

class FakeLgUplusControl;

// The lines that can ring each other; it does not own them.
class LgLoopbackExchange {
 public:
  void attach(FakeLgUplusControl* line);
  void detach(FakeLgUplusControl* line);
  // The logged-in line whose line ID has the digits of number; nullptr when none.
  FakeLgUplusControl* lineWithNumber(const QString& number) const;

 private:
  QList<FakeLgUplusControl*> lines_;
};

class FakeLgUplusControl : public LgUplusControl {
  Q_OBJECT
 public:
  FakeLgUplusControl(int line, LgLoopbackExchange* exchange = nullptr, QObject* parent = nullptr);
  ~FakeLgUplusControl() override;

  struct Call {
    int member;
    QStringList arguments;
  };

  // Set up.
  void setPassword(const QString& lineId, const QString& password) { passwords_.insert(lineId, password); }
  std::optional<bool> forcedLogin;
  QString extension;  // sent in the log-in result; "1" + the line with two digits unless set

  // Drive.
  void raiseRing(const QString& text) { emit ringEvent(text); }
  void raiseLoginResult(const QString& text) { emit loginResultEvent(text); }
  void raiseChannelList(const QString& text) { emit channelListEvent(text); }
  void raiseChannelOut(const QString& text) { emit channelOutEvent(text); }

  // State and what was asked.
  bool loggedIn() const { return loggedIn_; }
  const QString& lineId() const { return lineId_; }
  QList<Call> calls;
  QList<int> members() const;

  bool available() const override { return true; }
  QString unavailableText() const override { return {}; }
  QVariant dispatch(int member, const QStringList& arguments) override;

 private:
  bool doLogin(const QString& lineId, const QString& password);
  void doDial(const QString& number);

  LgLoopbackExchange* exchange_;
  QMap<QString, QString> passwords_;
  bool loggedIn_ = false;
  QString lineId_;
};
