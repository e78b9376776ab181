// The caller-ID box simulator as a real process on a pseudo-terminal, opened by
// CallerDevices as a serial port.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "frontdesk/devices/CallerDevices.h"
#include "tests/TempDir.h"
#include "tests/frontdesk/devices/FakeCallerHost.h"

namespace {

struct Simulator {
  QProcess p;
  QByteArray out;
  void start(const QStringList& args) {
    p.start(QStringLiteral(QV_CIDSIM), args);
    p.waitForStarted();
  }
  // Waits until the simulator has printed a line equal to line (keeps reading).
  bool waitFor(const QByteArray& line, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      out += p.readAllStandardOutput();
      if (out.split('\n').contains(line)) return true;
      if (p.state() == QProcess::NotRunning && !p.bytesAvailable()) return false;
      QTest::qWait(20);
    }
    return false;
  }
  ~Simulator() {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished();
    }
  }
};

struct EnvGuard {
  QByteArray name;
  EnvGuard(const char* n, const QString& v) : name(n) { qputenv(n, QFile::encodeName(v)); }
  ~EnvGuard() { qunsetenv(name.constData()); }
};

CallerDeviceSettings settingsFor(const QString& model, int port) {
  CallerDeviceSettings s;
  s.model = model;
  for (bool& u : s.portUsed) u = false;
  s.portUsed[port - 1] = true;
  return s;
}

}  // namespace

TEST(CallerDevicesPty, SimulatedCallstarDeliversACallAndIsAcknowledged) {
  TempDir dir;
  const QString link = dir.file("COM1");
  Simulator sim;
  sim.start({"--model", "7", "--link", link});
  ASSERT_TRUE(sim.waitFor("model 7 ready")) << sim.out.toStdString() << sim.p.readAllStandardError().toStdString();
  ASSERT_TRUE(QFileInfo(link).isSymLink());
  EnvGuard env("QUORVELA_COM1", link);

  FakeCallerHost host;
  CallerDevices devices(host);
  devices.setSettings(settingsFor("7", 1));
  devices.OpenDevices(false);
  ASSERT_TRUE(host.pane.contains(" 콜스타 버퍼기능 단말기가 정상적으로 준비되었습니다.")) << host.pane.join('|').toStdString();
  // A pseudo-terminal has no modem lines: noted once, after the port's lines.
  EXPECT_EQ(host.pane.count(QStringLiteral(" (이 포트는 DTR/RTS 신호를 쓸 수 없지만 발신번호 수신에는 지장이 없습니다.)")), 1);

  // Opening polls the box; its answer is the status message.
  ASSERT_TRUE(QTest::qWaitFor([&] { return host.statusMessages() == 1; }, 10000));
  EXPECT_TRUE(host.pane.contains(" 콜스타 CID 단말기가 시리얼포트 COM1"));
  EXPECT_TRUE(sim.waitFor("status poll"));

  sim.p.write("01012345678\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !host.calls.empty(); }, 10000));
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].port, 1);
  EXPECT_EQ(host.calls[0].line, 1);
  EXPECT_EQ(host.calls[0].number.trimmed(), "01012345678");
  EXPECT_EQ(host.calls[0].lateFlag, "");
  EXPECT_TRUE(sim.waitFor("ack"));  // the call's "E" was acknowledged with "SIE"

  // Input the box cannot send is refused with a reason; a withheld call comes
  // without a number.
  sim.p.write("abc\n0101234567890123\nwithheld\n114\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return host.calls.size() >= 3; }, 10000)) << host.calls.size();
  EXPECT_TRUE(sim.waitFor("call 114 line 1"));
  ASSERT_EQ(host.calls.size(), 3u);
  EXPECT_EQ(host.calls[1].number.trimmed(), "");
  EXPECT_EQ(host.calls[2].number.trimmed(), "114");
  const QByteArray refused = sim.p.readAllStandardError();
  EXPECT_TRUE(refused.contains("abc: only digits")) << refused.toStdString();
  EXPECT_TRUE(refused.contains("0101234567890123: the model 7 box carries at most 15")) << refused.toStdString();
  EXPECT_TRUE(sim.out.contains("call withheld line 1"));

  // The box goes away: the port's failure is shown.
  sim.p.terminate();
  ASSERT_TRUE(sim.p.waitForFinished(5000));
  EXPECT_EQ(sim.p.exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(link) || QFileInfo(link).isSymLink());  // its link is gone
  ASSERT_TRUE(QTest::qWaitFor([&] { return host.pane.contains(" 콜스타 버퍼기능 단말기가 초기화에 문제가 발생하였습니다."); }, 10000))
      << host.pane.join('|').toStdString();
  EXPECT_FALSE(devices.link(1)->isOpen());
}

TEST(CallerDevicesPty, CallsGivenOnTheCommandLineWaitForThePort) {
  // A call keeper (1200 baud, NUL bytes kept) on COM2 whose calls were sent before
  // the program opened the port.
  TempDir dir;
  const QString link = dir.file("COM2");
  Simulator sim;
  sim.start({"--model", "5", "--link", link, "--call", "0215551234", "--call", "114", "--linger", "30"});
  sim.p.closeWriteChannel();
  ASSERT_TRUE(sim.waitFor("call 114 line 1")) << sim.p.readAllStandardError().toStdString();
  EnvGuard env("QUORVELA_COM2", link);

  FakeCallerHost host;
  CallerDevices devices(host);
  devices.setSettings(settingsFor("5", 2));
  devices.OpenDevices(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return host.calls.size() == 2; }, 10000)) << host.calls.size();
  EXPECT_EQ(host.calls[0].number, "0215551234");
  EXPECT_EQ(host.calls[1].number, "114");
  EXPECT_EQ(host.calls[1].port, 2);
}

