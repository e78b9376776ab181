#include "core/data/FieldKey.h"

#include "core/lib/Cp949.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

using xbase::FieldType;

namespace {

// NAME C6 and CODE C4, tagged by NAME and by NAME+CODE.
class FieldKey : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = xbase::Table::create(dir.file("K.DBF").toStdString(),
                                  {{"NAME", FieldType::Character, 6, 0}, {"CODE", FieldType::Character, 4, 0}});
    t->buildTags({{"NAME", "NAME", false}, {"NAMECODE", "NAME+CODE", false}});
    table.attach(dir.path(), QStringLiteral("K.DBF"), t);
    for (const auto& [name, code] : {std::pair{"가나다", "A1"}, {"가나", "B2"}, {"가나", "A1"}, {"AB", "C3"}}) {
      table.cursor().append();
      table.setText("NAME", QString::fromUtf8(name));
      table.setText("CODE", QString::fromUtf8(code));
      table.cursor().unlockRecord();
    }
  }
  TempDir dir;
  DataSet table;
};

TEST_F(FieldKey, TheValueIsCutOnACharacterAndPaddedToTheFieldWidth) {
  struct Case {
    const char* value;
    QByteArray stored;
  };
  const Case cases[] = {
      {"AB", "AB    "},
      {"가나", cp949::encode(QStringLiteral("가나")) + "  "},
      {"가나다라", cp949::encode(QStringLiteral("가나다"))},          // cut at the width
      {"A가나다", cp949::encode(QStringLiteral("A가나")) + " "},       // never half a character
      {"", "      "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    EXPECT_EQ(FieldKeyBytes(table, "NAME", QString::fromUtf8(k.value)), k.stored);
  }
  EXPECT_EQ(FieldKeyBytes(table, "NOSUCH", QStringLiteral("AB")), QByteArray());
}

TEST_F(FieldKey, AWholeFieldKeyFindsThatValueAndNoLongerOne) {
  ASSERT_TRUE(SeekKeyBytes(table, "NAME", FieldKeyBytes(table, "NAME", QStringLiteral("가나"))));
  EXPECT_EQ(table.trimmed("NAME"), QStringLiteral("가나"));
  EXPECT_FALSE(SeekKeyBytes(table, "NAME", FieldKeyBytes(table, "NAME", QStringLiteral("가"))));
  ASSERT_TRUE(SeekKeyBytes(table, "NAME", FieldKeyBytes(table, "NAME", QStringLiteral("가나다"))));
  EXPECT_EQ(table.trimmed("NAME"), QStringLiteral("가나다"));
}

TEST_F(FieldKey, JoinedKeysSeekOnATagOfSeveralFields) {
  const QByteArray name = FieldKeyBytes(table, "NAME", QStringLiteral("가나"));
  ASSERT_TRUE(SeekKeyBytes(table, "NAMECODE", name + FieldKeyBytes(table, "CODE", QStringLiteral("B2"))));
  EXPECT_EQ(table.trimmed("CODE"), QStringLiteral("B2"));
  ASSERT_TRUE(SeekKeyBytes(table, "NAMECODE", name + FieldKeyBytes(table, "CODE", QStringLiteral("A1"))));
  EXPECT_EQ(table.trimmed("NAME"), QStringLiteral("가나"));
  EXPECT_EQ(table.trimmed("CODE"), QStringLiteral("A1"));
  EXPECT_FALSE(SeekKeyBytes(table, "NAMECODE", name + FieldKeyBytes(table, "CODE", QStringLiteral("C3"))));
}

}  // namespace
