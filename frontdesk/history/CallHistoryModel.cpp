/*
 * Turns the two call logs into grid rows, holding record numbers instead of whole records. For all
 * calls, loadAll() counts keys, refAt() finds a row's record through block(), record() reads it
 * into the cache, and cell() and cellData() turn it into text and colours; for one customer,
 * loadCustomer() fills rows_ at once. Reads share and move the cursor of each table, so a method
 * sets its order or record itself and relies on no earlier position. Const methods fill the
 * mutable caches, and a failed read leaves its message in lastError_ instead of throwing.
 */
#include "frontdesk/history/CallHistoryModel.h"

#include "core/data/FieldKey.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateTimeRule.h"
#include "core/lib/TextHelpers.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <climits>

namespace {

// Bounds both caches: up to 4096 records, and 4096 / 200 = 20 blocks, which is 4000 rows.
constexpr int kCacheLimit = 4096;

// The four kAll arrays run in parallel, and an index is also the column number in cell() and
// cellData(). A new or moved column needs the same change in all of them, in the switch, and in
// the counts 14 here and 6 for the customer layout.
const char* const kAllFields[] = {"NO",      "CIDDATE", "CIDTELE", "CIDLINE", "CIDSERI", "CIDNAME", "CIDADDR",
                                  "CIDDATA", "CIDSNUM", "CIDMODE", "CIDBUFF", "CIDSTAT", "SOURCE",  "RECNO"};
const char* const kAllCaptions[] = {"순번",     "수신일시", "전화번호", "회선구분", "고객번호", "고객명", "비고",
                                    "수신정보", "일련번호", "C",        "B",        "S",      "T",    "자료위치"};
const int kAllWidths[] = {50, 120, 110, 70, 80, 110, 200, 100, 170, 20, 20, 20, 20, 60};
const char kAllAligns[] = {'R', 'L', 'L', 'L', 'L', 'L', 'L', 'L', 'L', 'C', 'C', 'C', 'C', 'R'};

const char* const kCustomerFields[] = {"NO", "CIDDATE", "CIDTELE", "CIDLINE", "CIDNAME", "CIDADDR"};
const char* const kCustomerCaptions[] = {"순번", "수신일시", "전화번호", "회선구분", "고객명", "고객주소"};
const int kCustomerWidths[] = {40, 120, 110, 80, 120, 240};
const char kCustomerAligns[] = {'R', 'L', 'L', 'L', 'L', 'L'};

const QColor kLightGrey(235, 235, 235);
// record() returns references, so the blank record has to outlive the call.
const CallRecordText kBlankRecord;

}  // namespace

CallHistoryModel::CallHistoryModel(Layout layout, QObject* parent) : GridColumnsModel(parent), layout_(layout) {
  setColumns(designedColumns(layout));
}

QVector<GridColumn> CallHistoryModel::designedColumns(Layout layout) {
  QVector<GridColumn> columns;
  if (layout == Layout::AllCalls) {
    for (int i = 0; i < 14; ++i)
      columns.push_back({QString::fromLatin1(kAllFields[i]), QString::fromUtf8(kAllCaptions[i]), kAllWidths[i], kAllAligns[i]});
  } else {
    for (int i = 0; i < 6; ++i)
      columns.push_back({QString::fromLatin1(kCustomerFields[i]), QString::fromUtf8(kCustomerCaptions[i]),
                         kCustomerWidths[i], kCustomerAligns[i]});
  }
  return columns;
}

// Rows, red marks and cached texts are known just by log and record number, which mean nothing in
// another file, so all go when the tables change. Call this before the old tables are closed or
// destroyed, since the pointers are not owned.
void CallHistoryModel::setTables(DataSet* older, DataSet* current) {
  beginResetModel();
  tables_[int(CallLogKind::Older)] = older;
  tables_[int(CallLogKind::Current)] = current;
  rows_.clear();
  deleted_.clear();
  cache_.clear();
  counts_[0] = counts_[1] = 0;
  blocks_.clear();
  endResetModel();
}

// Folds "not given" and "closed" into nullptr, so readers have one case to test.
DataSet* CallHistoryModel::table(CallLogKind log) const {
  DataSet* t = tables_[int(log)];
  return t && t->isOpen() ? t : nullptr;
}

