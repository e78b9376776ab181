// Order entry as the user meets it: a new order for a site with members picked from
// the roster, status radios and line marks, a failed save that keeps the entry, an
// order that cannot be found, the hooks on closing, the site search, the date-time
// dialog and the grid's workbook.

#include "core/data/FieldKey.h"
#include "core/data/NumberLock.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/print/WorkbookReader.h"
#include "core/ui/xEdit.h"
#include "staffing/orders/KVGetDateTime.h"
#include "staffing/orders/OrderGrid.h"
#include "staffing/orders/OrderLinesModel.h"
#include "staffing/orders/OrderNumber.h"
#include "staffing/orders/OrderSiteSearch.h"
#include "staffing/orders/PJOrderData.h"
#include "staffing/orders/PJOrderPart.h"
#include "staffing/orders/PJOrderSite.h"
#include "tests/TestEnvironment.h"
#include "tests/staffing/orders/OrderTestFixture.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoAttendance.h"
#include "tools/datafolder/DemoOffice.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Opener = void (*)(const QString&, DataSet&, bool, bool);

// Opens the table anew for each count, so it sees what a window has written by then, and walks it
// to the end with the cursor.
int Count(const QString& folder, Opener open) {
  DataSet ds;
  open(folder, ds, false, false);
  int n = 0;
  for (ds.cursor().first(); !ds.cursor().eof(); ds.cursor().next()) ++n;
  return n;
}

// Each test gets its own data folder with the demo office and 50 members on the roster of the
// business day, at 10:00 on 2026-03-14. The windows run for real; their dialogs are answered by
// answer() and their messages are collected by env.prompts.
class OrderEntryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const DataFolderReport r = CreateDataFolder(env.home.path());
    ASSERT_TRUE(r.ok());
    // The names of the created tables without the roster, PJG.DBF. AddDemoOffice is given this
    // shorter list, and ClockInMembers then fills the roster itself, so the 50 members it adds are
    // known exactly.
    const QStringList notRoster = [&] {
      QStringList t = r.created;
      t.removeAll(QStringLiteral("PJG.DBF"));
      return t;
    }();
    AddDemoOffice(env.home.path(), notRoster);
    ASSERT_EQ(ClockInMembers(env.home.path(), ordertest::kDay).added, 50);
    // Installed once the data exists. New orders are numbered from this time, so the first is
    // 260314-100000000.
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 0))));
  }
  void TearDown() override { appclock::install(nullptr); }

  // Opens an entry window the way a caller would: mode, order, day and site are set before show(),
  // because the tests expect a numbered or loaded entry right after it. The short lock timeout
  // lets the tests with a busy table fail in a fraction of a second. The window calls back into
  // the fixture through ExecDialog.
  std::unique_ptr<TFormPJOrderData> open(const QString& mode, const QString& orderNo = {}, const QString& site = {}) {
    auto w = std::make_unique<TFormPJOrderData>();
    w->EntryMode = mode;
    w->OrderNo = orderNo;
    w->BusinessDay = ordertest::kDay;
    w->SiteNo = site;
    w->SaveOptions.lockTimeoutMs = 300;
    w->ExecDialog = [this](QDialog& d) { return answer(d); };
    w->show();
    return w;
  }
  // The user's part in the dialogs: the roster ticks `tick` (rows of 전체), the site
  // search picks its first line, the date-time dialog takes `dateTime`.
  int answer(QDialog& d) {
    // Shown and not executed: the answers are given from here in a straight line, and the result
    // is returned as exec() would return it.
    d.show();
    if (auto* roster = qobject_cast<TFormPJOrderPart*>(&d)) {
      // 전체 first, so that the row numbers in tick count over the whole roster and not over one
      // area.
      roster->AdvSmoothButtonArea[10]->click();
      for (int row : tick) roster->SetTicked(row, true);
      roster->BitBtnSaveOk->click();
    } else if (auto* site = qobject_cast<TFormPJOrderSite*>(&d)) {
      site->PickLine(0);
    } else if (auto* dt = qobject_cast<TFormKVGetDateTime*>(&d)) {
      // Tries the pairs in turn. A refused one leaves the dialog open with its reason in the
      // label, and the first accepted one ends the loop. The label is noted after each attempt, so
      // messages also counts the attempts.
      for (const auto& [date, time] : dateTimes) {
        dt->xEditDate->SetText(date);
        dt->xEditTime->SetText(time);
        dt->BitBtnOk->click();
        messages << dt->LabelMsg->text();
        if (dt->result() == QDialog::Accepted) break;
      }
      if (dt->result() != QDialog::Accepted) dt->reject();
    }
    // A dialog that is still open here counts as cancelled, so the caller does not go on with a
    // visible dialog behind it.
    if (d.isVisible()) d.reject();
    return d.result();
  }

  TestEnvironment env;
  std::vector<int> tick;
  std::vector<std::pair<QString, QString>> dateTimes;
  QStringList messages;
};

