#include "core/data/RecordSnapshot.h"

#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

using xbase::FieldType;

// A snapshot keeps the memo texts it compared with, each found by its field's name, and
// tells a later change of any of them.
TEST(RecordSnapshot, KeepsTheMemosItWasTakenWith) {
  TempDir dir;
  auto t = xbase::Table::create(dir.file("S.DBF").toStdString(), {{"CODE", FieldType::Character, 4, 0},
                                                                   {"NOTE", FieldType::Memo, 10, 0},
                                                                   {"MORE", FieldType::Memo, 10, 0}});
  xbase::Cursor c(t);
  c.append();
  c.setString("CODE", "A1");
  c.setMemo("NOTE", "first note\r\nsecond line");
  c.setMemo("MORE", "more");
  c.unlockRecord();

  const RecordSnapshot s = RecordSnapshot::take(c);
  ASSERT_TRUE(s.known());
  const struct {
    const char* field;
    const char* text;
  } cases[] = {{"NOTE", "first note\r\nsecond line"}, {"MORE", "more"}, {"CODE", ""}, {"NONE", ""}};
  for (const auto& k : cases) EXPECT_EQ(s.memo(k.field), k.text) << k.field;
  EXPECT_TRUE(s.matches(c));

  c.lockRecord();
  c.setMemo("MORE", "changed");
  c.unlockRecord();
  EXPECT_FALSE(s.matches(c));
  EXPECT_EQ(s.memo("MORE"), "more");  // as it was taken
  EXPECT_EQ(RecordSnapshot().memo("NOTE"), "");
}
