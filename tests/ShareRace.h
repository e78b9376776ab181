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
#include "tests/ShareFolder.h"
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
struct ShareDataFolder : ShareFolder {
  ShareDataFolder() : ShareFolder(QStringLiteral("qv-race-")) {
    if (!skip.isEmpty()) return;
    const DataFolderReport made = CreateDataFolder(ws1);
    if (!made.ok()) ADD_FAILURE() << made.failed.join(QLatin1Char('\n')).toStdString();
  }
  // The options of WS1's mount that decide how it shares (cache, attribute times,
  // locks), as the system lists them, for the run's report.
  static QString mountOptions() {
    QString kind;
    const QString options = ShareMountOptions(qEnvironmentVariable("WS1"), &kind);
    if (options.isEmpty()) return QStringLiteral("?");
    QStringList shown;
    for (const QString& o : options.split(QLatin1Char(',')))
      if (o.startsWith(QLatin1String("cache=")) || o.startsWith(QLatin1String("actimeo=")) || o == QLatin1String("nobrl") ||
          o.startsWith(QLatin1String("vers=")))
        shown << o;
    return kind + QLatin1Char(' ') + shown.join(QLatin1Char(','));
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
