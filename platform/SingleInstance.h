#pragma once
// One running program per user and program folder.
//
// The first start takes an exclusive lock on a lock file (held until the process
// ends; the kernel drops it when the process dies) and, once its windows exist,
// listens on a local socket. A later start finds the lock taken, connects to the
// socket, sends the hand-over (four characters and a NUL) and ends. Because the
// lock decides, a start while the first is still starting never becomes a second
// instance: it keeps trying to connect for a few seconds.
//
// Both the lock file and the socket live in the user's runtime folder and are
// named after the program folder, so two program folders run side by side.

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // The hand-over text: four characters and the terminating NUL.
  static const QByteArray& handOverMessage();

  explicit SingleInstance(const QString& programFolder, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the lock. True: this process is the running instance. False: another
  // process holds it (or the lock file cannot be made: then lockError() says why).
  bool acquire();
  // Starts listening for hand-overs (after acquire() succeeded). False when the
  // socket cannot be made; the program still runs, only hand-overs are lost.
  bool listen();
  // Sends the hand-over to the running instance, retrying for up to timeoutMs while
  // it is still starting. True when it was delivered.
  bool handOver(int timeoutMs = 5000);

  QString lockFilePath() const { return lockPath_; }
  QString serverName() const { return serverName_; }
  QString lockError() const { return lockError_; }

 signals:
  // A later start asked the running instance to show itself.
  void handOverReceived();

 private:
  void onNewConnection();

  QString lockPath_;
  QString serverName_;
  QString lockError_;
  int lockFd_ = -1;
  QLocalServer* server_ = nullptr;
};
