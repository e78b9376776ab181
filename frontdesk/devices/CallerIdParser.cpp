/*
 * Holds what the model parsers share: the factory that picks one, the checks on a number's
 * characters, and the log lines for status replies and refused frames. A parser checks a frame
 * first and then either records the call or hands the frame to refuse, which keeps a count per
 * port so that a noisy line cannot flood the pane. Times come from appclock.
 */
#include "frontdesk/devices/CallerIdParser.h"

#include "core/lib/Clock.h"
#include "frontdesk/devices/BurumiParser.h"
#include "frontdesk/devices/CallKeeperParser.h"
#include "frontdesk/devices/CallstarParser.h"
#include "frontdesk/devices/KeyphoneParser.h"
#include "frontdesk/devices/UsbCallstarParser.h"

QString CallerIdParser::nowText() {
  return appclock::get().now().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

void CallerIdParser::showStatus(int port, const QString& statusText) {
  host_.showDeviceLogTab();
  // The status text ends in "COM", so the port number is appended directly to it.
  host_.addDeviceLogLines({QString(),
                           QStringLiteral(" 현재시간: ") +
                               appclock::get().now().toString(QStringLiteral("HH:mm:ss")),
                           statusText + QString::number(port),
                           QStringLiteral(" 에서 정상적으로 동작하고 있습니다.")});
}

void CallerIdParser::refuse(int port, const QByteArray& frame, const QString& why) {
  if (!validPort(port)) return;
  Refused& r = refused_[size_t(port - 1)];
  const qint64 now = appclock::get().now().toMSecsSinceEpoch();
  // lastMs starts at 0, so a port's first refusal begins a new run. A clock set back also begins
  // one, while a gap of exactly 60 seconds does not.
  if (now - r.lastMs > 60 * 1000 || now < r.lastMs) r.count = 0;  // a quiet minute ends a run
  r.lastMs = now;
  const long long n = ++r.count;
  // Refusals 1 to 20 are shown singly, 21 to 1019 add nothing, and 1020 gives the first count
  // line, then 2020; the line states the whole run's total.
  if (n <= kRefusedShown) {
    QString shown = QString::fromLatin1(frame.left(40).toHex(' ').toUpper());
    if (frame.size() > 40) shown += QStringLiteral(" …");
    host_.addDeviceLogLines({QStringLiteral(" 통신포트 COM%1: 전화 자료가 아니라서 버렸습니다 (%2) [%3]")
                                 .arg(port)
                                 .arg(why, shown)});
  } else if ((n - kRefusedShown) % kRefusedPerLine == 0) {
    host_.addDeviceLogLines({QStringLiteral(" 통신포트 COM%1: 전화 자료가 아닌 자료를 모두 %2건 버렸습니다.").arg(port).arg(n)});
  }
}

bool CallerIdParser::isCallNumber(const QByteArray& number) {
  // "?" counts only when it stands alone, so "?1" fails in the loop, while an empty number passes
  // it.
  if (number == "?") return true;
  for (char c : number)
    if (!((c >= '0' && c <= '9') || c == '*' || c == '#' || c == '-')) return false;
  return true;
}

std::optional<QByteArray> CallerIdParser::numberField(const QByteArray& field) {
  qsizetype end = field.size();
  while (end > 0 && field.at(end - 1) == ' ') --end;
  // "010  " becomes "010" and an all-blank field becomes an empty, withheld number; a blank before
  // or inside the number stays and fails the check.
  const QByteArray number = field.left(end);
  if (!isCallNumber(number)) return std::nullopt;
  return number;
}

std::unique_ptr<CallerIdParser> makeCallerIdParser(const QString& model, CallerDeviceHost& host,
                                                   CallerIdParser::SendFn send) {
  const QString m = model.trimmed();
  if (m == QLatin1String("4")) return std::make_unique<BurumiParser>(host, std::move(send));
  if (m == QLatin1String("5")) return std::make_unique<CallKeeperParser>(host, std::move(send));
  if (m == QLatin1String("7")) return std::make_unique<CallstarParser>(host, std::move(send));
  if (m == QLatin1String("8")) return std::make_unique<UsbCallstarParser>(host, std::move(send));
  if (m == QLatin1String("9")) return std::make_unique<KeyphoneParser>(host, std::move(send));
  return nullptr;
}
