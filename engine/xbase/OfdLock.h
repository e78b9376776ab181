#pragma once
// Open-file-description byte-range locks (F_OFD_SETLK): owned by one descriptor,
// not by the process, so two descriptors of one process exclude each other and
// closing one drops only its own locks.

#include <cstdint>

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

}  // namespace xbase::ofd
