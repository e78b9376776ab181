/*
 * Feeds the call grid from a window of the log that grows at both ends. reload and fetchOlder take
 * older calls from walkOlder, insertRecord places a single arrival by its key, and cellData reads
 * texts on demand through rowText. recnos_, keys_ and present_ describe the same rows and must
 * change together. Cached texts and date-time texts are filed by record number, so they stay right
 * when rows move. Walks and reads share the table's one cursor, so each of them places it anew.
 */
#include "frontdesk/calllog/CallLogModel.h"

#include "core/lib/DateTimeRule.h"
#include "core/lib/TextHelpers.h"
#include "frontdesk/calllog/CallRecorder.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr int kCacheLimit = 4096;

// The position in this list is the grid's column number. NO and RECNO are not read from the table:
// one is the row's position, the other the record number.
const char* const kFields[CallLogModel::kColumns] = {"NO",      "CIDDATE", "CIDTELE", "CIDLINE", "CIDNAME",
                                                     "CIDADDR", "CIDSERI", "CIDSNUM", "CIDDATA", "CIDMODE",
                                                     "CIDBUFF", "CIDSTAT", "CIDMEMO", "RECNO"};

int columnOfField(const QString& field) {
  for (int i = 0; i < CallLogModel::kColumns; ++i)
    if (field == QLatin1String(kFields[i])) return i;
  return -1;
}

}  // namespace

// Dates and times with leading zeros sort correctly as plain bytes: "2024.03.05" with "09:30"
// comes before the same date with "14:07". Two calls of the same minute fall back to the record
// number.
CallOrderKey CallOrderKeyOf(DataSet& table) {
  xbase::Cursor& c = table.cursor();
  const std::string date = c.getString("CIDDATE"), time = c.getString("CIDTIME");
  CallOrderKey key;
  key.when = QByteArray(date.data(), qsizetype(date.size())) + QByteArray(time.data(), qsizetype(time.size()));
  key.recno = c.recno();
  return key;
}

CallLogModel::CallLogModel(QObject* parent) : GridColumnsModel(parent) { setColumns(designedColumns()); }

// The captions, widths and alignments below and kFields are read with one index, so a new column
// needs an entry at the same place in each of them.
QVector<GridColumn> CallLogModel::designedColumns() {
  const char* const captions[kColumns] = {"순번",     "수신일시", "전화번호", "회선", "고객명", "고객주소", "고객번호",
                                          "cid일련번호", "수신번호", "C",        "B",    "S",      "메모",     "위치"};
  const int widths[kColumns] = {40, 140, 110, 70, 120, 200, 80, 170, 100, 20, 20, 20, 200, 50};
  const char aligns[kColumns] = {'R', 'L', 'L', 'L', 'L', 'L', 'L', 'L', 'L', 'C', 'C', 'C', 'L', 'R'};
  QVector<GridColumn> columns;
  for (int i = 0; i < kColumns; ++i)
    columns.push_back({QString::fromLatin1(kFields[i]), QString::fromUtf8(captions[i]), widths[i], aligns[i]});
  return columns;
}

int CallLogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(recnos_.size());
}

void CallLogModel::clear() {
  beginResetModel();
  table_ = nullptr;
  recnos_.clear();
  keys_.clear();
  present_.clear();
  dateTimes_.clear();
  cache_.clear();
  oldestReached_ = true;
  endResetModel();
}

void CallLogModel::reload(DataSet* table, int rows) {
  beginResetModel();
  table_ = table && table->isOpen() ? table : nullptr;
  recnos_.clear();
  keys_.clear();
  present_.clear();
  dateTimes_.clear();
  cache_.clear();
  oldestReached_ = true;
  if (table_) {
    // Must be false before the walk, because walkOlder returns nothing once the oldest call counts
    // as reached.
    oldestReached_ = false;
    // The walk gives the newest call first, and pushing each to the front leaves the oldest in row
    // 0.
    for (const CallOrderKey& k : walkOlder(0, rows)) {
      recnos_.push_front(k.recno);
      keys_.push_front(k);
      present_.insert(k.recno);
    }
  }
  endResetModel();
}

