#pragma once
// What a lock that has to wait tells the program while it waits.
//
// ofd::lock() calls the hook with Begin once its first try failed, with Waiting
// between later tries (the time waited so far), and with End once it took the lock
// or gave up - also when the hook itself threw. The hook runs on the waiting thread;
// a hook that lets other work run (an event loop) may be entered again by a lock of
// that work (nested waits), and must keep that work off the waiting cursor. None by
// default: the engine knows nothing of windows.

#include <chrono>
#include <functional>

namespace xbase::ofd {

enum class WaitPhase { Begin, Waiting, End };
using WaitHook = std::function<void(WaitPhase phase, std::chrono::milliseconds elapsed)>;

// Sets the process-wide hook (an empty one removes it); gives back the one it replaces.
WaitHook setWaitHook(WaitHook hook);
// The hook now set (a copy).
WaitHook currentWaitHook();

// One wait as the lock loop tells it: Begin on construction, waiting() between tries,
// End on destruction (whatever way the wait is left).
class WaitTeller {
 public:
  WaitTeller();
  ~WaitTeller();
  WaitTeller(const WaitTeller&) = delete;
  WaitTeller& operator=(const WaitTeller&) = delete;
  void waiting();

 private:
  std::chrono::milliseconds elapsed() const;
  WaitHook hook_;  // a copy: a nested wait may replace the hook
  std::chrono::steady_clock::time_point start_;
};

}  // namespace xbase::ofd
