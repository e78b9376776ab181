/*
 * Runs the report runners TxDBReport, for lists, and TxDBReport2, for one record a page, against a
 * small table and checks what reaches each target. A test fills the table, queues the print
 * dialog's answers, hooks its callbacks to the runner and calls Run(). The result is then read
 * from the fixture: the pages handed to the preview, the messages shown, the Excel exports asked
 * for and the spool file on disk. Much of the checking is about runs that end early, where a spool
 * file from an earlier run must survive and nothing half-done may be shown as finished.
 */
#include "tests/core/print/DBReportTestFixture.h"

#include "core/print/PrtPageSetUp.h"
#include "core/print/PrtStat.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <QFileInfo>
#include <QPushButton>

using reporttest::DialogAnswer;
using reporttest::ReportFixture;

namespace {

// The dialog's range texts, used as answers: the whole table from its first record, the current
// record only, and the current record with all that follow.
const QString kFrom = QStringLiteral("처음부터");
const QString kHere = QStringLiteral("현재위치");
const QString kRest = QStringLiteral("현재이하");

// A list report: a two-line page header, one line per record, a footer line.
struct ListReport {
  TxDBReport r;
  int seq = 0;
  // The callbacks hold this and the fixture by reference, so a ListReport must stay where it was
  // made, must not be copied, and may not outlive the fixture. Tests may replace single callbacks
  // before Run().
  explicit ListReport(ReportFixture& f, int footerLines = 2) {
    r.Title = QStringLiteral("명단");
    r.FormName = "KVPRT#T1";
    r.Table = f.table.get();
    r.FooterLines = footerLines;
    r.PrintDialog = f.dialog();
    // Numbering starts again here and nowhere else. It therefore runs on over page breaks but
    // begins at 1 in each copy.
    r.OnReportStart = [this] { seq = 0; };
    r.OnPageHeader = [this] {
      r.Engine->PrintAt(1, 1, "HEAD");
      r.Engine->PrintAt(2, 1, "----");
    };
    // Reads the name from the record the table stands on at that moment; the runner moves the
    // table, not the callback.
    r.OnRecord = [this, &f] { line(QStringLiteral("%1 %2").arg(f.name()).arg(++seq)); };
    r.OnPageFooter = [this] { line(QStringLiteral("FOOT %1").arg(r.Engine->PageNumber)); };
  }
  void line(const QString& t) { r.Engine->PrintAt(r.Engine->CurrentLine() + 1, 1, t); }
};

// A one-record-per-page form.
struct FormReport {
  TxDBReport2 r;
  explicit FormReport(ReportFixture& f) {
    r.Title = QStringLiteral("카드");
    r.FormName = "KVPRT#T2";
    r.Table = f.table.get();
    r.PrintDialog = f.dialog();
    // A fixed line is enough, since every record of this report begins a page of its own.
    r.OnRecord = [this, &f] { r.Engine->PrintAt(1, 1, QStringLiteral("카드 ") + f.name()); };
  }
};

QStringList page(std::initializer_list<const char*> lines) {
  QStringList l;
  for (const char* s : lines) l << QString::fromUtf8(s);
  return l;
}

}  // namespace

