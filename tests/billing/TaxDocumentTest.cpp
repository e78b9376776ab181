// The one reading of a tax document that the prints and the electronic invoice use.

#include "billing/tax/TaxDocument.h"
#include "tests/billing/TaxFixture.h"

using namespace taxtest;

namespace {

// Saves tax documents into fresh tables, reads them back with ReadTaxDocument and checks header
// fields, line order, amounts, unit prices and summary texts. Rows become a TaxDocumentInput,
// save() gives the header's record number, and Read moves the header's cursor there before the
// reading. Options makes the two settings flags that decide how unit prices are worked out. The
// expected numbers follow from the fixture's Row and NewDocument, so a change there changes them
// here.
TSGSet Options(bool orgdan, bool newdan) {
  TSGSet s;
  s[TSGSet::SGS_ORGDAN] = orgdan ? "Y" : "N";
  s[TSGSet::SGS_NEWDAN] = newdan ? "Y" : "N";
  return s;
}

// The document of header record recno.
TaxDocument Read(TaxTables& t, std::uint32_t recno, const TSGSet& s) {
  // ReadTaxDocument gets no record number, so the header's own cursor has to stand on the wanted
  // record first.
  t.header.cursor().go(recno);
  return ReadTaxDocument(t.header, t.lines, s);
}

}  // namespace

TEST(TaxDocumentRead, HeaderAndLinesInCodeOrder) {
  TaxTables t;
  std::vector<TaxRowInput> rows;
  // Prices run from 1,000 to 12,000 with quantity 1, so supply is 1,000 * 78 = 78,000 and VAT at
  // 10 % is 7,800. Twelve rows also take the line codes past 9 into letters.
  for (int i = 1; i <= 12; ++i) rows.push_back(Row(QStringLiteral("품목%1").arg(i), 1000 * i, 1));
  TaxDocumentInput in = NewDocument("A-1", rows);
  in.subWorkplace = "000-11-22222";
  in.payKind = QStringLiteral("현금");
  in.previousUnpaid = 500;
  const std::uint32_t recno = t.save(in);
  // Lines seen through the register's line data set stay where they were.
  t.lines.cursor().first();
  const std::uint32_t lineBefore = t.lines.cursor().recno();

  const TaxDocument doc = Read(t, recno, Options(false, false));
  EXPECT_EQ(t.lines.cursor().recno(), lineBefore);
  EXPECT_EQ(doc.recno, recno);
  // Key fields come back with their padding: the number fills ten places from the left, the party
  // code 123 fills ten from the right.
  EXPECT_EQ(doc.number, "A-1       ");
  EXPECT_EQ(doc.partyCode, "       123");
  EXPECT_EQ(doc.businessNo, "123-45-67891");
  EXPECT_EQ(doc.subWorkplace, "000-11-22222");
  EXPECT_EQ(doc.tradeName.trimmed(), QStringLiteral("한빛건설(주)"));
  EXPECT_EQ(doc.issueDate, "2026.03.14");
  EXPECT_EQ(doc.issueKind, QStringLiteral("청구"));
  EXPECT_EQ(doc.payKind, QStringLiteral("현금"));
  EXPECT_EQ(doc.partyKind, "C");
  EXPECT_EQ(doc.previousUnpaid, 500);
  ASSERT_EQ(doc.lines.size(), 12u);
  QString codes;
  for (const TaxLine& l : doc.lines) codes += l.code;
  EXPECT_EQ(codes, "123456789ABC");
  EXPECT_EQ(doc.lines[9].name.trimmed(), QStringLiteral("품목10"));
  EXPECT_EQ(doc.lines[9].date, "2026.03.14");  // a blank row date took the issue date
  // The header amounts are the sums of the stored lines.
  const TaxTotals all = doc.totals();
  EXPECT_EQ(all.supply, 78000);
  EXPECT_EQ(all.vat, 7800);
  EXPECT_EQ(doc.supplyAmount, all.supply);
  EXPECT_EQ(doc.vatAmount, all.vat);
  EXPECT_EQ(doc.totalAmount, all.total);
  // A form of four rows sums its four.
  EXPECT_EQ(doc.totals(4).supply, 10000);
  // Twelve lines give the first item's name and 12 - 1 = 11 others; with more than one line the
  // specification stays empty.
  EXPECT_EQ(doc.summaryName(), QStringLiteral("품목1 외11건"));
  EXPECT_EQ(doc.summarySpec(), QString());
}

