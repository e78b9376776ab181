#include "engine/xbase/OfdLock.h"

#include "engine/xbase/Error.h"
#include "engine/xbase/LockWaitHook.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <limits>
#include <thread>
#include <unistd.h>
#include <vector>

namespace xbase::ofd {

namespace {
// Why a lock could not be taken for a reason other than another holder, in Korean.
std::string reasonOf(int err) {
  switch (err) {
    case EBADF: return "파일을 쓰기용으로 열 수 없어(쓸 권한이 없거나 읽기 전용) 잠글 수 없습니다";
    case ENOLCK: return "시스템의 잠금 자원이 모자랍니다";
    case EINVAL: return "이 파일 시스템은 레코드 잠금을 지원하지 않습니다";
    case EDEADLK: return "잠금이 서로 기다리는 상태가 되었습니다";
    case EIO: return "파일을 읽고 쓰는 중에 입출력 오류가 났습니다";
    default: return "시스템 오류 " + std::to_string(err);
  }
}

// The locks this process holds, by file. The cifs client of a mounted share keeps
// locks under the process, not under the descriptor: a lock asked through one
// descriptor against a lock that another descriptor of the same process holds is
// entered in the client's cache before the kernel refuses it, and that stray entry
// later keeps the client from handing its cached locks to the server when another
// workstation opens the file (they are lost to the others, and releasing them fails
// with EIO). So a lock that conflicts with one of this process is refused here and
// never asked of the kernel; the kernel only decides between processes.
//
// And the kernel hears of this process's locks on a file through one descriptor of
// their own, the file's lock channel, never through the descriptors that read, write
// or come and go: the same client gives a descriptor opened on a file that this
// machine already has open with the same flags the other one's handle on the server,
// and closing any descriptor of a handle lets go, at the server, of every lock the
// process holds through that handle. A cursor's descriptor closed while a save holds
// the number lock (or a record lock) through another would hand that lock to the
// other workstations while this one still writes under it. The channel is opened with
// a flag no other descriptor of ours carries (O_NONBLOCK, which changes nothing for a
// file that is only locked), so its handle is never shared, and it stays open while
// the process has the file open or holds a lock on it.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId& o) const { return dev == o.dev && ino == o.ino; }
};
struct Held {
  int fd;
  FileId file;
  std::int64_t offset, length;
  bool write;
  bool operator==(const Held& o) const {
    return fd == o.fd && file == o.file && offset == o.offset && length == o.length && write == o.write;
  }
};
struct Known {
  int fd;
  FileId file;
  bool readOnly;  // opened for reading only
};
struct Channel {
  FileId file;
  int fd;  // -1: none could be opened; each descriptor asks the kernel for itself
};
struct Registry {
  std::mutex mutex;  // also held around each request: two threads never race past the check
  std::vector<Held> held;
  std::vector<Known> known;  // descriptors handed to remember(), until forget()
  std::vector<Channel> channels;
};
// Never destroyed: tables closed while the program ends still find it. A forked
// child starts with an empty one: what it inherited is shared with its parent, who
// may let go meanwhile, and the kernel decides for the descriptors it inherited (the
// channels it inherited are closed in the child, which releases none of the parent's
// locks: they go with the last descriptor of their channel).
Registry& registry() {
  static Registry* r = [] {
    auto* made = new Registry;
    pthread_atfork([] { registry().mutex.lock(); }, [] { registry().mutex.unlock(); },
                   [] {
                     Registry& child = registry();
                     for (const Channel& c : child.channels)
                       if (c.fd >= 0) ::close(c.fd);
                     child.held.clear();
                     child.known.clear();
                     child.channels.clear();
                     child.mutex.unlock();
                   });
    return made;
  }();
  return *r;
}

bool overlaps(const Held& h, std::int64_t offset, std::int64_t length) {
  return h.offset < offset + length && offset < h.offset + h.length;
}

// One request of the kernel: 0 when it was done, else its errno.
int askKernel(int fd, std::int64_t offset, std::int64_t length, short type) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = length;
  fl.l_pid = 0;
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

bool kernelRequest(int fd, std::int64_t offset, std::int64_t length, short type) {
  const int err = askKernel(fd, offset, length, type);
  if (err == 0) return true;
  if (err == EAGAIN || err == EACCES) return false;  // held by someone else
  // Anything else (a descriptor opened read-only gives EBADF for a write lock) will
  // not go away by waiting: said at once.
  throw Error(Error::Kind::Io, "잠금을 걸 수 없습니다: " + reasonOf(err) + ".");
}

// Lets the kernel go of a range; false when it refused. Never throws: what is let
// go of is no longer this process's whatever the answer (see renewChannel()).
bool kernelUnlock(int fd, std::int64_t offset, std::int64_t length) {
  return askKernel(fd, offset, length, F_UNLCK) == 0;
}

FileId idOf(int fd, bool* ok) {
  struct stat st {};
  *ok = fstat(fd, &st) == 0;
  return FileId{st.st_dev, st.st_ino};
}

// The file behind a descriptor: from its locks or remember(), else asked of the file.
// A descriptor opened for reading only: known from remember(), else asked.
bool readOnly(const Registry& r, int fd) {
  for (const Known& k : r.known)
    if (k.fd == fd) return k.readOnly;
  return (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY;
}

FileId fileOf(const Registry& r, int fd) {
  for (const Held& h : r.held)
    if (h.fd == fd) return h.file;
  for (const Known& k : r.known)
    if (k.fd == fd) return k.file;
  bool ok = false;
  const FileId id = idOf(fd, &ok);
  if (!ok) throw Error(Error::Kind::Io, "잠금을 걸 수 없습니다: " + reasonOf(errno) + ".");
  return id;
}

// A new lock channel for `file`, opened again from `fd`, one of its descriptors; -1
// when none can be opened.
int openChannel(const FileId& file, int fd) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  int ch = ::open(self.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (ch < 0) ch = ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a file we may not write
  if (ch >= 0) {
    bool ok = false;
    if (!(idOf(ch, &ok) == file) || !ok) {  // not the same file after all: asked through fd itself
      ::close(ch);
      ch = -1;
    }
  }
  return ch;
}

// The descriptor through which the kernel hears of this process's locks on `file`,
// opened (again from `fd`, one of the file's descriptors) when there is none yet.
int channelOf(Registry& r, const FileId& file, int fd) {
  for (const Channel& c : r.channels)
    if (c.file == file) return c.fd >= 0 ? c.fd : fd;
  const int ch = openChannel(file, fd);
  r.channels.push_back(Channel{file, ch});
  return ch >= 0 ? ch : fd;
}

// A channel whose unlock the kernel refused no longer agrees with this process. The
// cifs client answers so (EIO) for a lock it kept for this machine but never handed
// to the server: a descriptor of the file opened on this machine while another
// workstation's first open takes the client's lease away makes it stop keeping
// locks without handing over those it kept. Such locks keep nobody else out, the
// client still lists them (and would refuse them to this machine's other processes),
// and it refuses every later unlock of theirs. So the channel is closed, which lets
// go of all its locks at the server and in the client, and a new one, opened from
// `fd` or another descriptor of the file, takes again every lock this process still
// holds on it. (Closed first: a new one opened while the old one is open could be
// given its handle, whose flags it has.) A lock another process took meanwhile is
// lost to its holder: its unlock asks nothing of the kernel then.
void renewChannel(Registry& r, const FileId& file, int fd) {
  for (Channel& c : r.channels) {
    if (!(c.file == file) || c.fd < 0) continue;
    ::close(c.fd);
    std::vector<int> from = {fd};
    for (const Known& k : r.known)
      if (k.file == file) from.push_back(k.fd);
    for (const Held& h : r.held)
      if (h.file == file) from.push_back(h.fd);
    c.fd = -1;
    for (int d : from)
      if ((c.fd = openChannel(file, d)) >= 0) break;
    for (auto it = r.held.begin(); it != r.held.end();) {
      bool taken = false;
      if (it->file == file) {
        try {
          taken = kernelRequest(c.fd >= 0 ? c.fd : it->fd, it->offset, it->length, it->write ? F_WRLCK : F_RDLCK);
        } catch (const Error&) {
        }
      }
      it = it->file == file && !taken ? r.held.erase(it) : it + 1;
    }
    return;
  }
}

bool hasChannel(const Registry& r, const FileId& file) {
  for (const Channel& c : r.channels)
    if (c.file == file) return c.fd >= 0;
  return false;
}

// Lets the kernel go, on the file's channel, of `ranges` (locks this process no longer
// holds), save the parts that a lock it still holds covers. Ranges with no held lock
// between them go in one request. `fd` is one of the file's descriptors.
void releaseUncovered(Registry& r, const FileId& file, int fd, int channel,
                      std::vector<std::pair<std::int64_t, std::int64_t>> ranges) {
  if (ranges.empty()) return;
  std::vector<std::pair<std::int64_t, std::int64_t>> kept;
  for (const Held& h : r.held)
    if (h.file == file) kept.emplace_back(h.offset, h.offset + h.length);
  std::sort(kept.begin(), kept.end());
  std::sort(ranges.begin(), ranges.end());
  auto keptWithin = [&](std::int64_t from, std::int64_t to) {
    for (auto [a, b] : kept)
      if (a < to && from < b) return true;
    return false;
  };
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  for (auto range : ranges) {
    if (!spans.empty() && (range.first <= spans.back().second || !keptWithin(spans.back().second, range.first)))
      spans.back().second = std::max(spans.back().second, range.second);
    else
      spans.push_back(range);
  }
  bool refused = false;
  for (auto [from, to] : spans) {
    std::int64_t at = from;
    for (auto [a, b] : kept) {
      if (b <= at || a >= to) continue;
      if (a > at) refused |= !kernelUnlock(channel, at, a - at);
      at = std::max(at, b);
      if (at >= to) break;
    }
    if (at < to) refused |= !kernelUnlock(channel, at, to - at);
  }
  if (refused) renewChannel(r, file, fd);
}

// Takes this descriptor's locks overlapping the range off the list. Where the kernel
// holds the process's locks on the file's channel, it lets go of them there, but for
// what another lock of the process covers (`keep`, a lock just taken, among them);
// otherwise the descriptor's own request (or its close) lets them go. False when
// `keep` was lost meanwhile (the channel was renewed and another process had taken
// its range): it is not held then.
bool dropHeld(Registry& r, int fd, const FileId& file, std::int64_t offset, std::int64_t length,
              const Held* keep = nullptr) {
  std::vector<std::pair<std::int64_t, std::int64_t>> freed;
  auto& held = r.held;
  held.erase(std::remove_if(held.begin(), held.end(),
                            [&](const Held& h) {
                              if (h.fd != fd || !overlaps(h, offset, length)) return false;
                              freed.emplace_back(h.offset, h.offset + h.length);
                              return true;
                            }),
             held.end());
  if (freed.empty() || !hasChannel(r, file)) return true;
  if (keep) held.push_back(*keep);
  releaseUncovered(r, file, fd, channelOf(r, file, fd), freed);
  if (!keep) return true;
  const auto it = std::find(held.rbegin(), held.rend(), *keep);
  if (it == held.rend()) return false;
  held.erase(std::next(it).base());
  return true;
}

// Closes the channel of a file that this process neither holds a lock on nor keeps
// a remembered descriptor of.
void closeIdleChannel(Registry& r, const FileId& file) {
  for (const Held& h : r.held)
    if (h.file == file) return;
  for (const Known& k : r.known)
    if (k.file == file) return;
  for (auto it = r.channels.begin(); it != r.channels.end(); ++it)
    if (it->file == file) {
      if (it->fd >= 0) ::close(it->fd);
      r.channels.erase(it);
      return;
    }
}

// A lock listed for a descriptor that has since been closed (or serves another file)
// without forget(): taken off the list, so that it never keeps the others out.
bool stillThere(Registry& r, const Held& h) {
  bool ok = false;
  const FileId now = idOf(h.fd, &ok);
  return ok && now == h.file;
}

bool request(int fd, std::int64_t offset, std::int64_t length, short type) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.mutex);
  const FileId file = fileOf(r, fd);
  if (type == F_UNLCK) {
    if (hasChannel(r, file)) {
      dropHeld(r, fd, file, offset, length);
      closeIdleChannel(r, file);
      return true;
    }
    dropHeld(r, fd, file, offset, length);
    kernelUnlock(fd, offset, length);  // refused: the descriptor's close lets go of it
    return true;
  }
  const bool write = type == F_WRLCK;
  // A write lock through a descriptor opened read-only is refused as the kernel would
  // refuse it, though the channel could take it.
  if (write && readOnly(r, fd))
    throw Error(Error::Kind::Io, "잠금을 걸 수 없습니다: " + reasonOf(EBADF) + ".");
  for (std::size_t i = 0; i < r.held.size(); ++i) {
    const Held& h = r.held[i];
    if (h.fd == fd || !(h.file == file) || !overlaps(h, offset, length) || !(write || h.write)) continue;
    if (stillThere(r, h)) return false;
    const int gone = h.fd;
    dropHeld(r, gone, file, h.offset, h.length);
    i = std::size_t(-1);  // the list changed: looked through again
  }
  const int through = channelOf(r, file, fd);
  if (!kernelRequest(through, offset, length, type)) {
    closeIdleChannel(r, file);
    return false;
  }
  const Held taken{fd, file, offset, length, write};
  if (!dropHeld(r, fd, file, offset, length, &taken)) {
    closeIdleChannel(r, file);
    return false;
  }
  r.held.push_back(taken);
  return true;
}