TEST_F(ReportFixture, ListReportBreaksPagesAndFootsEachPage) {
  makeTable({"A", "B", "C", "D", "E", "F", "G"});
  answers = {DialogAnswer{"SCR", kFrom, 1, "N", 6}};
  ListReport rep(*this);
  rep.r.Run();
  EXPECT_EQ(rep.r.LastPass, PassResult::Done);
  ASSERT_EQ(previews.size(), 1);
  EXPECT_EQ(previews[0].pageCount, 3);
  EXPECT_EQ(previews[0].file, home.file("DOC/BRIVOK.TXT"));
  const QList<QStringList> expected = {page({"HEAD", "----", "A 1", "B 2", "C 3", "FOOT 1"}),
                                       page({"HEAD", "----", "D 4", "E 5", "F 6", "FOOT 2"}),
                                       page({"HEAD", "----", "G 7", "FOOT 3"})};
  EXPECT_EQ(previews[0].pages, expected);
  EXPECT_TRUE(table->cursor().eof());  // left where the pass left it
  // A normal run to the preview shows no message.
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(ReportFixture, ListRangesStartWhereTheUserWas) {
  makeTable({"A", "B", "C", "D", "E"});
  table->cursor().go(3);
  struct Case {
    QString range;
    QStringList lines;
  };
  for (const Case& c : {Case{kFrom, page({"HEAD", "----", "A 1", "B 2", "C 3", "D 4", "E 5", "FOOT 1"})},
                        Case{kRest, page({"HEAD", "----", "C 1", "D 2", "E 3", "FOOT 1"})},
                        Case{kHere, page({"HEAD", "----", "C 1", "FOOT 1"})}}) {
    SCOPED_TRACE(c.range.toStdString());
    // What the fixture collected stays from one case to the next and is cleared, so that each case
    // is judged by its own run.
    previews.clear();
    dialogShown = 0;
    answers = {DialogAnswer{"SCR", c.range}};
    // Set again for every case, because a run leaves the table where its walk ended. The ranges
    // for "current" depend on the record being C when Run() starts.
    table->cursor().go(3);
    ListReport rep(*this);
    rep.r.Run();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0].pages, QList<QStringList>{c.lines});
  }
}

TEST_F(ReportFixture, ListCopiesRepeatTheRangeOnNewPages) {
  makeTable({"A", "B"});
  // The copies differ only in the footer: records are numbered from 1 again while the page number
  // goes on to 2.
  answers = {DialogAnswer{"SCR", kFrom, 2}};
  ListReport rep(*this);
  rep.r.Run();
  ASSERT_EQ(previews.size(), 1);
  EXPECT_EQ(previews[0].pageCount, 2);
  const QStringList one = page({"HEAD", "----", "A 1", "B 2", "FOOT 1"});
  const QStringList two = page({"HEAD", "----", "A 1", "B 2", "FOOT 2"});
  EXPECT_EQ(previews[0].pages, (QList<QStringList>{one, two}));
}

TEST_F(ReportFixture, EmptyListStillPrintsHeaderAndFooter) {
  makeTable({});
  answers = {DialogAnswer{"SCR", kFrom}};
  ListReport rep(*this);
  rep.r.Run();
  ASSERT_EQ(previews.size(), 1);
  // An empty table is still a finished report with one page, unlike the form runner, which reports
  // that there is nothing to print.
  EXPECT_EQ(previews[0].pages, QList<QStringList>{page({"HEAD", "----", "FOOT 1"})});
}

TEST_F(ReportFixture, ReportFooterReplacesTheLastPageFooter) {
  makeTable({"A", "B", "C", "D", "E", "F"});
  answers = {DialogAnswer{"SCR", kFrom, 1, "N", 6}};
  ListReport rep(*this);
  rep.r.OnReportFooter = [&] { rep.line("TOTAL"); };
  rep.r.OnBreakBefore = [&] { return name() == "B"; };
  rep.r.Run();
  ASSERT_EQ(previews.size(), 1);
  // The break before B gives a page footer; the automatic break before E does not (the
  // report has closing lines), and the last page ends with them.
  EXPECT_EQ(previews[0].pages, (QList<QStringList>{page({"HEAD", "----", "A 1", "FOOT 1"}),
                                                  page({"HEAD", "----", "B 2", "C 3", "D 4"}),
                                                  page({"HEAD", "----", "E 5", "F 6", "TOTAL"})}));
}

TEST_F(ReportFixture, TextTargetWritesTheFileAndSaysSo) {
  makeTable({"홍길동", "B"});
  const QString out = home.file("out/report.txt");
  // The folder is made by the test, since the text target is given a full path in it.
  QDir().mkpath(home.file("out"));
  answers = {DialogAnswer{"TXT", kFrom, 1, "N", 60, out}};
  ListReport rep(*this);
  rep.r.Run();
  EXPECT_EQ(rep.r.LastPass, PassResult::Done);
  EXPECT_TRUE(previews.isEmpty());
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The text file is written in the Korean code page 949, so it has to be decoded before Korean
  // text can be compared.
  const QString text = cp949::decode(f.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("홍길동 1")));
  EXPECT_TRUE(text.contains(QStringLiteral("FOOT 1")));
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("보고서가 텍스트 화일로 생성되었습니다.")));
  EXPECT_TRUE(prompts->lastText().endsWith(out));
}

