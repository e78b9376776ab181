// The yearly call count, the totals window and the yearly report.

#include "core/print/DBReport.h"
#include "core/print/SpoolRecord.h"
#include "frontdesk/history/CallVolume.h"
#include "frontdesk/history/KVCallerSum.h"
#include "frontdesk/history/KVPrt32.h"
#include "tests/frontdesk/history/CallHistoryFixture.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTableWidget>

using namespace callhistory;

namespace {

// Gives the count and window tests a suite of their own on top of CallHistoryTest, whose older and
// current logs, data folder and recorded prompts they use. A test appends its calls first and
// counts afterwards, either straight through CountCallsOfYear or by opening the totals window on
// the same folder.
class CallVolumeTest : public CallHistoryTest {};

// Of the 13 rows four count for 2024: two on 5 March, one on 6 March and one on 30 February. A day
// is not checked against the length of its month, but month 13 and days 0 and 32 drop out. The
// repeated number counts again on 6 March, where both the day and the number just before it have
// changed.
TEST_F(CallVolumeTest, CountsFollowTheRuleForRepeatsAndOddDates) {
  AppendCalls(older, {
                         {"2024.03.05", "09:00", "010-1000-0001"},
                         {"2024.03.05", "09:10", "010-1000-0001"},  // the same number again: not counted
                         {"2024.03.05", "09:20", "010-1000-0001"},
                         {"2024.03.05", "10:00", "010-2000-0002"},  // another number
                         {"2024.03.06", "08:00", "010-1000-0001"},  // the first again: counted
                         {"2024.02.30", "08:00", "010-3000-0003"},  // day 30 of February
                         {"2024.13.01", "08:00", "010-3000-0004"},  // month 13: nowhere
                         {"2024.12.32", "08:00", "010-3000-0005"},  // day 32: nowhere
                         {"2024.05.00", "08:00", "010-3000-0006"},  // day 0: nowhere
                         {"2024.1 .05", "08:00", "010-3000-0007"},  // not a month: never on 5 January
                         {"2024.03. 7", "08:00", "010-3000-0008"},  // not a day: never on 7 March
                         {"2023.12.31", "23:59", "010-3000-0009"},  // another year
                         {"2025.01.01", "00:00", "010-3000-0010"},
                     });
  AppendCalls(current, {{"2024.03.07", "08:00", "010-4000-0001"}});  // only the older log counts

  CallCounts counts;
  counts.Year = 2024;
  // Year chooses what is counted, so it has to be set before the call.
  ASSERT_TRUE(CountCallsOfYear(older, counts));
  EXPECT_EQ(counts.Counts[3][5], 2);
  EXPECT_EQ(counts.Counts[3][6], 1);
  EXPECT_EQ(counts.Counts[3][7], 0);
  EXPECT_EQ(counts.Counts[2][30], 1);
  // Blanks read as padding would turn "1 " into January and " 7" into the 7th; this cell and
  // [3][7] staying at 0 shows that such dates are refused.
  EXPECT_EQ(counts.Counts[1][5], 0);
  // Index 32 lies past the last day and holds the month's total: 2 + 1 = 3 for March.
  EXPECT_EQ(counts.Counts[3][32], 3);
  EXPECT_EQ(counts.Counts[2][32], 1);
  EXPECT_EQ(counts.yearTotal(), 4);
  int month = 0, day = 0;
  ASSERT_TRUE(counts.busiestDay(&month, &day));
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 5);

  counts.Year = 2023;
  // The same CallCounts is filled again. A total of 1 rather than 5 shows that a count starts from
  // empty cells and does not add to the year before.
  ASSERT_TRUE(CountCallsOfYear(older, counts));
  EXPECT_EQ(counts.yearTotal(), 1);
  EXPECT_EQ(counts.Counts[12][31], 1);
  counts.Year = 2022;
  ASSERT_TRUE(CountCallsOfYear(older, counts));
  EXPECT_EQ(counts.yearTotal(), 0);
  // A year without calls has no busiest day, so the result is false and month and day are not to
  // be read.
  EXPECT_FALSE(counts.busiestDay(&month, &day));
}