TEST_F(OrderEntryWindowTest, NewOrderForASiteWithMembers) {
  auto w = open("ADD", {}, "1");
  EXPECT_EQ(w->windowTitle(), QStringLiteral(" 오더관리 > 오더입력"));
  // The day as 260314 and the time 10:00:00.000 as 100000000.
  EXPECT_EQ(w->OrderNo, "260314-100000000");
  EXPECT_EQ(w->xEditD02->Text(), "2026.03.14");
  EXPECT_EQ(w->xEditD03->Text(), "10:00");
  // Trimmed because site numbers are kept right-aligned in ten characters.
  EXPECT_EQ(w->xEditD11->Text().trimmed(), "1");
  EXPECT_EQ(w->xEditD12->Text(), QStringLiteral("대성건설 역삼현장"));
  EXPECT_EQ(w->xEditD13->Text(), QStringLiteral("강남"));
  EXPECT_EQ(w->ComboBoxRequest[0]->currentText(), QStringLiteral("20대"));
  EXPECT_EQ(w->ComboBoxRequest[4]->currentText(), QStringLiteral("60대이상"));
  EXPECT_EQ(w->ComboBoxRequest[5]->currentText(), QStringLiteral("일반잡부"));
  EXPECT_EQ(w->xEditCode[0]->Text(), "20");
  // The radios are 접수, 진행, 완료 and 취소, from 0 to 3.
  EXPECT_TRUE(w->AdvOfficeRadioButton[0]->isChecked());
  EXPECT_EQ(w->ComboBoxCount[2]->currentText(), "0");

  tick = {0, 1, 2};
  w->PickMembers();
  ASSERT_EQ(w->LineCount(), 3);
  // Members are counted in several boxes, so the sum is compared: it must equal the number of
  // lines that count, whichever box each member falls into.
  int counted = 0;
  for (TxEdit* e : w->xEditSent) counted += e->Text().toInt();
  EXPECT_EQ(counted, 3);
  EXPECT_EQ(w->order().lines[0].start, "") << "received: no start yet";

  // In progress: the order starts now and so do its lines.
  w->AdvOfficeRadioButton[1]->click();
  EXPECT_TRUE(w->AdvOfficeRadioButton[1]->isChecked());
  EXPECT_EQ(w->xEditD05->Text(), "2026.03.14");
  EXPECT_EQ(w->xEditD06->Text(), "10:00");
  // The end time proposed for a start at 10:00 is one hour later.
  EXPECT_EQ(w->xEditD08->Text(), "11:00");
  EXPECT_EQ(w->order().lines[2].start, "2026.03.14 10:00");

  // A line cancelled: no longer counted.
  QAbstractItemModel* m = w->AdvStringGrid1->model();
  // Column 8 is the 취소 tick. It sets the points to zero, as text right-aligned in six characters,
  // and puts the current time into column 10, the end of the line.
  ASSERT_TRUE(m->setData(m->index(2, 8), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(m->data(m->index(2, 11)).toString(), "   0.0");
  EXPECT_EQ(m->data(m->index(2, 10)).toString(), "2026.03.14 10:00");
  counted = 0;
  for (TxEdit* e : w->xEditSent) counted += e->Text().toInt();
  EXPECT_EQ(counted, 2);

  const QString member = w->order().lines[0].memberNo;
  ASSERT_TRUE(w->SaveOrderData()) << env.prompts->lastText().toStdString();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Count(env.home.path(), OpenOrderTable), 1);
  // The cancelled line is stored too. It is left out of the count of members, not out of the
  // order.
  EXPECT_EQ(Count(env.home.path(), OpenOrderLineTable), 3);
  DataSet roster;
  OpenAttendanceTable(env.home.path(), roster, false);
  // The key of this order is the business day followed by the member number, in the code page of
  // the tables. The saved order must have put its number and status on the member's roster row.
  roster.cursor().setOrder("PJG00");
  ASSERT_TRUE(roster.cursor().seek(cp949::encode(ordertest::kDay + member).toStdString(), false));
  EXPECT_EQ(roster.trimmed("PJG07"), "260314-100000000");
  EXPECT_EQ(roster.trimmed("PJG18"), QStringLiteral("진행"));
}

TEST_F(OrderEntryWindowTest, FailedSaveKeepsTheEntryAndCompletesWhenRepeated) {
  auto w = open("ADD", {}, "2");
  tick = {0, 1};
  w->PickMembers();
  w->AdvOfficeRadioButton[2]->click();  // 완료
  ASSERT_TRUE(w->AdvOfficeRadioButton[2]->isChecked());
  DataSet dayOrders;
  // Opened for its path: the number lock that a save must take belongs to the day order table.
  OpenDayOrderTable(env.home.path(), dayOrders, false);
  {
    // Another workstation saving: nothing is written and the window stays.
    NumberLock busy(dayOrders.path(), 1000);
    EXPECT_FALSE(w->SaveOrderData());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("아무것도 저장되지 않았습니다")));
    EXPECT_FALSE(w->LabelMsg1->text().isEmpty());
    EXPECT_EQ(Count(env.home.path(), OpenOrderTable), 0);
  }
  {
    // A roster row locked elsewhere: the save stops half-way and says so.
    DataSet roster;
    OpenAttendanceTable(env.home.path(), roster, false);
    roster.cursor().setOrder("PJG00");
    // The lock is on the row of the second member, so the save gets past the order itself and
    // fails on the roster.
    ASSERT_TRUE(roster.cursor().seek(cp949::encode(ordertest::kDay + w->order().lines[1].memberNo).toStdString(), false));
    roster.cursor().lockRecord();
    EXPECT_FALSE(w->SaveOrderData());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("출근부(PJG)")));
    EXPECT_TRUE(w->AdvOfficeRadioButton[2]->isChecked());
    // Released before the save is repeated, which needs this row.
    roster.cursor().unlockRecord();
  }
  ASSERT_TRUE(w->SaveOrderData()) << env.prompts->lastText().toStdString();
  EXPECT_FALSE(w->isVisible());
  // One order, one day order and two lines: the repeated save finished the half-written order and
  // did not add a second copy.
  EXPECT_EQ(Count(env.home.path(), OpenOrderTable), 1);
  EXPECT_EQ(Count(env.home.path(), OpenDayOrderTable), 1);
  EXPECT_EQ(Count(env.home.path(), OpenOrderLineTable), 2);
}

