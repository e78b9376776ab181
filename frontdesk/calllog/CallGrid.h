#pragma once
// The look of the grids that list calls (the call log and the call-history windows):
// whole rows chosen one at a time, nothing edited, no row header, rows 19 pixels high,
// no wrapping, column titles that never light up; fitting columns to their texts
// looks at as many rows as the model takes at a time.
//
//   SetUpCallGrid(AdvStringGrid1, CallLogModel::kChunk);
//   FitCallColumns(AdvStringGrid1, CallLogModel::designedColumns());  // after a load

#include "core/ui/GridLayout.h"

#include <QVector>

class QTableView;

// A column fitted to its texts is this much wider than they are, and never wider
// than kWidestCallColumn.
constexpr int kCallColumnPadding = 4;
constexpr int kWidestCallColumn = 600;

struct CallGridLook {
  // The header's smallest row height is 19 pixels too, and the grid scrolls by whole
  // rows.
  bool exactRows = true;
  // The last column takes the width left over.
  bool stretchLastColumn = false;
};

void SetUpCallGrid(QTableView* grid, int chunkRows, CallGridLook look = {});

// Each column as wide as its widest text plus 4 pixels, at most 600. A grid without
// rows keeps the designed widths (none given: the widths it has).
void FitCallColumns(QTableView* grid, const QVector<GridColumn>& designed = {});
