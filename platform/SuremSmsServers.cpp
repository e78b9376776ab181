/*
 * Chooses the SMS and MMS servers by an exact, case-sensitive match of an environment variable
 * read on each call, and words the notice for systems without them.
 */
#include "platform/SuremSmsServers.h"

#include "platform/FakeSuremSmsServers.h"

QString UnavailableSuremSmsServers::unavailableText() const {
  return QStringLiteral("슈어엠 문자서비스(SMSCall.DLL, MMSCall.DLL)는 윈도우 전용 구성요소로만 접속할 수 있어\r"
                        "이 시스템에서는 사용할 수 없습니다. 문자메시지는 전송되지 않습니다.");
}

std::shared_ptr<SuremSmsServers> CreateSuremSmsServers() {
  if (qEnvironmentVariable("QUORVELA_SMS") == QLatin1String("loopback")) return std::make_shared<FakeSuremSmsServers>();
  return std::make_shared<UnavailableSuremSmsServers>();
}