TEST_F(ReportFixture, ExcelTargetOpensTheExportOnTheRecordFile) {
  makeTable({"A", "B"});
  answers = {DialogAnswer{"EXC", kFrom}};
  ListReport rep(*this);
  // Only the record routine is replaced. The header and footer routines still print with PrintAt,
  // yet none of their text may show up among the record file's rows.
  rep.r.OnRecord = [&] {
    rep.r.Engine->WriteExcelRow({{".NAME", name(), QStringLiteral("성명")}});
  };
  rep.r.Run();
  EXPECT_EQ(rep.r.LastPass, PassResult::Done);
  ASSERT_EQ(excelExports.size(), 1);
  // The fixture notes an export as the form's name, a bar and the record file. The same spool path
  // serves the preview and Excel.
  EXPECT_EQ(excelExports[0], "KVPRT#T1|" + home.file("DOC/BRIVOK.TXT"));
  QList<QStringList> rows;
  QString message;
  ASSERT_TRUE(spool::readExcelRecordFile(home.file("DOC/BRIVOK.TXT"), &rows, &message)) << message.toStdString();
  EXPECT_EQ(rows, (QList<QStringList>{{QStringLiteral("성명")}, {"A"}, {"B"}}));
}

TEST_F(ReportFixture, LoopMenuShowsTheDialogAgainUntilExit) {
  makeTable({"A"});
  // Five dialogs but two passes: only the two "SCR" answers print. "LOOP" and the empty target
  // bring the dialog back without a pass, and "EXIT" ends the run.
  answers = {DialogAnswer{"LOOP"}, DialogAnswer{"SCR", kFrom, 1, "Y"}, DialogAnswer{"", kFrom, 1, "Y"},
             DialogAnswer{"SCR", kFrom, 1, "Y"}, DialogAnswer{"EXIT"}};
  ListReport rep(*this);
  rep.r.Run();
  EXPECT_EQ(dialogShown, 5);
  EXPECT_EQ(rep.r.Passes, 2);
  EXPECT_EQ(previews.size(), 2);
  // The engine exists only while a run is going on; callbacks must not keep the pointer.
  EXPECT_EQ(rep.r.Engine, nullptr);
}

TEST_F(ReportFixture, TableEndThatGoesOnOverAnEmptyTableIsStopped) {
  makeTable({});
  // An older spool file is laid down first, to show that a failed run leaves it untouched.
  home.write("DOC/BRIVOK.TXT", "earlier run");
  answers = {DialogAnswer{"SCR", kFrom}};
  ListReport rep(*this);
  int calls = 0;
  // Says "go on" again and again, but turns false at 100000 so that a runner without the stop
  // would fail this test instead of hanging it.
  rep.r.OnTableEnd = [&] { return ++calls < 100000; };
  rep.r.Run();
  EXPECT_EQ(rep.r.LastPass, PassResult::Failed);
  EXPECT_TRUE(previews.isEmpty());
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("인쇄를 중단하였으며")));
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("자료의 끝에서 처음으로 돌아갔으나 인쇄할 자료가 없습니다.")))
      << prompts->lastText().toStdString();
  // The exact number of tries is left open; it only has to be far below the callback's own limit.
  EXPECT_LT(calls, 100);
  EXPECT_EQ(home.read("DOC/BRIVOK.TXT"), QByteArray("earlier run"));  // nothing half-written
}

TEST_F(ReportFixture, TableEndGoingOnWalksTheTableAgainUntilFalse) {
  makeTable({"A", "B"});
  answers = {DialogAnswer{"SCR", kFrom}};
  ListReport rep(*this);
  int rounds = 0;
  // The first call returns true (1 < 2) and the table is walked again; the second returns false.
  // The numbers run on to A 3 and B 4, because going round is not a new start of the report.
  rep.r.OnTableEnd = [&] { return ++rounds < 2; };
  rep.r.Run();
  ASSERT_EQ(previews.size(), 1);
  // False leaves the copy at once: no footer.
  EXPECT_EQ(previews[0].pages, QList<QStringList>{page({"HEAD", "----", "A 1", "B 2", "A 3", "B 4"})});
}

