#include "engine/xbase/OfdLock.h"

#include "engine/xbase/Error.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <thread>

namespace xbase::ofd {

namespace {
bool request(int fd, std::int64_t offset, std::int64_t length, short type) {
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
    if (errno == EAGAIN || errno == EACCES || errno == EBADF) return false;  // EBADF: opened read-only
    throw Error(Error::Kind::Io, std::string("잠금을 걸 수 없습니다: ") + std::strerror(errno));
  }
}
}  // namespace

bool tryLock(int fd, std::int64_t offset, std::int64_t length, LockType type) {
  return request(fd, offset, length, type == LockType::Write ? F_WRLCK : F_RDLCK);
}

void lock(int fd, std::int64_t offset, std::int64_t length, LockType type, int timeoutMs) {
  if (tryLock(fd, offset, length, type)) return;
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  int sleepUs = 200;
  while (clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(sleepUs));
    if (tryLock(fd, offset, length, type)) return;
    if (sleepUs < 20000) sleepUs *= 2;
  }
  throw Error(Error::Kind::Locked, kLockFailureMessage);
}

void unlock(int fd, std::int64_t offset, std::int64_t length) {
  request(fd, offset, length, F_UNLCK);
}

}  // namespace xbase::ofd
