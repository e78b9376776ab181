// What an append puts on the disk, counted through the engine's file layer: the
// record, the table's count and, per tag, the leaf page its key goes into (and the
// pages of a split) - the index's header and journal only in the few bytes that
// changed. The index so written stays whole for every other reader.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include "engine/xbase/IndexFile.h"
#include "engine/xbase/IoCounters.h"

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace xbase {
namespace {

using test::TempFolder;

// How the keys of the calls come: in the order of the tags (a call log's dates and
// serials rise), or scattered over them (every append lands in the middle of a tree).
enum class Keys { Rising, Scattered };

struct AppendCase {
  const char* name;
  std::size_t tags;  // the first 1, 2 or 3 of the call log's tags
  CommitLevel level;
  Keys keys;
};

std::string serial(int i, Keys keys) {
  char b[32];
  if (keys == Keys::Rising) std::snprintf(b, sizeof b, "c%09d", i);
  else std::snprintf(b, sizeof b, "c%09u", unsigned((std::uint64_t(i) * 2654435761u) % 1000000000u));
  return b;
}

// One call appended the call log's way: the record, three fields, let go.
void appendCall(Cursor& c, int i, Keys keys) {
  char date[16], time[8], seri[16];
  const int day = keys == Keys::Rising ? i / 300 : int((std::uint64_t(i) * 7919u) % 3000u);
  std::snprintf(date, sizeof date, "20%02d.%02d.%02d", 20 + day / 336, 1 + day / 28 % 12, 1 + day % 28);
  std::snprintf(time, sizeof time, "%02d:%02d", i / 60 % 24, i % 60);
  std::snprintf(seri, sizeof seri, "%10d", 1 + (keys == Keys::Rising ? i : int((std::uint64_t(i) * 104729u) % 50000u)));
  c.append();
  c.setString("CIDDATE", date);
  c.setString("CIDTIME", time);
  c.setString("CIDSERI", seri);
  c.setString("CIDSNUM", serial(i, keys));
  c.unlockRecord();
}

TEST(AppendWrites, AnAppendWritesItsRecordCountAndOneLeafPerTagAndLittleMore) {
  const AppendCase cases[] = {
      {"three tags, normal commit, rising keys", 3, CommitLevel::Normal, Keys::Rising},
      {"three tags, full commit, rising keys", 3, CommitLevel::Full, Keys::Rising},
      {"three tags, normal commit, scattered keys", 3, CommitLevel::Normal, Keys::Scattered},
      {"one tag, normal commit, rising keys", 1, CommitLevel::Normal, Keys::Rising},
      {"two tags, full commit, scattered keys", 2, CommitLevel::Full, Keys::Scattered},
  };
  for (const AppendCase& k : cases) {
    SCOPED_TRACE(k.name);
    TempFolder dir;
    const std::string path = dir.file("KVCIDT.DBF");
    {
      auto t = Table::create(path, test::callLogFields());
      std::vector<TagDef> tags = test::callLogTags();
      tags.resize(k.tags);
      t->buildTags(tags);
    }
    auto t = Table::open(path, OpenMode::Shared);
    t->setCommitLevel(k.level);
    Cursor c(t);
    // Enough appends that the splits' pages weigh in as often as they come.
    const int kWarm = 200, kCounted = k.level == CommitLevel::Full ? 500 : 1500;
    int i = 0;
    for (; i < kWarm; ++i) appendCall(c, i, k.keys);  // the tags' pages read, the trees a few levels deep
    const IoCounts before = ioCounts();
    for (; i < kWarm + kCounted; ++i) appendCall(c, i, k.keys);
    const IoCounts d = ioCounts() - before;

    // The least an append can write: its record, the table's record count (4 bytes)
    // and one index page per tag.
    const double least = double(t->recordLength()) + 4 + double(k.tags) * 4096;
    const double written = double(d.tableBytesWritten + d.indexBytesWritten + d.memoBytesWritten) / kCounted;
    EXPECT_LE(written, 1.25 * least) << "each append wrote " << written << " bytes (table "
                                     << double(d.tableBytesWritten) / kCounted << ", index "
                                     << double(d.indexBytesWritten) / kCounted << "), at least " << least;
    // Each page it writes is whole: the index bytes are not made small by writing
    // leaves in part (the leaves alone come to a page per tag).
    EXPECT_GE(double(d.indexBytesWritten) / kCounted, double(k.tags) * 4096);
    EXPECT_EQ(d.memoBytesWritten, 0u);

    // Another process opening the table afterwards finds the index as it is (no
    // rebuild) and every call through every tag.
    c.unlockRecord();
    const int total = i;
    EXPECT_EQ(test::inChild([&] {
                auto other = Table::open(path, OpenMode::Shared);
                if (!other->warnings().empty()) return 2;
                if (other->recordCount() != std::uint32_t(total)) return 3;
                Cursor r(other);
                for (std::size_t tag = 1; tag <= k.tags; ++tag) {
                  r.setOrder(int(tag));
                  std::uint32_t n = 0;
                  for (r.first(); !r.eof(); r.next()) ++n;
                  if (n != std::uint32_t(total)) return 10 + int(tag);
                }
                if (k.tags >= 3) {
                  r.setOrder(3);
                  for (int j = 0; j < total; j += 97)
                    if (!r.seek(serial(j, k.keys)) || r.recno() != std::uint32_t(j + 1)) return 20;
                }
                return 0;
              }),
              0);
  }
}

// An append into six tags changes six leaves at once (and the pages of a split now
// and then), more than the engine seals together in one go: every tree page on the
// disk carries the checksum of its own bytes, and a later opener trusts them all.
TEST(AppendWrites, EveryPageOfAnAppendIntoManyTagsCarriesItsOwnChecksum) {
  for (CommitLevel level : {CommitLevel::Normal, CommitLevel::Full}) {
    SCOPED_TRACE(level == CommitLevel::Full ? "full commit" : "normal commit");
    TempFolder dir;
    const std::string path = dir.file("KVCIDT.DBF");
    {
      auto t = Table::create(path, test::callLogFields());
      std::vector<TagDef> tags = test::callLogTags();
      tags.push_back({"CIDTIME", "CIDTIME+CIDSNUM", false});
      tags.push_back({"CIDSNUM2", "CIDSNUM+CIDDATE", false});
      tags.push_back({"CIDDTSN", "CIDDATE+CIDSNUM", false});
      t->buildTags(tags);
    }
    const int total = 700;
    {
      auto t = Table::open(path, OpenMode::Shared);
      t->setCommitLevel(level);
      Cursor c(t);
      for (int i = 0; i < total; ++i) appendCall(c, i, Keys::Scattered);
    }
    const std::string nsx = test::readFile(dir.file("KVCIDT.NSX"));
    ASSERT_EQ(nsx.size() % IndexFile::kPage, 0u);
    int treePages = 0;
    for (std::size_t at = IndexFile::kFirstTagPage * IndexFile::kPage; at < nsx.size(); at += IndexFile::kPage) {
      const unsigned char* page = reinterpret_cast<const unsigned char*>(&nsx[at]);
      if (page[0] != 1 && page[0] != 2) continue;  // a leaf or an inner page
      ++treePages;
      std::uint64_t stored = 0;
      for (int b = 7; b >= 0; --b) stored = (stored << 8) | page[24 + b];
      EXPECT_EQ(stored, IndexFile::pageChecksum(page)) << "page " << at / IndexFile::kPage;
    }
    EXPECT_GT(treePages, 12);  // splits happened in every tag
    EXPECT_EQ(test::inChild([&] {
                auto other = Table::open(path, OpenMode::Shared);
                if (!other->warnings().empty()) return 2;
                Cursor r(other);
                for (int tag = 1; tag <= 6; ++tag) {
                  r.setOrder(tag);
                  int n = 0;
                  for (r.first(); !r.eof(); r.next()) ++n;
                  if (n != total) return 10 + tag;
                }
                return 0;
              }),
              0);
  }
}

// Appends of two processes, each into the pages the other's appends changed last:
// every header piece and journal entry one wrote is what the other reads next.
TEST(AppendWrites, AppendsOfTwoProcessesTakingTurnsLeaveOneSoundIndex) {
  TempFolder dir;
  const std::string path = dir.file("KVCIDT.DBF");
  {
    auto t = Table::create(path, test::callLogFields());
    t->buildTags(test::callLogTags());
  }
  constexpr int kEach = 300;
  // Each process appends a call, then waits for the other's before its next.
  auto appender = [&](int first) {
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    for (int n = 0; n < kEach; ++n) {
      const std::uint32_t expected = std::uint32_t(2 * n + first);
      for (int waited = 0; t->recordCount() < expected; ++waited) {
        if (waited > 20000) return 5;
        usleep(500);
      }
      appendCall(c, int(2 * n + first), Keys::Scattered);
    }
    c.unlockRecord();
    return 0;
  };
  pid_t other = fork();
  if (other == 0) _exit(appender(1));
  const int mine = appender(0);
  int status = 0;
  waitpid(other, &status, 0);
  ASSERT_EQ(mine, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  auto t = Table::open(path, OpenMode::Shared);
  EXPECT_TRUE(t->warnings().empty());
  ASSERT_EQ(t->recordCount(), std::uint32_t(2 * kEach));
  Cursor c(t);
  c.setOrder(3);
  std::set<std::string> seen;
  for (c.first(); !c.eof(); c.next()) seen.insert(c.getTrimmed("CIDSNUM"));
  EXPECT_EQ(seen.size(), std::size_t(2 * kEach));
  for (int i = 0; i < 2 * kEach; i += 7) EXPECT_TRUE(c.seek(serial(i, Keys::Scattered))) << i;
}

}  // namespace
}  // namespace xbase
