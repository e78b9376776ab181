/*
 * Tests the byte keys used to seek in character fields. FieldKeyBytes turns a value into the exact
 * bytes a field would hold, and such keys can be joined for a tag over several fields. The number
 * helpers do the same for management numbers, which may be stored right- or left-aligned, so a
 * seek tries both forms. ForEachUnderKeys then visits the records under a list of whole keys by
 * scoping a cursor.
 */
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
    // The records are entered out of key order on purpose. NAMECODE sorts them AB/C3, 가나/A1,
    // 가나/B2, 가나다/A1, because the padding space sorts before the bytes of a Hangul syllable.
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
  // NAME holds six bytes and a syllable takes two. "A가나다" needs 1 + 6 = 7, so 다 is dropped whole
  // and the free sixth byte becomes a space.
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
  // An unknown field yields an empty key here, not an exception.
  EXPECT_EQ(FieldKeyBytes(table, "NOSUCH", QStringLiteral("AB")), QByteArray());
}

TEST_F(FieldKey, AWholeFieldKeyFindsThatValueAndNoLongerOne) {
  // The two padding spaces are part of the key, so 가나 cannot match 가나다, whose last two bytes hold
  // 다.
  ASSERT_TRUE(SeekKeyBytes(table, "NAME", FieldKeyBytes(table, "NAME", QStringLiteral("가나"))));
  EXPECT_EQ(table.trimmed("NAME"), QStringLiteral("가나"));
  // Three records start with 가, but this key asks for 가 followed by four spaces, and no record has
  // that.
  EXPECT_FALSE(SeekKeyBytes(table, "NAME", FieldKeyBytes(table, "NAME", QStringLiteral("가"))));
  ASSERT_TRUE(SeekKeyBytes(table, "NAME", FieldKeyBytes(table, "NAME", QStringLiteral("가나다"))));
  EXPECT_EQ(table.trimmed("NAME"), QStringLiteral("가나다"));
}

TEST_F(FieldKey, JoinedKeysSeekOnATagOfSeveralFields) {
  // Padding fills all six bytes of NAME, so the code joined on after it starts at the seventh
  // byte, just as in the tag expression NAME+CODE.
  const QByteArray name = FieldKeyBytes(table, "NAME", QStringLiteral("가나"));
  ASSERT_TRUE(SeekKeyBytes(table, "NAMECODE", name + FieldKeyBytes(table, "CODE", QStringLiteral("B2"))));
  EXPECT_EQ(table.trimmed("CODE"), QStringLiteral("B2"));
  ASSERT_TRUE(SeekKeyBytes(table, "NAMECODE", name + FieldKeyBytes(table, "CODE", QStringLiteral("A1"))));
  EXPECT_EQ(table.trimmed("NAME"), QStringLiteral("가나"));
  EXPECT_EQ(table.trimmed("CODE"), QStringLiteral("A1"));
  // C3 exists under AB, so both halves of this key occur in the table but not in one record.
  EXPECT_FALSE(SeekKeyBytes(table, "NAMECODE", name + FieldKeyBytes(table, "CODE", QStringLiteral("C3"))));
}

// Management numbers: written right-aligned, found stored either way.
TEST(NumberKeys, OneFormWrittenBothFormsSought) {
  EXPECT_EQ(StoredNumber(QStringLiteral("5")), QStringLiteral("         5"));
  // Blanks on either side are dropped before the number is aligned again, so an already aligned
  // number comes out unchanged.
  EXPECT_EQ(StoredNumber(QStringLiteral("777777    ")), QStringLiteral("    777777"));
  EXPECT_EQ(StoredNumber(QStringLiteral("    777777")), QStringLiteral("    777777"));
  EXPECT_EQ(StoredNumber(QStringLiteral("1234567890")), QStringLiteral("1234567890"));
  EXPECT_EQ(StoredNumber(QStringLiteral("12"), 4), QStringLiteral("  12"));
  EXPECT_EQ(StoredNumber(QString()), QStringLiteral("          "));

  // The right-aligned form comes first. A number that fills the field looks the same in both forms
  // and is listed once.
  EXPECT_EQ(NumberKeyForms(QStringLiteral(" 77 ")), (QList<QByteArray>{"        77", "77        "}));
  EXPECT_EQ(NumberKeyForms(QStringLiteral("1234567890")), (QList<QByteArray>{"1234567890"}));
  // A blank number gives no key at all, so there is nothing to seek.
  EXPECT_TRUE(NumberKeyForms(QStringLiteral("   ")).isEmpty());
  EXPECT_EQ(NumberKeyForms(QStringLiteral("12345678901")), (QList<QByteArray>{"1234567890"}));  // cut as stored
  // Three syllables need six bytes; in a width of five, two fit and the one spare byte goes before
  // or after them.
  EXPECT_EQ(NumberKeyForms(QStringLiteral("가나다"), 5), (QList<QByteArray>{" " + cp949::encode(QStringLiteral("가나")),
                                                                          cp949::encode(QStringLiteral("가나")) + " "}));
}

