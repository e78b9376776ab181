/*
 * Serves a grid from a list of record numbers and reads field texts when they are asked for.
 * Setting or reloading the DataSet fills rows_; a cell then goes from data() through cellData()
 * and text() to rowTexts(), which moves the model's own reader_ to the record and keeps the texts
 * in cache_. The cache is keyed by record number, not by row, so it must be dropped when record
 * contents change.
 */
#include "core/ui/DataSetGridModel.h"

#include "core/data/OrderedRecords.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateTimeRule.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"

#include <QBrush>

#include <algorithm>

namespace {

constexpr int kCacheLimit = 4096;
const QColor kMarked(255, 255, 0);
const QColor kPlain(255, 255, 255);

QString fieldText(xbase::Cursor& c, const QString& field) {
  const std::string name = field.toStdString();
  // A column whose field the table lacks shows blank cells instead of raising an error.
  if (c.table().fieldIndex(name) < 0) return QString();
  const std::string bytes = c.getString(name);
  return TrimRightText(cp949::decode(QByteArray(bytes.data(), qsizetype(bytes.size()))));
}

}  // namespace

DataSetGridModel::DataSetGridModel(QObject* parent) : GridColumnsModel(parent) {}

DataSetGridModel::~DataSetGridModel() = default;

void DataSetGridModel::openReader() {
  // The old reader goes first, so a null or closed DataSet leaves none behind.
  reader_.reset();
  if (data_ && data_->isOpen()) reader_ = std::make_unique<xbase::Cursor>(data_->sharedTable());
}

void DataSetGridModel::setDataSet(DataSet* data, bool readRows) {
  data_ = data;
  openReader();
  if (readRows)
    reload();
  else
    setRecords({});
}

void DataSetGridModel::clear() {
  beginResetModel();
  rows_.clear();
  cache_.clear();
  endResetModel();
}

void DataSetGridModel::reload(std::size_t limit) {
  std::vector<std::uint32_t> rows;
  if (data_ && data_->isOpen()) {
    // Covers a DataSet that was still closed at setDataSet() and has been opened since.
    if (!reader_) openReader();
    try {
      rows = ListRecordsInOrder(*data_, limit);
    } catch (...) {
      // Rows of the former order or filter must not stay on screen, so the model is emptied before
      // the error goes on.
      clear();
      throw;
    }
  } else {
    reader_.reset();
  }
  setRecords(std::move(rows));
}

void DataSetGridModel::setRecords(std::vector<std::uint32_t> records) {
  beginResetModel();
  rows_ = std::move(records);
  cache_.clear();
  endResetModel();
}

std::uint32_t DataSetGridModel::recordAt(int row) const {
  return row >= 0 && row < rowCount() ? rows_[std::size_t(row)] : 0;
}

int DataSetGridModel::rowOfRecord(std::uint32_t recno) const {
  // recordAt() gives 0 for a row outside the list, so 0 never matches a row. The search below is
  // linear in the number of rows.
  if (recno == 0) return -1;
  const auto it = std::find(rows_.begin(), rows_.end(), recno);
  return it == rows_.end() ? -1 : int(it - rows_.begin());
}

int DataSetGridModel::removeRecord(std::uint32_t recno) {
  const int row = rowOfRecord(recno);
  if (row < 0) return -1;
  beginRemoveRows(QModelIndex(), row, row);
  rows_.erase(rows_.begin() + row);
  // Other entries stay valid although the rows below move up, because their record numbers do not
  // change.
  cache_.remove(recno);
  endRemoveRows();
  return row;
}

void DataSetGridModel::forgetTexts() {
  cache_.clear();
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataSetGridModel::setMarkedField(const QString& field) {
  marked_ = field;
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void DataSetGridModel::setColumnColour(int column, const QColor& colour) {
  columnColours_.insert(column, colour);
  if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::BackgroundRole});
}

int DataSetGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// Returns a reference into cache_, which the next call may invalidate by inserting or clearing;
// text() copies its value at once. The row must be in range, which text() checks.
const QHash<QString, QString>& DataSetGridModel::rowTexts(int row, const QString& field) const {
  const std::uint32_t recno = recordAt(row);
  auto it = cache_.find(recno);
  // A column switched to another field since the row was read reads it again.
  if (it != cache_.end() && (field.isEmpty() || it->contains(field))) return *it;
  // The whole cache is dropped at the limit; rows still on screen are simply read again when next
  // painted.
  if (cache_.size() >= kCacheLimit) cache_.clear();
  QHash<QString, QString> texts;
  if (reader_) {
    try {
      reader_->go(recno);
      if (!reader_->eof()) {
        for (const GridColumn& c : columns()) {
          if (!texts.contains(c.field)) texts.insert(c.field, fieldText(*reader_, c.field));
        }
        if (!field.isEmpty() && !texts.contains(field)) texts.insert(field, fieldText(*reader_, field));
      }
    } catch (const xbase::Error&) {
      // An unreadable record shows blank cells.
    }
  }
  // An empty entry is stored even when the read failed. The test above then finds the field, and
  // the record is not read again at each repaint.
  if (!field.isEmpty() && !texts.contains(field)) texts.insert(field, QString());
  return *cache_.insert(recno, texts);
}

QString DataSetGridModel::text(int row, const QString& field) const {
  if (row < 0 || row >= rowCount()) return {};
  return rowTexts(row, field).value(field);
}

QVariant DataSetGridModel::cellData(int row, const QString& field, int role) const {
  if (row < 0 || row >= rowCount()) return {};
  // The cache holds the text as read; the conversion for display is applied here, so text() still
  // returns the unconverted value.
  if (role == Qt::DisplayRole) return datetime::displayed(text(row, field));
  if (role == Qt::BackgroundRole) return QBrush(!marked_.isEmpty() && field == marked_ ? kMarked : kPlain);
  return {};
}

QVariant DataSetGridModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::BackgroundRole && index.isValid()) {
    // Looked up before the base class is asked, which is why a column's own colour wins over the
    // yellow marking.
    const auto it = columnColours_.find(index.column());
    if (it != columnColours_.end()) return QBrush(*it);
  }
  return GridColumnsModel::data(index, role);
}
