#include "engine/xbase/FileIo.h"

#include "engine/xbase/Error.h"
#include "engine/xbase/IoCounters.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace xbase {

namespace {
std::atomic<std::uint64_t> reads[3], syncs[3];
}  // namespace

IoCounts ioCounts() {
  IoCounts c;
  c.tableReads = reads[0].load(std::memory_order_relaxed);
  c.indexReads = reads[1].load(std::memory_order_relaxed);
  c.memoReads = reads[2].load(std::memory_order_relaxed);
  c.tableSyncs = syncs[0].load(std::memory_order_relaxed);
  c.indexSyncs = syncs[1].load(std::memory_order_relaxed);
  c.memoSyncs = syncs[2].load(std::memory_order_relaxed);
  return c;
}

}  // namespace xbase

namespace xbase::fileio {

void countRead(FileKind kind) { reads[int(kind)].fetch_add(1, std::memory_order_relaxed); }

void syncData(int fd, FileKind kind) {
  syncs[int(kind)].fetch_add(1, std::memory_order_relaxed);
  fdatasync(fd);
}

void writeAll(int fd, const void* data, std::size_t size, off_t at, const char* subject) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = pwrite(fd, p, size, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(Error::Kind::Io, std::string(subject) + "에 쓸 수 없습니다: " + std::strerror(errno));
    }
    p += n; size -= std::size_t(n); at += n;
  }
}

std::uint64_t sizeOf(int fd, const char* subject) {
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) throw Error(Error::Kind::Io, std::string(subject) + "을 읽을 수 없습니다: " + std::strerror(errno));
  return std::uint64_t(end);
}

std::string baseName(const std::string& path) {
  auto s = path.find_last_of('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

}  // namespace xbase::fileio
