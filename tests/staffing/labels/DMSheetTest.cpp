/*
 * Checks the printing of label sheets from the arithmetic up to the finished PDF. The geometry
 * tests turn margins in millimetres into dots and expect a message for settings that cannot print.
 * The run tests fill a site table, place its cursor, and let DMLabelRun hand filled sheets to a
 * printer that only records them. The last tests of that fixture go through PrintLabelJob, which
 * prints to a PDF in a temporary folder. Where the cursor stands before a run matters, since a run
 * starts from the current record or prints that record alone.
 */
#include "staffing/labels/DMSheet.h"

#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/print/PrinterTarget.h"
#include "staffing/labels/DMPrint.h"
#include "tests/TestEnvironment.h"
#include "tests/core/data/SiteFixture.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sitefixture;

namespace {

// Height and width in dots, then height and width in millimetres. One millimetre is 6744 / 285 =
// 23.66 dots down the page and 4676 / 198 = 23.62 across.
const DMPage kPage{6744, 4676, 285, 198};  // a portrait A4 page at 600 dpi, a printer's usual figures

// Keeps what it is given.
class RecordingPrinter : public DMSheetPrinter {
 public:
  struct Sheet {
    int filled;
    bool newPageAfter;
    QStringList names;  // line 4 of every filled cell
  };
  std::vector<Sheet> sheets;
  // At 0 no sheet fails, because the number compared with it starts at 1. A refused sheet is not
  // recorded, so sheets holds only those that were accepted.
  int failAt = 0;  // the sheet (1-based) that fails

  bool printSheet(const DMSheet& sheet, bool newPageAfter, QString* error) override {
    if (static_cast<int>(sheets.size()) + 1 == failAt) {
      *error = QStringLiteral("프린터를 사용할 수 없습니다");
      return false;
    }
    Sheet s{sheet.filled, newPageAfter, {}};
    // Index 3 holds the name in the normal style; with AirOk set it would be empty.
    for (int i = 0; i < sheet.filled; ++i) s.names << sheet.cells[static_cast<std::size_t>(i)][3];
    sheets.push_back(s);
    return true;
  }
};

// Gives each test an empty site table in its own folder, a source that names its fields, paper L25
// and a recording printer. The source starts without second address fields; a test that wants them
// sets them itself.
class DMRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    createTables(data.path());
    OpenSiteTable(data.path(), sites, false, false);
    // Order 0 walks the table by record number, so the expected labels follow the order in which
    // the records were added.
    sites.cursor().setOrder(0);
    source.LabelTable = &sites;
    source.MailFlagField = "KVM39";
    source.PostCodeField = "KVM31";
    source.Address1Field = "KVM32";
    source.Address2Field = "KVM33";
    source.NameField = "PJS01";
    source.InfoField = "KVM01";
    source.NumberField = "KVM05";
    source.SelectionFilter = "KVM99 = \"0007\"";
  }
  // Sites 1..n, contact "담당k", D.M flag "2".
  void addSites(int n, const QString& flag = "2") {
    for (int i = 1; i <= n; ++i) add(QString::number(i), flag);
  }
  // Adds one site and fills the fields the labels read, under a record lock. The name passed in
  // goes to the register's name field, while labels print PJS01, here "담당" and the number. The
  // cursor is left on the new record, so a test has to move it before it starts a run.
  std::uint32_t add(const QString& number, const QString& flag, const QString& mark = {}, const QString& name = {}) {
    const std::uint32_t r = addSite(sites, number, name.isEmpty() ? QStringLiteral("현장") + number : name, mark, flag);
    sites.cursor().go(r);
    sites.cursor().lockRecord();
    sites.setText("PJS01", QStringLiteral("담당") + number);
    sites.setText("KVM31", "123-456");
    sites.setText("KVM32", QStringLiteral("서울 중구 ") + number);
    sites.setText("KVM81", "06236");
    sites.setText("KVM82", QStringLiteral("둘째주소 ") + number);
    sites.cursor().unlockRecord();
    return r;
  }
  // Two blanks: one put after the name and one that begins the default honorific.
  QString name(const QString& number) { return QStringLiteral("담당%1  귀하").arg(number); }

  // Members are destroyed in reverse order, so the table goes before the folder that holds its
  // files, and the environment goes last.
  TestEnvironment env;
  TempDir data;
  DataSet sites;
  DMSource source;
  TPaperData paper = DefaultPaper(1);  // L25: 2 x 5
  RecordingPrinter printer;
};

}  // namespace

