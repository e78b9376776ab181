#pragma once
// Another workstation holding a record: the order-save probe (a process of its own)
// locks record `recno` of a table and keeps it until released or the holder goes.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace ordertest {

// Waits for the probe's line (start-up on a loaded machine can take seconds): true
// once it came, false when the probe ended or a minute passed without it.
inline bool WaitForLine(QProcess& p, const QByteArray& line) {
  QDeadlineTimer deadline(60000);
  for (;;) {
    while (p.canReadLine())
      if (p.readLine().trimmed() == line) return true;
    if (deadline.hasExpired() || p.state() == QProcess::NotRunning) return false;
    p.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
  }
}

class HeldRecord {
 public:
  // table: a name the probe knows ("PJG", "PJH").
  HeldRecord(const QString& folder, const char* table, std::uint32_t recno) {
    p.start(QV_ORDER_SAVE_PROBE, {QStringLiteral("hold"), folder, QString::fromLatin1(table), QString::number(recno)});
    ok = WaitForLine(p, "locked");
  }
  ~HeldRecord() { release(); }
  HeldRecord(const HeldRecord&) = delete;
  HeldRecord& operator=(const HeldRecord&) = delete;
  void release() {
    if (p.state() == QProcess::NotRunning) return;
    p.closeWriteChannel();
    p.waitForFinished(10000);
  }
  QProcess p;
  bool ok = false;
};

}  // namespace ordertest
