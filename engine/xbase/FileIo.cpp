#include "engine/xbase/FileIo.h"

#include "engine/xbase/Error.h"
#include "engine/xbase/IoCounters.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <cstring>
#include <sys/uio.h>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace xbase {

namespace {
std::atomic<std::uint64_t> reads[3], syncs[3], writes[3], written[3];
// What each kind of file is called in messages, by FileKind.
const char* const kSubjects[] = {"테이블 파일", "인덱스 파일", "메모 파일"};

// A write of `bytes` to the kind of file a message calls `subject`.
void countWrite(const char* subject, std::uint64_t bytes) {
  for (int k = 0; k < 3; ++k)
    if (subject == kSubjects[k] || std::strcmp(subject, kSubjects[k]) == 0) {
      writes[k].fetch_add(1, std::memory_order_relaxed);
      written[k].fetch_add(bytes, std::memory_order_relaxed);
      return;
    }
}
}  // namespace

IoCounts ioCounts() {
  IoCounts c;
  c.tableReads = reads[0].load(std::memory_order_relaxed);
  c.indexReads = reads[1].load(std::memory_order_relaxed);
  c.memoReads = reads[2].load(std::memory_order_relaxed);
  c.tableSyncs = syncs[0].load(std::memory_order_relaxed);
  c.indexSyncs = syncs[1].load(std::memory_order_relaxed);
  c.memoSyncs = syncs[2].load(std::memory_order_relaxed);
  c.tableWrites = writes[0].load(std::memory_order_relaxed);
  c.indexWrites = writes[1].load(std::memory_order_relaxed);
  c.memoWrites = writes[2].load(std::memory_order_relaxed);
  c.tableBytesWritten = written[0].load(std::memory_order_relaxed);
  c.indexBytesWritten = written[1].load(std::memory_order_relaxed);
  c.memoBytesWritten = written[2].load(std::memory_order_relaxed);
  return c;
}

}  // namespace xbase

