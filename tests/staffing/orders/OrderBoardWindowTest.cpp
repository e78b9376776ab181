// The order board window: its list and area buttons, the business day, order entry
// through its hook (one window per order, a second window for a site), the export
// read back, no reload while a dialog is open, and orders saved and completed by
// another process showing through the real timer with the selection kept.

#include "staffing/orders/PJOrder.h"

#include "core/lib/Clock.h"
#include "core/lib/Settings.h"
#include "staffing/orders/CellGridModel.h"
#include "staffing/orders/PJSiteOrder.h"
#include "tests/TestEnvironment.h"
#include "tests/staffing/orders/OrderBoardFixture.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

using boardtest::AddLines;
using boardtest::AddOrder;
using boardtest::Line;

// No(1) gives "260314-070000001": the counter is padded to four digits, so the text order of these
// numbers is also their numeric order.
QString No(int i) { return QStringLiteral("260314-07000%1").arg(i, 4, 10, QLatin1Char('0')); }

// Four orders at 14:00 on 2026-03-14: 1 and 5 received, 2 in progress, 3 completed. Number 4 is
// left free for the reload test, which adds it between 2 and 5.
class OrderBoardWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock goes in before a window is built, because the business day, the remaining time and
    // the name of a new entry window follow from it.
    setClock(QTime(14, 0));
    boardtest::MakeFolder(folder());
    boardtest::AddCodes(folder());
    AddOrder(folder(), {No(1), QStringLiteral("접수"), QStringLiteral("강남")});
    // The last two values are the end day and time. At the fixture's 14:00 an end of 18:30 leaves
    // the 04:30 that the list test expects.
    AddOrder(folder(), {No(2), QStringLiteral("진행"), QStringLiteral("서초"), QStringLiteral("2026.03.14"),
                        QStringLiteral("18:30")});
    AddOrder(folder(), {No(3), QStringLiteral("완료"), QStringLiteral("강남")});
    AddOrder(folder(), {No(5), QStringLiteral("접수"), QStringLiteral("강남")});
    // The one member line of the fixture. The export shows this member as 홍길동Y and the site orders
    // window shows the Y in a column of its own.
    AddLines(folder(), No(1), {Line{QStringLiteral("홍길동"), {}, QStringLiteral("청년"), {}}});
  }
  void TearDown() override {
    // The window goes before the clock is uninstalled, so that nothing in it, its timer included,
    // can run once the fixed time is gone.
    board.reset();
    appclock::install(nullptr);
  }
  // Replaces a clock installed earlier, so a test may call it again after SetUp, as long as it
  // does so before show().
  void setClock(QTime t) {
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 14), t)));
  }
  QString folder() const { return env.home.path(); }
  // Builds a fresh window and lets its pending events run before a test reads it. Settings and the
  // clock have to be in place by then. The fixture keeps ownership, so the reference is good until
  // the next show() or TearDown.
  TFormPJOrder& show() {
    board = std::make_unique<TFormPJOrder>();
    board->show();
    QCoreApplication::processEvents();
    return *board;
  }
  // The order numbers in the board's row order. It reads through board, so show() must have run.
  // Indexes here start at 0 while selectRow() and CurrentRow() count from 1, hence the "+ 1" where
  // a test turns one into the other.
  QStringList listed() const {
    QStringList out;
    for (const OrderBoardRow& r : board->rows()) out << r.orderNo;
    return out;
  }

  TestEnvironment env;
  std::unique_ptr<TFormPJOrder> board;
};

