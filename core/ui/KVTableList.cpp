/*
 * Treats one column of the table as a list of its own, although its records are shared with the
 * other columns. Entries() walks the records in physical order, and insert, delete and import turn
 * its result into the record numbers they touch. They pass these, with a function that computes
 * the new column values, to rewrite(), which does the locking, appending, writing and undoing.
 * SetEntry() changes a single record and goes through WriteLocked() instead. The writing functions
 * don't call the Check functions, so a caller has to run those first.
 */
#include "core/ui/KVTableList.h"

#include "core/data/LockedWrite.h"
#include "core/lib/Cp949.h"
#include "engine/xbase/Error.h"

#include <QSet>

namespace codelist {
namespace {

std::string fieldName(const QString& column) { return column.trimmed().toUpper().toStdString(); }

void requireColumn(DataSet& table, const QString& column) {
  // ColumnWidth() answers 0 for a missing column, so this throws before the cursor has moved or a
  // record is locked.
  if (ColumnWidth(table, column) <= 0)
    throw xbase::Error(xbase::Error::Kind::NotFound,
                       "테이블에 " + column.toStdString() + " 항목이 없습니다.");
}

// The stored bytes of a text in the column: CP949, padded with blanks to the width.
QByteArray storedBytes(const QString& text, int width) {
  QByteArray b = cp949::encode(text);
  // Cutting at the bare width could split a two-byte Hangul character: three of them (6 bytes) in
  // a column of 5 are cut to 4 bytes, and a blank fills the fifth.
  b.truncate(cp949::boundaryAtOrBefore(b, width));
  return b.leftJustified(width, ' ');
}

QString decodeTrimmed(const std::string& raw) {
  // Blanks are removed from the bytes before decoding, which is possible because no second byte of
  // a CP949 character is 0x20. Leading blanks stay.
  QByteArray b(raw.data(), qsizetype(raw.size()));
  while (!b.isEmpty() && b.back() == ' ') b.chop(1);
  return cp949::decode(b);
}

// Place (0-based) of the entry of a record; -1 when it is not an entry.
int placeOf(const std::vector<Entry>& entries, std::uint32_t recno) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].recno == recno) return int(i);
  return -1;
}

// Locks the records, appends `extra` records, lets compute() turn the column's values
// of all of them (existing first, then the appended ones, which read blank) into new
// values and writes those that differ. All or nothing (see the header).
void rewrite(DataSet& table, const QString& column, const std::vector<std::uint32_t>& records, int extra,
             const std::function<std::vector<QByteArray>(const std::vector<QByteArray>&)>& compute,
             const std::function<void(int, int)>& progress = {}) {
  xbase::Cursor& c = table.cursor();
  const std::string field = fieldName(column);
  const int width = ColumnWidth(table, column);
  std::vector<std::uint32_t> recs = records;
  std::vector<std::uint32_t> appended;
  std::vector<QByteArray> old;
  std::vector<std::size_t> written;
  try {
    // All locks on existing records are taken before the first append or write, so a refused lock
    // finds `written` and `appended` still empty and there is nothing to undo.
    for (std::uint32_t r : records) {
      c.go(r);
      c.lockRecord();
    }
    for (int i = 0; i < extra; ++i) {
      c.append();
      // The number goes into `recs` to be written like the others and into `appended` so that a
      // later failure can remove the record.
      appended.push_back(c.recno());
      recs.push_back(c.recno());
    }
    // The old values are read only once the locks are held. Padded to the full width, they serve
    // both for the comparison below and for putting a record back.
    for (std::uint32_t r : recs) {
      c.go(r);
      const std::string raw = c.getString(field);
      old.push_back(QByteArray(raw.data(), qsizetype(raw.size())).leftJustified(width, ' '));
    }
    // compute() must return one value for each record in `recs`, in the same order; the loop
    // indexes the result without checking its size.
    std::vector<QByteArray> values = compute(old);
    const int total = int(recs.size());
    for (std::size_t i = 0; i < recs.size(); ++i) {
      // An empty value from compute() becomes a whole field of blanks here, which is how inserted
      // and vacated places are cleared.
      const QByteArray v = values[i].leftJustified(width, ' ');
      if (v != old[i]) {
        c.go(recs[i]);
        c.setString(field, std::string_view(v.constData(), std::size_t(v.size())));
        c.post();
        // Noted only after post() has returned, so the undo loop restores just the records whose
        // new value was really posted.
        written.push_back(i);
      }
      // Called inside the try block, so an exception thrown by the callback undoes the whole
      // change too.
      if (progress) progress(int(i) + 1, total);
    }
  } catch (...) {
    // Each restore has its own try block, so one record that fails doesn't keep the others from
    // getting their old values back.
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
      try {
        c.go(recs[*it]);
        c.setString(field, std::string_view(old[*it].constData(), std::size_t(old[*it].size())));
        c.post();
      } catch (...) {
      }
    }
    for (std::uint32_t r : appended) {
      try {
        c.go(r);
        c.cancel();
        c.remove();
      } catch (...) {
      }
    }
    DropChangesAndUnlock(c);
    // Rethrows the error that started the undo, not one swallowed by the inner handlers.
    throw;
  }
  c.unlockRecord();
  c.commit();
}

}  // namespace

