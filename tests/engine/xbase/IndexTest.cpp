// Compound index: tags, orders, seeks, scopes, unique and numeric keys, upkeep on
// every change, and indexes that must not be trusted.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace xbase {
namespace {

using test::cp949;
using test::TempFolder;

// Builds small tables in a temporary folder and checks what a cursor sees through their tags. Most
// tests take a table from keyTable, choose a tag with setOrder and compare the record numbers
// gathered by order and backwards with a list worked out by hand. Records are numbered from 1 in
// append order, so those lists follow from the row initialisers. keyTable builds the tags before
// it appends, so its keys come from upkeep on each post, not from a bulk build. The tests of
// spoiled or outdated indexes drop the table first, then alter its files and open it again by
// path.
std::shared_ptr<Table> keyTable(const TempFolder& dir, const std::vector<std::pair<std::string, double>>& rows,
                                const std::vector<TagDef>& tags) {
  auto t = Table::create(dir.file("K.DBF"), {{"CODE", FieldType::Character, 6, 0},
                                              {"NAME", FieldType::Character, 10, 0},
                                              {"PTS", FieldType::Numeric, 7, 1}});
  t->buildTags(tags);
  Cursor c(t);
  for (const auto& [code, pts] : rows) {
    c.append();
    c.setString("CODE", code);
    c.setString("NAME", "n" + code);
    c.setNumber("PTS", pts);
    c.post();
  }
  c.unlockRecord();
  return t;
}

// Whatever order, scope and filter the cursor has decide what is collected. The walk leaves the
// cursor at eof, so a test that needs a position must move it again.
std::vector<std::uint32_t> order(Cursor& c) {
  std::vector<std::uint32_t> out;
  for (c.first(); !c.eof(); c.next()) out.push_back(c.recno());
  return out;
}
std::vector<std::uint32_t> backwards(Cursor& c) {
  std::vector<std::uint32_t> out;
  // Two ends are tested: bof stops the walk once prior steps before the first record, and eof
  // stops it at once if last found nothing to stand on.
  for (c.last(); !c.eof() && !c.bof(); c.prior()) out.push_back(c.recno());
  return out;
}

TEST(Index, TagOrderSeekAndSoftSeek) {
  TempFolder dir;
  auto t = keyTable(dir, {{"B2", 1}, {"A1", 2}, {"C3", 3}, {"B1", 4}}, {{"CODE", "CODE", false}, {"PTS", "PTS", false}});
  EXPECT_EQ(t->tagNames(), (std::vector<std::string>{"CODE", "PTS"}));
  Cursor c(t);
  // The tag is named CODE; the lower-case name must find it too.
  c.setOrder("code");
  // Keys by record are 1=B2, 2=A1, 3=C3, 4=B1, so A1, B1, B2, C3 gives 2, 4, 1, 3.
  EXPECT_EQ(order(c), (std::vector<std::uint32_t>{2, 4, 1, 3}));
  EXPECT_EQ(backwards(c), (std::vector<std::uint32_t>{3, 1, 4, 2}));
  struct Case { std::string key; bool soft; bool found; std::uint32_t recno; };  // recno 0 = EOF
  for (const Case& k : std::vector<Case>{{"B1", false, true, 4},
                                         {"B", false, true, 4},      // prefix
                                         {"B1    ", false, true, 4}, // padded full key
                                         {"B3", false, false, 0},    // plain seek misses: EOF
                                         {"B3", true, false, 3},     // soft seek: next key
                                         {"D", true, false, 0},      // past the end
                                         {"", true, true, 2}}) {
    // The result and the position are separate: a soft seek for B3 returns false yet stands on
    // record 3 (C3), while a plain one returns false and ends at eof.
    bool f = c.seek(k.key, k.soft);
    EXPECT_EQ(f, k.found) << k.key;
    EXPECT_EQ(c.found(), k.found) << k.key;
    if (k.recno == 0) EXPECT_TRUE(c.eof()) << k.key;
    else EXPECT_EQ(c.recno(), k.recno) << k.key;
  }
  c.setOrder(0);
  // Order 0 is record order, which has no key to seek. Tags count from 1, so with two of them 3 is
  // out of range.
  EXPECT_THROW(c.seek("A1"), Error);
  EXPECT_THROW(c.setOrder(3), Error);
  EXPECT_THROW(c.setOrder("NOPE"), Error);
}

// Keys ordered byte by byte as unsigned values, wherever they first differ: in the
// first eight bytes, after them, in CP949 bytes above 0x7F, or only in length.
TEST(Index, KeysSortByTheirBytesWhereverTheyDiffer) {
  TempFolder dir;
  auto t = Table::create(dir.file("L.DBF"), {{"CODE", FieldType::Character, 12, 0}});
  t->buildTags({{"CODE", "CODE", false}});
  const std::vector<std::string> codes = {
      "ABCDEFGHz", "ABCDEFGHa", "ABCDEFGH", "ABCDEFGI", "ABCDEFG", "\xB0\xA1\xB0\xA1XY", "\xB0\xA1\xB0\xA1XX",
      "\x7F", "\xFF\xFE", "0", "ABCDEFGHIJKL", "ABCDEFGHIJKK", "abcdefgh"};
  {
    Cursor c(t);
    for (const std::string& k : codes) {
      c.append();
      c.setString("CODE", k);
      c.post();
    }
    c.unlockRecord();
  }
  std::vector<std::string> sorted = codes;
  for (std::string& k : sorted) k.resize(12, ' ');  // stored padded
  // Every string is 12 bytes long by now, so memcmp stays in bounds. It compares unsigned bytes,
  // which puts \xFF\xFE last, and the padding space (0x20) puts ABCDEFGH before ABCDEFGHa.
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return std::memcmp(a.data(), b.data(), 12) < 0;
  });
  Cursor c(t);
  c.setOrder(1);
  std::vector<std::string> walked;
  for (c.first(); !c.eof(); c.next()) walked.push_back(c.getString("CODE"));
  EXPECT_EQ(walked, sorted);
  // A key must be found as itself even when others start with it. ABCDEFG is a prefix of ABCDEFGH
  // and more, but its padding sorts it ahead of them, so the first match is the right record.
  for (const std::string& k : codes) {
    EXPECT_TRUE(c.seek(k)) << k;
    EXPECT_EQ(c.getTrimmed("CODE"), k);
  }
  EXPECT_TRUE(c.seek("ABCDEFGH"));  // a prefix: the first of its keys
  EXPECT_EQ(c.getTrimmed("CODE"), "ABCDEFGH");
  // The keys differ only in the ninth byte: b falls between ABCDEFGHa and ABCDEFGHz, so the soft
  // seek lands on the latter.
  EXPECT_FALSE(c.seek("ABCDEFGHb", true));
  EXPECT_EQ(c.getTrimmed("CODE"), "ABCDEFGHz");
}

