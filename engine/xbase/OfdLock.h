#pragma once
// Open-file-description byte-range locks (F_OFD_SETLK): owned by one descriptor,
// not by the process, so two descriptors of one process exclude each other and
// closing one drops only its own locks.

#include <cstdint>

namespace xbase::ofd {

enum class LockType { Read, Write };

// True when the lock was taken. Throws Error(Kind::Io) on a failure other than a
// conflict.
bool tryLock(int fd, std::int64_t offset, std::int64_t length, LockType type);
// Waits up to timeoutMs (polling), then throws Error(Kind::Locked, kLockFailureMessage).
void lock(int fd, std::int64_t offset, std::int64_t length, LockType type, int timeoutMs);
void unlock(int fd, std::int64_t offset, std::int64_t length);

}  // namespace xbase::ofd
