#pragma once
// The pieces every list window of the registers builds the same way: the window's
// list font, the grid on its model, the "position / count" label, the window colour
// on the window and the grid's title row, moving by rows, and a window that sees the
// keys before its grid and buttons do.
//
//   UseListFont(this);
//   model_ = new DataSetGridModel(this);
//   model_->setColumns(columns);
//   DBGrid1 = NewListGrid(this, model_);
//   StaticTextRec = NewCounterLabel(this, 140);
//   SendKeysToWindow(this, DBGrid1);       // at the end of the constructor
//   ...
//   PaintListWindow(this, DBGrid1);        // when the window is first shown

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <utility>

class DataSetGridModel;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

// The window's font: 굴림, 10 points.
void UseListFont(QWidget* window);

// A list grid ("DBGrid1", SetUpListGrid) on the model, whose columns are set.
QTableView* NewListGrid(QWidget* owner, DataSetGridModel* model);

// The sunken, centred label of the record counter ("StaticTextRec").
QLabel* NewCounterLabel(QWidget* owner, int minimumWidth);

// The window colour on the window and on the grid's title row; returns the colour.
unsigned int PaintListWindow(QWidget* window, QTableView* grid);

// The grid's current row, -1 when there is none.
int CurrentGridRow(const QTableView* grid);
// The record number of the current row, 0 when there is none.
std::uint32_t CurrentGridRecord(const QTableView* grid, const DataSetGridModel* model);
// "position / count" of the current row ("0 / count" with none).
QString GridCounterText(const QTableView* grid, const DataSetGridModel* model);
// Makes row (held within the rows there are) current in the column that is current,
// and scrolls to it; nothing on an empty grid.
void GoToGridRow(QTableView* grid, const DataSetGridModel* model, int row);

// After a delete was tried on recno: when the record is gone its row goes and the
// row that took its place (or the last one) becomes current; otherwise the rows are
// read again as they are now.
void DropGridRecord(QTableView* grid, DataSetGridModel* model, std::uint32_t recno, bool gone);

// The grid and every push button of the window pass their key presses to the window's
// event filter first.
void SendKeysToWindow(QWidget* window, QTableView* grid);

// A key and the button it presses.
using KeyButton = std::pair<int, QPushButton*>;
// When the key (without modifiers but the keypad's) is one of keys, its button is
// clicked if it is enabled, and true is returned; otherwise false.
bool PressKeyButton(const QKeyEvent* e, std::initializer_list<KeyButton> keys);
