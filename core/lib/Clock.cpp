/*
 * Holds the single process-wide clock that callers reach through appclock, and the number
 * generator of the fixed test clock.
 */
#include "core/lib/Clock.h"

#include <QRandomGenerator>

namespace {
class SystemClock : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
  quint32 random(quint32 bound) override { return bound ? QRandomGenerator::global()->bounded(bound) : 0; }
};

std::unique_ptr<Clock>& slot() {
  // Made on first use, so even static initialisers can ask for the time.
  static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
  return clock;
}
}  // namespace

namespace appclock {
// The reference ends with the next install(); do not keep it.
Clock& get() { return *slot(); }
void install(std::unique_ptr<Clock> clock) {
  slot() = clock ? std::move(clock) : std::make_unique<SystemClock>();
}
}  // namespace appclock

quint32 FixedClock::random(quint32 bound) {
  // xorshift32: repeatable for a given seed.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return bound ? state_ % bound : 0;
}
