#pragma once
// A loopback KT caller-ID service for tests and the demonstration.
//
// Log-in: answers forcedLoginResult when set; else, with accounts added, 200 for a
// matching user ID and password, 405 for a wrong password and 401 for an unknown
// ID; without accounts every non-empty user ID logs in. A successful log-in raises
// connectEvent(1) and loginEvent(200); logout() raises loginEvent(300).
// raiseCall()/raiseMessage() raise the service's events whatever the log-in state
// (the receiver decides what to do with them). The kept missed calls and messages
// are plain lists; Done removes the item with that sequence number.

#include "platform/KtCallerControl.h"

#include <QMap>
#include <QStringList>

class FakeKtCallerControl : public KtCallerControl {
  Q_OBJECT
 public:
  using KtCallerControl::KtCallerControl;

  struct LoginCall {
    int type;
    QString applicationKey, userId, password;
  };

  // Set up.
  void addAccount(const QString& userId, const QString& password) { accounts_.insert(userId, password); }
  int forcedLoginResult = 0;  // 0: decide from the accounts
  QList<KtCallItem> missedCalls;
  QList<KtMessageItem> messages;

  // Drive.
  void raiseCall(const QString& caller, const QString& callee, const QString& result, const QString& callSequence,
                 const QString& missedSequence = {});
  void raiseMessage(const QString& caller, const QString& callee, const QString& message, const QString& sequence);
  void raiseLoginEvent(int result) { emit loginEvent(result); }

  // What was asked.
  bool loggedIn() const { return loggedIn_; }
  QList<LoginCall> logins;
  int logouts = 0;
  int settingsShown = 0;
  QStringList joins;
  QStringList missedCallsDone;
  QStringList messagesDone;

  bool available() const override { return true; }
  QString unavailableText() const override { return {}; }
  int login(int type, const QString& applicationKey, const QString& userId, const QString& password) override;
  void logout() override;
  void showSettings() override { ++settingsShown; }
  void join(const QString& applicationKey) override { joins << applicationKey; }
  int missedCallCount(int kind) override;
  QList<KtCallItem> missedCallList(int kind, int start, int count) override;
  int messageCount(int kind) override;
  QList<KtMessageItem> messageList(int kind, int start, int count) override;
  int missedCallDone(const QString& sequence) override;
  int messageDone(const QString& sequence) override;

 private:
  QMap<QString, QString> accounts_;
  bool loggedIn_ = false;
};
