/*
 * Tests the helpers shared by list windows and the base class of dialogs that choose a record from
 * a grid. The fixture puts four sites into a table and shows them through a DataSetGridModel, so
 * moves, counters and dropped rows can be compared with known record numbers. The key and label
 * tests need just a bare widget. CountingChoice derives from GridChoiceDialog and counts its
 * hooks, which shows when opening, choosing, cancelling and key handling reach them.
 */
#include "core/ui/ListWindow.h"

#include "core/ui/DataSetGridModel.h"
#include "core/ui/GridChoiceDialog.h"
#include "tests/TestEnvironment.h"
#include "tests/core/data/SiteFixture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

using namespace sitefixture;

namespace {

// A list of four sites in record order.
class ListWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    createTables(data.path());
    OpenSiteTable(data.path(), sites, false, false);
    for (int i = 1; i <= 4; ++i) recnos.push_back(addSite(sites, QString::number(i), QStringLiteral("현장%1").arg(i)));
    // Switches to record order, so that row i of the grid is recnos[i].
    sites.cursor().setOrder(0);
    model = new DataSetGridModel(&window);
    model->setColumns({{QStringLiteral("KVM05"), QStringLiteral("번호"), 80, 'R'},
                       {QStringLiteral("KVM01"), QStringLiteral("현장명"), 120, 'L'}});
    grid = NewListGrid(&window, model);
    model->setDataSet(&sites);
  }

  // The order of these members matters, because they are destroyed from last to first. The window
  // goes first and takes its child model with it, then the data set the model points to, and the
  // folder with the table files after that.
  TestEnvironment env;
  TempDir data;
  DataSet sites;
  std::vector<std::uint32_t> recnos;
  QWidget window;
  DataSetGridModel* model = nullptr;
  QTableView* grid = nullptr;
};

// Until a row is chosen the current row is -1, the record is 0 and the counter starts with 0.
// After that a request outside the grid is held to its nearest end: with four rows, -3 gives row 0
// and 99 gives row 3. The counter shows the row plus one.
TEST_F(ListWindowTest, RowsAreHeldWithinTheGrid) {
  EXPECT_EQ(grid->objectName(), "DBGrid1");
  EXPECT_EQ(grid->model(), model);
  EXPECT_EQ(CurrentGridRow(grid), -1);
  EXPECT_EQ(CurrentGridRecord(grid, model), 0u);
  EXPECT_EQ(GridCounterText(grid, model), "0 / 4");
  struct Case {
    int asked, row;
  };
  for (const Case c : {Case{2, 2}, Case{-3, 0}, Case{99, 3}, Case{1, 1}}) {
    SCOPED_TRACE(c.asked);
    GoToGridRow(grid, model, c.asked);
    EXPECT_EQ(CurrentGridRow(grid), c.row);
    EXPECT_EQ(CurrentGridRecord(grid, model), recnos[std::size_t(c.row)]);
    EXPECT_EQ(GridCounterText(grid, model), QStringLiteral("%1 / 4").arg(c.row + 1));
  }
  // The column that is current stays current.
  grid->setCurrentIndex(model->index(0, 1));
  GoToGridRow(grid, model, 3);
  EXPECT_EQ(grid->currentIndex().column(), 1);
  EXPECT_EQ(grid->currentIndex().row(), 3);
}

TEST_F(ListWindowTest, AnEmptyGridHasNoCurrentRow) {
  // Without a data set the model has no rows, so even a request for row 0 leaves nothing current.
  model->setDataSet(nullptr);
  GoToGridRow(grid, model, 0);
  EXPECT_EQ(CurrentGridRow(grid), -1);
  EXPECT_EQ(CurrentGridRecord(grid, model), 0u);
  EXPECT_EQ(GridCounterText(grid, model), "0 / 0");
}

TEST_F(ListWindowTest, ADeletedRecordLeavesTheGrid) {
  // The second row goes: the row after it takes its place.
  GoToGridRow(grid, model, 1);
  // The record is removed from the table first, and DropGridRecord then takes its row out. With
  // rows 1 2 3 4 and the second gone, the current row stays second and now shows recnos[2].
  sites.cursor().go(recnos[1]);
  sites.cursor().remove();
  DropGridRecord(grid, model, recnos[1], true);
  EXPECT_EQ(model->rowCount(), 3);
  EXPECT_EQ(CurrentGridRecord(grid, model), recnos[2]);
  EXPECT_EQ(GridCounterText(grid, model), "2 / 3");
  // The last row goes: the new last row is current.
  GoToGridRow(grid, model, 2);
  // This record was not removed from the table. The row goes because the last argument says the
  // delete took place.
  DropGridRecord(grid, model, recnos[3], true);
  EXPECT_EQ(model->rowCount(), 2);
  EXPECT_EQ(CurrentGridRecord(grid, model), recnos[2]);
  // A delete that did not happen keeps every row and the current one.
  DropGridRecord(grid, model, recnos[0], false);
  EXPECT_EQ(model->rowCount(), 2);
  EXPECT_EQ(CurrentGridRecord(grid, model), recnos[2]);
}

