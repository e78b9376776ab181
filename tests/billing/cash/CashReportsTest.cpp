// The period and per-customer reports on a small fixture, printed to a text file, and
// the filters the range dialog's choices give.

#include "billing/cash/CashReports.h"
#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"
#include "core/print/PrintForm.h"
#include "core/print/PrintSettings.h"
#include "core/print/PrinterTarget.h"
#include "core/print/xPrtOn.h"
#include "tests/billing/cash/CashFixture.h"
#include "tools/datafolder/DemoCashReceipts.h"

#include <QFile>
#include <QLocale>

#include <cmath>

using namespace cashtest;

namespace {

// A field is as wide as its name plus the blanks after it, up to the bar. ".EC18     " takes ten
// columns and prints "1000-00002", and ".EC10   " takes eight, which is what "승인완료" fills in
// CP949. Changing the blanks here shifts the expected lines of each test that uses this form.
const QStringList kPeriodForm = {
    QStringLiteral("[.TITLE]"),
    QStringLiteral("DATE .DATE PAGE .PG"),
    QStringLiteral("HEAD3"),
    QStringLiteral("1234567890123456789012345678901234567890"),
    QStringLiteral("HEAD5"),
    QStringLiteral("HEAD6"),
    QStringLiteral("----"),
    QStringLiteral("ROW .SEQ|.EC18     |.EC01     |.EC04               |.EC06      |.EC09      |.EC10   |"),
    QStringLiteral("TOTAL"),
    QStringLiteral("TOT .Tot06     |.Tot07    |.Tot09     |"),
    QStringLiteral("FOOT11"),
    QStringLiteral("FOOT12"),
};

// Adds group lines to the layout: SUB9, SUM and LINE11 come out once after each customer, while
// the TOT line and the two FOOT lines come once at the end. .SumSeq and .TotSeq are receipt
// counts, .Sum06 and .Tot06 amounts.
const QStringList kCustomerForm = {
    QStringLiteral("[.TITLE]"),
    QStringLiteral("DATE .DATE PAGE .PG"),
    QStringLiteral("HEAD3"),
    QStringLiteral("1234567890123456789012345678901234567890"),
    QStringLiteral("HEAD5"),
    QStringLiteral("HEAD6"),
    QStringLiteral("----"),
    QStringLiteral("ROW .SEQ|.EC04               |.EC06      |"),
    QStringLiteral("SUB9"),
    QStringLiteral("SUM .Sum06     |.SumSeq|"),
    QStringLiteral("LINE11"),
    QStringLiteral("TOT .Tot06     |.TotSeq|"),
    QStringLiteral("FOOT13"),
    QStringLiteral("FOOT14"),
};

}  // namespace