TEST_F(OrderBoardWindow, ListsOpenOrdersAndNarrowsThemByArea) {
  TFormPJOrder& b = show();
  // Order 3 is completed and so is left out.
  EXPECT_EQ(listed(), (QStringList{No(1), No(2), No(5)}));
  EXPECT_EQ(b.CurrentRow(), 1);
  EXPECT_EQ(b.selectedOrder(), No(1));
  // The slots as the checks below use them: 0 is 강남, 1 is 서초, 2 is empty, 3 is 강남 again and 10 is
  // 전체.
  EXPECT_EQ(b.AreaButtons[0]->text(), QStringLiteral("강남"));
  EXPECT_EQ(b.AreaButtons[2]->text(), QString());
  EXPECT_EQ(b.AreaButtons[10]->text(), QStringLiteral("전체"));
  EXPECT_TRUE(b.AreaButtons[10]->isChecked());
  // The remaining time of the order in progress, at 14:00 of its end day.
  EXPECT_EQ(b.model()->text(1, boardcol::Remaining), QStringLiteral("04:30"));
  // Order 1 was added without an end, so there is no remaining time to show.
  EXPECT_EQ(b.model()->text(0, boardcol::Remaining), QString());
  // Model columns count from 0, so column 21 is the 22nd, the one the export test reads as cell
  // (1,22).
  EXPECT_EQ(b.model()->headerData(21, Qt::Horizontal).toString(), QStringLiteral("접수번호"));

  b.AreaButtons[1]->click();
  EXPECT_EQ(b.areaFilter(), QStringLiteral("서초"));
  EXPECT_EQ(listed(), QStringList{No(2)});
  EXPECT_TRUE(b.AreaButtons[1]->isChecked());
  EXPECT_FALSE(b.AreaButtons[10]->isChecked());
  // An empty slot changes nothing.
  b.AreaButtons[2]->click();
  EXPECT_EQ(b.areaFilter(), QStringLiteral("서초"));
  EXPECT_EQ(listed(), QStringList{No(2)});
  EXPECT_FALSE(b.AreaButtons[2]->isChecked());
  // Two buttons of one code both show as pressed.
  b.AreaButtons[3]->click();
  EXPECT_EQ(listed(), (QStringList{No(1), No(5)}));
  EXPECT_TRUE(b.AreaButtons[0]->isChecked());
  b.AreaButtons[10]->click();
  EXPECT_EQ(listed().size(), 3);

  // Each show starts again from "전체".
  b.AreaButtons[1]->click();
  // The same window is hidden and shown again with 서초 still chosen, so the return to 전체 must come
  // from the show and not from construction.
  b.hide();
  b.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(b.areaFilter(), QStringLiteral("전체"));
  EXPECT_EQ(listed().size(), 3);
}

// One start of the board: the time of day, the day stored beforehand, and the day expected on
// screen and in the settings afterwards.
struct DayCase {
  int hour, minute;
  const char* stored;  // nullptr: none
  const char* shown;
};

class BusinessDays : public OrderBoardWindow, public ::testing::WithParamInterface<DayCase> {};

TEST_P(BusinessDays, StoredOrTheOneOClockRule) {
  const DayCase& c = GetParam();
  // Replaces the 14:00 clock of SetUp before the window works out its day.
  setClock(QTime(c.hour, c.minute));
  if (c.stored) WriteStringSetting(QStringLiteral("PjOrder"), QStringLiteral("SetDate"), QString::fromUtf8(c.stored));
  TFormPJOrder& b = show();
  EXPECT_EQ(b.businessDay(), QString::fromUtf8(c.shown));
  // Compared by its beginning, which leaves the button free to show more after the day.
  EXPECT_TRUE(b.SpeedButtonDate->text().startsWith(QStringLiteral("영업일 ") + QString::fromUtf8(c.shown)));
  // Written back: a damaged value is replaced by the day the board uses.
  EXPECT_EQ(ReadStringSetting(QStringLiteral("PjOrder"), QStringLiteral("SetDate"), QString()),
            QString::fromUtf8(c.shown));
}

// With nothing stored, 12:59 still belongs to the 13th and 13:00 begins the 14th. A real stored
// date wins however old it is. "_" and 30 February are not dates, so the one o'clock rule decides:
// the 14th at 13:00, the 13th at 09:00.
INSTANTIATE_TEST_SUITE_P(Board, BusinessDays,
                         ::testing::Values(DayCase{12, 59, nullptr, "2026.03.13"}, DayCase{13, 0, nullptr, "2026.03.14"},
                                           DayCase{12, 59, "2026.01.05", "2026.01.05"},
                                           DayCase{13, 0, "_", "2026.03.14"}, DayCase{9, 0, "2026.02.30", "2026.03.13"}));