int ColumnWidth(DataSet& table, const QString& column) {
  const int i = table.table().fieldIndex(fieldName(column));
  return i < 0 ? 0 : table.table().fields()[std::size_t(i)].width;
}

std::vector<Entry> Entries(DataSet& table, const QString& column) {
  requireColumn(table, column);
  xbase::Cursor& c = table.cursor();
  const std::string field = fieldName(column);
  // With an index order set, row k would no longer be the k-th record. Neither the order nor the
  // position is put back: the cursor ends at eof, so callers must go to a record again.
  c.setOrder(0);
  std::vector<Entry> out;
  for (c.first(); !c.eof(); c.next()) out.push_back({c.recno(), decodeTrimmed(c.getString(field))});
  return out;
}

QString CheckEntry(DataSet& table, const QString& column, std::uint32_t recno, const QString& text) {
  const int width = ColumnWidth(table, column);
  if (!cp949::canEncode(text)) return QStringLiteral("저장할 수 없는 문자가 들어 있습니다: %1").arg(text);
  if (cp949::byteLength(text) > width)
    return QStringLiteral("자료가 너무 깁니다. 한글 %1자(영문 %2자)까지 입력할 수 있습니다.").arg(width / 2).arg(width);
  const QString key = text.trimmed();
  // Any number of blank entries may stand in a list, since inserting and deleting create them. The
  // loop below also skips the entry's own record, so saving it unchanged is accepted.
  if (key.isEmpty()) return {};
  for (const Entry& e : Entries(table, column))
    if (e.recno != recno && e.text.trimmed() == key)
      return QStringLiteral("\"%1\"은(는) 이미 %2번에 등록되어 있습니다.").arg(key).arg(e.recno);
  return {};
}

void SetEntry(DataSet& table, const QString& column, std::uint32_t recno, const QString& text) {
  requireColumn(table, column);
  xbase::Cursor& c = table.cursor();
  // The cursor has to stand on the record before lockRecord(), which takes no record number.
  c.go(recno);
  c.lockRecord();
  WriteLocked(c, [&] { table.setText(fieldName(column).c_str(), text); });
}

std::uint32_t InsertBlankAfter(DataSet& table, const QString& column, std::uint32_t recno) {
  const std::vector<Entry> entries = Entries(table, column);
  // recno 0 gives -1, so the loop below starts at place 0 and every entry moves down.
  const int at = recno == 0 ? -1 : placeOf(entries, recno);
  if (recno != 0 && at < 0) throw xbase::Error(xbase::Error::Kind::NotFound, "자료를 찾을 수 없습니다.");
  // Places after `at` move one place down into the next record; the last entry goes
  // into the appended record.
  std::vector<std::uint32_t> records;
  for (std::size_t i = std::size_t(at + 1); i < entries.size(); ++i) records.push_back(entries[i].recno);
  // Example: records 1, 2, 4 hold A, B, C and the blank goes after record 2. `records` is {4}, the
  // old values {C, blank} become {blank, C}, so record 4 is returned and the appended record takes
  // C.
  rewrite(table, column, records, 1, [&](const std::vector<QByteArray>& old) {
    std::vector<QByteArray> v(old.size());
    v[0] = QByteArray();
    for (std::size_t i = 1; i < old.size(); ++i) v[i] = old[i - 1];
    return v;
  });
  if (!records.empty()) return records.front();
  return Entries(table, column).back().recno;  // the appended record
}