TEST(ListWindowKeys, AKeyPressesItsButtonWhenEnabled) {
  QWidget window;
  auto* del = new QPushButton(QStringLiteral("자료삭제[F4]"), &window);
  auto* exit = new QPushButton(QStringLiteral("작업완료[Esc]"), &window);
  QSignalSpy deletes(del, &QPushButton::clicked);
  QSignalSpy exits(exit, &QPushButton::clicked);
  // Returns whether the key was taken, which is not the same as whether a button was clicked.
  auto press = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    return PressKeyButton(&e, {{Qt::Key_F4, del}, {Qt::Key_Escape, exit}});
  };
  EXPECT_TRUE(press(Qt::Key_F4));
  EXPECT_EQ(deletes.count(), 1);
  // The keypad flag does not count as a modifier, so the key still presses its button.
  EXPECT_TRUE(press(Qt::Key_Escape, Qt::KeypadModifier));
  EXPECT_EQ(exits.count(), 1);
  // A key with Ctrl, Shift or Alt is not the button's.
  EXPECT_FALSE(press(Qt::Key_F4, Qt::ControlModifier));
  EXPECT_FALSE(press(Qt::Key_F4, Qt::ShiftModifier));
  EXPECT_FALSE(press(Qt::Key_F5));
  EXPECT_EQ(deletes.count(), 1);
  // A disabled button takes its key and does nothing.
  del->setEnabled(false);
  // The key is reported as taken although the click count stays at 1, so it is not passed on for
  // another use.
  EXPECT_TRUE(press(Qt::Key_F4));
  EXPECT_EQ(deletes.count(), 1);
}

TEST(ListWindowLabel, TheCounterLabelIsSunkenAndCentred) {
  QWidget window;
  QLabel* label = NewCounterLabel(&window, 140);
  EXPECT_EQ(label->objectName(), "StaticTextRec");
  EXPECT_EQ(label->minimumWidth(), 140);
  EXPECT_EQ(label->alignment(), Qt::AlignCenter);
  EXPECT_EQ(label->frameShape(), QFrame::Panel);
  EXPECT_EQ(label->frameShadow(), QFrame::Sunken);
}

// A choice dialog that counts its moments.
class CountingChoice : public GridChoiceDialog {
 public:
  CountingChoice() {
    model = new DataSetGridModel(this);
    DBGrid1 = NewListGrid(this, model);
    makeButtons(QStringLiteral("선택[F12]"), QStringLiteral("취소[Esc]"), 110);
    SendKeysToWindow(this, DBGrid1);
  }
  // Reached through the OK button. It stores a fixed record number that the tests can recognise
  // and closes the dialog as accepted.
  void ChooseRecord() override {
    RecNo = 7;
    accept();
  }
  int shows = 0, closes = 0, clears = 0;
  QStringList keys;
  DataSetGridModel* model = nullptr;

 protected:
  void FormShow() override { ++shows; }
  void FormClose() override { ++closes; }
  void clearChoice() override { ++clears; }
  // Logs the key with the name of the widget it was meant for, or "window" when there is no
  // target. Only F8 is reported as used, which lets the test compare a used key with one that goes
  // on.
  bool handleKey(QKeyEvent* e, QObject* target) override {
    keys << QStringLiteral("%1@%2").arg(e->key()).arg(target ? target->objectName() : QStringLiteral("window"));
    return e->key() == Qt::Key_F8;
  }
};

TEST(GridChoiceDialogTest, OpensOnceClosesOnceAndACancelLeavesNoChoice) {
  TestEnvironment env;
  CountingChoice d;
  // Hiding and showing again must not run FormShow a second time, so shows stays at 1.
  d.show();
  d.hide();
  d.show();
  EXPECT_EQ(d.shows, 1);
  EXPECT_EQ(d.BitBtnOK->text(), "선택[F12]");
  EXPECT_FALSE(d.BitBtnOK->autoDefault());
  EXPECT_EQ(d.BitBtnCancel->minimumWidth(), 110);

  d.RecNo = 12;  // as if a record had been chosen before
  // A cancel must clear the earlier choice: RecNo returns to 0, so a caller can't take the old
  // record for a new one.
  d.BitBtnCancel->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(d.RecNo, 0u);
  EXPECT_EQ(d.clears, 1);
  EXPECT_EQ(d.closes, 1);
  static_cast<QDialog&>(d).done(QDialog::Rejected);  // a second close stores nothing again
  EXPECT_EQ(d.closes, 1);
}

TEST(GridChoiceDialogTest, OkKeepsTheChoiceAndKeysReachTheWindowFirst) {
  TestEnvironment env;
  CountingChoice d;
  d.show();
  // Accepting skips clearChoice, so the 7 stored by ChooseRecord survives the close.
  d.BitBtnOK->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.RecNo, 7u);
  EXPECT_EQ(d.clears, 0);
  EXPECT_EQ(d.closes, 1);

  // A key on the grid is offered to the window with the grid as target; one the
  // window uses goes no further, one it leaves goes on.
  QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
  EXPECT_TRUE(QCoreApplication::sendEvent(d.DBGrid1, &f8));
  QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
  QCoreApplication::sendEvent(d.DBGrid1, &f9);
  // F8 is logged once, because the window used it at the grid. F9 is logged twice: first with the
  // grid as target, then again without a target when the unused key has passed from the grid to
  // the window.
  EXPECT_EQ(d.keys, (QStringList{QStringLiteral("%1@DBGrid1").arg(Qt::Key_F8),
                                 QStringLiteral("%1@DBGrid1").arg(Qt::Key_F9), QStringLiteral("%1@window").arg(Qt::Key_F9)}));
}

}  // namespace
