// A save writes a field only when its value changed: what was left as it was keeps
// its bytes, what changed is written in the table's own form.

#include "core/data/ChangedFieldWrite.h"

#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Gives each test its own one-table data set in a temporary directory, with one field for each
// kind of write under test. store() puts raw bytes into a new record, the write functions then run
// on that record under a lock, and bytes() reads the field back unconverted. Comparing bytes
// rather than values is what tells a skipped write from one that stored an equal value in another
// layout.
struct Table {
  // Declared before data and so destroyed after it: the directory outlives the open table.
  TempDir dir;
  DataSet data;
  Table() {
    const std::string path = QFile::encodeName(dir.file("T.DBF")).toStdString();
    auto table = xbase::Table::create(path, {{"NAME", xbase::FieldType::Character, 10, 0},
                                             {"CODE", xbase::FieldType::Character, 6, 0},
                                             {"MONEY", xbase::FieldType::Numeric, 12, 0},
                                             {"NOTE", xbase::FieldType::Memo, 10, 0}});
    data.attach(dir.path(), QStringLiteral("T.DBF"), table);
  }
  // A record stored with these bytes (as another program may store them).
  void store(const std::string& name, const std::string& code, const std::string& money, const std::string& note) {
    xbase::Cursor& c = data.cursor();
    c.append();
    c.setString("NAME", name);
    c.setString("CODE", code);
    // Set as a string, not a number, so that a case can plant digits on the left or a blank
    // amount.
    c.setString("MONEY", money);
    c.setMemo("NOTE", note);
    c.commit();
    c.unlockRecord();
  }
  std::string bytes(const char* field) { return data.cursor().getString(field); }
};

TEST(ChangedFieldWrite, ValuesLeftAsTheyWereKeepTheirBytesAndChangedOnesAreWrittenInTheTablesForm) {
  struct Case {
    const char* name;
    const char* field;
    std::string stored;  // the field's bytes before
    QString text;        // a text field's new value
    double number;       // MONEY's new value
    std::string after;   // the field's bytes after
  };
  const std::string fullName = cp949::encode(QStringLiteral("가나다라마")).toStdString();  // 10 bytes
  // Text is written from the left and numbers from the right, so a layout that survives proves
  // nothing was written. Comparison follows the cut to the field width: six Hangul syllables take
  // 12 bytes, and the first 10 equal the stored name in one case and differ in the next. Amounts
  // compare by value, a blank one counting as 0.
  const Case cases[] = {
      {"a code stored on the right, shown without its blanks", "CODE", "    77", "77", 0, "    77"},
      {"a code changed", "CODE", "    77", "78", 0, "78    "},
      {"a name with a blank before it, shown trimmed", "NAME", " abc      ", "abc", 0, " abc      "},
      {"a name at its full width in Hangul", "NAME", fullName, QStringLiteral("가나다라마"), 0, fullName},
      {"a longer name that cuts to what is stored", "NAME", fullName, QStringLiteral("가나다라마바"), 0, fullName},
      {"a longer name that cuts to something else", "NAME", fullName, QStringLiteral("가나다라바마"),
       0, cp949::encode(QStringLiteral("가나다라바")).toStdString()},
      {"an amount another program stored on the left", "MONEY", "12345       ", {}, 12345, "12345       "},
      {"an amount changed", "MONEY", "12345       ", {}, 12346, "       12346"},
      {"a blank amount left at 0", "MONEY", std::string(12, ' '), {}, 0, std::string(12, ' ')},
      {"a blank amount given a value", "MONEY", std::string(12, ' '), {}, 5, "           5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table for each case, so no record or lock carries over.
    Table t;
    // A std::string makes the comparisons below test the text, not the pointers.
    const std::string field = c.field;
    // The fields not under test get plain fillers.
    t.store(field == "NAME" ? c.stored : std::string(10, 'x'), field == "CODE" ? c.stored : "ab",
            field == "MONEY" ? c.stored : "1", "memo");
    xbase::Cursor& cur = t.data.cursor();
    cur.lockRecord();
    if (field == "MONEY")
      writeNumberIfChanged(cur, "MONEY", c.number);
    else
      writeTextIfChanged(t.data, c.field, c.text);
    cur.commit();
    cur.unlockRecord();
    EXPECT_EQ(t.bytes(c.field), c.after);
  }
}

TEST(ChangedFieldWrite, AMemoLeftAsItWasKeepsItsBlock) {
  Table t;
  t.store("a", "b", "1", "첫 줄\n둘째 줄");
  xbase::Cursor& c = t.data.cursor();
  // The field's own bytes refer to the memo's block and are not its text, so equal bytes mean that
  // no new block was written.
  const std::string block = t.bytes("NOTE");
  c.lockRecord();
  writeMemoIfChanged(c, "NOTE", "첫 줄\n둘째 줄");
  c.commit();
  EXPECT_EQ(t.bytes("NOTE"), block);
  // Line ends count as content: "\r\n" in place of "\n" is a change, and the memo moves to another
  // block.
  writeMemoIfChanged(c, "NOTE", "첫 줄\r\n둘째 줄");
  c.commit();
  c.unlockRecord();
  EXPECT_NE(t.bytes("NOTE"), block);
  EXPECT_EQ(c.getMemo("NOTE"), "첫 줄\r\n둘째 줄");
}

}  // namespace
