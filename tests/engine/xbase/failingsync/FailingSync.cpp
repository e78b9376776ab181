// Loaded with LD_PRELOAD: a disk whose syncs fail, as a disk with a write error
// reports them (EIO). Every other call goes to the system as usual.
//
// QV_FAILING_SYNC_FILE=NAME limits the failures to the files named NAME (the last
// part of the path, compared exactly); syncs of other files go through.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether a sync of fd fails.
bool fails(int fd) {
  const char* only = std::getenv("QV_FAILING_SYNC_FILE");
  if (!only || !*only) return true;
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  if (n <= 0) return true;
  path[n] = '\0';
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash ? slash + 1 : path, only) == 0;
}

template <typename F>
int passOn(const char* name, int fd) {
  auto real = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
  if (!real) {
    errno = ENOSYS;
    return -1;
  }
  return real(fd);
}

}  // namespace

extern "C" {
int fdatasync(int fd) {
  if (!fails(fd)) return passOn<int (*)(int)>("fdatasync", fd);
  errno = EIO;
  return -1;
}
int fsync(int fd) {
  if (!fails(fd)) return passOn<int (*)(int)>("fsync", fd);
  errno = EIO;
  return -1;
}
}
