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
  host_.addDeviceLogLines({QString(),
                           QStringLiteral(" 현재시간: ") +
                               appclock::get().now().toString(QStringLiteral("HH:mm:ss")),
                           statusText + QString::number(port),
                           QStringLiteral(" 에서 정상적으로 동작하고 있습니다.")});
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