struct Opened {
  QString mode, orderNo, day, site;
};

TEST_F(OrderBoardWindow, OrderEntryThroughItsHookOneWindowPerOrder) {
  TFormPJOrder& b = show();
  // Without the hook: said, nothing opened.
  QTest::keyClick(b.AdvStringGrid1, Qt::Key_F2);
  EXPECT_EQ(env.prompts->lastText(), QStringLiteral("오더입력 창은 아직 이 시스템에서 열 수 없습니다."));

  // The test owns the entry windows and the board gets plain pointers from the hook. Resetting an
  // element therefore destroys that window, and the board has to notice this by itself. Each call
  // adds one entry to both vectors, so calls[n] and windows[n] belong together.
  std::vector<Opened> calls;
  std::vector<std::unique_ptr<QWidget>> windows;
  b.openOrderEntry = [&](const QString& mode, const QString& no, const QString& day, const QString& site) {
    calls.push_back({mode, no, day, site});
    windows.push_back(std::make_unique<QWidget>());
    windows.back()->show();
    return windows.back().get();
  };
  QTest::keyClick(b.AdvStringGrid1, Qt::Key_F2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].mode, QStringLiteral("ADD"));
  EXPECT_EQ(calls[0].day, QStringLiteral("2026.03.14"));
  EXPECT_TRUE(calls[0].site.isEmpty());
  // The name is "PjOrder" and the order number without its dash. For a new order the number comes
  // from the clock: 260314 and 140000000 for 14:00:00.000.
  EXPECT_EQ(windows[0]->objectName(), QStringLiteral("PjOrder260314140000000"));

  b.selectRow(2);
  QTest::keyClick(b.AdvStringGrid1, Qt::Key_F3);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].mode, QStringLiteral("REP"));
  EXPECT_EQ(calls[1].orderNo, No(2));
  EXPECT_EQ(windows[1]->objectName(), QStringLiteral("PjOrder260314070000002"));
  // The same order again: its window comes to the front, no second one.
  QTest::keyClick(b.AdvStringGrid1, Qt::Key_F3);
  EXPECT_EQ(calls.size(), 2u);
  // Once it is closed, a new one.
  windows[1].reset();
  b.ChangeOrderClick();
  EXPECT_EQ(calls.size(), 3u);
  // A double click opens the order under the cursor.
  emit b.AdvStringGrid1->doubleClicked(b.model()->index(2, 1));
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].orderNo, No(5));

  // A new order of a site; a second one while the first is open gets a name of its own.
  b.NewOrderForSite(QStringLiteral("        12"));
  b.NewOrderForSite(QStringLiteral("        13"));
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[4].site, QStringLiteral("        12"));
  EXPECT_EQ(calls[5].site, QStringLiteral("        13"));
  // A new order for a site has no number to be named after, so the name is a fixed word, and the
  // second window may share its beginning but not the whole.
  EXPECT_EQ(windows[4]->objectName(), QStringLiteral("OrderData"));
  EXPECT_NE(windows[5]->objectName(), QStringLiteral("OrderData"));
  EXPECT_TRUE(windows[5]->objectName().startsWith(QStringLiteral("OrderData")));
}

