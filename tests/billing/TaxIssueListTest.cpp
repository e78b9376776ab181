// The issue lists on a small fixture, and the conditions of the range dialogs as a
// table over real documents.

#include "billing/tax/KVPrt5x.h"
#include "billing/tax/TaxListFilters.h"
#include "core/lib/Clock.h"
#include "core/lib/TextHelpers.h"
#include "tests/billing/TaxFixture.h"
#include "tests/core/print/PrintTestSupport.h"

#include <QDir>
#include <QFile>

using namespace taxtest;

namespace {

// Prints issue lists from small form files and compares the lines that reach the text file; a
// separate table test runs the conditions built from dialog choices over four saved documents.
// SetUp fixes the date and writes the forms into the sys folder, and doc() saves a document. A
// list object then prints through the dialog() callback into the file that printed() reads back.
// The place of a line in a form decides its part (header, separator, detail or closing), so adding
// a line to a form shifts the parts of those after it.
struct IssueLists : ::testing::Test {
  std::unique_ptr<TaxTables> t;
  QString out;
  int dialogs = 0;
  QString target = QStringLiteral("TXT");

  void SetUp() override {
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2024, 6, 3), QTime(9, 0))));
    t = std::make_unique<TaxTables>();
    out = t->home.file("DOC/list.txt");
    QDir().mkpath(t->home.file("DOC"));
    writeForm("KVPRT#51.txt", {"P .PG", ".DATE", "H3", ".TITLE" + QString(30, ' '), "H5", "H6", "----", ".SEQ .TAX01 .TAX02 .TAX13         .TAX24",
                               "TOTAL", "T .Tot13         .Tot15", "END1", "END2"});
    writeForm("KVPRT#53.txt", {"P .PG", ".DATE", "H3", ".TITLE" + QString(30, ' '), "H5", "H6", "----",
                               ".SEQ .TAX01 .B04       .B08           .B99", "     .B04       .B08           .B99",
                               "  doc .TAX15", "  --", "TOTAL", "T .Tot13         .Tot15", "END1", "END2"});
    writeForm("KVPRT#52.txt", {"P .PG", ".DATE", "H3", ".TITLE" + QString(30, ' '), "H5", "H6", "----",
                               ".SEQ .TAX04       .TAX01 .TAX13", "SUB .SumSeq .Sum13", "SUB2", "L11 .TotSeq",
                               "ALL .Tot13", "END1", "END2"});
  }
  void TearDown() override {
    t.reset();
    appclock::install(nullptr);
  }
  void writeForm(const QString& name, const QStringList& lines) {
    t->home.write("sys/" + name, cp949::encode(lines.join("\r\n") + "\r\n"));
  }
  void doc(const QString& number, const QString& date, const QString& businessNo, qint64 amount,
           std::vector<TaxRowInput> rows = {}, const QString& kind = QStringLiteral("청구")) {
    // Without rows the document gets one line of the given amount; with rows the amount is not
    // used. A document made here therefore starts with a line even when a test wants none.
    if (rows.empty()) rows = {Row(QStringLiteral("품목"), amount, 1)};
    TaxDocumentInput in = NewDocument(number, rows);
    in.issueDate = date;
    in.businessNo = businessNo;
    in.issueKind = kind;
    in.contact = QStringLiteral("김담당");
    t->save(in);
  }
  std::function<bool(TxPrtOn&, const QString&)> dialog() {
    return [this](TxPrtOn& e, const QString&) {
      ++dialogs;
      // The first call gives the target and later ones EXIT, so a test that runs a second list has
      // to set dialogs back to 0.
      setUpGrid(e, dialogs == 1 ? target : QStringLiteral("EXIT"));
      e.Range = QStringLiteral("처음부터");
      e.Copies = 1;
      e.LoopMenu = "N";
      e.TextFileName = out;
      return true;
    };
  }
  // The lines printed, one string (failures show it as text).
  std::string printedText(int from = 0) { return printed().mid(from).join('\n').toStdString(); }
  static std::string text(const QStringList& l) { return l.join('\n').toStdString(); }
  QStringList printed() {
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = cp949::decode(f.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // Blanks at the line ends are cut, so the expected lines need no padding to the width of the
    // form's fields.
    for (QString& l : lines) l = TrimRightText(l);
    return lines;
  }
};

}  // namespace

