/*
 * Gives a table view that lists calls its fixed look, then sizes its columns to the loaded texts.
 * The set-up comes first: its chunkRows limits how many rows resizeColumnsToContents measures
 * later.
 */
#include "frontdesk/calllog/CallGrid.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int kRowHeight = 19;

}  // namespace

void SetUpCallGrid(QTableView* grid, int chunkRows, CallGridLook look) {
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  if (look.exactRows) {
    grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  }
  grid->setWordWrap(false);
  grid->horizontalHeader()->setHighlightSections(false);
  if (look.stretchLastColumn) grid->horizontalHeader()->setStretchLastSection(true);
  grid->horizontalHeader()->setResizeContentsPrecision(chunkRows);
}

void FitCallColumns(QTableView* grid, const QVector<GridColumn>& designed) {
  const QAbstractItemModel* model = grid->model();
  if (!model) return;
  if (model->rowCount() == 0) {
    // Without rows there are just the column titles to measure, so the designed widths are set
    // instead.
    for (int c = 0; c < designed.size(); ++c) grid->setColumnWidth(c, designed[c].width);
    return;
  }
  grid->resizeColumnsToContents();
  // The cap is applied after the padding: a column measured at 120 pixels becomes 124, one
  // measured at 598 becomes 600.
  for (int c = 0; c < model->columnCount(); ++c)
    grid->setColumnWidth(c, std::min(grid->columnWidth(c) + kCallColumnPadding, kWidestCallColumn));
}