TEST(DMGeometry, L25WithDefaultMarginsOnTheExamplePage) {
  DMGeometry g;
  ASSERT_EQ(ComputeGeometry(DefaultPaper(1), kPage, &g), QString());
  EXPECT_EQ(g.rowGap, -47);
  EXPECT_EQ(g.colGap, -47);
  // A row is 6744 / 5 = 1348.8 dots high; with the gap of -47 the next one starts 1301.8 lower.
  // The fraction is kept until each top is cut, so row 3 starts at 2603. Cutting the step to 1301
  // first would give 2602. Columns are 2338 - 47 = 2291 apart.
  EXPECT_EQ(g.rowTops, std::vector<int>({0, 1301, 2603, 3905, 5207}));
  EXPECT_EQ(g.colLefts, std::vector<int>({0, 2291}));
  EXPECT_EQ(g.lineGap, 0);
}

TEST(DMGeometry, MarginsAndGaps) {
  TPaperData p = DefaultPaper(1);
  p.TopMargin = "-5";
  p.LeftMargin = "0";
  DMGeometry g;
  ASSERT_EQ(ComputeGeometry(p, kPage, &g), QString());
  EXPECT_EQ(g.rowTops[0], 0);  // a top margin of 0 or less: the top of the printable area
  EXPECT_EQ(g.colLefts[0], 0);
  p.TopMargin = "10";
  p.LeftMargin = " 7mm";  // read leniently
  p.CRowMargin = "1";
  p.NameColMargin = "3";
  ASSERT_EQ(ComputeGeometry(p, kPage, &g), QString());
  EXPECT_EQ(g.rowTops[0], 236);   // Trunc(10 x 6744 / 285)
  EXPECT_EQ(g.colLefts[0], 165);  // Trunc(7 x 4676 / 198)
  // Trunc(1 x 6744 / 285), since 23.66 is cut and not rounded.
  EXPECT_EQ(g.lineGap, 23);
  EXPECT_EQ(g.nameOffset, 70);

  // The wrappers separate their columns by the gap between papers.
  TPaperData d21 = DefaultPaper(12);
  ASSERT_EQ(d21.Code, "D21");
  d21.PColMargin = "5";
  ASSERT_EQ(ComputeGeometry(d21, kPage, &g), QString());
  // 5 x 4676 / 198 = 118.08, so the second column starts at 2338 + 118 = 2456. The paper's
  // ColMargin of -2 plays no part.
  EXPECT_EQ(g.colGap, 118);
  EXPECT_EQ(g.colLefts, std::vector<int>({0, 2456}));
  EXPECT_EQ(g.rowTops, std::vector<int>({0}));
}

