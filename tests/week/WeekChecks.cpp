#include "tests/week/WeekChecks.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdio>

namespace week {

namespace {

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

}  // namespace

// A waiting check's name may hold "*" for any text.
static bool matches(const QString& pattern, const QString& name) {
  QString re;
  for (const QString& part : pattern.split(QLatin1Char('*'))) re += QRegularExpression::escape(part) + QStringLiteral(".*");
  re.chop(2);
  return QRegularExpression(QRegularExpression::anchoredPattern(re)).match(name).hasMatch();
}

const Waiting* Checks::waitingFor(const QString& name) const {
  for (const Waiting& w : WaitingChecks())
    if (matches(w.check, name)) return &w;
  return nullptr;
}

bool Checks::record(const QString& name, bool held, const QString& detail) {
  const Waiting* waiting = waitingFor(name);
  if (waiting) {
    auto& met = waitingMet_[waiting->check];
    if (held) {
      ++met.second;
    } else {
      ++met.first;
      const QString line = name + QStringLiteral(": ") + detail;
      stillWaiting_ << line;
      std::fprintf(stderr, "*** WAITING CHECK FAILS (not counted; waits for: %s)\n    %s\n", qPrintable(waiting->reason),
                   qPrintable(line));
    }
    return held;
  }
  if (!held) ADD_FAILURE() << qPrintable(name) << ": " << qPrintable(detail);
  return held;
}

bool Checks::equal(const QString& window, const QString& field, const QString& actual, const QString& expected) {
  const QString name = day_ + QStringLiteral(" / ") + window + QStringLiteral(" / ") + field;
  return record(name, actual == expected,
                QStringLiteral("is %1, expected %2").arg(quoted(actual), quoted(expected)));
}

bool Checks::that(const QString& window, const QString& field, bool held, const QString& detail) {
  const QString name = day_ + QStringLiteral(" / ") + window + QStringLiteral(" / ") + field;
  return record(name, held, detail.isEmpty() ? QStringLiteral("does not hold") : detail);
}

bool Checks::count(const QString& window, const QString& field, long long actual, long long expected) {
  const QString name = day_ + QStringLiteral(" / ") + window + QStringLiteral(" / ") + field;
  return record(name, actual == expected, QStringLiteral("is %1, expected %2").arg(actual).arg(expected));
}

void Checks::reportWaiting() const {
  std::fprintf(stderr, "\n==================== office week: waiting checks ====================\n");
  for (const Waiting& w : WaitingChecks()) {
    auto it = waitingMet_.find(w.check);
    const char* state = it == waitingMet_.end()    ? "not met this run"
                        : it->second.first > 0     ? "STILL FAILS"
                                                   : "NOW HOLDS - take it off the waiting list";
    std::fprintf(stderr, "  %-40s %s", qPrintable(w.check), state);
    if (it != waitingMet_.end()) std::fprintf(stderr, " (%d failed, %d held)", it->second.first, it->second.second);
    std::fprintf(stderr, "\n      waits for: %s\n", qPrintable(w.reason));
  }
  std::fprintf(stderr, "=====================================================================\n");
}

}  // namespace week
