/*
 * Feeds literal form lines and key/value entries to FillTemplate and FillFormLine and compares the
 * whole resulting string, so that a blank too many or too few fails as surely as a wrong value.
 * Most rules sit in one table of cases, run by a single loop; the tests after it cover what a
 * one-line comparison cannot show. Column positions are measured on CP949 bytes, where a Hangul
 * syllable takes two, because that is the unit in which the forms line up. One test reads a form
 * from the source tree named by QV_SOURCE_DIR, so it depends on that file being there.
 */
#include "core/print/FillTemplate.h"

#include "core/lib/Cp949.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One row of the table: line, entries and blanks go to FillTemplate as they are, expected is
// compared with its whole result, and name appears in the trace of a failure.
struct Case {
  const char* name;
  QString line;
  TemplateEntries entries;
  bool blanks;
  QString expected;
};

// The third member of an entry stays a null string, since none of the cases built with this helper
// depends on it.
TemplateEntries one(const QString& key, const QString& value) { return {{key, value, QString()}}; }

// The bar stands at column 13, after 4 + 8 columns, so any fill that takes the right number of
// blanks leaves it there.
const QString k8 = QStringLiteral(".KEY        |");  // a four-character key, eight blanks, then text

// The widths follow one rule. A value shorter than its key is padded to the key's width; a longer
// one takes its excess from the blanks behind the key. ABCDEFGHI is 9 wide against 4 for .KEY, so
// 5 of the 8 blanks go and 3 remain. If the blanks cannot cover the whole excess, none is taken:
// with two blanks behind .KEY both stay and the bar moves from column 7 to column 12.
std::vector<Case> cases() {
  // Entries run one after another over the whole line, so their order decides the result. In ".A
  // .B" the first entry gives ".B .B" and the second then fills both. In ".F1 .F10" the shorter
  // key also hits the start of the longer one and leaves its 0 behind, so the .F10 entry finds
  // nothing. Within one entry, text just put in is not searched again.
  return {
      {"long value takes the blanks after the key", k8, one(".KEY", "ABCDEFGHI"), false,
       QStringLiteral("ABCDEFGHI   |")},
      {"short value is filled to the key's width", k8, one(".KEY", "ABC"), false, QStringLiteral("ABC         |")},
      {"long value without room moves the rest right", QStringLiteral(".KEY  |"), one(".KEY", "ABCDEFGHI"), false,
       QStringLiteral("ABCDEFGHI  |")},
      {"value of the key's width", QStringLiteral("[.KEY]"), one(".KEY", "WXYZ"), false, QStringLiteral("[WXYZ]")},
      {"empty value leaves blanks", QStringLiteral("[.KEY]"), one(".KEY", ""), false, QStringLiteral("[    ]")},
      {"keys match in either case", QStringLiteral("a .key b .Key c"), one(".KEY", "12"), false,
       QStringLiteral("a 12   b 12   c")},
      {"every occurrence is filled", QStringLiteral(".PG/.PG"), one(".pg", "7"), false, QStringLiteral("7  /7  ")},
      {"value holding its own key is not filled again", QStringLiteral(".SEQ    x"), one(".SEQ", "a.SEQb"), false,
       QStringLiteral("a.SEQb  x")},
      {"value equal to its key", QStringLiteral("[.SEQ][.seq]"), one(".SEQ", ".SEQ"), false,
       QStringLiteral("[.SEQ][.SEQ]")},
      {"value holding its key in another case", QStringLiteral(".SEQ"), one(".SEQ", ".seq.seq"), false,
       QStringLiteral(".seq.seq")},
      {"unknown placeholders stay", QStringLiteral(".TITLE .DATE"), one(".DATE", "2025.03.07"), false,
       QStringLiteral(".TITLE 2025.03.07")},
      {"blanks mode blanks the key", QStringLiteral("|.KEY|"), one(".KEY", "ABCDEFGHI"), true,
       QStringLiteral("|    |")},
      {"blanks mode keeps the following blanks", k8, one(".KEY", "ABCDEFGHI"), true,
       QStringLiteral("            |")},
      {"Hangul value counts two columns per syllable", QStringLiteral(".NAME    |"), one(".NAME", "홍길동"), false,
       QStringLiteral("홍길동   |")},
      {"short Hangul value filled by bytes", QStringLiteral(".NAME|"), one(".NAME", "홍"), false,
       QStringLiteral("홍   |")},
      {"Hangul around the key", QStringLiteral("성명:.NAME  끝"), one(".NAME", "김철수"), false,
       QStringLiteral("성명:김철수 끝")},
      {"Hangul value without room", QStringLiteral("[.K]"), one(".K", "가나"), false, QStringLiteral("[가나]")},
      {"keys filled in the order of the entries",
       QStringLiteral(".A .B"),
       {{".A", ".B", ""}, {".B", "x", ""}},
       false,
       QStringLiteral("x  x ")},
      {"a shorter key also matches inside a longer one",
       QStringLiteral(".F1 .F10"),
       {{".F1", "a", ""}, {".F10", "b", ""}},
       false,
       QStringLiteral("a   a  0")},
      {"empty key is skipped", QStringLiteral("abc"), one("", "zz"), false, QStringLiteral("abc")},
      {"key starting with a letter matches in either case", QStringLiteral("pg Pg PG"), one("PG", "1"), false,
       QStringLiteral("1  1  1 ")},
      {"key starting with a lower-case letter", QStringLiteral("xpgy XPGY"), one("pg", "12"), false,
       QStringLiteral("x12y X12Y")},
      {"dots that start no key are passed over", QStringLiteral(". .. .K. .KEY"), one(".KEY", "v"), false,
       QStringLiteral(". .. .K. v   ")},
      {"key at the very end of the line", QStringLiteral("ab.K"), one(".K", "zz"), false, QStringLiteral("abzz")},
      {"key cut off by the line's end stays", QStringLiteral("ab.KE"), one(".KEY", "zz"), false,
       QStringLiteral("ab.KE")},
      {"key longer than the line", QStringLiteral(".K"), one(".KEY", "zz"), false, QStringLiteral(".K")},
      {"Hangul first character matched exactly", QStringLiteral("가가나 가나"), one("가나", "X"), false,
       QStringLiteral("가X    X   ")},
      {"a key a value brought in is filled by a later entry",
       QStringLiteral(".A|"),
       {{".A", ".C", ""}, {".C", "z", ""}},
       false,
       QStringLiteral("z |")},
      {"a dot before a key and the value after it make a key",
       QStringLiteral("..A|"),
       {{".A", "B", ""}, {".B", "y", ""}},
       false,
       QStringLiteral("y  |")},
      {"entries absent from the line leave it as it is",
       QStringLiteral("[.B04] [.B08]"),
       {{".TAX01", "1", ""}, {".B04", "a", ""}, {".TAX13", "2", ""}, {".B08", "b", ""}, {".TAX15", "3", ""}},
       false,
       QStringLiteral("[a   ] [b   ]")},
  };
}

}  // namespace