// Three days share the top count of 3 and are entered out of date order, so 9 February can only
// come from calendar order. The 2 on 1 January shows that an earlier date does not win with a
// smaller count.
TEST_F(CallVolumeTest, BusiestDayTieGoesToTheEarliestDay) {
  CallCounts c;
  c.Counts[7][4] = 3;
  c.Counts[2][20] = 3;
  c.Counts[2][9] = 3;
  c.Counts[1][1] = 2;
  int m = 0, d = 0;
  ASSERT_TRUE(c.busiestDay(&m, &d));
  EXPECT_EQ(m, 2);
  EXPECT_EQ(d, 9);
}

TEST_F(CallVolumeTest, StoppingTheCountKeepsWhatWasCounted) {
  QList<TestCall> calls;
  // Months run from 1 to 12 and days from 1 to 28, so the dates are valid but out of order: i = 11
  // gives 12 December and i = 12 gives 13 January. The number holds i, so no call repeats another
  // and a full count reaches 1000.
  for (int i = 0; i < 1000; ++i)
    calls.append({QString("2024.%1.%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                  QString("%1:%2").arg(i / 60 % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
                  QString("010-5%1").arg(i, 7, 10, QLatin1Char('0'))});
  AppendCalls(older, calls);
  CallCounts counts;
  counts.Year = 2024;
  int lastTotal = 0, lastDay = 0;
  // The callback gets the day reached and the length of the year. Returning false ends the count,
  // which then returns false itself. The days passed in do not go backwards, although the calls
  // were appended out of date order.
  EXPECT_FALSE(CountCallsOfYear(older, counts, [&](int day, int days) {
    EXPECT_GE(day, lastDay);
    lastDay = day;
    lastTotal = days;
    return day < 60;
  }));
  EXPECT_EQ(lastTotal, 366);  // 2024 is a leap year
  EXPECT_GE(lastDay, 60);
  EXPECT_GT(counts.yearTotal(), 0);
  EXPECT_LT(counts.yearTotal(), 1000);
  // The partial counts are dropped and the year is counted from its start, which gives 1000 and
  // not 1000 plus the earlier part.
  ASSERT_TRUE(CountCallsOfYear(older, counts));
  EXPECT_EQ(counts.yearTotal(), 1000);
}

TEST_F(CallVolumeTest, TotalsWindowFillsTheGrid) {
  AppendCalls(older, {{"2026.03.05", "09:00", "010-1000-0001"},
                      {"2026.03.05", "09:30", "010-1000-0002"},
                      {"2026.01.02", "09:00", "010-1000-0003"}});
  TFormKVCallerSum w;
  // Set before the window is shown, since the count that runs with the first events looks for the
  // log in this folder.
  w.DataFolder = home.path();
  w.show();
  QCoreApplication::processEvents();  // the count runs once the window stands
  EXPECT_EQ(w.Year, 2026);
  QTableWidget* g = w.AdvStringGridSum;
  // Row 0 names the months, rows 1 to 31 are the days and row 32 is the total; column 0 holds the
  // labels. item() takes the row first, so 5 March is item(5, 3), while Counts takes the month
  // first: Counts[3][5].
  EXPECT_EQ(g->rowCount(), 33);
  EXPECT_EQ(g->columnCount(), 13);
  EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("  2026年"));
  EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("    3月"));
  EXPECT_EQ(g->item(5, 0)->text(), QStringLiteral("     5"));
  EXPECT_EQ(g->item(5, 3)->text(), QStringLiteral("      2"));   // (month 3, day 5)
  EXPECT_EQ(g->item(2, 1)->text(), QStringLiteral("      1"));
  EXPECT_EQ(g->item(32, 3)->text(), QStringLiteral("      2"));  // March total
  // The year's sum, 2 in March and 1 in January, padded to eight characters where a day's cell has
  // seven.
  EXPECT_EQ(g->item(32, 0)->text(), QStringLiteral("       3"));
  EXPECT_EQ(g->item(32, 3)->foreground().color(), QColor(Qt::red));
  // Today (5 March 2026) is drawn blue, which also marks it over the busiest day.
  EXPECT_EQ(g->item(5, 3)->foreground().color(), QColor(Qt::blue));
  // The new count is finished when the click returns, as no events are processed before the
  // checks. 2025 has no calls, so the cell falls from 2 to 0.
  w.PreviousYearClick();
  EXPECT_EQ(w.Year, 2025);
  EXPECT_EQ(g->item(5, 3)->text(), QStringLiteral("      0"));
  EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("  2025年"));
  w.ThisYearClick();
  EXPECT_EQ(w.Counts.yearTotal(), 3);
  w.reject();
}

