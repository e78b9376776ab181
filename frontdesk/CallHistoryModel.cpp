/*
 * Feeds a grid with calls from two log tables, an older and a current one. A row holds only a
 * reference, the log and the record number; its text is read when a cell is asked for and kept in
 * a cache. loadNewest walks back by date from the newest call and fetchOlder carries that walk on,
 * adding rows on top, while loadCustomer lists one customer's calls and ends the walk. Walking,
 * listing and reading all move the same table cursors, so the walk remembers its place as record
 * numbers instead of relying on a cursor.
 */
#include "frontdesk/CallHistoryModel.h"

#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"

#include <QBrush>
#include <QColor>

namespace {

constexpr int kCacheLimit = 4096;

// The four arrays run in parallel: entry 4 is CIDSERI, 80 wide, aligned left. The same positions
// are the case numbers in cell(), and the count 14 is repeated in designedColumns and cellData, so
// a new column touches all of them.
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

// Cached texts and deletion marks are keyed by log and record number, so if kept they would be
// taken for records of the new tables. fetchOlder finds nothing until loadNewest starts a walk.
void CallHistoryModel::setTables(DataSet* older, DataSet* current) {
  beginResetModel();
  tables_[int(CallLogKind::Older)] = older;
  tables_[int(CallLogKind::Current)] = current;
  rows_.clear();
  deleted_.clear();
  cache_.clear();
  walkLog_ = -1;
  walkFrom_[0] = walkFrom_[1] = 0;
  endResetModel();
}

DataSet* CallHistoryModel::table(CallLogKind log) const {
  DataSet* t = tables_[int(log)];
  return t && t->isOpen() ? t : nullptr;
}

void CallHistoryModel::clear() { setTables(tables_[0], tables_[1]); }

int CallHistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// ---- filling ---------------------------------------------------------------------

void CallHistoryModel::loadNewest(int rows) {
  beginResetModel();
  rows_.clear();
  deleted_.clear();
  cache_.clear();
  lastError_.clear();
  walkLog_ = int(CallLogKind::Current);
  walkFrom_[0] = walkFrom_[1] = 0;
  // The walk yields the newest call first; pushing to the front turns 9, 8, 7 into rows 7, 8, 9,
  // with the newest at the bottom.
  for (const CallRef& ref : walkOlder(rows)) rows_.push_front(ref);
  endResetModel();
}

// Returns up to count calls, newest first, crossing into the older log when the current one runs
// out: with count 50 and 30 calls left in the current log, 20 come from the older. walkFrom_ keeps
// the last record taken from a log, 0 before the first; walkLog_ is -1 once both are done.
std::vector<CallRef> CallHistoryModel::walkOlder(int count) {
  std::vector<CallRef> found;
  while (walkLog_ >= 0 && static_cast<int>(found.size()) < count) {
    const int log = walkLog_;
    // The current log is walked first (from its newest call back), then the older one.
    auto nextLog = [this, log] { walkLog_ = log == int(CallLogKind::Current) ? int(CallLogKind::Older) : -1; };
    DataSet* t = table(CallLogKind(log));
    if (!t) {
      nextLog();
      continue;
    }
    try {
      xbase::Cursor& c = t->cursor();
      // Set anew for the walk, because loadCustomer leaves the same cursor in CIDSERI order.
      c.setOrder("CIDDATE");
      if (walkFrom_[log] == 0) {
        c.last();
        if (c.eof()) {
          nextLog();
          continue;
        }
      } else {
        c.go(walkFrom_[log]);
        if (c.eof()) {
          nextLog();
          continue;
        }
        c.prior();
        if (c.bof() || c.eof()) {
          nextLog();
          continue;
        }
      }
      for (;;) {
        const quint32 r = c.recno();
        found.push_back({CallLogKind(log), r});
        walkFrom_[log] = r;
        // Leaves walkLog_ on this log even if its earliest call was just taken, so canFetchOlder
        // can be true with nothing left; the next walk then meets the beginning and moves on.
        if (static_cast<int>(found.size()) >= count) break;
        c.prior();
        if (c.bof() || c.eof()) {
          nextLog();
          break;
        }
      }
    } catch (const xbase::Error& e) {
      // What was read stays; the rest of this log is not offered.
      lastError_ = QString::fromUtf8(e.what());
      nextLog();
    }
  }
  return found;
}

bool CallHistoryModel::canFetchOlder() const { return walkLog_ >= 0; }

int CallHistoryModel::fetchOlder(int count) {
  if (!canFetchOlder()) return 0;
  const std::vector<CallRef> older = walkOlder(count);
  if (older.empty()) return 0;
  const int n = static_cast<int>(older.size());
  beginInsertRows(QModelIndex(), 0, n - 1);
  for (const CallRef& ref : older) rows_.push_front(ref);
  endInsertRows();
  // Row numbers and the alternating colour of the rows below have moved.
  if (rowCount() > n) emit dataChanged(index(n, 0), index(rowCount() - 1, 2));
  return n;
}

void CallHistoryModel::fetchAllOlder() {
  while (canFetchOlder())
    if (fetchOlder(50000) == 0) break;
}

void CallHistoryModel::loadCustomer(const QString& customerNumber, const QString& mode) {
  beginResetModel();
  rows_.clear();
  deleted_.clear();
  cache_.clear();
  lastError_.clear();
  // The list is complete as it is; a walk left running would let fetchOlder put other customers'
  // calls on top.
  walkLog_ = -1;
  const QString number = StoredCustomerNumber(customerNumber);
  const QString kind = TrimText(mode);
  // Calls from unknown callers can be stored with an empty CIDSERI, and a blank number would ask
  // for those.
  if (!TrimText(number).isEmpty()) {
    const QByteArray key = cp949::encode(number);
    const std::string_view bound(key.constData(), static_cast<std::size_t>(key.size()));
    // Older log first, so that the rows run from oldest down to newest, as after loadNewest.
    for (CallLogKind log : {CallLogKind::Older, CallLogKind::Current}) {
      DataSet* t = table(log);
      if (!t) continue;
      try {
        xbase::Cursor& c = t->cursor();
        c.setOrder("CIDSERI");  // CIDSERI+CIDDATE+CIDTIME: the customer's calls in date order
        c.setScope(bound, bound);
        for (c.first(); !c.eof(); c.next())
          if (t->trimmed("CIDMODE") == kind) rows_.push_back({log, c.recno()});
        // The cursor also serves walkOlder and readRecord, which must see the whole table.
        c.clearScope();
      } catch (const xbase::Error& e) {
        lastError_ = QString::fromUtf8(e.what());
        // The scope has to go after a failure too; an error here is dropped and the first one
        // stays in lastError_.
        try {
          t->cursor().clearScope();
        } catch (const xbase::Error&) {
        }
      }
    }
  }
  endResetModel();
}

// ---- rows ------------------------------------------------------------------------

CallRef CallHistoryModel::refAt(int row) const {
  return row >= 0 && row < rowCount() ? rows_[std::size_t(row)] : CallRef{};
}

int CallHistoryModel::rowOf(const CallRef& ref) const {
  for (int row = rowCount() - 1; row >= 0; --row)
    if (rows_[std::size_t(row)] == ref) return row;
  return -1;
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

// The reference points into the cache and holds only until the next call that reads or forgets a
// record.
const CallRecordText& CallHistoryModel::record(int row) const {
  if (row < 0 || row >= rowCount()) return kBlankRecord;
  const quint64 k = key(rows_[std::size_t(row)]);
  auto it = cache_.find(k);
  if (it != cache_.end()) return *it;
  if (cache_.size() >= kCacheLimit) cache_.clear();
  // A record that could not be read is kept as a blank one too, and is not tried again until the
  // cache drops it, through forget, forgetAll, a refill or the limit above.
  return *cache_.insert(k, readRecord(rows_[std::size_t(row)]));
}

QString CallHistoryModel::cell(int row, int column) const {
  if (row < 0 || row >= rowCount()) return {};
  const CallRecordText& r = record(row);
  const CallRef ref = rows_[std::size_t(row)];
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
    // The log letter and record number come from the reference, so they show even when the record
    // itself cannot be read.
    case 12: return CallLogLetter(ref.log);
    case 13: return QString::number(ref.recno);
    default: return {};
  }
}

void CallHistoryModel::forget(const CallRef& ref) {
  // Dropped before the signal, or the view would be given the old text again.
  cache_.remove(key(ref));
  const int row = rowOf(ref);
  if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void CallHistoryModel::forgetAll() {
  cache_.clear();
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void CallHistoryModel::setRowDeleted(int row) {
  if (row < 0 || row >= rowCount()) return;
  // Keyed by record and not by row, so the mark stays with its call when fetchOlder shifts the
  // rows. The table itself is not touched.
  deleted_.insert(key(rows_[std::size_t(row)]));
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool CallHistoryModel::rowDeleted(int row) const {
  return row >= 0 && row < rowCount() && deleted_.contains(key(rows_[std::size_t(row)]));
}

QVariant CallHistoryModel::cellData(int row, const QString& field, int role) const {
  if (row < 0 || row >= rowCount()) return {};
  // The designed column that shows the field.
  int column = -1;
  const int count = layout_ == Layout::AllCalls ? 14 : 6;
  for (int c = 0; c < count && column < 0; ++c)
    if (field == QLatin1String(layout_ == Layout::AllCalls ? kAllFields[c] : kCustomerFields[c])) column = c;
  if (column < 0) return {};
  if (role == Qt::DisplayRole) return cell(row, column);
  const bool late = record(row).buff == QLatin1String("B");
  if (role == Qt::BackgroundRole) {
    if (layout_ == Layout::Customer) {
      if (column == 2 && late) return QBrush(Qt::yellow);
      return {};
    }
    // Column 0 is grey in every row unless the call is late, while column 2 alternates: row 0 is
    // white, row 1 grey.
    if (column == 0) return QBrush(late ? QColor(Qt::yellow) : kLightGrey);
    if (column == 2) {
      if (late) return QBrush(Qt::yellow);
      return QBrush((row + 1) % 2 == 1 ? QColor(Qt::white) : kLightGrey);  // grid rows count from 1
    }
    return {};
  }
  if (role == Qt::ForegroundRole && layout_ == Layout::AllCalls && (column == 0 || column == 2))
    return QBrush(rowDeleted(row) ? QColor(Qt::red) : QColor(Qt::black));
  return {};
}
