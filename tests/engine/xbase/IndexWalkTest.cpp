// Walking a tag forward: the records of a walk that follow one another in the file
// are read ahead and each step goes on from the entry it stands on, yet every change
// (of this process at once, of another process within the read-ahead's short life)
// is seen as a step through the tree would see it.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include "engine/xbase/IoCounters.h"

#include <chrono>
#include <thread>

namespace xbase {
namespace {

using test::TempFolder;

std::string key(int i) {
  char k[16];
  std::snprintf(k, sizeof k, "k%05d", i);
  return k;
}

// KEY C20 with one tag on it; record i (from 1) holds key(i * step), so with step > 1
// there is room for keys in between.
std::shared_ptr<Table> keyed(const TempFolder& dir, int rows, int step) {
  {
    auto t = Table::create(dir.file("K.DBF"), {{"KEY", FieldType::Character, 20, 0}, {"N", FieldType::Numeric, 8, 0}});
    Cursor c(t);
    for (int i = 1; i <= rows; ++i) {
      c.append();
      c.setString("KEY", key(i * step));
      c.setNumber("N", i);
      c.post();
    }
    c.unlockRecord();
    t->buildTags({{"KEY", "KEY", false}});
  }
  return Table::open(dir.file("K.DBF"), OpenMode::Shared);
}

std::vector<std::string> walk(Cursor& c) {
  std::vector<std::string> keys;
  for (c.first(); !c.eof(); c.next()) keys.push_back(c.getTrimmed("KEY"));
  return keys;
}

TEST(IndexWalk, RecordsInKeyOrderAreReadAheadAndStepsNeedNoReadsOfTheirOwn) {
  TempFolder dir;
  const int rows = 3000;
  auto t = keyed(dir, rows, 1);
  Cursor c(t);
  c.setOrder(1);
  c.first();  // the tree's pages are read once here
  const IoCounts before = ioCounts();
  int n = 1;
  std::string last = c.getTrimmed("KEY");
  for (c.next(); !c.eof(); c.next()) {
    const std::string k = c.getTrimmed("KEY");
    ASSERT_LT(last, k);
    last = k;
    ++n;
  }
  const IoCounts d = ioCounts() - before;
  EXPECT_EQ(n, rows);
  EXPECT_EQ(last, key(rows));
  // A read per record and a generation read per step would be thousands.
  EXPECT_LT(d.tableReads, std::uint64_t(rows / 20));
  EXPECT_LT(d.indexReads, std::uint64_t(rows / 20));
}

TEST(IndexWalk, ChangesOfThisProcessDuringAWalkAreSeenAtTheNextStep) {
  TempFolder dir;
  auto t = keyed(dir, 10, 10);  // k00010 .. k00100
  Cursor c(t), other(t);
  c.setOrder(1);
  std::vector<std::string> seen;
  c.first();
  seen.push_back(c.getTrimmed("KEY"));
  for (int i = 0; i < 2; ++i) {
    c.next();
    seen.push_back(c.getTrimmed("KEY"));
  }
  ASSERT_EQ(c.getTrimmed("KEY"), key(30));
  // Record 8 (k00080) moves before the cursor, record 5 (k00050) after the end, and a
  // new record comes between where the cursor stands and the next one.
  other.go(8);
  other.setString("KEY", key(15));
  other.post();
  other.go(5);
  other.setString("KEY", key(999));
  other.post();
  other.append();
  other.setString("KEY", key(35));
  other.unlockRecord();
  for (c.next(); !c.eof(); c.next()) seen.push_back(c.getTrimmed("KEY"));
  EXPECT_EQ(seen, (std::vector<std::string>{key(10), key(20), key(30), key(35), key(40), key(60), key(70), key(90),
                                            key(100), key(999)}));
  EXPECT_EQ(walk(c), (std::vector<std::string>{key(10), key(15), key(20), key(30), key(35), key(40), key(60), key(70),
                                               key(90), key(100), key(999)}));
}

TEST(IndexWalk, AnotherProcessesChangeIsSeenOnceTheReadAheadHasAged) {
  TempFolder dir;
  auto t = keyed(dir, 200, 10);
  Cursor c(t);
  c.setOrder(1);
  c.first();
  for (int i = 0; i < 99; ++i) c.next();  // on k01000, record 100, well inside a read-ahead
  ASSERT_EQ(c.getTrimmed("KEY"), key(1000));
  ASSERT_EQ(test::inChild([&] {
              auto w = Table::open(dir.file("K.DBF"), OpenMode::Shared);
              Cursor x(w);
              x.go(101);  // k01010 becomes k01005: still the next one, with another key
              x.setString("KEY", key(1005));
              x.post();
              x.go(102);  // k01020 goes away
              x.remove();
              x.append();  // and a new one after k01005
              x.setString("KEY", key(1007));
              x.unlockRecord();
              return 0;
            }),
            0);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  std::vector<std::string> seen;
  for (c.next(); !c.eof() && seen.size() < 3; c.next()) seen.push_back(c.getTrimmed("KEY"));
  EXPECT_EQ(seen, (std::vector<std::string>{key(1005), key(1007), key(1030)}));
}

}  // namespace
}  // namespace xbase
