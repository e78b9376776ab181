/*
 * Makes a new access object at each call; QUORVELA_SMS must equal "loopback" exactly, in lower
 * case, or the object returned refuses to create servers.
 */
#include "platform/NamooSmsServer.h"

#include "platform/FakeNamooSmsCom.h"

QString UnavailableNamooSmsCom::unavailableText() const {
  return QStringLiteral("나무넷 문자서비스(NamooSMSCOM.DLL)는 윈도우 전용 구성요소로만 접속할 수 있어\r"
                        "이 시스템에서는 사용할 수 없습니다. 문자메시지는 전송되지 않습니다.");
}

std::shared_ptr<NamooSmsCom> CreateNamooSmsCom() {
  if (qEnvironmentVariable("QUORVELA_SMS") == QLatin1String("loopback")) return std::make_shared<FakeNamooSmsCom>();
  return std::make_shared<UnavailableNamooSmsCom>();
}
