/*
 * Gives order grids their common look and their export menu. The set-up functions fix selection,
 * editing and row height, and WidenOrderGridColumns adjusts widths once there are rows. Both menu
 * builders end in the one that takes a callback; the prefix version passes it SaveOrderGrid.
 */
#include "staffing/orders/OrderGrid.h"

#include "core/print/GridWorkbook.h"
#include "core/ui/FixedColumnTableView.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include <algorithm>
#include <utility>

// Set the model first: Qt ignores a width for a column the header does not have yet.
void SetUpOrderGrid(QTableView* grid, const QVector<int>& widths) {
  grid->verticalHeader()->setVisible(false);
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->verticalHeader()->setMinimumSectionSize(20);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setWordWrap(false);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  for (int i = 0; i < widths.size(); ++i) grid->setColumnWidth(i, widths[i]);
}

void SetUpOrderRows(QTableView* grid) {
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->setWordWrap(false);
}

// Does nothing for a plain QTableView or without a model. Only the first 200 rows are measured,
// which bounds the cost on long lists; a longer text in row 201 widens nothing.
void WidenOrderGridColumns(QTableView* grid) {
  auto* fixed = qobject_cast<FixedColumnTableView*>(grid);
  if (!fixed || !grid->model()) return;
  const int rows = std::min(grid->model()->rowCount(), 200);
  for (int row = 0; row < rows; ++row) fixed->widenColumnsForRow(row, 6, 400);
}

QMenu* MakeOrderGridMenu(QWidget* owner, QTableView* grid, const QString& filePrefix) {
  return MakeOrderGridMenu(owner, grid, [grid, filePrefix] { SaveOrderGrid(grid, filePrefix); });
}

QMenu* MakeOrderGridMenu(QWidget* owner, QTableView* grid, std::function<void()> onExport) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(QStringLiteral("PopupMenuGrid"));
  QAction* excel = menu->addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
  excel->setObjectName(QStringLiteral("PopUpExcel"));
  QObject::connect(excel, &QAction::triggered, grid, std::move(onExport));
  // SetUpOrderRows does not set this policy, and without it Qt never sends the request signal
  // below.
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                   [menu, grid](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
  return menu;
}

QString SaveOrderGrid(QTableView* grid, const QString& filePrefix) {
  GridSaveRequest request;
  request.DefaultFileName = DatedWorkbookName(filePrefix);
  return SaveGridAsWorkbook(grid, request);
}
