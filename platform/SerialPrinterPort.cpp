/*
 * Drives a receipt printer over a serial port that is opened in the constructor and stays open
 * until close() or a failed write. Failures come out as PrinterPortError with the port's name,
 * device and reason.
 */
#include "platform/SerialPrinterPort.h"

#include "platform/SerialPort.h"

SerialPrinterPort::SerialPrinterPort(const QString& name, qint32 baudRate, int writeTimeoutMs)
    : name_(name.trimmed().toUpper()),
      device_(serialports::devicePath(name.trimmed().toUpper())),
      timeoutMs_(writeTimeoutMs),
      port_(std::make_unique<SerialPort>(name.trimmed().toUpper())) {
  SerialSettings s;
  s.baudRate = baudRate;
  s.discardNul = true;
  s.dtr = true;
  s.rts = false;
  if (!port_->open(s))
    throw PrinterPortError(printerports::openFailureText(name_, device_, port_->errorText()));
  warnings_ = port_->warnings();
}

SerialPrinterPort::~SerialPrinterPort() = default;

void SerialPrinterPort::write(const QByteArray& bytes) {
  if (!port_->isOpen())
    throw PrinterPortError(printerports::writeFailureText(name_, device_, QStringLiteral("포트가 닫혀 있습니다.")));
  if (!port_->write(bytes) || !port_->waitForWritten(timeoutMs_)) {
    // Taken before close() so that the text describes the failed write.
    const QString reason = port_->errorText();
    port_->close();
    throw PrinterPortError(printerports::writeFailureText(name_, device_, reason));
  }
}

void SerialPrinterPort::flush() {
  // write() waits for its bytes to leave; nothing is held back here.
}

void SerialPrinterPort::close() {
  // A failed write() has already closed the port, so a later close() returns here and does not
  // report the same failure twice.
  if (!port_->isOpen()) return;
  const bool drained = port_->waitForWritten(timeoutMs_);
  const QString reason = port_->errorText();
  port_->close();
  if (!drained) throw PrinterPortError(printerports::writeFailureText(name_, device_, reason));
}
