#pragma once
// For the libraries loaded with LD_PRELOAD into test processes: the name a descriptor
// was opened by, as the last part of its path.

#include <unistd.h>

#include <cstring>
#include <string>

namespace preload {

// Whether fd's file is the one named `name` (the last part of its path, compared
// exactly); nothing when the descriptor's path cannot be read.
inline bool descriptorNamed(int fd, const char* name, bool* known) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
  *known = n > 0;
  if (!*known) return false;
  path[n] = '\0';
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash ? slash + 1 : path, name) == 0;
}

}  // namespace preload
