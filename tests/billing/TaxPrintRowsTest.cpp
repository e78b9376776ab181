// The rows and totals the tax prints take from one reading of a document.

#include "billing/tax/TaxPrintRows.h"
#include "core/lib/TextHelpers.h"
#include "tests/billing/TaxFixture.h"

using namespace taxtest;

namespace {

// One saved document and the slots it should print. The test stores the rows, reads the document
// back under the four settings, and compares each slot as text, so storing and reading are covered
// along with the layout.
struct RowsCase {
  const char* name;
  std::vector<TaxRowInput> rows;
  QString detail;                    // SGS_DETOK
  QString marker;                    // SGS_SSPCOK
  QString orgDan, newDan;            // unit-price options
  QStringList want;                 // "name|qty|price|supply|vat" per slot ("~" marks the marker, "*" merged)
  qint64 supply, vat;                // document totals printed
};

// Builds a ticked row whose amount already contains the VAT. For 11000 the integer division by 11
// gives VAT 1000, leaving a supply of 10000. The stored price 7 fits neither figure, so a printed
// 3333 or 3666 must have been worked out afresh.
TaxRowInput inclusive(const QString& name, qint64 amount, qint64 qty) {
  TaxRowInput r = Row(name, 0, qty, true);
  r.amount = amount;
  r.unitPrice = 7;  // as stored
  r.vat = amount / 11;
  return r;
}

// A marker row gives its name untrimmed, because its leading spaces are part of what is checked.
// Other rows have the name trimmed and all four figures written out, with "*" in front when
// merged.
QString describe(const TLSTRec& r) {
  if (r.marker) return QStringLiteral("~") + r.name;
  return QStringLiteral("%1%2|%3|%4|%5|%6")
      .arg(r.merged ? QStringLiteral("*") : QString(), TrimText(r.name))
      .arg(r.quantity)
      .arg(r.unitPrice)
      .arg(r.supply)
      .arg(r.vat);
}

}  // namespace

TEST(TaxPrintRows, ReadingRules) {
  const QString M = QStringLiteral("~       --- 이하여백 ---");
  std::vector<TaxRowInput> six;
  // Amounts run from 1000 to 6000, so the document total is 21000 and lines four to six together
  // make 15000.
  for (int i = 1; i <= 6; ++i) six.push_back(Row(QStringLiteral("품목%1").arg(i), 1000 * i, 1));
  std::vector<TaxRowInput> three = {Row("볼트", 100, 3), Row("너트", 50, 2), Row("와셔", 10, 10)};
  // The expected slots assume a form of four rows. Three lines leave room for the marker, four
  // fill the form, and six force a merge in the last slot. For the VAT-inclusive row of quantity
  // 3, SGS_ORGDAN divides the supply (10000 / 3 = 3333) and SGS_NEWDAN the full amount (11000 / 3
  // = 3666).
  const RowsCase cases[] = {
      {"detail, three lines with marker", three, "Y", "Y", "N", "N",
       {"볼트|3|100|300|30", "너트|2|50|100|10", "와셔|10|10|100|10", M}, 500, 50},
      {"detail, three lines without marker", three, "Y", "N", "N", "N",
       {"볼트|3|100|300|30", "너트|2|50|100|10", "와셔|10|10|100|10"}, 500, 50},
      {"summary, three lines", three, "N", "Y", "N", "N", {"*볼트 외2건|1|500|500|50", M}, 500, 50},
      {"summary, one line", {Row("볼트", 100, 3)}, "N", "N", "N", "N", {"볼트|1|300|300|30"}, 300, 30},
      {"six lines: the fourth row sums the rest, totals are the document's", six, "Y", "Y", "N", "N",
       {"품목1|1|1000|1000|100", "품목2|1|2000|2000|200", "품목3|1|3000|3000|300", "*품목4 외2건|0|0|15000|1500"},
       21000, 2100},
      {"four lines: no marker, nothing merged", std::vector<TaxRowInput>(six.begin(), six.begin() + 4), "Y", "Y", "N", "N",
       {"품목1|1|1000|1000|100", "품목2|1|2000|2000|200", "품목3|1|3000|3000|300", "품목4|1|4000|4000|400"}, 10000,
       1000},
      {"VAT-inclusive line, SGS_ORGDAN", {inclusive("합판", 11000, 3)}, "Y", "N", "Y", "N", {"합판|3|3333|10000|1000"},
       10000, 1000},
      {"VAT-inclusive line, SGS_NEWDAN", {inclusive("합판", 11000, 3)}, "Y", "N", "N", "Y", {"합판|3|3666|10000|1000"},
       10000, 1000},
      {"quantity 0 keeps the stored price", {inclusive("합판", 11000, 0)}, "Y", "N", "Y", "Y", {"합판|0|7|10000|1000"},
       10000, 1000},
      {"an amount wider than any box is kept whole", {Row("대형", 2000000000, 5)}, "Y", "N", "N", "N",
       {"대형|5|2000000000|10000000000|1000000000"}, 10000000000LL, 1000000000},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TaxTables t;
    TaxDocumentInput in = NewDocument("A-1", c.rows);
    // Amounts beyond the editor's limits are stored straight into the table.
    const bool wide = c.supply > 2000000000LL;
    // The small amount lets the save go through; the real figures are written over it below.
    if (wide) in.rows[0].amount = 1;
    const std::uint32_t recno = t.save(in);
    if (wide) {
      xbase::Cursor lc(t.lines.sharedTable());
      lc.setOrder("KVTAXB01");
      // The key is the document number padded to ten characters, followed by the line's code. With
      // other spacing the exact seek finds nothing.
      ASSERT_TRUE(lc.seek("A-1       1", false));
      lc.lockRecord();
      lc.setNumber("KVTAXB08", double(c.supply));
      lc.setNumber("KVTAXB10", double(c.vat));
      lc.unlockRecord();
    }
    TSGSet s;
    // Load first, then overwrite: the four assignments must come last so that the case decides
    // these options, not the loaded values.
    taxdoc::LoadSettings(s);
    s[TSGSet::SGS_DETOK] = c.detail;
    s[TSGSet::SGS_SSPCOK] = c.marker;
    s[TSGSet::SGS_ORGDAN] = c.orgDan;
    s[TSGSet::SGS_NEWDAN] = c.newDan;
    // The reader is given no record number, so the header cursor has to stand on the saved
    // document first.
    t.header.cursor().go(recno);
    const TaxDocument doc = ReadTaxDocument(t.header, t.lines, s);
    const TaxPrintRows rows = taxprint::InvoiceRows(doc, s, 4);
    QStringList got;
    for (const TLSTRec& r : rows.items) got << describe(r);
    EXPECT_EQ(got, c.want);
    // The totals must match the document even when the slots merge several lines.
    EXPECT_EQ(rows.totals.supply, c.supply);
    EXPECT_EQ(rows.totals.vat, c.vat);
    EXPECT_EQ(rows.totals.total, c.supply + c.vat);
    qint64 sum = 0;
    for (const TLSTRec& r : rows.items) sum += r.supply;
    // The merged row has to carry everything it replaces: 1000 + 2000 + 3000 + 15000 = 21000. A
    // marker row must add nothing to the sum.
    if (c.detail == QLatin1String("Y")) EXPECT_EQ(sum, c.supply) << "rows add up to the total";
  }
}