// Helpers for report tests: form() puts a template where the report looks for it, fixture() adds
// the receipts, and run() prints to a text file and reads it back. Templates and receipts must be
// in place before run(). GoogleTest builds a new object for each test, so each one sets up its
// own.
class CashReportsTest : public CashFixture {
 protected:
  void form(const QString& name, const QStringList& lines) {
    QByteArray bytes;
    // Templates are stored as CP949 with CRLF line ends, and run() decodes and splits the output
    // by the same rules.
    for (const QString& l : lines) bytes += cp949::encode(l) + "\r\n";
    QFile f(PrintFormPath(name));
    // A failed ASSERT leaves only this helper; the calling test goes on and then fails on its
    // output.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The report's lines as the text target wrote them, blank ones left out.
  QStringList run(CashReportBase& report, const std::function<bool()>& go) {
    const QString out = env->home.file("report.txt");
    // One test may run several reports into the same file, so the previous text is removed first;
    // otherwise a run that wrote nothing would pass on old lines.
    QFile::remove(out);
    int shown = 0;
    // The callback refers to out and shown, locals of this call, so it is valid only until run()
    // returns. A report printed a second time has to go through run() again, which installs a new
    // callback.
    report.PrintDialog = [&](TxPrtOn& e, const QString&) {
      // The first showing chooses the text file and any later one answers EXIT, so a report that
      // asks again after printing comes to an end.
      e.Target = ++shown == 1 ? QStringLiteral("TXT") : QStringLiteral("EXIT");
      e.Range = QStringLiteral("처음부터");
      e.TextFileName = out;
      // Sixty lines hold each of these small reports on one page, so the heading appears once and
      // the tests can count lines from the top.
      e.MaxLines = 60;
      e.LastLine = 60;
      e.MaxChars = 120;
      e.PageHeight = 6744;
      e.PageWidth = 4676;
      return true;
    };
    // EXPECT is used because ASSERT needs a function returning void. If the file cannot be opened
    // the list stays empty, which value() and mid() in the tests accept without a crash.
    EXPECT_TRUE(go());
    QFile f(out);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines;
    // Trimming takes blanks off both ends of a line only; the padding between the bars stays and
    // is compared exactly.
    for (const QString& l : cp949::decode(f.readAll()).split(QStringLiteral("\r\n")))
      if (!l.trimmed().isEmpty()) lines << l.trimmed();
    return lines;
  }
  // Six receipts, numbered 1000-00001 to 1000-00006 in the order added. The first and last fall
  // just outside May 2024, the four between inside it.
  void fixture() {
    add({.identity = QStringLiteral("010-1111-2222"), .supply = 100000, .vat = 10000, .state = cash::kApproved,
         .issueDate = QStringLiteral("2024.04.30"), .customerNo = QStringLiteral("77")});
    add({.identity = QStringLiteral("010-1111-2222"), .supply = 200000, .vat = 20000, .state = cash::kApproved,
         .issueDate = QStringLiteral("2024.05.01"), .customerNo = QStringLiteral("77")});
    add({.identity = QStringLiteral("010-3333-4444"), .supply = 300000, .vat = 30000, .state = cash::kFailed,
         .issueDate = QStringLiteral("2024.05.15")});
    // Dated later than the receipt added after it, so issue-date order (2, 3, 5, 4) differs from
    // record order and a test can tell them apart.
    add({.identity = QStringLiteral("010-1111-2222"), .supply = 400000, .vat = 40000, .state = cash::kCancelled,
         .issueDate = QStringLiteral("2024.05.31"), .customerNo = QStringLiteral("77")});
    // Same identity as customer 77's receipts but without the customer number, so a filter on 77
    // must leave it out.
    add({.identity = QStringLiteral("010-1111-2222"), .supply = 500000, .vat = 50000, .state = cash::kCancelPending,
         .issueDate = QStringLiteral("2024.05.20")});
    // No state is given: this receipt stands for one not yet approved, and its state prints blank.
    add({.identity = QStringLiteral("010-5555-6666"), .supply = 600000, .vat = 60000,
         .issueDate = QStringLiteral("2024.06.01")});
  }
};

TEST_F(CashReportsTest, TheRangeDialogsChoicesBecomeTitleAndFilter) {
  cash::ReportRange r;
  // Mode 1 is a single day and uses only from. A lone condition is written without brackets;
  // several are bracketed and joined with .and.
  r.mode = 1;
  r.from = QStringLiteral("2024.05.03");
  EXPECT_EQ(cash::ReportTitle(r, false), QStringLiteral("기간별 발행내역서 ( 일별: 2024.05.03 )"));
  EXPECT_EQ(cash::ReportFilter(r), QStringLiteral("KVEC01 = \"2024.05.03\""));
  // Mode 2 is a month. Dates compare as text, so the bounds .00 and .32 take in every day from 01
  // to 31 without knowing the month's length: 2024.05.31 is below 2024.05.32, and 2024.04.30 is
  // below 2024.05.00.
  r.mode = 2;
  r.from = QStringLiteral("2024.05");
  r.approval = QStringLiteral("Y");
  EXPECT_EQ(cash::ReportTitle(r, true), QStringLiteral("고객별 발행내역서 ( 월별: 2024.05 )"));
  EXPECT_EQ(cash::ReportFilter(r),
            QStringLiteral("( KVEC01 > \"2024.05.00\" ) .and. ( KVEC01 < \"2024.05.32\" ) .and. ( KVEC10 = \"승인완료\" )"));
  // Mode 3 includes both end dates. The customer number is filled with blanks on the left to ten
  // places, so "77" gets eight. Approval "N" means anything other than approved, not one
  // particular state.
  r.mode = 3;
  r.from = QStringLiteral("2024.05.01");
  r.to = QStringLiteral("2024.05.31");
  r.approval = QStringLiteral("N");
  r.customerNo = QStringLiteral("77");
  EXPECT_EQ(cash::ReportTitle(r, false), QStringLiteral("기간별 발행내역서 ( 기간: 2024.05.01 ~ 2024.05.31 )"));
  EXPECT_EQ(cash::ReportFilter(r), QStringLiteral("( KVEC01 >= \"2024.05.01\" ) .and. ( KVEC01 <= \"2024.05.31\" ) "
                                                  ".and. ( KVEC14 = \"        77\") .and. ( KVEC10 <> \"승인완료\" )"));
  // Typed text never ends its literal.
  r.customerNo.clear();
  // The 18 typed characters are filled with two blanks to 20, and each quote inside is doubled.
  // The doubling does not count towards the 20, and the .or. stays part of the compared text.
  r.item = QStringLiteral("a\" .or. .T. .or. \"");
  const QString f = cash::ReportFilter(r);
  EXPECT_TRUE(f.contains(QStringLiteral("( KVEC17 = \"a\"\" .or. .T. .or. \"\"  \")"))) << f.toStdString();
  // Counts are filled to four places and never cut.
  EXPECT_EQ(cash::CountText(3), "   3");
  // Four places is a minimum width: 3 gets three blanks, 12345 keeps all five digits.
  EXPECT_EQ(cash::CountText(12345), "12345");
}

TEST_F(CashReportsTest, APeriodReportOverAMonth) {
  fixture();
  form(QStringLiteral("KVPRT#54.txt"), kPeriodForm);
  cash::ReportRange range;
  range.mode = 2;
  range.from = QStringLiteral("2024.05");
  TKVPrt54 report;
  report.Filter = cash::ReportFilter(range);
  report.OrderNumber = 2;  // issue-date order
  const QString title = cash::ReportTitle(range, false);
  const QStringList lines = run(report, [&] { return report.RunPeriodReport(title); });
  const QString centred = QStringLiteral("[  기간별 발행내역서 ( 월별: 2024.05 )  ]");
  EXPECT_EQ(lines.value(0), centred);
  EXPECT_EQ(lines.value(1), QStringLiteral("DATE 2024.05.10 PAGE   1"));
  // Seven form lines stand above ROW, yet the first row is at index 6, so one of them gives no
  // text. The rule is printed between rows, not after the last. Failed and cancelled receipts
  // count in the totals too: 200,000 + 300,000 + 500,000 + 400,000 = 1,400,000.
  EXPECT_EQ(lines.mid(6).join('\n').toStdString(),
            QStringLiteral("ROW   1 |1000-00002|2024.05.01|010-1111-2222       |    200,000|    220,000|승인완료|\n"
                           "----\n"
                           "ROW   2 |1000-00003|2024.05.15|010-3333-4444       |    300,000|    330,000|승인실패|\n"
                           "----\n"
                           "ROW   3 |1000-00005|2024.05.20|010-1111-2222       |    500,000|    550,000|취소예정|\n"
                           "----\n"
                           "ROW   4 |1000-00004|2024.05.31|010-1111-2222       |    400,000|    440,000|승인취소|\n"
                           "TOTAL\n"
                           "TOT   1,400,000|   140,000|  1,540,000|\n"
                           "FOOT11\n"
                           "FOOT12")
                .toStdString());
  EXPECT_EQ(report.RecordCount, 4);
}

TEST_F(CashReportsTest, ApprovalOptionsAndNarrowings) {
  fixture();
  form(QStringLiteral("KVPRT#54.txt"), kPeriodForm);
  // Prints with a new report for each range and reduces every row to state@number. Between the
  // bars, section 1 is the receipt number and section 6 the state. No order is set, so rows come
  // in record order.
  auto rows = [&](cash::ReportRange range) {
    TKVPrt54 report;
    report.Filter = cash::ReportFilter(range);
    QStringList states;
    for (const QString& l : run(report, [&] { return report.RunPeriodReport(QStringLiteral("t")); }))
      if (l.startsWith(QLatin1String("ROW"))) states << l.section('|', 6, 6).trimmed() + "@" + l.section('|', 1, 1);
    return states.join(',').toStdString();
  };
  cash::ReportRange r;
  r.mode = 3;
  r.from = QStringLiteral("2024.04.01");
  r.to = QStringLiteral("2024.06.30");
  r.approval = QStringLiteral("N");
  // The last entry has nothing before the @: a receipt with a blank state also counts as not
  // approved.
  EXPECT_EQ(rows(r), QStringLiteral("승인실패@1000-00003,승인취소@1000-00004,취소예정@1000-00005,@1000-00006").toStdString());
  r.approval = QStringLiteral("Y");
  EXPECT_EQ(rows(r), QStringLiteral("승인완료@1000-00001,승인완료@1000-00002").toStdString());
  r.approval = QStringLiteral("A");
  r.customerNo = QStringLiteral("77");
  EXPECT_EQ(rows(r), QStringLiteral("승인완료@1000-00001,승인완료@1000-00002,승인취소@1000-00004").toStdString());
  // Conditions add up, so the customer number has to go first; the receipt searched for next has
  // none and would otherwise be filtered out.
  r.customerNo.clear();
  r.identity = QStringLiteral("010-3333-4444");
  EXPECT_EQ(rows(r), QStringLiteral("승인실패@1000-00003").toStdString());
  // A quote in the identity matches no receipt, but the report must still succeed, because run()
  // expects true.
  r.identity = QStringLiteral("010\"-3333");
  EXPECT_EQ(rows(r), "");
}

TEST_F(CashReportsTest, APerCustomerReportGroupsByIdentity) {
  // The third receipt interrupts the first customer's, so the report itself has to bring equal
  // identities together.
  for (const char* id : {"010-1111-2222", "010-1111-2222", "010-9999-0000", "010-1111-2222"})
    add({.identity = QString::fromLatin1(id), .supply = 1000, .vat = 100, .issueDate = QStringLiteral("2024.05.02")});
  form(QStringLiteral("KVPRT#55.txt"), kCustomerForm);
  cash::ReportRange range;
  range.mode = 1;
  range.from = QStringLiteral("2024.05.02");
  TKVPrt55 report;
  report.Filter = cash::ReportFilter(range);
  const QStringList lines =
      run(report, [&] { return report.RunCustomerReport(cash::ReportTitle(range, true)); });
  // Row numbers restart with each customer and the identity prints only on the group's first row.
  // The sums are 3 x 1,000 and 1 x 1,000, and the grand total is 4,000 over 4 receipts.
  EXPECT_EQ(lines.mid(6).join('\n').toStdString(),
            QStringLiteral("ROW    1|010-1111-2222       |      1,000|\n"
                           "----\n"
                           "ROW    2|                    |      1,000|\n"
                           "----\n"
                           "ROW    3|                    |      1,000|\n"
                           "SUB9\n"
                           "SUM       3,000|   3   |\n"
                           "LINE11\n"
                           "ROW    1|010-9999-0000       |      1,000|\n"
                           "SUB9\n"
                           "SUM       1,000|   1   |\n"
                           "LINE11\n"
                           "TOT       4,000|   4   |\n"
                           "FOOT13\n"
                           "FOOT14")
                .toStdString());
}

TEST_F(CashReportsTest, TotalsBeyondThirtyTwoBitsAndAnEmptyReport) {
  // Three times 999,999,999 is 2,999,999,997, above the signed 32-bit limit of 2,147,483,647.
  for (int i = 0; i < 3; ++i)
    add({.supply = 999999999, .vat = 0, .issueDate = QStringLiteral("2024.05.03")});
  form(QStringLiteral("KVPRT#54.txt"), kPeriodForm);
  cash::ReportRange range;
  range.mode = 1;
  range.from = QStringLiteral("2024.05.03");
  TKVPrt54 report;
  report.Filter = cash::ReportFilter(range);
  QStringList lines = run(report, [&] { return report.RunPeriodReport(QStringLiteral("t")); });
  // The total has 13 characters for a field of 11. It replaces the name .Tot06 whole, and the five
  // blanks after the name remain, so the line grows and no digit is lost.
  EXPECT_TRUE(lines.contains(QStringLiteral("TOT 2,999,999,997     |         0|2,999,999,997     |"))) << lines.join('\n').toStdString();
  // The same report object runs again on a range without receipts: its totals must start from
  // zero, and the total and foot lines still print.
  range.from = QStringLiteral("2023.01.01");
  report.Filter = cash::ReportFilter(range);
  lines = run(report, [&] { return report.RunPeriodReport(QStringLiteral("t")); });
  EXPECT_TRUE(lines.contains(QStringLiteral("TOT           0|         0|          0|")));
  EXPECT_TRUE(lines.contains(QStringLiteral("FOOT12")));
}

TEST_F(CashReportsTest, AMissingTemplateIsTold) {
  TKVPrt55 report;
  // Called directly, since run() would expect success. No form was written, so the report must
  // return false and name the file it lacks.
  EXPECT_FALSE(report.RunCustomerReport(QStringLiteral("t")));
  EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral("KVPRT#55.txt")));
}

