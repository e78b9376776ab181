#pragma once
// Calls per day of one year, as the totals window and the yearly report show them.
//
// Only the older log KVCID.DBF is counted (calls still in the current log are not).
// The year's calls are read through the CIDDATE tag, from YYYY.01.01 to YYYY.12.31
// (the date texts compared), in date and time order. A call from the same number
// as the call before it is not counted, however far apart the two are. A call is
// counted on the month and day its date text names: "2024.02.30" on day 30 of
// February; a date whose month is not 01-12 or whose day is not 01-31 (or that is
// not written as digits) is counted nowhere.

#include "core/data/DataSet.h"

#include <QString>
#include <functional>

struct CallCounts {
  int Year = 0;
  // Counts[m][d]: calls on day d (1-31) of month m (1-12); Counts[m][32] the month's
  // total. Row and column 0 are unused.
  int Counts[13][33] = {};

  void clear();
  qint64 yearTotal() const;  // the twelve month totals
  // The day with the most calls (on a tie the earliest month, then the earliest day);
  // false when no day has a call.
  bool busiestDay(int* month, int* day) const;
};

// The code of a number in the report's keys: 1-9 as the digit, 10 and above as a
// capital letter from "A" (10 A, 12 C, 31 V, 32 W).
QString CountKeyCode(int n);

// Counts the calls of counts.Year in the open older log (counts cleared first).
// progress(day, days) is called as the calls are read, with the day of the year
// reached (1 .. 365 or 366); returning false stops, and the counts made so far stay.
// Returns false when stopped. Throws xbase::Error.
bool CountCallsOfYear(DataSet& olderLog, CallCounts& counts,
                      const std::function<bool(int day, int days)>& progress = {});