TEST_F(OrderEntryWindowTest, OrderNotFoundCannotSave) {
  auto w = open("REP", "260101-000000000");
  EXPECT_FALSE(w->orderLoaded());
  EXPECT_FALSE(w->BitBtnSaveOk->isEnabled());
  // The notice has already been given when the window opened, before a save was tried.
  EXPECT_FALSE(env.prompts->texts("ok").isEmpty()) << "the database notice";
  EXPECT_FALSE(w->SaveOrderData());
  EXPECT_EQ(w->LineCount(), 0);
  tick = {0};
  // Picking is refused as well. With a roster row ticked and waiting, the line count would show it
  // if members could still be added to an order that was not loaded.
  w->PickMembers();
  EXPECT_EQ(w->LineCount(), 0);
  EXPECT_EQ(Count(env.home.path(), OpenOrderTable), 0);
  EXPECT_EQ(Count(env.home.path(), OpenOrderLineTable), 0);
}

TEST_F(OrderEntryWindowTest, ChangingAnOrderAndPicksBeyond99) {
  DataSet orders, dayOrders;
  OpenOrderTable(env.home.path(), orders, true);
  OpenDayOrderTable(env.home.path(), dayOrders, false);
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  // The sample's own lines are dropped so that the count is exactly 97, two short of the limit.
  o.lines.clear();
  for (int i = 1; i <= 97; ++i)
    o.lines.push_back(ordertest::Line(QStringLiteral("Z%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("가")));
  ASSERT_TRUE(SaveOrder(env.home.path(), o, orders, dayOrders).ok());

  auto w = open("REP", o.orderNo);
  EXPECT_EQ(w->windowTitle(), QStringLiteral(" 오더관리 > 오더변경"));
  EXPECT_EQ(w->LineCount(), 97);
  EXPECT_TRUE(w->AdvOfficeRadioButton[1]->isChecked());
  // 97 + 4 would be 101, so the first two ticked members are added and the other two refused.
  tick = {0, 1, 2, 3};
  w->PickMembers();
  EXPECT_EQ(w->LineCount(), 99);
  const QString told = env.prompts->lastText();
  EXPECT_TRUE(told.contains(QStringLiteral("99명까지만"))) << told.toStdString();
  // Each refused member is written with one opening bracket, so the brackets count the names.
  EXPECT_EQ(told.count(QLatin1Char('(')), 2) << "the two members not added are named";
  EXPECT_EQ(w->order().lines[98].start, "2026.03.14 10:00") << "in progress: picked members start now";
}

TEST_F(OrderEntryWindowTest, ClosingRefreshesTheOrderBoardOnlyWhileItIsShown) {
  for (const bool shown : {true, false}) {
    int refreshed = 0;
    auto w = open("ADD");
    // The hook is asked when the window closes, so a board that is hidden by then is not
    // refreshed.
    w->Hooks.OrderBoardShown = [shown] { return shown; };
    w->Hooks.RefreshOrders = [&] { ++refreshed; };
    w->BitBtnExit->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(refreshed, shown ? 1 : 0);
  }
  auto w = open("ADD");
  w->close();  // empty hooks are not called
  EXPECT_EQ(Count(env.home.path(), OpenOrderTable), 0) << "closing saves nothing";
}

TEST_F(OrderEntryWindowTest, OpenOrderEntryShowsAWindowThatFreesItself) {
  OrderEntryHooks hooks;
  // The caller does not own this window. The QPointer turns null when the window is deleted and so
  // shows whether it really went.
  QPointer<TFormPJOrderData> w = OpenOrderEntry(hooks, "ADD", {}, ordertest::kDay, "3");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->xEditD12->Text(), QStringLiteral("삼우물류센터"));
  w->close();
  // A deferred deletion waits for the event loop, which does not run here, so the pending
  // deletions are carried out by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}

TEST_F(OrderEntryWindowTest, LineTimesFromTheDateTimeDialog) {
  auto w = open("ADD", {}, "1");
  tick = {0};
  w->PickMembers();
  // A day that does not exist, an hour that does not exist, and a valid pair. The dialog must stay
  // open over the first two, and each gives a message of its own.
  dateTimes = {{"2026.02.30", "08:00"}, {"2026.03.14", "25:00"}, {"2026.03.14", "08:30"}};
  // Column 9 is the start of a line and column 10 its end.
  w->EditLineTime(0, 9);
  ASSERT_EQ(messages.size(), 3);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("날짜"))) << messages[0].toStdString();
  EXPECT_TRUE(messages[1].contains(QStringLiteral("시간")));
  EXPECT_EQ(w->order().lines[0].start, "2026.03.14 08:30");
  // Replaced: points follow the times.
  QAbstractItemModel* m = w->AdvStringGrid1->model();
  // Points are hours: 08:30 to 10:00 is 90 minutes and gives 1.5. With the end moved to 12:30 it
  // is 240 minutes and 4.0.
  m->setData(m->index(0, 7), Qt::Checked, Qt::CheckStateRole);  // end: now, 10:00
  EXPECT_EQ(w->order().lines[0].points, "   1.5");  // 90 minutes
  dateTimes = {{"2026.03.14", "12:30"}};
  w->EditLineTime(0, 10);
  EXPECT_EQ(w->order().lines[0].points, "   4.0");  // 240 minutes
  dateTimes = {{"", ""}};
  w->EditLineTime(0, 10);
  EXPECT_EQ(w->order().lines[0].end, "") << "both boxes blank: the time is cleared";
  w->EditLineTime(0, 3);  // other columns: nothing
  // Three attempts for the start and one for each of the two changes of the end. Column 3 opened
  // no dialog, so it added none.
  EXPECT_EQ(messages.size(), 5);
}

TEST_F(OrderEntryWindowTest, SiteSearchFillsTheHeader) {
  auto w = open("ADD");
  // The name box holds the search text. The dialog's first line then replaces it with the full
  // name and fills the number and the other boxes.
  w->xEditD12->SetText(QStringLiteral("한울"));
  w->SearchSite();
  EXPECT_EQ(w->xEditD12->Text(), QStringLiteral("한울종합건설"));
  EXPECT_EQ(w->xEditD11->Text().trimmed(), "2");
  EXPECT_FALSE(w->xEditD15->Text().trimmed().isEmpty());
  EXPECT_FALSE(w->xEditD16->Text().trimmed().isEmpty());
}

TEST_F(OrderEntryWindowTest, SiteSearchCases) {
  DataSet sites;
  OpenSiteTable(env.home.path(), sites, false);
  sites.cursor().setOrder("KVM05");
  sites.cursor().first();
  // Taken from the demo data and not written out, so the test follows whatever number the first
  // site has.
  const QString phone = sites.trimmed("KVM27");  // stored as shown, with dashes and blanks
  ASSERT_TRUE(phone.contains('-'));
  ASSERT_TRUE(phone.contains(' '));
  // A phone number is found with its dashes and blanks or without them, and a site by its full
  // name or the beginning of it. Blank text is turned away with a message of its own. The texts
  // with quotes and .OR. must find nothing: they are compared as plain text and not read as part
  // of a filter expression, which could otherwise match the whole table.
  const struct {
    QString text;
    int rows;
    QString message;
  } cases[] = {
      {phone, 1, {}},
      {QString(phone).remove('-'), 1, {}},
      {QString(phone).remove(' ').remove('-'), 1, {}},
      {QStringLiteral("대성건설 역삼현장"), 1, {}},
      {QStringLiteral("대성건설"), 1, {}},
      {QStringLiteral("   "), 0, QStringLiteral("공백으로는 검색이 안됩니다")},
      {QStringLiteral("abc"), 0, QStringLiteral("해당 자료를 찾을수가 없습니다. 확인후 다시 작업바랍니다.")},
      {QStringLiteral("\" $ KVM55 .OR. \"\" $ \""), 0,
       QStringLiteral("해당 자료를 찾을수가 없습니다. 확인후 다시 작업바랍니다.")},
      {QStringLiteral("\""), 0, QStringLiteral("해당 자료를 찾을수가 없습니다. 확인후 다시 작업바랍니다.")},
  };
  for (const auto& c : cases) {
    const OrderSiteResult r = SearchOrderSites(env.home.path(), c.text);
    EXPECT_EQ(int(r.rows.size()), c.rows) << c.text.toStdString();
    EXPECT_EQ(r.message, c.message) << c.text.toStdString();
  }
  const OrderSiteResult all = SearchOrderSites(env.home.path(), QStringLiteral("0"));
  EXPECT_EQ(all.rows.size(), 20u) << "every demo site has a 0 in its numbers";
  // The third argument limits the number of rows: 5 of the 20 matches.
  EXPECT_EQ(SearchOrderSites(env.home.path(), QStringLiteral("0"), 5).rows.size(), 5u);

  TFormPJOrderSite dialog;
  // Set before show(), since the dialog searches for this text as it opens.
  dialog.SearchText = QStringLiteral("역삼동");
  dialog.show();
  EXPECT_EQ(dialog.rowCount(), 0) << "the address is not part of the search text";
  // A second search in the open dialog replaces the empty result of the first.
  dialog.EditData->SetText(QStringLiteral("미래"));
  dialog.SpeedButtonGO->click();
  ASSERT_EQ(dialog.rowCount(), 1);
  dialog.SpeedButton1->click();
  // The picked site is read from the dialog after it has been accepted.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.PickedSiteName, QStringLiteral("미래인테리어"));
  EXPECT_EQ(dialog.PickedSiteNo.trimmed(), "6");
}

TEST_F(OrderEntryWindowTest, GridSavedAsWorkbook) {
  auto w = open("ADD", {}, "1");
  tick = {0, 1};
  w->PickMembers();
  const QString path = env.home.file("DOC/lines.xlsx");
  env.prompts->fileAnswers = {path};
  ASSERT_EQ(SaveOrderGrid(w->AdvStringGrid1, QStringLiteral("BRIVOK-오더입력")), path);
  const workbook::Result r = workbook::readActiveSheet(path);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  // A heading row and two lines. This reader counts rows and columns from 0, so row 0 is the
  // heading.
  ASSERT_EQ(r.sheet.rowCount(), 3);
  EXPECT_EQ(r.sheet.cell(0, 1), QStringLiteral("멤버"));
  EXPECT_EQ(r.sheet.cell(0, 15), QStringLiteral("소속번호"));
  EXPECT_EQ(r.sheet.cell(1, 12), w->order().lines[0].memberNo.trimmed());
  // The three tick columns: an empty box must come out as an empty cell, not as a word or a number
  // for false.
  for (int column : {6, 7, 8}) {
    EXPECT_EQ(r.sheet.cell(1, column), QString()) << column;
    EXPECT_EQ(r.sheet.cell(2, column), QString()) << column;
  }

  // The ticks as the grid shows them: 특기 on the first line, 취소 on the second.
  QAbstractItemModel* m = w->AdvStringGrid1->model();
  m->setData(m->index(0, 6), Qt::Checked, Qt::CheckStateRole);
  m->setData(m->index(1, 8), Qt::Checked, Qt::CheckStateRole);
  // A second file name, so the cells read below cannot come from the first workbook.
  const QString ticked = env.home.file("DOC/ticked.xlsx");
  env.prompts->fileAnswers = {ticked};
  ASSERT_EQ(SaveOrderGrid(w->AdvStringGrid1, QStringLiteral("BRIVOK-오더입력")), ticked);
  const workbook::Result t = workbook::readActiveSheet(ticked);
  ASSERT_TRUE(t.ok()) << t.message.toStdString();
  EXPECT_EQ(t.sheet.cell(0, 6), QStringLiteral("특기"));
  const QStringList first{t.sheet.cell(1, 6), t.sheet.cell(1, 7), t.sheet.cell(1, 8)};
  const QStringList second{t.sheet.cell(2, 6), t.sheet.cell(2, 7), t.sheet.cell(2, 8)};
  // The mark is in the ticked cell of each line and the neighbouring boxes stay empty. Ticking a
  // line as ended or cancelled does not spill over into the other columns.
  EXPECT_EQ(first, (QStringList{"V", "", ""}));
  EXPECT_EQ(second, (QStringList{"", "", "V"}));
}

TEST_F(OrderEntryWindowTest, KeysAndABadHeaderDate) {
  auto w = open("ADD", {}, "1");
  // A box can have the keyboard focus in Qt's sense when its window is the active one, so the
  // window is activated before focus is checked.
  QApplication::setActiveWindow(w.get());
  w->xEditD17->SetText(QStringLiteral("안전화"));
  QTest::keyClick(w->xEditD12, Qt::Key_F8);
  EXPECT_TRUE(w->xEditD17->hasFocus());
  // F8 selects the whole remark, so that typing replaces it.
  EXPECT_EQ(w->xEditD17->selectedText(), QStringLiteral("안전화"));
  // 30 February has the right form but is no date. F12 must refuse the save and name both the box
  // and the value.
  w->xEditD05->SetText("2026.02.30");
  QTest::keyClick(w->xEditD12, Qt::Key_F12);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("시작날짜(2026.02.30)"))) << env.prompts->lastText().toStdString();
  EXPECT_EQ(Count(env.home.path(), OpenOrderTable), 0);
  w->xEditD05->SetText("2026.03.14");
  QTest::keyClick(w->xEditD12, Qt::Key_F12);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Count(env.home.path(), OpenOrderTable), 1);

  auto other = open("ADD");
  QTest::keyClick(other->xEditD17, Qt::Key_Escape);
  EXPECT_FALSE(other->isVisible());
  // Still the one order saved above: Escape closed the second entry without writing it.
  EXPECT_EQ(Count(env.home.path(), OpenOrderTable), 1);
}

}  // namespace