TEST(TaxPrintRows, StatementMarkerCountsInFourteens) {
  TaxTables t;
  TSGSet s;
  taxdoc::LoadSettings(s);
  s[TSGSet::SGS_GSPCOK] = "Y";
  // 14 fills its block exactly and gets no marker. 3, 15 and 20 each gain one row, giving 4, 16
  // and 21 items.
  for (int n : {3, 14, 15, 20}) {
    SCOPED_TRACE(n);
    std::vector<TaxRowInput> rows;
    for (int i = 0; i < n; ++i) rows.push_back(Row(QStringLiteral("품%1").arg(i + 1), 10, 1));
    const std::uint32_t recno = t.save(NewDocument(QStringLiteral("S%1").arg(n), rows));
    t.header.cursor().go(recno);
    const TaxPrintRows r = taxprint::StatementRows(ReadTaxDocument(t.header, t.lines, s), s);
    EXPECT_EQ(int(r.items.size()), n % 14 == 0 ? n : n + 1);
    EXPECT_EQ(r.items.back().marker, n % 14 != 0);
  }
}

TEST(TaxPrintRows, TextsOfTheBoxes) {
  // Every character is followed by a space, the last one included.
  EXPECT_EQ(taxprint::SpacedNumber("123-45-67890"), QStringLiteral("1 2 3 - 4 5 - 6 7 8 9 0 "));
  EXPECT_EQ(taxprint::AlignRight(1234567, 10), QStringLiteral("   1234567"));
  EXPECT_EQ(taxprint::AlignRight(-5, 3), QStringLiteral(" -5"));
  // Eleven digits in a width of ten come back whole: the width is a minimum, not a cut.
  EXPECT_EQ(taxprint::AlignRight(12345678901LL, 10), QStringLiteral("12345678901"));
  EXPECT_TRUE(taxprint::FitsCells(9999999999LL, 10));
  EXPECT_FALSE(taxprint::FitsCells(10000000000LL, 10));
  // The minus sign takes a cell too, so nine digits with a sign need ten.
  EXPECT_FALSE(taxprint::FitsCells(-999999999LL, 9));
  // "999" never drops a digit: 2500 stays 2500.
  EXPECT_EQ(taxprint::Masked(2500, "999"), QStringLiteral("2500"));
  EXPECT_EQ(taxprint::Masked(25, "999"), QStringLiteral(" 25"));
  // Grouping goes on past the length of the mask.
  EXPECT_EQ(taxprint::Masked(7654321, "999,999"), QStringLiteral("7,654,321"));
}
