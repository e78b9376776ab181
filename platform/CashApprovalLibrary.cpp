/*
 * Decides which approval library the program talks to and holds the few texts and settings that go
 * with the choice. The choice is made anew on each create() call, so a factory or environment
 * variable set later affects only libraries made after it.
 */
#include "platform/CashApprovalLibrary.h"

#include "platform/FakeCashApprovalLibrary.h"

namespace cashapproval {

QByteArray serverAddress() {
  // Placeholder from the documentation range (RFC 5737); the company's real server
  // address belongs here.
  return QByteArrayLiteral("203.0.113.10");
}

namespace {
// Kept inside a function so that it exists at first use, whatever the order of static
// initialisation.
Factory& currentFactory() {
  static Factory factory;
  return factory;
}
}  // namespace

std::unique_ptr<CashApprovalLibrary> create() {
  if (currentFactory()) return currentFactory()();
  if (qEnvironmentVariable("QUORVELA_ECASH") == QLatin1String("loopback")) {
    auto fake = std::make_unique<FakeCashApprovalLibrary>();
    fake->setLogFile(qEnvironmentVariable("QUORVELA_ECASH_LOG"));
    // 0 when unset or not a number.
    fake->delayMs = qEnvironmentVariableIntValue("QUORVELA_ECASH_DELAY_MS");
    return fake;
  }
  return std::make_unique<UnavailableCashApprovalLibrary>();
}

void setFactory(Factory factory) { currentFactory() = std::move(factory); }

}  // namespace cashapproval

QString UnavailableCashApprovalLibrary::unavailableText() const {
  return QStringLiteral(
      "현금영수증 승인은 이 시스템에서 사용할 수 없습니다.\r\r"
      "승인 라이브러리는 Windows 전용이어서 이 시스템에는 없습니다.\r"
      "승인, 승인취소, 가맹점 확인 요청은 보내지 않았으며 자료는 바뀌지 않았습니다.");
}