TEST(DMGeometry, SettingsThatCannotPrint) {
  struct Case {
    const char* what;
    int paperNo;
    std::function<void(TPaperData&)> change;
    DMPage page;
    QString expected;
  };
  // The message names the first cell that does not fit. A top margin of 290 mm passes the 285 mm
  // page at once, so that is row 1, column 1. A left margin of 100 mm still leaves two columns on
  // the page and fails at the third. A row margin of -60 mm is -1419 dots; a row of 1348.8 dots
  // then puts row 2 at about -70, above the page.
  const std::vector<Case> cases = {
      {"page of 0 mm", 1, [](TPaperData&) {}, {6744, 4676, 0, 198}, QStringLiteral("용지의 크기를 알 수 없으므로")},
      {"page of 0 dots", 1, [](TPaperData&) {}, {0, 4676, 285, 198}, QStringLiteral("용지의 크기를 알 수 없으므로")},
      {"top margin below the page", 1, [](TPaperData& p) { p.TopMargin = "290"; }, kPage,
       QStringLiteral("1행 1열의 라벨이 용지 밖에")},
      {"left margin beside the page", 6, [](TPaperData& p) { p.LeftMargin = "100"; }, kPage,
       QStringLiteral("1행 3열의 라벨이 용지 밖에")},
      {"rows pulled above the page", 1, [](TPaperData& p) { p.RowMargin = "-60"; }, kPage,
       QStringLiteral("2행 1열의 라벨이 용지 밖에")},
      {"font size 0", 1, [](TPaperData& p) { p.FontSize[T1] = "0"; }, kPage, QStringLiteral("T1 줄의 글꼴 크기 \"0\"")},
      {"font size in words", 1, [](TPaperData& p) { p.FontSize[T4] = QStringLiteral("크게"); }, kPage,
       QStringLiteral("T4 줄의 글꼴 크기 \"크게\"")},
      {"sender font size 0 with the sender printed", 12,
       [](TPaperData& p) {
         // The size counts only because SendOk is on, and the paper, D21, is one with a sender
         // block.
         p.SendOk = "Y";
         p.FontSize[F2] = "0";
       },
       kPage, QStringLiteral("F2 줄의 글꼴 크기")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPaperData p = DefaultPaper(c.paperNo);
    c.change(p);
    DMGeometry g;
    // A mark that no successful call would leave behind, used to show that a refused setting does
    // not touch the caller's geometry.
    g.rowTops = {-1};
    const QString m = ComputeGeometry(p, c.page, &g);
    EXPECT_TRUE(m.contains(c.expected)) << m.toStdString();
    EXPECT_EQ(g.rowTops, std::vector<int>({-1}));  // nothing handed out
  }
  // A sender font nobody prints does not matter.
  TPaperData p = DefaultPaper(1);
  p.FontSize[F2] = "0";
  // The result pointer may be null when only the check is wanted.
  EXPECT_EQ(ComputeGeometry(p, kPage, nullptr), QString());
}

TEST_F(DMRuns, SevenRecordsOnTwoByFive) {
  addSites(7);
  sites.cursor().first();
  DMLabelRun run(source, paper, printer);
  const DMRunResult r = run.PrintFromCurrent();
  EXPECT_EQ(r.labels, 7);
  EXPECT_EQ(r.sheets, 1);
  ASSERT_EQ(printer.sheets.size(), 1u);
  // Cells fill row by row: three rows of 2 and one more make 7.
  EXPECT_EQ(printer.sheets[0].filled, 7);  // rows 1 to 3 and the first cell of row 4
  EXPECT_FALSE(printer.sheets[0].newPageAfter);
  EXPECT_EQ(printer.sheets[0].names.first(), name("1"));
  EXPECT_EQ(printer.sheets[0].names.last(), name("7"));
  EXPECT_TRUE(sites.cursor().eof());
}

TEST_F(DMRuns, ElevenRecordsGiveTwoPages) {
  addSites(11);
  sites.cursor().first();
  DMLabelRun run(source, paper, printer);
  const DMRunResult r = run.PrintFromCurrent();
  EXPECT_EQ(r.labels, 11);
  ASSERT_EQ(printer.sheets.size(), 2u);
  EXPECT_EQ(printer.sheets[0].filled, 10);
  // newPageAfter is set only when another label follows, here the eleventh.
  EXPECT_TRUE(printer.sheets[0].newPageAfter);
  EXPECT_EQ(printer.sheets[1].filled, 1);
  EXPECT_FALSE(printer.sheets[1].newPageAfter);
  EXPECT_EQ(printer.sheets[1].names, QStringList({name("11")}));
}

TEST_F(DMRuns, ExactlyOneSheetEndsWithoutABlankPage) {
  addSites(10);
  sites.cursor().first();
  DMLabelRun run(source, paper, printer);
  // Ten labels fill 2 x 5 exactly. The run has to know that no eleventh comes before it hands over
  // the full sheet, or the job would end with an empty page.
  run.PrintFromCurrent();
  ASSERT_EQ(printer.sheets.size(), 1u);
  EXPECT_FALSE(printer.sheets[0].newPageAfter);
}

TEST_F(DMRuns, FromTheCurrentRecordSkippingThoseWithoutDM) {
  const QStringList flags = {"2", "0", "2", " ", "1", "0", "2"};
  for (int i = 0; i < flags.size(); ++i) add(QString::number(i + 1), flags[i]);
  // Starting at record 2 leaves out record 1 although its flag is "2". Of the rest, "0" and a
  // blank give no label, which leaves 3, 5 and 7.
  sites.cursor().go(2);
  DMLabelRun run(source, paper, printer);
  const DMRunResult r = run.PrintFromCurrent();
  EXPECT_EQ(r.labels, 3);
  ASSERT_EQ(printer.sheets.size(), 1u);
  EXPECT_EQ(printer.sheets[0].names, QStringList({name("3"), name("5"), name("7")}));
}

// With the second address on, "2" prints the second address, "3" both, and a value the
// registers never write ("4") gets no label and does not stop the run.
TEST_F(DMRuns, SecondAddressValues) {
  source.SecondPostCodeField = "KVM81";
  source.SecondAddress1Field = "KVM82";
  source.SecondAddress2Field = "KVM83";
  // The flags give 1 + 1 + 2 + 0 + 0 + 1 = 5 labels. Record 6 comes after the unknown "4", so its
  // label shows that the run went on.
  const QStringList flags = {"1", "2", "3", "4", "0", "2"};
  for (int i = 0; i < flags.size(); ++i) add(QString::number(i + 1), flags[i]);
  sites.cursor().first();
  struct Lines : RecordingPrinter {
    QStringList firstLines;
    bool printSheet(const DMSheet& sheet, bool newPageAfter, QString* error) override {
      for (int i = 0; i < sheet.filled; ++i) firstLines << sheet.cells[static_cast<std::size_t>(i)][0];
      return RecordingPrinter::printSheet(sheet, newPageAfter, error);
    }
  } lines;
  DMLabelRun run(source, paper, lines);
  const DMRunResult r = run.PrintFromCurrent();
  EXPECT_EQ(r.labels, 5);
  EXPECT_EQ(lines.firstLines,
            QStringList({QStringLiteral("서울 중구 1"), QStringLiteral("둘째주소 2"), QStringLiteral("서울 중구 3"),
                         QStringLiteral("둘째주소 3"), QStringLiteral("둘째주소 6")}));
  EXPECT_TRUE(sites.cursor().eof());

  // The current record alone: "3" alternates the two addresses from cell to cell.
  lines.firstLines.clear();
  sites.cursor().go(3);
  DMLabelRun one(source, paper, lines);
  EXPECT_EQ(one.PrintCurrent().labels, 10);
  ASSERT_EQ(lines.firstLines.size(), 10);
  EXPECT_EQ(lines.firstLines[0], QStringLiteral("서울 중구 3"));
  EXPECT_EQ(lines.firstLines[1], QStringLiteral("둘째주소 3"));
  EXPECT_EQ(lines.firstLines[9], QStringLiteral("둘째주소 3"));
  sites.cursor().go(4);
  // For the current record alone, a flag without a label has to be explained to the user, not end
  // in silence.
  const DMRunResult none = one.PrintCurrent();
  EXPECT_EQ(none.labels, 0);
  EXPECT_FALSE(none.message.isEmpty());
}

TEST_F(DMRuns, CurrentRecordFillsTheSheet) {
  addSites(3);
  add("4", "0");
  sites.cursor().go(2);
  DMLabelRun run(source, paper, printer);
  EXPECT_EQ(run.PrintCurrent().labels, 10);
  ASSERT_EQ(printer.sheets.size(), 1u);
  // One record is repeated over all 10 cells, and the cursor stays where it was.
  EXPECT_EQ(printer.sheets[0].names.count(name("2")), 10);
  EXPECT_EQ(sites.cursor().recno(), 2u);
  sites.cursor().go(4);  // D.M "0"
  const DMRunResult r = run.PrintCurrent();
  EXPECT_EQ(r.labels, 0);
  EXPECT_EQ(printer.sheets.size(), 1u);
  EXPECT_TRUE(r.message.contains(QStringLiteral("인쇄할 라벨이 없습니다")));
}

TEST_F(DMRuns, CancelledRunPrintsTheSheetFilledSoFar) {
  addSites(8);
  sites.cursor().first();
  int asked = 0;
  // The question comes before each label: the answers for 1, 2 and 3 are no, the fourth is yes.
  // The three labels already placed are still printed.
  DMLabelRun run(source, paper, printer, [&] { return ++asked > 3; });
  const DMRunResult r = run.PrintFromCurrent();
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.labels, 3);
  ASSERT_EQ(printer.sheets.size(), 1u);
  EXPECT_EQ(printer.sheets[0].filled, 3);
}

