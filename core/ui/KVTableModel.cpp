/*
 * Feeds a grid from a list of record numbers; the texts are fetched through the table's cursor
 * whenever the view asks for them. The rows come from the last refresh(), which therefore has to
 * run after records are added or removed. Painting moves the shared cursor, so other code must go
 * to its record again before using it.
 */
#include "core/ui/KVTableModel.h"

#include "core/ui/KVTable.h"

#include "core/lib/Cp949.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QTableView>

KVTableModel::KVTableModel(DataSet& table, const QString& column, QObject* parent)
    : QAbstractTableModel(parent), table_(table), column_(column.trimmed().toUpper()) {
  refresh();
}

void KVTableModel::refresh() {
  // A reset makes attached views lose their current row; rowOf() finds it again from a remembered
  // record number.
  beginResetModel();
  recnos_.clear();
  if (table_.isOpen()) {
    xbase::Cursor& c = table_.cursor();
    // Remembers the position, with 0 standing for eof. The record is restored after the walk, the
    // previous order is not.
    const std::uint32_t keep = c.eof() ? 0 : c.recno();
    c.setOrder(0);
    for (c.first(); !c.eof(); c.next()) recnos_.push_back(c.recno());
    if (keep) c.go(keep);
  }
  endResetModel();
}

std::uint32_t KVTableModel::recnoAt(int row) const {
  // Record numbers start at 1, so 0 is free to mean "no such row", and storedText() relies on
  // that.
  return row >= 0 && row < int(recnos_.size()) ? recnos_[std::size_t(row)] : 0;
}

int KVTableModel::rowOf(std::uint32_t recno) const {
  for (std::size_t i = 0; i < recnos_.size(); ++i)
    if (recnos_[i] == recno) return int(i);
  return -1;
}

QString KVTableModel::storedText(int row) const {
  const std::uint32_t r = recnoAt(row);
  if (!r || !table_.isOpen()) return {};
  xbase::Cursor& c = table_.cursor();
  c.go(r);
  // The field handle belongs to one opening of the table and is looked up again when the table no
  // longer owns it, as on the first call.
  if (!c.table().owns(field_)) field_ = c.field(column_.toStdString());
  return table_.text(field_);
}

int KVTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(recnos_.size()); }
int KVTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant KVTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) {
    // Record 7 shows as three blanks and "7"; a number longer than four digits is not cut.
    if (index.column() == 0) return QString::number(recnoAt(index.row())).rightJustified(4, QLatin1Char(' '));
    return storedText(index.row()).trimmed();
  }
  if (role == Qt::BackgroundRole && index.column() == 0) return QBrush(QColor(Qt::yellow));
  if (role == Qt::TextAlignmentRole && index.column() == 0) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant KVTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  // The list's title (" 상담제목" for KVFRONT06), not its field name.
  return section == 0 ? QStringLiteral("SEQ") : KVTableCaption(column_).trimmed();
}

QTableView* makeKVTableGrid(KVTableModel* model, QWidget* parent) {
  auto* grid = new QTableView(parent);
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->setColumnWidth(0, 50);
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}
