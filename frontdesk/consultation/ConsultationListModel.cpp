/*
 * Feeds a grid from a list of record numbers and reads the field texts only when a cell asks for
 * them. A reload collects the numbers under the DataSet's order and filter, and opens a separate
 * cursor on the same table. A cell request goes from row to record number, then to the cached
 * texts of that record, and moves the cursor only on a miss. Memo fields bypass the cache and are
 * read at each request. Cached texts stay as first read until the cache is emptied.
 */
#include "frontdesk/consultation/ConsultationListModel.h"

#include "core/lib/Cp949.h"
#include "core/lib/DateTimeRule.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"
#include "engine/xbase/Table.h"
#include "frontdesk/consultation/ConsultationRecord.h"
#include "frontdesk/consultation/ViewRows.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace {

// Counted in records, not cells; on reaching it the whole cache is dropped, and visible rows fill
// it again.
constexpr int kCacheLimit = 2048;

GridColumn column(int number, int width, char align = 'L') {
  QString caption = consultation::caption(number);
  return {consultation::fieldName(number), caption, width, align};
}

}  // namespace

ConsultationListModel::ConsultationListModel(QObject* parent) : GridColumnsModel(parent) {
  setColumns(registerColumns());
}

ConsultationListModel::~ConsultationListModel() = default;

QVector<GridColumn> ConsultationListModel::registerColumns() {
  return {column(1, 80),  column(2, 45),  column(3, 70),  column(4, 160), column(10, 80), column(5, 105),
          column(12, 105), column(6, 200), column(77, 40, 'C'), column(7, 80), column(9, 70), column(8, 45),
          column(11, 120), column(13, 120), column(14, 120), column(15, 120), column(16, 120)};
}

QVector<GridColumn> ConsultationListModel::seekColumns() {
  return {column(1, 80),  column(2, 45),  column(3, 70),  column(4, 160), column(5, 105), column(12, 105),
          column(6, 200), column(77, 40, 'C'), column(7, 80), column(8, 45), column(9, 70)};
}

int ConsultationListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// The cursor goes before the table, as both hold on to it. The field names stay, but with no rows
// left text() returns before it touches the table.
void ConsultationListModel::release() {
  beginResetModel();
  rows_.clear();
  cache_.clear();
  cursor_.reset();
  table_.reset();
  endResetModel();
}

void ConsultationListModel::reload(DataSet* data) {
  beginResetModel();
  rows_.clear();
  cache_.clear();
  cursor_.reset();
  table_.reset();
  fields_.clear();
  try {
    if (data && data->isOpen()) {
      table_ = data->sharedTable();
      cursor_ = std::make_unique<xbase::Cursor>(table_);
      for (const xbase::FieldDef& f : table_->fields()) fields_ << QString::fromStdString(f.name);
      rows_ = CollectViewRows(table_, data->cursor().order(), data->cursor().filter());
    }
  } catch (...) {
    // The reset must be ended before the error goes on, or attached views would stay in the middle
    // of it. Clearing the rows keeps a partial list from showing.
    rows_.clear();
    endResetModel();
    throw;
  }
  endResetModel();
}

quint32 ConsultationListModel::recordAt(int row) const {
  return row >= 0 && row < rowCount() ? rows_[std::size_t(row)] : 0;
}

// Searches the rows from the top, so the cost grows with the list. Record 0 is refused first
// because recordAt() uses it for "no row".
int ConsultationListModel::rowOfRecord(quint32 recno) const {
  if (recno == 0) return -1;
  const auto it = std::find(rows_.begin(), rows_.end(), recno);
  return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

void ConsultationListModel::setMarkedField(const QString& field) {
  if (marked_ == field) return;
  marked_ = field;
  // Only the background role is announced, since the texts have not changed.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void ConsultationListModel::forgetTexts() {
  cache_.clear();
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The reference points into the cache and holds only until the next insert or clear, so text()
// copies its value out at once. The list runs parallel to fields_, which is why a memo still takes
// an empty place. A failed read is cached too, as an empty list.
const QStringList& ConsultationListModel::rowTexts(int row) const {
  const quint32 recno = recordAt(row);
  auto it = cache_.constFind(recno);
  if (it != cache_.constEnd()) return *it;
  if (cache_.size() >= kCacheLimit) cache_.clear();
  QStringList texts;
  try {
    if (cursor_ && recno > 0) {
      // The cursor is shared with the memo reads in text(), so it is positioned anew before each
      // read.
      cursor_->go(recno);
      if (!cursor_->eof()) {
        for (int i = 0; i < fields_.size(); ++i) {
          const xbase::FieldDef& f = table_->fields()[std::size_t(i)];
          if (f.type == xbase::FieldType::Memo)
            texts << QString();  // read on request only (text())
          else
            texts << TrimText(cp949::decode(QByteArray::fromStdString(cursor_->getString(f.name))));
        }
      }
    }
  } catch (const xbase::Error&) {
    texts.clear();  // an unreadable record shows nothing
  }
  return *cache_.insert(recno, texts);
}

QString ConsultationListModel::text(int row, const QString& field) const {
  if (row < 0 || row >= rowCount()) return {};
  const int i = fields_.indexOf(field.toUpper());
  if (i < 0) return {};
  if (table_->fields()[std::size_t(i)].type == xbase::FieldType::Memo) {
    try {
      cursor_->go(recordAt(row));
      return cp949::decode(QByteArray::fromStdString(cursor_->getMemo(field.toStdString())));
    } catch (const xbase::Error&) {
      return {};
    }
  }
  // value() gives an empty string when the record could not be read and its list is empty.
  return rowTexts(row).value(i);
}

QVariant ConsultationListModel::cellData(int row, const QString& field, int role) const {
  if (role == Qt::DisplayRole) {
    QString t = text(row, field);
    // The pair is replaced first so that a Windows line break becomes one blank; the other way
    // round its carriage return would be left behind.
    t.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return datetime::displayed(t);
  }
  if (role == Qt::BackgroundRole) return QBrush(field == marked_ ? QColor(Qt::yellow) : QColor(Qt::white));
  return {};
}
