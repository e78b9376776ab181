/*
 * Feeds a list view either from lines of its own or straight from a recipient block. A set block_
 * wins over lines_, and setLines and viewBlock switch between the two inside a model reset.
 */
#include "sms/RecipientListModel.h"

void RecipientListModel::setLines(const QStringList& lines) {
  beginResetModel();
  block_ = nullptr;
  lines_ = lines;
  endResetModel();
}

void RecipientListModel::addLine(const QString& line) {
  if (block_) {
    setLines({line});
    return;
  }
  beginInsertRows(QModelIndex(), int(lines_.size()), int(lines_.size()));
  lines_ << line;
  endInsertRows();
}

void RecipientListModel::viewBlock(const SmsRecipients* block) {
  beginResetModel();
  block_ = block;
  lines_.clear();
  endResetModel();
}

void RecipientListModel::refresh() {
  // Announces changed text only. When the block's Count has changed, viewBlock has to be called
  // again, as no row is added or removed here.
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

QString RecipientListModel::line(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  if (!block_) return lines_.at(row);
  // Rows count from 0 and entries from 1: row 0 shows entry 1.
  const SmsEntry& e = block_->entry(row + 1);
  return SmsListLine(e.Mark, row + 1, e.Phone, e.Name);
}

int RecipientListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return block_ ? block_->Count : int(lines_.size());
}

QVariant RecipientListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return line(index.row());
}
