/*
 * Stores files through the curl FTP client on a local test server that serves a temporary folder.
 * Each outcome can so be checked from several sides: the returned result, the file in the folder
 * and the commands the server recorded. The fixture starts the server before each test, and the
 * accounts are built afterwards because they carry its port. Parsing of the host setting is tested
 * at the end without a server.
 */
#include "platform/FtpClient.h"
#include "tests/FtpTestServer.h"
#include "tests/TempDir.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

class FtpClientTest : public ::testing::Test {
 protected:
  TempDir root;
  // Initialised from root, so root has to stay declared above it. The reader's shorter third
  // string is what makes its store fail in RefusalsAreToldApart, although its login works.
  FtpTestServer server{root.path(), {{"ftpuser", "pwd5827", "elradfmwMT"}, {"reader", "read1", "elr"}}};
  CurlFtpClient client;

  void SetUp() override { ASSERT_TRUE(server.start()); }

  // Call this from a test body, not from a member initialiser: the port is read from the server
  // that SetUp() has started.
  FtpAccount account(bool active, const QString& user = "ftpuser", const QString& password = "pwd5827") const {
    FtpAccount a;
    a.host = "127.0.0.1";
    a.port = server.port();
    a.user = user;
    a.password = password;
    a.active = active;
    a.answerTimeoutMs = 5000;
    return a;
  }
};

TEST_F(FtpClientTest, StoresInActiveModeAndReadsBackTheSize) {
  // 70000 + 2 = 70002 bytes, which is the remote size expected below. The last two bytes are
  // outside ASCII, so a transfer that treated the data as text would show up in the comparison.
  const QByteArray photo = QByteArray(70000, 'j') + "\xff\xd9";
  const FtpResult r = client.store(account(true), "test260305102031-0000abcd.jpg", photo);
  EXPECT_TRUE(r.ok()) << r.message.toStdString() << " / " << r.detail.toStdString();
  EXPECT_TRUE(r.stored);
  EXPECT_EQ(r.remoteSize, photo.size());
  EXPECT_EQ(root.read("test260305102031-0000abcd.jpg"), photo);
  const QStringList commands = server.commands();
  // Either form of the active command will do, but a passive one must not appear: a silent
  // fallback to passive mode would store the file just as well.
  EXPECT_TRUE(commands.contains("EPRT") || commands.contains("PORT")) << commands.join(' ').toStdString();
  EXPECT_FALSE(commands.contains("PASV") || commands.contains("EPSV")) << commands.join(' ').toStdString();
  EXPECT_TRUE(commands.contains("STOR"));
  EXPECT_TRUE(commands.contains("SIZE"));
}

TEST_F(FtpClientTest, StoresInPassiveModeAndReplacesAFileOfTheSameName) {
  // The old content has 11 bytes and the new one 3, so a size of 3 rules out both appending (14)
  // and overwriting only the start (11).
  root.write("same.jpg", "old old old");
  const FtpResult r = client.store(account(false), "same.jpg", "new");
  EXPECT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.remoteSize, 3);
  EXPECT_EQ(root.read("same.jpg"), "new");
  const QStringList commands = server.commands();
  EXPECT_TRUE(commands.contains("PASV") || commands.contains("EPSV")) << commands.join(' ').toStdString();
  EXPECT_FALSE(commands.contains("PORT") || commands.contains("EPRT"));
}

TEST_F(FtpClientTest, RefusalsAreToldApart) {
  struct Case {
    const char* what;
    FtpAccount account;
    FtpFailure failure;
    const char* words;
  } cases[] = {
      {"wrong password", account(true, "ftpuser", "wrong"), FtpFailure::Login, "로그인을 거부"},
      {"read-only user", account(true, "reader", "read1"), FtpFailure::Store, "파일 저장을 거부"},
  };
  for (const Case& c : cases) {
    const FtpResult r = client.store(c.account, "refused.jpg", "data");
    EXPECT_EQ(r.failure, c.failure) << c.what << ": " << r.detail.toStdString();
    EXPECT_FALSE(r.stored) << c.what;
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.words))) << c.what << ": " << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("127.0.0.1:%1").arg(server.port()))) << c.what;
  }
  // Both cases use this one name, so a single check after the loop covers them.
  EXPECT_FALSE(QFile::exists(root.file("refused.jpg")));
}

TEST_F(FtpClientTest, NoServerAtTheAddressIsAConnectFailure) {
  // Listening without a port number lets the system pick a free one; once closed, it is a port
  // where nobody answers.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const int closedPort = probe.serverPort();
  probe.close();
  FtpAccount a = account(true);
  a.port = closedPort;
  const FtpResult r = client.store(a, "x.jpg", "data");
  EXPECT_EQ(r.failure, FtpFailure::Connect);
  EXPECT_FALSE(r.stored);
}

TEST_F(FtpClientTest, ANameThatCouldLeaveTheFolderIsRefusedBeforeConnecting) {
  server.clearCommands();
  // An empty name, a way up, a subfolder, and a line break that would put a second command, DELE,
  // on the control connection.
  for (const char* name : {"", "../x.jpg", "a/b.jpg", "x\r\nDELE y"}) {
    const FtpResult r = client.store(account(true), QString::fromLatin1(name), "data");
    EXPECT_EQ(r.failure, FtpFailure::Other) << name;
  }
  EXPECT_TRUE(server.commands().isEmpty());
}

TEST(FtpHost, HostAndPortFromTheSettings) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  } cases[] = {{"ftp.example.com", true, "ftp.example.com", 21}, {"ftp.example.com:2121", true, "ftp.example.com", 2121},
               {"ftp://10.0.0.5:21/", true, "10.0.0.5", 21},      {"  ", false, "", 0},
               {"host:0", false, "", 0},                            {"host:abc", false, "", 0}};
  for (const Case& c : cases) {
    QString host;
    int port = 0;
    // 21 is the port used when the text has none: "ftp.example.com" gives 21,
    // "ftp.example.com:2121" gives 2121. The outputs are compared only where parsing succeeds.
    EXPECT_EQ(ParseFtpHost(QString::fromLatin1(c.text), 21, &host, &port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, QString::fromLatin1(c.host)) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

}  // namespace
