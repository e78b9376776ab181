/*
 * Exercises DataSet on a real call log table made in a temporary folder. One group of tests takes
 * field handles from the open table and uses them in place of names; a handle stays bound to the
 * table it came from. The other compares the lookup cursor with the main cursor while a second
 * DataSet changes the same file.
 */
#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "tests/TempDir.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <gtest/gtest.h>

namespace {

class DataSetTest : public ::testing::Test {
 protected:
  TempDir home;
  DataSet log;
  void SetUp() override {
    paths::setProgramFolder(home.path());
    CreateDataFolder(home.path());
    OpenCallLogTable(home.path(), log, false);
  }
  void TearDown() override { paths::setProgramFolder({}); }
};

TEST_F(DataSetTest, HandlesReadAndWriteAsNamesDo) {
  const xbase::Field name = log.field("CIDNAME"), tele = log.field("cidtele");
  log.cursor().append();
  log.setText(name, QString::fromUtf8("  홍길동 상사"));
  log.setText("CIDTELE", QStringLiteral("010-1234-5678"));
  log.cursor().unlockRecord();
  EXPECT_EQ(log.text(name), log.text("CIDNAME"));
  EXPECT_EQ(log.trimmed(name), QString::fromUtf8("홍길동 상사"));
  EXPECT_EQ(log.trimmed(tele), QStringLiteral("010-1234-5678"));
  EXPECT_EQ(log.text(tele), log.text("CIDTELE"));
  // Cut to the width on a character boundary, through a handle as by name.
  log.cursor().lockRecord();
  // Each syllable takes two bytes in CP949, so 40 of them overrun the field and the text is cut to
  // width / 2 whole characters.
  log.setText(name, QString(40, QChar(0xAC00)));  // 80 bytes into the field
  log.cursor().unlockRecord();
  const QString stored = log.trimmed(name);
  EXPECT_EQ(stored, QString(name.width() / 2, QChar(0xAC00)));
}

TEST_F(DataSetTest, HandlesMustBeMadeAgainAfterReopening) {
  EXPECT_THROW(log.field("NOSUCH"), xbase::Error);
  const xbase::Field name = log.field("CIDNAME");
  EXPECT_TRUE(log.table().owns(name));
  OpenCallLogTable(home.path(), log, false);
  // Reopening gives the DataSet a new table, so the old handle is refused even though the field
  // name and layout are the same.
  EXPECT_FALSE(log.table().owns(name));
  EXPECT_THROW(log.text(name), xbase::Error);
  EXPECT_NO_THROW(log.text(log.field("CIDNAME")));
  log.close();
  EXPECT_THROW(log.field("CIDNAME"), xbase::Error);
  EXPECT_THROW(log.text(name), xbase::Error);
}

// The lookup cursor answers from the table as it is now (records another DataSet of
// the file added or deleted after the first look) and never moves cursor().
TEST_F(DataSetTest, LookupCursorSeesLaterChangesAndLeavesTheCursorAlone) {
  auto add = [](DataSet& t, const char* serial) {
    t.cursor().append();
    t.setText("CIDSERI", QString::fromLatin1(serial));
    t.cursor().unlockRecord();
  };
  auto found = [&](const char* serial) -> std::uint32_t {
    // The lookup cursor is asked for on each call, so a reopened DataSet answers from its new
    // table. Record numbers start at 1, which leaves 0 free to mean not found.
    xbase::Cursor& l = log.lookupCursor();
    l.setOrder("CIDSERI");
    return l.seek(serial, false) ? l.recno() : 0;
  };
  for (const char* s : {"A", "B", "C"}) add(log, s);
  log.cursor().go(1);
  EXPECT_EQ(found("C"), 3u);
  EXPECT_EQ(found("Z"), 0u);
  EXPECT_EQ(log.cursor().recno(), 1u);
  EXPECT_EQ(log.trimmed("CIDSERI"), QStringLiteral("A"));

  DataSet other;
  OpenCallLogTable(home.path(), other, false);
  add(other, "D");
  EXPECT_EQ(found("D"), 4u) << "added elsewhere after the first look";
  // Appends ran A, B, C, D, so record 2 is B.
  other.cursor().go(2);
  other.cursor().remove();
  other.cursor().unlockRecord();
  EXPECT_EQ(found("B"), 0u) << "deleted elsewhere after the first look";
  EXPECT_EQ(log.cursor().recno(), 1u);

  OpenCallLogTable(home.path(), log, false);  // opened again: a cursor of the new table
  EXPECT_EQ(found("C"), 3u);
  log.close();
  EXPECT_THROW(log.lookupCursor(), xbase::Error);
}

}  // namespace
