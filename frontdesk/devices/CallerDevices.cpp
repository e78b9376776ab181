/*
 * Ties up to five serial links to one parser chosen by the model setting. OpenDevices makes the
 * parser, opens the used ports and reports each one; received bytes then go from the link through
 * ComPortRxChar to the parser, whose answers come back through sendToUsedPorts. A port that fails
 * is marked in lost_, and one shared timer tries the marked ports until none is waiting. New
 * settings reach the parser and the open ports only with the next OpenDevices.
 */
#include "frontdesk/devices/CallerDevices.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtDebug>
#include <algorithm>

#include "core/lib/Clock.h"
#include "frontdesk/devices/BurumiParser.h"
#include "frontdesk/devices/CallKeeperParser.h"
#include "frontdesk/devices/CallstarParser.h"
#include "frontdesk/devices/UsbCallstarParser.h"

namespace {
const QString kReady = QStringLiteral(" 정상적으로 준비되었습니다.");
const QString kFailed = QStringLiteral(" 초기화에 문제가 발생하였습니다.");
// A port without modem lines (a pseudo-terminal, some USB adapters) refuses DTR/RTS
// and still carries the box's calls.
const QString kNoModemLines = QStringLiteral(" (이 포트는 DTR/RTS 신호를 쓸 수 없지만 발신번호 수신에는 지장이 없습니다.)");
// How often a lost port is tried again.
constexpr int kReconnectMs = 2000;

QString stamp() { return appclock::get().now().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")); }
}  // namespace

CallerDevices::CallerDevices(CallerDeviceHost& host, SerialLinkFactory factory, QObject* parent)
    : QObject(parent), host_(host), factory_(std::move(factory)), reconnectTimer_(new QTimer(this)) {
  reconnectTimer_->setInterval(kReconnectMs);
  connect(reconnectTimer_, &QTimer::timeout, this, &CallerDevices::tryReconnect);
}

// Intervals below 10 ms are raised to 10, so a zero or negative value cannot make the timer fire
// without pause.
void CallerDevices::setReconnectInterval(int ms) { reconnectTimer_->setInterval(std::max(10, ms)); }
int CallerDevices::reconnectInterval() const { return reconnectTimer_->interval(); }

CallerDevices::~CallerDevices() { CloseDevices(); }

// Each name starts with a blank and ends with its Korean subject particle, so kReady or kFailed
// can be appended to make a whole sentence.
QString CallerDevices::deviceName(const QString& model) {
  const QString m = model.trimmed();
  if (m == QLatin1String("4")) return QStringLiteral(" 부르미 고객관리 CID 단말기가");
  if (m == QLatin1String("5")) return QStringLiteral(" 콜키퍼 CID 단말기가");
  if (m == QLatin1String("7")) return QStringLiteral(" 콜스타 버퍼기능 단말기가");
  if (m == QLatin1String("8")) return QStringLiteral(" 콜스타 USB전용 단말기가");
  if (m == QLatin1String("9")) return QStringLiteral(" 디지탈키폰 LDK50/100 시스템이");
  return QString();
}

SerialSettings CallerDevices::portSettings(const QString& model) {
  SerialSettings s;
  if (model.trimmed() == QLatin1String("5")) {
    s.baudRate = 1200;
    // A payload byte equal to its key byte arrives as NUL after scrambling. It counts toward the
    // frame's length, so dropping it would make the parser take a byte of the next frame instead.
    s.discardNul = false;
    s.dtr = false;
    s.rts = true;
  } else {
    s.baudRate = 19200;
    s.discardNul = true;
    s.dtr = true;
    s.rts = false;
  }
  return s;
}

SerialLink* CallerDevices::link(int port) const {
  return port >= 1 && port <= 5 ? links_[port - 1].get() : nullptr;
}

void CallerDevices::addPortLines(int port, const QString& text) {
  host_.addDeviceLogLines({QString(), QStringLiteral(" 통신포트 COM") + QString::number(port), text});
}

void CallerDevices::OpenDevices(bool reload) {
  // Pending events run before the settings are read, so a handler called here can still change
  // what is opened.
  QCoreApplication::processEvents();
  const QString model = settings_.model.trimmed();
  const QString name = deviceName(model);
  const SerialSettings portSet = portSettings(model);
  // With an unchanged model the parser is kept, and with it any half-read frame and a pending
  // StatusRequested. For a model without a parser this is tried again at each call and parser_
  // stays null.
  if (!parser_ || parserModel_ != model) {
    parser_ = makeCallerIdParser(model, host_, [this](const QByteArray& b) { sendToUsedPorts(b); });
    parserModel_ = model;
  }
  // Set on each opening because a kept parser would otherwise go on with the earlier MOSON value.
  if (auto* callstar = dynamic_cast<CallstarParser*>(parser_.get())) callstar->mosOn = settings_.mosOn;
  host_.clearDeviceLog();
  // Forgets earlier losses, so the timer does not work on ports that are being reopened below.
  stopReconnecting();

  for (int n = 1; n <= 5; ++n) {
    if (!used(n)) {
      if (links_[n - 1]) links_[n - 1]->close();
      continue;
    }
    // A link is made and connected once and then reused, even after its port was closed as unused;
    // connecting again at each opening would deliver every receive event twice.
    if (!links_[n - 1]) {
      links_[n - 1] = factory_ ? factory_(QStringLiteral("COM%1").arg(n)) : nullptr;
      if (SerialLink* l = links_[n - 1].get()) {
        connect(l, &SerialLink::bytesReceived, this,
                [this, n](const QByteArray& bytes) { ComPortRxChar(n, bytes); });
        connect(l, &SerialLink::failed, this, [this, n](const QString&) { onPortFailed(n); });
      }
    }
    SerialLink* l = links_[n - 1].get();
    // The port may still be open with another model's settings, so it is closed before it is
    // opened with portSet.
    if (l) l->close();
    if (l && l->open(portSet)) {
      host_.showDeviceLogTab();
      addPortLines(n, name + kReady);
      if (!l->warnings().isEmpty()) host_.addDeviceLogLines({kNoModemLines});
      // The poll goes to every used port open at this moment, not just port n: with COM1 and COM2
      // in use, COM1 is polled again when COM2 opens.
      if (model == QLatin1String("7")) PollCallstar();
    } else {
      if (l) qWarning().noquote() << l->errorText();
      // Also reached when there is no link at all. This branch sets no lost flag, so it does not
      // itself start the reconnect tries.
      addPortLines(n, name + kFailed);
    }
  }

  if (onStartTelephoneServices) onStartTelephoneServices();
  if (reload && onReloadGrid) onReloadGrid();
}

void CallerDevices::CloseDevices() {
  // The timer is stopped first; a later tick would otherwise reopen a lost port after the devices
  // were closed.
  stopReconnecting();
  for (auto& l : links_)
    if (l) l->close();
}

void CallerDevices::stopReconnecting() {
  lost_.fill(false);
  reconnectTimer_->stop();
}

void CallerDevices::onPortFailed(int port) {
  if (SerialLink* l = link(port)) qWarning().noquote() << l->errorText();
  host_.showDeviceLogTab();
  addPortLines(port, deviceName(settings_.model) + kFailed);
  // The failure is reported for any port, but only a used one is tried again.
  if (!used(port)) return;
  host_.addDeviceLogLines({QStringLiteral(" %1 연결이 끊어졌습니다. 다시 연결되면 자동으로 엽니다.").arg(stamp())});
  lost_[port - 1] = true;
  // A running timer is left alone, since a restart would put off the next try for ports lost
  // earlier.
  if (!reconnectTimer_->isActive()) reconnectTimer_->start();
}

void CallerDevices::tryReconnect() {
  const QString model = settings_.model.trimmed();
  bool waiting = false;
  for (int n = 1; n <= 5; ++n) {
    if (!lost_[n - 1]) continue;
    SerialLink* l = link(n);
    // The settings may have changed since the loss; a port no longer used is forgotten without a
    // message.
    if (!used(n) || !l) {
      lost_[n - 1] = false;
      continue;
    }
    // A link that is already open counts as back and is not opened a second time.
    if (!l->isOpen() && !l->open(portSettings(model))) {
      waiting = true;  // not back yet; quietly tried again
      continue;
    }
    lost_[n - 1] = false;
    host_.showDeviceLogTab();
    addPortLines(n, deviceName(model) + kReady);
    host_.addDeviceLogLines({QStringLiteral(" %1 다시 연결되었습니다.").arg(stamp())});
    // The box's buffered calls come with the answer to its poll.
    if (model == QLatin1String("7")) l->write(CallstarParser::pollBytes());
  }
  // If COM1 and COM3 are lost and only COM1 is back, COM3 has set waiting and the timer runs on.
  if (!waiting) reconnectTimer_->stop();
}

void CallerDevices::sendToUsedPorts(const QByteArray& bytes) {
  for (int n = 1; n <= 5; ++n) {
    SerialLink* l = link(n);
    if (used(n) && l && l->isOpen()) l->write(bytes);
  }
}

void CallerDevices::PollBurumi() { sendToUsedPorts(BurumiParser::pollBytes()); }
void CallerDevices::PollCallstar() { sendToUsedPorts(CallstarParser::pollBytes()); }
void CallerDevices::PollUsbCallstar() { sendToUsedPorts(UsbCallstarParser::pollBytes()); }

void CallerDevices::PollStatus() {
  const QString model = settings_.model.trimmed();
  if (model == QLatin1String("4")) PollBurumi();
  else if (model == QLatin1String("7")) PollCallstar();
  else if (model == QLatin1String("8")) PollUsbCallstar();
  else if (auto* keeper = dynamic_cast<CallKeeperParser*>(parser_.get())) keeper->StatusRequested = true;
}

bool CallerDevices::StatusRequested() const {
  auto* keeper = dynamic_cast<CallKeeperParser*>(parser_.get());
  return keeper && keeper->StatusRequested;
}

void CallerDevices::ComPortRxChar(int port, const QByteArray& bytes) {
  if (parser_) parser_->feed(port, bytes);
}
