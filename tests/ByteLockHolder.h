#pragma once
// Another process (python3) holding a write lock on one byte of a file, the way a
// second workstation holds a record, until release() or destruction. Start-up under
// a loaded machine can take seconds: the wait for the lock is generous and reads the
// child's output until its "locked" line.

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <string>

class ByteLockHolder {
 public:
  ByteLockHolder(const QString& file, qint64 byte) {
    const QString script = QString(
                               "import fcntl,os,struct,sys\n"
                               "fd=os.open(sys.argv[1],os.O_RDWR)\n"
                               "fcntl.fcntl(fd,37,struct.pack('hhqqi4x',1,0,%1,1,0))\n"  // F_OFD_SETLK, F_WRLCK
                               "print('locked',flush=True)\n"
                               "sys.stdin.read()\n")
                               .arg(byte);
    process_.start("python3", {"-c", script, file});
    QDeadlineTimer deadline(60000);
    QByteArray said;
    while (!said.contains("locked\n") && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
      process_.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)));
      said += process_.readAllStandardOutput();
    }
    locked_ = said.contains("locked\n");
    if (!locked_) error_ = process_.readAllStandardError();
  }
  ~ByteLockHolder() { release(); }
  ByteLockHolder(const ByteLockHolder&) = delete;
  ByteLockHolder& operator=(const ByteLockHolder&) = delete;

  bool locked() const { return locked_; }
  // What the child wrote to stderr when it did not take the lock.
  std::string error() const { return error_.toStdString(); }
  // Ends the child and with it the lock; false when it had to be killed.
  bool release() {
    if (process_.state() == QProcess::NotRunning) return true;
    process_.closeWriteChannel();
    if (process_.waitForFinished(30000)) return true;
    process_.kill();
    process_.waitForFinished(5000);
    return false;
  }

 private:
  QProcess process_;
  bool locked_ = false;
  QByteArray error_;
};
