#pragma once
// Helpers of the engine tests: a temporary folder, file bytes, CP949 text, the
// call-log layout, and running a function in a child process.

#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iconv.h>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Built with AddressSanitizer: an address-space limit (RLIMIT_AS) leaves it no room
// for its own maps, so tests that set one skip it.
#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif

namespace xbase::test {

// Runs tests/engine/xbase/interop.py (python3-dbf as another DBF program) with these
// arguments (no quoting: no blanks in them); its exit status (-1 when it did not
// exit), what it said in `said`.
inline int runInterop(const std::string& args, std::string& said) {
  const std::string cmd =
      "/usr/bin/python3 " + std::string(QV_SOURCE_DIR) + "/tests/engine/xbase/interop.py " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  said.clear();
  char buf[512];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) said.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs interop.py with these arguments as a test step: a failure fails the test with
// what the script said.
inline void runPython(const std::string& args) {
  std::string said;
  ASSERT_EQ(runInterop(args, said), 0) << said;
}

// The table's warnings say that its index was built anew.
inline bool rebuiltSaid(const std::shared_ptr<Table>& t) {
  for (const std::string& w : t->warnings())
    if (w.find("다시 만들었습니다") != std::string::npos) return true;
  return false;
}

// python3-dbf, the other DBF program of the tests, can be run.
inline bool pythonDbfReady() {
  return access("/usr/bin/python3", X_OK) == 0 && system("/usr/bin/python3 -c 'import dbf' >/dev/null 2>&1") == 0;
}

// The key k00001, k00002, ... of the tests' CODE fields.
inline std::string code(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "k%05d", i);
  return b;
}

// A table of CODE C8 and NAME C10 with these tags; records CODE k00001..k<rows>,
// NAME n1..n<rows>.
inline void makeCodeTable(const std::string& path, int rows, const std::vector<TagDef>& tags) {
  auto t = Table::create(path, {{"CODE", FieldType::Character, 8, 0}, {"NAME", FieldType::Character, 10, 0}});
  t->buildTags(tags);
  Cursor c(t);
  for (int i = 1; i <= rows; ++i) {
    c.append();
    c.setString("CODE", code(i));
    c.setString("NAME", "n" + std::to_string(i));
    c.post();
  }
  c.unlockRecord();
}

// Which records cannot be found by their current CODE in tag CODE, and whether a walk
// in key order meets every record once (empty when all is well).
inline std::string unfound(const std::shared_ptr<Table>& t) {
  std::string missing;
  Cursor byNumber(t), byKey(t);
  byKey.setOrder("CODE");
  std::uint32_t n = 0;
  for (byNumber.first(); !byNumber.eof(); byNumber.next(), ++n) {
    const std::string key = byNumber.getString("CODE");
    if (!byKey.seek(key) || byKey.recno() != byNumber.recno()) missing += key + " ";
  }
  std::uint32_t walked = 0;
  for (byKey.first(); !byKey.eof(); byKey.next()) ++walked;
  if (walked != n) missing += "(walk " + std::to_string(walked) + " of " + std::to_string(n) + ")";
  return missing;
}

struct TempFolder {
  std::string path;
  TempFolder() {
    char tmpl[] = "/tmp/qv-xbase-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    path = tmpl;
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// UTF-8 to CP949 and back.
inline std::string convert(const std::string& in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv");
  std::string src = in;
  std::string out(in.size() * 3 + 4, '\0');
  char* s = src.data();
  std::size_t sl = src.size();
  char* d = out.data();
  std::size_t dl = out.size();
  std::size_t r = iconv(cd, &s, &sl, &d, &dl);
  iconv_close(cd);
  if (r == std::size_t(-1)) throw std::runtime_error("iconv failed");
  out.resize(out.size() - dl);
  return out;
}
inline std::string cp949(const std::string& utf8) { return convert(utf8, "CP949", "UTF-8"); }
inline std::string utf8(const std::string& cp) { return convert(cp, "UTF-8", "CP949"); }

// The call-log layout.
inline std::vector<FieldDef> callLogFields() {
  return {{"CIDDATE", FieldType::Character, 10, 0}, {"CIDTIME", FieldType::Character, 5, 0},
          {"CIDTELE", FieldType::Character, 20, 0}, {"CIDSERI", FieldType::Character, 10, 0},
          {"CIDNAME", FieldType::Character, 30, 0}, {"CIDADDR", FieldType::Character, 60, 0},
          {"CIDMODE", FieldType::Character, 1, 0},  {"CIDLINE", FieldType::Character, 10, 0},
          {"CIDDATA", FieldType::Character, 20, 0}, {"CIDMEMO", FieldType::Character, 40, 0},
          {"CIDBUFF", FieldType::Character, 1, 0},  {"CIDSTAT", FieldType::Character, 1, 0},
          {"CIDSNUM", FieldType::Character, 23, 0}};
}
inline std::vector<TagDef> callLogTags() {
  return {{"CIDDATE", "CIDDATE+CIDTIME", false}, {"CIDSERI", "CIDSERI+CIDDATE+CIDTIME", false},
          {"CIDSNUM", "CIDSNUM", false}};
}

// Limits this process's address space to what it uses now and `roomKb` more (for a
// child that must fail for want of memory rather than take it); false when it could
// not be set.
inline bool limitAddressSpace(long roomKb) {
  std::ifstream status("/proc/self/status");
  std::string line;
  long vmKb = 0;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) vmKb = std::atol(line.c_str() + 7);
  rlimit lim{};
  lim.rlim_cur = lim.rlim_max = rlim_t(vmKb + roomKb) * 1024;
  return vmKb != 0 && setrlimit(RLIMIT_AS, &lim) == 0;
}

// Starts a child process that adds records CODE k00001..k<n> to the table at `path`,
// each let go at once after its code is set: appended blank first, or (whole) written
// whole at its post (appendOnPost). The child exits 0, or 99 on an error.
inline pid_t startAppender(const std::string& path, int n, bool whole) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  int rc = 0;
  try {
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    for (int i = 1; i <= n; ++i) {
      if (whole) c.appendOnPost();
      else c.append();
      c.setString("CODE", code(i));
      c.unlockRecord();
    }
  } catch (...) {
    rc = 99;
  }
  _exit(rc);
}

// While the process `appender` runs, looks at the table's newest record through `c`
// again and again (refreshed, taking no file lock) and hands its number to `look`,
// the cursor standing on it; returns the appender's wait status.
inline int watchNewestRecord(pid_t appender, Cursor& c, const std::function<void(std::uint32_t)>& look) {
  int status = 0;
  while (waitpid(appender, &status, WNOHANG) == 0) {
    c.refresh();
    const std::uint32_t n = c.recordCount();
    if (n == 0) continue;
    c.go(n);
    look(n);
  }
  return status;
}

// Runs fn in a child process; returns its exit status (fn's result, 99 on an
// exception, 98 on a failed expectation).
inline int inChild(const std::function<int()>& fn) {
  pid_t pid = fork();
  if (pid == 0) {
    int rc = 97;
    try {
      rc = fn();
    } catch (...) {
      rc = 99;
    }
    _exit(rc);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace xbase::test
