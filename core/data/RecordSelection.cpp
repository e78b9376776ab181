#include "core/data/RecordSelection.h"

#include "core/data/LockedWrite.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"
#include "engine/xbase/Expression.h"

#include <bitset>
#include <string>

namespace {
constexpr int kCodes = 9999;  // "0000" to "9998"

QByteArray fieldName(const QString& name) { return name.trimmed().toUpper().toLatin1(); }

// A condition as the engine reads it: CP949 bytes.
std::string expression(const QString& text) { return cp949::encode(text).toStdString(); }

// Writes of a run at the normal commit level, synced once when it ends: the table's
// own level is put back afterwards. finish() syncs and reports a failed sync; a run
// left by an error is synced on the way out, that error going on to the caller.
class OneSyncForRun {
 public:
  explicit OneSyncForRun(xbase::Table& table) : table_(table), level_(table.commitLevel()) {
    table_.setCommitLevel(xbase::CommitLevel::Normal);
  }
  ~OneSyncForRun() {
    if (done_) return;
    table_.setCommitLevel(level_);
    try {
      if (level_ == xbase::CommitLevel::Full) table_.flush();
    } catch (...) {
    }
  }
  void finish() {
    done_ = true;
    table_.setCommitLevel(level_);
    if (level_ == xbase::CommitLevel::Full) table_.flush();
  }
  OneSyncForRun(const OneSyncForRun&) = delete;
  OneSyncForRun& operator=(const OneSyncForRun&) = delete;

 private:
  xbase::Table& table_;
  xbase::CommitLevel level_;
  bool done_ = false;
};

// markField = "code"
std::string markCondition(const QString& markField, const QString& code) {
  return fieldName(markField).toStdString() + " = " + xbase::literal(code.toStdString());
}
}  // namespace

QString NewSelectionCode(DataSet& table, const QString& markField, const QString& previous) {
  std::bitset<kCodes> taken;
  xbase::Cursor own(table.sharedTable());
  const xbase::Field field = own.field(fieldName(markField).toStdString());
  own.setOrder(0);
  for (own.first(); !own.eof(); own.next()) {
    const std::string_view mark = own.viewTrimmed(field);
    if (mark.size() != 4) continue;
    int n = 0;
    bool digits = true;
    for (char ch : mark) {
      digits = digits && ch >= '0' && ch <= '9';
      n = n * 10 + (ch - '0');
    }
    if (!digits) continue;
    if (n < kCodes) taken.set(static_cast<std::size_t>(n));
  }
  const QString prev = TrimText(previous);
  bool prevOk = false;
  const int prevCode = prev.size() == 4 ? prev.toInt(&prevOk) : -1;
  if (prevOk && prevCode >= 0 && prevCode < kCodes) taken.set(static_cast<std::size_t>(prevCode));
  const int free = kCodes - static_cast<int>(taken.count());
  if (free <= 0) throw xbase::Error("선택표시에 쓸 수 있는 새 번호가 남아 있지 않습니다.");
  int pick = static_cast<int>(appclock::get().random(static_cast<quint32>(free)));
  for (int code = 0; code < kCodes; ++code) {
    if (taken.test(static_cast<std::size_t>(code))) continue;
    if (pick-- == 0) return IntToStrPad(code, 4, QLatin1Char('0'));
  }
  throw xbase::Error("선택표시에 쓸 수 있는 새 번호가 남아 있지 않습니다.");
}

bool SelectByCondition(DataSet& table, const QString& markField, const QString& condition, QString& selectionCode,
                       int& selectedCount, QString& activeFilter, int& filterInUse) {
  if (!table.isOpen()) return false;
  xbase::Cursor& c = table.cursor();
  const xbase::Field field = c.field(fieldName(markField).toStdString());
  const QString code = NewSelectionCode(table, markField, selectionCode);
  c.setFilter(expression(condition));  // a bad condition throws here, nothing changed
  selectionCode = code;
  selectedCount = 0;
  filterInUse = 0;
  activeFilter = condition;
  const std::string codeBytes = code.toStdString();
  // The stamps reach the disk with one sync at the end of the run (also when a lock
  // stops it), not one sync per record: each record is still written whole before
  // its lock is let go, and what was written is synced before the caller hears of it.
  OneSyncForRun sync(table.table());
  for (c.first(); !c.eof(); c.next()) {
    c.lockRecord();
    WriteLocked(c, [&] { c.setString(field, codeBytes); });  // no sync of its own (see above)
    ++selectedCount;
    filterInUse = selectedCount;
  }
  c.commit();
  sync.finish();
  filterInUse = selectedCount;
  xbase::Cursor all(table.sharedTable());  // every record not deleted
  MessageOk(QStringLiteral("전체 ") + QString::number(all.filteredCount()) + QStringLiteral("개중에") +
            QStringLiteral("\r\r") + QString::number(selectedCount) + QStringLiteral("개의 자료가 선택되었습니다.") +
            QStringLiteral("\r"));
  return true;
}

bool BeginSelection(DataSet& table, const QString& markField, QString& selectionCode, int& selectedCount,
                    int& filterInUse) {
  if (!table.isOpen()) return false;
  selectionCode = NewSelectionCode(table, markField, selectionCode);
  selectedCount = 0;
  xbase::Cursor& c = table.cursor();
  c.clearFilter();
  filterInUse = 0;
  c.last();
  return true;
}

bool FilterSelected(DataSet& table, const QString& markField, const QString& selectionCode, int selectedCount,
                    const QString& activeFilter, int filterInUse, std::uint32_t& savedRecNo) {
  if (!table.isOpen()) return false;
  xbase::Cursor& c = table.cursor();
  savedRecNo = c.recno();
  if (selectedCount <= 0) return true;
  const bool joined = filterInUse != 0 && !TrimText(activeFilter).isEmpty();
  std::string filter = markCondition(markField, selectionCode);
  // The window's condition may hold .OR.: in parentheses it narrows, never widens.
  if (joined) filter += " .and. (" + expression(activeFilter) + ")";
  const std::string before = c.filter();
  c.setFilter(filter);
  c.first();
  if (c.eof()) {
    if (joined)
      c.setFilter(expression(activeFilter));
    else if (before.empty())
      c.clearFilter();
    else
      c.setFilter(before);
    c.go(savedRecNo);
  }
  return true;
}

bool RestoreFilter(DataSet& table, const QString& activeFilter, int filterInUse, std::uint32_t recNo) {
  if (!table.isOpen()) return false;
  xbase::Cursor& c = table.cursor();
  if (filterInUse != 0 && !TrimText(activeFilter).isEmpty())
    c.setFilter(expression(activeFilter));
  else
    c.clearFilter();
  c.go(recNo);
  return true;
}

bool ToggleSelection(DataSet& table, const QString& markField, const QString& selectionCode, int& selectedCount) {
  if (!table.isOpen()) return false;
  xbase::Cursor& c = table.cursor();
  if (c.eof()) return true;
  const QByteArray field = fieldName(markField);
  c.lockRecord();
  const bool marked = QString::fromStdString(c.getTrimmed(field.constData())) == TrimText(selectionCode);
  WriteLocked(c, [&] { c.setString(field.constData(), marked ? std::string() : selectionCode.toStdString()); });
  selectedCount += marked ? -1 : 1;
  c.next();
  return true;
}