// The marked print applies the marks' condition and afterwards puts back the opening
// window's own filter and record, not "no filter".
TEST_F(DMRuns, MarkedPrintPutsBackTheWindowsFilter) {
  const QStringList names = {"서울가", "부산나", "서울다", "서울라", "부산마"};
  const QStringList marks = {"0007", "0007", "", "0007", "0003"};
  for (int i = 0; i < names.size(); ++i) add(QString::number(i + 1), "2", marks[i], names[i]);
  // The table compares bytes in CP949, so the filter text is encoded the same way.
  const std::string own = cp949::encode(QStringLiteral("KVM01 = \"서울\"")).toStdString();
  sites.cursor().setFilter(own);
  // Record 3 passes the window's filter but carries no mark, so the run itself has no reason to
  // end there; it is reached again only by being put back.
  sites.cursor().go(3);
  DMLabelRun run(source, paper, printer);
  const DMRunResult r = run.PrintMarked();
  EXPECT_EQ(r.labels, 3);
  ASSERT_EQ(printer.sheets.size(), 1u);
  // Record 2 is marked but fails the window's own filter. That it is printed shows that the marks'
  // condition replaces that filter and is not added to it.
  EXPECT_EQ(printer.sheets[0].names, QStringList({name("1"), name("2"), name("4")}));
  EXPECT_EQ(sites.cursor().filter(), own);
  EXPECT_EQ(sites.cursor().recno(), 3u);

  source.SelectionFilter = "KVM99 = \"0009\"";
  const DMRunResult none = DMLabelRun(source, paper, printer).PrintMarked();
  EXPECT_EQ(none.labels, 0);
  EXPECT_EQ(none.message, DMLabelRun::NoMarkedMessage());
  EXPECT_EQ(printer.sheets.size(), 1u);
  EXPECT_EQ(sites.cursor().filter(), own);
  EXPECT_EQ(sites.cursor().recno(), 3u);

  // An empty condition must not be taken as "no filter", which would print every record.
  source.SelectionFilter = "";
  EXPECT_EQ(DMLabelRun(source, paper, printer).PrintMarked().message, DMLabelRun::NoMarkedMessage());
}

