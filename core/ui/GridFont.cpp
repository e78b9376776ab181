/*
 * Sets a list grid's font and adapts row heights and column widths to it. ApplyGridFont() comes
 * first, since FitGridColumnsToFont() takes the grid's and header's current fonts as the new ones.
 */
#include "core/ui/GridFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cmath>

void ApplyGridFont(QTableView* grid, const QFont& font) {
  if (!grid) return;
  grid->setFont(font);
  QHeaderView* titles = grid->horizontalHeader();
  titles->setFont(font);
  titles->updateGeometry();
  titles->viewport()->update();
  // Rows tall enough for the font, not lower than designed (kept on the first call).
  static const char* const kDesignedRowHeight = "quorvelaDesignedRowHeight";
  QHeaderView* rows = grid->verticalHeader();
  // The designed height must be remembered because the default size is overwritten below;
  // otherwise rows could not shrink back after a large font. With 22 designed, a font 14 high
  // gives max(22, 20) = 22 and one 24 high gives 30.
  int designed = rows->property(kDesignedRowHeight).toInt();
  if (designed <= 0) {
    designed = rows->defaultSectionSize();
    rows->setProperty(kDesignedRowHeight, designed);
  }
  rows->setDefaultSectionSize(std::max(designed, QFontMetrics(font).height() + 6));
}

namespace {
// How wide the font writes the texts of a list: digits, Latin letters and Hangul.
double sampleWidth(const QFont& font) {
  return QFontMetricsF(font).horizontalAdvance(QStringLiteral("0123456789 ABCabc 가나다라마바사"));
}
}  // namespace

void FitGridColumnsToFont(QTableView* grid, const QFont& before) {
  if (!grid || !grid->model()) return;
  const double was = sampleWidth(before);
  // Guards the division below.
  if (was <= 0) return;
  const double ratio = sampleWidth(grid->font()) / was;
  QHeaderView* titles = grid->horizontalHeader();
  const QFontMetrics titleMetrics(titles->font());
  for (int column = 0; column < grid->model()->columnCount(); ++column) {
    // A hidden column reports width 0, and setting a width must not bring it back.
    if (grid->isColumnHidden(column) || grid->columnWidth(column) <= 0) continue;
    const QString title = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int titleWidth = titleMetrics.horizontalAdvance(title) + 12;
    const int scaled = int(std::lround(grid->columnWidth(column) * ratio));
    // If the sample grows from 200 to 250, an 80 pixel column becomes 100; a title needing 110
    // with its margin would win instead.
    grid->setColumnWidth(column, std::max(scaled, titleWidth));
  }
}
