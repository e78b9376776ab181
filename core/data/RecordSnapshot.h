#pragma once
// What a window loaded of one record, so that its save can tell whether another
// workstation changed the record since (windows edit without holding the lock).
//
//   snapshot_ = RecordSnapshot::take(table);        // when the entry is loaded for change
//   ...
//   table.cursor().go(recno); table.cursor().lockRecord();
//   if (!snapshot_.matches(table)) { unlock; tell changedElsewhereMessage(); keep the text }
//
// The comparison covers the stored record bytes and the text of its memo fields; the
// delete flag is left to the caller's own "deleted elsewhere" check. A snapshot that
// was never taken (known() false) matches every record: a new entry has nothing to
// compare.

#include "core/data/DataSet.h"

#include <QString>

#include <string>
#include <vector>

class RecordSnapshot {
 public:
  RecordSnapshot() = default;
  // The DataSet's current record as it is now.
  static RecordSnapshot take(DataSet& table);
  static RecordSnapshot take(xbase::Cursor& cursor);  // a cursor of its own

  bool known() const { return known_; }
  quint32 recno() const { return recno_; }
  // The text of the memo field as it was taken (field names as the table spells them,
  // upper case); empty when the table has no such memo field.
  std::string memo(const std::string& field) const;
  void clear() { *this = RecordSnapshot(); }

  // Whether the DataSet's current record still holds what was taken (read it under
  // the record lock, after refreshing the cursor's position).
  bool matches(DataSet& table) const;
  bool matches(xbase::Cursor& cursor) const;

 private:
  bool known_ = false;
  quint32 recno_ = 0;
  std::string bytes_;               // without the delete flag
  std::vector<std::string> memos_;       // the memo fields' texts, in field order
  std::vector<std::string> memoFields_;  // their names
};

// "<what>은(는) 이 창에서 불러온 뒤에 다른 곳에서 변경되었습니다. ..." - the message of a
// refused save; what names the entry (e.g. "상담내역").
QString changedElsewhereMessage(const QString& what);
