#pragma once
// A receipt printer on a serial port ("COM1" ... "COM30") as a PrinterPort: the port
// opens $QUORVELA_COMn when set, else /dev/ttyS<n-1> (platform/SerialPort.h), with 8
// data bits, no parity, one stop bit, no flow control, DTR on and RTS off, at the
// speed given; received NUL bytes are dropped (the printer's answers are not read).
//
// write() returns only once every byte has left the port's own buffer; a port that
// takes no bytes for writeTimeoutMs (a printer that is off, busy or unplugged), or
// reports an error, throws PrinterPortError and the bytes are not taken as printed.
// A port without modem lines (a pseudo-terminal, some USB adapters) refuses DTR and
// RTS: that is kept in warnings() and the port is used all the same.
//
// Opened through printerports::open(name, options) (platform/PrinterPort.h).

#include "platform/PrinterPort.h"

#include <QStringList>

#include <memory>

class SerialPort;

class SerialPrinterPort : public PrinterPort {
 public:
  // Opens the port; throws PrinterPortError.
  SerialPrinterPort(const QString& name, qint32 baudRate, int writeTimeoutMs);
  ~SerialPrinterPort() override;
  SerialPrinterPort(const SerialPrinterPort&) = delete;
  SerialPrinterPort& operator=(const SerialPrinterPort&) = delete;

  QString name() const override { return name_; }
  QString device() const override { return device_; }
  void write(const QByteArray& bytes) override;
  void flush() override;
  void close() override;
  QStringList warnings() const { return warnings_; }

 private:
  QString name_;
  QString device_;
  int timeoutMs_;
  std::unique_ptr<SerialPort> port_;
  QStringList warnings_;
};
