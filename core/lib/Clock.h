#pragma once
// The one source of "now" and of random numbers, so that tests can fix them.

#include <QDateTime>
#include <memory>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;           // local time, milliseconds included
  virtual quint32 random(quint32 bound) = 0;   // 0 <= result < bound (0 for bound 0)

  QDate today() const { return now().date(); }
};

namespace appclock {
Clock& get();
// Installs a clock (tests); nullptr restores the system clock.
void install(std::unique_ptr<Clock> clock);
}  // namespace appclock

// A clock that stands still at a given moment and advances only when told; random
// numbers come from a seeded generator. For tests.
class FixedClock : public Clock {
 public:
  explicit FixedClock(QDateTime at, quint32 seed = 1) : at_(std::move(at)), state_(seed ? seed : 1) {}
  QDateTime now() const override { return at_; }
  quint32 random(quint32 bound) override;
  void set(QDateTime at) { at_ = std::move(at); }
  void advanceMs(qint64 ms) { at_ = at_.addMSecs(ms); }

 private:
  QDateTime at_;
  quint32 state_;
};
