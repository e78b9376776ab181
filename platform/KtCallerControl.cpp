/*
 * Reads QUORVELA_TELEPHONE at every factory call and compares it exactly, so "Loopback" with a
 * capital still yields the control whose log-ins fail.
 */
#include "platform/KtCallerControl.h"

#include "platform/FakeKtCallerControl.h"

QString UnavailableKtCallerControl::unavailableText() const {
  return QStringLiteral("KT 발신자표시(KT OPEN API) 서비스는 이 시스템에서 사용할 수 없습니다.");
}

std::unique_ptr<KtCallerControl> CreateKtCallerControl(QObject* parent) {
  if (qEnvironmentVariable("QUORVELA_TELEPHONE") == QLatin1String("loopback"))
    return std::make_unique<FakeKtCallerControl>(parent);
  return std::make_unique<UnavailableKtCallerControl>(parent);
}