namespace xbase::fileio {

void countRead(FileKind kind) { reads[int(kind)].fetch_add(1, std::memory_order_relaxed); }

namespace {
// A value without a sentence of its own is told by its number, never in the system's English.
std::string systemError(int err) { return "시스템 오류 " + std::to_string(err); }
}  // namespace

std::string reason(int err) {
  switch (err) {
    case EIO: return "디스크에 읽고 쓰는 중에 입출력 오류가 났습니다";
    case ENOENT: return "파일이나 폴더가 없습니다";
    case ENOSPC: return "디스크 공간이 부족합니다";
    case EDQUOT: return "디스크 사용 한도를 넘었습니다";
    case EROFS: return "읽기 전용 파일 시스템입니다";
    case EFBIG: return "파일 크기 한도를 넘었습니다";
    case EBADF: return "파일이 쓰기용으로 열려 있지 않습니다";
    case EINVAL: return "이 파일은 디스크에 기록하기를 지원하지 않습니다";
    case EACCES:
    case EPERM: return "권한이 없습니다";
    default: return systemError(err);
  }
}

std::string readReason(int err) {
  switch (err) {
    case EIO:
    case EACCES:
    case EPERM: return reason(err);  // said alike for reads and writes
    default: return systemError(err);
  }
}

void syncData(int fd, FileKind kind) {
  syncs[int(kind)].fetch_add(1, std::memory_order_relaxed);
  while (fdatasync(fd) != 0) {
    if (errno == EINTR) continue;
    throw Error(Error::Kind::Io, std::string(kSubjects[int(kind)]) + "을 디스크에 기록하지 못했습니다: " + reason(errno) + ".");
  }
}

void writeAll(int fd, const void* data, std::size_t size, off_t at, const char* subject) {
  if (size == 0) return;
  // One buffer goes by pwrite, cheaper in the kernel than a one-part pwritev; a write
  // cut short or refused goes on through writeAllv's loop from where it stopped.
  const ssize_t done = pwrite(fd, data, size, at);
  countWrite(subject, done > 0 ? std::uint64_t(done) : 0);
  if (done >= 0 && std::size_t(done) == size) return;
  const std::size_t written = done > 0 ? std::size_t(done) : 0;
  const iovec rest{static_cast<char*>(const_cast<void*>(data)) + written, size - written};
  writeAllv(fd, &rest, 1, at + off_t(written), subject);
}

void writeAllv(int fd, const iovec* parts, int count, off_t at, const char* subject) {
  std::size_t total = 0;
  for (int i = 0; i < count; ++i) total += parts[i].iov_len;
  if (count <= IOV_MAX) {  // the usual case: all of it at once
    const ssize_t done = pwritev(fd, parts, count, at);
    countWrite(subject, done > 0 ? std::uint64_t(done) : 0);
    if (done >= 0 && std::size_t(done) == total) return;
  }
  // Written in part (or not at all): on from what the file holds now. The bytes
  // written already are written again, which changes nothing.
  std::vector<iovec> left(parts, parts + count);
  std::size_t first = 0;
  while (first < left.size()) {
    const int n = int(std::min<std::size_t>(left.size() - first, IOV_MAX));
    ssize_t done = pwritev(fd, left.data() + first, n, at);
    countWrite(subject, done > 0 ? std::uint64_t(done) : 0);
    if (done < 0) {
      if (errno == EINTR) continue;
      throw Error(Error::Kind::Io, std::string(subject) + "에 쓸 수 없습니다: " + reason(errno) + ".");
    }
    if (done == 0) throw Error(Error::Kind::Io, std::string(subject) + "에 쓸 수 없습니다: " + reason(ENOSPC) + ".");
    at += done;
    // Past the parts written whole, into the one written in part.
    while (first < left.size() && std::size_t(done) >= left[first].iov_len) {
      done -= ssize_t(left[first].iov_len);
      ++first;
    }
    if (first < left.size() && done > 0) {
      left[first].iov_base = static_cast<char*>(left[first].iov_base) + done;
      left[first].iov_len -= std::size_t(done);
    }
  }
}

WriteThrough::WriteThrough(const std::string& path, int heldBy, Where where, const char* subject)
    : path_(path), heldBy_(heldBy), where_(where), subject_(subject) {
  open(where != Where::Local);
}

void WriteThrough::open(bool direct) {
  // Past the client's cache (O_DIRECT): a cached write would reach the server later
  // through whichever of the process's handles of the file the client picks, which
  // may be one that stays open.
  direct_ = direct;
  do fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | (direct_ ? O_DIRECT : 0));
  while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0 && errno == EINVAL && direct_) return open(false);  // no direct writes here
  if (fd_ < 0) throw Error(Error::Kind::Io, std::string(subject_) + "에 쓸 수 없습니다: " + reason(errno));
  struct stat mine {}, held {};
  if (fstat(fd_, &mine) != 0 || fstat(heldBy_, &held) != 0 || mine.st_dev != held.st_dev || mine.st_ino != held.st_ino) {
    ::close(fd_);
    fd_ = -1;
    throw Error(Error::Kind::Io, std::string(subject_) + "이 다른 파일로 바뀌어 쓸 수 없습니다: " + baseName(path_));
  }
}

WriteThrough::~WriteThrough() {
  if (fd_ < 0) return;
  ::close(fd_);
  dropCachedPages();  // a write may have gone before the error
}

