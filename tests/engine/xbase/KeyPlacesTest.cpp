// Places of keys in a tag (keyCount, goKey, keyIndex, keyRecords) agree with a walk
// of the same order: deleted records left out, within a scope, over many leaves,
// after changes made by another process, and under a filter or a unique tag.

#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/engine/xbase/XbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace xbase;
using namespace xbase::test;

namespace {

// n calls whose dates are not in record order (record i gets day (i * 37) % n), so
// the tag's order is not the record order; every seventh call deleted.
// With unique, a unique tag MODES on CIDMODE comes last.
std::shared_ptr<Table> shuffledLog(const TempFolder& dir, int n, bool unique = false) {
  const std::string path = dir.file("KVCID.DBF");
  {
    auto t = Table::create(path, callLogFields());
    std::vector<TagDef> tags = callLogTags();
    if (unique) tags.push_back({"MODES", "CIDMODE", true});
    t->buildTags(tags);
    Cursor c(t);
    char date[16], serial[16];
    for (int i = 0; i < n; ++i) {
      const int k = (i * 37) % n;
      c.append();
      std::snprintf(date, sizeof date, "%04d.%02d.%02d", 2000 + k / 336, 1 + k / 28 % 12, 1 + k % 28);
      std::snprintf(serial, sizeof serial, "s%06d", i);
      c.setString("CIDDATE", date);
      c.setString("CIDTIME", "09:00");
      c.setString("CIDSNUM", serial);
      c.setString("CIDMODE", i % 3 == 0 ? "N" : "P");
      c.unlockRecord();
    }
    for (int r = 7; r <= n; r += 7) {
      c.go(std::uint32_t(r));
      c.remove();
    }
  }
  return Table::open(path, OpenMode::Shared);
}

std::vector<std::uint32_t> walk(Cursor& c) {
  std::vector<std::uint32_t> out;
  for (c.first(); !c.eof(); c.next()) out.push_back(c.recno());
  return out;
}

// Every place the cursor tells agrees with the walk.
void expectAgrees(Cursor& c, const std::string& what) {
  const std::vector<std::uint32_t> w = walk(c);
  ASSERT_EQ(c.keyCount(), w.size()) << what;
  const std::uint32_t n = std::uint32_t(w.size());
  for (std::uint32_t at : {0u, 1u, n / 3, n / 2, n > 0 ? n - 1 : 0u}) {
    if (at >= n) continue;
    ASSERT_TRUE(c.goKey(at)) << what << " " << at;
    EXPECT_EQ(c.recno(), w[at]) << what << " " << at;
    EXPECT_FALSE(c.deleted()) << what << " " << at;
    EXPECT_EQ(c.keyIndex(), std::int64_t(at)) << what << " " << at;
  }
  EXPECT_FALSE(c.goKey(n)) << what;
  EXPECT_TRUE(c.eof()) << what;
  EXPECT_EQ(c.keyIndex(), -1) << what;
  // Slices, the last one cut at the end; the cursor stays where it was.
  if (n > 0) c.goKey(0);
  const std::uint32_t stay = c.recno();
  for (std::uint32_t from : {0u, n / 2, n > 5 ? n - 5 : 0u}) {
    const std::vector<std::uint32_t> got = c.keyRecords(from, 10);
    const std::vector<std::uint32_t> want(w.begin() + from, w.begin() + std::min<std::size_t>(n, from + 10));
    EXPECT_EQ(got, want) << what << " from " << from;
  }
  EXPECT_TRUE(c.keyRecords(n, 3).empty()) << what;
  // Long slices run over many leaves: the whole order, and from a third on to its end.
  EXPECT_EQ(c.keyRecords(0, n + 5), w) << what;
  EXPECT_EQ(c.keyRecords(n / 3, n), std::vector<std::uint32_t>(w.begin() + n / 3, w.end())) << what;
  EXPECT_EQ(c.recno(), stay) << what;
}

}  // namespace

