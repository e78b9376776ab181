// What the call-history windows share: the grid's look and fitted columns, the keys
// that press their buttons, the position stored under each window's own key, and
// the all-calls window reading both logs afresh at every show.

#include "core/lib/IniFile.h"
#include "frontdesk/calllog/CallGrid.h"
#include "frontdesk/history/KVCallerAll.h"
#include "frontdesk/history/KVTel.h"
#include "tests/frontdesk/history/CallHistoryFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace callhistory;

namespace {

// ---- the grid -----------------------------------------------------------------------

std::unique_ptr<QStandardItemModel> modelOf(const QStringList& row, int rows) {
  // With rows at 0 the model still has one column per text, so a grid on it has header sections
  // whose widths can be set and read. setItem hands each item to the model, which frees it.
  auto m = std::make_unique<QStandardItemModel>(rows, row.size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < row.size(); ++c) m->setItem(r, c, new QStandardItem(row[c]));
  return m;
}

// Both grids get the same model and the same SetUpCallGrid call, so the plain grid's
// resizeColumnsToContents gives the bare text width to compare with. The designed widths 11, 22
// and 33 must give way here, because the model has rows to measure.
TEST(CallGridTest, ColumnsFitTheirTextsWithFourPixelsToSpareAndNeverPassSixHundred) {
  const QStringList row = {"12", QString(400, QLatin1Char('W')), QStringLiteral("2026.03.05 10:20")};
  auto m = modelOf(row, 3);
  QTableView grid, plain;
  grid.setModel(m.get());
  plain.setModel(m.get());
  SetUpCallGrid(&grid, 200);
  SetUpCallGrid(&plain, 200);
  FitCallColumns(&grid, {{"A", "A", 11}, {"B", "B", 22}, {"C", "C", 33}});
  plain.resizeColumnsToContents();  // what the texts need
  EXPECT_EQ(grid.columnWidth(0), plain.columnWidth(0) + kCallColumnPadding);
  EXPECT_EQ(grid.columnWidth(2), plain.columnWidth(2) + kCallColumnPadding);
  // Guards the next check: the 400 letters have to need more than kWidestCallColumn by themselves,
  // otherwise the limit would not be what set the width.
  EXPECT_GT(plain.columnWidth(1), kWidestCallColumn);
  EXPECT_EQ(grid.columnWidth(1), kWidestCallColumn);
}

// With no rows there are no texts to measure. The first fit therefore falls back on the designed
// widths 57 and 91, and the second, given no designs, must leave those widths alone rather than
// shrink the columns to their headers.
TEST(CallGridTest, AGridWithoutRowsKeepsItsDesignedWidthsOrTheOnesItHas) {
  auto m = modelOf({"a", "b"}, 0);
  QTableView grid;
  grid.setModel(m.get());
  FitCallColumns(&grid, {{"A", "A", 57}, {"B", "B", 91}});
  EXPECT_EQ(grid.columnWidth(0), 57);
  EXPECT_EQ(grid.columnWidth(1), 91);
  FitCallColumns(&grid);
  EXPECT_EQ(grid.columnWidth(0), 57);
  EXPECT_EQ(grid.columnWidth(1), 91);
}

// As in the windows: the grid is set up on its empty model, then the calls arrive.
TEST(CallGridTest, RowsAreNineteenPixelsHighAndWholeRowsAreChosen) {
  auto m = modelOf({"가나다"}, 0);
  QTableView grid;
  grid.setFont(QFont(QStringLiteral("굴림체"), 9));
  grid.setModel(m.get());
  SetUpCallGrid(&grid, 200);
  // These rows arrive after SetUpCallGrid, so their height of 19 has to come from a setting that
  // covers later rows, not from resizing the rows present at set-up.
  m->appendRow(new QStandardItem(QStringLiteral("가나다")));
  m->appendRow(new QStandardItem(QStringLiteral("라마바")));
  EXPECT_EQ(grid.rowHeight(0), 19);
  EXPECT_EQ(grid.rowHeight(1), 19);
  EXPECT_EQ(grid.verticalHeader()->minimumSectionSize(), 19);
  EXPECT_EQ(grid.verticalScrollMode(), QAbstractItemView::ScrollPerItem);
  EXPECT_TRUE(grid.verticalHeader()->isHidden());
  EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(grid.selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(grid.horizontalHeader()->stretchLastSection());
  EXPECT_EQ(grid.horizontalHeader()->resizeContentsPrecision(), 200);

  QTableView stretched;
  stretched.setFont(QFont(QStringLiteral("굴림체"), 9));
  stretched.setModel(m.get());
  // The second set-up reverses both options and takes another precision. Without exactRows the
  // height still comes to 19 in this font, while the stretched last section and the precision of
  // 50 show that the arguments reach the header.
  SetUpCallGrid(&stretched, 50, {/*exactRows=*/false, /*stretchLastColumn=*/true});
  EXPECT_EQ(stretched.rowHeight(0), 19);
  EXPECT_TRUE(stretched.horizontalHeader()->stretchLastSection());
  EXPECT_EQ(stretched.horizontalHeader()->resizeContentsPrecision(), 50);
}

// ---- the windows ----------------------------------------------------------------------

class CallWindowsTest : public CallHistoryTest {
 protected:
  // Customer 12 gets one call in each log, so the all-calls window and the customer's window both
  // start with two rows and the tests can treat them alike.
  void SetUp() override {
    CallHistoryTest::SetUp();
    AppendCalls(older, {{"2025.11.01", "09:00", "010-1200-0001", "        12", "P", "김십이"}});
    AppendCalls(current, {{"2026.03.01", "08:00", "010-1200-0001", "        12", "P", "김십이"}});
  }
  // Returns the window unshown. The customer's number, the mode and DataFolder are set first
  // because the calls are read when the window is shown.
  std::unique_ptr<CallHistoryWindow> make(bool allCalls) {
    std::unique_ptr<CallHistoryWindow> w;
    if (allCalls) {
      w = std::make_unique<TFormKVCallerAll>();
    } else {
      auto tel = std::make_unique<TFormKVTel>();
      tel->HistoryCustomerNumber = "        12";
      tel->HistoryMode = "P";
      w = std::move(tel);
    }
    w->DataFolder = home.path();
    return w;
  }
};

TEST_F(CallWindowsTest, EachWindowStoresItsPositionUnderItsOwnKey) {
  struct Case {
    bool allCalls;
    const char* key;
    int closeWith;
  };
  // The two windows are closed with different results, Rejected and Accepted, so the position has
  // to be stored on both ways out and not just on a confirmed close.
  for (const Case& c : {Case{true, "KVCallerAll", QDialog::Rejected}, Case{false, "KVTel", QDialog::Accepted}}) {
    SCOPED_TRACE(c.key);
    std::unique_ptr<CallHistoryWindow> w = make(c.allCalls);
    w->show();
    EXPECT_EQ(w->model()->rowCount(), 2);
    w->move(37, 41);
    w->done(c.closeWith);
    EXPECT_FALSE(w->isVisible());
    IniFile positions(home.file("LOG/KVPOSITION.INI"));
    // The stored values are compared with what the window itself reports, not with 37 and 41,
    // since the platform may place a window elsewhere than asked. The INI file is opened after
    // done(), once the position has been written.
    EXPECT_EQ(positions.readString(c.key, "TOP", ""), QString::number(w->y()));
    EXPECT_EQ(positions.readString(c.key, "LEFT", ""), QString::number(w->x()));
    EXPECT_EQ(positions.readString(c.key, "WIDTH", ""), QString::number(w->width()));
  }
}

TEST_F(CallWindowsTest, EscapeClosesTheAllCallsListAsCancelledAndACustomersCallsAsDone) {
  for (bool allCalls : {true, false}) {
    std::unique_ptr<CallHistoryWindow> w = make(allCalls);
    w->show();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible()) << allCalls;
    // The same key ends in different results: a caller that runs the customer's window sees
    // Accepted after Escape, while the all-calls list reports Rejected.
    EXPECT_EQ(w->result(), allCalls ? QDialog::Rejected : QDialog::Accepted) << allCalls;
  }
}

TEST_F(CallWindowsTest, AFunctionKeyPressesItsButtonOnlyWhileItIsEnabled) {
  // With the delete right: F4 asks about the call selected (answered No).
  {
    TFormKVCallerAll w;
    w.DataFolder = home.path();
    w.show();
    ASSERT_TRUE(w.BitBtnDelete->isEnabled());
    QTest::keyClick(&w, Qt::Key_F4);
    ASSERT_EQ(prompts->texts("yesno").size(), 1);
    // The newest call is selected at show, so the question has to name 2026.03.01 from the current
    // log and not 2025.11.01 from the older one.
    EXPECT_TRUE(prompts->texts("yesno")[0].contains(QStringLiteral("2026.03.01")));
    EXPECT_EQ(w.model()->rowCount(), 2);
  }
  // Without it: F4 and F5 do nothing at all.
  home.write("LOG/KVUSER.INI", "[PASS]\r\nPassNoUse=N\r\n");
  // Both INI files are written before the second window is made, so it meets the withdrawn rights
  // from the start. The first window ran without these files and had its delete button enabled.
  home.write("LOG/KVSTRING.INI", "[PASS]\r\nDEL=N\r\nPRT=N\r\n");
  TFormKVCallerAll w;
  w.DataFolder = home.path();
  bool bulk = false;
  w.RunBulkDelete = [&] { bulk = true; };
  w.show();
  ASSERT_FALSE(w.BitBtnDelete->isEnabled());
  // The first window has already put a question to the same prompter, so the check compares with
  // the count taken here instead of expecting zero.
  const std::size_t before = prompts->asked.size();
  QTest::keyClick(&w, Qt::Key_F4);
  QTest::keyClick(&w, Qt::Key_F5);
  EXPECT_EQ(prompts->asked.size(), before);
  EXPECT_FALSE(bulk);
  EXPECT_TRUE(w.isVisible());
}

TEST_F(CallWindowsTest, TheAllCallsListLetsGoOfTheLogsWhenClosedAndReadsThemAfreshAtItsNextShow) {
  TFormKVCallerAll w;
  w.DataFolder = home.path();
  w.show();
  ASSERT_EQ(w.model()->rowCount(), 2);
  w.reject();
  EXPECT_EQ(w.model()->table(CallLogKind::Older), nullptr);
  EXPECT_EQ(w.model()->table(CallLogKind::Current), nullptr);
  EXPECT_EQ(w.model()->rowCount(), 0);

  // The call is added while the window is closed and holds no tables. It can appear at the next
  // show only if the logs are opened and read again; its serial "late" is looked up in column 8.
  AppendCalls(current, {{"2026.03.04", "17:30", "010-3000-0003", {}, "N", {}, "late"}});
  w.show();
  ASSERT_EQ(w.model()->rowCount(), 3);
  EXPECT_NE(w.model()->table(CallLogKind::Current), nullptr);
  EXPECT_EQ(w.selectedRow(), 2);  // the newest call
  EXPECT_EQ(w.model()->cell(w.selectedRow(), 8), "late");
}

TEST_F(CallWindowsTest, ACustomersCallsTellWhichLogCouldNotBeOpenedAndListTheOther) {
  // The fixture's own handle is closed before the file is removed. The window then fails to open
  // KVCID.DBF, names it in a message and goes on with the current log, whose single call becomes
  // row 0 and is selected.
  older.close();
  QFile::remove(home.file("KVCID.DBF"));
  std::unique_ptr<CallHistoryWindow> w = make(false);
  w->show();
  EXPECT_TRUE(prompts->lastText().contains("KVCID.DBF")) << prompts->lastText().toStdString();
  ASSERT_EQ(w->model()->rowCount(), 1);
  EXPECT_EQ(w->selectedRow(), 0);
  EXPECT_EQ(w->model()->refAt(0).log, CallLogKind::Current);
}

}  // namespace