TEST_F(DMRuns, PrinterFailingMidwayStopsTheRun) {
  addSites(25);
  sites.cursor().first();
  // 25 labels need sheets of 10, 10 and 5; the second is refused, so one is recorded.
  printer.failAt = 2;
  DMLabelRun run(source, paper, printer);
  const DMRunResult r = run.PrintFromCurrent();
  EXPECT_TRUE(r.failed);
  EXPECT_TRUE(r.message.contains(QStringLiteral("프린터를 사용할 수 없습니다")));
  EXPECT_EQ(printer.sheets.size(), 1u);
}

// A printer that goes away in the middle of a real job: the user is told and the
// partial PDF is removed.
TEST_F(DMRuns, PrinterVanishingMidJobLeavesNoPartialPdf) {
  addSites(25);
  sites.cursor().first();
  DMGeometry g;
  ASSERT_EQ(ComputeGeometry(paper, kPage, &g), QString());
  TempDir out;
  const QString pdf = out.file("labels.pdf");
  // Sits between the run and the real job: the first sheet goes through, so printing has truly
  // begun, and the second is refused.
  struct Vanishing : DMSheetPrinter {
    DMSheetPrinter& job;
    int sheets = 0;
    explicit Vanishing(DMSheetPrinter& j) : job(j) {}
    bool printSheet(const DMSheet& s, bool next, QString* error) override {
      if (++sheets == 2) {
        *error = QStringLiteral("프린터를 사용할 수 없게 되어 인쇄를 중단합니다.");
        return false;
      }
      return job.printSheet(s, next, error);
    }
  };
  // The last argument lets the test wrap the job's own printer in Vanishing, which keeps a
  // reference to it and so must not outlive it.
  const DMRunResult r =
      PrintLabelJob(DMRunKind::FromCurrent, source, paper, g, {}, {printing::pdfPrinterName(), false, pdf}, nullptr,
                    [](DMSheetPrinter& job) { return std::make_unique<Vanishing>(job); });
  EXPECT_TRUE(r.failed);
  EXPECT_TRUE(r.message.contains(QStringLiteral("프린터를 사용할 수 없게 되어")));
  EXPECT_TRUE(r.outputFile.isEmpty());
  // Hidden files are listed too, so a leftover under a dotted name would also be found.
  EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

  // The same run without the failure writes the file and says where.
  sites.cursor().first();
  const DMRunResult ok =
      PrintLabelJob(DMRunKind::FromCurrent, source, paper, g, {}, {printing::pdfPrinterName(), false, pdf});
  EXPECT_FALSE(ok.failed) << ok.message.toStdString();
  EXPECT_EQ(ok.sheets, 3);
  EXPECT_EQ(ok.outputFile, pdf);
  EXPECT_TRUE(ok.message.contains(pdf));
  EXPECT_TRUE(QFileInfo::exists(pdf));
}

