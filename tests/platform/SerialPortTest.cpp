/*
 * Drives the serial port over pseudo-terminals, with the test holding the master end as the device
 * and the port opening the slave end through an environment variable. Received bytes and failures
 * arrive as signals, so the tests run the event loop while they wait and put their spies in place
 * before anything is sent. The loopback link is held to the same rules for NUL bytes, refused
 * modem lines and failed opens, without a terminal.
 */
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/SerialPort.h"

namespace {

// The other end of a pseudo-terminal, as a device would hold it.
struct PtyDevice {
  int master = -1;
  QString slavePath;
  PtyDevice() {
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process,
    // which a hang-up could otherwise signal.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    // A failure leaves slavePath empty; tests check that before they rely on the device.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slavePath = QString::fromLocal8Bit(ptsname(master));
  }
  ~PtyDevice() { hangUp(); }
  // Closing the master is what the port sees as its device going away. Setting -1 lets the
  // destructor call this again without closing a descriptor twice.
  void hangUp() {
    if (master >= 0) ::close(master);
    master = -1;
  }
  void send(const QByteArray& b) const { ASSERT_EQ(::write(master, b.constData(), size_t(b.size())), b.size()); }
  // Polls in steps of 50 ms until enough bytes have come or the time is up. The result can be
  // shorter than asked after a timeout, so callers compare the content.
  QByteArray receive(int wantBytes, int ms = 3000) const {
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (got.size() < wantBytes && t.elapsed() < ms) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[256];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) got.append(buf, int(n));
      }
    }
    return got;
  }
};

struct EnvGuard {
  QByteArray name;
  explicit EnvGuard(const char* n, const QString& value) : name(n) { qputenv(n, value.toLocal8Bit()); }
  ~EnvGuard() { qunsetenv(name.constData()); }
};

// Joins the data of all signals so far, because the bytes of one send may arrive in several
// pieces, such as "SI" and then "1E".
QByteArray received(QSignalSpy& spy) {
  QByteArray all;
  for (const auto& args : spy) all += args.at(0).toByteArray();
  return all;
}

}  // namespace

TEST(SerialPort, PortNamesMapToDevices) {
  qunsetenv("QUORVELA_COM2");
  EXPECT_EQ(serialports::devicePath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(serialports::devicePath("COM2"), "/dev/ttyS1");
  EnvGuard env("QUORVELA_COM2", "/tmp/run/COM2");
  EXPECT_EQ(serialports::devicePath("COM2"), "/tmp/run/COM2");
  EXPECT_EQ(serialports::devicePath("com2"), "/tmp/run/COM2");
  // The number after COM is one more than that of the ttyS device, so COM5 is ttyS4; a full device
  // path passes through as it is.
  EXPECT_EQ(serialports::devicePath("COM5"), "/dev/ttyS4");
  EXPECT_EQ(serialports::devicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
}

TEST(SerialPort, PseudoTerminalOpensReadsAndWritesAndDropsNul) {
  PtyDevice dev;
  ASSERT_FALSE(dev.slavePath.isEmpty());
  EnvGuard env("QUORVELA_COM4", dev.slavePath);
  SerialPort port("COM4");
  QSignalSpy spy(&port, &SerialLink::bytesReceived);
  // A pseudo-terminal refuses DTR/RTS; the port opens all the same.
  ASSERT_TRUE(port.open(SerialSettings{19200, true, true, false})) << port.errorText().toStdString();
  EXPECT_TRUE(port.isOpen());

  // Six bytes go in and the two NULs are dropped, so the wait is for four. The explicit length
  // keeps the literal from ending at the first NUL.
  dev.send(QByteArray("S\0I1\0E", 6));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received(spy).size() >= 4; }, 3000));
  EXPECT_EQ(received(spy), "SI1E");

  EXPECT_TRUE(port.write("SIE"));
  // No event loop runs between write() and this read, so the bytes must go out without one.
  EXPECT_EQ(dev.receive(3), "SIE");
}

// Messages Qt would print on standard error while the guard lives.
struct MessageCapture {
  // A static list, because Qt takes a plain function as its message handler and the lambda below
  // can therefore capture nothing.
  static QStringList& lines() {
    static QStringList l;
    return l;
  }
  QtMessageHandler before;
  MessageCapture() {
    lines().clear();
    before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { lines() << m; });
  }
  ~MessageCapture() { qInstallMessageHandler(before); }
};