namespace {

// The header's start and end and each line's start and end as the tables hold them.
QStringList StoredTimes(const QString& folder, const QString& orderNo) {
  // Returns five values for the header, the status first, and five more for each line, in table
  // order. An order that cannot be found gives an empty list. The texts are not trimmed, so a
  // change in padding would count as a difference too.
  QStringList out;
  DataSet orders;
  OpenOrderTable(folder, orders, false);
  orders.cursor().setOrder("PJD01");
  if (!orders.cursor().seek(cp949::encode(orderNo).toStdString(), false)) return out;
  for (const char* f : {"PJD04", "PJD05", "PJD06", "PJD07", "PJD08"}) out << orders.text(f);
  DataSet lines;
  OpenOrderLineTable(folder, lines, false);
  for (lines.cursor().first(); !lines.cursor().eof(); lines.cursor().next())
    if (lines.text("PJH01") == orderNo)
      for (const char* f : {"PJH21", "PJH05", "PJH06", "PJH07", "PJH08"}) out << lines.text(f);
  return out;
}

}  // namespace

// Opening an order for a change shows it as stored, whatever its status: the loaded
// status's radio is checked without its rule, so nothing is emptied or filled in, and a
// save with nothing changed writes back the start and end it had.
TEST_F(OrderEntryWindowTest, ChangeShowsTheStoredStartAndEndAndKeepsThem) {
  // In the order of the radio buttons, so the index also tells which radio must be checked.
  const QString statuses[] = {QStringLiteral("접수"), QStringLiteral("진행"), QStringLiteral("완료"),
                              QStringLiteral("취소")};
  for (int s = 0; s < 4; ++s) {
    SCOPED_TRACE(statuses[s].toStdString());
    DataSet orders, dayOrders;
    OpenOrderTable(env.home.path(), orders, true);
    OpenDayOrderTable(env.home.path(), dayOrders, false);
    // Each pass adds an order with a new number to the same folder, and the ones before it stay
    // there.
    OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
    o.checkedStatus = statuses[s];
    // The header starts at 07:00, the first line at 08:00 and the second at 09:00, while the clock
    // says 10:00. Because these differ, copying the header into the lines or filling in the
    // current time would be seen.
    o.D06 = QStringLiteral("07:00");
    o.D08 = QStringLiteral("17:00");
    o.lines[1].start = QStringLiteral("2026.03.14 09:00");  // a line with a start of its own
    ASSERT_TRUE(SaveOrder(env.home.path(), o, orders, dayOrders).ok());
    // Closed before the window opens the same tables and saves to them.
    orders.close();
    dayOrders.close();
    const QStringList before = StoredTimes(env.home.path(), o.orderNo);
    // Five values for the header and five for each of the two lines.
    ASSERT_EQ(before.size(), 15);
    ASSERT_EQ(before[0].trimmed(), statuses[s]);

    auto w = open("REP", o.orderNo);
    EXPECT_TRUE(w->AdvOfficeRadioButton[std::size_t(s)]->isChecked());
    EXPECT_EQ(w->xEditD05->Text(), "2026.03.14");
    EXPECT_EQ(w->xEditD06->Text(), "07:00");
    EXPECT_EQ(w->xEditD07->Text(), "2026.03.14");
    EXPECT_EQ(w->xEditD08->Text(), "17:00");
    EXPECT_EQ(w->order().lines[0].start, "2026.03.14 08:00");
    EXPECT_EQ(w->order().lines[0].end, "2026.03.14 17:00");
    EXPECT_TRUE(w->LabelMsg1->text().isEmpty()) << w->LabelMsg1->text().toStdString();
    ASSERT_TRUE(w->SaveOrderData()) << env.prompts->lastText().toStdString();
    // Compared with the list taken before the window was opened, padding included.
    EXPECT_EQ(StoredTimes(env.home.path(), o.orderNo), before);
  }
}

