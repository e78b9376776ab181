/*
 * Drives the preview window in two ways: modally, as a report run opens it, and directly on spool
 * files written here. In the modal case the run blocks inside the window, so a timer set up
 * beforehand finds the window, works its keys and closes it; what it saw is collected in local
 * variables and compared after the run. The direct tests set the page count and the spool file
 * before showing the window, because showing it loads the first page.
 */
#include "core/print/Preview.h"

#include "tests/core/print/DBReportTestFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using reporttest::DialogAnswer;
using reporttest::ReportFixture;

namespace {

// Writes a spool of the given pages as the engine does.
void writeSpool(const QString& file, const QList<QStringList>& pages) {
  spool::Writer w;
  ASSERT_TRUE(w.open(file));
  w.write(spool::markerRecord(spool::Marker::TopPage));
  // The break stands between pages, not before the first one: three pages give two NewPage markers
  // between TopPage and EndPage.
  for (int i = 0; i < pages.size(); ++i) {
    if (i > 0) w.write(spool::markerRecord(spool::Marker::NewPage));
    for (const QString& l : pages[i]) w.write(spool::lineRecord(l));
  }
  w.write(spool::markerRecord(spool::Marker::EndPage));
  ASSERT_TRUE(w.commit());
}

// Runs check on the preview window once the runner has opened it modally, then
// closes it with Esc. The polling timer goes with the preview window.
void whenPreviewShows(std::function<void(TFormPrtBoard&)> check, bool* seen) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  // Works on copies of check and seen, since this function has returned long before the first
  // tick. The bool that seen points to must outlive the run.
  QObject::connect(timer, &QTimer::timeout, [timer, check, seen] {
    // Any other modal window, or none, gives null here, and the timer simply tries again at its
    // next tick.
    auto* board = qobject_cast<TFormPrtBoard*>(QApplication::activeModalWidget());
    if (!board || !board->isVisible()) return;
    // Stopped before check runs, so that a tick during the simulated keys cannot start it a second
    // time.
    timer->stop();
    timer->setParent(board);
    *seen = true;
    check(*board);
    QTest::keyClick(board, Qt::Key_Escape);
  });
  timer->start();
}

}  // namespace

TEST_F(ReportFixture, ReportPagedInThePreviewWithItsKeys) {
  reportwindows::resetDefaults();  // the real preview window
  makeTable({"김철수", "이영희", "박민수", "최지우", "정우성"});
  answers = {DialogAnswer{"SCR", QStringLiteral("처음부터"), 1, "N", 5}};

  // The blanks behind each key are the room for longer values, so they decide where the columns of
  // the expected pages fall.
  const QStringList form = {QStringLiteral("  .TITLE                  쪽 .PG"), QStringLiteral("  번호  성명        비고"),
                            QStringLiteral("  .SEQ  .NAME       .MEMO")};
  TxDBReport r;
  r.Title = QStringLiteral("명단");
  r.FormName = "KVPRT#T1";
  r.Table = table.get();
  r.FooterLines = 2;
  r.PrintDialog = dialog();
  int seq = 0;
  r.OnPageHeader = [&] {
    const TemplateEntries head = {{".TITLE", r.Title, ""}, {".PG", QString::number(r.Engine->PageNumber), ""}};
    r.Engine->PrintAt(1, 1, FillTemplate(form[0], head));
    r.Engine->PrintAt(2, 1, form[1]);
  };
  // seq lives outside the callback, so the numbering goes on across page breaks.
  r.OnRecord = [&] {
    const TemplateEntries row = {
        {".SEQ", QString::number(++seq), ""}, {".NAME", name(), ""}, {".MEMO", QStringLiteral("출근"), ""}};
    // Placing each record below the current line lets it follow the headings on a new page as well
    // as the record before it.
    r.Engine->PrintAt(r.Engine->CurrentLine() + 1, 1, FillTemplate(form[2], row));
  };

  bool seen = false;
  QStringList page1, page2, page3, afterLeft, afterHome;
  QString status1, status3;
  // Must come before Run, which does not return until the window is closed.
  whenPreviewShows(
      [&](TFormPrtBoard& b) {
        EXPECT_EQ(b.windowTitle(), QStringLiteral(" 미리보기"));
        // Five records at two to a page make three pages.
        EXPECT_EQ(b.ScrollBarPage->maximum(), 3);
        page1 = b.pageLines();
        status1 = b.LabelStatus->text();
        // Right and PageDown lead from page 1 to 2 to 3. Up goes back to 2 and End on to 3, which
        // must equal the page seen before. Left then gives 2, Down and PageUp go to 3 and back to
        // 2, and Home ends at 1.
        QTest::keyClick(b.ScrollBarPage, Qt::Key_Right);
        page2 = b.pageLines();
        QTest::keyClick(b.ScrollBarPage, Qt::Key_PageDown);
        page3 = b.pageLines();
        QTest::keyClick(b.ScrollBarPage, Qt::Key_Up);
        QTest::keyClick(b.ScrollBarPage, Qt::Key_End);
        EXPECT_EQ(b.pageLines(), page3);
        status3 = b.statusText();
        QTest::keyClick(b.ScrollBarPage, Qt::Key_Left);
        afterLeft = b.pageLines();
        QTest::keyClick(b.ScrollBarPage, Qt::Key_Down);
        QTest::keyClick(b.ScrollBarPage, Qt::Key_PageUp);
        EXPECT_EQ(b.pageLines(), afterLeft);
        QTest::keyClick(b.ScrollBarPage, Qt::Key_Home);
        afterHome = b.pageLines();
      },
      &seen);
  r.Run();

  // Without this check a window that never opened would show merely as a row of empty texts.
  ASSERT_TRUE(seen);
  EXPECT_EQ(r.LastPass, PassResult::Done);
  EXPECT_EQ(status1, QStringLiteral("Page: 1 / 3"));
  EXPECT_EQ(status3, QStringLiteral("Page: 3 / 3"));
  // 명단 is 4 bytes wide in the 6 columns of .TITLE, so 2 blanks of padding and the form's own 18
  // make the 20. The page number is padded to the 3 columns of .PG.
  EXPECT_EQ(page1, (QStringList{QStringLiteral("  명단") + QString(20, QLatin1Char(' ')) + QStringLiteral("쪽 1  "), form[1],
                                QStringLiteral("  1     김철수      출근 "), QStringLiteral("  2     이영희      출근 ")}));
  EXPECT_EQ(page2.value(0), QStringLiteral("  명단") + QString(20, QLatin1Char(' ')) + QStringLiteral("쪽 2  "));
  // The first two lines are the headings, repeated on every page; the rest are records.
  EXPECT_EQ(page2.mid(2), (QStringList{QStringLiteral("  3     박민수      출근 "),
                                       QStringLiteral("  4     최지우      출근 ")}));
  EXPECT_EQ(page3.mid(2), QStringList{QStringLiteral("  5     정우성      출근 ")});
  EXPECT_EQ(afterLeft, page2);
  EXPECT_EQ(afterHome, page1);
}