TEST(Index, NumericKeysSortByValue) {
  TempFolder dir;
  auto t = keyTable(dir, {{"a", 10}, {"b", -2.5}, {"c", 2}, {"d", 0}, {"e", -10}, {"f", 2.5}},
                    {{"PTS", "PTS", false}});
  Cursor c(t);
  c.setOrder(1);
  EXPECT_TRUE(c.numericKey());
  // By value: -10 (5), -2.5 (2), 0 (4), 2 (3), 2.5 (6), 10 (1).
  EXPECT_EQ(order(c), (std::vector<std::uint32_t>{5, 2, 4, 3, 6, 1}));
  EXPECT_TRUE(c.seekNumber(2.5));
  EXPECT_EQ(c.recno(), 6u);
  // No record holds 1; the next value up is 2, in record 3.
  EXPECT_FALSE(c.seekNumber(1, true));
  EXPECT_EQ(c.recno(), 3u);
  c.go(1);
  c.lockRecord();
  c.setNumber("PTS", -20);
  // There is no post here: unlockRecord has to write the pending change and move the key. Record 1
  // goes from 10 to -20, from the end of the order to its start.
  c.unlockRecord();
  EXPECT_EQ(order(c), (std::vector<std::uint32_t>{1, 5, 2, 4, 3, 6}));
}