// The rule of 접수 still runs on the user's own click: the start and end are emptied.
TEST_F(OrderEntryWindowTest, ClickingReceivedEmptiesTheStartAndEnd) {
  DataSet orders, dayOrders;
  OpenOrderTable(env.home.path(), orders, true);
  OpenDayOrderTable(env.home.path(), dayOrders, false);
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  o.checkedStatus = QStringLiteral("접수");
  ASSERT_TRUE(SaveOrder(env.home.path(), o, orders, dayOrders).ok());
  auto w = open("REP", o.orderNo);
  EXPECT_EQ(w->xEditD06->Text(), "08:00");
  // This radio is already checked from loading, so the click does not change its state. The rule
  // has to follow the click itself and not a change of the checked state.
  w->AdvOfficeRadioButton[0]->click();
  EXPECT_EQ(w->xEditD05->Text(), "");
  EXPECT_EQ(w->xEditD06->Text(), "");
  EXPECT_EQ(w->order().lines[0].start, "");
}

namespace {

// The site fields of an order as its tables store them: PJD11, PJD12, PJDS11, PJSS02
// and PJH11 of its first line.
QStringList StoredSiteOfTheOrder(const QString& folder, const QString& orderNo) {
  // The field of the first row that carries the order number. "(none)" keeps a missing row apart
  // from a row whose field is blank.
  auto find = [&](DataSet& t, const char* numberField, const char* field) {
    for (t.cursor().first(); !t.cursor().eof(); t.cursor().next())
      if (t.text(numberField) == orderNo) return t.text(field);
    return QStringLiteral("(none)");
  };
  DataSet orders, dayOrders, history, lines;
  OpenOrderTable(folder, orders, false);
  OpenDayOrderTable(folder, dayOrders, false);
  OpenSiteHistoryTable(folder, history, false);
  OpenOrderLineTable(folder, lines, false);
  return {find(orders, "PJD01", "PJD11"), find(orders, "PJD01", "PJD12").trimmed(), find(dayOrders, "PJDS01", "PJDS11"),
          find(history, "PJSS01", "PJSS02"), find(lines, "PJH01", "PJH11")};
}

}  // namespace

