/*
 * Lets one process per user and program folder run, with an flock on a file deciding which one and
 * a local socket carrying the hand-over from later starts. The constructor only builds the two
 * paths; acquire() must succeed before listen() does anything, while a process that did not get
 * the lock can call handOver(). Both sides meet because the paths derive from the same runtime
 * folder, user id and program folder.
 */
#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The user's runtime folder ($XDG_RUNTIME_DIR), else a folder of our own in the
// temporary folder that only this user can enter.
QString runtimeFolder() {
  const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!xdg.isEmpty() && QFileInfo(xdg).isDir()) return xdg;
  const QString dir = QDir::tempPath() + QStringLiteral("/quorvela-") + QString::number(::getuid());
  const QByteArray path = QFile::encodeName(dir);
  ::mkdir(path.constData(), 0700);
  struct stat st {};
  // The result of mkdir is not needed, as the folder may exist already; this check decides. lstat
  // does not follow a symbolic link, so a link under that name fails S_ISDIR.
  if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return QDir::homePath();  // someone else's folder under that name: stay out of it
  return dir;
}

QString keyOf(const QString& programFolder) {
  QFileInfo info(programFolder);
  // canonicalFilePath() resolves links, so two routes to one folder give one key; it is empty for
  // a folder that does not exist.
  const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
  const QByteArray hash =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("quorvela-") + QString::number(::getuid()) + QLatin1Char('-') + QString::fromLatin1(hash);
}
}  // namespace

const QByteArray& SingleInstance::handOverMessage() {
  static const QByteArray message("SHOW", 5);  // four characters and their NUL
  return message;
}

SingleInstance::SingleInstance(const QString& programFolder, QObject* parent) : QObject(parent) {
  const QString dir = runtimeFolder();
  const QString key = keyOf(programFolder);
  lockPath_ = dir + QLatin1Char('/') + key + QStringLiteral(".lock");
  serverName_ = dir + QLatin1Char('/') + key + QStringLiteral(".socket");
}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
  if (lockFd_ >= 0) ::close(lockFd_);  // drops the lock
}

bool SingleInstance::acquire() {
  if (lockFd_ >= 0) return true;
  const QByteArray path = QFile::encodeName(lockPath_);
  // Without O_CLOEXEC a child program would inherit the descriptor and could keep the lock after
  // this process ends.
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    lockError_ = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // EWOULDBLOCK means the lock is held elsewhere, which is not an error and sets no text.
    if (errno != EWOULDBLOCK) lockError_ = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return false;
  }
  lockFd_ = fd;
  return true;
}

bool SingleInstance::listen() {
  if (lockFd_ < 0) return false;
  if (server_) return server_->isListening();
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // We hold the lock, so a socket file left here belongs to an instance that is gone.
  QLocalServer::removeServer(serverName_);
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
  return server_->listen(serverName_);
}

void SingleInstance::onNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // The content is not looked at; a complete hand-over is what counts.
      if (socket->property("handled").toBool()) {
        socket->readAll();
        return;
      }
      // Fewer than 5 bytes stay buffered until a later readyRead brings the rest.
      if (socket->bytesAvailable() < handOverMessage().size()) return;
      socket->readAll();
      socket->setProperty("handled", true);
      emit handOverReceived();
    });
  }
}

bool SingleInstance::handOver(int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  do {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    // One attempt waits at most 500 ms and at least 1: with 4000 ms left it waits 500, with 120
    // left 120.
    if (socket.waitForConnected(std::max<qint64>(1, std::min<qint64>(500, deadline.remainingTime())))) {
      socket.write(handOverMessage());
      // waitForBytesWritten() is also false when nothing was left to write, hence the second test.
      const bool sent = socket.waitForBytesWritten(2000) || socket.bytesToWrite() == 0;
      socket.disconnectFromServer();
      if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
      if (sent) return true;
    }
    QThread::msleep(100);
  } while (!deadline.hasExpired());
  return false;
}