TEST(NumberKeys, SeekFindsARecordStoredRightOrLeftAligned) {
  TempDir dir;
  auto t = xbase::Table::create(dir.file("N.DBF").toStdString(),
                                {{"DAY", FieldType::Character, 2, 0}, {"NO", FieldType::Character, 10, 0}});
  t->buildTags({{"NO", "NO", false}, {"DAYNO", "DAY+NO", false}});
  DataSet table;
  table.attach(dir.path(), QStringLiteral("N.DBF"), t);
  for (const auto& [day, no] : {std::pair{"01", "        12"}, {"01", "777777    "}, {"02", "       123"}}) {
    table.cursor().append();
    table.setText("DAY", QString::fromLatin1(day));
    table.setText("NO", QString::fromLatin1(no));
    table.cursor().unlockRecord();
  }
  // The keys cover all ten bytes, so "1" does not stop at 12 and "1234" does not settle for 123.
  const struct {
    const char* typed;
    const char* found;  // the stored text, or nullptr
  } cases[] = {
      {"12", "        12"},     {"        12", "        12"}, {"12        ", "        12"},
      {"777777", "777777    "}, {"    777777", "777777    "}, {"1", nullptr},
      {"1234", nullptr},        {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const bool found = SeekNumber(table, "NO", QString::fromLatin1(c.typed));
    EXPECT_EQ(found, c.found != nullptr);
    if (found) EXPECT_EQ(table.text("NO"), QString::fromLatin1(c.found));
  }
  // With the tag's fields before the number.
  EXPECT_TRUE(SeekNumber(table, "DAYNO", QStringLiteral("777777"), QByteArray("01")));
  // The same number exists under day 01, so this miss shows that the prefix takes part in the
  // match.
  EXPECT_FALSE(SeekNumber(table, "DAYNO", QStringLiteral("777777"), QByteArray("02")));
  EXPECT_TRUE(SeekNumber(table, "DAYNO", QStringLiteral("123"), QByteArray("02")));
}

}  // namespace

// Records under each key in turn, key order within each; the cursor is left without a
// scope, also when the visit throws.
TEST_F(FieldKey, EveryRecordUnderEachKeyIsVisitedAndTheScopeCleared) {
  xbase::Cursor& c = table.cursor();
  c.setOrder("NAMECODE");
  const QByteArray gana = FieldKeyBytes(table, "NAME", QStringLiteral("가나"));
  QStringList seen;
  // The callback gets the key while the cursor stands on the matching record, so the fields can be
  // read through the table.
  ForEachUnderKeys(c, {"AB", gana, "ZZ"}, [&](const QByteArray& key) {
    seen << cp949::decode(key).trimmed() + QLatin1Char('=') + table.trimmed("NAME") + QLatin1Char('/') + table.trimmed("CODE");
  });
  // "가나" as a whole field: not "가나다"; "ZZ" holds nothing.
  EXPECT_EQ(seen, (QStringList{"AB=AB/C3", "가나=가나/A1", "가나=가나/B2"}));
  c.first();
  EXPECT_EQ(table.trimmed("NAME"), QStringLiteral("AB"));  // no scope left: the first of all

  int visits = 0;
  EXPECT_THROW(ForEachUnderKeys(c, {gana}, [&](const QByteArray&) {
                 ++visits;
                 throw std::runtime_error("stop");
               }),
               std::runtime_error);
  EXPECT_EQ(visits, 1);
  int all = 0;
  // A scope left behind by the exception would hold this walk to the two 가나 records instead of all
  // four.
  for (c.first(); !c.eof(); c.next()) ++all;
  EXPECT_EQ(all, 4);
}