TEST_F(CallVolumeTest, TotalsWindowTellsAMissingLogAndStays) {
  TFormKVCallerSum w;
  // This folder is not created, so there is no log to open.
  w.DataFolder = home.file("nowhere");
  w.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(prompts->lastText().contains("KVCID")) << prompts->lastText().toStdString();
  // The failed count leaves zeros, and the grid is still filled down to its total row.
  EXPECT_EQ(w.Counts.yearTotal(), 0);
  EXPECT_EQ(w.AdvStringGridSum->item(32, 0)->text(), QStringLiteral("       0"));
  w.reject();
}

// ---- the report ------------------------------------------------------------------

QString valueOf(const TemplateEntries& entries, const QString& key) {
  // The first entry with the key wins, so a duplicate would go unseen here; the next test compares
  // the number of distinct keys to catch it.
  for (const TemplateEntry& e : entries)
    if (e.key == key) return e.value;
  // Cannot be mistaken for a count, which is made of digits, commas and blanks.
  return "<none>";
}

TEST(KVPrt32Keys, EntriesNameEveryCellTheMonthTotalsAndTheSum) {
  CallCounts c;
  // The totals at index 32 are set by hand and do not match the days: October has 12 on day 31 but
  // a total of 1,000,000. That shows which of the two feeds the sum.
  c.Counts[1][32] = 1234;
  c.Counts[12][9] = 7;
  c.Counts[12][32] = 7;
  c.Counts[10][31] = 12;
  c.Counts[10][32] = 1000000;
  const TemplateEntries e = TKVPrt32::PageEntries(c, QStringLiteral("2024년도 통화량 집계"));
  // 12 months of 31 days and a total make 384 cells; the heading and the year's sum bring them to
  // 386.
  EXPECT_EQ(e.size(), 12 * 32 + 2);
  QSet<QString> keys;
  for (const TemplateEntry& x : e) keys.insert(x.key);
  EXPECT_EQ(keys.size(), e.size());
  // A key is CELL, the month's code and the day's code, so CELL1W is January's total and CELLAV is
  // 31 October. Counts are padded to seven characters but not cut to them: 1,000,000 takes nine.
  EXPECT_EQ(valueOf(e, "CELL1W"), QStringLiteral("  1,234"));
  EXPECT_EQ(valueOf(e, "CELLC9"), QStringLiteral("      7"));
  EXPECT_EQ(valueOf(e, "CELLAV"), QStringLiteral("     12"));
  EXPECT_EQ(valueOf(e, "CELL11"), QStringLiteral("      0"));
  EXPECT_EQ(valueOf(e, "CELLAW"), QStringLiteral("1,000,000"));
  EXPECT_EQ(valueOf(e, ".HEAD"), QStringLiteral("2024년도 통화량 집계"));
  // 1,234 + 1,000,000 + 7 = 1,001,241: the month totals are added, not the days, which come to 19.
  EXPECT_EQ(valueOf(e, ".SUM"), QStringLiteral("1,001,241"));
  EXPECT_EQ(CountKeyCode(9), "9");
  // Letters take over from 10, so that 31 is V and 32 is W and a month or day fills one character
  // of the key.
  EXPECT_EQ(CountKeyCode(10), "A");
  EXPECT_EQ(CountKeyCode(32), "W");
}

