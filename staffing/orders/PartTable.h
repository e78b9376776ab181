#pragma once
// Members picked in the dispatch roster and handed to order entry, and the points a
// member earns for the time worked on an order line.

#include <QString>

#include <array>

// One member picked in the dispatch roster. The roster fills the fields below; every
// other place of the record stays empty.
struct TPartTable {
  int Index = 0;
  QString MemberNo;
  QString MemberName;
  QString AgeClass;        // BIGO of PJTBL02.DBF
  QString SkillClass;      // BIGO of PJTBL03.DBF
  QString TeamName;
  QString TeamNo;
  QString Area;
  QString DispatchStatus;
  QString SiteName;
};

// The members handed over at once: places 1 to 40 (at(1) is the first).
class TPartArray {
 public:
  static constexpr int kCapacity = 40;

  int count() const { return count_; }
  bool full() const { return count_ >= kCapacity; }
  // Adds a member behind the last one; false (and nothing added) when full.
  bool add(const TPartTable& member);
  // Place 1..count(); throws std::out_of_range outside it.
  const TPartTable& at(int place) const;
  TPartTable& at(int place);
  void clear() { count_ = 0; items_ = {}; }

 private:
  std::array<TPartTable, kCapacity> items_{};
  int count_ = 0;
};

// Points for the time from start to end (dates "YYYY.MM.DD", times "HH:MM"): below 16
// minutes 0.0, 16 to 40 0.5, 41 to 74 1.0, 75 to 104 1.5, then 2.0 at 105 minutes and
// 0.5 more for each further 30 minutes, 10.0 from 585 minutes on. An end before the
// start gives 0.0.
double PointsForMinutes(qint64 minutes);
double PointsForTime(const QString& startDate, const QString& startTime, const QString& endDate,
                     const QString& endTime);
