// What changed since a mark, told by the index's journal, across processes.

#include "tests/engine/xbase/XbaseTestSupport.h"

namespace xbase {
namespace {

using test::inChild;
using test::TempFolder;

std::string fill(const TempFolder& dir, int rows) {
  const std::string path = dir.file("J.DBF");
  {
    auto t = Table::create(path, {{"CODE", FieldType::Character, 8, 0}, {"NAME", FieldType::Character, 8, 0}});
    t->buildTags({{"CODE", "CODE", false}});
    Cursor c(t);
    for (int i = 1; i <= rows; ++i) {
      c.append();
      c.setString("CODE", "c" + std::to_string(i));
      c.post();
    }
    c.unlockRecord();
  }
  return path;
}

TEST(Changes, ChangesOfAnotherProcessAreListedNewRecordsCounted) {
  TempFolder dir;
  const std::string path = fill(dir, 10);
  auto t = Table::open(path, OpenMode::Shared);
  std::vector<std::uint32_t> changed{99};
  ChangeMark m0, m1, m2;
  EXPECT_FALSE(t->changesSince(ChangeMark{}, changed, m0));  // nothing known yet
  EXPECT_TRUE(changed.empty());
  ASSERT_TRUE(m0.valid());
  EXPECT_EQ(m0.count, 10u);
  EXPECT_TRUE(t->changesSince(m0, changed, m1));
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(m1.count, 10u);

  ASSERT_EQ(inChild([&] {
              auto w = Table::open(path, OpenMode::Shared);
              Cursor c(w);
              c.go(3);
              c.lockRecord();
              c.setString("NAME", "changed");
              c.unlockRecord();
              c.go(5);
              c.remove();
              c.unlockRecord();
              c.go(3);  // changed twice: listed once
              c.lockRecord();
              c.setString("NAME", "again");
              c.unlockRecord();
              for (int i = 0; i < 2; ++i) {
                c.append();
                c.setString("CODE", "new" + std::to_string(i));
                c.unlockRecord();
              }
              return 0;
            }),
            0);
  EXPECT_TRUE(t->changesSince(m1, changed, m2));
  EXPECT_EQ(changed, (std::vector<std::uint32_t>{3, 5}));
  EXPECT_EQ(m2.count, 12u);

  // This process's own changes are told too.
  Cursor c(t);
  c.go(12);
  c.lockRecord();
  c.setString("NAME", "mine");
  c.unlockRecord();
  ChangeMark m3;
  EXPECT_TRUE(t->changesSince(m2, changed, m3));
  EXPECT_EQ(changed, (std::vector<std::uint32_t>{12}));
}

// Changes of records through a cursor of its own, n times in turn over the records.
void change(const std::shared_ptr<Table>& t, const std::vector<std::uint32_t>& records, int times = 1) {
  Cursor c(t);
  for (int i = 0; i < times; ++i)
    for (std::uint32_t r : records) {
      c.go(r);
      c.lockRecord();
      c.setString("NAME", std::to_string(i));
      c.unlockRecord();
    }
}

// Once the journal has wrapped, each writer must know what it gives up even when
// another process wrote between its own writes.
TEST(Changes, WrappedJournalStaysRightWhenProcessesTakeTurns) {
  TempFolder dir;
  const std::string path = fill(dir, 5);
  auto t = Table::open(path, OpenMode::Shared);
  change(t, {1, 2, 3, 4, 5}, 80);  // 400 changes: the journal keeps 340
  ChangeMark mark, now;
  std::vector<std::uint32_t> changed;
  t->changesSince(ChangeMark{}, changed, mark);
  auto other = [&](std::vector<std::uint32_t> records, int times) {
    return inChild([&] {
      change(Table::open(path, OpenMode::Shared), records, times);
      return 0;
    });
  };
  ASSERT_EQ(other({2, 3}, 1), 0);
  change(t, {4});
  EXPECT_TRUE(t->changesSince(mark, changed, now));
  EXPECT_EQ(changed, (std::vector<std::uint32_t>{2, 3, 4}));
  // Enough changes of the other process to push those three out of the journal,
  // then one of ours: what was given up is told.
  ASSERT_EQ(other({5}, 340), 0);
  change(t, {1});
  EXPECT_FALSE(t->changesSince(mark, changed, now));
  EXPECT_TRUE(changed.empty());
  // From a recent mark it is known again.
  mark = now;
  ASSERT_EQ(other({3}, 1), 0);
  change(t, {2});
  EXPECT_TRUE(t->changesSince(mark, changed, now));
  EXPECT_EQ(changed, (std::vector<std::uint32_t>{2, 3}));
  // One change of the other process, then a full round of ours: our last write
  // gives up the other's entry, which came after the mark.
  mark = now;
  ASSERT_EQ(other({5}, 1), 0);
  change(t, {4}, 339);
  EXPECT_TRUE(t->changesSince(mark, changed, now));
  EXPECT_EQ(changed, (std::vector<std::uint32_t>{4, 5}));
  change(t, {4});
  EXPECT_FALSE(t->changesSince(mark, changed, now));
}

// A journal page spoilt by another hand loses the changes it held: from a mark
// before, nothing can be told; the changes written after it are known again.
TEST(Changes, SpoiltJournalPageTellsNothingOfWhatItHeldAndKnowsWhatCameAfter) {
  TempFolder dir;
  const std::string path = fill(dir, 5);
  auto t = Table::open(path, OpenMode::Shared);
  ChangeMark mark, now;
  std::vector<std::uint32_t> changed;
  t->changesSince(ChangeMark{}, changed, mark);
  auto other = [&](std::uint32_t record) {
    return inChild([&] {
      change(Table::open(path, OpenMode::Shared), {record});
      return 0;
    });
  };
  ASSERT_EQ(other(4), 0);
  {
    std::fstream f(dir.file("J.NSX"), std::ios::in | std::ios::out | std::ios::binary);
    const std::string zeros(4096, '\0');
    f.seekp(4096);  // the journal page
    f.write(zeros.data(), std::streamsize(zeros.size()));
  }
  ASSERT_EQ(other(2), 0);
  EXPECT_FALSE(t->changesSince(mark, changed, now));  // the change of record 4 is gone from it
  EXPECT_TRUE(changed.empty());
  mark = now;
  ASSERT_EQ(other(3), 0);
  change(t, {5});
  EXPECT_TRUE(t->changesSince(mark, changed, now));
  EXPECT_EQ(changed, (std::vector<std::uint32_t>{3, 5}));
}

TEST(Changes, UnknownAfterARebuildTooManyChangesOrAnotherFile) {
  TempFolder dir;
  const std::string path = fill(dir, 5);
  ChangeMark mark, now;
  std::vector<std::uint32_t> changed;
  {
    auto t = Table::open(path, OpenMode::Shared);
    t->changesSince(ChangeMark{}, changed, mark);
  }
  // Rebuilt: a journal of its own.
  Table::open(path, OpenMode::Exclusive)->buildTags({{"CODE", "CODE", false}});
  auto t = Table::open(path, OpenMode::Shared);
  EXPECT_FALSE(t->changesSince(mark, changed, now));
  mark = now;
  // More changes than the journal keeps.
  {
    Cursor c(t);
    for (int i = 0; i < 400; ++i) {  // the journal keeps 340
      c.go(std::uint32_t(i % 5 + 1));
      c.lockRecord();
      c.setString("NAME", std::to_string(i));
      c.unlockRecord();
    }
  }
  EXPECT_FALSE(t->changesSince(mark, changed, now));
  EXPECT_TRUE(changed.empty());
  // A few changes after that are known again.
  mark = now;
  {
    Cursor c(t);
    c.go(2);
    c.lockRecord();
    c.setString("NAME", "x");
    c.unlockRecord();
  }
  EXPECT_TRUE(t->changesSince(mark, changed, now));
  EXPECT_EQ(changed, (std::vector<std::uint32_t>{2}));
  // A copy of the table is another table.
  t.reset();
  std::filesystem::copy_file(path, dir.file("K.DBF"));
  std::filesystem::copy_file(dir.file("J.NSX"), dir.file("K.NSX"));
  auto copy = Table::open(dir.file("K.DBF"), OpenMode::Shared);
  EXPECT_FALSE(copy->changesSince(now, changed, mark));
  // No index file: never known.
  std::filesystem::remove(dir.file("K.NSX"));
  copy = Table::open(dir.file("K.DBF"), OpenMode::Shared);
  ChangeMark none;
  EXPECT_FALSE(copy->changesSince(mark, changed, none));
  EXPECT_EQ(none.count, 5u);
}

// The mark given may be the mark to fill: the answer is the same.
TEST(Changes, TheMarkGivenMayBeTheOneFilled) {
  TempFolder dir;
  const std::string path = fill(dir, 10);
  auto t = Table::open(path, OpenMode::Shared);
  std::vector<std::uint32_t> changed;
  ChangeMark mark;
  t->changesSince(ChangeMark{}, changed, mark);
  EXPECT_TRUE(t->changesSince(mark, changed, mark));
  EXPECT_TRUE(changed.empty());
  Cursor c(t);
  c.go(4);
  c.lockRecord();
  c.setString("NAME", "x");
  c.unlockRecord();
  const ChangeMark before = mark;
  EXPECT_TRUE(t->changesSince(mark, changed, mark));
  EXPECT_EQ(changed, (std::vector<std::uint32_t>{4}));
  EXPECT_GT(mark.generation, before.generation);
  EXPECT_TRUE(t->changesSince(mark, changed, mark));
  EXPECT_TRUE(changed.empty());
}

}  // namespace
}  // namespace xbase