// Installs the form and catches the preview, so that a report can be checked by its page count and
// by the text in its spool file. The print dialog is answered by a function each test hands to the
// report.
class KVPrt32Test : public CallHistoryTest {
 protected:
  QList<int> previewPages;
  QStringList firstPage;
  void SetUp() override {
    CallHistoryTest::SetUp();
    CreateDataFolder(home.path());  // installs sys\KVPRT#32.TXT
    // Reads the spool while the preview is being shown. firstPage is filled once and then kept
    // until a test clears it; reading stops at the first end-of-page record and takes the records
    // without a marker, which carry the text.
    reportwindows::ShowPreview = [this](int pages, const QString& file) {
      previewPages << pages;
      spool::Reader r;
      spool::SpoolRecord rec;
      if (firstPage.isEmpty() && r.open(file))
        while (r.next(&rec) && spool::markerOf(rec) != spool::Marker::EndPage)
          if (spool::markerOf(rec) == spool::Marker::None) firstPage << rec.slotText(0);
    };
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it is dropped before the fixture goes.
    reportwindows::resetDefaults();
    CallHistoryTest::TearDown();
  }
  // Builds the answers to the print dialog. The first showing asks for a pass to the screen, and
  // the next answers EXIT, which ends the report's loop. The counter belongs to the caller and has
  // to outlive the report.
  std::function<bool(TxPrtOn&, const QString&)> dialog(const QString& range, int copies, int* shown) {
    return [=](TxPrtOn& e, const QString&) {
      if ((*shown)++ > 0) {
        e.Target = "EXIT";
        return true;
      }
      e.Target = "SCR";
      e.Range = range;
      e.Copies = copies;
      e.LoopMenu = "N";
      // Eighty lines hold the form's 75, so a copy fits on one page.
      e.MaxLines = 80;
      e.LastLine = 80;
      e.MaxChars = 120;
      e.TopMargin = e.LeftMargin = e.BottomMargin = 0;
      e.PageHeight = 6744;
      e.PageWidth = 4676;
      return true;
    };
  }
};

TEST_F(KVPrt32Test, OnePagePerCopyWhateverTheRange) {
  QList<TestCall> calls;
  // One day and 300 different numbers: none is dropped as a repeat, so the day, April and the year
  // each come to 300.
  for (int i = 0; i < 300; ++i) calls.append({"2024.04.01", QString("%1:00").arg(i % 24, 2, 10, QLatin1Char('0')), QString("010-9%1").arg(i, 7, 10, QLatin1Char('0'))});
  AppendCalls(older, calls);
  CallCounts counts;
  counts.Year = 2024;
  ASSERT_TRUE(CountCallsOfYear(older, counts));
  for (const char* range : {"처음부터", "현재이하", "현재위치"}) {
    for (int copies : {1, 2}) {
      SCOPED_TRACE(std::string(range) + " x" + std::to_string(copies));
      previewPages.clear();
      firstPage.clear();
      TKVPrt32 report;
      report.DataFolder = home.path();
      report.Counts = counts;
      int shown = 0;
      report.PrintDialog = dialog(QString::fromUtf8(range), copies, &shown);
      report.Print(QStringLiteral("2024년도 통화량 집계"));
      EXPECT_EQ(report.LastPass, PassResult::Done);
      EXPECT_EQ(report.PagesPrinted, copies);
      // One preview holds the copies together; there is not one preview per copy.
      ASSERT_EQ(previewPages, QList<int>{copies});
      const QString page = firstPage.join("\n");
      EXPECT_TRUE(page.contains(QStringLiteral("2024년도 통화량 집계"))) << page.toStdString();
      EXPECT_TRUE(page.contains(QStringLiteral("300"))) << page.toStdString();
      // A CELL left on the page would be a key of the form that no entry replaced.
      EXPECT_FALSE(page.contains("CELL")) << page.toStdString();
    }
  }
}

