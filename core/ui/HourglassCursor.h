#pragma once
// The hourglass over the whole application for as long as the object lives:
//   { HourglassCursor hourglass; ...long work... }

#include <QApplication>

struct HourglassCursor {
  HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};
