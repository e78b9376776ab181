/*
 * Turns the week's comparisons into gtest failures that carry a name built from day, window and
 * field, and hands the outcome back so that a caller can stop where later steps depend on it.
 */
#include "tests/week/WeekChecks.h"

#include <gtest/gtest.h>

namespace week {

namespace {

// The quotes make an empty value or trailing blanks visible in a failure.
QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

}  // namespace

bool Checks::record(const QString& name, bool held, const QString& detail) {
  // ADD_FAILURE marks the test as failed but lets it run on, so one run can report several broken
  // checks.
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

}  // namespace week
