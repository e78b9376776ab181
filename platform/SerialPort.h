#pragma once
// Serial ports "COM1" ... "COM5" for the caller-ID boxes.
//
// A port name "COMn" opens $QUORVELA_COMn when that is set, else /dev/ttyS<n-1>.
// Every port runs 8 data bits, no parity, one stop bit and no flow control; the
// speed, the modem lines and whether received NUL bytes are kept are chosen per
// device model. A pseudo-terminal or a USB adapter may refuse to set DTR or RTS
// ("Inappropriate ioctl for device"): that is a warning, the port stays open; the
// port keeps it in warnings() and prints nothing.
//
// SerialLink is what the caller-ID devices use; SerialPort is the real one over
// QSerialPort and LoopbackSerialLink a fake for tests.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSerialPort;

struct SerialSettings {
  qint32 baudRate = 19200;
  bool discardNul = true;   // received NUL bytes are dropped before anyone sees them
  bool dtr = true;          // DTR line on
  bool rts = false;         // RTS line on
};

class SerialLink : public QObject {
  Q_OBJECT
 public:
  explicit SerialLink(QObject* parent = nullptr) : QObject(parent) {}
  ~SerialLink() override = default;

  // Opens (or reopens) the port with the settings. False when it cannot be opened;
  // errorText() then says why.
  virtual bool open(const SerialSettings& settings) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Queues bytes for sending; false when the port is not open or refuses them.
  virtual bool write(const QByteArray& bytes) = 0;

  QString errorText() const { return errorText_; }
  // Line settings the port refused while opening (the port still works).
  QStringList warnings() const { return warnings_; }

 signals:
  // Bytes received in one receive event (NUL bytes already dropped when the
  // settings say so).
  void bytesReceived(const QByteArray& bytes);
  // The open port failed (device unplugged, read or write error); it is closed now.
  void failed(const QString& reason);

 protected:
  QString errorText_;
  QStringList warnings_;
};

// Makes the link for a port name ("COM1" ... "COM5").
using SerialLinkFactory = std::function<std::unique_ptr<SerialLink>(const QString& portName)>;

namespace serialports {
// The device path of a port name: $QUORVELA_COMn, else /dev/ttyS<n-1>; a name that is
// not "COMn" is taken as a path.
QString devicePath(const QString& portName);
// Removes NUL bytes.
QByteArray withoutNul(const QByteArray& bytes);
// The factory of real ports.
SerialLinkFactory systemFactory();
}  // namespace serialports

class SerialPort : public SerialLink {
  Q_OBJECT
 public:
  explicit SerialPort(const QString& portName, QObject* parent = nullptr);
  ~SerialPort() override;

  bool open(const SerialSettings& settings) override;
  void close() override;
  bool isOpen() const override;
  bool write(const QByteArray& bytes) override;
  // Waits until every byte written so far has left the port's buffer. False (the
  // reason in errorText()) when the port is closed, reports an error, or takes no
  // byte for timeoutMs.
  bool waitForWritten(int timeoutMs);

  QString portName() const { return portName_; }

 private:
  void onReadyRead();
  void onError(int error);

  QString portName_;
  SerialSettings settings_;
  QSerialPort* port_ = nullptr;
  bool settingLines_ = false;   // errors while setting DTR/RTS are warnings
};

// A port without a device: what is written is kept, what a test injects is
// delivered as a receive event. Can be told to refuse opening.
class LoopbackSerialLink : public SerialLink {
  Q_OBJECT
 public:
  explicit LoopbackSerialLink(QString portName, QObject* parent = nullptr)
      : SerialLink(parent), portName_(std::move(portName)) {}

  bool open(const SerialSettings& settings) override;
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  bool write(const QByteArray& bytes) override;

  // Delivers bytes as one receive event (after the NUL rule of the settings).
  void inject(const QByteArray& bytes);
  // Reports a failure of the open port, as an unplugged device would.
  void unplug(const QString& reason);

  QString portName() const { return portName_; }
  SerialSettings settings() const { return settings_; }
  QByteArray written() const { return written_; }
  void clearWritten() { written_.clear(); }
  int openCount() const { return openCount_; }
  bool refuseOpen = false;
  // Opens with the warnings of a port without modem lines (a pseudo-terminal).
  bool refuseModemLines = false;

 private:
  QString portName_;
  SerialSettings settings_;
  QByteArray written_;
  bool open_ = false;
  int openCount_ = 0;
};
