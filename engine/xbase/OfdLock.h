#pragma once
// Open-file-description byte-range locks (F_OFD_SETLK): owned by one descriptor,
// not by the process, so two descriptors of one process exclude each other and
// closing one drops only its own locks. Between the descriptors of this process
// the locks are decided here and never asked of the kernel (a network client that
// keeps locks by process would otherwise lose them); the kernel decides between
// processes. A descriptor that held locks is handed to forget() before it closes.
//
// The kernel hears of all of this process's locks on a file through one descriptor
// kept for that (the file's lock channel, opened again from one of its descriptors
// with O_NONBLOCK, a flag no other descriptor of ours carries), never through the
// descriptors that read, write, come and go: the cifs client gives a descriptor
// opened on a file this machine already has open with the same flags the other
// one's handle on the server, and the close of any descriptor of a handle lets go,
// at the server, of every lock the process holds through it. A lock stays held for
// other processes while any descriptor of this one holds it here. Where the channel
// cannot be opened (no /proc), each descriptor asks the kernel for itself.

#include <cstdint>

namespace xbase::ofd {

enum class LockType { Read, Write };

// True when the lock was taken, false when someone else holds it. A failure for any
// other reason (a write lock through a descriptor opened read-only, no lock support)
// throws Error(Kind::Io) at once with the reason in Korean; lock() does not wait then.
bool tryLock(int fd, std::int64_t offset, std::int64_t length, LockType type);
// Waits up to timeoutMs (polling), then throws Error(Kind::Locked, kLockFailureMessage).
void lock(int fd, std::int64_t offset, std::int64_t length, LockType type, int timeoutMs);
// Never fails: a range the kernel refuses to let go of is let go of with the file's
// lock channel, which is renewed (the locks still held are taken again through it).
void unlock(int fd, std::int64_t offset, std::int64_t length);
// Lets go of the one-byte locks at a and b of this descriptor: in one request when
// the process holds no other lock between them, else one each.
void unlockPair(int fd, std::int64_t a, std::int64_t b);
// A descriptor about to be closed: its locks go with it (and what remember() kept).
// A descriptor closed without it keeps no other descriptor out: a lock listed for a
// descriptor that is closed (or serves another file) is taken off the list when it
// is in the way.
void forget(int fd);
// Keeps the identity of the file behind a descriptor that will lock often (a table's
// or a cursor's own), so that its locks do not ask the file's attributes each time.
// Such a descriptor must be handed to forget() before it closes.
void remember(int fd);
// Whether a lock of this type could be taken now: the lock is taken and released at
// once. (F_OFD_GETLK is not asked: the cifs client of a mounted share answers it
// "free" for a lock that another process holds through the same mount, while taking
// the lock goes to the server.) The descriptor must hold no lock of its own on the
// range: that one would be released. Meanwhile a tryLock() of another holder of the
// range fails, a lock() waits a moment. A write probe through a descriptor opened
// read-only, which cannot take a write lock, asks F_OFD_GETLK instead.
bool wouldLock(int fd, std::int64_t offset, std::int64_t length, LockType type);

}  // namespace xbase::ofd
