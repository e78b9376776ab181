/*
 * Runs a serial port over QSerialPort, with a deviceless counterpart that follows the same open,
 * write and failure steps. Opening resets the error text and warnings, applies the line settings,
 * then tries DTR and RTS. Received bytes pass the NUL rule before bytesReceived() is emitted. A
 * device error is noted at once, but the closing and failed() follow from the event loop.
 */
#include "platform/SerialPort.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <QTimer>

namespace serialports {

QString devicePath(const QString& portName) {
  static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = com.match(portName.trimmed());
  // Returned untrimmed and unchanged, so a path such as a pseudo-terminal's can serve as a port
  // name.
  if (!m.hasMatch()) return portName;
  const int n = m.captured(1).toInt();
  const QByteArray env = qgetenv(QStringLiteral("QUORVELA_COM%1").arg(n).toLatin1().constData());
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  // "COM3" without a variable gives /dev/ttyS2.
  return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

QByteArray withoutNul(const QByteArray& bytes) {
  if (!bytes.contains('\0')) return bytes;
  QByteArray out;
  out.reserve(bytes.size());
  for (char c : bytes)
    if (c != '\0') out.append(c);
  return out;
}

SerialLinkFactory systemFactory() {
  return [](const QString& portName) -> std::unique_ptr<SerialLink> {
    return std::make_unique<SerialPort>(portName);
  };
}

}  // namespace serialports

SerialPort::SerialPort(const QString& portName, QObject* parent)
    : SerialLink(parent), portName_(portName), port_(new QSerialPort(this)) {
  connect(port_, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
  // The error travels as an int so that the header needs no more than a forward declaration of
  // QSerialPort.
  connect(port_, &QSerialPort::errorOccurred, this,
          [this](QSerialPort::SerialPortError e) { onError(int(e)); });
}

SerialPort::~SerialPort() { close(); }

bool SerialPort::open(const SerialSettings& settings) {
  // QSerialPort refuses to open twice, so a reopen has to close first.
  close();
  settings_ = settings;
  errorText_.clear();
  warnings_.clear();
  const QString path = serialports::devicePath(portName_);
  port_->setPortName(path);
  // Set while the port is closed: QSerialPort keeps these values and applies them when it opens.
  if (!port_->setBaudRate(settings.baudRate) || !port_->setDataBits(QSerialPort::Data8) ||
      !port_->setParity(QSerialPort::NoParity) || !port_->setStopBits(QSerialPort::OneStop) ||
      !port_->setFlowControl(QSerialPort::NoFlowControl)) {
    errorText_ = port_->errorString();
    return false;
  }
  if (!port_->open(QIODevice::ReadWrite)) {
    // The message is taken before clearError(), which resets it.
    errorText_ = QStringLiteral("%1 (%2): %3").arg(portName_, path, port_->errorString());
    port_->clearError();
    return false;
  }
  // Modem lines: a pseudo-terminal or a USB adapter may have none.
  settingLines_ = true;
  // A refusal raises errorOccurred during this very call; settingLines_ makes onError() ignore it,
  // so the port is not closed over a missing line.
  if (!port_->setDataTerminalReady(settings.dtr))
    warnings_ << QStringLiteral("%1: DTR: %2").arg(portName_, port_->errorString());
  port_->clearError();
  if (!port_->setRequestToSend(settings.rts))
    warnings_ << QStringLiteral("%1: RTS: %2").arg(portName_, port_->errorString());
  port_->clearError();
  settingLines_ = false;
  // Told by whoever opened the port (the caller-ID window notes it in its pane).
  return true;
}

void SerialPort::close() {
  if (port_ && port_->isOpen()) port_->close();
  if (port_) port_->clearError();
}

bool SerialPort::isOpen() const { return port_->isOpen(); }

bool SerialPort::write(const QByteArray& bytes) {
  if (!port_->isOpen()) return false;
  if (port_->write(bytes) != bytes.size()) return false;
  port_->flush();  // out now, not at the next turn of the event loop
  return true;
}

bool SerialPort::waitForWritten(int timeoutMs) {
  if (!port_->isOpen()) {
    // A reason already noted, such as the one onError() left before the port was closed, is kept
    // because it says more.
    if (errorText_.isEmpty()) errorText_ = QStringLiteral("%1: 포트가 닫혀 있습니다.").arg(portName_);
    return false;
  }
  while (port_->bytesToWrite() > 0) {
    // Each wait ends as soon as some bytes went out; a port that takes none for the
    // whole time is stuck.
    if (!port_->waitForBytesWritten(timeoutMs)) {
      // A false answer without an error also counts as a stall. The limit is shown in seconds, so
      // 2500 ms reads as 2.5.
      if (port_->error() == QSerialPort::TimeoutError || port_->error() == QSerialPort::NoError)
        errorText_ = QStringLiteral("%1: %2초 동안 출력되지 않았습니다 (%3바이트 남음).")
                         .arg(portName_)
                         .arg(timeoutMs / 1000.0)
                         .arg(port_->bytesToWrite());
      else
        errorText_ = QStringLiteral("%1: %2").arg(portName_, port_->errorString());
      return false;
    }
  }
  return true;
}

void SerialPort::onReadyRead() {
  QByteArray bytes = port_->readAll();
  if (settings_.discardNul) bytes = serialports::withoutNul(bytes);
  // A chunk made up of NUL bytes alone ends up empty and causes no event.
  if (!bytes.isEmpty()) emit bytesReceived(bytes);
}

void SerialPort::onError(int error) {
  // Failures while opening are already answered by open() returning false, so they must not emit
  // failed() as well.
  if (settingLines_ || !port_->isOpen()) return;
  switch (QSerialPort::SerialPortError(error)) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
      break;
    default:
      // A timeout in waitForWritten() ends here, leaving the port open for the caller to decide.
      return;  // not a failure of the device itself
  }
  // Built now because close() clears the port's error before failed() is emitted.
  const QString reason = QStringLiteral("%1: %2").arg(portName_, port_->errorString());
  errorText_ = reason;
  // Closed outside the port's own signal handling.
  QTimer::singleShot(0, this, [this, reason] {
    // When two errors were queued, the second finds the port already closed and stays silent.
    if (!port_->isOpen()) return;
    // Closed before the signal, so a receiver sees isOpen() false and may call open() again.
    close();
    emit failed(reason);
  });
}

bool LoopbackSerialLink::open(const SerialSettings& settings) {
  // Closed first, so a refused reopen leaves the link closed, as with the real port.
  open_ = false;
  settings_ = settings;
  errorText_.clear();
  warnings_.clear();
  if (refuseOpen) {
    errorText_ = QStringLiteral("%1: port in use").arg(portName_);
    return false;
  }
  open_ = true;
  // Counts successful openings; refused ones returned above. Bytes written earlier survive a
  // reopen until clearWritten().
  ++openCount_;
  if (refuseModemLines) {
    warnings_ << QStringLiteral("%1: DTR: Inappropriate ioctl for device").arg(portName_)
              << QStringLiteral("%1: RTS: Inappropriate ioctl for device").arg(portName_);
  }
  return true;
}

bool LoopbackSerialLink::write(const QByteArray& bytes) {
  if (!open_) return false;
  written_ += bytes;
  return true;
}

void LoopbackSerialLink::inject(const QByteArray& bytes) {
  // Bytes injected while the link is closed are lost, not kept for the next opening.
  if (!open_) return;
  const QByteArray b = settings_.discardNul ? serialports::withoutNul(bytes) : bytes;
  if (!b.isEmpty()) emit bytesReceived(b);
}

void LoopbackSerialLink::unplug(const QString& reason) {
  if (!open_) return;
  // State and reason are set before the signal, which is emitted directly here rather than through
  // the event loop as in SerialPort.
  open_ = false;
  errorText_ = reason;
  emit failed(reason);
}