TEST(FillTemplate, TableOfCases) {
  for (const Case& c : cases()) {
    // EXPECT_EQ lets the loop go on after a mismatch, so the trace is what tells which case
    // failed.
    SCOPED_TRACE(c.name);
    // A last index of -1 sets no limit: the cases with two or five entries need all of them
    // applied.
    EXPECT_EQ(FillTemplate(c.line, c.entries, -1, c.blanks), c.expected);
  }
}

TEST(FillTemplate, LastIndexLimitsTheEntries) {
  // The last index is inclusive and counts from 0: 1 applies .A and .B and leaves .C standing, 0
  // applies .A alone. An index past the end, such as 99, acts like the full list.
  const TemplateEntries e = {{".A", "1", ""}, {".B", "2", ""}, {".C", "3", ""}};
  EXPECT_EQ(FillTemplate(".A.B.C", e, 1), QStringLiteral("1 2 .C"));
  EXPECT_EQ(FillTemplate(".A.B.C", e, 0), QStringLiteral("1 .B.C"));
  EXPECT_EQ(FillTemplate(".A.B.C", e, 99), QStringLiteral("1 2 3 "));
}

TEST(FillTemplate, ColumnsKeepTheirBytePositionsWithHangul) {
  // Two columns of a list: the second must start at the same byte column whatever the
  // first holds.
  const QString form = QStringLiteral(".NAME     .AMT");
  // The position is taken on the encoded bytes. In a QString 홍길동 counts as 3 characters although
  // it fills 6 columns, so an index into the QString would differ from row to row.
  const int start = cp949::encode(form).indexOf(".AMT");
  // The names are 1, 6 and 10 bytes wide. The key and its blanks make 5 + 5 = 10 columns, so the
  // last name uses up every blank and is the widest that still keeps the second column in place.
  for (const QString& name : {QStringLiteral("A"), QStringLiteral("홍길동"), QStringLiteral("ABCDEFGHIJ")}) {
    SCOPED_TRACE(name.toStdString());
    const QString filled = FillTemplate(form, {{".NAME", name, ""}, {".AMT", "1,000", ""}});
    EXPECT_EQ(cp949::encode(filled).indexOf("1,000"), start);
  }
}

TEST(FillTemplate, LongValueOnAManyKeyLineEnds) {
  // A value that holds its key many times over, on a line full of keys.
  QString line;
  for (int i = 0; i < 200; ++i) line += QStringLiteral(".X ");
  // The key occurs three times in the value, in both cases of the letter. Searching the filled
  // text again would find new keys without end; the search has to go on behind the inserted value.
  const QString value = QStringLiteral(".X.x.X");
  const QString out = FillTemplate(line, one(".X", value));
  // 200 keys, each replaced by a value holding 3, give 600. A smaller count would mean skipped
  // keys, a larger one that values were filled again.
  EXPECT_EQ(out.count(QStringLiteral(".X"), Qt::CaseInsensitive), 600);
}

