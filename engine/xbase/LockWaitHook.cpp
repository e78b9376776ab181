/*
 * Keeps one process-wide hook behind a mutex and reports a lock wait to it. WaitTeller copies the
 * hook once and calls it outside the mutex, so a hook may itself call setWaitHook() without a
 * deadlock.
 */
#include "engine/xbase/LockWaitHook.h"

#include <mutex>
#include <utility>

namespace xbase::ofd {

namespace {
std::mutex hookMutex;
WaitHook& hookSlot() {
  static WaitHook hook;
  return hook;
}
}  // namespace

WaitHook setWaitHook(WaitHook hook) {
  std::lock_guard<std::mutex> guard(hookMutex);
  return std::exchange(hookSlot(), std::move(hook));
}

WaitHook currentWaitHook() {
  std::lock_guard<std::mutex> guard(hookMutex);
  return hookSlot();
}

WaitTeller::WaitTeller() : hook_(currentWaitHook()), start_(std::chrono::steady_clock::now()) {
  if (hook_) hook_(WaitPhase::Begin, std::chrono::milliseconds(0));
}

WaitTeller::~WaitTeller() {
  if (!hook_) return;
  // A destructor is noexcept: an exception leaving it would end the program.
  try {
    hook_(WaitPhase::End, elapsed());
  } catch (...) {
  }
}

void WaitTeller::waiting() {
  if (hook_) hook_(WaitPhase::Waiting, elapsed());
}

std::chrono::milliseconds WaitTeller::elapsed() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
}

}  // namespace xbase::ofd
