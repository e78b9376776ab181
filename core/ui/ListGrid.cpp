/*
 * Gives list grids their common look and pop-up menu and carries out the menu's choices.
 * SetUpListGrid() should run on a grid that uses MakeGridPopupMenu(), because the menu opens on a
 * signal that the grid sends only under the policy set there.
 */
#include "core/ui/ListGrid.h"

#include "core/data/DataSet.h"
#include "core/lib/NumberText.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/FontChange.h"
#include "core/ui/GridFont.h"
#include "core/ui/GridLayout.h"
#include "core/ui/WindowSettings.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>

void SetUpListGrid(QTableView* grid) {
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setHighlightSections(false);
  grid->setWordWrap(false);
  // Without this policy customContextMenuRequested is never emitted and the pop-up menu stays
  // closed.
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
}

QMenu* MakeGridPopupMenu(QWidget* owner, QTableView* grid, const QString& layoutKey) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(QStringLiteral("PopupMenuGrid"));
  QAction* font = menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  font->setObjectName(QStringLiteral("PopUpFont"));
  QAction* reset = menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
  reset->setObjectName(QStringLiteral("PopUpReset"));
  QObject::connect(font, &QAction::triggered, grid, [grid] { ChooseGridFont(grid); });
  // The key is captured by value because the action can fire long after the caller's string is
  // gone.
  QObject::connect(reset, &QAction::triggered, grid, [layoutKey] { ResetGridLayout(layoutKey); });
  QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                   [menu, grid](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
  return menu;
}

bool ChooseGridFont(QTableView* grid) {
  TFormFontChange dialog(grid->window());
  dialog.FontName = grid->font().family();
  dialog.FontSizeText = QString::number(grid->font().pointSize());
  if (dialog.exec() != QDialog::Accepted) return false;
  // The old font is kept because the column widths are refitted from it after the new one has been
  // applied.
  const QFont before = grid->font();
  QFont font = before;
  font.setFamily(dialog.chosenFontName());
  const int size = StrToIntLenient(dialog.chosenSizeText());
  // A size of 0 or less keeps the old one, while the chosen family is still applied.
  if (size > 0) font.setPointSize(size);
  ApplyGridFont(grid, font);
  FitGridColumnsToFont(grid, before);  // the columns follow the font, as rows and titles do
  return true;
}

void MarkOrderColumn(DataSetGridModel* model, DataSet& table) {
  // Stays empty for a closed table, which clears the mark.
  QString field;
  if (table.isOpen()) field = QString::fromStdString(table.cursor().orderName());
  model->setMarkedField(field);
}

void PaintFixedCells(QTableView* grid, unsigned int windowsColour) {
  const QColor c = ColorFromWindows(windowsColour);
  grid->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section { background-color: %1; border: 1px solid #a0a0a0; padding: 2px; }")
          .arg(c.name()));
}