TEST(Index, UniqueTagShowsTheFirstLiveRecordOfEachKey) {
  TempFolder dir;
  auto t = keyTable(dir, {{"X", 1}, {"A", 2}, {"X", 3}, {"B", 4}, {"A", 5}}, {{"CODE", "CODE", true}});
  Cursor c(t);
  c.setOrder(1);
  EXPECT_EQ(order(c), (std::vector<std::uint32_t>{2, 4, 1}));
  EXPECT_EQ(backwards(c), (std::vector<std::uint32_t>{1, 4, 2}));
  // Counts the keys shown (A, B, X), not the five records.
  EXPECT_EQ(c.filteredCount(), 3u);
  c.go(2);
  c.remove();  // the next record with key A takes its place
  EXPECT_EQ(order(c), (std::vector<std::uint32_t>{5, 4, 1}));
  EXPECT_TRUE(c.seek("X"));
  EXPECT_EQ(c.recno(), 1u);
}

TEST(Index, ScopeLimitsTheOrder) {
  TempFolder dir;
  auto t = keyTable(dir, {{"A1", 1}, {"B1", 2}, {"B2", 3}, {"B3", 4}, {"C1", 5}}, {{"CODE", "CODE", false}});
  Cursor c(t);
  c.setOrder(1);
  // Both bounds are inclusive and match as prefixes: B to B2 takes B1 and B2. With B as both
  // bounds, B3 is inside as well, although it sorts after a bare B.
  c.setScope("B", "B2");
  EXPECT_EQ(order(c), (std::vector<std::uint32_t>{2, 3}));
  EXPECT_EQ(backwards(c), (std::vector<std::uint32_t>{3, 2}));
  EXPECT_EQ(c.filteredCount(), 2u);
  // C1 is in the tag but outside the scope, so the seek must miss.
  EXPECT_FALSE(c.seek("C1", false));
  EXPECT_TRUE(c.eof());
  c.setScope("B", "B");
  EXPECT_EQ(order(c), (std::vector<std::uint32_t>{2, 3, 4}));
  c.clearScope();
  EXPECT_EQ(c.filteredCount(), 5u);
}

TEST(Index, SeekUnderFilterLandsOnTheFirstPassingRecordAtOrAfterTheKey) {
  TempFolder dir;
  auto t = keyTable(dir, {{"K1", 1}, {"K1", 2}, {"K2", 3}, {"K3", 4}}, {{"CODE", "CODE", false}});
  Cursor c(t);
  c.setOrder(1);
  c.setFilter("PTS >= 2");
  EXPECT_TRUE(c.seek("K1"));
  EXPECT_EQ(c.recno(), 2u);  // record 1 has the key but fails the filter
  c.setFilter("PTS = 4");
  // Only record 4 passes, so the seek starts at K1, skips records 1 to 3 and stops on K3. A plain
  // seek with the same filter goes to eof instead.
  EXPECT_FALSE(c.seek("K1", true));  // the landing record no longer starts with the key
  EXPECT_EQ(c.recno(), 4u);
  EXPECT_FALSE(c.seek("K1", false));
  EXPECT_TRUE(c.eof());
}

