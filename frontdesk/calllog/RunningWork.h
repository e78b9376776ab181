#pragma once
// Work of the program's windows that is still on the stack: a command of a window
// with whatever question boxes, dialogs and loops it opens. The auto-close
// confirmation closes working windows only once none runs (KVCallerYN.h), so that
// no window is closed under work that still uses it.
//
//   void TFormX::ImportClick() {
//     RunningWork work;   // held until the command returns, exceptions included
//     ...
//   }

class RunningWork {
 public:
  RunningWork() { enter(); }
  ~RunningWork() { leave(); }
  RunningWork(const RunningWork&) = delete;
  RunningWork& operator=(const RunningWork&) = delete;

  // For work whose start and end are not one scope: every enter() is matched by one leave().
  static void enter();
  static void leave();
  // How much is running now.
  static int count();
};
