// Tables: create, append, edit, delete, field types, memos, navigation, counts.

#include "tests/engine/xbase/XbaseTestSupport.h"

namespace xbase {
namespace {

using test::cp949;
using test::TempFolder;

// Drives Table and Cursor against real DBF files in temporary folders and checks what can be read
// back: through the same cursor, through a second cursor on the shared table, or after the file is
// opened again. Most navigation tests start from Filled, whose V equals the record number, so the
// list that walk returns shows directly which records a cursor visited. Each test has its own
// folder, so none depends on what another left behind.
std::vector<FieldDef> mixedFields() {
  return {{"NAME", FieldType::Character, 12, 0}, {"AMOUNT", FieldType::Numeric, 10, 2},
          {"DAY", FieldType::Date, 8, 0},        {"OK", FieldType::Logical, 1, 0},
          {"NOTE", FieldType::Memo, 10, 0}};
}

TEST(Table, CreateWritesEveryFieldTypeAndReadsItBack) {
  TempFolder dir;
  {
    auto t = Table::create(dir.file("MIX.DBF"), mixedFields());
    Cursor c(t);
    c.append();
    c.setString("NAME", cp949("홍길동"));
    c.setNumber("AMOUNT", -1234.565);
    c.setDate("DAY", "20240131");
    c.setLogical("OK", true);
    c.setMemo("NOTE", cp949("첫 줄\r\n둘째 줄"));
    c.commit();
    c.unlockRecord();
  }

  // The block above has let go of its cursor and table, so what follows is read through a fresh
  // open.
  auto r = Table::open(dir.file("MIX.DBF"), OpenMode::Shared);
  EXPECT_FALSE(r->readOnly()) << r->readOnlyReason();
  Cursor d(r);
  d.first();
  ASSERT_FALSE(d.eof());
  // The lower-case name must find the field NAME.
  EXPECT_EQ(d.getTrimmed("name"), cp949("홍길동"));
  // The untrimmed value keeps the field's width: six bytes of CP949 text and six blanks.
  EXPECT_EQ(d.getString("NAME").size(), 12u);
  EXPECT_DOUBLE_EQ(d.getNumber("AMOUNT"), -1234.57);  // half away from zero
  // Numbers are stored right-aligned: "-1234.57" is 8 characters, so width 10 puts two blanks
  // before it.
  EXPECT_EQ(d.getString("AMOUNT"), "  -1234.57");
  EXPECT_EQ(d.getDate("DAY"), "20240131");
  EXPECT_TRUE(d.getLogical("OK"));
  EXPECT_EQ(d.getMemo("NOTE"), cp949("첫 줄\r\n둘째 줄"));
  // 0x1A is the DBF end-of-file mark, which must still come last after the append.
  EXPECT_EQ(test::readFile(dir.file("MIX.DBF")).back(), '\x1A');
  EXPECT_THROW(d.getString("NOPE"), Error);
}

TEST(Table, TextIsCutAtTheWidthWithoutSplittingACharacter) {
  TempFolder dir;
  auto t = Table::create(dir.file("T.DBF"), {{"A", FieldType::Character, 5, 0}});
  Cursor c(t);
  c.append();
  c.setString("A", cp949("가나다"));  // 6 bytes into 5
  c.post();
  // Each of these characters takes two bytes in CP949; the fifth byte would hold half of the
  // third, so it is left blank.
  EXPECT_EQ(c.getString("A"), cp949("가나") + " ");
}

TEST(Table, NumberTooWideIsRefusedAndChangesNothing) {
  TempFolder dir;
  auto t = Table::create(dir.file("T.DBF"), {{"N", FieldType::Numeric, 4, 1}});
  Cursor c(t);
  c.append();
  c.setNumber("N", 12.5);
  c.post();
  // "123.5" needs five characters and the field has four. The setter itself throws, without
  // waiting for a post, and the posted "12.5" stays.
  EXPECT_THROW(c.setNumber("N", 123.5), Error);
  EXPECT_EQ(c.getString("N"), "12.5");
}

TEST(Table, CreateRefusesExistingFileAndBadFields) {
  TempFolder dir;
  Table::create(dir.file("T.DBF"), {{"A", FieldType::Character, 5, 0}});
  EXPECT_THROW(Table::create(dir.file("T.DBF"), {{"A", FieldType::Character, 5, 0}}), Error);
  // Each bad layout gets a file name of its own, so an existing file can't be the reason for the
  // refusal. This name has 12 characters; a DBF field name holds at most 10.
  EXPECT_THROW(Table::create(dir.file("U.DBF"), {{"TOOLONGNAME1", FieldType::Character, 5, 0}}), Error);
  EXPECT_THROW(Table::create(dir.file("V.DBF"), {{"D", FieldType::Date, 6, 0}}), Error);
  EXPECT_THROW(Table::create(dir.file("W.DBF"), {}), Error);
}

// Members are destroyed in reverse order, so the table is let go before dir removes the folder;
// keep dir declared first.
struct Filled {
  TempFolder dir;
  std::shared_ptr<Table> t;
  explicit Filled(int n) {
    t = Table::create(dir.file("N.DBF"), {{"K", FieldType::Character, 4, 0}, {"V", FieldType::Numeric, 5, 0}});
    Cursor c(t);
    for (int i = 1; i <= n; ++i) {
      c.append();
      char k[8];
      std::snprintf(k, sizeof k, "%04d", i);
      c.setString("K", k);
      c.setNumber("V", i);
      c.post();
    }
    c.unlockRecord();
  }
};

// Leaves the cursor at eof, which NavigationInRecordOrder relies on afterwards.
std::vector<int> walk(Cursor& c) {
  std::vector<int> out;
  for (c.first(); !c.eof(); c.next()) out.push_back(int(c.getNumber("V")));
  return out;
}

TEST(Table, NavigationInRecordOrder) {
  Filled f(5);
  Cursor c(f.t);
  EXPECT_EQ(walk(c), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(c.eof());
  // Past the end, recno is one more than the record count, and prior steps from there to the last
  // record.
  EXPECT_EQ(c.recno(), 6u);
  c.prior();
  EXPECT_EQ(c.recno(), 5u);
  c.skip(-2);
  EXPECT_EQ(c.recno(), 3u);
  // Skipping beyond the start stops on record 1 with bof set.
  c.skip(-10);
  EXPECT_TRUE(c.bof());
  EXPECT_EQ(c.recno(), 1u);
  c.last();
  EXPECT_EQ(c.recno(), 5u);
  c.go(2);
  EXPECT_EQ(c.getNumber("V"), 2);
  c.go(99);
  EXPECT_TRUE(c.eof());
  // At eof a field reads as blanks of its full width.
  EXPECT_EQ(c.getString("K"), "    ");
}

TEST(Table, DeletedRecordsAreHiddenButCounted) {
  Filled f(5);
  Cursor c(f.t);
  c.go(2);
  c.remove();
  c.go(5);
  c.remove();
  EXPECT_EQ(walk(c), (std::vector<int>{1, 3, 4}));
  // Deletion only marks a record: recordCount still includes records 2 and 5, filteredCount
  // doesn't.
  EXPECT_EQ(c.recordCount(), 5u);
  EXPECT_EQ(c.filteredCount(), 3u);
  c.last();
  EXPECT_EQ(c.recno(), 4u);
  c.go(2);  // go reaches a deleted record and says so
  EXPECT_TRUE(c.deleted());
}

TEST(Table, EmptyTableIsAtBofAndEof) {
  Filled f(0);
  Cursor c(f.t);
  c.first();
  EXPECT_TRUE(c.eof());
  EXPECT_TRUE(c.bof());
  c.last();
  EXPECT_TRUE(c.eof());
  EXPECT_EQ(c.filteredCount(), 0u);
}

TEST(Table, FilterSkipsRecordsAndCounts) {
  Filled f(10);
  Cursor c(f.t);
  c.setFilter("V >= 4 .AND. V < 8");
  EXPECT_EQ(walk(c), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(c.filteredCount(), 4u);
  c.last();
  EXPECT_EQ(c.getNumber("V"), 7);
  c.prior();
  EXPECT_EQ(c.getNumber("V"), 6);
  EXPECT_THROW(c.setFilter("V >="), Error);
  EXPECT_EQ(c.filter(), "V >= 4 .AND. V < 8");  // the old filter stays
  c.clearFilter();
  EXPECT_EQ(c.filteredCount(), 10u);
}

TEST(Table, CursorsAreIndependent) {
  Filled f(3);
  Cursor a(f.t), b(f.t);
  a.first();
  b.last();
  a.next();
  EXPECT_EQ(a.recno(), 2u);
  EXPECT_EQ(b.recno(), 3u);
  a.lockRecord();
  a.setNumber("V", 42);
  // There is no post before this, so letting go of the lock must itself write the 42 that b then
  // reads.
  a.unlockRecord();
  b.go(2);
  EXPECT_EQ(b.getNumber("V"), 42);
}

TEST(Table, TwoCursorsOfOneProcessExcludeEachOther) {
  Filled f(3);
  Cursor a(f.t), b(f.t);
  a.go(1);
  b.go(1);
  // Bounds how long b's attempt waits, since a holds the lock throughout.
  b.setLockTimeout(200);
  a.lockRecord();
  try {
    b.lockRecord();
    FAIL() << "the second cursor got the lock";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::Locked);
    EXPECT_STREQ(e.what(), kLockFailureMessage);
  }
  a.unlockRecord();
  EXPECT_NO_THROW(b.lockRecord());
}

TEST(Table, ZapNeedsExclusiveAndEmptiesTableMemoAndIndex) {
  TempFolder dir;
  {
    auto t = Table::create(dir.file("Z.DBF"), mixedFields());
    t->buildTags({{"NAME", "NAME", false}});
    Cursor c(t);
    for (int i = 0; i < 3; ++i) {
      c.append();
      c.setString("NAME", "x");
      c.setMemo("NOTE", "memo text");
      c.post();
    }
  }
  auto s = Table::open(dir.file("Z.DBF"), OpenMode::Shared);
  EXPECT_THROW(s->zap(), Error);
  // The shared open has to end before the exclusive one can succeed.
  s.reset();
  auto t = Table::open(dir.file("Z.DBF"), OpenMode::Exclusive);
  t->zap();
  EXPECT_EQ(t->recordCount(), 0u);
  Cursor c(t);
  // The tag must survive the zap while its keys are gone: the walk in key order starts at eof, and
  // the new record is found as number 1.
  c.setOrder("NAME");
  c.first();
  EXPECT_TRUE(c.eof());
  c.append();
  c.setString("NAME", "new");
  c.post();
  EXPECT_TRUE(c.seek("new"));
  EXPECT_EQ(c.recno(), 1u);
}

}  // namespace
}  // namespace xbase