std::vector<CallOrderKey> CallLogModel::walkOlder(quint32 from, int count) {
  std::vector<CallOrderKey> found;
  if (!table_ || oldestReached_ || count <= 0) return found;
  try {
    xbase::Cursor& c = table_->cursor();
    c.setOrder("CIDDATE");
    if (from == 0) {
      c.last();
      if (c.eof()) {
        oldestReached_ = true;
        return found;
      }
    } else {
      // Going to the top row's record and one step back continues where the last walk stopped,
      // without a saved position.
      c.go(from);
      if (c.eof()) {
        oldestReached_ = true;
        return found;
      }
      c.prior();
      if (c.bof()) {
        oldestReached_ = true;
        return found;
      }
    }
    const xbase::Field date = c.field("CIDDATE"), time = c.field("CIDTIME");
    for (;;) {
      const quint32 r = c.recno();
      // A call already in the grid is passed over and does not count towards count.
      if (!present_.contains(r)) {
        const std::string_view d = c.view(date), t = c.view(time);
        found.push_back({QByteArray(d.data(), qsizetype(d.size())) + QByteArray(t.data(), qsizetype(t.size())), r});
      }
      // Stopping here leaves the flag unset even on the oldest call. For a log of exactly 200
      // calls, the first load takes them all and the next fetch finds nothing and sets it.
      if (int(found.size()) >= count) break;
      c.prior();
      if (c.bof() || c.eof()) {
        oldestReached_ = true;
        break;
      }
    }
  } catch (const xbase::Error&) {
    // What could be read stays; the rest of the log is not offered.
    oldestReached_ = true;
  }
  return found;
}

bool CallLogModel::canFetchOlder() const { return table_ && !oldestReached_; }

int CallLogModel::fetchOlder(int count) {
  if (!canFetchOlder() || recnos_.empty()) return 0;
  // The walk comes before beginInsertRows, which has to be told the exact number of new rows.
  const std::vector<CallOrderKey> older = walkOlder(recnos_.front(), count);
  if (older.empty()) return 0;
  const int n = static_cast<int>(older.size());
  beginInsertRows(QModelIndex(), 0, n - 1);
  for (const CallOrderKey& k : older) {
    recnos_.push_front(k.recno);
    keys_.push_front(k);
    present_.insert(k.recno);
  }
  endInsertRows();
  // The row numbers below have moved.
  emit dataChanged(index(n, 0), index(rowCount() - 1, 0));
  return n;
}

int CallLogModel::insertRecord(quint32 recno, const QString& dateTime) {
  // Kept even when no row is added below, so a call fetched later still shows this text. For a
  // call already in the grid it replaces the text shown.
  if (!dateTime.isEmpty()) dateTimes_.insert(recno, dateTime);
  cache_.remove(recno);
  if (present_.contains(recno)) {
    const int row = rowOfRecord(recno);
    if (row >= 0) emit dataChanged(index(row, 0), index(row, kColumns - 1));
    return row;
  }
  CallOrderKey key = keyOfRecord(recno);
  if (key.isNull()) key.recno = recno;  // unreadable: by its number alone
  // After every row that comes before it; new calls land at the bottom.
  int row = rowCount();
  while (row > 0 && key < keys_[std::size_t(row - 1)]) --row;
  // Adding it on top would make it the start of the next walk, and the calls between it and the
  // present top row would be missed.
  if (row == 0 && rowCount() > 0 && !oldestReached_) return -1;
  beginInsertRows(QModelIndex(), row, row);
  recnos_.insert(recnos_.begin() + row, recno);
  keys_.insert(keys_.begin() + row, key);
  present_.insert(recno);
  endInsertRows();
  // The row numbers below have moved.
  if (row + 1 < rowCount()) emit dataChanged(index(row + 1, 0), index(rowCount() - 1, 0));
  return row;
}

CallOrderKey CallLogModel::keyAt(int row) const {
  return row >= 0 && row < rowCount() ? keys_[std::size_t(row)] : CallOrderKey{};
}

// Moves the table's cursor to the record and leaves it there.
CallOrderKey CallLogModel::keyOfRecord(quint32 recno) const {
  if (!table_ || recno == 0) return {};
  try {
    xbase::Cursor& c = table_->cursor();
    c.go(recno);
    if (c.eof()) return {};
    return CallOrderKeyOf(*table_);
  } catch (const xbase::Error&) {
    return {};
  }
}

