#include "engine/xbase/OfdLock.h"

#include "engine/xbase/Error.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <thread>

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
    if (errno == EAGAIN || errno == EACCES) return false;  // held by someone else
    // Anything else (a descriptor opened read-only gives EBADF for a write lock)
    // will not go away by waiting: said at once.
    throw Error(Error::Kind::Io, "잠금을 걸 수 없습니다: " + reasonOf(errno) + ".");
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
    return askFree(fd, offset, length, type);
  if (!tryLock(fd, offset, length, type)) return false;
  unlock(fd, offset, length);
  return true;
}

void unlock(int fd, std::int64_t offset, std::int64_t length) {
  request(fd, offset, length, F_UNLCK);
}

}  // namespace xbase::ofd
