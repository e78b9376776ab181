#include "core/lib/IniFile.h"
#include "tests/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// The demo's stand-in: it points the program folder at itself, takes the demo
// account's log-in and ends on SIGTERM.
TEST(SmsFakeTool, DemoModeWritesTheSettingsAndServes) {
  TempDir run;
  QProcess p;
  p.start(QStringLiteral(QV_BINARY_DIR "/bin/quorvela-smsfake"), {"--demo", run.path()});
  ASSERT_TRUE(p.waitForStarted(10000));
  ASSERT_TRUE(p.waitForReadyRead(10000));
  const QString url = QString::fromUtf8(p.readLine()).trimmed();
  ASSERT_TRUE(url.startsWith("http://127.0.0.1:")) << url.toStdString();
  EXPECT_EQ(QString::fromUtf8(run.read("smsfake.url")).trimmed(), url);
  const IniFile user(run.path() + "/LOG/KVUSER.INI");
  EXPECT_EQ(user.readString("SMS", "Server5"), url);
  EXPECT_EQ(user.readString("SMS", "User5ID"), "demo");
  EXPECT_EQ(user.readString("SMS", "SMS"), "5");
  const IniFile caller(run.path() + "/LOG/KVCALLER.INI");
  EXPECT_EQ(caller.readString("SET", "OKCALL"), "Y");
  EXPECT_FALSE(caller.readString("SET", "MYCALL").isEmpty());

  QTcpSocket s;
  s.connectToHost("127.0.0.1", quint16(url.section(':', 2).section('/', 0, 0).toUInt()));
  ASSERT_TRUE(s.waitForConnected(5000));
  const QByteArray body = "sid=demo&spw=demo1234";
  // The length is that of the form in bytes, here 21, which tells the server where the body ends.
  s.write("POST /csmember/Login_proc.asp HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
          QByteArray::number(body.size()) + "\r\n\r\n" + body);
  QByteArray answer;
  while (s.waitForReadyRead(5000)) answer += s.readAll();
  EXPECT_TRUE(answer.startsWith("HTTP/1.0 200 OK")) << answer.constData();
  // The blank line is part of the match, so the result must stand at the very start of the body.
  EXPECT_TRUE(answer.contains("\r\n\r\n1|C")) << answer.constData();

  p.terminate();
  EXPECT_TRUE(p.waitForFinished(5000));
  EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace
