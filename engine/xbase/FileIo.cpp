#include "engine/xbase/FileIo.h"

#include "engine/xbase/Error.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace xbase::fileio {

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

std::string baseName(const std::string& path) {
  auto s = path.find_last_of('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

}  // namespace xbase::fileio