// Whether another descriptor of this process holds a lock that this one conflicts with.
bool heldHere(int fd, std::int64_t offset, std::int64_t length, LockType type) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.mutex);
  const std::vector<Held>& held = r.held;
  FileId file;
  try {
    file = fileOf(r, fd);
  } catch (const Error&) {
    return false;
  }
  for (const Held& h : held)
    if (h.fd != fd && h.file == file && overlaps(h, offset, length) && (type == LockType::Write || h.write))
      return true;
  return false;
}
}  // namespace

void forget(int fd) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.mutex);
  FileId file{};
  bool listed = false;
  for (const Held& h : r.held)
    if (h.fd == fd) file = h.file, listed = true;
  for (const Known& k : r.known)
    if (k.fd == fd) file = k.file, listed = true;
  r.known.erase(std::remove_if(r.known.begin(), r.known.end(), [&](const Known& k) { return k.fd == fd; }),
                r.known.end());
  if (!listed) return;
  // Its locks went with it when the kernel held them on the descriptor itself; on the
  // channel they are let go of here.
  dropHeld(r, fd, file, 0, std::numeric_limits<std::int64_t>::max());
  closeIdleChannel(r, file);
}

void remember(int fd) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.mutex);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return;  // asked at each lock instead
  const bool onlyRead = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY;
  for (Known& k : r.known)
    if (k.fd == fd) {
      k.file = FileId{st.st_dev, st.st_ino};
      k.readOnly = onlyRead;
      return;
    }
  r.known.push_back(Known{fd, FileId{st.st_dev, st.st_ino}, onlyRead});
}