TEST(KeyPlaces, AgreeWithTheWalkOverManyLeavesWithoutDeletedRecords) {
  TempFolder dir;
  constexpr int kCalls = 5000;
  auto t = shuffledLog(dir, kCalls);
  Cursor c(t);
  c.setOrder("CIDDATE");
  EXPECT_EQ(c.keyCount(), std::uint32_t(kCalls - kCalls / 7));
  expectAgrees(c, "whole tag");
  // Every place, one by one, against the walk.
  const std::vector<std::uint32_t> w = walk(c);
  for (std::uint32_t at = 0; at < w.size(); at += 13) {
    c.goKey(at);
    ASSERT_EQ(c.recno(), w[at]) << at;
  }
  // A deleted record has no place.
  c.go(7);
  EXPECT_TRUE(c.deleted());
  EXPECT_EQ(c.keyIndex(), -1);

  c.setScope("2003", "2004.06");
  expectAgrees(c, "scope");
  c.setScope("2003.02.05", "2003.02.05");  // one day
  expectAgrees(c, "one day");
  c.setScope("1999", "1999");  // nothing
  EXPECT_EQ(c.keyCount(), 0u);
  EXPECT_FALSE(c.goKey(0));

  c.setOrder("CIDSERI");  // all keys of one value at the start: their record numbers order them
  expectAgrees(c, "another tag");
}

// A table of more than 16 MB has its delete flags read in parts side by side: the
// places agree with the walk all the same, deleted records at the ends of the parts
// and of the table included.
TEST(KeyPlaces, ALargeTableReadInPartsAgreesWithTheWalk) {
  TempFolder dir;
  const std::string path = dir.file("WIDE.DBF");
  constexpr int kRecords = 5000;  // of about 4 KB each: 20 MB
  {
    std::vector<FieldDef> fields = {{"KEY", FieldType::Character, 10, 0}};
    for (int i = 0; i < 16; ++i) fields.push_back({"PAD" + std::to_string(i), FieldType::Character, 250, 0});
    auto t = Table::create(path, fields);
    t->buildTags({{"KEY", "KEY", false}});
    Cursor c(t);
    char key[16];
    for (int i = 0; i < kRecords; ++i) {
      c.append();
      std::snprintf(key, sizeof key, "%010d", (i * 7919) % kRecords);
      c.setString("KEY", key);
      c.setString("PAD0", "x");
      c.unlockRecord();
    }
    // Deleted: the first and last records, those around each quarter, and every 97th.
    std::set<int> gone = {1, kRecords};
    for (int q = 1; q < 4; ++q)
      for (int d = -1; d <= 1; ++d) gone.insert(q * kRecords / 4 + d);
    for (int r = 97; r <= kRecords; r += 97) gone.insert(r);
    for (int r : gone) {
      c.go(std::uint32_t(r));
      c.remove();
    }
  }
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  c.setOrder("KEY");
  const std::vector<std::uint32_t> w = walk(c);
  EXPECT_LT(w.size(), std::size_t(kRecords - 50));
  expectAgrees(c, "wide table");
}

TEST(KeyPlaces, FollowChangesOfAnotherProcessWithoutReopening) {
  TempFolder dir;
  auto t = shuffledLog(dir, 800);
  Cursor c(t);
  c.setOrder("CIDDATE");
  const std::uint32_t before = c.keyCount();
  // A few changes (told by the index's journal), then many (more than it keeps).
  for (int changes : {3, 1000}) {
    int rc = inChild([&] {
      auto ct = Table::open(dir.file("KVCID.DBF"), OpenMode::Shared);
      Cursor w(ct);
      w.go(1);
      w.remove();  // the oldest record's call goes
      for (int i = 0; i < changes; ++i) {
        w.append();
        w.setString("CIDDATE", "1990.01.01");  // before every other call
        w.setString("CIDSNUM", "early");
        w.unlockRecord();
      }
      w.append();
      w.setString("CIDDATE", "2099.12.31");
      w.setString("CIDSNUM", "latest");
      w.unlockRecord();
      return 0;
    });
    ASSERT_EQ(rc, 0);
  }
  EXPECT_EQ(c.keyCount(), before - 1 + 3 + 1 + 1000 + 1);
  expectAgrees(c, "after the other process");
  ASSERT_TRUE(c.goKey(0));
  EXPECT_EQ(c.getTrimmed("CIDSNUM"), "early");
  ASSERT_TRUE(c.goKey(c.keyCount() - 1));
  EXPECT_EQ(c.getTrimmed("CIDSNUM"), "latest");
  // A change of this cursor is seen at once.
  c.remove();
  EXPECT_EQ(c.keyCount(), before - 1 + 3 + 1 + 1000);
  ASSERT_TRUE(c.goKey(c.keyCount() - 1));
  EXPECT_EQ(c.getTrimmed("CIDSNUM"), "latest");  // the other one, appended first
}