TEST(SerialPort, RefusedModemLinesAreKeptAsWarningsAndNotPrinted) {
  PtyDevice dev;
  ASSERT_FALSE(dev.slavePath.isEmpty());
  EnvGuard env("QUORVELA_COM4", dev.slavePath);
  SerialPort port("COM4");
  MessageCapture printed;
  // The second open comes without a close in between. The warnings must start afresh each time:
  // two after the second round, not four.
  for (int i = 0; i < 2; ++i) {  // every start the same, and nothing printed
    ASSERT_TRUE(port.open(SerialSettings{19200, true, true, false})) << port.errorText().toStdString();
    ASSERT_EQ(port.warnings().size(), 2) << port.warnings().join(" | ").toStdString();
    EXPECT_TRUE(port.warnings()[0].startsWith("COM4: DTR: "));
    EXPECT_TRUE(port.warnings()[1].startsWith("COM4: RTS: "));
  }
  EXPECT_TRUE(MessageCapture::lines().isEmpty()) << MessageCapture::lines().join(" | ").toStdString();
  // The port works all the same.
  EXPECT_TRUE(port.write("SME"));
  EXPECT_EQ(dev.receive(3), "SME");
}

TEST(SerialPort, NulKeptWhenTheModelNeedsIt) {
  PtyDevice dev;
  EnvGuard env("QUORVELA_COM4", dev.slavePath);
  SerialPort port("COM4");
  QSignalSpy spy(&port, &SerialLink::bytesReceived);
  // The last setting is the one that keeps NUL bytes; with false, as in the tests above, this
  // frame would arrive as four bytes.
  ASSERT_TRUE(port.open(SerialSettings{1200, false, false, true}));
  const QByteArray frame("\x80\x81\x02\x00\x31", 5);
  dev.send(frame);
  ASSERT_TRUE(QTest::qWaitFor([&] { return received(spy).size() >= frame.size(); }, 3000));
  EXPECT_EQ(received(spy), frame);
}

TEST(SerialPort, AbsentDeviceFailsToOpen) {
  EnvGuard env("QUORVELA_COM3", "/nonexistent/quorvela/COM3");
  SerialPort port("COM3");
  EXPECT_FALSE(port.open(SerialSettings{}));
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(port.errorText().isEmpty());
  EXPECT_FALSE(port.write("x"));
}

TEST(SerialPort, DeviceGoneWhileOpenIsReportedAndClosesThePort) {
  PtyDevice dev;
  EnvGuard env("QUORVELA_COM1", dev.slavePath);
  SerialPort port("COM1");
  QSignalSpy failed(&port, &SerialLink::failed);
  ASSERT_TRUE(port.open(SerialSettings{}));
  // Nothing is written afterwards, so the port has to notice the loss by itself while the event
  // loop runs.
  dev.hangUp();
  ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() > 0; }, 5000));
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
}

TEST(SerialPort, LoopbackAppliesTheNulRuleAndRefusesWhenTold) {
  LoopbackSerialLink link("COM2");
  QSignalSpy spy(&link, &SerialLink::bytesReceived);
  link.inject("x");  // closed: nothing
  EXPECT_EQ(spy.count(), 0);
  ASSERT_TRUE(link.open(SerialSettings{}));
  // The NUL is taken out before the signal, so three bytes become one event with "ab". The single
  // NUL after it leaves nothing to report and the count stays at 1.
  link.inject(QByteArray("a\0b", 3));
  link.inject(QByteArray("\0", 1));  // nothing left: no event
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toByteArray(), "ab");
  EXPECT_TRUE(link.write("SIE"));
  EXPECT_EQ(link.written(), "SIE");
  EXPECT_TRUE(link.warnings().isEmpty());
  link.close();
  // Refused modem lines give two warnings but the open succeeds, as on a pseudo-terminal;
  // refuseOpen below makes the open itself fail.
  link.refuseModemLines = true;
  ASSERT_TRUE(link.open(SerialSettings{}));
  EXPECT_EQ(link.warnings().size(), 2);
  link.close();
  link.refuseOpen = true;
  EXPECT_FALSE(link.open(SerialSettings{}));
  EXPECT_FALSE(link.errorText().isEmpty());
}

TEST(SerialPort, PortInUseFailsToOpen) {
  PtyDevice dev;
  EnvGuard env("QUORVELA_COM2", dev.slavePath);
  SerialPort first("COM2");
  ASSERT_TRUE(first.open(SerialSettings{}));
  // Both ports are in the same process, so the refusal must hold there too, and the failed attempt
  // must leave the first port open.
  SerialPort second("COM2");
  EXPECT_FALSE(second.open(SerialSettings{}));
  EXPECT_FALSE(second.errorText().isEmpty());
  EXPECT_TRUE(first.isOpen());
}
