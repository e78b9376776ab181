#include "core/lib/FileModes.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

namespace filemodes {

unsigned currentUmask() {
  // Linux tells the umask in /proc/self/status; umask() itself can only be read by
  // setting it, so that way is taken under a lock and only when /proc has no answer.
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        found = std::sscanf(line + 6, "%o", &mask) == 1;
        break;
      }
    }
    std::fclose(f);
    if (found) return mask & 0777u;
  }
  static std::mutex guard;
  std::lock_guard<std::mutex> lock(guard);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return unsigned(mask) & 0777u;
}

unsigned ordinaryFileMode() { return 0666u & ~currentUmask(); }

bool applyOrdinaryMode(const QString& path) {
  return ::chmod(QFile::encodeName(path).constData(), mode_t(ordinaryFileMode())) == 0;
}

}  // namespace filemodes
