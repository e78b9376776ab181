#pragma once
// An FTP server for tests: pyftpdlib (Debian's python3-pyftpdlib) on 127.0.0.1 and an
// ephemeral port, serving a folder of the test's own, in a process of its own. Every
// command it receives is recorded ("STOR", "PORT", "PASV", ...).
//
//   FtpTestServer ftp(dir.path(), {{"ftpuser", "pwd5827", "elradfmwMT"}});
//   ASSERT_TRUE(ftp.start());
//   ... upload to 127.0.0.1:ftp.port() ...
//   EXPECT_TRUE(ftp.commands().contains("EPRT") || ftp.commands().contains("PORT"));

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

class FtpTestServer {
 public:
  struct User {
    QString name, password, permissions;  // pyftpdlib permissions: "elr" reads only
  };

  FtpTestServer(QString root, std::vector<User> users) : root_(std::move(root)), users_(std::move(users)) {}
  ~FtpTestServer() { stop(); }

  bool start() {
    static const char* script =
        "import sys, logging\n"
        "from pyftpdlib.authorizers import DummyAuthorizer\n"
        "from pyftpdlib.handlers import FTPHandler\n"
        "from pyftpdlib.servers import FTPServer\n"
        "logging.disable(logging.CRITICAL)\n"
        "auth = DummyAuthorizer()\n"
        "for spec in sys.argv[2:]:\n"
        "    name, password, perm = spec.split(':', 2)\n"
        "    auth.add_user(name, password, sys.argv[1], perm=perm)\n"
        "class Handler(FTPHandler):\n"
        "    def pre_process_command(self, line, cmd, arg):\n"
        "        print('CMD ' + cmd, flush=True)\n"
        "        return super().pre_process_command(line, cmd, arg)\n"
        "Handler.authorizer = auth\n"
        "server = FTPServer(('127.0.0.1', 0), Handler)\n"
        "print('PORT %d' % server.address[1], flush=True)\n"
        "server.serve_forever()\n";
    QStringList args{QStringLiteral("-c"), QString::fromLatin1(script), root_};
    for (const User& u : users_) args << u.name + QLatin1Char(':') + u.password + QLatin1Char(':') + u.permissions;
    process_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!process_.waitForStarted(10000)) return false;
    QElapsedTimer t;
    t.start();
    while (port_ == 0 && t.elapsed() < 10000) {
      if (!process_.waitForReadyRead(200)) continue;
      readOutput();
    }
    return port_ != 0;
  }

  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }

  int port() const { return port_; }

  // The commands received so far (waits a little for the last ones to be printed).
  QStringList commands() {
    process_.waitForReadyRead(100);
    readOutput();
    return commands_;
  }
  void clearCommands() {
    commands();
    commands_.clear();
  }

 private:
  void readOutput() {
    buffer_ += QString::fromUtf8(process_.readAllStandardOutput());
    qsizetype nl;
    while ((nl = buffer_.indexOf(QLatin1Char('\n'))) >= 0) {
      const QString line = buffer_.left(nl).trimmed();
      buffer_ = buffer_.mid(nl + 1);
      if (line.startsWith(QLatin1String("PORT "))) port_ = line.mid(5).toInt();
      else if (line.startsWith(QLatin1String("CMD "))) commands_ << line.mid(4);
    }
  }

  QString root_;
  std::vector<User> users_;
  QProcess process_;
  QString buffer_;
  QStringList commands_;
  int port_ = 0;
};
