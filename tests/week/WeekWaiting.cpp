// The office week's checks that meet faults already known and being mended: each
// is reported loudly while it fails, but does not fail the week. A check whose fault
// is mended is taken off this list, so that it fails the week again if it comes back.

#include "tests/week/WeekChecks.h"

namespace week {

const std::vector<Waiting>& WaitingChecks() {
  static const std::vector<Waiting> kWaitingFor = {
      {QStringLiteral("* / 문자메시지 / * 021234567*"),
       QStringLiteral("a valid Seoul number written without dashes (021234567) is refused as a recipient")},
      {QStringLiteral("* / 현금영수증 / 합계가 다른 영수증 거절"),
       QStringLiteral("a cash receipt whose total is not supply + VAT is saved")},
  };
  return kWaitingFor;
}

}  // namespace week