TEST_F(ReportFixture, RecordThatMovesTheTableBackIsStopped) {
  makeTable({"A", "B", "C"});
  answers = {DialogAnswer{"SCR", kFrom}};
  ListReport rep(*this);
  // Each step back undoes the runner's step forward, so the walk would not reach the table's end
  // by itself. The runner must notice this and fail.
  rep.r.OnRecord = [&] { table->cursor().prior(); };
  rep.r.Run();
  EXPECT_EQ(rep.r.LastPass, PassResult::Failed);
  EXPECT_TRUE(previews.isEmpty());
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  // There was no spool file before this run, so none may be left after it.
  EXPECT_FALSE(QFileInfo::exists(home.file("DOC/BRIVOK.TXT")));
}

TEST_F(ReportFixture, CancelStopsBeforeTheNextRecordAndNoFurtherCopy) {
  makeTable({"A", "B", "C", "D"});
  answers = {DialogAnswer{"SCR", kFrom, 3}};
  ListReport rep(*this);
  rep.r.OnRecord = [&] {
    rep.line(name());
    // Cancel is pressed while B is being printed. B still appears on the page, as the runner looks
    // at the cancel between records; C, the footer and the two other copies do not.
    if (name() == "B") {
      // Inside a lambda a failed ASSERT leaves only the lambda, which is enough to keep the null
      // pointer from being used below.
      ASSERT_NE(rep.r.StatusWindow, nullptr);
      EXPECT_TRUE(rep.r.StatusWindow->isVisible());
      EXPECT_EQ(rep.r.StatusWindow->statusText(), QStringLiteral("현재 인쇄중인 페이지 : 1"));
      rep.r.StatusWindow->BitBtnCancel->click();
    }
  };
  rep.r.Run();
  EXPECT_EQ(rep.r.LastPass, PassResult::Cancelled);
  EXPECT_EQ(prompts->texts("ok"), QStringList{QStringLiteral("인쇄가 취소되었습니다.")});
  ASSERT_EQ(previews.size(), 1);  // the preview shows what was spooled
  EXPECT_EQ(previews[0].pages, QList<QStringList>{page({"HEAD", "----", "A", "B"})});
}

TEST_F(ReportFixture, TargetThatCannotBeOpenedMakesNoPass) {
  makeTable({"A"});
  // A folder of that name cannot be opened as a file on any system, so the failure does not hang
  // on access rights.
  QDir().mkpath(home.file("DOC/BRIVOK.TXT"));  // a folder where the spool must go
  answers = {DialogAnswer{"SCR", kFrom}};
  ListReport rep(*this);
  bool printed = false;
  rep.r.OnRecord = [&] { printed = true; };
  rep.r.Run();
  EXPECT_EQ(rep.r.LastPass, PassResult::Failed);
  EXPECT_FALSE(printed);
  EXPECT_TRUE(previews.isEmpty());
  EXPECT_EQ(prompts->texts("ok").size(), 1);
}

TEST_F(ReportFixture, PassOnlyRunsTheCallbacksWithoutATarget) {
  makeTable({"A", "B", "C"});
  // Pages of 3 lines, with no room kept for a footer.
  answers = {DialogAnswer{"SCR", kFrom, 1, "N", 3}};
  TxDBReport r;
  r.Table = table.get();
  r.PassOnly = true;
  r.FooterLines = 0;
  r.PrintDialog = dialog();
  QStringList calls;
  r.OnPageHeader = [&] { calls << "H"; };
  r.OnRecord = [&] {
    calls << name();
    // Nothing is printed, so the line count moves only by this. A and B add 4 lines, which is past
    // 3, and C therefore starts a new page with its own header.
    r.Engine->CurLine += 2;  // the report keeps its own line count
  };
  r.OnPageFooter = [&] { calls << "F"; };
  r.Run();
  EXPECT_EQ(r.LastPass, PassResult::Done);
  EXPECT_TRUE(previews.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(home.file("DOC/BRIVOK.TXT")));
  EXPECT_EQ(calls, (QStringList{"H", "A", "B", "F", "H", "C", "F"}));
}

