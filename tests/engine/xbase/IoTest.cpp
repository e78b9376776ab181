// What the engine reads and syncs, counted: a seek reads each thing it needs once,
// a full commit syncs only what a crash could not rebuild, and an index that lost
// unsynced changes is rebuilt.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include "engine/xbase/IoCounters.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <sstream>

namespace xbase {
namespace {

using test::TempFolder;

// KEY C200 (one tag on it) and N C10. With 200-byte keys a leaf holds 20 entries
// and an inner page 19 children: 1,000 records make a tree of three levels.
std::shared_ptr<Table> wideKeys(const TempFolder& dir, int rows) {
  {
    auto t = Table::create(dir.file("W.DBF"), {{"KEY", FieldType::Character, 200, 0},
                                              {"N", FieldType::Character, 10, 0}});
    Cursor c(t);
    for (int i = 0; i < rows; ++i) {
      c.append();
      char k[16];
      std::snprintf(k, sizeof k, "k%06d", (i * 7919) % rows);
      c.setString("KEY", k);
      c.setString("N", std::to_string(i));
      c.post();
    }
    c.unlockRecord();
    t->buildTags({{"KEY", "KEY", false}});
  }
  return Table::open(dir.file("W.DBF"), OpenMode::Shared);
}

std::string key(int i) {
  char k[16];
  std::snprintf(k, sizeof k, "k%06d", i);
  return k;
}

TEST(Io, SeekReadsTheCountAndGenerationOnceEachLevelOnceThenTheRecord) {
  TempFolder dir;
  auto t = wideKeys(dir, 1000);
  Cursor c(t);
  c.setOrder(1);

  // Cold: the generation, one page per level below the root (the opening read the
  // root, looking at the first and last keys), the record. The count read at opening
  // holds while the generation stays.
  IoCounts before = ioCounts();
  ASSERT_TRUE(c.seek(key(500)));
  IoCounts d = ioCounts() - before;
  EXPECT_EQ(d.tableReads, 1u);  // the record
  EXPECT_EQ(d.indexReads, 3u);  // generation, inner, leaf
  EXPECT_EQ(c.getString("KEY").substr(0, 7), key(500));

  // Warm: the pages are kept; the generation is read once, then the record.
  before = ioCounts();
  ASSERT_TRUE(c.seek(key(500)));
  d = ioCounts() - before;
  EXPECT_EQ(d.tableReads, 1u);
  EXPECT_EQ(d.indexReads, 1u);

  // Elsewhere in the tree: the root is kept; the leaf (and its inner page when it
  // is another one) is read.
  before = ioCounts();
  ASSERT_TRUE(c.seek(key(250)));  // not on the first leaf, which the opening read
  d = ioCounts() - before;
  EXPECT_EQ(d.tableReads, 1u);
  EXPECT_GE(d.indexReads, 2u);
  EXPECT_LE(d.indexReads, 3u);

  // Another process changes the index: the next seek reads the header, the count
  // and the pages again, each once.
  ASSERT_EQ(test::inChild([&] {
              auto w = Table::open(dir.file("W.DBF"), OpenMode::Shared);
              Cursor x(w);
              x.append();
              x.setString("KEY", "k999999");
              x.unlockRecord();
              return 0;
            }),
            0);
  before = ioCounts();
  ASSERT_TRUE(c.seek("k999999"));
  d = ioCounts() - before;
  EXPECT_EQ(d.tableReads, 2u);
  EXPECT_LE(d.indexReads, 1u + 1u + 3u);  // generation, header, three levels
  EXPECT_EQ(c.recno(), 1001u);
}

TEST(Io, FullCommitSyncsTheTableOnlyAndTheIndexWhenTheTableCloses) {
  TempFolder dir;
  {
    auto t = Table::create(dir.file("F.DBF"), {{"CODE", FieldType::Character, 8, 0},
                                              {"NOTE", FieldType::Memo, 10, 0}});
    t->buildTags({{"CODE", "CODE", false}});
  }
  const std::string nsx = dir.file("F.NSX");
  auto flag = [&] { return test::readFile(nsx)[52]; };
  {
    auto t = Table::open(dir.file("F.DBF"), OpenMode::Shared);
    t->setCommitLevel(CommitLevel::Full);
    Cursor c(t);
    // The first change of the session marks the index unsynced (one index sync).
    IoCounts before = ioCounts();
    c.append();
    c.setString("CODE", "a");
    c.commit();
    IoCounts d = ioCounts() - before;
    EXPECT_EQ(d.tableSyncs, 1u);
    EXPECT_EQ(d.indexSyncs, 1u);
    EXPECT_EQ(flag(), 1);
    // Every commit after it syncs the table file alone.
    for (int i = 0; i < 5; ++i) {
      before = ioCounts();
      c.append();
      c.setString("CODE", "b" + std::to_string(i));
      c.unlockRecord();
      d = ioCounts() - before;
      EXPECT_EQ(d.tableSyncs, 1u);
      EXPECT_EQ(d.indexSyncs, 0u);
      EXPECT_EQ(d.memoSyncs, 0u);
    }
    // A memo is synced before the record that points at it.
    before = ioCounts();
    c.lockRecord();
    c.setMemo("NOTE", "kept");
    c.commit();
    d = ioCounts() - before;
    EXPECT_EQ(d.memoSyncs, 1u);
    EXPECT_EQ(d.tableSyncs, 1u);
    EXPECT_EQ(d.indexSyncs, 0u);
    c.unlockRecord();
  }
  // Closed: the index was synced and the mark taken away.
  EXPECT_EQ(flag(), 0);
  auto t = Table::open(dir.file("F.DBF"), OpenMode::Shared);
  Cursor c(t);
  c.setOrder(1);
  EXPECT_TRUE(c.seek("b4"));
  EXPECT_EQ(c.recno(), 6u);
}

TEST(Io, NormalCommitSyncsNothing) {
  TempFolder dir;
  {
    auto t = Table::create(dir.file("N.DBF"), {{"CODE", FieldType::Character, 8, 0}});
    t->buildTags({{"CODE", "CODE", false}});
  }
  IoCounts before = ioCounts();
  {
    auto t = Table::open(dir.file("N.DBF"), OpenMode::Shared);
    Cursor c(t);
    for (int i = 0; i < 5; ++i) {
      c.append();
      c.setString("CODE", std::to_string(i));
      c.unlockRecord();
    }
  }
  IoCounts d = ioCounts() - before;
  EXPECT_EQ(d.tableSyncs + d.indexSyncs + d.memoSyncs, 0u);
}

TEST(Io, IndexThatLostItsUnsyncedChangesIsRebuiltAfterTheCrash) {
  TempFolder dir;
  {
    auto t = Table::create(dir.file("C.DBF"), {{"CODE", FieldType::Character, 8, 0}});
    t->buildTags({{"CODE", "CODE", false}});
  }
  const std::string nsx = dir.file("C.NSX");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    auto t = Table::open(dir.file("C.DBF"), OpenMode::Shared);
    t->setCommitLevel(CommitLevel::Full);
    Cursor c(t);
    c.append();
    c.setString("CODE", "first");
    c.unlockRecord();
    // What the disk may hold of the index after a crash: the state when the mark
    // was synced. The records committed after it are on the disk; their keys are not.
    std::filesystem::copy_file(nsx, nsx + ".disk");
    for (int i = 0; i < 50; ++i) {
      c.append();
      c.setString("CODE", "c" + std::to_string(i));
      c.unlockRecord();
    }
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  kill(pid, SIGKILL);  // the machine stops
  waitpid(pid, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  std::filesystem::rename(nsx + ".disk", nsx);

  auto t = Table::open(dir.file("C.DBF"), OpenMode::Shared);
  ASSERT_TRUE(t->hasIndexFile());
  EXPECT_EQ(test::readFile(nsx)[52], 0);  // rebuilt and synced
  Cursor c(t);
  c.setOrder(1);
  EXPECT_TRUE(c.seek("first"));
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(c.seek("c" + std::to_string(i))) << i;
  std::uint32_t walked = 0;
  for (c.first(); !c.eof(); c.next()) ++walked;
  EXPECT_EQ(walked, 51u);
}

// Writers under full commit killed during appends and during changes: every commit
// that returned is in the table and found through its tag, and nothing else is.
TEST(Io, WritersKilledUnderFullCommitLoseNothingCommitted) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    TempFolder dir;
    const int start = 20;
    {
      auto t = Table::create(dir.file("K.DBF"), test::callLogFields());
      t->buildTags(test::callLogTags());
      Cursor c(t);
      for (int i = 0; i < start; ++i) {
        c.append();
        c.setString("CIDSNUM", "s" + std::to_string(i));
        c.unlockRecord();
      }
    }
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(reports[0]);
      auto t = Table::open(dir.file("K.DBF"), OpenMode::Shared);
      t->setCommitLevel(CommitLevel::Full);
      Cursor c(t);
      for (int i = 0;; ++i) {
        // Appends and changes of earlier records, in turn.
        std::uint32_t r;
        if (i % 2 == 0) {
          c.append();
        } else {
          c.go(std::uint32_t(i * 7 % start + 1));
          c.lockRecord();
        }
        r = c.recno();
        const std::string snum = "u" + std::to_string(i);
        c.setString("CIDSNUM", snum);
        c.setString("CIDDATE", "2024.03.01");
        c.commit();
        c.unlockRecord();
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%u %s\n", r, snum.c_str());
        (void)!write(reports[1], line, std::size_t(n));
      }
    }
    close(reports[1]);
    // Let it commit a while, then stop it dead.
    std::string got;
    char buf[4096];
    while (std::count(got.begin(), got.end(), '\n') < 60 + round * 40) {
      ssize_t n = read(reports[0], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, std::size_t(n));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    for (ssize_t n; (n = read(reports[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
    close(reports[0]);
    std::map<std::uint32_t, std::string> committed;  // the last commit reported for each record
    std::istringstream in(got.substr(0, got.rfind('\n') + 1));
    for (std::uint32_t r; in >> r;) in >> committed[r];

    auto t = Table::open(dir.file("K.DBF"), OpenMode::Shared);
    ASSERT_TRUE(t->hasIndexFile());
    Cursor byNumber(t), byKey(t);
    byKey.setOrder("CIDSNUM");
    for (const auto& [r, snum] : committed) {
      byNumber.go(r);
      const std::string now = byNumber.getTrimmed("CIDSNUM");
      // The commit reported last, or one after it that the kill cut short.
      if (now != snum) EXPECT_GT(std::stoi(now.substr(1)), std::stoi(snum.substr(1))) << r;
    }
    std::uint32_t visible = 0;
    for (byNumber.first(); !byNumber.eof(); byNumber.next(), ++visible) {
      const std::string k = byNumber.getString("CIDSNUM");
      ASSERT_TRUE(byKey.seek(k)) << k;
      EXPECT_EQ(byKey.recno(), byNumber.recno());
    }
    std::uint32_t walked = 0;
    for (byKey.first(); !byKey.eof(); byKey.next()) ++walked;
    EXPECT_EQ(walked, visible);
    std::uint32_t appended = 0;
    for (const auto& entry : committed) appended += entry.first > std::uint32_t(start) ? 1 : 0;
    EXPECT_GE(visible, std::uint32_t(start) + appended);
    EXPECT_GT(appended, 10u);
  }
}

}  // namespace
}  // namespace xbase

namespace xbase {
namespace {

// A writer that keeps many index pages (more than it holds in memory) splits leaves
// all over the tree: every page a split changes is written, whatever it had to read
// on the way.
TEST(Io, SplitsWithManyPagesKeptWriteEveryPageTheyChange) {
  TempFolder dir;
  const int rows = 80000;  // about 4,400 leaves of 18 keys of 200 bytes: more than are kept
  auto keyOf = [](int i) { return "k" + std::to_string(1000000 + i); };
  {
    auto t = Table::create(dir.file("L.DBF"), {{"KEY", FieldType::Character, 200, 0}});
    const int recLen = t->recordLength();
    t.reset();
    std::string body;
    body.reserve(std::size_t(rows) * std::size_t(recLen) + 1);
    for (int i = 0; i < rows; ++i) {
      std::string rec(std::size_t(recLen), ' ');
      const std::string k = keyOf(2 * i);
      rec.replace(1, k.size(), k);
      body += rec;
    }
    body += '\x1A';
    std::string file = test::readFile(dir.file("L.DBF"));
    file.pop_back();  // the end mark of the empty table
    for (int i = 0; i < 4; ++i) file[std::size_t(4 + i)] = char((rows >> (8 * i)) & 0xFF);
    test::writeFile(dir.file("L.DBF"), file + body);
    Table::open(dir.file("L.DBF"), OpenMode::Exclusive)->buildTags({{"KEY", "KEY", false}});
  }
  auto t = Table::open(dir.file("L.DBF"), OpenMode::Shared);
  Cursor w(t);
  // Three keys into one leaf after another (the third splits it), leaves far apart.
  const int leaves = rows / 18, groups = 3000;
  std::vector<std::string> added;
  for (int g = 0; g < groups; ++g) {
    const int first = (g * 7919 % leaves) * 18;
    for (int k = 0; k < 3; ++k) {
      added.push_back(keyOf(2 * (first + k) + 1) + "-" + std::to_string(g));
      w.append();
      w.setString("KEY", added.back());
      ASSERT_NO_THROW(w.unlockRecord()) << g;
    }
  }
  w.setOrder(1);
  for (const std::string& k : added) ASSERT_TRUE(w.seek(k)) << k;
  std::uint32_t n = 0;
  std::string prev;
  for (w.first(); !w.eof(); w.next(), ++n) {
    ASSERT_LT(prev, w.getString("KEY"));
    prev = w.getString("KEY");
  }
  EXPECT_EQ(n, std::uint32_t(rows) + std::uint32_t(added.size()));
}

// Readers walk and seek while another process changes the index all the time: pages
// caught half-written or written since are never taken for the tree as it was.
TEST(Io, ReadersBesideABusyWriterAlwaysFindWhatStays) {
  TempFolder dir;
  const int stable = 300;
  {
    auto t = Table::create(dir.file("B.DBF"), {{"KEY", FieldType::Character, 40, 0}});
    t->buildTags({{"KEY", "KEY", false}});
    Cursor c(t);
    for (int i = 0; i < stable; ++i) {
      c.append();
      c.setString("KEY", "s" + std::to_string(10000 + i));
      c.post();
    }
    c.unlockRecord();
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    auto t = Table::open(dir.file("B.DBF"), OpenMode::Shared);
    Cursor c(t);
    for (int i = 0;; ++i) {
      // New keys all over the stable ones (splits everywhere), some changed again.
      c.append();
      c.setString("KEY", "s" + std::to_string(10000 + (i * 37) % stable) + "x" + std::to_string(i));
      c.unlockRecord();
      if (i % 3 == 0) {
        c.go(std::uint32_t(stable + 1 + i / 2));
        c.lockRecord();
        c.setString("KEY", "a" + std::to_string(i));
        c.unlockRecord();
      }
      if (i == 50) (void)!write(ready[1], "x", 1);
    }
  }
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  auto t = Table::open(dir.file("B.DBF"), OpenMode::Shared);
  Cursor c(t);
  c.setOrder(1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  int rounds = 0;
  while (std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < stable; i += 7) {
      const std::string k = "s" + std::to_string(10000 + i);
      ASSERT_TRUE(c.seek(k + " ")) << k;
      EXPECT_EQ(c.recno(), std::uint32_t(i + 1)) << k;
    }
    std::string prev;
    int seen = 0;
    for (c.first(); !c.eof() && seen < 2000; c.next(), ++seen) {
      ASSERT_LE(prev, c.getString("KEY"));
      prev = c.getString("KEY");
    }
    ++rounds;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_GT(rounds, 1);
}

// A page damaged on the disk (an entry's key bytes changed) fails its checksum: the
// index is rebuilt from the table instead of leading seeks astray.
TEST(Io, DamagedIndexPageIsCaughtAndRebuilt) {
  TempFolder dir;
  auto t = wideKeys(dir, 300);
  t.reset();
  std::string nsx = test::readFile(dir.file("W.NSX"));
  ASSERT_GT(nsx.size(), 4u * 4096u);
  nsx[3 * 4096 + 40] ^= 0x01;  // inside the first entries of a tree page
  test::writeFile(dir.file("W.NSX"), nsx);
  t = Table::open(dir.file("W.DBF"), OpenMode::Shared);
  Cursor c(t);
  c.setOrder(1);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(c.seek(key(i))) << i;
  std::uint32_t n = 0;
  for (c.first(); !c.eof(); c.next()) ++n;
  EXPECT_EQ(n, 300u);
  EXPECT_NE(test::readFile(dir.file("W.NSX")), nsx);  // rebuilt
  // ... and says so, for the user or the log.
  ASSERT_EQ(t->warnings().size(), 1u);
  EXPECT_EQ(t->warnings()[0], "인덱스 파일(W.NSX)의 페이지가 손상되어 다시 만들었습니다.");
}

}  // namespace
}  // namespace xbase
