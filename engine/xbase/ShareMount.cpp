/*
 * Decides whether the mount beneath an open table file carries an option that breaks sharing
 * between workstations. The descriptor's device number picks the line in the kernel's mount list,
 * whose options are split at commas and compared as whole words. The verdict, empty or not, is
 * then kept per device under a mutex until the process ends.
 */
#include "engine/xbase/ShareMount.h"

#include "engine/xbase/FileIo.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace xbase::sharemount {

namespace {

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by)) out.push_back(part);
  return out;
}

// The mount and file-system options of the mount of device `dev`, as listed in
// /proc/self/mountinfo; empty when it is not listed.
std::string optionsOf(dev_t dev) {
  FILE* f = std::fopen("/proc/self/mountinfo", "re");
  if (!f) return {};
  const std::string wanted = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
  std::string found;
  char* line = nullptr;
  size_t size = 0;
  while (getline(&line, &size, f) > 0) {
    // id parent major:minor root mountpoint options [optional...] - type source superoptions
    const std::vector<std::string> fields = split(line, ' ');
    if (fields.size() < 6 || fields[2] != wanted) continue;
    // The loop reads on after a match, so for a device mounted at several places the last line
    // listed decides.
    found = fields[5];
    // The number of optional fields varies, so the lone "-" is searched for; the super options
    // stand three fields after it.
    for (std::size_t i = 6; i + 3 < fields.size(); ++i)
      if (fields[i] == "-") {
        // getline keeps the newline; left on, a final "nobrl" would not compare equal.
        std::string super = fields[i + 3];
        while (!super.empty() && (super.back() == '\n' || super.back() == ' ')) super.pop_back();
        found += "," + super;
        break;
      }
  }
  free(line);
  std::fclose(f);
  return found;
}

}  // namespace

std::string unsafeOption(const std::string& options) {
  for (const std::string& o : split(options, ',')) {
    if (o == "nobrl")
      return "'nobrl' 옵션(잠금을 서버에 알리지 않음)으로 연결되어 있어, 두 PC가 같은 자료를 동시에 잠그고 "
             "같은 번호를 두 번 저장할 수 있습니다";
    if (o == "cache=loose")
      return "'cache=loose' 옵션(서버의 허락 없이 PC에 보관한 내용을 읽고 씀)으로 연결되어 있어, 다른 PC가 "
             "저장한 자료가 보이지 않거나 이 PC가 저장한 자료가 다른 PC에 늦게 전해집니다";
    if (o == "cache=singleclient" || o == "cache=ro")
      return "'" + o + "' 옵션(이 PC 혼자 쓰는 공유 폴더로 여김)으로 연결되어 있어, 다른 PC가 저장한 자료가 "
             "보이지 않습니다";
  }
  return {};
}

std::string unsafeOptionOf(int fd) { return unsafeOptionOf(fd, fileio::onSmbShare(fd)); }

std::string unsafeOptionOf(int fd, bool onSmbShare) {
  if (!onSmbShare) return {};
  struct stat st {};
  if (fstat(fd, &st) != 0) return {};
  static std::mutex mutex;
  static std::map<dev_t, std::string> known;  // the verdict on each share's mount
  std::lock_guard<std::mutex> hold(mutex);
  auto it = known.find(st.st_dev);
  // The mount list is read with the mutex held, so threads opening tables on one share together
  // read it once.
  if (it == known.end()) it = known.emplace(st.st_dev, unsafeOption(optionsOf(st.st_dev))).first;
  return it->second;
}

}  // namespace xbase::sharemount