TEST_F(ReportFixture, MissingTableIsRefused) {
  TxDBReport r;
  r.PrintDialog = dialog();
  r.Run();
  // Refused before the dialog is shown, so the user is not asked for settings that cannot be used.
  EXPECT_EQ(dialogShown, 0);
  EXPECT_EQ(prompts->texts("ok").size(), 1);
}

// --- TxDBReport2 ---

TEST_F(ReportFixture, FormFromStartWithTwoCopiesGivesSixPages) {
  makeTable({"A", "B", "C"});
  answers = {DialogAnswer{"SCR", kFrom, 2}};
  FormReport rep(*this);
  rep.r.Run();
  EXPECT_EQ(rep.r.LastPass, PassResult::Done);
  ASSERT_EQ(previews.size(), 1);
  EXPECT_EQ(previews[0].pageCount, 6);
  QList<QStringList> expected;
  // The copies repeat the whole range, A B C A B C, not each page twice.
  for (int copy = 0; copy < 2; ++copy)
    for (const char* n : {"A", "B", "C"}) expected << QStringList{QStringLiteral("카드 ") + n};
  EXPECT_EQ(previews[0].pages, expected);
}

TEST_F(ReportFixture, FormRanges) {
  makeTable({"A", "B", "C", "D"});
  struct Case {
    QString range;
    int copies;
    QStringList names;
  };
  // The table stands on B. Two copies of the current record are B twice, and the rest of the table
  // starts with B itself, not with the record after it.
  for (const Case& c : {Case{kHere, 2, {"B", "B"}}, Case{kRest, 1, {"B", "C", "D"}}, Case{kHere, 1, {"B"}}}) {
    SCOPED_TRACE(c.range.toStdString());
    previews.clear();
    dialogShown = 0;
    answers = {DialogAnswer{"SCR", c.range, c.copies}};
    // Must be set in every round, since the run before has moved the table.
    table->cursor().go(2);
    FormReport rep(*this);
    rep.r.Run();
    ASSERT_EQ(previews.size(), 1);
    QList<QStringList> expected;
    for (const QString& n : c.names) expected << QStringList{QStringLiteral("카드 ") + n};
    EXPECT_EQ(previews[0].pages, expected);
    EXPECT_EQ(previews[0].pageCount, c.names.size());
  }
}

TEST_F(ReportFixture, FormFilterAndPrepareRecord) {
  makeTable({"A", "B", "C"});
  answers = {DialogAnswer{"SCR", kFrom}};
  FormReport rep(*this);
  QStringList prepared;
  // Called for B too, although the filter drops B from the output: preparing happens for every
  // record in the range.
  rep.r.OnPrepareRecord = [&] { prepared << name(); };
  rep.r.OnFilter = [&] { return name() != "B"; };
  rep.r.Run();
  EXPECT_EQ(prepared, (QStringList{"A", "B", "C"}));
  ASSERT_EQ(previews.size(), 1);
  EXPECT_EQ(previews[0].pages, (QList<QStringList>{{QStringLiteral("카드 A")}, {QStringLiteral("카드 C")}}));
}

TEST_F(ReportFixture, FormRangeWithNothingToPrintSaysSo) {
  makeTable({"A", "B"});
  home.write("DOC/BRIVOK.TXT", "earlier run");
  // Two ways to an empty range: starting past the last record, and starting at the first with a
  // filter that refuses all. Both must give the same message and result.
  for (const QString& range : {kRest, kFrom}) {
    SCOPED_TRACE(range.toStdString());
    prompts->asked.clear();
    dialogShown = 0;
    answers = {DialogAnswer{"SCR", range}};
    table->cursor().last();
    table->cursor().next();  // past the last record
    FormReport rep(*this);
    // "From the start" goes back to the first record whatever the table's position, so only a
    // filter can empty it.
    if (range == kFrom) rep.r.OnFilter = [] { return false; };
    rep.r.Run();
    EXPECT_EQ(rep.r.LastPass, PassResult::Empty);
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_EQ(prompts->texts("ok"), QStringList{QStringLiteral("선택한 범위에 인쇄할 자료가 없습니다.")});
    // An empty run must not replace the spool file of the run before.
    EXPECT_EQ(home.read("DOC/BRIVOK.TXT"), QByteArray("earlier run"));
  }
}

