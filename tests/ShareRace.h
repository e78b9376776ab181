#pragma once
// Two workstations saving new records at once through two mounts of one share (WS1
// and WS2, two SMB sessions of the cifs client, set by the office-share tool), each
// through the program's own save path in a process of its own; then the numbers a
// table holds more than once, counted in the table itself.
//
//   ShareDataFolder dir;                 // a fresh data folder on the share
//   if (!dir.skip.isEmpty()) GTEST_SKIP() << dir.skip.toStdString();
//   const RaceOutcome r = RunAtOnce({probe, {"add", dir.ws1, "20"}}, {probe, {"add", dir.ws2, "20"}});
//   const StoredNumbers n = CountStoredNumbers(dir.ws1 + "/PJP.DBF", "PJP01");
//   EXPECT_EQ(n.twice, 0);
//
// Skipped where WS1 and WS2 are not set:
//   office-share run -- build/bin/test_staffing --gtest_filter='ShareNumbers.*'

#include "core/data/DataSet.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

// A fresh data folder on the share, every table made, removed afterwards.
struct ShareDataFolder {
  QString ws1, ws2;  // the same folder through each mount
  QString skip;      // why the test cannot run here; empty when it can

  ShareDataFolder() {
    const QString a = QString::fromLocal8Bit(qgetenv("WS1")), b = QString::fromLocal8Bit(qgetenv("WS2"));
    if (a.isEmpty() || b.isEmpty()) {
      skip = QStringLiteral("no share mounted twice here: WS1 and WS2 must name two mounts of one share "
                            "(the office-share tool sets them)");
      return;
    }
    QByteArray pattern = QFile::encodeName(a + QStringLiteral("/qv-race-XXXXXX"));
    if (!mkdtemp(pattern.data())) {
      skip = QStringLiteral("cannot make a folder on ") + a;
      ADD_FAILURE() << skip.toStdString();
      return;
    }
    ws1 = QFile::decodeName(pattern);
    ws2 = b + ws1.mid(a.size());
    if (!QDir(ws2).exists()) ADD_FAILURE() << "WS1 and WS2 are not the same folder: " << ws2.toStdString();
    const DataFolderReport made = CreateDataFolder(ws1);
    if (!made.ok()) ADD_FAILURE() << made.failed.join(QLatin1Char('\n')).toStdString();
  }
  ~ShareDataFolder() {
    // The client closes its handles a moment after the files are closed.
    for (int attempt = 0; !ws1.isEmpty() && attempt < 50; ++attempt) {
      if (QDir(ws1).removeRecursively()) break;
      QThread::msleep(100);
    }
  }
  // The options of WS1's mount that decide how it shares (cache, attribute times,
  // locks), as the system lists them, for the run's report.
  static QString mountOptions() {
    QFile mounts(QStringLiteral("/proc/mounts"));
    if (!mounts.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    const QString ws1 = QDir(QString::fromLocal8Bit(qgetenv("WS1"))).canonicalPath();
    for (const QByteArray& line : mounts.readAll().split('\n')) {
      const QList<QByteArray> parts = line.split(' ');
      if (parts.size() > 3 && QString::fromLocal8Bit(parts[1]) == ws1) {
        QStringList shown;
        for (const QByteArray& o : parts[3].split(','))
          if (o.startsWith("cache=") || o.startsWith("actimeo=") || o == "nobrl" || o.startsWith("vers="))
            shown << QString::fromLatin1(o);
        return QString::fromLocal8Bit(parts[2]) + " " + shown.join(QLatin1Char(','));
      }
    }
    return QStringLiteral("?");
  }
};

// One workstation's program and arguments.
struct Workstation {
  QString program;
  QStringList args;
};

struct RaceOutcome {
  QStringList lines[2];  // what each printed, one entry a line ("ready" left out)
  QString errors[2];
  int exitCode[2] = {-1, -1};
  bool finished[2] = {false, false};
};

// Starts both programs at once and waits up to finishMs for each. With handshake, each
// first says "ready" and is released with a line on its standard input once both
// have. A program still running at the end is killed (and reported unfinished).
inline RaceOutcome RunAtOnce(const Workstation& first, const Workstation& second, int finishMs,
                             bool handshake = false) {
  RaceOutcome out;
  QProcess p[2];
  const Workstation* w[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) p[i].start(w[i]->program, w[i]->args);
  if (handshake) {
    QDeadlineTimer readyBy(120000);
    for (int i = 0; i < 2; ++i) {
      while (!p[i].canReadLine() && p[i].state() != QProcess::NotRunning && !readyBy.hasExpired())
        p[i].waitForReadyRead(100);
      if (p[i].readLine().trimmed() != "ready") ADD_FAILURE() << "a workstation did not become ready";
    }
    for (int i = 0; i < 2; ++i) {
      p[i].write("go\n");
      p[i].closeWriteChannel();
    }
  }
  QDeadlineTimer by(finishMs);
  for (int i = 0; i < 2; ++i) {
    out.finished[i] = p[i].waitForFinished(int(std::max<qint64>(by.remainingTime(), 1000)));
    if (!out.finished[i]) {
      p[i].kill();
      p[i].waitForFinished(5000);
    }
    out.exitCode[i] = out.finished[i] ? p[i].exitCode() : -1;
    for (const QString& line : QString::fromUtf8(p[i].readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      if (line.trimmed() != QLatin1String("ready")) out.lines[i] << line.trimmed();
    out.errors[i] = QString::fromUtf8(p[i].readAllStandardError()).trimmed();
  }
  return out;
}

// What a table holds in one number field: its live records, and the numbers stored in
// more than one of them (blank ones counted apart).
struct StoredNumbers {
  int live = 0, blank = 0, twice = 0;
  QStringList repeated;
  qlonglong highest = 0;  // the highest of the numbers that are all digits
};

inline StoredNumbers CountStoredNumbers(const QString& tablePath, const char* field) {
  StoredNumbers n;
  auto table = xbase::Table::open(QFile::encodeName(tablePath).toStdString(), xbase::OpenMode::Shared);
  xbase::Cursor c(table);
  const xbase::Field f = c.field(field);
  QMap<QByteArray, int> seen;
  const std::uint32_t count = table->recordCount();
  for (std::uint32_t r = 1; r <= count; ++r) {
    c.go(r);
    if (c.deleted()) continue;
    ++n.live;
    const QByteArray number(c.viewTrimmed(f).data(), int(c.viewTrimmed(f).size()));
    if (number.trimmed().isEmpty()) {
      ++n.blank;
      continue;
    }
    bool digits = false;
    const qlonglong value = number.trimmed().toLongLong(&digits);
    if (digits && value > n.highest) n.highest = value;
    if (++seen[number.trimmed()] == 2) {
      ++n.twice;
      n.repeated << QString::fromLatin1(number.trimmed());
    }
  }
  return n;
}

// One line of the run's report (the share tests' figures are read from it).
inline void ShareNote(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}
