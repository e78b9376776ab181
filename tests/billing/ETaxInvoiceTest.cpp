// Tax documents turned into the electronic tax-invoice service's invoice.

#include "billing/etax/TaxBaro.h"
#include "tests/billing/TaxFixture.h"

using namespace taxtest;

namespace {

// The defaults give detail mode with every other option off, so a test sets just the field it is
// about. A detok of "N" switches to the one-line summary.
struct Options {
  QString detok = "Y", danok = "N", orgdan = "N", newdan = "N", zerohide = "N", zerobuga = "N", nodans = "N";
};

// Writes all seven settings, the "N" ones included, so the outcome of a test rests on its Options
// and not on a setting left unset.
TSGSet Settings(const Options& o) {
  TSGSet s;
  s[TSGSet::SGS_DETOK] = o.detok;
  s[TSGSet::SGS_DANOK] = o.danok;
  s[TSGSet::SGS_ORGDAN] = o.orgdan;
  s[TSGSet::SGS_NEWDAN] = o.newdan;
  s[TSGSet::SGS_ZEROHIDE] = o.zerohide;
  s[TSGSet::SGS_ZEROBUGA] = o.zerobuga;
  s[TSGSet::SGS_NODANS] = o.nodans;
  return s;
}

// ETC1 and ETC2 stay unset here. They choose which document remarks are sent, so the remarks test
// sets them on its own copy.
ETaxAccount Account() {
  ETaxAccount a;
  a.NO = "1234567890";
  a.ID = "office";
  a.COMP = "퀴벨라인력";
  a.ADDR1 = "서울시 강남구";
  a.ADDR2 = "2층";
  return a;
}

// The amount includes the VAT: 11000 with a VAT of 1000 goes out as 10000 plus 1000. The unit
// price is fixed at 3700 whatever the amount and quantity are, which lets a test tell a stored
// price from a derived one.
TaxRowInput VatIncluded(qint64 amount, qint64 vat, qint64 qty) {
  TaxRowInput r = Row(QStringLiteral("철근"), 0, qty, true);
  r.unitPrice = 3700;
  r.amount = amount;
  r.vat = vat;
  return r;
}

// Takes a saved record through the whole path: settings, document read from the tables, TTaxBaro,
// invoice. The same settings go to the reading and the building step. The management key is fixed
// so that tests can compare it.
ETaxInvoice Build(TaxTables& t, std::uint32_t recno, const Options& o, InvoiceUse use,
                  const ETaxAccount& a = Account()) {
  const TSGSet s = Settings(o);
  // The document is read from the record the header cursor stands on, so the move must come before
  // the read. The cursor stays there afterwards.
  t.header.cursor().go(recno);
  const TTaxBaro doc = TTaxBaro::FromDocument(ReadTaxDocument(t.header, t.lines, s));
  return BuildInvoice(doc, a, s, "zk260314093012045", use);
}

// Keeps the order of the items, so one comparison checks their names, number and sequence.
QStringList Names(const ETaxInvoice& v) {
  QStringList n;
  for (const ETaxLineItem& i : v.TaxInvoiceTradeLineItems) n << i.Name;
  return n;
}

}  // namespace

TEST(ETaxInvoice, DetailModeSendsEveryLineInCodeOrderDatedWithTheIssueDate) {
  TaxTables t;
  TaxRowInput late = Row(QStringLiteral("볼트"), 100, 3);
  // The first line gets a later date than the document. It must neither change the order of the
  // lines nor reach the invoice.
  late.date = "2026.03.20";
  const std::uint32_t recno =
      t.save(NewDocument("A-1", {late, Row(QStringLiteral("너트"), 50, 10), Row(QStringLiteral("와셔"), 10, 7)}));
  const ETaxInvoice v = Build(t, recno, {}, InvoiceUse::Register);
  EXPECT_EQ(Names(v), QStringList({"볼트", "너트", "와셔"}));
  for (const ETaxLineItem& i : v.TaxInvoiceTradeLineItems) EXPECT_EQ(i.PurchaseExpiry, "20260314");
  EXPECT_EQ(v.TaxInvoiceTradeLineItems[1].ChargeableUnit, "10");
  EXPECT_EQ(v.TaxInvoiceTradeLineItems[1].UnitPrice, "50");
  EXPECT_EQ(v.TaxInvoiceTradeLineItems[1].Amount, "500");
  EXPECT_EQ(v.TaxInvoiceTradeLineItems[1].Tax, "50");
  // 300 + 500 + 70 = 870 for the three lines, with VAT 30 + 50 + 7 = 87, which makes 957 in total.
  EXPECT_EQ(v.AmountTotal, "870");
  EXPECT_EQ(v.TaxTotal, "87");
  EXPECT_EQ(v.TotalAmount, "957");
  EXPECT_EQ(v.WriteDate, "20260314");
  EXPECT_EQ(v.SerialNum, "A-1");
  EXPECT_EQ(v.InvoicerParty.MgtNum, "zk260314093012045");
  EXPECT_EQ(v.InvoicerParty.CorpNum, "1234567890");
  EXPECT_EQ(v.InvoicerParty.Addr, "서울시 강남구 2층");
  EXPECT_EQ(v.InvoiceeParty.CorpNum, "1234567891");
  EXPECT_EQ(v.InvoiceeParty.CorpName, "한빛건설(주)");
  // The management key belongs to the invoicer's side alone.
  EXPECT_TRUE(v.InvoiceeParty.MgtNum.isEmpty());
  EXPECT_EQ(v.IssueDirection, 1);
  EXPECT_EQ(v.TaxCalcType, 1);
}

