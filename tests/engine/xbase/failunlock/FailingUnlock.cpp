// Loaded with LD_PRELOAD: a lock the kernel refuses to let go of, as the cifs client
// of a mounted share refuses (EIO) the unlock of a lock it kept for this machine
// without handing it to the server. The refused unlock leaves the lock where it was.
// Every other call goes to the system as usual.
//
//   QV_UNLOCK_FILE=NAME  the file (the last part of its path, compared exactly)
//   QV_UNLOCK_NTH=K      the K-th unlock (1 the first) of an open-file-description
//                        lock on it is refused; "refused unlock" goes to stderr.

#include "tests/engine/xbase/preload/DescriptorName.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

long seen = 0;  // unlocks on the file so far

bool refused(int fd, int cmd, const struct flock* fl) {
  if (cmd != F_OFD_SETLK || !fl || fl->l_type != F_UNLCK) return false;
  const char* only = std::getenv("QV_UNLOCK_FILE");
  const char* nth = std::getenv("QV_UNLOCK_NTH");
  if (!only || !*only || !nth || !*nth) return false;
  bool known = false;
  if (!preload::descriptorNamed(fd, only, &known)) return false;
  return ++seen == std::strtol(nth, nullptr, 10);
}

}  // namespace

extern "C" int fcntl(int fd, int cmd, ...) {
  using Fcntl = int (*)(int, int, ...);
  static const Fcntl real = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl"));
  va_list args;
  va_start(args, cmd);
  void* arg = va_arg(args, void*);
  va_end(args);
  if (refused(fd, cmd, static_cast<const struct flock*>(arg))) {
    std::fprintf(stderr, "refused unlock\n");
    errno = EIO;
    return -1;
  }
  return real(fd, cmd, arg);
}