TEST_F(ReportFixture, PreviewPagesBetweenTheBreaksAndItsButtons) {
  const QString file = home.file("DOC/BRIVOK.TXT");
  QDir().mkpath(home.file("DOC"));
  writeSpool(file, {{"one a", "one b"}, {"  two  ", ""}, {"three"}});
  TFormPrtBoard b;
  b.PageCount = 3;
  b.SpoolFile = file;
  b.show();
  // Page 1 is shown without a call to ShowPage.
  EXPECT_EQ(b.pageLines(), (QStringList{"one a", "one b"}));
  b.ShowPage(2);
  EXPECT_EQ(b.pageLines(), (QStringList{"  two  ", ""}));  // untrimmed, empty lines kept
  EXPECT_EQ(b.Memo->toPlainText(), QStringLiteral("  two  \n"));
  EXPECT_EQ(b.ScrollBarPage->value(), 2);
  b.BitBtnLast->click();
  EXPECT_EQ(b.currentPage(), 3);
  EXPECT_EQ(b.pageLines(), QStringList{"three"});
  b.BitBtnFirst->click();
  EXPECT_EQ(b.currentPage(), 1);
  // The bar and the page follow each other: ShowPage moved the bar above, and here the bar changes
  // the page.
  b.ScrollBarPage->setValue(2);
  EXPECT_EQ(b.LabelStatus->text(), QStringLiteral("Page: 2 / 3"));
  b.ShowPage(7);  // past the last page: empty
  EXPECT_TRUE(b.pageLines().isEmpty());

  EXPECT_EQ(b.memoFontSize(), 9);
  // Ends with the normal size, so the last step also shows the return to the initial 9 points.
  const std::pair<QPushButton*, int> sizes[] = {
      {b.BitBtnSmallest, 4}, {b.BitBtnSmall, 6}, {b.BitBtnLarge, 12}, {b.BitBtnNormal, 9}};
  for (const auto& [button, points] : sizes) {
    button->click();
    EXPECT_EQ(b.memoFontSize(), points);
  }
  EXPECT_TRUE(b.Memo->isReadOnly());
  QTest::keyClick(&b, Qt::Key_Escape);
  EXPECT_FALSE(b.isVisible());
}

TEST_F(ReportFixture, PreviewOfAMissingSpoolSaysSoAndShowsNothing) {
  TFormPrtBoard b;
  b.PageCount = 2;
  b.SpoolFile = home.file("DOC/none.TXT");
  b.show();
  EXPECT_TRUE(b.pageLines().isEmpty());
  // One message in all, although the window was told of two pages.
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("미리보기 파일을 열 수 없습니다: ")));
  b.close();
}
