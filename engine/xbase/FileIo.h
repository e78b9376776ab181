#pragma once
// Small POSIX file helpers shared by the table, index and memo files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <sys/uio.h>
#include <utility>
#include <vector>

namespace xbase::fileio {

// Writes all `size` bytes at offset `at`, retrying short writes and EINTR.
// Throws Error(Kind::Io, "<subject>에 쓸 수 없습니다: <reason>") on failure;
// `subject` names the file kind the user sees ("테이블 파일", "인덱스 파일", ...).
void writeAll(int fd, const void* data, std::size_t size, off_t at, const char* subject);

// Writes consecutive buffers as one stretch of the file from offset `at` (pwritev),
// retrying short writes and EINTR; fails as writeAll does.
void writeAllv(int fd, const iovec* parts, int count, off_t at, const char* subject);

// The size of an open file in bytes, asked of the file itself (lseek to its end)
// rather than of its attributes: a network client (the cifs client of a mounted
// share) answers fstat from attributes it keeps for up to a second, even while we
// hold the file lock, but asks the server for the end of the file. Only pread and
// pwrite are used on these descriptors, so the moved offset does not matter.
// Throws Error(Kind::Io, "<subject>을 읽을 수 없습니다: <reason>") on failure.
std::uint64_t sizeOf(int fd, const char* subject);

// The size and time of change of an open file as its file system has them now: on a
// network file system asked of the server (statx, AT_STATX_FORCE_SYNC), where fstat
// and even the size asked of the file may answer with what the client kept or noted
// at its own writes. False when the file system cannot tell.
bool currentAttributes(int fd, std::uint64_t& size, timespec& changed);

// Where the first hole (bytes never written, read as zeros) at or after `from` starts;
// the end of the file when there is none, or when the file system cannot tell
// (SEEK_HOLE). Moves the offset, as sizeOf does.
std::uint64_t firstHole(int fd, std::uint64_t from);

// The file lies on a network file system (an SMB/CIFS share, NFS, a FUSE mount):
// its client may keep attributes and its server may set times of its own accord.
bool onNetwork(int fd);
// The file lies on an SMB/CIFS share.
bool onSmbShare(int fd);
// Both, from one question to the file system (on a share, a request to the server).
struct FileSystemKind {
  bool network = true;  // onNetwork
  bool smbShare = false;  // onSmbShare
};
FileSystemKind fileSystemOf(int fd);
// The file lies on a local disk file system whose mappings show every write to the
// file at once, of this process and of every other (ext2/3/4, XFS, Btrfs, tmpfs):
// never a network, FUSE or virtual machine host folder, whose mappings may keep
// pages a write elsewhere has changed.
bool mappingsSeeEveryWrite(int fd);

// A descriptor of its own for writing a file, opened by name for some writes and
// closed after them. On a network file system it writes past the client's cache
// where the file system allows, so that a write reaches the server at once through a
// handle that closes at once, and the server's time of change is final when close()
// returns (see TableImpl::writeTable). `heldBy` is a descriptor the file is held open
// by: a file put in its place under the same name meanwhile is refused rather than
// written. Fails with Error(Kind::Io, "<subject>...").
class WriteThrough {
 public:
  enum class Where {
    Local,
    Network,   // past the client's cache
    SmbShare,  // the same, and close() waits for the server's close (see there)
  };
  WriteThrough(const std::string& path, int heldBy, Where where, const char* subject);
  ~WriteThrough();  // closes, unchecked: only when an error is on its way
  WriteThrough(const WriteThrough&) = delete;
  WriteThrough& operator=(const WriteThrough&) = delete;
  // Writes all `size` bytes at `at`, as writeAll does.
  void write(const void* data, std::size_t size, off_t at);
  // Cuts the file to `size` bytes.
  void truncate(off_t size);
  // Closes, checked: a network client may report here a write the server refused.
  // On an SMB share the cifs client may send the close a moment later, from a worker
  // still holding the handle after a write; the server then sets the file's time of
  // change at that close. So the time is asked before the close and again after it
  // until it has moved (at most 100 ms). `before`, when given, is that time as the
  // server gave it under the lock that covers this write, shortly before it, and is
  // not asked again: a Samba server sets the time of change at the close, or about
  // two seconds after a write (its delayed update), not at the write itself, so it is
  // still the time before the close (a server that set it at the write would show
  // that time at once; a close that reached it as close() returned moves it again
  // before it is asked). True when the time had moved as the close returned: `size` and
  // `changed` are then the server's answer that showed it, the file as the close left
  // it (whoever stamps the file right after need not ask again); false when nothing
  // was asked, or the time moved only later or not at all.
  bool close(std::uint64_t* size = nullptr, timespec* changed = nullptr, const timespec* before = nullptr);

 private:
  void open(bool direct);
  // After the write: the pages it went over that the client keeps for the
  // descriptors we hold are dropped (see there).
  void noteWritten(off_t from, off_t to);
  void dropCachedPages() const;
  std::vector<std::pair<off_t, off_t>> written_;  // whole pages, [from, to); to 0: to the end
  std::string path_;
  int heldBy_;
  Where where_;
  const char* subject_;
  int fd_ = -1;
  bool direct_ = false;
};

// Closes a descriptor that has written so that a network client closes its handle at
// the server at once: a client that holds a file alone may keep the handle a moment
// after the close (cifs's deferred close), and the server then sets the file's time
// of change later than a stamp taken now. A lock taken through the file first (let go
// at once) has the client close at once. Returns close's result.
int closeAtOnce(int fd);

// Counting (see IoCounters.h).
enum class FileKind { Table, Index, Memo };
void countRead(FileKind kind);
// fdatasync, counted. A sync that fails (the disk did not keep what was written)
// throws Error(Kind::Io, "<file>을 디스크에 기록하지 못했습니다: <reason>.").
void syncData(int fd, FileKind kind);
// The reason of a failed write, sync or create (an errno value) in Korean; readReason
// the reason of a failed read. Unknown values are told by their number.
std::string reason(int err);
std::string readReason(int err);

// The last component of a '/'-separated path (the whole path when it has no '/').
std::string baseName(const std::string& path);

}  // namespace xbase::fileio
