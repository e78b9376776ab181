#pragma once
// Waiting for a record or file that another workstation holds, without freezing.
//
// install() gives the data engine a lock-wait hook (once, at program start). While a
// lock waits (up to its 60-second time-out) the hook keeps the event loop running:
// calls keep being recorded and shown, timers keep re-reading lists, other windows
// stay usable. After a short moment the waiting window shows a wait cursor and a
// line saying that it waits for a record in use elsewhere; its own mouse, keys and
// close are held back until the wait ends, so it cannot start a second change of
// what it is changing. Waits inside a wait (a timer's lock) nest. Once the program
// is ending (core/lib/ProgramEnd.h) a wait gives up at once, as if its time had run out.
//
// Work run by a timer during a wait must not touch a cursor that is mid-operation:
// windows keep their own guards (a command counter, a busy flag) and their timers
// skip while one is set. waiting() tells whether any lock wait is in progress.

#include <QString>

class QWidget;

namespace lockwait {

// The line the waiting window shows.
inline const QString kNoticeText = QStringLiteral("다른 곳에서 사용 중인 자료를 기다리고 있습니다");

// Installs the hook (again: nothing changes). uninstall() takes it away (tests).
void install();
void uninstall();
bool installed();

// Whether a lock wait of this thread's event loop is in progress, and how deep.
bool waiting();
int depth();

// The notice of the innermost wait that shows one (nullptr when none shows): a small
// window of its own that stays above the other windows, laid over the lower edge of
// the waiting window (and kept there while that window moves), or at the screen's
// centre when no window waits. Windows a call raises meanwhile stay below it.
QWidget* notice();
// The window the innermost wait holds input back from (nullptr when none).
QWidget* waitingWindow();

// Names the window whose command runs while the object lives: a wait that begins
// meanwhile is that window's, whichever window is active then (the question that
// started the command has closed, a call may have raised another window). A modal
// dialog that waits is still the one that waits. Scopes nest; the innermost counts.
//
//   lockwait::ActingWindow acting(this);
//   DeleteCall(own, call);  // a wait shows its notice on this window
class ActingWindow {
 public:
  explicit ActingWindow(QWidget* window);
  ~ActingWindow();
  ActingWindow(const ActingWindow&) = delete;
  ActingWindow& operator=(const ActingWindow&) = delete;
};

}  // namespace lockwait
