/*
 * Serves ready-made cells to a Qt view as a flat, read-only table. setRows swaps in all rows under
 * a model reset, while setText changes one cell and signals just that one, so selection and scroll
 * position survive. Reads go through cell(), which answers positions outside the table with an
 * empty cell.
 */
#include "staffing/orders/CellGridModel.h"

#include "core/lib/DateTimeRule.h"
#include "core/ui/WindowSettings.h"

#include <QBrush>

CellGridModel::CellGridModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

void CellGridModel::setRows(std::vector<std::vector<GridCell>> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  // Each row is cut or filled up to the header count; cell() and setText() check a column against
  // that count only and then index the row directly.
  for (auto& r : rows_) r.resize(std::size_t(headers_.size()));
  endResetModel();
}

void CellGridModel::setText(int row, int column, const QString& text) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
  GridCell& c = rows_[std::size_t(row)][std::size_t(column)];
  if (c.text == text) return;
  c.text = text;
  const QModelIndex i = index(row, column);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

const GridCell& CellGridModel::cell(int row, int column) const {
  // Static, because the method returns a reference that must outlive the call.
  static const GridCell empty;
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return empty;
  return rows_[std::size_t(row)][std::size_t(column)];
}

// A valid parent is a cell, and cells have no children here, hence 0.
int CellGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int CellGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(headers_.size()); }

QVariant CellGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const GridCell& c = cell(index.row(), index.column());
  switch (role) {
    case Qt::DisplayRole:
      // The text is converted only for display; cell() and text() still give it as it was set.
      return datetime::displayed(c.text);
    case Qt::ForegroundRole:
      if (c.coloured) return QBrush(ColorFromWindows(c.font));
      return {};
    case Qt::BackgroundRole:
      if (c.coloured && !c.fontOnly) return QBrush(ColorFromWindows(c.background));
      return {};
    case Qt::CheckStateRole:
      // A negative check means no box at all; 0 is an empty box and a positive value a ticked one.
      if (c.check < 0) return {};
      return c.check ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      return int(c.align);
    default:
      return {};
  }
}

QVariant CellGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
    return headers_[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CellGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Without Qt::ItemIsUserCheckable the standard delegate draws the box but does not toggle it on
  // a click.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
