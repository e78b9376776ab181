#pragma once
// Deleting the calls of a date range from a call log (the bulk delete window's
// work), safe while other workstations go on recording calls in the same log:
// - only the calls that existed when the delete began are considered; calls that
//   arrive meanwhile are never touched;
// - each call is locked before it is deleted; one held by another workstation is
//   left (and counted as left), never waited for long;
// - under the lock its date is read again, and it is deleted only when it is still
//   a complete call inside the range: a record still being written (blank) or a call
//   whose date is not a date "YYYY.MM.DD" is never deleted.
// Records are marked deleted one by one and nothing is packed, so the log windows of
// every workstation keep reading the log meanwhile.

#include "core/data/DataSet.h"

#include <QString>
#include <functional>

// The range typed in the window, checked. A start date with a blank end date is that
// one day; a blank start date with an end date is every call up to and including the
// end date; both blank is no range.
struct PurgeRange {
  bool ok = false;
  QString from;     // "YYYY.MM.DD", empty: from the first call
  QString to;       // "YYYY.MM.DD"
  QString message;  // why the range cannot be used (when !ok)
};
PurgeRange CheckPurgeRange(const QString& fromText, const QString& toText);

// "YYYY.MM.DD" with digits and dots in their places (the calendar is not checked:
// "2024.02.30" is a date text).
bool IsDateText(const QString& text);

struct PurgeResult {
  int considered = 0;  // calls inside the range when the delete began
  int deleted = 0;
  int left = 0;        // calls of the range left: locked by another workstation, or failed
  int notReached = 0;  // calls of the range not reached because the user stopped
  bool cancelled = false;
  QString error;       // the engine's message when the work stopped on an error
};

// Deletes the calls of range (ok) from the open log. progress(done, total) is called
// as the calls are worked through; returning false stops (cancelled). The table is
// flushed to disk at the end.
PurgeResult DeleteCallsInRange(DataSet& log, const PurgeRange& range,
                               const std::function<bool(int done, int total)>& progress = {},
                               int lockWaitMs = 1000);

// What the window tells the user afterwards; empty when everything asked was deleted.
QString PurgeResultMessage(const PurgeResult& result);
