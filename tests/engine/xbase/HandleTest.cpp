// Field handles read and write what names do; a handle belongs to one open table.

#include "tests/engine/xbase/XbaseTestSupport.h"

namespace xbase {
namespace {

using test::cp949;
using test::TempFolder;

// The order counts for the tests below: AMOUNT is expected at index 1, and NOTE comes last so that
// a record's leading bytes can be compared without it.
std::vector<FieldDef> everyType() {
  return {{"NAME", FieldType::Character, 12, 0}, {"AMOUNT", FieldType::Numeric, 10, 2},
          {"DAY", FieldType::Date, 8, 0},        {"OK", FieldType::Logical, 1, 0},
          {"NOTE", FieldType::Memo, 10, 0}};
}

// Makes four records in which each type but Logical is left blank once: record 2 has no DAY,
// record 3 an empty NAME and no AMOUNT, record 4 no NOTE. Reads of blank fields are thus covered
// along with filled ones.
std::shared_ptr<Table> filled(const TempFolder& dir) {
  Table::create(dir.file("H.DBF"), everyType());
  auto t = Table::open(dir.file("H.DBF"), OpenMode::Shared);
  Cursor c(t);
  const char* names[] = {"홍길동", "ABC 상사", "", "꿳쓰"};
  for (int i = 0; i < 4; ++i) {
    c.append();
    c.setString("NAME", cp949(names[i]));
    // Gives 3, -9.5 and -34.5 for records 1, 2 and 4, so signs and fractions are both met.
    if (i != 2) c.setNumber("AMOUNT", -12.5 * i + 3);
    if (i != 1) c.setDate("DAY", "2024010" + std::to_string(i + 1));
    c.setLogical("OK", i % 2 == 0);
    if (i != 3) c.setMemo("NOTE", cp949("메모 ") + std::to_string(i));
    c.post();
  }
  c.unlockRecord();
  return t;
}

TEST(Handles, ReadWhatNamesReadForEveryFieldType) {
  TempFolder dir;
  auto t = filled(dir);
  Cursor c(t);
  // Handles come from the cursor and from the table, with names in mixed case; both kinds must
  // work on the same cursor.
  const Field name = c.field("name"), amount = t->field("AMOUNT"), day = c.field("Day"), ok = c.field("OK"),
              note = c.field("NOTE");
  EXPECT_EQ(name.type(), FieldType::Character);
  EXPECT_EQ(name.width(), 12);
  EXPECT_EQ(amount.index(), 1);
  EXPECT_EQ(note.type(), FieldType::Memo);
  int n = 0;
  for (c.first(); !c.eof(); c.next(), ++n) {
    SCOPED_TRACE(c.recno());
    EXPECT_EQ(c.view(name), c.getString("NAME"));
    EXPECT_EQ(c.getString(name), c.getString("NAME"));
    EXPECT_EQ(c.viewTrimmed(name), c.getTrimmed("NAME"));
    EXPECT_EQ(c.getTrimmed(name), c.getTrimmed("NAME"));
    EXPECT_EQ(c.view(amount), c.getString("AMOUNT"));
    EXPECT_EQ(c.getNumber(amount), c.getNumber("AMOUNT"));
    EXPECT_EQ(c.getDate(day), c.getDate("DAY"));
    EXPECT_EQ(c.getLogical(ok), c.getLogical("OK"));
    EXPECT_EQ(c.getMemo(note), c.getMemo("NOTE"));
    EXPECT_EQ(c.view("note"), c.view(note));
  }
  EXPECT_EQ(n, 4);
  // At the end of the file every field reads blank, through handles too.
  EXPECT_TRUE(c.eof());
  // view() keeps the padding, so a blank NAME is its full 12 spaces, while a memo has no width and
  // reads as empty.
  EXPECT_EQ(c.view(name), std::string(12, ' '));
  EXPECT_EQ(c.getMemo(note), "");
}

TEST(Handles, WriteWhatNamesWrite) {
  TempFolder dir;
  auto t = filled(dir);
  Cursor byName(t), byHandle(t);
  const Field name = t->field("NAME"), amount = t->field("AMOUNT"), day = t->field("DAY"), ok = t->field("OK"),
              note = t->field("NOTE");
  byName.go(1);
  byName.lockRecord();
  // Seven Hangul syllables take 14 bytes in CP949, two more than NAME holds; the value after it
  // has one decimal more than AMOUNT keeps. Both ways of writing must fit them alike.
  byName.setString("NAME", cp949("가나다라마바사"));
  byName.setNumber("AMOUNT", 1234.567);
  byName.setDate("DAY", "20250228");
  byName.setLogical("OK", false);
  byName.setMemo("NOTE", "by name");
  // No post() comes first, so the edits must be stored by the time go() returns to the record.
  // Were they dropped, records 1 and 2 would still differ as filled() left them.
  byName.unlockRecord();
  byHandle.go(2);
  byHandle.lockRecord();
  byHandle.setString(name, cp949("가나다라마바사"));
  byHandle.setNumber(amount, 1234.567);
  byHandle.setDate(day, "20250228");
  byHandle.setLogical(ok, false);
  byHandle.setMemo(note, "by name");
  byHandle.unlockRecord();
  byName.go(1);
  byHandle.go(2);
  // Compares 32 bytes: the delete flag and the first four fields. NOTE's bytes hold a block
  // number, which differs between records even for equal texts, so the memo is compared by its
  // text.
  EXPECT_EQ(byName.recordBytes().substr(0, 1 + 12 + 10 + 8 + 1), byHandle.recordBytes().substr(0, 1 + 12 + 10 + 8 + 1));
  EXPECT_EQ(byHandle.getMemo(note), "by name");
  // Typed fields stay typed through handles.
  byHandle.lockRecord();
  EXPECT_THROW(byHandle.setString(amount, "12abc"), Error);
  EXPECT_THROW(byHandle.setDate(day, "20251301"), Error);
  EXPECT_THROW(byHandle.setMemo(name, "x"), Error);
  byHandle.unlockRecord();
}

TEST(Handles, UnknownNamesAndHandlesOfOtherTablesAreRefused) {
  TempFolder dir;
  auto t = filled(dir);
  try {
    t->field("NOPE");
    ADD_FAILURE() << "a handle of a field that does not exist";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::NotFound);
  }
  Cursor c(t);
  c.first();
  EXPECT_THROW(c.field(""), Error);
  EXPECT_THROW(c.view(Field()), Error);  // a handle never made