void WriteThrough::noteWritten(off_t from, off_t to) {
  // The kernel drops only pages that lie wholly in the range asked: widened to them.
  static const off_t page = off_t(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
  from -= from % page;
  if (to != 0) to += (page - to % page) % page;
  written_.emplace_back(from, to);
}

void WriteThrough::dropCachedPages() const {
  // A cifs client that holds a lease on the file keeps the pages read through our
  // held descriptors, and a write through another handle of ours does not reach them:
  // the next read of the record just written would give it as it was before (and a
  // save right after would take our own change for another's). Dropped, the next read
  // asks the server. They are the client's pages of the file, so every program on
  // this PC reads the write. Nothing to drop for a local disk's one page cache.
  if (where_ == Where::Local) return;
  for (const auto& [from, to] : written_)
    (void)posix_fadvise(heldBy_, from, to == 0 ? 0 : to - from, POSIX_FADV_DONTNEED);
}

void WriteThrough::write(const void* data, std::size_t size, off_t at) {
  if (size > 0) noteWritten(at, at + off_t(size));
  if (direct_ && size > 0) {
    ssize_t n;
    do n = ::pwrite(fd_, data, size, at);
    while (n < 0 && errno == EINTR);
    if (n >= 0) countWrite(subject_, std::uint64_t(n));
    if (n < 0 && errno == EINVAL) {  // direct writes must be aligned here: written as usual
      ::close(fd_);
      fd_ = -1;
      open(false);
    } else if (n < 0) {
      throw Error(Error::Kind::Io, std::string(subject_) + "에 쓸 수 없습니다: " + reason(errno));
    } else {
      data = static_cast<const char*>(data) + n;
      size -= std::size_t(n);
      at += n;
    }
  }
  if (size > 0) writeAll(fd_, data, size, at, subject_);
}

void WriteThrough::truncate(off_t size) {
  noteWritten(size, 0);
  if (ftruncate(fd_, size) != 0) throw Error(Error::Kind::Io, std::string(subject_) + "을 줄일 수 없습니다: " + reason(errno));
}

bool WriteThrough::close(std::uint64_t* sizeNow, timespec* changedNow, const timespec* knownBefore) {
  std::uint64_t size = 0;
  timespec before {}, now {};
  bool watch = where_ == Where::SmbShare;
  if (watch && knownBefore) before = *knownBefore;
  else if (watch) watch = currentAttributes(heldBy_, size, before);
  const int fd = fd_;
  fd_ = -1;
  const bool closed = ::close(fd) == 0 || errno == EINTR;
  const int closeError = errno;
  dropCachedPages();
  if (!closed) throw Error(Error::Kind::Io, std::string(subject_) + "에 쓸 수 없습니다: " + reason(closeError));
  for (int waited = 0; watch && waited < 100; ++waited) {
    if (!currentAttributes(heldBy_, size, now)) return false;
    if (now.tv_sec != before.tv_sec || now.tv_nsec != before.tv_nsec) {
      // Handed on only when the close had reached the server as it returned: one that
      // went later, from a worker of the client, may not be the last to move the time.
      if (waited > 0) return false;
      if (sizeNow) *sizeNow = size;
      if (changedNow) *changedNow = now;
      return true;
    }
    usleep(1000);
  }
  return false;
}

int closeAtOnce(int fd) {
  // A byte no lock of ours uses, past any file's end.
  struct flock take {};
  take.l_type = F_WRLCK;
  take.l_whence = SEEK_SET;
  take.l_start = 0x7FFFFFFFFFFFFFF0LL;
  take.l_len = 1;
  if (fcntl(fd, F_OFD_SETLK, &take) == 0) {
    take.l_type = F_UNLCK;
    (void)fcntl(fd, F_OFD_SETLK, &take);
  }
  return ::close(fd);
}

std::uint64_t sizeOf(int fd, const char* subject) {
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) throw Error(Error::Kind::Io, std::string(subject) + "을 읽을 수 없습니다: " + readReason(errno) + ".");
  return std::uint64_t(end);
}

bool currentAttributes(int fd, std::uint64_t& size, timespec& changed) {
  struct statx sx {};
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE | STATX_MTIME, &sx) != 0 ||
      (sx.stx_mask & (STATX_SIZE | STATX_MTIME)) != (STATX_SIZE | STATX_MTIME))
    return false;
  size = sx.stx_size;
  changed.tv_sec = sx.stx_mtime.tv_sec;
  changed.tv_nsec = sx.stx_mtime.tv_nsec;
  return true;
}

namespace {
// The cifs client's file system types (SMB1 and later, and SMB2 on newer kernels)
// and the old smbfs.
bool smbType(unsigned long type) { return type == 0xFF534D42UL || type == 0xFE534D42UL || type == 0x517BUL; }
}  // namespace

FileSystemKind fileSystemOf(int fd) {
  FileSystemKind kind;
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return kind;  // unknown: the careful way (a network, not known as a share)
  const unsigned long type = static_cast<unsigned long>(fs.f_type);
  kind.smbShare = smbType(type);
  switch (type) {
    case 0x6969UL:      // NFS
    case 0x65735546UL:  // FUSE
    case 0x73757245UL:  // Coda
    case 0x564CUL:      // NCP
      kind.network = true;
      break;
    default:
      kind.network = kind.smbShare;
  }
  return kind;
}

bool onSmbShare(int fd) { return fileSystemOf(fd).smbShare; }

bool onNetwork(int fd) { return fileSystemOf(fd).network; }

bool mappingsSeeEveryWrite(int fd) {
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // XFS
    case 0x9123683EUL:  // Btrfs
    case 0x01021994UL:  // tmpfs
      return true;
    default:
      return false;
  }
}

std::uint64_t firstHole(int fd, std::uint64_t from) {
  const off_t at = ::lseek(fd, off_t(from), SEEK_HOLE);
  if (at >= 0) return std::uint64_t(at);
  const off_t end = ::lseek(fd, 0, SEEK_END);  // from past the end, or SEEK_HOLE unknown
  return end < 0 ? from : std::uint64_t(end);
}

std::string baseName(const std::string& path) {
  auto s = path.find_last_of('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

}  // namespace xbase::fileio
