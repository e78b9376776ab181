#pragma once
// The KT PC caller-ID service: one log-in for the office's account, call and
// text-message events, and the missed calls and messages the service kept.
//
// The service is reached through the telephone company's own control, which exists
// only on Windows. Implementations here: UnavailableKtCallerControl (the program's
// default: every log-in fails, available() is false) and FakeKtCallerControl (a
// loopback stand-in for tests and the demonstration).
//
// Events arrive on the UI thread, like every other window message.

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// A call the service kept while nobody was logged in.
struct KtCallItem {
  QString caller;    // the caller's number
  QString callee;    // the office line that was called
  QString sequence;  // the service's sequence number of the item
  QString dateTime;  // year in characters 1-4, month 6-7, day 9-10, "HH:MM" in 12-16
};

// A text message the service kept.
struct KtMessageItem {
  QString caller;
  QString callee;
  QString sequence;
  QString dateTime;  // as KtCallItem
  QString message;
};

class KtCallerControl : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~KtCallerControl() override = default;

  // False when the service cannot be reached from this system at all.
  virtual bool available() const = 0;
  // Why the service cannot be used (for the user, in Korean); empty when available.
  virtual QString unavailableText() const = 0;

  // Log-in of type 1 with the application key, user ID and password; the answer is
  // the service's result code (200: the request succeeded).
  virtual int login(int type, const QString& applicationKey, const QString& userId, const QString& password) = 0;
  virtual void logout() = 0;
  // The control's own registration window, and the service's sign-up.
  virtual void showSettings() = 0;
  virtual void join(const QString& applicationKey) = 0;

  // Missed calls and messages kept by the service (kind 1); list(kind, start, count).
  virtual int missedCallCount(int kind) = 0;
  virtual QList<KtCallItem> missedCallList(int kind, int start, int count) = 0;
  virtual int messageCount(int kind) = 0;
  virtual QList<KtMessageItem> messageList(int kind, int start, int count) = 0;
  // Hands an item back: the service forgets it.
  virtual int missedCallDone(const QString& sequence) = 0;
  virtual int messageDone(const QString& sequence) = 0;

 signals:
  // A call: result "200"/"201" for a live call, anything else for a call that was
  // not answered here; callSequence identifies the call, missedSequence the entry
  // of the missed-call list.
  void callEvent(const QString& caller, const QString& callee, const QString& result,
                 const QString& callSequence, const QString& missedSequence);
  void messageEvent(const QString& caller, const QString& callee, const QString& message,
                    const QString& messageSequence);
  void connectEvent(int result);  // 1: connected to the server
  void loginEvent(int result);    // 200 logged in, 300 logged out, 400 logged in elsewhere, 401 key blocked
};

// The default: the service does not exist on this system.
class UnavailableKtCallerControl : public KtCallerControl {
  Q_OBJECT
 public:
  using KtCallerControl::KtCallerControl;
  // The result code every log-in answers (no code of the service).
  static constexpr int kUnavailableResult = -1;

  bool available() const override { return false; }
  QString unavailableText() const override;
  int login(int, const QString&, const QString&, const QString&) override { return kUnavailableResult; }
  void logout() override {}
  void showSettings() override {}
  void join(const QString&) override {}
  int missedCallCount(int) override { return 0; }
  QList<KtCallItem> missedCallList(int, int, int) override { return {}; }
  int messageCount(int) override { return 0; }
  QList<KtMessageItem> messageList(int, int, int) override { return {}; }
  int missedCallDone(const QString&) override { return 0; }
  int messageDone(const QString&) override { return 0; }
};

// The KT control the program uses: the loopback fake when the environment variable
// QUORVELA_TELEPHONE is "loopback" (demonstration), else the unavailable one.
std::unique_ptr<KtCallerControl> CreateKtCallerControl(QObject* parent = nullptr);