TEST_F(IssueLists, PeriodListSeparatorsTotalsAndTheLastDay) {
  doc("1", "2024.05.01", "111-11-11111", 1000);
  doc("2", "2024.05.31", "111-11-11111", 2000);
  // One day past the period, so it must stay out: the totals are 1,000 + 2,000 = 3,000, and 3,300
  // with VAT.
  doc("3", "2024.06.01", "111-11-11111", 4000);
  TaxScopeChoice c;
  c.DateMode = 3;
  c.FromDate = "2024.05.01";
  c.ToDate = "2024.05.31";
  const TaxListRequest req = taxlist::PeriodList(c);
  ASSERT_TRUE(req.ok());
  EXPECT_EQ(req.title, QStringLiteral("기간별 발행내역서 ( 기간: 2024.05.01 ~ 2024.05.31 )"));
  TKVPrt51 list;
  list.Filter = req.filter;
  list.PrintDialog = dialog();
  ASSERT_TRUE(list.Run(req.title));
  const QStringList want = {"P   1", "2024.06.03", "H3", TrimRightText(CenterText(req.title, 36)), "H5", "H6",
                            QStringLiteral("  1  1          2024.05.01          1,000 김담당"), "----",
                            QStringLiteral("  2  2          2024.05.31          2,000 김담당"), "TOTAL",
                            "T          3,000          3,300", "END1", "END2"};
  EXPECT_EQ(printedText(), text(want));
}

TEST_F(IssueLists, PeriodListOfNoDocumentsPrintsHeaderAndZeroTotals) {
  doc("1", "2024.05.01", "111-11-11111", 1000);
  TKVPrt51 list;
  // No document meets this condition. An empty list is no error: Run must still succeed and print
  // the header and the closing lines.
  list.Filter = "KVTAX02 = \"1999.01.01\"";
  list.PrintDialog = dialog();
  ASSERT_TRUE(list.Run("X"));
  const QStringList got = printed();
  ASSERT_GE(got.size(), 10);
  EXPECT_EQ(text(got.mid(6)), text({"TOTAL", "T              0              0", "END1", "END2"}));
}

TEST_F(IssueLists, CompanyListGroupsWithSubtotalsAndNeverCutsCounts) {
  // Amounts 100, 200 and 300 give the first company 3 documents and 600. With the second company's
  // 3,000 the whole list comes to 3,600.
  for (int i = 1; i <= 3; ++i) doc(QStringLiteral("A%1").arg(i), "2024.05.0" + QString::number(i), "111-11-11111", 100 * i);
  doc("B1", "2024.05.04", "222-22-22222", 1000);
  doc("B2", "2024.05.05", "222-22-22222", 2000);
  for (int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    dialogs = 0;
    TKVPrt52 list;
    list.CompanyMode = mode;
    list.PrintDialog = dialog();
    ASSERT_TRUE(list.Run("업체별"));
    // A subtotal block is form lines 9 to 11 (line 11 also opens the closing lines).
    QStringList want = {QStringLiteral("   1 111-11-11111 A1                    100"), "----",
                        QStringLiteral("   2              A2                    200"), "----",
                        QStringLiteral("   3              A3                    300"), "SUB    3               600", "SUB2",
                        "L11    4", QStringLiteral("   1 222-22-22222 B1                  1,000"), "----",
                        QStringLiteral("   2              B2                  2,000")};
    // In mode 1 the last company gets no subtotal of its own and the list goes straight to the
    // closing lines; in mode 3 it gets one.
    if (mode != 1) want << "SUB    2             3,000" << "SUB2";
    want << "L11    5" << "ALL          3,600" << "END1" << "END2";
    EXPECT_EQ(printedText(6), text(want));
  }
}

TEST_F(IssueLists, ListWithLinesSplitsVatAndFindsLinesBySeek) {
  TaxRowInput inc = Row(QStringLiteral("합판"), 11000, 1, true);
  TaxRowInput exc = Row(QStringLiteral("각목"), 11000, 1, false);
  // The same 11,000 splits in two ways: with VAT included it is 10,000 + 1,000, without it VAT
  // comes on top and makes 12,000. Row would have worked out 1,100 here, so the 1,000 is set by
  // hand.
  exc.vat = 1000;
  doc("1", "2024.05.02", "111-11-11111", 0, {inc, exc});
  // A document without lines still counts in the totals.
  doc("2", "2024.05.03", "111-11-11111", 500);
  {
    xbase::Cursor lc(t->lines.sharedTable());
    lc.setOrder("KVTAXB01");
    // The key is the number 2 padded to ten places, then line code 1. Removing the line straight
    // from the table leaves the header's 500 and its VAT of 50 in place, which is why 550 is still
    // printed.
    ASSERT_TRUE(lc.seek(std::string("2         1"), false));
    lc.remove();
  }
  TKVPrt53 list;
  list.PrintDialog = dialog();
  ASSERT_TRUE(list.Run("X"));
  // The second document has no lines: only form lines 10 and 11, no separator.
  const QStringList want = {QStringLiteral("  1  1          합판                               10,000         11,000"),
                            QStringLiteral("     각목                               11,000         12,000"),
                            QStringLiteral("  doc         23,000"), "  --", QStringLiteral("  doc            550"), "  --",
                            "TOTAL", "T         21,500         23,550", "END1", "END2"};
  // The first six lines are the page header. Supply is 10,000 + 11,000 + 500 = 21,500, and with
  // VAT 23,000 + 550 = 23,550.
  EXPECT_EQ(printedText(6), text(want));
}

