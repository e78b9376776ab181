/*
 * Drives CallerDevices over loopback links and checks what reaches the host (pane lines, calls,
 * status messages) and which bytes go back to the box. A test builds a Rig, opens a model on some
 * ports, injects bytes or unplugs a link, and then reads the fake host and the links. A frame may
 * arrive in pieces, since the parser keeps its state between injects and across reopening. Tests
 * that check times install a fixed clock first; those on reconnecting shorten the interval and let
 * the event loop run.
 */
#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

#include "core/lib/Clock.h"
#include "frontdesk/devices/CallKeeperKey.h"
#include "frontdesk/devices/CallerDevices.h"
#include "frontdesk/devices/CallstarParser.h"
#include "tests/frontdesk/devices/FakeCallerHost.h"

namespace {

// Installs a clock fixed at 2026-01-05 10:00:07 and takes it out again on leaving the scope.
// Declared before the Rig, it outlives the devices that ask for the time.
struct ClockGuard {
  ClockGuard() { appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 1, 5), QTime(10, 0, 7)))); }
  ~ClockGuard() { appclock::install(nullptr); }
};

// CallerDevices over loopback links; the ports listed in refused cannot be opened.
struct Rig {
  FakeCallerHost host;
  // Borrowed pointers: the links belong to CallerDevices once the factory returns them. The map
  // keeps the latest link made under a name.
  std::map<QString, LoopbackSerialLink*> links;
  QSet<QString> refused;
  QSet<QString> withoutModemLines;  // ports that refuse DTR/RTS, as a pseudo-terminal does
  // Declared after the host, the map and the sets its factory uses, so they exist before it is
  // built and are still there while it is destroyed.
  CallerDevices devices;
  int servicesStarted = 0, gridReloads = 0;

  Rig()
      : devices(host, [this](const QString& name) {
          auto l = std::make_unique<LoopbackSerialLink>(name);
          // The refusal sets are read when a link is made. For a link that already exists, a test
          // changes refuseOpen on the link itself.
          l->refuseOpen = refused.contains(name);
          l->refuseModemLines = withoutModemLines.contains(name);
          links[name] = l.get();
          return l;
        }) {
    devices.onStartTelephoneServices = [this] { ++servicesStarted; };
    devices.onReloadGrid = [this] { ++gridReloads; };
  }
  // Ports are numbered from 1 but stored from index 0, so {1, 3} marks portUsed[0] and portUsed[2]
  // and clears the rest. The settings have to be handed over before OpenDevices acts on them.
  void open(const QString& model, std::initializer_list<int> ports, bool reload = false, bool mos = false) {
    CallerDeviceSettings s;
    s.model = model;
    for (bool& u : s.portUsed) u = false;
    for (int p : ports) s.portUsed[p - 1] = true;
    s.mosOn = mos;
    devices.setSettings(s);
    devices.OpenDevices(reload);
  }
  LoopbackSerialLink* link(int n) { return links.count(QStringLiteral("COM%1").arg(n)) ? links[QStringLiteral("COM%1").arg(n)] : nullptr; }
};

QStringList portLines(int n, const QString& text) { return {QString(), QStringLiteral(" 통신포트 COM%1").arg(n), text}; }

}  // namespace

// A port that can't be opened still gets a link and its own pane lines, and doesn't stop the
// others. The second opening passes reload as false: the services start again but the grid count
// stays at 1, and an openCount of 2 shows that the link object is reused.
TEST(CallerDevices, OpensTheUsedPortsAndReportsEach) {
  ClockGuard clock;
  Rig rig;
  rig.refused.insert("COM3");
  rig.open("7", {1, 3}, true);
  QStringList want = portLines(1, " 콜스타 버퍼기능 단말기가 정상적으로 준비되었습니다.");
  want += portLines(3, " 콜스타 버퍼기능 단말기가 초기화에 문제가 발생하였습니다.");
  EXPECT_EQ(rig.host.pane, want);
  EXPECT_EQ(rig.host.clears, 1);
  EXPECT_EQ(rig.host.tabShown, 1);
  EXPECT_EQ(rig.servicesStarted, 1);
  EXPECT_EQ(rig.gridReloads, 1);
  EXPECT_EQ(rig.link(2), nullptr);  // not used: never made
  ASSERT_TRUE(rig.link(1));
  EXPECT_TRUE(rig.link(1)->isOpen());
  EXPECT_FALSE(rig.link(3)->isOpen());
  EXPECT_EQ(rig.link(1)->written(), "SME");  // model 7 is polled at once

  rig.open("7", {1, 3}, false);
  EXPECT_EQ(rig.servicesStarted, 2);
  EXPECT_EQ(rig.gridReloads, 1);
  EXPECT_EQ(rig.link(1)->openCount(), 2);
}