TEST(ETaxInvoice, SummaryModeSendsOneLineOfTheHeaderAmounts) {
  TaxTables t;
  const std::uint32_t three = t.save(NewDocument(
      "A-1", {Row(QStringLiteral("볼트"), 100, 3), Row(QStringLiteral("너트"), 50, 10), Row(QStringLiteral("와셔"), 10, 7)}));
  const std::uint32_t one = t.save(NewDocument("A-2", {Row(QStringLiteral("앵커"), 2500, 4)}));
  for (InvoiceUse use : {InvoiceUse::Register, InvoiceUse::Update}) {
    Options o;
    o.detok = "N";
    const ETaxInvoice v = Build(t, three, o, use);
    ASSERT_EQ(v.TaxInvoiceTradeLineItems.size(), 1u);
    const ETaxLineItem& i = v.TaxInvoiceTradeLineItems[0];
    // The first line's name and the number of the others: three lines give 3 - 1 = 2.
    EXPECT_EQ(i.Name, "볼트 외2건");
    EXPECT_EQ(i.Information, "");
    EXPECT_EQ(i.Amount, QString::number(t.headerMoney(three, "KVTAX13")));
    EXPECT_EQ(i.Tax, QString::number(t.headerMoney(three, "KVTAX14")));
    if (use == InvoiceUse::Register) {
      EXPECT_EQ(i.ChargeableUnit, "1");
      // The summary counts as one unit, so its price is the whole supply amount: 300 + 500 + 70 =
      // 870.
      EXPECT_EQ(i.UnitPrice, "870");
    } else {
      // The paper rule: a summary line's name with " 외" prints no quantity or price.
      EXPECT_EQ(i.ChargeableUnit, "");
      EXPECT_EQ(i.UnitPrice, "");
    }
    // A single line keeps its plain name and its specification. Without " 외" in the name the paper
    // rule does not apply, so Register and Update agree. The quantity is 1 and not the stored 4,
    // and the price is 2500 x 4 = 10000.
    const ETaxInvoice single = Build(t, one, o, use);
    ASSERT_EQ(single.TaxInvoiceTradeLineItems.size(), 1u);
    EXPECT_EQ(single.TaxInvoiceTradeLineItems[0].Name, "앵커");
    EXPECT_EQ(single.TaxInvoiceTradeLineItems[0].Information, "규격");
    EXPECT_EQ(single.TaxInvoiceTradeLineItems[0].ChargeableUnit, "1");
    EXPECT_EQ(single.TaxInvoiceTradeLineItems[0].UnitPrice, "10000");
  }
}

TEST(ETaxInvoice, VatIncludedLineAndTheUnitPriceOptions) {
  TaxTables t;
  const std::uint32_t recno = t.save(NewDocument("A-1", {VatIncluded(11000, 1000, 3)}));
  struct Case {
    const char* what;
    Options o;
    QString unitPrice;
  };
  Options org, neu;
  org.orgdan = "Y";
  neu.newdan = "Y";
  // The stored 3700 is sent as it is. ORGDAN gives the price without VAT, 10000 / 3 = 3333. The
  // 3666 of NEWDAN agrees with 11000 / 3 = 3666.67 with the fraction dropped; rounding would give
  // 3667. Amount and tax are the same in all three cases.
  for (const Case& c : std::vector<Case>{{"stored price", {}, "3700"}, {"ORGDAN", org, "3333"}, {"NEWDAN", neu, "3666"}}) {
    SCOPED_TRACE(c.what);
    for (InvoiceUse use : {InvoiceUse::Register, InvoiceUse::Update}) {
      const ETaxInvoice v = Build(t, recno, c.o, use);
      ASSERT_EQ(v.TaxInvoiceTradeLineItems.size(), 1u);
      EXPECT_EQ(v.TaxInvoiceTradeLineItems[0].Amount, "10000");
      EXPECT_EQ(v.TaxInvoiceTradeLineItems[0].Tax, "1000");
      EXPECT_EQ(v.TaxInvoiceTradeLineItems[0].UnitPrice, c.unitPrice);
    }
  }
}