TEST_F(OrderBoardWindow, NoReloadWhileADialogIsOpenThenOnce) {
  TFormPJOrder& b = show();
  // With the real timer stopped, the loads counted below come from the explicit TimerTick() calls.
  b.TimerPJD->stop();
  const int loads = b.loadCount();
  b.TimerTick();  // nothing changed: nothing read
  EXPECT_EQ(b.loadCount(), loads);
  AddOrder(folder(), {No(4), QStringLiteral("접수"), QStringLiteral("서초")});
  {
    // Shown and not executed, so the test keeps control while the dialog counts as the active
    // modal window. Leaving the block destroys it.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    QCoreApplication::processEvents();
    b.TimerTick();
    EXPECT_EQ(b.loadCount(), loads);
    EXPECT_EQ(listed().size(), 3);
  }
  // The change met during the dialog was put off, not lost: this tick reads once and the one after
  // it finds nothing new.
  b.TimerTick();
  EXPECT_EQ(b.loadCount(), loads + 1);
  EXPECT_EQ(listed(), (QStringList{No(1), No(2), No(4), No(5)}));
  b.TimerTick();
  EXPECT_EQ(b.loadCount(), loads + 1);

  // The selected order completed elsewhere: the timer's reload selects nothing, and
  // "변경[F3]" opens nothing rather than another order.
  b.selectRow(listed().indexOf(No(2)) + 1);
  {
    DataSet orders;
    // The status is changed straight in the table, under a record lock as another workstation
    // would do it. The block closes the table before the next tick.
    OpenOrderTable(folder(), orders, false, false);
    orders.cursor().setOrder("PJD01");
    ASSERT_TRUE(orders.cursor().seek(No(2).toStdString(), false));
    orders.cursor().lockRecord();
    orders.setText("PJD04", QStringLiteral("완료"));
    orders.cursor().unlockRecord();
  }
  // Counts the calls, so that a wrongly opened order would show even though the hook returns no
  // window.
  int opened = 0;
  b.openOrderEntry = [&](const QString&, const QString&, const QString&, const QString&) -> QWidget* {
    ++opened;
    return nullptr;
  };
  b.TimerTick();
  EXPECT_EQ(listed(), (QStringList{No(1), No(4), No(5)}));
  // Row 0 means that nothing is selected, since rows count from 1.
  EXPECT_EQ(b.CurrentRow(), 0);
  EXPECT_TRUE(b.selectedOrder().isEmpty());
  b.ChangeOrderClick();
  EXPECT_EQ(opened, 0);
  // An area button reads the list and selects its first row.
  b.AreaButtons[10]->click();
  EXPECT_EQ(b.selectedOrder(), No(1));
}

