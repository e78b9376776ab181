/*
 * Turns a port name into an open byte device and writes raw bytes to it. An opener installed with
 * setOpener() takes precedence; otherwise COM names lead to a serial port and LPT names to a
 * device file. DevicePrinterPort keeps a file descriptor in which -1 means closed, and a failed
 * open or write surfaces as PrinterPortError with the system's reason.
 */
#include "platform/PrinterPort.h"

#include "platform/SerialPrinterPort.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString portLabel(const QString& portName, const QString& device) {
  return device.isEmpty() ? portName : portName + QStringLiteral("(") + device + QStringLiteral(")");
}

// The port number of "LPTn" (1..9), 0 for any other name.
int lptNumber(const QString& portName) {
  // Anchored to a single digit: " lpt1 " gives 1 after trimming, while "LPT0" and "LPT10" give 0.
  static const QRegularExpression lpt(QStringLiteral("^LPT([1-9])$"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = lpt.match(portName.trimmed());
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool isSerialName(const QString& portName) {
  static const QRegularExpression com(QStringLiteral("^COM[1-9][0-9]*$"), QRegularExpression::CaseInsensitiveOption);
  return com.match(portName.trimmed()).hasMatch();
}

std::unique_ptr<PrinterPort> openDefault(const QString& portName, const printerports::Options& options) {
  if (isSerialName(portName))
    return std::make_unique<SerialPrinterPort>(portName, options.baudRate, options.writeTimeoutMs);
  const int n = lptNumber(portName);
  if (n == 0)
    throw PrinterPortError(printerports::openFailureText(portName, QString(),
                                                         QStringLiteral("이 시스템에서 쓸 수 없는 포트 이름입니다.")));
  // devicePath() reads the same variable, so the create flag is set exactly when the path comes
  // from the environment.
  const QByteArray env = qgetenv(QStringLiteral("QUORVELA_LPT%1").arg(n).toLatin1().constData());
  // A file named by the environment may be an ordinary file that catches the bytes;
  // the default device is never created.
  return std::make_unique<DevicePrinterPort>(portName.trimmed().toUpper(), printerports::devicePath(portName),
                                             !env.isEmpty());
}

// A function-local static is built on first use, so setOpener() works even during another file's
// static initialization. An empty function means the default.
printerports::Opener& currentOpener() {
  static printerports::Opener opener;
  return opener;
}

}  // namespace

PrinterPortError::PrinterPortError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

DevicePrinterPort::DevicePrinterPort(const QString& name, const QString& device, bool createFile)
    : name_(name), device_(device) {
  const QByteArray path = QFile::encodeName(device);
  // O_APPEND keeps earlier captures in an ordinary file, O_NOCTTY stops a terminal device from
  // becoming the controlling terminal, and O_CLOEXEC keeps the descriptor out of programs started
  // later.
  int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_APPEND;
  if (createFile) flags |= O_CREAT;
  do {
    fd_ = ::open(path.constData(), flags, 0644);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) throw PrinterPortError(printerports::openFailureText(name_, device_, systemReason(errno)));
}

DevicePrinterPort::~DevicePrinterPort() {
  // Calls the system directly because close() can throw, and an exception leaving a destructor
  // ends the program.
  if (fd_ >= 0) ::close(fd_);
}

void DevicePrinterPort::write(const QByteArray& bytes) {
  if (fd_ < 0) throw PrinterPortError(printerports::writeFailureText(name_, device_, QStringLiteral("포트가 닫혀 있습니다.")));
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  // The system may take part of the bytes: of 100 with 60 accepted, p advances by 60 and the next
  // round offers 40. An interrupted call is repeated without advancing.
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, std::size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw PrinterPortError(printerports::writeFailureText(name_, device_, systemReason(errno)));
    }
    // Zero sets no errno, so it is reported as an I/O error; going on could loop forever.
    if (n == 0) throw PrinterPortError(printerports::writeFailureText(name_, device_, systemReason(EIO)));
    p += n;
    left -= n;
  }
}

void DevicePrinterPort::flush() {
  // Every write reaches the device before it returns; nothing waits here.
}

void DevicePrinterPort::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before the system call, so that even when this throws, the destructor will not close a
  // number the system may have given to another file.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR)
    throw PrinterPortError(printerports::writeFailureText(name_, device_, systemReason(errno)));
}

namespace printerports {

QString devicePath(const QString& portName) {
  const int n = lptNumber(portName);
  if (n == 0) return {};
  const QByteArray env = qgetenv(QStringLiteral("QUORVELA_LPT%1").arg(n).toLatin1().constData());
  if (!env.isEmpty()) return QFile::decodeName(env);
  // "LPT3" without a variable gives /dev/usb/lp2.
  return QStringLiteral("/dev/usb/lp%1").arg(n - 1);
}

QString openFailureText(const QString& portName, const QString& device, const QString& reason) {
  return QStringLiteral("프린터 포트 %1을(를) 열 수 없습니다.\r\r%2").arg(portLabel(portName, device), reason);
}

QString writeFailureText(const QString& portName, const QString& device, const QString& reason) {
  return QStringLiteral("프린터 포트 %1에 출력할 수 없습니다.\r\r%2").arg(portLabel(portName, device), reason);
}

std::unique_ptr<PrinterPort> open(const QString& portName) { return open(portName, Options{}); }

std::unique_ptr<PrinterPort> open(const QString& portName, const Options& options) {
  // An installed opener receives the name alone; the options apply to the default route.
  if (currentOpener()) return currentOpener()(portName);
  return openDefault(portName, options);
}

void setOpener(Opener opener) { currentOpener() = std::move(opener); }

}  // namespace printerports