TEST_F(KVPrt32Test, ALandscapePageShorterThanTheFormLeavesNoBlankPage) {
  AppendCalls(older, {{"2024.04.01", "09:00", "010-9000-0001"}});
  CallCounts counts;
  counts.Year = 2024;
  ASSERT_TRUE(CountCallsOfYear(older, counts));
  QString spoolFile;
  // Takes the place of the hook from SetUp, as this test needs to know of each page whether it
  // carries text.
  reportwindows::ShowPreview = [&](int pages, const QString& file) {
    previewPages << pages;
    spoolFile = file;
    // Every page of the spool has something on it.
    spool::Reader r;
    spool::SpoolRecord rec;
    ASSERT_TRUE(r.open(file));
    int page = 0;
    bool text = false;
    QList<bool> pagesWithText;
    while (r.next(&rec)) {
      const spool::Marker m = spool::markerOf(rec);
      // Either marker closes a page, and the flag starts afresh for the next one. Text of blanks
      // does not set it, so a page of blank lines is recorded as false.
      if (m == spool::Marker::NewPage || m == spool::Marker::EndPage) {
        pagesWithText << text;
        text = false;
        ++page;
      } else if (m == spool::Marker::None && !rec.slotText(0).trimmed().isEmpty()) {
        text = true;
      }
    }
    // Text after the last marker is a page too; an empty tail is not recorded.
    if (text) pagesWithText << text;
    EXPECT_FALSE(pagesWithText.contains(false)) << pagesWithText.size();
  };
  // Lines per page of a landscape sheet: fewer than the form's 75.
  for (int lines : {40, 60, 75}) {
    SCOPED_TRACE(lines);
    previewPages.clear();
    TKVPrt32 report;
    report.DataFolder = home.path();
    report.Counts = counts;
    int shown = 0;
    report.PrintDialog = [&](TxPrtOn& e, const QString&) {
      if (shown++ > 0) {
        e.Target = "EXIT";
        return true;
      }
      e.Target = "SCR";
      e.Range = QStringLiteral("현재위치");
      e.Copies = 1;
      e.LoopMenu = "N";
      e.MaxLines = lines;
      e.LastLine = lines;
      e.MaxChars = 160;
      e.TopMargin = e.LeftMargin = e.BottomMargin = 0;
      // Height and width change places against dialog(), which lays the sheet on its side.
      e.PageHeight = 4676;
      e.PageWidth = 6744;
      return true;
    };
    report.Print(QStringLiteral("2024년도 통화량 집계"));
    EXPECT_EQ(report.LastPass, PassResult::Done);
    ASSERT_EQ(previewPages.size(), 1);
    // The form's 75 lines split into 40 + 35 or 60 + 15, and fit one page at 75, so two pages are
    // the most.
    EXPECT_LE(previewPages[0], 2);
  }
}

TEST_F(KVPrt32Test, MissingFormIsToldAndNothingPrinted) {
  QFile::remove(home.file("sys/KVPRT#32.TXT"));
  TKVPrt32 report;
  report.DataFolder = home.path();
  int shown = 0;
  report.PrintDialog = dialog(QStringLiteral("처음부터"), 1, &shown);
  report.Print(QStringLiteral("2024년도 통화량 집계"));
  // The form is looked for before the dialog opens, so nobody is asked for settings that cannot be
  // used.
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(report.LastPass, PassResult::None);
  EXPECT_TRUE(previewPages.isEmpty());
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("출력양식이 존재하지않습니다"))) << prompts->lastText().toStdString();
}

TEST_F(KVPrt32Test, TotalsWindowReportGetsTheCountsAndTitle) {
  AppendCalls(older, {{"2026.01.02", "09:00", "010-1000-0003"}});
  TFormKVCallerSum w;
  w.DataFolder = home.path();
  QString title;
  // No count gives -1, so a hook that did not run cannot pass for an empty year.
  qint64 total = -1;
  w.RunReport = [&](TKVPrt32& report, const QString& t) {
    title = t;
    total = report.Counts.yearTotal();
  };
  w.show();
  // The count has to run before the button is pressed, or the report would be handed counts not
  // yet filled.
  QCoreApplication::processEvents();
  w.BitBtnReport->click();
  EXPECT_EQ(title, QStringLiteral("2026년도 통화량 집계"));
  EXPECT_EQ(total, 1);
  w.reject();
}

}  // namespace
