#include "core/lib/IniFile.h"
#include "tests/TempDir.h"

#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// The demo's stand-in of the electronic tax-invoice service: it points the data
// folder at itself and at its FTP server, keeps what the user typed into [ETAX],
// answers SOAP and ends on SIGTERM.
TEST(ETaxFakeTool, DemoModeWritesTheSettingsAndServes) {
  TempDir run;
  const QString data = run.path() + "/data";
  {
    IniFile ini(data + "/LOG/KVETAX.INI");
    ASSERT_TRUE(ini.writeString("ETAX", "COMP", "입력한 상호"));
  }
  QProcess p;
  p.start(QStringLiteral(QV_BINARY_DIR "/bin/quorvela-etaxfake"), {"--demo", data});
  ASSERT_TRUE(p.waitForStarted(10000));
  ASSERT_TRUE(p.waitForReadyRead(15000));
  const QString url = QString::fromUtf8(p.readLine()).trimmed();
  ASSERT_TRUE(url.startsWith("http://127.0.0.1:") && url.endsWith("/TI.asmx")) << url.toStdString();
  // Opened only after the address has been read, so that it sees what the program wrote.
  const IniFile ini(data + "/LOG/KVETAX.INI");
  EXPECT_EQ(ini.readString("HOST", "URL"), url);
  EXPECT_TRUE(ini.readString("HOST", "FTP").startsWith("127.0.0.1:")) << ini.readString("HOST", "FTP").toStdString();
  EXPECT_EQ(ini.readString("ETAX", "COMP"), "입력한 상호");
  EXPECT_EQ(ini.readString("ETAX", "ID"), "demo");

  QTcpSocket s;
  s.connectToHost("127.0.0.1", quint16(url.section(':', 2).section('/', 0, 0).toUInt()));
  ASSERT_TRUE(s.waitForConnected(5000));
  const QByteArray body =
      "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
      "<GetBalanceCostAmount><CERTKEY>x</CERTKEY><CorpNum>1234567890</CorpNum></GetBalanceCostAmount>"
      "</soap:Body></soap:Envelope>";
  s.write("POST /TI.asmx HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
          QByteArray::number(body.size()) + "\r\n\r\n" + body);
  // Reading ends when the server closes the connection or when nothing has come for five seconds.
  QByteArray answer;
  while (s.waitForReadyRead(5000)) answer += s.readAll();
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK")) << answer.constData();
  EXPECT_TRUE(answer.contains("<GetBalanceCostAmountResult>30000</GetBalanceCostAmountResult>")) << answer.constData();

  // On Unix terminate() sends SIGTERM; exit code 0 shows that the program ended by itself in
  // response.
  p.terminate();
  EXPECT_TRUE(p.waitForFinished(5000));
  EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace
