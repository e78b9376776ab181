// The real program, started as a user starts it.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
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
  QProcess first;
  first.setProcessEnvironment(programEnvironment(home.path()));
  first.setProcessChannelMode(QProcess::MergedChannels);
  first.start(QV_QUORVELA_BINARY, {});
  ASSERT_TRUE(first.waitForStarted());

  // Started right away: the first may still be starting; the second must not run as well.
  QProcess second;
  second.setProcessEnvironment(programEnvironment(home.path()));
  second.start(QV_QUORVELA_BINARY, {});
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);

  QByteArray seen;
  EXPECT_TRUE(waitForText(first, "shown again by a second start", seen, 10000)) << seen.toStdString();
  EXPECT_EQ(first.state(), QProcess::Running);

  // Terminating it closes the main bar, which ends the program normally.
  ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
  ASSERT_TRUE(first.waitForFinished(10000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);

  // With the first gone, the next start is the running instance again.
  QProcess third;
  third.setProcessEnvironment(programEnvironment(home.path()));
  third.start(QV_QUORVELA_BINARY, {});
  ASSERT_TRUE(third.waitForStarted());
  EXPECT_FALSE(third.waitForFinished(1500));
  ::kill(static_cast<pid_t>(third.processId()), SIGTERM);
  EXPECT_TRUE(third.waitForFinished(10000));
  EXPECT_EQ(third.exitCode(), 0);
}