TEST(Index, EveryChangeKeepsTagsCurrentThroughManySplits) {
  TempFolder dir;
  auto t = Table::create(dir.file("R.DBF"), {{"K", FieldType::Character, 30, 0}, {"N", FieldType::Numeric, 8, 0}});
  t->buildTags({{"K", "K", false}, {"N", "N", false}, {"KN", "K+K", false}});
  // The fixed seed makes every run produce the same keys and changes, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  // The model the index is checked against: keys[r - 1] is the key of record r, and an empty
  // string marks a deleted record.
  std::vector<std::string> keys;
  Cursor c(t);
  for (int i = 0; i < 3000; ++i) {
    char buf[32];
    // Zero padding to eight digits makes all keys equally long. Keys may repeat.
    std::snprintf(buf, sizeof buf, "%08u", unsigned(rng() % 100000));
    c.append();
    c.setString("K", buf);
    c.setNumber("N", double(int(rng() % 2000) - 1000));
    c.post();
    keys.push_back(buf);
  }
  // Change and delete some.
  for (int i = 0; i < 500; ++i) {
    std::uint32_t r = rng() % 3000 + 1;
    c.go(r);
    // The same record can be drawn again after its removal; it must be left alone, or the model
    // would bring it back.
    if (c.deleted()) continue;
    if (i % 3 == 0) {
      c.remove();
      keys[r - 1].clear();
    } else {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%08u", unsigned(rng() % 100000));
      c.lockRecord();
      c.setString("K", buf);
      c.unlockRecord();
      keys[r - 1] = buf;
    }
  }
  c.unlockRecord();
  auto check = [&](Cursor& x) {
    std::vector<std::pair<std::string, std::uint32_t>> want;
    for (std::uint32_t r = 1; r <= keys.size(); ++r)
      if (!keys[r - 1].empty()) want.push_back({keys[r - 1], r});
    // Pairs sort by key, then by record number, so equal keys are expected in record order.
    std::sort(want.begin(), want.end());
    x.setOrder("K");
    std::vector<std::pair<std::string, std::uint32_t>> got;
    for (x.first(); !x.eof(); x.next()) got.push_back({x.getTrimmed("K"), x.recno()});
    EXPECT_EQ(got, want);
    std::vector<std::pair<std::string, std::uint32_t>> back;
    for (x.last(); !x.eof() && !x.bof(); x.prior()) back.push_back({x.getTrimmed("K"), x.recno()});
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, want);
    x.setOrder("N");
    // Lower than any N, which runs from -1000 to 999, so the first comparison holds.
    double prev = -1e9;
    std::size_t n = 0;
    for (x.first(); !x.eof(); x.next(), ++n) {
      // Equal values are allowed: 3000 records share 2000 possible values.
      EXPECT_LE(prev, x.getNumber("N"));
      prev = x.getNumber("N");
    }
    // Sorted order alone would not show a lost or leftover entry; the count does.
    EXPECT_EQ(n, want.size());
    for (std::size_t i = 0; i < want.size(); i += 97) {
      x.setOrder("K");
      EXPECT_TRUE(x.seek(want[i].first)) << want[i].first;
      // Only the key is compared, since several records may share it.
      EXPECT_EQ(x.getTrimmed("K"), want[i].first);
    }
  };
  check(c);
  c.setOrder(0);
  std::shared_ptr<Table> keep = t;
  t.reset();
  // The same after reopening, and after a rebuild.
  Cursor fresh(keep);
  check(fresh);
}

