/*
 * Holds the picked members in a fixed array with places counted from 1, and turns worked minutes
 * into points by steps.
 */
#include "staffing/orders/PartTable.h"

#include "core/lib/DateHelpers.h"

#include <stdexcept>

bool TPartArray::add(const TPartTable& member) {
  if (full()) return false;
  items_[std::size_t(count_)] = member;
  ++count_;
  return true;
}

const TPartTable& TPartArray::at(int place) const {
  if (place < 1 || place > count_) throw std::out_of_range("TPartArray place");
  return items_[std::size_t(place - 1)];
}

TPartTable& TPartArray::at(int place) {
  if (place < 1 || place > count_) throw std::out_of_range("TPartArray place");
  return items_[std::size_t(place - 1)];
}

double PointsForMinutes(qint64 minutes) {
  // Negative minutes end here too.
  if (minutes < 16) return 0.0;
  if (minutes <= 40) return 0.5;
  if (minutes <= 74) return 1.0;
  if (minutes <= 104) return 1.5;
  if (minutes >= 585) return 10.0;
  // Whole-number division counts full half hours only: 164 minutes give 59 / 30 = 1 and 2.5
  // points, 165 give 3.0, 584 give 9.5.
  return 2.0 + 0.5 * double((minutes - 105) / 30);
}

double PointsForTime(const QString& startDate, const QString& startTime, const QString& endDate,
                     const QString& endTime) {
  return PointsForMinutes(MinutesBetweenTimes(startDate, startTime, endDate, endTime));
}