// A run that has no label to print starts no print job, so nothing, not even a blank
// page, reaches the printer; the user is told why.
TEST_F(DMRuns, RunsWithoutLabelsStartNoPrintJob) {
  add("1", "0");
  add("2", "0", "0003");
  DMGeometry g;
  ASSERT_EQ(ComputeGeometry(paper, kPage, &g), QString());
  QStringList begun;
  // The watcher is called with the printer's name when a job begins, so an empty list afterwards
  // means that no job was started.
  printing::setJobWatcher([&](const QString& printer, const QString&) { begun << printer; });
  TempDir out;
  const QString pdf = out.file("labels.pdf");
  const struct {
    const char* name;
    DMRunKind kind;
    QString expected;
  } cases[] = {
      {"nothing marked", DMRunKind::Marked, DMLabelRun::NoMarkedMessage()},
      {"current record without D.M", DMRunKind::Current, QStringLiteral("인쇄할 라벨이 없습니다")},
      {"no record after it with D.M", DMRunKind::FromCurrent, QStringLiteral("인쇄할 라벨이 없습니다")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    begun.clear();
    // Every case starts from record 1, whose flag is "0". Record 2 has a mark, but "0003" and not
    // the "0007" that the selection asks for.
    sites.cursor().first();
    const DMRunResult r = PrintLabelJob(c.kind, source, paper, g, {}, {printing::pdfPrinterName(), false, pdf});
    EXPECT_EQ(r.labels, 0);
    EXPECT_FALSE(r.failed);
    EXPECT_TRUE(r.message.contains(c.expected)) << r.message.toStdString();
    // Checked apart from the folder below: a job could begin and then remove its file, and only
    // the watcher would notice.
    EXPECT_TRUE(begun.isEmpty()) << begun.join(", ").toStdString();
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  }
  // A run with labels does start its job, once.
  add("3", "1");
  sites.cursor().go(3);
  begun.clear();
  const DMRunResult r = PrintLabelJob(DMRunKind::FromCurrent, source, paper, g, {}, {printing::pdfPrinterName(), false, pdf});
  EXPECT_EQ(r.labels, 1);
  EXPECT_EQ(begun, QStringList{printing::pdfPrinterName()});
  EXPECT_TRUE(QFileInfo::exists(pdf));
  // The watcher refers to the local list begun, so it has to be taken off before the test returns.
  printing::setJobWatcher({});
}

// Tests never print on a real printer: only the PDF printer is offered to them.
TEST(DMPrinters, TestsSeeOnlyThePdfPrinter) {
  // Rests on the test setup having switched the system's printers off; the default printer must
  // then be the PDF printer as well.
  EXPECT_TRUE(printing::systemPrintersOff());
  EXPECT_EQ(printing::printerNames(), QStringList{printing::pdfPrinterName()});
  EXPECT_EQ(printing::defaultPrinterName(), printing::pdfPrinterName());
}