// A site number typed by hand goes through the same lookup as the site search: the
// site's boxes are filled in when the box is left (or at the save, when it was not
// left), and the number is stored as the site table stores numbers, right-aligned in
// ten, in every table that names it; a site stored left-aligned by another DBF program
// is found too.
TEST_F(OrderEntryWindowTest, ATypedSiteNumberIsLookedUpLikeAPickedOne) {
  {
    // Rewrites site 3 the way another program might leave it, with the number at the left of its
    // ten characters. The block closes the table before a window reads it.
    DataSet sites;
    OpenSiteTable(env.home.path(), sites, false);
    ASSERT_TRUE(SeekNumber(sites, "KVM05", QStringLiteral("3")));
    sites.cursor().lockRecord();
    sites.setText("KVM05", QStringLiteral("3         "));
    sites.cursor().unlockRecord();
  }
  // "2" with or without trailing blanks becomes nine blanks and the 2. The third case stays in the
  // box, so the save itself has to do the lookup. Site 3 is left-aligned in its own table and must
  // still be stored right-aligned in the order.
  const struct {
    const char* typed;
    bool leaveTheBox;
    const char* name;
    const char* stored;
  } cases[] = {
      {"2", true, "한울종합건설", "         2"},
      {"2         ", true, "한울종합건설", "         2"},
      {"2", false, "한울종합건설", "         2"},
      {"3", true, "삼우물류센터", "         3"},
  };
  int member = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.leaveTheBox ? " (Tab)" : " (F12 in the box)"));
    auto w = open("ADD");
    QApplication::setActiveWindow(w.get());
    // Another roster row for each pass, because saving puts the order's number on the row of its
    // member.
    tick = {member++};
    w->PickMembers();
    w->xEditD11->setFocus();
    w->xEditD11->SetText(QString::fromUtf8(c.typed));
    // Checked when the box has been left. In the other case the lookup is due at the save, and the
    // stored values below are what prove it.
    if (c.leaveTheBox) {
      QTest::keyClick(w->xEditD11, Qt::Key_Tab);
      EXPECT_EQ(w->xEditD12->Text(), QString::fromUtf8(c.name));
      EXPECT_EQ(w->xEditD11->Text(), QString::fromUtf8(c.stored));
      EXPECT_FALSE(w->xEditD13->Text().isEmpty()) << "the site's area";
    }
    ASSERT_TRUE(w->SaveOrderData()) << env.prompts->lastText().toStdString();
    const QStringList stored = StoredSiteOfTheOrder(env.home.path(), w->OrderNo);
    const QString number = QString::fromUtf8(c.stored);
    // Number and name in the order, then the number again in the day order, the site history and
    // the first line.
    EXPECT_EQ(stored, (QStringList{number, QString::fromUtf8(c.name), number, number, number}));
  }
}

