/*
 * Checks an order grid's popup menu and row settings on real Qt widgets, with no order tables
 * behind them. One test triggers the menu's single entry and counts the calls of the save
 * callback; the other applies the row settings to a small model and then selects rows.
 */
#include "staffing/orders/OrderGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Gives null unless the menu holds exactly one action, so a second entry added to the menu also
// fails the caller's null check.
QAction* excelEntry(QMenu* menu) {
  const QList<QAction*> actions = menu->actions();
  return actions.size() == 1 ? actions.front() : nullptr;
}

TEST(OrderGridTest, TheMenuOfAWindowRunsItsOwnSave) {
  QWidget window;
  auto* grid = new QTableView(&window);
  int saves = 0;
  QMenu* menu = MakeOrderGridMenu(&window, grid, [&] { ++saves; });
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("PopupMenuGrid"));
  EXPECT_EQ(menu->parent(), &window);
  QAction* excel = excelEntry(menu);
  ASSERT_NE(excel, nullptr);
  EXPECT_EQ(excel->objectName(), QStringLiteral("PopUpExcel"));
  EXPECT_EQ(excel->text(), QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
  EXPECT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu);
  excel->trigger();
  EXPECT_EQ(saves, 1);
}

TEST(OrderGridTest, BoardRowsAreChosenWholeOneAtATimeAndNeverEdited) {
  QStandardItemModel model(3, 4);
  QTableView grid;
  grid.setModel(&model);
  SetUpOrderRows(&grid);
  EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(grid.selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(grid.verticalHeader()->isHidden());
  EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 20);
  EXPECT_FALSE(grid.wordWrap());
  // In single selection the second call replaces the first, so of rows 1 and 2 just row 2 stays
  // chosen.
  grid.selectRow(1);
  grid.selectRow(2);
  const QModelIndexList chosen = grid.selectionModel()->selectedRows();
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen.front().row(), 2);
}

}  // namespace
