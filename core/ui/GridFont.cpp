#include "core/ui/GridFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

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
  int designed = rows->property(kDesignedRowHeight).toInt();
  if (designed <= 0) {
    designed = rows->defaultSectionSize();
    rows->setProperty(kDesignedRowHeight, designed);
  }
  rows->setDefaultSectionSize(std::max(designed, QFontMetrics(font).height() + 6));
}
