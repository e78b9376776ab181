#include "core/lib/ProgramEnd.h"

#include <atomic>

namespace programend {
namespace {
// Read by worker threads (transfers) as well as the event loop's.
std::atomic<bool> endingFlag{false};
}  // namespace

void begin() { endingFlag.store(true); }
bool ending() { return endingFlag.load(); }
void resetForTests() { endingFlag.store(false); }

}  // namespace programend
