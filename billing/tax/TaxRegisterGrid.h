#pragma once
// Moving in the tax-document grids by row.

class QTableView;

namespace taxdoc {

// The grid's current row (0 when there is none).
int CurrentGridRow(QTableView* grid);
// Makes the row current and visible (nothing outside the rows).
void SelectGridRow(QTableView* grid, int row);

}  // namespace taxdoc