// A number that names no site is told when the box is left and refused at the save,
// naming it, with nothing written; the number a changed order already had is kept as
// it is stored even when no site has it any longer.
TEST_F(OrderEntryWindowTest, ASiteNumberNamingNoSiteIsRefused) {
  auto w = open("ADD");
  QApplication::setActiveWindow(w.get());
  w->xEditD11->setFocus();
  w->xEditD11->SetText(QStringLiteral("99"));
  // Tab takes the focus away from the box, and leaving it is what starts the lookup.
  QTest::keyClick(w->xEditD11, Qt::Key_Tab);
  EXPECT_TRUE(w->LabelMsg1->text().contains(QStringLiteral("현장번호 99"))) << w->LabelMsg1->text().toStdString();
  EXPECT_TRUE(w->xEditD12->Text().isEmpty());
  // The message in the window is not enough to stop a user who goes on, so the save checks the
  // number again.
  EXPECT_FALSE(w->SaveOrderData());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("현장번호 99에 해당하는 현장이 없습니다")))
      << env.prompts->lastText().toStdString();
  EXPECT_EQ(w->xEditD11->Text(), "99") << "the typed number stays to be mended";
  EXPECT_EQ(Count(env.home.path(), OpenOrderTable), 0);
  // Mended through the search: saved.
  w->xEditD12->SetText(QStringLiteral("한울"));
  // The search replaces the 99 with the number of the site found, after which the same entry can
  // be saved.
  w->SearchSite();
  ASSERT_TRUE(w->SaveOrderData()) << env.prompts->lastText().toStdString();
  EXPECT_EQ(StoredSiteOfTheOrder(env.home.path(), w->OrderNo).value(0), "         2");

  DataSet orders, dayOrders;
  OpenOrderTable(env.home.path(), orders, true);
  OpenDayOrderTable(env.home.path(), dayOrders, false);
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  // Written through SaveOrder and not through the window, so an order can carry a number that the
  // window would refuse if it were typed.
  o.D11 = QStringLiteral("S01       ");  // no site has it; stored left-aligned
  ASSERT_TRUE(SaveOrder(env.home.path(), o, orders, dayOrders).ok());
  auto change = open("REP", o.orderNo);
  QApplication::setActiveWindow(change.get());
  change->xEditD11->setFocus();
  // The box is entered and left without a change. The number is the one the order was loaded with,
  // so the lookup must not complain.
  QTest::keyClick(change->xEditD11, Qt::Key_Tab);
  EXPECT_TRUE(change->LabelMsg1->text().isEmpty()) << change->LabelMsg1->text().toStdString();
  ASSERT_TRUE(change->SaveOrderData()) << env.prompts->lastText().toStdString();
  // This table was opened before the window saved, so the row is looked up again before it is
  // read.
  orders.cursor().setOrder("PJD01");
  ASSERT_TRUE(orders.cursor().seek(cp949::encode(o.orderNo).toStdString(), false));
  // Still at the left of its ten characters: a number that was not changed is not realigned, and
  // the name stored with it stays as well.
  EXPECT_EQ(orders.text("PJD11"), "S01       ");
  EXPECT_EQ(orders.trimmed("PJD12"), QStringLiteral("한빛건설 현장"));
}
