#pragma once
// Open-file-description byte-range locks (F_OFD_SETLK): owned by one descriptor,
// not by the process, so two descriptors of one process exclude each other and
// closing one drops only its own locks.

#include <chrono>
#include <cstdint>
#include <functional>

namespace xbase::ofd {

enum class LockType { Read, Write };

// True when the lock was taken, false when someone else holds it. A failure for any
// other reason (a write lock through a descriptor opened read-only, no lock support)
// throws Error(Kind::Io) at once with the reason in Korean; lock() does not wait then.
bool tryLock(int fd, std::int64_t offset, std::int64_t length, LockType type);
// Waits up to timeoutMs (polling), then throws Error(Kind::Locked, kLockFailureMessage).
void lock(int fd, std::int64_t offset, std::int64_t length, LockType type, int timeoutMs);
void unlock(int fd, std::int64_t offset, std::int64_t length);
// Whether a lock of this type could be taken now (F_OFD_GETLK: nothing is taken;
// locks of the same descriptor never count against it). Works through a
// descriptor opened read-only for either type.
bool wouldLock(int fd, std::int64_t offset, std::int64_t length, LockType type);

// What a lock that has to wait tells the program while it waits. lock() calls the
// hook with Begin once its first try failed, with Waiting between later tries (the
// time waited so far), and with End once it took the lock or gave up - also when
// the hook itself threw. The hook runs on the waiting thread; a hook that lets other
// work run (an event loop) may be entered again by a lock of that work (nested
// waits), and must keep that work off the waiting cursor. None by default.
enum class WaitPhase { Begin, Waiting, End };
using WaitHook = std::function<void(WaitPhase phase, std::chrono::milliseconds elapsed)>;
// Sets the process-wide hook (an empty one removes it); gives back the one it replaces.
WaitHook setWaitHook(WaitHook hook);

}  // namespace xbase::ofd
