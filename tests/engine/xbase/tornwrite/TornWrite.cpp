// Loaded with LD_PRELOAD: a process killed in the middle of one write to a file, as
// SIGKILL or a power cut leaves it when the write crosses a page of the file: the
// first bytes are in the file, the rest never reach it. Every other call goes to
// the system as usual.
//
//   QV_TORN_FILE=NAME  the file (the last part of its path, compared exactly)
//   QV_TORN_SIZE=N     writes of exactly N bytes to it are counted (any size when
//                      not set) ...
//   QV_TORN_FROM=A, QV_TORN_TO=B
//                      ... that start at byte A or later and before byte B (when set) ...
//   QV_TORN_NTH=K      ... and the K-th of them (1 the first) is cut short:
//   QV_TORN_KEEP=B     its first B bytes are written (all of it when B is larger),
//                      then the process kills itself.

#include "tests/engine/xbase/preload/DescriptorName.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long setting(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : -1;
}

bool ofTornFile(int fd) {
  const char* only = std::getenv("QV_TORN_FILE");
  if (!only || !*only) return false;
  bool known = false;
  return preload::descriptorNamed(fd, only, &known);
}

long seen = 0;  // writes of the size counted so far

// How many bytes of this write go through before the process dies; -1: all of it,
// and it lives on.
long tornAt(int fd, std::size_t size, off_t at) {
  const long want = setting("QV_TORN_SIZE"), from = setting("QV_TORN_FROM"), to = setting("QV_TORN_TO");
  if ((want >= 0 && long(size) != want) || (from >= 0 && at < from) || (to >= 0 && at >= to)) return -1;
  if (!ofTornFile(fd)) return -1;
  if (++seen != setting("QV_TORN_NTH")) return -1;
  const long keep = setting("QV_TORN_KEEP");
  return keep < 0 ? 0 : std::min(keep, long(size));
}

[[noreturn]] void die() {
  kill(getpid(), SIGKILL);
  for (;;) pause();
}

using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
using Pwritev = ssize_t (*)(int, const iovec*, int, off_t);

Pwrite realPwrite() { return reinterpret_cast<Pwrite>(dlsym(RTLD_NEXT, "pwrite64")); }

// The first `keep` bytes of the write, through the system's call.
void writeFirst(int fd, const void* data, long keep, off_t at) {
  const char* p = static_cast<const char*>(data);
  while (keep > 0) {
    const ssize_t n = realPwrite()(fd, p, std::size_t(keep), at);
    if (n <= 0) return;
    p += n;
    keep -= n;
    at += n;
  }
}

}  // namespace

extern "C" {
ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
  const long keep = tornAt(fd, size, at);
  if (keep >= 0) {
    writeFirst(fd, data, keep, at);
    die();
  }
  return realPwrite()(fd, data, size, at);
}
ssize_t pwrite(int fd, const void* data, size_t size, off_t at) { return pwrite64(fd, data, size, at); }
ssize_t pwritev64(int fd, const iovec* parts, int count, off_t at) {
  std::size_t total = 0;
  for (int i = 0; i < count; ++i) total += parts[i].iov_len;
  const long keep = tornAt(fd, total, at);
  if (keep >= 0) {
    long left = keep;
    for (int i = 0; i < count && left > 0; ++i) {
      const long part = std::min(left, long(parts[i].iov_len));
      writeFirst(fd, parts[i].iov_base, part, at);
      at += part;
      left -= part;
    }
    die();
  }
  return reinterpret_cast<Pwritev>(dlsym(RTLD_NEXT, "pwritev64"))(fd, parts, count, at);
}
ssize_t pwritev(int fd, const iovec* parts, int count, off_t at) { return pwritev64(fd, parts, count, at); }
}