bool tryLock(int fd, std::int64_t offset, std::int64_t length, LockType type) {
  return request(fd, offset, length, type == LockType::Write ? F_WRLCK : F_RDLCK);
}

void lock(int fd, std::int64_t offset, std::int64_t length, LockType type, int timeoutMs) {
  if (tryLock(fd, offset, length, type)) return;
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  int sleepUs = 200;
  WaitTeller teller;  // the program's wait hook hears of the wait
  while (clock::now() < deadline) {
    teller.waiting();
    std::this_thread::sleep_for(std::chrono::microseconds(sleepUs));
    if (tryLock(fd, offset, length, type)) return;
    if (sleepUs < 20000) sleepUs *= 2;
  }
  throw Error(Error::Kind::Locked, kLockFailureMessage);
}

namespace {
bool askFree(int fd, std::int64_t offset, std::int64_t length, LockType type) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type == LockType::Write ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = length;
  fl.l_pid = 0;
  while (fcntl(fd, F_OFD_GETLK, &fl) != 0) {
    if (errno == EINTR) continue;
    throw Error(Error::Kind::Io, "잠금을 확인할 수 없습니다: " + reasonOf(errno) + ".");
  }
  return fl.l_type == F_UNLCK;
}
}  // namespace

bool wouldLock(int fd, std::int64_t offset, std::int64_t length, LockType type) {
  bool onlyRead = false;
  if (type == LockType::Write) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    onlyRead = readOnly(r, fd);
  }
  if (onlyRead)
    return !heldHere(fd, offset, length, type) && askFree(fd, offset, length, type);
  if (!tryLock(fd, offset, length, type)) return false;
  unlock(fd, offset, length);
  return true;
}

void unlock(int fd, std::int64_t offset, std::int64_t length) {
  request(fd, offset, length, F_UNLCK);
}

void unlockPair(int fd, std::int64_t a, std::int64_t b) {
  const std::int64_t from = std::min(a, b), to = std::max(a, b) + 1;
  bool alone = true;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    for (const Held& h : r.held)
      if (h.fd == fd && overlaps(h, from, to - from) &&
          !((h.offset == a || h.offset == b) && h.length == 1))
        alone = false;
  }
  if (alone) {
    request(fd, from, to - from, F_UNLCK);
    return;
  }
  unlock(fd, a, 1);
  unlock(fd, b, 1);
}

}  // namespace xbase::ofd