// Handing the model its own tables drops the rows and keeps the logs.
void CallHistoryModel::clear() { setTables(tables_[0], tables_[1]); }

int CallHistoryModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // The sum is made in 64 bits because two 32-bit counts can overflow: 3,000,000,000 +
  // 2,000,000,000 would wrap to 705,032,704. Here it is capped at INT_MAX, the most a row count
  // can hold.
  if (layout_ == Layout::AllCalls) return static_cast<int>(std::min<quint64>(quint64(counts_[0]) + counts_[1], INT_MAX));
  return static_cast<int>(rows_.size());
}

// ---- filling ---------------------------------------------------------------------

void CallHistoryModel::loadAll() {
  beginResetModel();
  rows_.clear();
  deleted_.clear();
  cache_.clear();
  blocks_.clear();
  lastError_.clear();
  counts_[0] = counts_[1] = 0;
  if (layout_ == Layout::AllCalls) {
    for (CallLogKind log : {CallLogKind::Older, CallLogKind::Current}) {
      DataSet* t = table(log);
      if (!t) continue;
      try {
        xbase::Cursor& c = t->cursor();
        // The count is taken in the same order that block() later reads, so row numbers and key
        // positions agree. If either call throws, this log's count stays 0.
        c.setOrder("CIDDATE");
        counts_[int(log)] = c.keyCount();
      } catch (const xbase::Error& e) {
        // That log has no rows; the other is listed.
        lastError_ = QString::fromUtf8(e.what());
      }
    }
  }
  endResetModel();
}

// Returns the stored block or builds it from the tag. The reference points into blocks_ and may
// end with the next call that adds or clears blocks, so copy what is needed, as refAt() does.
const std::vector<CallRef>& CallHistoryModel::block(int first) const {
  auto it = blocks_.find(first);
  if (it != blocks_.end()) return *it;
  if (blocks_.size() >= kCacheLimit / kChunk) blocks_.clear();
  std::vector<CallRef> rows;
  const int end = std::min(first + kChunk, rowCount());
  const quint32 older = counts_[int(CallLogKind::Older)];
  // The part of the block in each log: the older log's keys, then the current log's.
  for (CallLogKind log : {CallLogKind::Older, CallLogKind::Current}) {
    // Splits the block where the older log ends. With 450 older and 300 current calls, the block
    // from row 400 ends at 600: the older log gives rows 400 to 449 from key 400, the current log
    // rows 450 to 599 from key 0.
    const qint64 from = log == CallLogKind::Older ? first : std::max<qint64>(first, older);
    const qint64 to = log == CallLogKind::Older ? std::min<qint64>(end, older) : end;
    // A block that lies wholly in one log has an empty range in the other: with 450 older calls,
    // block 0 would ask the current log for 450 up to 200.
    if (from >= to) continue;
    const quint32 key = quint32(log == CallLogKind::Older ? from : from - older);
    std::vector<std::uint32_t> found;
    if (DataSet* t = table(log)) {
      try {
        xbase::Cursor& c = t->cursor();
        c.setOrder("CIDDATE");
        found = c.keyRecords(key, quint32(to - from));
      } catch (const xbase::Error& e) {
        lastError_ = QString::fromUtf8(e.what());
      }
    }
    // Calls deleted elsewhere since the count leave blank rows at the end of the log.
    found.resize(std::size_t(to - from), 0);
    // Record number 0 marks a blank row. The padding keeps the block at its full length, so
    // refAt() can index it unchecked; rows that could not be read stay blank as long as the block
    // is kept.
    for (std::uint32_t r : found) rows.push_back({log, r});
  }
  return *blocks_.insert(first, std::move(rows));
}

