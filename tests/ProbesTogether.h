#pragma once
// Two workstations at once: starts two probe processes, waits until each has opened
// its tables and said "ready", then releases both with one line each, so that their
// work really overlaps. Returns what each wrote to standard output, first then
// second; empty when a probe never became ready (a test failure is recorded).

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

inline QStringList RunProbesTogether(const QString& program, const QStringList& first, const QStringList& second,
                                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                                     int finishMs = 60000) {
  QProcess one, two;
  for (auto [p, args] : {std::pair{&one, &first}, std::pair{&two, &second}}) {
    p->setProcessEnvironment(environment);
    p->start(program, *args);
  }
  QDeadlineTimer readyBy(60000);
  for (QProcess* p : {&one, &two}) {
    while (!p->canReadLine() && p->state() != QProcess::NotRunning && !readyBy.hasExpired()) p->waitForReadyRead(100);
    const QByteArray said = p->readLine().trimmed();
    if (said != "ready") {
      ADD_FAILURE() << "a probe did not become ready: \"" << said.toStdString() << "\" "
                    << p->readAllStandardError().toStdString();
      for (QProcess* q : {&one, &two}) q->kill();
      for (QProcess* q : {&one, &two}) q->waitForFinished(5000);
      return {};
    }
  }
  for (QProcess* p : {&one, &two}) {
    p->write("go\n");
    p->closeWriteChannel();
  }
  QStringList out;
  for (QProcess* p : {&one, &two}) {
    EXPECT_TRUE(p->waitForFinished(finishMs));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    out << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
  }
  return out;
}
