/*
 * Checks how a printer port name becomes a device and how bytes reach it unchanged. An environment
 * variable per port points the name at a plain file, a missing folder or a device that refuses
 * writes, so no printer is needed. The last test replaces the opener for the whole process and has
 * to put it back.
 */
#include "platform/PrinterPort.h"
#include "tests/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Redirects LPT1 for one scope. The end of the scope unsets the variable and does not bring back
// an earlier value, so do not nest two of these.
struct EnvLpt {
  explicit EnvLpt(const QByteArray& value) { qputenv("QUORVELA_LPT1", value); }
  ~EnvLpt() { qunsetenv("QUORVELA_LPT1"); }
};

TEST(PrinterPort, DevicePathOfAPortName) {
  qunsetenv("QUORVELA_LPT1");
  qunsetenv("QUORVELA_LPT2");
  // The device number is one less than the port number: LPT1 is lp0, lpt2 is lp1. LPT0 would fall
  // below zero and gives an empty path, like a name that is not LPT.
  EXPECT_EQ(printerports::devicePath("LPT1"), "/dev/usb/lp0");
  EXPECT_EQ(printerports::devicePath("lpt2"), "/dev/usb/lp1");
  EXPECT_EQ(printerports::devicePath("COM1"), "");
  EXPECT_EQ(printerports::devicePath("LPT0"), "");
  EnvLpt env("/tmp/receipt.bin");
  EXPECT_EQ(printerports::devicePath("LPT1"), "/tmp/receipt.bin");
}

TEST(PrinterPort, BytesGoOutRawAndEachOpeningAddsToAFileNamedByTheEnvironment) {
  TempDir dir;
  EnvLpt env(QFile::encodeName(dir.file("lpt.bin")));
  // The length is given because of the NUL at index 7; without it the array would end after 7
  // bytes and the cut would be lost.
  const QByteArray first("\x1b\x47\x01\xb0\xed\xb0\xb4\x00\x1d\x56\x01", 11);  // ESC G 1, "고객" in CP949, NUL, cut
  {
    auto port = printerports::open("LPT1");
    EXPECT_EQ(port->name(), "LPT1");
    EXPECT_EQ(port->device(), dir.file("lpt.bin"));
    port->write(first);
    port->flush();
    port->close();
    port->close();  // twice does nothing
    EXPECT_THROW(port->write("x"), PrinterPortError);
  }
  // The port is a temporary that goes at the end of this statement, without flush() or close();
  // its bytes must be in the file by the next line.
  printerports::open("lpt1")->write("second");
  EXPECT_EQ(dir.read("lpt.bin"), first + "second");
}

TEST(PrinterPort, FailuresNameThePortTheDeviceAndTheReason) {
  TempDir dir;
  {
    EnvLpt env(QFile::encodeName(dir.file("missing/lp0")));
    try {
      printerports::open("LPT1");
      FAIL() << "opened";
    } catch (const PrinterPortError& e) {
      EXPECT_EQ(e.text(), QStringLiteral("프린터 포트 LPT1(%1)을(를) 열 수 없습니다.\r\rNo such file or directory")
                              .arg(dir.file("missing/lp0")));
    }
  }
  {
    // This device opens normally and fails each write for lack of space, which separates the write
    // message from the open message.
    EnvLpt env("/dev/full");
    auto port = printerports::open("LPT1");
    try {
      port->write(QByteArray(100, 'x'));
      FAIL() << "written";
    } catch (const PrinterPortError& e) {
      EXPECT_EQ(e.text(), QStringLiteral("프린터 포트 LPT1(/dev/full)에 출력할 수 없습니다.\r\rNo space left on device"));
    }
  }
  try {
    printerports::open("PRN");
    FAIL() << "opened";
  } catch (const PrinterPortError& e) {
    EXPECT_TRUE(e.text().startsWith(QStringLiteral("프린터 포트 PRN을(를) 열 수 없습니다."))) << e.text().toStdString();
  }
}

TEST(PrinterPort, TheDefaultDeviceIsNeverCreated) {
  qunsetenv("QUORVELA_LPT9");
  // LPT9 maps to lp8, so a real device there would make the open succeed.
  if (QFile::exists("/dev/usb/lp8")) GTEST_SKIP() << "a printer is attached as lp8";
  EXPECT_THROW(printerports::open("LPT9"), PrinterPortError);
  EXPECT_FALSE(QFile::exists("/dev/usb/lp8"));
}

TEST(PrinterPort, AnOpenerReplacesHowNamesAreOpened) {
  struct Memory : PrinterPort {
    // Points to a buffer outside the port, because the port is destroyed before the test looks at
    // the bytes.
    QByteArray* out;
    explicit Memory(QByteArray* o) : out(o) {}
    QString name() const override { return "COM2"; }
    QString device() const override { return "memory"; }
    void write(const QByteArray& b) override { *out += b; }
    void flush() override {}
    void close() override {}
  };
  QByteArray got;
  printerports::setOpener([&got](const QString&) { return std::make_unique<Memory>(&got); });
  printerports::open("COM2")->write("abc");
  // Without this the opener would stay installed with a reference to got, which ends with the
  // test. The failing open below shows that the normal way is back.
  printerports::setOpener(nullptr);
  EXPECT_EQ(got, "abc");
  EXPECT_THROW(printerports::open("COM2"), PrinterPortError);
}

}  // namespace
