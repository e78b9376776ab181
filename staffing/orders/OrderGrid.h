#pragma once
// What the grids of order entry, its site search and the dispatch roster share: the
// designed column widths, rows 20 pixels high, and the pop-up menu whose one entry
// saves the grid as shown to an .xlsx workbook (SaveGridAsWorkbook) proposed as
// <prefix>-YY-MM-DD.xlsx in <program>\DOC.

#include <QString>
#include <QVector>

#include <functional>

class QMenu;
class QTableView;
class QWidget;

void SetUpOrderGrid(QTableView* grid, const QVector<int>& widths);
// The rows of the order boards: chosen whole and one at a time, read-only, 20 pixels
// high and fixed, no row headers, no wrapping.
void SetUpOrderRows(QTableView* grid);
// Widens the columns whose texts (of the first rows shown) need more room than the
// designed width, so that no date, code or name is cut. Never narrows a column.
void WidenOrderGridColumns(QTableView* grid);

// The menu (object name PopupMenuGrid) with "&1. 엑셀로 저장하기 - 화면에 보이는 자료를
// 엑셀파일로 저장합니다" (object name PopUpExcel).
QMenu* MakeOrderGridMenu(QWidget* owner, QTableView* grid, const QString& filePrefix);
// The same menu running onExport (a window's own save) instead.
QMenu* MakeOrderGridMenu(QWidget* owner, QTableView* grid, std::function<void()> onExport);

// The save itself, as the menu entry runs it. The file written; empty when cancelled or failed.
QString SaveOrderGrid(QTableView* grid, const QString& filePrefix);