TEST_F(ReportFixture, FormWithoutItsRecordRoutineIsRefused) {
  makeTable({"A"});
  TxDBReport2 r;
  r.Table = table.get();
  r.PrintDialog = dialog();
  r.Run();
  // Without OnRecord a form has nothing to print, so it is refused before the dialog, just as a
  // list without a table is.
  EXPECT_EQ(dialogShown, 0);
  EXPECT_EQ(prompts->texts("ok").size(), 1);
}

TEST_F(ReportFixture, FormExcelTargetMakesNoPass) {
  makeTable({"A"});
  answers = {DialogAnswer{"EXC", kFrom}};
  FormReport rep(*this);
  rep.r.Run();
  // A form has no rows for Excel, so the target is turned down without a pass and without an
  // export window.
  EXPECT_EQ(rep.r.Passes, 0);
  EXPECT_TRUE(excelExports.isEmpty());
}

TEST_F(ReportFixture, OwnOutputCallsTheRoutinesOverTheRange) {
  makeTable({"A", "B", "C"});
  answers = {DialogAnswer{"PRT", kRest, 2}};
  table->cursor().go(2);
  TxDBReport2 r;
  r.Table = table.get();
  // The report does its own output, so the runner only calls the routines and opens no spool file.
  r.OwnOutput = true;
  r.PrintDialog = dialog();
  QStringList calls;
  r.OnPrepareRecord = [&] { calls << "p" + name(); };
  r.OnRecord = [&] { calls << name(); };
  r.OnFilter = [] { return false; };  // not asked without a target
  r.Run();
  EXPECT_EQ(r.LastPass, PassResult::Done);
  // Preparing comes right before each record's routine, and the range from B to C is walked once
  // per copy.
  EXPECT_EQ(calls, (QStringList{"pB", "B", "pC", "C", "pB", "B", "pC", "C"}));
  EXPECT_FALSE(QFileInfo::exists(home.file("DOC/BRIVOK.TXT")));
}

TEST_F(ReportFixture, FormCancelKeepsWhatWasSpooled) {
  makeTable({"A", "B", "C"});
  answers = {DialogAnswer{"SCR", kFrom, 2}};
  FormReport rep(*this);
  rep.r.OnRecord = [&] {
    rep.r.Engine->PrintAt(1, 1, name());
    // Pressed during the first of six possible pages. The page being printed is kept, and the
    // preview shows just that one.
    rep.r.StatusWindow->BitBtnCancel->click();
  };
  rep.r.Run();
  EXPECT_EQ(rep.r.LastPass, PassResult::Cancelled);
  ASSERT_EQ(previews.size(), 1);
  EXPECT_EQ(previews[0].pages, QList<QStringList>{{"A"}});
}

// The runner with the real print dialog: 미리보기[F6] runs a pass to the preview.
TEST_F(ReportFixture, RealPrintDialogPreviewButtonRunsAPass) {
  makeTable({"A", "B"});
  ListReport rep(*this);
  // Without a hook the runner opens its own dialog, which blocks Run() until it is closed.
  rep.r.PrintDialog = nullptr;
  // Kept in shared memory because the function has to hand itself to the timer again for as long
  // as the dialog is not on screen.
  auto poll = std::make_shared<std::function<void()>>();
  int pressed = 0;
  *poll = [&pressed, poll] {
    auto* dialog = qobject_cast<TFormPrtPageSetUp*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
      // Tries again in 10 ms. After the key press the function returns without a new timer, so the
      // key is sent once.
      QTimer::singleShot(10, *poll);
      return;
    }
    ++pressed;
    QTest::keyClick(dialog, Qt::Key_F6);
  };
  // Scheduled before Run(), since nothing after that call is reached while the dialog is open.
  QTimer::singleShot(0, *poll);
  rep.r.Run();
  *poll = nullptr;  // the poll held itself
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(rep.r.LastPass, PassResult::Done);
  ASSERT_EQ(previews.size(), 1);
  EXPECT_EQ(previews[0].pages, QList<QStringList>{page({"HEAD", "----", "A 1", "B 2", "FOOT 1"})});
}
