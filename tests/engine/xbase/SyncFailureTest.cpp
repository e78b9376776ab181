// A commit reports what the disk did: a sync that fails is an error of that commit.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include <cstdio>

namespace xbase {
namespace {

using test::TempFolder;

// Runs the commit probe on a table; its output and exit status.
std::pair<int, std::string> commitProbe(const std::string& table, bool failingSync) {
  const std::string cmd = std::string(failingSync ? "LD_PRELOAD=" QV_FAILING_SYNC " " : "") + QV_COMMIT_PROBE " " + table;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "popen"};
  std::string out;
  char buf[512];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

TEST(SyncFailure, FullCommitOnADiskWhoseSyncFailsThrowsIoWithTheReason) {
  TempFolder dir;
  const std::string path = dir.file("S.DBF");
  // The first sync that fails: the record's (written to the system, not known to be
  // on the disk: it stays readable), or the index's mark taken before the append's
  // keys (the append stops there and its blank record is let go).
  struct Case {
    bool tags;
    const char* says;
    std::uint32_t probes;  // records of the probe afterwards
  };
  for (const Case& k :
       {Case{false, "Io 테이블 파일을 디스크에 기록하지 못했습니다: 디스크에 읽고 쓰는 중에 입출력 오류가 났습니다.\n", 2},
        Case{true, "Io 인덱스 파일을 디스크에 기록하지 못했습니다: 디스크에 읽고 쓰는 중에 입출력 오류가 났습니다.\n", 1}}) {
    const bool tags = k.tags;
    SCOPED_TRACE(tags ? "with an index" : "without an index");
    std::filesystem::remove(path);
    std::filesystem::remove(dir.file("S.NSX"));
    {
      auto t = Table::create(path, {{"CODE", FieldType::Character, 8, 0}});
      if (tags) t->buildTags({{"CODE", "CODE", false}});
    }
    auto [rc, said] = commitProbe(path, true);
    EXPECT_EQ(rc, 1) << said;
    EXPECT_EQ(said, k.says);
    // The same program on a sound disk commits.
    auto [rc2, said2] = commitProbe(path, false);
    EXPECT_EQ(rc2, 0) << said2;
    EXPECT_EQ(said2, "committed\n");
    // What the sound commit wrote is there, found through the index too.
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    if (tags) c.setOrder(1);
    std::uint32_t found = 0;
    for (c.first(); !c.eof(); c.next()) found += c.getTrimmed("CODE") == "probe";
    EXPECT_EQ(found, k.probes);
  }
}

}  // namespace
}  // namespace xbase
