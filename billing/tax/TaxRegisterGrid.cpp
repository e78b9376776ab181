/*
 * Reads and sets a grid's current row; a move keeps the column that was current, or takes column 0
 * when no cell was.
 */
#include "billing/tax/TaxRegisterGrid.h"

#include <QAbstractItemModel>
#include <QTableView>

int taxdoc::CurrentGridRow(QTableView* grid) {
  const QModelIndex i = grid->currentIndex();
  return i.isValid() ? i.row() : 0;
}

void taxdoc::SelectGridRow(QTableView* grid, int row) {
  QAbstractItemModel* m = grid->model();
  if (!m || row < 0 || row >= m->rowCount()) return;
  const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
  const QModelIndex i = m->index(row, column);
  grid->setCurrentIndex(i);
  grid->scrollTo(i);
}