TEST(CallerDevicesPty, SimulatorWithoutLinkEndsAfterStdinAndLinger) {
  Simulator sim;
  sim.start({"--model", "8", "--line", "2", "--call", "0101", "--linger", "0.2"});
  sim.p.closeWriteChannel();
  ASSERT_TRUE(sim.p.waitForFinished(10000));
  EXPECT_EQ(sim.p.exitCode(), 0);
  const QList<QByteArray> lines = sim.p.readAllStandardOutput().split('\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("/dev/pts/")) << lines[0].toStdString();
  EXPECT_TRUE(lines.contains("call 0101 line 2"));
}

TEST(CallerDevicesPty, SimulatorChecksANumberWithoutSendingIt) {
  // What ./dev call asks before it hands a number to the running box.
  struct Case {
    QStringList args;
    int exitCode;
    const char* says;  // on standard error
  } cases[] = {
      {{"--model", "7", "--check", "01012345678"}, 0, ""},
      {{"--model", "7", "--check", "withheld"}, 0, ""},
      {{"--model", "7", "--check", "010-1234-5678"}, 0, ""},
      {{"--model", "7", "--check", "0101234567890123"}, 2, "at most 15"},
      {{"--model", "9", "--check", "010123456789"}, 2, "at most 11"},
      {{"--model", "7", "--check", "0l0-1234"}, 2, "only digits"},
      {{"--model", "7", "--check", "010 1234"}, 2, "only digits"},
      {{"--model", "7", "--check", ""}, 2, "no number"},
      {{"--model", "7", "--check", "12\n34"}, 2, "only digits"},
  };
  for (const Case& c : cases) {
    Simulator sim;
    sim.start(c.args);
    ASSERT_TRUE(sim.p.waitForFinished(10000));
    const QByteArray err = sim.p.readAllStandardError();
    EXPECT_EQ(sim.p.exitCode(), c.exitCode) << c.args.join(' ').toStdString() << " " << err.toStdString();
    EXPECT_TRUE(err.contains(c.says)) << c.args.join(' ').toStdString() << " " << err.toStdString();
    EXPECT_EQ(sim.p.readAllStandardOutput(), "") << c.args.join(' ').toStdString();  // no terminal, no call
  }
}

TEST(CallerDevicesPty, SimulatorRefusesBadArguments) {
  for (const QStringList& args : {QStringList{"--model", "6"}, QStringList{"--model", "7", "--line", "5"},
                                  QStringList{"--bogus"}, QStringList{"--call", "01O"},
                                  QStringList{"--model", "7", "--call", "0101234567890123"}}) {
    Simulator sim;
    sim.start(args);
    ASSERT_TRUE(sim.p.waitForFinished(10000));
    EXPECT_EQ(sim.p.exitCode(), 2) << args.join(' ').toStdString();
    EXPECT_FALSE(sim.p.readAllStandardError().isEmpty());
  }
}

TEST(CallerDevicesPty, BoxUnpluggedAndPluggedInAgainIsReopenedAndItsNextCallRecorded) {
  TempDir dir;
  const QString link = dir.file("COM3");
  EnvGuard env("QUORVELA_COM3", link);
  auto sim = std::make_unique<Simulator>();
  sim->start({"--model", "7", "--link", link});
  ASSERT_TRUE(sim->waitFor("model 7 ready")) << sim->out.toStdString();

  FakeCallerHost host;
  CallerDevices devices(host);
  devices.setReconnectInterval(100);
  devices.setSettings(settingsFor("7", 3));
  devices.OpenDevices(false);
  ASSERT_TRUE(devices.link(3)->isOpen()) << host.pane.join('|').toStdString();
  sim->p.write("0311112222\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return host.calls.size() == 1; }, 10000));

  // Unplugged: the terminal goes away; the pane says when.
  sim->p.terminate();
  ASSERT_TRUE(sim->p.waitForFinished(5000));
  sim.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return devices.reconnecting(3); }, 10000)) << host.pane.join('|').toStdString();
  // A line of the pane that ends with the text (the box's own lines may follow it).
  const auto paneSays = [&](const QString& end) {
    for (const QString& l : host.pane)
      if (l.endsWith(end)) return true;
    return false;
  };
  EXPECT_TRUE(paneSays(QStringLiteral(" 연결이 끊어졌습니다. 다시 연결되면 자동으로 엽니다."))) << host.pane.join('|').toStdString();
  QTest::qWait(300);  // tries while nothing is there
  EXPECT_FALSE(devices.link(3)->isOpen());

  // Plugged in again: a new terminal under the same name; nobody touches the settings.
  Simulator again;
  again.start({"--model", "7", "--link", link});
  ASSERT_TRUE(again.waitFor("model 7 ready")) << again.out.toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return paneSays(QStringLiteral(" 다시 연결되었습니다.")); }, 10000))
      << host.pane.join('|').toStdString();
  EXPECT_TRUE(devices.link(3)->isOpen());
  EXPECT_TRUE(again.waitFor("status poll"));  // the box was asked for what it kept
  again.p.write("01099998888\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return host.calls.size() == 2; }, 10000)) << host.calls.size();
  EXPECT_EQ(host.calls[1].port, 3);
  EXPECT_EQ(host.calls[1].number.trimmed(), "01099998888");
}