TEST(FillTemplate, ShippedYearlyCountFormKeepsItsColumnsWhenFilled) {
  QFile f(QStringLiteral(QV_SOURCE_DIR "/tools/datafolder/forms/KVPRT#32.TXT"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Splitting at CR LF keeps the carriage return out of the lines, where it would count as a
  // column.
  const QStringList form = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  // QStringList::indexOf matches the expression against the whole string, hence the .* at both
  // ends.
  const int header = form.indexOf(QRegularExpression(QStringLiteral(".*일자.*1월.*12월.*")));
  // Stops the test before form[header] is read with an index of -1.
  ASSERT_GE(header, 0);
  // One character per number: 1 to 9 stay digits, 10 becomes A, 12 becomes C and 31 becomes V.
  // October 31 therefore has the key CELLAV.
  auto code = [](int n) { return n < 10 ? QString::number(n) : QString(QChar('A' + n - 10)); };
  TemplateEntries counts;
  // Makes 12 × 32 = 384 entries. Day 32 is no date but the extra cell of each month, whose key
  // ends in W.
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 32; ++d)
      counts.append({"CELL" + code(m) + (d == 32 ? QStringLiteral("W") : code(d)), QStringLiteral("999,999"), ""});
  // Encoded like the filled lines below, so that positions in both are byte columns and can be
  // compared.
  const QByteArray head = cp949::encode(form[header]);
  for (const QString& line : form) {
    if (!line.contains(QStringLiteral("CELL"))) continue;
    SCOPED_TRACE(line.toStdString());
    const QByteArray filled = cp949::encode(FillTemplate(line, counts));
    // A key left over would mean that the form holds a cell outside the months and days generated
    // above.
    EXPECT_FALSE(filled.contains("CELL"));
    // Each month's count ends where its caption ends.
    for (int m = 1; m <= 12; ++m) {
      // indexOf takes the first hit. The bytes of 1월 occur again inside 11월, and those of 2월
      // inside 12월, so this relies on the captions standing in ascending order.
      const QByteArray caption = cp949::encode(QString::number(m) + QStringLiteral("월"));
      const int end = head.indexOf(caption) + caption.size();
      // The count is 7 bytes wide, so it must fill exactly the 7 bytes that end with the caption's
      // last byte.
      EXPECT_EQ(filled.mid(end - 7, 7), QByteArray("999,999")) << m;
    }
  }
}

TEST(FillTemplate, AFormLineNeverPrintsItsUnfilledKeys) {
  // .NAME is present with an empty value while .BH, .CH and .XYZ have no entry at all; both kinds
  // must come out as blanks of the key's own width.
  const TemplateEntries rowOne = {{".B1", "0312", ""}, {".C1", QStringLiteral("품목"), ""}, {".NAME", "", ""}};
  // FillFormLine differs from FillTemplate in what it does with keys no entry names: it blanks
  // them. ".BH  .CH  |" thus becomes 3 + 2 + 3 + 2 = 10 blanks before the bar. The value .NET솔루션
  // looks like such a key but survives because an entry brought it in, and dots following a letter
  // or digit are plain text.
  const struct {
    const char* name;
    QString line;
    TemplateEntries entries;
    QString expected;
  } cases[] = {
      {"a row of keys no entry fills prints blank", QStringLiteral(".BH  .CH  |"), rowOne, QStringLiteral("          |")},
      {"filled and unfilled keys on one line", QStringLiteral(".B1  .BH  .C1   |"), rowOne,
       QStringLiteral("0312      품목  |")},
      {"an unfilled key before Hangul", QStringLiteral("  .XYZ년 .C1"), rowOne, QStringLiteral("      년 품목")},
      {"keys in either case", QStringLiteral(".name|.b1 |"), rowOne, QStringLiteral("     |0312|")},
      {"values are never taken for keys", QStringLiteral(".C1        |"), {{".C1", QStringLiteral(".NET솔루션"), ""}},
       QStringLiteral(".NET솔루션 |")},
      {"dots inside words and numbers are text", QStringLiteral("Tel.02 1.5 www.ABC.com ..."), rowOne,
       QStringLiteral("Tel.02 1.5 www.ABC.com ...")},
      {"a line without keys", QStringLiteral("  합계금액 : 원"), {}, QStringLiteral("  합계금액 : 원")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FillFormLine(c.line, c.entries), c.expected);
  }
}

// A stored empty date or time prints blank, not as the marks of its box.
TEST(FillTemplate, EmptyDatesAndTimesPrintBlank) {
  // The date value is 10 columns wide and holds nothing but dots and blanks, the time value 5 with
  // just its colon. The third entry is a real date and guards against blanking too much.
  const TemplateEntries e = {{".DATE", "    .  .  ", ""}, {".TIME", "  :  ", ""}, {".REAL", "2026.03.05", ""}};
  // The empty date still takes its full width: .DATE and its 5 blanks stay 10 columns, so the
  // closing bracket does not move.
  EXPECT_EQ(FillTemplate("[.DATE     ][.TIME][.REAL     ]", e), QStringLiteral("[          ][     ][2026.03.05]"));
}