TEST(TaxListFilters, ConditionsAsATable) {
  TaxTables t;
  // The four differ in date, name, kind and state so that the conditions split them differently.
  // The quotes in the names would break a filter that puts a name between quotes without regard to
  // them.
  struct D {
    const char* number;
    const char* date;
    const char* name;
    const char* kind;
    const char* state;
  } docs[] = {
      {"1", "2024.05.01", "가나\"다", "청구", "연동예정"},  {"2", "2024.05.31", "가나\"다", "제외", "발행완료"},
      {"3", "2024.06.01", "O'Neil 상사", "영수", "연동완료"}, {"4", "2024.05.15", "가나", "청구", "연동취소"},
  };
  for (const D& d : docs) {
    TaxDocumentInput in = NewDocument(d.number, {Row("품", 10, 1)}, QString::fromUtf8(d.name));
    in.issueDate = d.date;
    in.issueKind = QString::fromUtf8(d.kind);
    in.issueState = QString::fromUtf8(d.state);
    t.save(in);
  }
  // Runs a filter on a cursor of its own and joins the numbers found in key order, so 124 means
  // documents 1, 2 and 4. The filter is encoded as CP949 because the table's text is.
  auto matching = [&t](const QString& filter) {
    xbase::Cursor c(t.header.sharedTable());
    c.setOrder("KVTAX01");
    const QByteArray f = cp949::encode(filter);
    c.setFilter(std::string(f.constData(), std::size_t(f.size())));
    QString out;
    for (c.first(); !c.eof(); c.next()) out += QString::fromStdString(c.getTrimmed("KVTAX01"));
    return out;
  };
  // One dialog choice and its result. mode is 1 for a day, 2 a month, 3 a period, 4 no date limit;
  // company is 1 for all, 2 by name, 3 by business number. The range list leaves out document 2,
  // whose kind is 제외: the period 2024.05.15 to 2024.06.01 gives 3 and 4, although 2 is dated
  // 2024.05.31.
  struct C {
    const char* what;
    int list;  // 1 period, 2 company, 3 range
    int mode;
    const char* from;
    const char* to;
    int company;
    const char* text;
    // The meaning depends on the list. For the period list 2 keeps just the excluded documents and
    // 3 the others; for the range 2 means not issued electronically and 3 issued.
    int issue;
    const char* want;  // documents matched, or "!" for a refused choice
  } cases[] = {
      {"period includes its last day", 1, 3, "2024.05.01", "2024.05.31", 1, "", 1, "124"},
      {"company list includes the last day too", 2, 3, "2024.05.01", "2024.05.31", 1, "", 1, "124"},
      {"month", 1, 2, "2024.05", "", 1, "", 1, "124"},
      {"day", 1, 1, "2024.06.01", "", 1, "", 1, "3"},
      {"name with a double quote, whole name only", 1, 2, "2024.05", "", 2, "가나\"다", 1, "12"},
      {"name with a single quote", 2, 3, "2024.01.01", "2024.12.31", 2, "O'Neil 상사", 1, "3"},
      {"business number", 1, 2, "2024.05", "", 3, "123-45-67891", 1, "124"},
      {"only excluded", 1, 2, "2024.05", "", 1, "", 2, "2"},
      {"all but excluded", 1, 2, "2024.05", "", 1, "", 3, "14"},
      {"range: not issued electronically", 3, 4, "", "", 1, "", 2, "14"},
      {"range: issued electronically", 3, 4, "", "", 1, "", 3, "3"},
      {"range: month, excluded left out", 3, 2, "2024.05", "", 1, "", 1, "14"},
      {"range: period", 3, 3, "2024.05.15", "2024.06.01", 1, "", 1, "34"},
      {"no date", 1, 1, "2024.02.30", "", 1, "", 1, "!"},
      {"no month", 1, 2, "2024.13", "", 1, "", 1, "!"},
      {"period ending before it starts", 3, 3, "2024.05.31", "2024.05.01", 1, "", 1, "!"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    TaxScopeChoice s;
    s.DateMode = c.mode;
    s.FromDate = c.from;
    s.ToDate = c.to;
    s.CompanyChoice = c.company;
    s.CompanyText = QString::fromUtf8(c.text);
    s.IssueChoice = c.issue;
    const TaxListRequest r = c.list == 1 ? taxlist::PeriodList(s) : c.list == 2 ? taxlist::CompanyList(s) : taxlist::RangeFilter(s);
    if (QLatin1String(c.want) == QLatin1String("!")) {
      // A day or month that does not exist, or a period ending before it starts, must be refused.
      // There is no filter to run then, so the case ends here.
      EXPECT_FALSE(r.ok());
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(matching(r.filter), QString::fromLatin1(c.want)) << r.filter.toStdString();
  }
}