TEST(TaxDocumentRead, VatInclusiveSplitAndUnitPriceOptions) {
  TaxTables t;
  // 11,000 with VAT 1,000 included, quantity 3 (the prints' and the invoice's example).
  TaxRowInput inclusive = Row(QStringLiteral("볼트"), 11000, 1, true);
  // Row has already worked out amount 11,000 and VAT 1,000 from quantity 1. Changing the quantity
  // afterwards leaves both alone, so the stored price 3,667 is 11,000 / 3 rounded.
  inclusive.quantity = 3;
  inclusive.unitPrice = 3667;
  TaxRowInput plain = Row(QStringLiteral("너트"), 2500, 3);
  const std::uint32_t recno = t.save(NewDocument("B-1", {inclusive, plain}));

  // Expected unit prices of the two lines for each setting of the flags. One saved record is read
  // four times, and amount, VAT and supply must stay the same whatever the flags do to the unit
  // price.
  struct Case {
    bool orgdan, newdan;
    qint64 first, second;
  } cases[] = {
      {false, false, 3667, 2500},  // stored prices
      {true, false, 3333, 2500},   // 10,000 / 3, halves to even; the plain line keeps its price
      {false, true, 3666, 2750},   // (10,000 + 1,000) / 3 truncated; (7,500 + 750) / 3
      {true, true, 3666, 2750},    // NEWDAN after ORGDAN
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orgdan << c.newdan);
    const TaxDocument doc = Read(t, recno, Options(c.orgdan, c.newdan));
    ASSERT_EQ(doc.lines.size(), 2u);
    EXPECT_TRUE(doc.lines[0].includesVat);
    EXPECT_EQ(doc.lines[0].amount, 11000);
    EXPECT_EQ(doc.lines[0].vat, 1000);
    EXPECT_EQ(doc.lines[0].supply, 10000);
    EXPECT_EQ(doc.lines[0].unitPrice, c.first);
    EXPECT_EQ(doc.lines[1].supply, 7500);
    EXPECT_EQ(doc.lines[1].unitPrice, c.second);
    EXPECT_EQ(doc.totals().supply, 17500);
    EXPECT_EQ(doc.totals().vat, 1750);
  }
  EXPECT_EQ(Read(t, recno, Options(false, false)).summaryName(), QStringLiteral("볼트 외1건"));
}

// Both options get a unit price by dividing by the quantity, which 0 does not allow, so 4,000 and
// 5,000 must come back as stored. Both options off is not tried, as the stored price is used then
// anyway.
TEST(TaxDocumentRead, QuantityZeroKeepsTheStoredUnitPrice) {
  TaxTables t;
  TaxRowInput zero = Row(QStringLiteral("할인"), 4000, 0, true);
  zero.amount = 0;
  zero.vat = 0;
  TaxRowInput plain = Row(QStringLiteral("운반"), 5000, 0);
  plain.amount = 0;
  plain.vat = 0;
  const std::uint32_t recno = t.save(NewDocument("Z-1", {zero, plain}));
  for (const TSGSet& s : {Options(true, false), Options(false, true), Options(true, true)}) {
    const TaxDocument doc = Read(t, recno, s);
    ASSERT_EQ(doc.lines.size(), 2u);
    EXPECT_EQ(doc.lines[0].unitPrice, 4000);
    EXPECT_EQ(doc.lines[1].unitPrice, 5000);
  }
}

TEST(TaxDocumentRead, TwentyMaximalLinesIn64Bits) {
  TaxTables t;
  std::vector<TaxRowInput> rows;
  // One amount of 2,140,000,000 still fits a signed 32-bit number (up to 2,147,483,647), but
  // twenty make 42,800,000,000, so a sum kept in 32 bits would fail here.
  for (int i = 0; i < 20; ++i) rows.push_back(Row(QStringLiteral("대형공사"), 2140000000, 1));
  const std::uint32_t recno = t.save(NewDocument("MAX", rows));
  const TaxDocument doc = Read(t, recno, Options(false, false));
  ASSERT_EQ(doc.lines.size(), 20u);
  // Codes 1 to 9 serve the first nine lines and A to K the next eleven, so the twentieth line is
  // K.
  EXPECT_EQ(doc.lines.back().code, QChar('K'));
  EXPECT_EQ(doc.totals().supply, 42800000000LL);
  EXPECT_EQ(doc.totals().vat, 4280000000LL);
  EXPECT_EQ(doc.totals().total, 47080000000LL);
  EXPECT_EQ(doc.supplyAmount, 42800000000LL);
  EXPECT_EQ(doc.totalAmount, 47080000000LL);
}

TEST(TaxDocumentRead, OneLineAndNoLines) {
  TaxTables t;
  // The blanks around the name show that the summary trims it. With a single line no count
  // follows, and the specification is given.
  const std::uint32_t one = t.save(NewDocument("ONE", {Row(QStringLiteral(" 볼트 "), 100, 2)}));
  const std::uint32_t none = t.save(NewDocument("NONE"));
  const TaxDocument a = Read(t, one, {});
  EXPECT_EQ(a.summaryName(), QStringLiteral("볼트"));
  EXPECT_EQ(a.summarySpec(), QStringLiteral("규격"));
  const TaxDocument b = Read(t, none, {});
  EXPECT_TRUE(b.lines.empty());
  EXPECT_EQ(b.summaryName(), QString());
  EXPECT_EQ(b.totals().total, 0);
  EXPECT_EQ(b.supplyAmount, 0);
}

TEST(TaxDocumentRead, NumberReadAsStored) {
  // A number another program wrote right-aligned: its lines carry the same bytes.
  TaxTables t;
  const std::uint32_t recno = t.save(NewDocument("77", {Row(QStringLiteral("품목"), 100, 1)}));
  {
    xbase::Cursor h(t.header.sharedTable());
    h.go(recno);
    h.setString("KVTAX01", "        77");
    h.post();
    xbase::Cursor l(t.lines.sharedTable());
    l.setOrder("KVTAXB01");
    // The key is the number padded to ten places plus the line code: 77, eight blanks, 1. The seek
    // has to come before the number is rewritten, because that changes the key.
    ASSERT_TRUE(l.seek("77        1", false));
    l.setString("KVTAXB01", "        77");
    l.post();
  }
  const TaxDocument doc = Read(t, recno, {});
  EXPECT_EQ(doc.number, "        77");
  EXPECT_EQ(doc.lines.size(), 1u);
}
