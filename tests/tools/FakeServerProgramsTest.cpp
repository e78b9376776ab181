// The command line of the stand-in servers' programs, each run as a process.

#include "tools/LoopbackHttp.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct Program {
  const char* name;
  const char* folder;  // what --demo names
  const char* path;    // what the printed address ends with
};

const Program kPrograms[] = {
    {"quorvela-smsfake", "PROGRAM_FOLDER", "/"},
    {"quorvela-etaxfake", "DATA_FOLDER", "/TI.asmx"},
};

QString Binary(const Program& p) { return QStringLiteral(QV_BINARY_DIR "/bin/") + QString::fromLatin1(p.name); }

// A port nobody listens on just now.
quint16 FreePort() {
  loopbackhttp::Listener l;
  return l.start(0, [](int) {}) ? l.port() : 0;
}

TEST(FakeServerPrograms, AnOptionOtherThanPortAndDemoIsRefusedWithTheUsage) {
  for (const Program& program : kPrograms) {
    for (const QStringList& args : {QStringList{"--verbose"}, QStringList{"--port"}, QStringList{"--port", "1", "--demo"}}) {
      SCOPED_TRACE(std::string(program.name) + " " + args.join(' ').toStdString());
      QProcess p;
      p.start(Binary(program), args);
      ASSERT_TRUE(p.waitForFinished(10000));
      EXPECT_EQ(p.exitCode(), 2);
      EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
                QStringLiteral("usage: %1 [--port N] [--demo %2]\n").arg(program.name, program.folder));
      EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
  }
}

TEST(FakeServerPrograms, APortInUseEndsWithTheReason) {
  loopbackhttp::Listener taken;
  ASSERT_TRUE(taken.start(0, [](int) {}));
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    QProcess p;
    p.start(Binary(program), {"--port", QString::number(taken.port())});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
              QStringLiteral("%1: cannot listen on 127.0.0.1:%2\n").arg(program.name).arg(taken.port()));
  }
}

// The address comes on a line of its own on the port asked for, and either signal,
// sent as soon as the line is read, ends the program cleanly.
TEST(FakeServerPrograms, PrintTheAddressOfTheGivenPortAndEndOnEitherSignal) {
  for (const Program& program : kPrograms) {
    for (const int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(program.name) + (signal == SIGTERM ? " SIGTERM" : " SIGINT"));
      const quint16 port = FreePort();
      ASSERT_NE(port, 0);
      QProcess p;
      p.start(Binary(program), {"--port", QString::number(port)});
      ASSERT_TRUE(p.waitForStarted(10000));
      while (!p.canReadLine() && p.waitForReadyRead(10000)) {
      }
      EXPECT_EQ(QString::fromUtf8(p.readLine()),
                QStringLiteral("http://127.0.0.1:%1%2\n").arg(port).arg(QString::fromLatin1(program.path)));
      ::kill(pid_t(p.processId()), signal);
      ASSERT_TRUE(p.waitForFinished(5000));
      EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(p.exitCode(), 0);
    }
  }
}

}  // namespace
