/*
 * Builds the common parts of a list window and moves its grid by rows. The row helpers read the
 * grid's current index and ask the model for the matching record, so grid and model must be the
 * pair joined in NewListGrid(). Key presses reach the window first through SendKeysToWindow(), and
 * PressKeyButton() turns them into button clicks.
 */
#include "core/ui/ListWindow.h"

#include "core/lib/Settings.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/GridLayout.h"
#include "core/ui/ListGrid.h"
#include "core/ui/WindowSettings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

void UseListFont(QWidget* window) {
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  window->setFont(f);
}

QTableView* NewListGrid(QWidget* owner, DataSetGridModel* model) {
  auto* grid = new QTableView(owner);
  grid->setObjectName(QStringLiteral("DBGrid1"));
  SetUpListGrid(grid);
  AttachGridModel(grid, model);
  return grid;
}

QLabel* NewCounterLabel(QWidget* owner, int minimumWidth) {
  auto* label = new QLabel(owner);
  label->setObjectName(QStringLiteral("StaticTextRec"));
  label->setMinimumWidth(minimumWidth);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  return label;
}

unsigned int PaintListWindow(QWidget* window, QTableView* grid) {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(window, colour);
  PaintFixedCells(grid, colour);
  return colour;
}

int CurrentGridRow(const QTableView* grid) {
  const QModelIndex i = grid->currentIndex();
  return i.isValid() ? i.row() : -1;
}

std::uint32_t CurrentGridRecord(const QTableView* grid, const DataSetGridModel* model) {
  return model->recordAt(CurrentGridRow(grid));
}

QString GridCounterText(const QTableView* grid, const DataSetGridModel* model) {
  const int count = model->rowCount();
  const int row = CurrentGridRow(grid);
  // Rows count from 0 and the label from 1, so row 0 of 12 shows "1 / 12".
  return QStringLiteral("%1 / %2").arg(count == 0 || row < 0 ? 0 : row + 1).arg(count);
}

void GoToGridRow(QTableView* grid, const DataSetGridModel* model, int row) {
  // Has to come before the clamp, whose upper bound would be -1 on an empty grid.
  if (model->rowCount() == 0) return;
  row = std::clamp(row, 0, model->rowCount() - 1);
  // With no current cell the column is -1, which would make an invalid index; column 0 is used
  // then.
  const QModelIndex index = model->index(row, std::max(0, grid->currentIndex().column()));
  grid->setCurrentIndex(index);
  grid->scrollTo(index);
}

void DropGridRecord(QTableView* grid, DataSetGridModel* model, std::uint32_t recno, bool gone) {
  if (!gone) {
    model->forgetTexts();
    return;
  }
  const int row = model->removeRecord(recno);
  // The next record has moved into the removed row. If row 4 of five rows went, four remain and
  // row 3 becomes current.
  GoToGridRow(grid, model, std::min(row, model->rowCount() - 1));
}

void SendKeysToWindow(QWidget* window, QTableView* grid) {
  grid->installEventFilter(window);
  // Covers only the buttons that exist at the time of the call, so it must follow their creation.
  for (QPushButton* b : window->findChildren<QPushButton*>()) b->installEventFilter(window);
}

bool PressKeyButton(const QKeyEvent* e, std::initializer_list<KeyButton> keys) {
  // The keypad flag is ignored so that Enter on the keypad counts as a key without modifiers.
  if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  for (const KeyButton& k : keys) {
    if (k.first != e->key()) continue;
    // A disabled button isn't clicked, yet the key still counts as used and goes no further.
    if (k.second->isEnabled()) k.second->click();
    return true;
  }
  return false;
}