void DeleteEntry(DataSet& table, const QString& column, std::uint32_t recno) {
  const std::vector<Entry> entries = Entries(table, column);
  const int at = placeOf(entries, recno);
  if (at < 0) throw xbase::Error(xbase::Error::Kind::NotFound, "삭제할 자료를 찾을 수 없습니다.");
  std::vector<std::uint32_t> records;
  // Starts at the deleted entry itself: with A, B, C and B deleted, the old values {B, C} become
  // {C, empty}, and the last record is blanked.
  for (std::size_t i = std::size_t(at); i < entries.size(); ++i) records.push_back(entries[i].recno);
  rewrite(table, column, records, 0, [](const std::vector<QByteArray>& old) {
    std::vector<QByteArray> v(old.size());
    for (std::size_t i = 0; i + 1 < old.size(); ++i) v[i] = old[i + 1];
    return v;
  });
}

QString CheckImport(DataSet& table, const QString& column, const QStringList& texts) {
  const int width = ColumnWidth(table, column);
  if (width <= 0) return QStringLiteral("테이블에 %1 항목이 없습니다.").arg(column);
  QHash<QString, int> seen;  // trimmed text -> row (1-based)
  for (int i = 0; i < texts.size(); ++i) {
    const QString& t = texts[i];
    if (!cp949::canEncode(t)) return QStringLiteral("%1번째 줄에 저장할 수 없는 문자가 들어 있습니다: %2").arg(i + 1).arg(t);
    if (cp949::byteLength(t) > width)
      return QStringLiteral("%1번째 줄의 자료가 너무 깁니다(%2바이트까지): %3").arg(i + 1).arg(width).arg(t);
    const QString key = t.trimmed();
    if (key.isEmpty()) continue;
    if (seen.contains(key))
      return QStringLiteral("\"%1\"이(가) %2번째 줄과 %3번째 줄에 중복되어 있습니다.").arg(key).arg(seen[key]).arg(i + 1);
    seen.insert(key, i + 1);
  }
  const std::vector<Entry> entries = Entries(table, column);
  // Entries at the places the texts will overwrite can't clash, so only those behind them are
  // compared: 3 texts against 5 entries check the fourth and fifth.
  for (std::size_t i = std::size_t(texts.size()); i < entries.size(); ++i) {
    const QString key = entries[i].text.trimmed();
    if (!key.isEmpty() && seen.contains(key))
      return QStringLiteral("\"%1\"이(가) %2번째 줄과 목록의 %3번 자료에 중복되어 있습니다.")
          .arg(key).arg(seen[key]).arg(entries[i].recno);
  }
  return {};
}

void ImportEntries(DataSet& table, const QString& column, const QStringList& texts,
                   const std::function<void(int, int)>& progress) {
  const std::vector<Entry> entries = Entries(table, column);
  const int width = ColumnWidth(table, column);
  std::vector<std::uint32_t> records;
  for (std::size_t i = 0; i < entries.size() && i < std::size_t(texts.size()); ++i) records.push_back(entries[i].recno);
  // 5 texts over 3 entries give 3 records and 2 appended ones; 2 texts over 3 entries give 2
  // records and none appended. Either way the record count equals the number of texts, so the
  // index into `texts` below stays in range.
  const int extra = std::max(0, int(texts.size()) - int(entries.size()));
  rewrite(
      table, column, records, extra,
      [&](const std::vector<QByteArray>& old) {
        std::vector<QByteArray> v(old.size());
        for (std::size_t i = 0; i < old.size(); ++i) v[i] = storedBytes(texts[int(i)], width);
        return v;
      },
      progress);
}

}  // namespace codelist