  // The same file opened again is another table: its handles do not fit.
  auto again = Table::open(dir.file("H.DBF"), OpenMode::Shared);
  // Same name, index and layout as t's own NAME: only the table it came from tells this handle
  // apart.
  const Field foreign = again->field("NAME");
  EXPECT_FALSE(t->owns(foreign));
  EXPECT_TRUE(again->owns(foreign));
  try {
    c.view(foreign);
    ADD_FAILURE() << "a handle of another table was used";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::General);
  }
  c.lockRecord();
  EXPECT_THROW(c.setString(foreign, "x"), Error);
  // Checked before the unlock: the refused write must leave no pending change on the record.
  EXPECT_FALSE(c.modified());
  c.unlockRecord();

  // And a table of another layout.
  auto other = Table::create(dir.file("O.DBF"), {{"NAME", FieldType::Character, 3, 0}});
  EXPECT_THROW(c.getString(other->field("NAME")), Error);
}

TEST(Handles, NamesAreFoundWithoutRegardToCase) {
  TempFolder dir;
  std::vector<FieldDef> many;
  for (int i = 0; i < 60; ++i) many.push_back({"F" + std::to_string(i), FieldType::Character, 2, 0});
  auto t = Table::create(dir.file("W.DBF"), many);
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(t->fieldIndex("f" + std::to_string(i)), i);
    EXPECT_EQ(t->field("F" + std::to_string(i)).index(), i);
  }
  // One past the last field, then a prefix shared by all the names, then an empty name:
  // fieldIndex() answers -1 where field() throws.
  EXPECT_EQ(t->fieldIndex("F60"), -1);
  EXPECT_EQ(t->fieldIndex("F"), -1);
  EXPECT_EQ(t->fieldIndex(""), -1);
}

}  // namespace
}  // namespace xbase