int CallLogModel::rowOfRecord(quint32 recno) const {
  // The set spares a search through the rows for a record that is not listed. The search starts at
  // the bottom, where new calls usually land.
  if (!present_.contains(recno)) return -1;
  for (int row = rowCount() - 1; row >= 0; --row)
    if (recnos_[std::size_t(row)] == recno) return row;
  return -1;
}

quint32 CallLogModel::recordAt(int row) const {
  return row >= 0 && row < rowCount() ? recnos_[std::size_t(row)] : 0;
}

// The date-time texts that came with calls are kept; just the texts read from records are dropped.
void CallLogModel::forgetTexts() {
  cache_.clear();
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

void CallLogModel::forgetRecord(quint32 recno) {
  cache_.remove(recno);
  const int row = rowOfRecord(recno);
  if (row >= 0) emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

CallLogModel::RowText CallLogModel::readRecord(quint32 recno) const {
  RowText t;
  // Set before anything can fail, so a record that cannot be read still shows its number.
  t.cells[13] = QString::number(recno);
  if (!table_) return t;
  try {
    xbase::Cursor& c = table_->cursor();
    c.go(recno);
    if (c.eof()) return t;
    // Deleted elsewhere since it was listed: its texts stay readable, greyed.
    t.deleted = c.deleted();
    static const char* const kFields[] = {"CIDDATE", "CIDTIME", "CIDTELE", "CIDLINE", "CIDNAME", "CIDADDR",
                                          "CIDSERI", "CIDSNUM", "CIDDATA", "CIDMODE", "CIDBUFF", "CIDSTAT"};
    // The field handles belong to one table, so they are looked up again after a reload with
    // another one.
    if (fields_.empty() || !c.table().owns(fields_.front())) {
      fields_.clear();
      for (const char* f : kFields) fields_.push_back(table_->field(f));
    }
    auto text = [&](int i) { return table_->text(fields_[std::size_t(i)]); };
    const QString dateTime = dateTimes_.value(recno);
    t.cells[1] = dateTime.isEmpty() ? text(0) + QStringLiteral(" ") + text(1) : dateTime;
    // From index 2 to 11 this local list matches the grid's columns. Its first two entries, date
    // and time, together make column 1.
    for (int i = 2; i <= 8; ++i) t.cells[i] = TrimText(text(i));
    for (int i = 9; i <= 11; ++i) t.cells[i] = text(i);
    t.cells[12] = CallMemoText(*table_);
  } catch (const xbase::Error&) {
    // An unreadable record shows its number only.
  }
  return t;
}

// The reference lasts until cache_ is next filled or emptied, so callers take what they need from
// it at once. They also check the row first, as a row outside the grid would be cached under
// record 0.
const CallLogModel::RowText& CallLogModel::rowText(int row) const {
  const quint32 recno = recordAt(row);
  auto it = cache_.find(recno);
  if (it != cache_.end()) return *it;
  if (cache_.size() >= kCacheLimit) cache_.clear();
  return *cache_.insert(recno, readRecord(recno));
}

QString CallLogModel::cell(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return {};
  // Worked out from the row and never cached, because rows added above change it.
  if (column == 0) return IntToStrPad(row + 1, 4);
  return rowText(row).cells[column];
}

bool CallLogModel::recordDeleted(int row) const {
  return row >= 0 && row < rowCount() && rowText(row).deleted;
}

QVariant CallLogModel::cellData(int row, const QString& field, int role) const {
  const int column = columnOfField(field);
  if (column < 0 || row < 0 || row >= rowCount()) return {};
  if (role == Qt::DisplayRole) {
    QString text = cell(row, column);
    // The pair is replaced first; otherwise its line feed would go alone and leave the carriage
    // return in the text.
    if (column == 12) text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return datetime::displayed(text);
  }
  if (role == Qt::ForegroundRole && column > 0 && rowText(row).deleted) return QBrush(Qt::gray);
  if (role == Qt::BackgroundRole) {
    if (column == 0) return QGuiApplication::palette().brush(QPalette::Button);
    if (column == 1 && rowText(row).cells[10] == QLatin1String("B")) return QBrush(Qt::yellow);
    if (column == 3 && rowText(row).cells[11] == QLatin1String("S")) return QBrush(QColor(0x00, 0xFF, 0x00));
  }
  return {};
}