TEST(ETaxInvoice, QuantityZeroAndThePaperOptionsOfAnUpdate) {
  TaxTables t;
  TaxRowInput zeroQty = Row(QStringLiteral("운반비"), 5000, 0);
  // Price times quantity is 0 here, so the amount and VAT are set by hand.
  zeroQty.amount = 5000;
  zeroQty.vat = 500;
  TaxRowInput zeroVat = Row(QStringLiteral("면세품"), 700, 1);
  zeroVat.vat = 0;
  const std::uint32_t recno = t.save(NewDocument("A-1", {zeroQty, zeroVat}));
  // ORGDAN and NEWDAN are both on, so a price would be derived from the quantity wherever that is
  // possible.
  Options o;
  o.zerohide = "Y";
  o.zerobuga = "Y";
  o.orgdan = "Y";
  o.newdan = "Y";
  const ETaxInvoice reg = Build(t, recno, o, InvoiceUse::Register);
  ASSERT_EQ(reg.TaxInvoiceTradeLineItems.size(), 2u);
  EXPECT_EQ(reg.TaxInvoiceTradeLineItems[0].ChargeableUnit, "0");
  // Quantity 0: nothing to divide by, the stored price stands.
  EXPECT_EQ(reg.TaxInvoiceTradeLineItems[0].UnitPrice, "5000");
  const ETaxInvoice upd = Build(t, recno, o, InvoiceUse::Update);
  ASSERT_EQ(upd.TaxInvoiceTradeLineItems.size(), 2u);
  // Under the same options Register sends "0" for this quantity, while Update leaves it blank as
  // on paper. The price is kept in both.
  EXPECT_EQ(upd.TaxInvoiceTradeLineItems[0].ChargeableUnit, "");
  EXPECT_EQ(upd.TaxInvoiceTradeLineItems[0].UnitPrice, "5000");
  // An electronic invoice always carries its amounts, zero VAT included.
  EXPECT_EQ(upd.TaxInvoiceTradeLineItems[1].Amount, "700");
  EXPECT_EQ(upd.TaxInvoiceTradeLineItems[1].Tax, "0");
  EXPECT_EQ(upd.TaxInvoiceTradeLineItems[0].Amount, "5000");

  // NODANS blanks quantity and price on an Update even for a line that has both, here 1 and 700.
  // The amount still goes out.
  Options never;
  never.nodans = "Y";
  const ETaxInvoice hidden = Build(t, recno, never, InvoiceUse::Update);
  EXPECT_EQ(hidden.TaxInvoiceTradeLineItems[1].ChargeableUnit, "");
  EXPECT_EQ(hidden.TaxInvoiceTradeLineItems[1].UnitPrice, "");
  EXPECT_EQ(hidden.TaxInvoiceTradeLineItems[1].Amount, "700");
}