// Walks the customer's keys in each log and keeps the calls of the wanted kind. A number without
// key forms leaves the list empty.
void CallHistoryModel::loadCustomer(const QString& customerNumber, const QString& mode) {
  beginResetModel();
  rows_.clear();
  deleted_.clear();
  cache_.clear();
  blocks_.clear();
  counts_[0] = counts_[1] = 0;
  lastError_.clear();
  const QString number = StoredCustomerNumber(customerNumber);
  const QString kind = TrimText(mode);
  // Calls linked under the number stored right- or left-aligned (another DBF tool's
  // form), each form's calls in date order.
  const QList<QByteArray> forms = NumberKeyForms(number);
  if (!forms.isEmpty()) {
    for (CallLogKind log : {CallLogKind::Older, CallLogKind::Current}) {
      DataSet* t = table(log);
      if (!t) continue;
      try {
        xbase::Cursor& c = t->cursor();
        c.setOrder("CIDSERI");  // CIDSERI+CIDDATE+CIDTIME: the customer's calls in date order
        // Collected per log and added to rows_ after the sort, so a log that fails halfway adds no
        // rows at all.
        std::vector<std::pair<QString, CallRef>> found;  // date and time, call
        ForEachUnderKeys(c, forms, [&](const QByteArray&) {
          if (t->trimmed("CIDMODE") == kind) found.push_back({t->text("CIDDATE") + t->text("CIDTIME"), CallRef{log, c.recno()}});
        });
        // One list in date and time order, as a single form gives it.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Sorting is within one log; the older log's calls stand before the current log's whatever
        // their dates.
        for (const auto& f : found) rows_.push_back(f.second);
      } catch (const xbase::Error& e) {
        lastError_ = QString::fromUtf8(e.what());
      }
    }
  }
  endResetModel();
}

// ---- rows ------------------------------------------------------------------------

CallRef CallHistoryModel::refAt(int row) const {
  if (row < 0 || row >= rowCount()) return CallRef{};
  if (layout_ == Layout::Customer) return rows_[std::size_t(row)];
  // Blocks start at multiples of kChunk: row 450 is entry 50 of the block that starts at 400.
  const int first = row - row % kChunk;
  return block(first)[std::size_t(row - first)];
}

int CallHistoryModel::rowOf(const CallRef& ref) const {
  if (layout_ == Layout::Customer) {
    for (int row = rowCount() - 1; row >= 0; --row)
      if (rows_[std::size_t(row)] == ref) return row;
    return -1;
  }
  // Blank rows carry record number 0, so a search for it could match a row that stands for no
  // call.
  if (ref.recno == 0) return -1;
  // The rows found so far (a call deleted here keeps its row), else its place in the tag.
  for (auto it = blocks_.cbegin(); it != blocks_.cend(); ++it)
    for (std::size_t i = 0; i < it->size(); ++i)
      if ((*it)[i] == ref) return it.key() + int(i);
  DataSet* t = table(ref.log);
  if (!t) return -1;
  try {
    xbase::Cursor& c = t->cursor();
    c.setOrder("CIDDATE");
    c.go(ref.recno);
    if (c.eof()) return -1;
    const qint64 place = c.keyIndex();
    // The tag may have grown since the load; a place at or past the counted keys has no row in
    // this list.
    if (place < 0 || place >= qint64(counts_[int(ref.log)])) return -1;
    // Current calls follow the older ones: with 450 older calls, place 10 in the current log is
    // row 460.
    const qint64 row = ref.log == CallLogKind::Older ? place : place + counts_[int(CallLogKind::Older)];
    // Keys added or removed since the load shift places, so the row is accepted only if it really
    // holds this call. The check may load the row's block.
    return row < rowCount() && refAt(int(row)) == ref ? int(row) : -1;
  } catch (const xbase::Error& e) {
    lastError_ = QString::fromUtf8(e.what());
    return -1;
  }
}

CallRecordText CallHistoryModel::readRecord(const CallRef& ref) const {
  DataSet* t = table(ref.log);
  if (!t) return {};
  try {
    xbase::Cursor& c = t->cursor();
    c.go(ref.recno);
    if (c.eof()) return {};
    return ReadCallRecord(*t);
  } catch (const xbase::Error& e) {
    lastError_ = QString::fromUtf8(e.what());
    return {};
  }
}

// The reference points into the cache and holds until the cache next changes, so use it at once
// and do not keep it across another record() or forget().
const CallRecordText& CallHistoryModel::record(int row) const {
  if (row < 0 || row >= rowCount()) return kBlankRecord;
  const CallRef ref = refAt(row);
  if (ref.recno == 0) return kBlankRecord;
  // The log sits above the 32-bit record number: record 12 gives key 12 in the older log and
  // 4294967308 in the current one, so the logs never collide.
  const quint64 k = key(ref);
  auto it = cache_.find(k);
  if (it != cache_.end()) return *it;
  // Emptied whole when full; rows still on screen are read again when next asked for.
  if (cache_.size() >= kCacheLimit) cache_.clear();
  return *cache_.insert(k, readRecord(ref));
}