TEST(KeyPlaces, TablesOfOneFileOpenTogetherInOneProcessAgree) {
  TempFolder dir;
  auto t = shuffledLog(dir, 900);
  Cursor a(t);
  a.setOrder("CIDDATE");
  const std::uint32_t before = a.keyCount();
  {
    // The file opened again, as a window opened anew does: changes through it.
    auto again = Table::open(dir.file("KVCID.DBF"), OpenMode::Shared);
    Cursor b(again);
    b.setOrder("CIDDATE");
    EXPECT_EQ(b.keyCount(), before);
    ASSERT_TRUE(b.goKey(5));
    b.remove();
    b.append();
    b.setString("CIDDATE", "1980.01.01");
    b.unlockRecord();
    b.append();
    b.setString("CIDDATE", "1980.01.02");
    b.unlockRecord();
    EXPECT_EQ(b.keyCount(), before + 1);
    expectAgrees(b, "the second table");
  }
  EXPECT_EQ(a.keyCount(), before + 1);
  expectAgrees(a, "the first table");
  ASSERT_TRUE(a.goKey(0));
  EXPECT_EQ(a.getTrimmed("CIDDATE"), "1980.01.01");
}

TEST(KeyPlaces, UnderAFilterOrOnAUniqueTagTheRecordsDecide) {
  TempFolder dir;
  auto t = shuffledLog(dir, 600, true);
  Cursor c(t);
  c.setOrder("CIDDATE");
  c.setFilter("CIDMODE = 'P'");
  EXPECT_EQ(c.keyCount(), c.filteredCount());
  expectAgrees(c, "filter");
  c.clearFilter();
  c.setOrder("MODES");  // one key per kind: N and P
  EXPECT_EQ(c.keyCount(), 2u);
  expectAgrees(c, "unique");
}

TEST(KeyPlaces, RecordOrderHasNoKeys) {
  TempFolder dir;
  auto t = shuffledLog(dir, 10);
  Cursor c(t);
  c.setOrder(0);
  EXPECT_THROW(c.keyCount(), Error);
  EXPECT_THROW(c.goKey(0), Error);
  EXPECT_THROW(c.keyRecords(0, 1), Error);
}

// Tables deleted and made anew under one name in one process (the file system may
// give the new files the inodes of the old ones): each is counted as it is, never
// with what was counted of the one before.
TEST(KeyPlaces, ATableMadeAnewInPlaceOfADeletedOneIsCountedAsItIs) {
  TempFolder dir;
  const std::string path = dir.file("KVCID.DBF");
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const int n = round % 2 == 0 ? 5 : 0;  // five calls, then none, then five again
    {
      auto t = Table::create(path, callLogFields());
      t->buildTags(callLogTags());
      Cursor c(t);
      for (int i = 0; i < n; ++i) {
        c.append();
        c.setString("CIDDATE", "2024.01.0" + std::to_string(i + 1));
        c.unlockRecord();
      }
    }
    {
      auto t = Table::open(path, OpenMode::Shared);
      Cursor c(t);
      c.setOrder(1);
      EXPECT_EQ(c.keyCount(), std::uint32_t(n));
      EXPECT_EQ(c.keyRecords(0, 10).size(), std::size_t(n));
    }
    std::filesystem::remove(path);
    std::filesystem::remove(dir.file("KVCID.NSX"));
  }
}
