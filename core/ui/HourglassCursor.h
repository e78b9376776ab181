#pragma once
// The hourglass over the whole application for as long as the object lives:
//   { HourglassCursor hourglass; ...long work... }
// Without a window system (a console run) there is no cursor to change, and nothing happens.

#include <QApplication>

struct HourglassCursor {
  HourglassCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (shown_) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~HourglassCursor() {
    if (shown_) QApplication::restoreOverrideCursor();
  }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;

 private:
  bool shown_;
};
