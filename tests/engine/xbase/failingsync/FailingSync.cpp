// Loaded with LD_PRELOAD: a disk whose syncs fail, as a disk with a write error
// reports them (EIO). Every other call goes to the system as usual.
//
// QV_FAILING_SYNC_FILE=NAME limits the failures to the files named NAME (the last
// part of the path, compared exactly); syncs of other files go through.

#include "tests/engine/xbase/preload/DescriptorName.h"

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
  bool known = false;
  const bool named = preload::descriptorNamed(fd, only, &known);
  return named || !known;  // a file it cannot tell fails too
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