TEST(CallerDevices, PortWithoutModemLinesIsNotedOnceInThePane) {
  ClockGuard clock;
  Rig rig;
  rig.withoutModemLines.insert("COM2");
  const QString note = QStringLiteral(" (이 포트는 DTR/RTS 신호를 쓸 수 없지만 발신번호 수신에는 지장이 없습니다.)");
  for (int start = 0; start < 2; ++start) {  // every opening: the pane anew, the note once
    rig.open("7", {1, 2});
    QStringList want = portLines(1, " 콜스타 버퍼기능 단말기가 정상적으로 준비되었습니다.");
    want += portLines(2, " 콜스타 버퍼기능 단말기가 정상적으로 준비되었습니다.");
    want << note;
    EXPECT_EQ(rig.host.pane, want) << start;
  }
  // The port is used as any other.
  EXPECT_TRUE(rig.link(2)->isOpen());
  rig.link(2)->inject("SI2" "01051230" "01012345678    E");
  ASSERT_EQ(rig.host.calls.size(), 1u);
  EXPECT_EQ(rig.host.calls[0].port, 2);
}

TEST(CallerDevices, PortSettingsPerModel) {
  for (const char* m : {"3", "4", "5", "7", "8", "9"}) {
    const SerialSettings s = CallerDevices::portSettings(m);
    // Model 5 is the opposite of the others in all four settings. It has to keep NUL bytes because
    // they can be part of its frames.
    const bool keeper = QByteArray(m) == "5";
    EXPECT_EQ(s.baudRate, keeper ? 1200 : 19200) << m;
    EXPECT_EQ(s.discardNul, !keeper) << m;
    EXPECT_EQ(s.dtr, !keeper) << m;
    EXPECT_EQ(s.rts, keeper) << m;
  }
  Rig rig;
  rig.open("5", {2});
  EXPECT_EQ(rig.link(2)->settings().baudRate, 1200);
  EXPECT_FALSE(rig.link(2)->settings().discardNul);
  EXPECT_EQ(rig.link(2)->written(), "");  // only model 7 is polled on opening
  EXPECT_EQ(rig.host.pane, portLines(2, " 콜키퍼 CID 단말기가 정상적으로 준비되었습니다."));
}

TEST(CallerDevices, DeviceNames) {
  EXPECT_EQ(CallerDevices::deviceName("4"), " 부르미 고객관리 CID 단말기가");
  EXPECT_EQ(CallerDevices::deviceName("5"), " 콜키퍼 CID 단말기가");
  EXPECT_EQ(CallerDevices::deviceName("7"), " 콜스타 버퍼기능 단말기가");
  EXPECT_EQ(CallerDevices::deviceName("8"), " 콜스타 USB전용 단말기가");
  EXPECT_EQ(CallerDevices::deviceName("9"), " 디지탈키폰 LDK50/100 시스템이");
  // A model without a device has an empty name. The pane text is the name followed by the result,
  // so its line holds the result alone.
  EXPECT_EQ(CallerDevices::deviceName("3"), "");
}

TEST(CallerDevices, CallsReachTheHostAndEveryEndIsAcknowledgedOnAllUsedPorts) {
  ClockGuard clock;
  Rig rig;
  rig.open("7", {1, 2, 4});
  for (int n : {1, 2, 4}) rig.link(n)->clearWritten();
  rig.link(2)->inject("SI3" "01051230" "010");
  // The literal is split because "\012" would be read as one octal escape; the length of 10 counts
  // the NUL and nine characters. This completes the frame begun above, and its one E on port 2 is
  // answered with SIE on ports 1, 2 and 4.
  rig.link(2)->inject(QByteArray("\0" "12345678E", 10));  // NUL dropped on the way
  ASSERT_EQ(rig.host.calls.size(), 1u);
  EXPECT_EQ(rig.host.calls[0].port, 2);
  EXPECT_EQ(rig.host.calls[0].line, 3);
  EXPECT_EQ(rig.host.calls[0].number, "01012345678");
  EXPECT_EQ(rig.host.calls[0].dateTime, "2026.01.05 12:30");
  for (int n : {1, 2, 4}) EXPECT_EQ(rig.link(n)->written(), "SIE") << n;
}

