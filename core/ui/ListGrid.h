#pragma once
// What every list grid of the registers' dialogs shares: a read-only grid that
// selects whole rows, its pop-up menu (font choice and layout reset), the yellow
// column of the current order and the fixed cells in the window's colour.
//
//   SetUpListGrid(DBGrid1);
//   PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, "PJPartAll");
//   MarkOrderColumn(model, table);        // after the table's order changed

#include <QString>

class DataSet;
class DataSetGridModel;
class QMenu;
class QTableView;
class QWidget;

// Row selection, no editing, no row header, rows 20 pixels high, the selection
// always shown.
void SetUpListGrid(QTableView* grid);

// The grid's pop-up menu with its two items (object names PopUpFont, PopUpReset):
// "&1. 폰트지정 - …" runs ChooseGridFont, "&2. 셀순서 초기화 - …" ResetGridLayout(layoutKey).
QMenu* MakeGridPopupMenu(QWidget* owner, QTableView* grid, const QString& layoutKey);

// The font dialog with the grid's font name and size; on OK the grid and its title
// row take the chosen name and size (a size that is not a number leaves the size).
// True when the font changed.
bool ChooseGridFont(QTableView* grid);

// The column showing the field of the table's current tag turns yellow, every other
// one white (no tag, or no column of its field: all white).
void MarkOrderColumn(DataSetGridModel* model, DataSet& table);

// The fixed cells (title row) of the grid in the window's colour (0x00BBGGRR).
void PaintFixedCells(QTableView* grid, unsigned int windowsColour);
