// The office week's checks that meet faults already known and being mended: each
// is reported loudly while it fails, but does not fail the week. A check whose fault
// is mended is taken off this list, so that it fails the week again if it comes back.

#include "tests/week/WeekChecks.h"

namespace week {

const std::vector<Waiting>& WaitingChecks() {
  static const std::vector<Waiting> kWaitingFor = {
  };
  return kWaitingFor;
}

}  // namespace week