QString CallHistoryModel::cell(int row, int column) const {
  if (row < 0 || row >= rowCount()) return {};
  const CallRecordText& r = record(row);
  // refAt() may change blocks_ but not cache_, so the reference r stays valid.
  const CallRef ref = refAt(row);
  if (layout_ == Layout::Customer) {
    switch (column) {
      case 0: return IntToStrPad(row + 1, 4);
      case 1: return r.date + QStringLiteral(" ") + r.time;
      case 2: return r.tele;
      case 3: return r.line;
      case 4: return r.name;
      case 5: return r.addr;
      default: return {};
    }
  }
  switch (column) {
    case 0: return IntToStrPad(row + 1, 6);
    case 1: return r.date + QStringLiteral(" ") + r.time;
    case 2: return r.tele;
    case 3: return r.line;
    case 4: return r.seri;
    case 5: return r.name;
    case 6: return r.addr;
    case 7: return r.data;
    case 8: return r.snum;
    case 9: return r.mode;
    case 10: return r.buff;
    case 11: return r.stat;
    case 12: return CallLogLetter(ref.log);
    // A blank row shows no record number, though it still gets its row number and log letter.
    case 13: return ref.recno > 0 ? QString::number(ref.recno) : QString();
    default: return {};
  }
}

// The cached text goes before the signal, because views may ask for the cells again as soon as
// they hear it. It goes even when the call has no row.
void CallHistoryModel::forget(const CallRef& ref) {
  cache_.remove(key(ref));
  const int row = rowOf(ref);
  if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Drops the texts alone; rows and red marks stay as they are.
void CallHistoryModel::forgetAll() {
  cache_.clear();
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Marks the row for drawing and writes nothing to the log. The mark is kept by call, not by row
// number, and lasts until the next load or setTables().
void CallHistoryModel::setRowDeleted(int row) {
  if (row < 0 || row >= rowCount()) return;
  deleted_.insert(key(refAt(row)));
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool CallHistoryModel::rowDeleted(int row) const {
  return row >= 0 && row < rowCount() && deleted_.contains(key(refAt(row)));
}

// Finds the column by field name, so colours and texts follow the field even if the grid shows its
// columns in another order.
QVariant CallHistoryModel::cellData(int row, const QString& field, int role) const {
  if (row < 0 || row >= rowCount()) return {};
  // The designed column that shows the field.
  int column = -1;
  const int count = layout_ == Layout::AllCalls ? 14 : 6;
  for (int c = 0; c < count && column < 0; ++c)
    if (field == QLatin1String(layout_ == Layout::AllCalls ? kAllFields[c] : kCustomerFields[c])) column = c;
  if (column < 0) return {};
  if (role == Qt::DisplayRole) return datetime::displayed(cell(row, column));
  const bool late = record(row).buff == QLatin1String("B");
  if (role == Qt::BackgroundRole) {
    if (layout_ == Layout::Customer) {
      if (column == 2 && late) return QBrush(Qt::yellow);
      return {};
    }
    if (column == 0) return QBrush(late ? QColor(Qt::yellow) : kLightGrey);
    if (column == 2) {
      if (late) return QBrush(Qt::yellow);
      // Telephone cells alternate: row 0 counts as 1 and is white, row 1 counts as 2 and is grey.
      // Yellow for CIDBUFF "B" has been chosen above and wins over the stripes.
      return QBrush((row + 1) % 2 == 1 ? QColor(Qt::white) : kLightGrey);  // grid rows count from 1
    }
    return {};
  }
  // Red for deleted calls belongs to the all-calls layout; in the customer layout a marked row
  // keeps its usual colour.
  if (role == Qt::ForegroundRole && layout_ == Layout::AllCalls && (column == 0 || column == 2))
    return QBrush(rowDeleted(row) ? QColor(Qt::red) : QColor(Qt::black));
  return {};
}