TEST(ETaxInvoice, RemarksPurposePaymentAndItemText) {
  TaxTables t;
  TaxRowInput r = Row(QStringLiteral("볼트"), 100, 3);
  r.spec = "M8";
  TaxDocumentInput in = NewDocument("A-1", {r, Row(QStringLiteral("너트"), 50, 1)});
  in.remark1 = "  첫째 비고 ";
  in.remark2 = " 둘째 비고  ";
  in.payKind = QStringLiteral("어음");
  const std::uint32_t recno = t.save(in);
  struct RemarkCase {
    QString etc1, etc2, remark;
  };
  // Each remark is sent only if its own flag is "Y". The spaces around the stored texts are
  // dropped, and two remarks are joined by a single space.
  for (const RemarkCase& c : std::vector<RemarkCase>{{"N", "N", ""}, {"Y", "N", "첫째 비고"},
                                                     {"N", "Y", "둘째 비고"}, {"Y", "Y", "첫째 비고 둘째 비고"}}) {
    ETaxAccount a = Account();
    a.ETC1 = c.etc1;
    a.ETC2 = c.etc2;
    EXPECT_EQ(Build(t, recno, {}, InvoiceUse::Register, a).Remark1, c.remark) << c.etc1.toStdString() << c.etc2.toStdString();
  }
  const ETaxInvoice v = Build(t, recno, {}, InvoiceUse::Register);
  // The payment kind picks the field that carries the document's total. "어음" puts it in Note and
  // leaves Cash and Credit empty.
  EXPECT_EQ(v.Note, QString::number(t.headerMoney(recno, "KVTAX15")));
  EXPECT_EQ(v.Cash, "");
  EXPECT_EQ(v.Credit, "");
  EXPECT_EQ(v.PurposeType, 2);  // "청구"
  EXPECT_EQ(v.TaxInvoiceTradeLineItems[0].Name, "볼트");
  EXPECT_EQ(v.TaxInvoiceTradeLineItems[0].Information, "M8");
  Options danok;
  danok.danok = "Y";
  const ETaxInvoice joined = Build(t, recno, danok, InvoiceUse::Register);
  // DANOK joins name and specification with a comma and empties Information, so the specification
  // is not sent twice.
  EXPECT_EQ(joined.TaxInvoiceTradeLineItems[0].Name, "볼트,M8");
  EXPECT_EQ(joined.TaxInvoiceTradeLineItems[0].Information, "");

  // Only "영수" gives purpose 1; "제외" falls to 2 like "청구". With "외상" the total goes to Credit: 100
  // + 10 VAT = 110.
  for (const auto& [kind, purpose] : std::vector<std::pair<QString, int>>{{"영수", 1}, {"청구", 2}, {"제외", 2}}) {
    TaxDocumentInput k = NewDocument("K-" + kind, {Row(QStringLiteral("볼트"), 100, 1)});
    k.issueKind = kind;
    k.payKind = QStringLiteral("외상");
    const ETaxInvoice kv = Build(t, t.save(k), {}, InvoiceUse::Register);
    EXPECT_EQ(kv.PurposeType, purpose) << kind.toStdString();
    EXPECT_EQ(kv.Credit, "110");
  }
}

TEST(ETaxInvoice, DocumentWithoutLinesInDetailModeHasNoItems) {
  TaxTables t;
  const std::uint32_t recno = t.save(NewDocument("A-1", {}));
  // Detail mode adds no filler item for an empty document.
  EXPECT_TRUE(Build(t, recno, {}, InvoiceUse::Register).TaxInvoiceTradeLineItems.empty());
}

TEST(ETaxInvoice, BigAmountsStayExact) {
  TaxTables t;
  std::vector<TaxRowInput> rows;
  for (int i = 0; i < 20; ++i) {
    TaxRowInput r = Row(QStringLiteral("중장비"), 1, 1);
    // Each amount fits a signed 32-bit integer (at most 2,147,483,647), but the sum of the twenty
    // does not: 20 x 1.9 billion = 38 billion, plus 3.8 billion VAT = 41.8 billion. The totals
    // must also come out as plain digits, without an exponent.
    r.unitPrice = 1'900'000'000;
    r.amount = 1'900'000'000;
    r.vat = 190'000'000;
    rows.push_back(r);
  }
  const std::uint32_t recno = t.save(NewDocument("B-1", rows));
  const ETaxInvoice v = Build(t, recno, {}, InvoiceUse::Register);
  EXPECT_EQ(v.AmountTotal, "38000000000");
  EXPECT_EQ(v.TotalAmount, "41800000000");
}

TEST(ETaxInvoice, ManagementKeyAndStateText) {
  // The key is "zk", then the two-digit year, month, day, hour, minute, second and three digits of
  // milliseconds. The 45 ms are padded to 045, which keeps the length constant.
  EXPECT_EQ(MakeManagementKey(QDateTime(QDate(2024, 3, 15), QTime(9, 30, 12, 45))), "zk240315093012045");
  const QDate day(2024, 3, 15);
  struct Case {
    qint64 code;
    QString text;
  };
  // The thousands of the code choose the word, so 3014 reads like any other code from 3000.
  // Negative codes, 0 and 6000 have no word and leave the date alone.
  for (const Case& c : std::vector<Case>{{3014, "2024.03.15발행완료"}, {1000, "2024.03.15임시저장"},
                                         {2005, "2024.03.15발행진행"}, {4001, "2024.03.15발행거부"},
                                         {5000, "2024.03.15발행취소"}, {-26002, "2024.03.15"}, {0, "2024.03.15"},
                                         {6000, "2024.03.15"}})
    EXPECT_EQ(StateText(day, c.code), c.text) << c.code;
  // Both ends of the range 3000 to 3999 count as issued; the neighbours 2999 and 4000 do not.
  EXPECT_TRUE(IsIssuedState(3000));
  EXPECT_TRUE(IsIssuedState(3999));
  EXPECT_FALSE(IsIssuedState(2999));
  EXPECT_FALSE(IsIssuedState(4000));
}
