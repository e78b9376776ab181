// quorvela-etaxfake [--port N] [--demo DATA_FOLDER]
// A stand-in for the electronic tax-invoice service on 127.0.0.1 (see
// ETaxFakeServer.h). It prints its address and serves until it is stopped (SIGTERM,
// SIGINT).
// --demo: the demo office is a member (business number 1234567890, ID "demo",
// password "demo1234", balance 30,000 won); an FTP server for the attachments
// (pyftpdlib, in a process of its own, on an ephemeral port, storing under
// DATA_FOLDER/../etaxftp) takes that login; the data folder's LOG\KVETAX.INI gets
// [HOST] URL and FTP pointing at both and the account in [ETAX] (keys already there
// are kept, so what the user typed survives the next start).

#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "tools/FakeServerMain.h"
#include "tools/etaxfake/ETaxFakeServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cstdio>

namespace {
constexpr const char* kProgram = "quorvela-etaxfake";

const char* kFtpScript =
    "import sys, logging\n"
    "from pyftpdlib.authorizers import DummyAuthorizer\n"
    "from pyftpdlib.handlers import FTPHandler\n"
    "from pyftpdlib.servers import FTPServer\n"
    "logging.disable(logging.CRITICAL)\n"
    "auth = DummyAuthorizer()\n"
    "auth.add_user(sys.argv[2], sys.argv[3], sys.argv[1], perm='elradfmwMT')\n"
    "FTPHandler.authorizer = auth\n"
    "server = FTPServer(('127.0.0.1', 0), FTPHandler)\n"
    "print('PORT %d' % server.address[1], flush=True)\n"
    "server.serve_forever()\n";

int startFtp(QProcess& p, const QString& root) {
  QDir().mkpath(root);
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"), QString::fromLatin1(kFtpScript), root, QStringLiteral("demo"), QStringLiteral("demo1234")});
  if (!p.waitForStarted(5000)) return 0;
  QByteArray out;
  for (int i = 0; i < 50 && !out.contains('\n'); ++i) {
    p.waitForReadyRead(200);
    out += p.readAllStandardOutput();
  }
  return out.startsWith("PORT ") ? out.mid(5).trimmed().toInt() : 0;
}

bool writeDemoSettings(const QString& dataFolder, const QString& url, const QString& ftp) {
  IniFile ini(paths::resolvePath(dataFolder, "LOG\\KVETAX.INI", true));
  std::vector<IniEntry> e{IniEntry::text("HOST", "URL", url), IniEntry::text("HOST", "FTP", ftp)};
  const QList<QPair<QString, QString>> account{
      {"MODE", "OK"},         {"NO", "123-45-67890"}, {"COMP", "퀴벨라인력"},     {"NAME", "김대표"},
      {"POST", "135-080"},    {"ADDR1", "서울시 강남구 역삼동 100"},             {"ADDR2", "2층"},
      {"UP", "서비스"},       {"JONG", "인력공급"},   {"CONTACT", "이담당"},     {"JUMIN", "800101-1234567"},
      {"TEL1", "02-555-0101"}, {"TEL2", ""},          {"MOBILE", "010-2000-0001"}, {"EMAIL", "demo@example.com"},
      {"ID", "demo"},         {"PW", "demo1234"},     {"FILE", "Y"},             {"ETC1", "N"},
      {"ETC2", "N"}};
  for (const auto& [k, v] : account)
    if (!ini.hasKey("ETAX", k)) e.push_back(IniEntry::text("ETAX", k, v));
  return ini.writeEntries(e);
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  fakeservermain::Options options;
  if (!fakeservermain::ReadOptions(app.arguments(), kProgram, "DATA_FOLDER", options)) return 2;
  const QString& demo = options.demo;
  ETaxFakeServer server;
  if (!server.start(options.port)) return fakeservermain::CannotListen(kProgram, options.port);
  server.addMember("1234567890", "demo", "demo1234");
  server.setBalance(30000);
  QProcess ftp;
  if (!demo.isEmpty()) {
    const QString root = QDir(demo).absoluteFilePath("../etaxftp");
    const int ftpPort = startFtp(ftp, root);
    if (ftpPort > 0) server.setFtpFolder(root);
    else std::fprintf(stderr, "quorvela-etaxfake: no FTP server (python3-pyftpdlib); attachments will fail\n");
    const QString ftpHost = ftpPort > 0 ? QStringLiteral("127.0.0.1:%1").arg(ftpPort) : QString();
    if (!writeDemoSettings(demo, server.url(), ftpHost)) return fakeservermain::CannotWriteDemo(kProgram, demo);
  }
  fakeservermain::ServeUntilStopped(server.url());
  server.stop();
  if (ftp.state() != QProcess::NotRunning) {
    ftp.kill();
    ftp.waitForFinished(2000);
  }
  return 0;
}
