// The real program, started as a user starts it.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QDir>
#include <gtest/gtest.h>

#include <csignal>

#include "tests/TempDir.h"

namespace {

QProcessEnvironment programEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUORVELA_HOME", home);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

bool waitForText(QProcess& p, const QByteArray& text, QByteArray& seen, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    seen += p.readAll();
    if (seen.contains(text)) return true;
    if (p.state() == QProcess::NotRunning) return false;
    p.waitForReadyRead(100);
  }
  return false;
}

}  // namespace

TEST(Program, SecondStartHandsOverAndTheFirstEndsCleanly) {
  TempDir home;
  QDir().mkpath(home.file("LOG"));
  // The runtime folder of the three starts, where the running instance keeps its socket.
  const QString run = home.file("run");
  QDir().mkpath(run);
  QProcessEnvironment env = programEnvironment(home.path());
  env.insert("XDG_RUNTIME_DIR", run);
  QProcess first;
  first.setProcessEnvironment(env);
  first.setProcessChannelMode(QProcess::MergedChannels);
  first.start(QV_QUORVELA_BINARY, {});
  ASSERT_TRUE(first.waitForStarted());

  // Started right away: the first may still be starting. Whichever of the two takes
  // the program folder first is the running instance; the other hands over and ends.
  QProcess second;
  second.setProcessEnvironment(env);
  second.setProcessChannelMode(QProcess::MergedChannels);
  second.start(QV_QUORVELA_BINARY, {});
  ASSERT_TRUE(second.waitForStarted());
  QElapsedTimer waited;
  waited.start();
  while (first.state() == QProcess::Running && second.state() == QProcess::Running && waited.elapsed() < 15000) {
    first.waitForFinished(50);
    second.waitForFinished(50);
  }
  ASSERT_NE(first.state() == QProcess::Running, second.state() == QProcess::Running)
      << "exactly one of two starts keeps running";
  QProcess& running = first.state() == QProcess::Running ? first : second;
  QProcess& ended = first.state() == QProcess::Running ? second : first;
  EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(ended.exitCode(), 0);

  QByteArray seen;
  EXPECT_TRUE(waitForText(running, "shown again by a second start", seen, 10000)) << seen.toStdString();
  EXPECT_EQ(running.state(), QProcess::Running);

  // Terminating it closes the main bar, which ends the program normally.
  ::kill(static_cast<pid_t>(running.processId()), SIGTERM);
  ASSERT_TRUE(running.waitForFinished(10000));
  EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(running.exitCode(), 0);

  // With the first gone, the next start is the running instance again: it opens its
  // socket (it runs its own code, past the single-instance lock) and keeps running. It
  // is ended only then: a signal that comes while the system is still loading the
  // program is no test of the program.
  EXPECT_TRUE(QDir(run).entryList({"*.socket"}, QDir::System | QDir::Files).isEmpty());
  QProcess third;
  third.setProcessEnvironment(env);
  third.start(QV_QUORVELA_BINARY, {});
  ASSERT_TRUE(third.waitForStarted());
  QElapsedTimer started;
  started.start();
  while (QDir(run).entryList({"*.socket"}, QDir::System | QDir::Files).isEmpty() && started.elapsed() < 20000 &&
         third.state() == QProcess::Running)
    QThread::msleep(5);
  EXPECT_FALSE(third.waitForFinished(1500));
  ::kill(static_cast<pid_t>(third.processId()), SIGTERM);
  EXPECT_TRUE(third.waitForFinished(10000));
  EXPECT_EQ(third.exitCode(), 0);
}

TEST(Program, ATerminationSignalDuringStartUpEndsItCleanly) {
  TempDir home;
  QDir().mkpath(home.file("LOG"));
  // Signals sent once the program runs its own code (its single-instance lock file
  // exists), while its windows are still being created or just after.
  for (int delayMs : {0, 30, 120}) {
    const QString run = home.file(QStringLiteral("run%1").arg(delayMs));
    QDir().mkpath(run);
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert("XDG_RUNTIME_DIR", run);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QV_QUORVELA_BINARY, {});
    ASSERT_TRUE(p.waitForStarted());
    QElapsedTimer t;
    t.start();
    while (QDir(run).entryList(QDir::Files).isEmpty() && t.elapsed() < 20000) QThread::msleep(1);
    QThread::msleep(static_cast<unsigned long>(delayMs));
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(20000)) << "delay " << delayMs;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "delay " << delayMs;
    EXPECT_EQ(p.exitCode(), 0) << "delay " << delayMs;
  }
}