TEST(CallerDevices, UnpluggedPortIsReportedAndTheOthersGoOn) {
  ClockGuard clock;
  Rig rig;
  rig.open("8", {1, 2});
  rig.host.pane.clear();
  rig.link(1)->unplug("gone");
  EXPECT_EQ(rig.host.pane, portLines(1, " 콜스타 USB전용 단말기가 초기화에 문제가 발생하였습니다.") +
                              QStringList{" 2026.01.05 10:00:07 연결이 끊어졌습니다. 다시 연결되면 자동으로 엽니다."});
  // Split after "\x02" because the hex escape would otherwise take in the digit that follows.
  rig.link(1)->inject("\x02" "1I0101\x03");  // closed: nothing arrives
  rig.link(2)->inject("\x02" "2I0202\x03");
  ASSERT_EQ(rig.host.calls.size(), 1u);
  EXPECT_EQ(rig.host.calls[0].port, 2);
  EXPECT_EQ(rig.host.calls[0].number.trimmed(), "0202");
  rig.devices.PollUsbCallstar();
  EXPECT_EQ(rig.link(2)->written(), "\x02 P" + QByteArray(18, ' ') + "\x03");
  EXPECT_EQ(rig.link(1)->written(), "");
  // Reopening brings the port back.
  rig.open("8", {1, 2});
  EXPECT_TRUE(rig.link(1)->isOpen());
}

TEST(CallerDevices, PollsOfEachModelGoToUsedOpenPorts) {
  Rig rig;
  rig.refused.insert("COM2");
  rig.open("4", {1, 2, 3});
  rig.devices.PollBurumi();
  rig.devices.PollStatus();
  EXPECT_EQ(rig.link(1)->written(), "??");
  EXPECT_EQ(rig.link(2)->written(), "");
  EXPECT_EQ(rig.link(3)->written(), "??");

  rig.open("7", {1});
  rig.link(1)->clearWritten();
  rig.devices.PollStatus();
  EXPECT_EQ(rig.link(1)->written(), "SME");
  EXPECT_FALSE(rig.link(3)->isOpen());  // no longer used: closed
}

TEST(CallerDevices, CallKeeperStatusOnRequest) {
  ClockGuard clock;
  Rig rig;
  rig.open("5", {3});
  EXPECT_FALSE(rig.devices.StatusRequested());
  // For model 5 the request writes nothing to the port. It raises a flag, and the next frame from
  // the box brings the status message and clears it.
  rig.devices.PollStatus();
  EXPECT_TRUE(rig.devices.StatusRequested());
  EXPECT_EQ(rig.link(3)->written(), "");
  rig.link(3)->inject(QByteArray("\x80\x81\x01\x20", 4));
  EXPECT_FALSE(rig.devices.StatusRequested());
  EXPECT_EQ(rig.host.statusMessages(), 1);
  EXPECT_TRUE(rig.host.pane.contains(" 콜키퍼(Call Keeper) 단말기가 시리얼포트 COM3"));

  // NUL bytes are part of model-5 frames and must survive the port: a payload byte
  // equal to its key byte (here one before the number's STX) goes over the wire as NUL.
  const QByteArray payload = char(callkeeper::kKey[0]) + QByteArray("\x02\x02" "91", 4);
  QByteArray scrambled = payload;
  callkeeper::scramble(scrambled);
  ASSERT_EQ(scrambled.at(0), '\0');
  rig.link(3)->inject(QByteArray("\x80\x81", 2) + char(scrambled.size()) + scrambled);
  ASSERT_EQ(rig.host.calls.size(), 1u);
  EXPECT_EQ(rig.host.calls[0].number, QStringLiteral("91"));
}

TEST(CallerDevices, ModelWithoutDeviceDropsBytesAndParserStateSurvivesReopening) {
  ClockGuard clock;
  Rig rig;
  rig.open("3", {1});
  EXPECT_EQ(rig.host.pane, portLines(1, " 정상적으로 준비되었습니다."));
  rig.link(1)->inject("SI1" "01051230" "0101E");
  EXPECT_TRUE(rig.host.calls.empty());
  EXPECT_EQ(rig.link(1)->written(), "");

  rig.open("7", {1});
  // The frame is cut inside its date, with 0105 before the reopening and 1230 after it. A parser
  // reset on opening would lose this call.
  rig.link(1)->inject("SI1" "0105");
  rig.open("7", {1});  // the settings window closed with OK
  rig.link(1)->inject("1230" "0101E");
  ASSERT_EQ(rig.host.calls.size(), 1u);
  EXPECT_EQ(rig.host.calls[0].number.trimmed(), "0101");
}