TEST_F(OrderBoardWindow, ExportReadBackAndAFolderThatCannotBeWritten) {
  TFormPJOrder& b = show();
  const QString path = env.home.file("DOC/orders.xlsx");
  // The prompts are answered in advance: the file name first, then No to the question that
  // follows.
  env.prompts->fileAnswers = {path};
  env.prompts->yesNoAnswers = {false};
  b.ExportClick();
  ASSERT_TRUE(QFileInfo::exists(path)) << env.prompts->lastText().toStdString();
  EXPECT_TRUE(env.prompts->lastText().startsWith(QStringLiteral("작업을 정상적으로 완료하였습니다.")));
  QProcess py;
  // Python's openpyxl reads the file, so the check does not depend on the program's own workbook
  // code. It needs /usr/bin/python3 with that package. Cells count from 1 there.
  py.start("/usr/bin/python3", {"-c",
                       "import openpyxl,sys\n"
                       "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                       "print(ws.max_row, ws.max_column)\n"
                       "print(ws.cell(1,1).value, ws.cell(1,22).value)\n"
                       "print(ws.cell(3,22).value, ws.cell(2,12).value.replace(' ',''))\n",
                       path});
  ASSERT_TRUE(py.waitForFinished(30000));
  const QStringList out = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'));
  ASSERT_GE(out.size(), 3) << py.readAllStandardError().toStdString();
  // A heading row and the three open orders, in 22 columns.
  EXPECT_EQ(out[0], QStringLiteral("4 22"));
  EXPECT_EQ(out[1], QStringLiteral("순번 접수번호"));
  EXPECT_EQ(out[2], No(2) + QStringLiteral(" 홍길동Y"));

  // Forgets the earlier prompts, so that the text checked below comes from the second export.
  env.prompts->asked.clear();
  // Folders cannot be created under /proc, so saving fails there even for a privileged user.
  env.prompts->fileAnswers = {QStringLiteral("/proc/no-such-folder/orders.xlsx")};
  b.ExportClick();
  EXPECT_EQ(env.prompts->lastText(), QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다."));
}

#ifdef QV_ORDER_SAVE_PROBE
// Two workstations: orders saved and completed by another process reach the board
// through its own timer; the order the user selected stays selected.
TEST_F(OrderBoardWindow, OrdersOfAnotherProcessShowThroughTheTimerSelectionKept) {
  // Orders saved at 06:00 get numbers below those of the fixture, which begin with 07.
  const QString at = QString::number(QDateTime(QDate(2026, 3, 14), QTime(6, 0)).toMSecsSinceEpoch());
  QProcess first;
  first.start(QV_ORDER_SAVE_PROBE, {"save", folder(), "2", at});
  ASSERT_TRUE(first.waitForFinished(60000));
  ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
  const QStringList saved = QString::fromUtf8(first.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(saved.size(), 2);

  TFormPJOrder& b = show();
  // Three open orders of the fixture and the two just saved.
  ASSERT_EQ(listed().size(), 5);
  b.selectRow(listed().indexOf(No(5)) + 1);
  ASSERT_EQ(b.selectedOrder(), No(5));
  const int loads = b.loadCount();
  QTest::qWait(3500);  // a tick with nothing changed reads nothing
  EXPECT_EQ(b.loadCount(), loads);

  QProcess complete;
  complete.start(QV_ORDER_SAVE_PROBE, {"edit", folder(), saved[0], QStringLiteral("완료"), "1"});
  // The process writes something first and then waits for input. Its first output is awaited
  // before "go" lets it carry on.
  ASSERT_TRUE(complete.waitForReadyRead(30000));
  complete.write("go\n");
  complete.closeWriteChannel();
  ASSERT_TRUE(complete.waitForFinished(60000));
  ASSERT_TRUE(QString::fromUtf8(complete.readAllStandardOutput()).contains("Saved"));
  const QString later = QString::number(QDateTime(QDate(2026, 3, 14), QTime(5, 0)).toMSecsSinceEpoch());
  QProcess add;
  add.start(QV_ORDER_SAVE_PROBE, {"save", folder(), "1", later});
  ASSERT_TRUE(add.waitForFinished(60000));
  const QString added = QString::fromUtf8(add.readAllStandardOutput()).trimmed();
  ASSERT_FALSE(added.isEmpty()) << add.readAllStandardError().toStdString();

  // qWaitFor keeps the event loop running, so the board's own timer can fire. Both changes may
  // arrive in separate reloads, so the condition asks for the two together.
  EXPECT_TRUE(QTest::qWaitFor([&] { return listed().contains(added) && !listed().contains(saved[0]); }, 10000))
      << listed().join(',').toStdString();
  // One order went and one came: 5 - 1 + 1.
  EXPECT_EQ(listed().size(), 5);
  EXPECT_EQ(b.selectedOrder(), No(5));  // by its number: its row moved
  EXPECT_EQ(listed().indexOf(No(5)) + 1, b.CurrentRow());
}
#endif

TEST_F(OrderBoardWindow, ASitesOrdersWindowLoadsOneOrder) {
  TFormPJSiteOrder w;
  w.show();
  QCoreApplication::processEvents();
  w.LoadOrderMembers(No(1));
  ASSERT_EQ(w.MemberCount(), 1);
  EXPECT_EQ(w.model()->text(0, 2), QStringLiteral("Y"));
  EXPECT_EQ(w.model()->data(w.model()->index(0, 7), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  // Order 9 does not exist. The member of order 1 must disappear and not stay in the list under
  // another number.
  w.LoadOrderMembers(No(9));
  EXPECT_EQ(w.MemberCount(), 0);
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
}

}  // namespace
