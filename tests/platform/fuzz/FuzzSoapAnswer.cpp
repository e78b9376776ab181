// libFuzzer target: any bytes as the tax-invoice service's answer, read as each kind
// of result, and as a request envelope the stand-in reads. Built only by ./dev fuzz.

#include "platform/ETaxService.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (auto kind : {SoapETaxService::ResultKind::Integer, SoapETaxService::ResultKind::Text, SoapETaxService::ResultKind::Record}) {
    const ETaxReply r = SoapETaxService::ReadAnswer(QStringLiteral("GetTaxInvoiceState"), body, kind);
    if (!r.answered() && r.message.isEmpty()) __builtin_trap();  // a failure always says why
  }
  SoapNode element;
  QString error;
  if (!ReadSoapBodyElement(body, &element, &error) && error.isEmpty()) __builtin_trap();
  return 0;
}
