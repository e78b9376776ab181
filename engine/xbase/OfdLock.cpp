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
#include <thread>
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
    default: return std::string("시스템 오류 ") + std::to_string(err) + " (" + std::strerror(err) + ")";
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
};
struct Known {
  int fd;
  FileId file;
};
struct Registry {
  std::mutex mutex;  // also held around each request: two threads never race past the check
  std::vector<Held> held;
  std::vector<Known> known;  // descriptors handed to remember(), until forget()
};
// Never destroyed: tables closed while the program ends still find it. A forked
// child starts with an empty one: what it inherited is shared with its parent, who
// may let go meanwhile, and the kernel decides for the descriptors it inherited.
Registry& registry() {
  static Registry* r = [] {
    auto* made = new Registry;
    pthread_atfork([] { registry().mutex.lock(); }, [] { registry().mutex.unlock(); },
                   [] {
                     registry().held.clear();
                     registry().known.clear();
                     registry().mutex.unlock();
                   });
    return made;
  }();
  return *r;
}

bool overlaps(const Held& h, std::int64_t offset, std::int64_t length) {
  return h.offset < offset + length && offset < h.offset + h.length;
}

void dropHeld(std::vector<Held>& held, int fd, std::int64_t offset, std::int64_t length) {
  held.erase(std::remove_if(held.begin(), held.end(),
                            [&](const Held& h) { return h.fd == fd && overlaps(h, offset, length); }),
             held.end());
}

bool kernelRequest(int fd, std::int64_t offset, std::int64_t length, short type) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = length;
  fl.l_pid = 0;
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return false;  // held by someone else
    // Anything else (a descriptor opened read-only gives EBADF for a write lock)
    // will not go away by waiting: said at once.
    throw Error(Error::Kind::Io, "잠금을 걸 수 없습니다: " + reasonOf(errno) + ".");
  }
}

// The file behind a descriptor: from its locks or remember(), else asked of the file.
FileId fileOf(const Registry& r, int fd) {
  for (const Held& h : r.held)
    if (h.fd == fd) return h.file;
  for (const Known& k : r.known)
    if (k.fd == fd) return k.file;
  struct stat st {};
  if (fstat(fd, &st) != 0) throw Error(Error::Kind::Io, "잠금을 걸 수 없습니다: " + reasonOf(errno) + ".");
  return FileId{st.st_dev, st.st_ino};
}

bool request(int fd, std::int64_t offset, std::int64_t length, short type) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.mutex);
  std::vector<Held>& held = r.held;
  if (type == F_UNLCK) {
    dropHeld(held, fd, offset, length);
    return kernelRequest(fd, offset, length, type);
  }
  const FileId file = fileOf(r, fd);
  const bool write = type == F_WRLCK;
  for (const Held& h : held)
    if (h.fd != fd && h.file == file && overlaps(h, offset, length) && (write || h.write)) return false;
  if (!kernelRequest(fd, offset, length, type)) return false;
  dropHeld(held, fd, offset, length);
  held.push_back(Held{fd, file, offset, length, write});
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
  std::vector<Held>& held = r.held;
  held.erase(std::remove_if(held.begin(), held.end(), [&](const Held& h) { return h.fd == fd; }), held.end());
  r.known.erase(std::remove_if(r.known.begin(), r.known.end(), [&](const Known& k) { return k.fd == fd; }),
                r.known.end());
}

void remember(int fd) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.mutex);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return;  // asked at each lock instead
  for (Known& k : r.known)
    if (k.fd == fd) {
      k.file = FileId{st.st_dev, st.st_ino};
      return;
    }
  r.known.push_back(Known{fd, FileId{st.st_dev, st.st_ino}});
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
  if (type == LockType::Write && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY)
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
