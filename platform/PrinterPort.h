#pragma once
// Printer ports: receipt printers and line printers reached as byte devices.
//
// A port name "LPTn" opens $QUORVELA_LPTn when that is set, else /dev/usb/lp<n-1>
// ("LPT1": $QUORVELA_LPT1, else /dev/usb/lp0). The bytes go out raw: the caller's
// text already in code page 949 and the printer's control codes, nothing translated,
// nothing added.
//
//   std::unique_ptr<PrinterPort> port = printerports::open("LPT1");   // may throw
//   port->write(QByteArray("\x1b\x47\x01", 3));
//   port->write(cp949::encode(line) + "\r\n");
//   port->close();
//
// A port that cannot be opened or written throws PrinterPortError, whose text names
// the port, its device and the system's reason, in Korean, ready to be shown.
//
// A receipt printer on a serial port is a PrinterPort too: "COMn" opens a
// SerialPrinterPort (platform/SerialPrinterPort.h) at the speed of the options.
// A fake in tests is one as well: printerports::setOpener() replaces how names are
// opened, and printerports::open() is the one place every print goes through.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class PrinterPortError : public std::runtime_error {
 public:
  explicit PrinterPortError(const QString& text);
  QString text() const { return text_; }

 private:
  QString text_;
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // The port's name as given ("LPT1") and the device it reaches.
  virtual QString name() const = 0;
  virtual QString device() const = 0;
  // Sends every byte before returning; throws PrinterPortError when the device
  // refuses them.
  virtual void write(const QByteArray& bytes) = 0;
  // Hands what was written to the device (nothing is held back by the port itself).
  virtual void flush() = 0;
  // Releases the device; writing afterwards throws. Closing twice does nothing.
  virtual void close() = 0;
};

// A port over a device file (or, for tests and captures, an ordinary file named by
// the environment; such a file is created when missing and written at its end).
class DevicePrinterPort : public PrinterPort {
 public:
  // Opens the device for writing; throws PrinterPortError.
  DevicePrinterPort(const QString& name, const QString& device, bool createFile);
  ~DevicePrinterPort() override;
  DevicePrinterPort(const DevicePrinterPort&) = delete;
  DevicePrinterPort& operator=(const DevicePrinterPort&) = delete;

  QString name() const override { return name_; }
  QString device() const override { return device_; }
  void write(const QByteArray& bytes) override;
  void flush() override;
  void close() override;

 private:
  QString name_;
  QString device_;
  int fd_ = -1;
};

namespace printerports {

// The device of a port name: $QUORVELA_LPTn, else /dev/usb/lp<n-1>. Empty for a name
// that is not "LPTn" (n from 1 to 9; letters in either case).
QString devicePath(const QString& portName);

// The port name's message when it cannot be opened or written.
QString openFailureText(const QString& portName, const QString& device, const QString& reason);
QString writeFailureText(const QString& portName, const QString& device, const QString& reason);

// How a serial port is driven (an "LPTn" port has nothing to set).
struct Options {
  qint32 baudRate = 9600;
  // A serial port that takes no byte for this long has failed.
  int writeTimeoutMs = 10000;
};

using Opener = std::function<std::unique_ptr<PrinterPort>(const QString& portName)>;
// Opens a port by name; throws PrinterPortError. By default "LPTn" opens its device
// (DevicePrinterPort), "COMn" its serial port (SerialPrinterPort) with the options,
// and any other name is refused.
std::unique_ptr<PrinterPort> open(const QString& portName);
std::unique_ptr<PrinterPort> open(const QString& portName, const Options& options);
// Replaces how names are opened (nullptr: the default again).
void setOpener(Opener opener);

}  // namespace printerports