TEST(CallerDevices, MosonReachesTheParser) {
  ClockGuard clock;
  Rig rig;
  rig.open("7", {1}, false, true);
  // The frame says 03-03 12:30, but with mosOn set the call carries the clock's 2026.01.05 10:00.
  rig.link(1)->inject("SI1" "03031230" "0101E");
  ASSERT_EQ(rig.host.calls.size(), 1u);
  EXPECT_EQ(rig.host.calls[0].dateTime, "2026.01.05 10:00");
}

TEST(CallerDevices, LostPortIsReopenedWhenItComesBack) {
  ClockGuard clock;
  Rig rig;
  // With 20 ms between tries, the waits below leave time for several of them.
  rig.devices.setReconnectInterval(20);
  rig.open("7", {1, 2});
  rig.link(1)->clearWritten();
  rig.link(2)->clearWritten();
  rig.host.pane.clear();
  rig.link(1)->refuseOpen = true;  // pulled out: opening fails until it is back
  rig.link(1)->unplug("gone");
  EXPECT_TRUE(rig.devices.reconnecting(1));
  // Refused tries must not raise openCount, since the count is expected to grow by exactly one
  // when the port returns.
  const int opensBefore = rig.link(1)->openCount();
  QTest::qWait(150);
  EXPECT_FALSE(rig.link(1)->isOpen());
  EXPECT_TRUE(rig.devices.reconnecting(1));
  // Failed tries say nothing more.
  EXPECT_EQ(rig.host.pane.size(), 4);

  static_cast<FixedClock&>(appclock::get()).set(QDateTime(QDate(2026, 1, 5), QTime(10, 2, 30)));
  rig.link(1)->refuseOpen = false;  // plugged in again
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.link(1)->isOpen(); }, 5000));
  EXPECT_EQ(rig.link(1)->openCount(), opensBefore + 1);
  EXPECT_FALSE(rig.devices.reconnecting(1));
  EXPECT_EQ(rig.host.pane,
            portLines(1, " 콜스타 버퍼기능 단말기가 초기화에 문제가 발생하였습니다.") +
                QStringList{" 2026.01.05 10:00:07 연결이 끊어졌습니다. 다시 연결되면 자동으로 엽니다."} +
                portLines(1, " 콜스타 버퍼기능 단말기가 정상적으로 준비되었습니다.") +
                QStringList{" 2026.01.05 10:02:30 다시 연결되었습니다."});
  // The box is polled for what it kept meanwhile, the other port is left alone.
  EXPECT_EQ(rig.link(1)->written(), CallstarParser::pollBytes());
  EXPECT_EQ(rig.link(2)->written(), QByteArray());
  // Once open it stays as it is: no further opens.
  QTest::qWait(100);
  EXPECT_EQ(rig.link(1)->openCount(), opensBefore + 1);
}

TEST(CallerDevices, ReopeningOrClosingTheDevicesEndsTheTries) {
  Rig rig;
  rig.devices.setReconnectInterval(20);
  for (bool closeThem : {true, false}) {
    SCOPED_TRACE(closeThem);
    rig.open("8", {1});
    rig.link(1)->refuseOpen = true;
    rig.link(1)->unplug("gone");
    ASSERT_TRUE(rig.devices.reconnecting(1));
    if (closeThem) {
      rig.devices.CloseDevices();
    } else {
      rig.link(1)->refuseOpen = false;
      rig.open("8", {2});  // port 1 no longer used
    }
    EXPECT_FALSE(rig.devices.reconnecting(1));
    // From here a try would succeed, so an unchanged openCount shows that none is made. It also
    // lets the next round open port 1 again.
    rig.link(1)->refuseOpen = false;
    const int opens = rig.link(1)->openCount();
    QTest::qWait(100);
    EXPECT_EQ(rig.link(1)->openCount(), opens);
    EXPECT_FALSE(rig.link(1)->isOpen());
  }
}