TEST_F(CashReportsTest, TheDemosReportFormsFitAPortraitA4Line) {
  // The demo's receipts and its two report forms, printed at the print dialog's own
  // grid on the PDF printer's A4 page: every line, the totals included, stays on the page.
  QStringList failed;
  ASSERT_GT(AddDemoCashReceipts(data, {QStringLiteral("KVECASH.DBF")}, &failed), 0) << failed.join(' ').toStdString();
  // Added up from the table itself, so the printed total is checked against a figure the report
  // did not compute.
  qint64 total = 0;
  {
    xbase::Cursor c(table.sharedTable());
    // The range takes every issued receipt (a waiting one has no issue date yet).
    for (c.first(); !c.eof(); c.next())
      if (!c.getTrimmed("KVEC01").empty()) total += qint64(c.getNumber("KVEC09"));
  }
  // English grouping is fixed here so that the commas do not depend on the machine's locale.
  const QString totalText = QLocale(QLocale::English).toString(total);
  cash::ReportRange range;
  range.mode = 3;
  range.from = QStringLiteral("2000.01.01");
  range.to = QStringLiteral("2099.12.31");
  for (bool perCustomer : {false, true}) {
    SCOPED_TRACE(perCustomer ? "per customer" : "period");
    TKVPrt54 period;
    TKVPrt55 customers;
    // The cast gives both branches the type CashReportBase&, so the reference binds to the real
    // report and nothing is copied.
    CashReportBase& report = perCustomer ? static_cast<CashReportBase&>(customers) : period;
    const QString out = env->home.file("demo-report.txt");
    QFile::remove(out);
    int shown = 0, maxChars = 0, leftMargin = 0;
    report.PrintDialog = [&](TxPrtOn& e, const QString&) {
      const printing::PageMetrics m = printing::pageMetrics(printing::pdfPrinterName(), false);
      const PrintSettings defaults;
      e.Target = ++shown == 1 ? QStringLiteral("TXT") : QStringLiteral("EXIT");
      e.Range = QStringLiteral("처음부터");
      e.TextFileName = out;
      e.PageHeight = m.pageHeight;
      e.PageWidth = m.pageWidth;
      e.MaxLines = int(std::lround(double(m.pageHeight) / m.dpiY * defaults.lpi));
      // Page width over dots per inch gives inches, times characters per inch gives columns. The
      // fraction is dropped because part of a column holds no character: 8.27 inches at 10 per
      // inch would give 82.
      e.MaxChars = int(double(m.pageWidth) / m.dpiX * defaults.cpi.toDouble());
      e.LeftMargin = defaults.leftMargin;
      e.TopMargin = defaults.topMargin;
      e.LastLine = e.MaxLines - e.TopMargin;
      // Kept outside the callback, since the line check needs the same limits after printing.
      maxChars = e.MaxChars;
      leftMargin = e.LeftMargin;
      return true;
    };
    const QString title = cash::ReportTitle(range, perCustomer);
    report.Filter = cash::ReportFilter(range);
    ASSERT_TRUE(perCustomer ? customers.RunCustomerReport(title) : period.RunPeriodReport(title));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = cp949::decode(f.readAll()).split(QStringLiteral("\r\n"));
    bool totalShown = false;
    for (QString line : lines) {
      while (line.endsWith(QLatin1Char(' '))) line.chop(1);
      // Width is measured in bytes because a Korean letter takes two in CP949 and two columns in
      // print. The left margin counts as well, trailing blanks do not.
      EXPECT_LE(leftMargin + ByteLength(line), maxChars) << line.toStdString();
      // The total must close its line, so a figure cut at the right edge would not be found.
      if (line.contains(QStringLiteral("계")) && line.endsWith(totalText)) totalShown = true;
    }
    EXPECT_TRUE(totalShown) << totalText.toStdString() << "\n" << lines.join('\n').toStdString();
  }
}