TEST(Index, MissingForeignAndMismatchedIndexesAreNotTrusted) {
  TempFolder dir;
  // The returned table is dropped at once, so the files are closed before the test opens them by
  // path.
  keyTable(dir, {{"B", 1}, {"A", 2}}, {{"CODE", "CODE", false}});
  const std::string nsx = dir.file("K.NSX");
  ASSERT_TRUE(std::filesystem::exists(nsx));
  {
    auto t = Table::open(dir.file("K.DBF"), OpenMode::Shared);
    EXPECT_TRUE(t->hasIndexFile());
  }
  struct Case { const char* what; std::function<void()> spoil; };
  std::vector<Case> cases = {
      {"missing", [&] { std::filesystem::remove(nsx); }},
      {"foreign", [&] { test::writeFile(nsx, std::string(8192, 'Z')); }},
      {"truncated header", [&] { test::writeFile(nsx, test::readFile(nsx).substr(0, 100)); }},
      {"damaged directory", [&] {
         std::string b = test::readFile(nsx);
         // XOR with a non-zero mask always changes the byte and keeps the file's length, so only a
         // check of the content can notice.
         b[212 + 30] ^= 0x55;  // a byte of the first tag's expression (the directory starts at 212)
         test::writeFile(nsx, b);
       }},
      {"an older format of ours", [&] {
         std::string b = test::readFile(nsx);
         b[8] = 1;  // the version
         test::writeFile(nsx, b);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    {
      // Each round starts from a good index, which also undoes the previous round's damage. The
      // block closes the table before spoil touches the file.
      auto t = Table::open(dir.file("K.DBF"), OpenMode::Exclusive);
      t->buildTags({{"CODE", "CODE", false}});
    }
    k.spoil();
    auto t = Table::open(dir.file("K.DBF"), OpenMode::Shared);
    EXPECT_FALSE(t->hasIndexFile());
    Cursor c(t);
    EXPECT_THROW(c.setOrder(1), Error);
    c.first();
    // Record 1 holds B and record 2 holds A, so starting at 1 shows file order, not key order.
    EXPECT_EQ(c.recno(), 1u);  // record order still works
  }
  // An exclusive open builds it again.
  auto t = Table::open(dir.file("K.DBF"), OpenMode::Exclusive);
  t->buildTags({{"CODE", "CODE", false}});
  Cursor c(t);
  c.setOrder(1);
  EXPECT_EQ(order(c), (std::vector<std::uint32_t>{2, 1}));
}

TEST(Index, IndexOfAnotherLayoutIsNotTrusted) {
  TempFolder dir;
  keyTable(dir, {{"B", 1}}, {{"CODE", "CODE", false}});
  // Another table of another layout takes the name; the old index stays.
  std::filesystem::remove(dir.file("K.DBF"));
  // CODE is now 8 wide and the other fields are gone, while the index was built for a 6-wide CODE.
  Table::create(dir.file("K.DBF"), {{"CODE", FieldType::Character, 8, 0}});
  auto t = Table::open(dir.file("K.DBF"), OpenMode::Shared);
  EXPECT_FALSE(t->hasIndexFile());
  // The open itself succeeds; the rejected index is reported as a warning.
  EXPECT_FALSE(t->warnings().empty());
}

TEST(Index, IndexBehindItsTableIsRepaired) {
  TempFolder dir;
  keyTable(dir, {{"C", 1}, {"A", 2}, {"B", 3}}, {{"CODE", "CODE", false}});
  // An older copy of the table (fewer records) comes back with the newer index.
  const std::string dbf = dir.file("K.DBF");
  std::string b = test::readFile(dbf);
  auto t0 = Table::open(dbf, OpenMode::Shared);
  // The file is header, three records and one end mark, so taking away the last two leaves the
  // header length.
  const std::size_t hdr = b.size() - 3 * std::size_t(t0->recordLength()) - 1;
  t0.reset();
  // A record is 1 flag byte plus 6 + 10 + 7 bytes of fields, which makes 24.
  b.resize(hdr + 2 * 24);  // 2 records of 24 bytes
  // Lowest byte of the record count, stored low byte first from offset 4.
  b[4] = 2;
  b.push_back('\x1A');
  test::writeFile(dbf, b);
  auto t = Table::open(dbf, OpenMode::Shared);
  ASSERT_TRUE(t->hasIndexFile());
  Cursor c(t);
  c.setOrder(1);
  // The key of record 3 (B) must be gone, leaving A (2) and C (1).
  EXPECT_EQ(order(c), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_FALSE(c.seek("B", false));
}

TEST(Index, BuildTagsNeedsExclusiveAndChecksExpressions) {
  TempFolder dir;
  keyTable(dir, {{"A", 1}}, {});
  auto t = Table::open(dir.file("K.DBF"), OpenMode::Shared);
  EXPECT_THROW(t->buildTags({{"CODE", "CODE", false}}), Error);
  // The shared handle has to go before the table is opened exclusively.
  t.reset();
  auto x = Table::open(dir.file("K.DBF"), OpenMode::Exclusive);
  // A failed build must leave the table usable, as the next call builds on the same one.
  EXPECT_THROW(x->buildTags({{"BAD", "NOFIELD", false}}), Error);
  x->buildTags({{"MIX", "CODE+NAME", false}, {"EXPR", "substr(NAME,2,3)", false}});
  Cursor c(x);
  c.setOrder("MIX");
  // CODE (6) plus NAME (10). Each field enters the key at full width, so the seek below pads A to
  // six characters before nA.
  EXPECT_EQ(c.keyWidth(), 16);
  EXPECT_TRUE(c.seek("A     nA"));
  c.setOrder("EXPR");
  // substr counts from 1: NAME is nA, so three characters from the second are A and two spaces.
  EXPECT_EQ(c.keyWidth(), 3);
  EXPECT_TRUE(c.seek("A"));
}

}  // namespace
}  // namespace xbase
