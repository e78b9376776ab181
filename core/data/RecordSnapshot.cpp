/*
 * Copies one record's bytes and memo texts, and later tells whether a cursor still stands on the
 * same record with the same content. The DataSet forms hand over to the cursor forms, so both
 * compare alike.
 */
#include "core/data/RecordSnapshot.h"

namespace {
std::vector<std::string> memoTexts(xbase::Cursor& c) {
  std::vector<std::string> texts;
  for (const xbase::FieldDef& f : c.table().fields())
    if (f.type == xbase::FieldType::Memo) texts.push_back(c.getMemo(f.name));
  return texts;
}
// The flag is the first byte; empty bytes are returned as they are, since substr(1) on an empty
// string throws.
std::string withoutDeleteFlag(const std::string& bytes) { return bytes.empty() ? bytes : bytes.substr(1); }
}  // namespace

RecordSnapshot RecordSnapshot::take(DataSet& table) { return take(table.cursor()); }

RecordSnapshot RecordSnapshot::take(xbase::Cursor& c) {
  RecordSnapshot s;
  if (c.eof()) return s;
  s.known_ = true;
  s.recno_ = c.recno();
  s.bytes_ = withoutDeleteFlag(c.recordBytes());
  s.memos_ = memoTexts(c);
  // Same field order as in memoTexts(), so that memo() can pair name and text by index.
  for (const xbase::FieldDef& f : c.table().fields())
    if (f.type == xbase::FieldType::Memo) s.memoFields_.push_back(f.name);
  return s;
}

std::string RecordSnapshot::memo(const std::string& field) const {
  for (std::size_t i = 0; i < memoFields_.size() && i < memos_.size(); ++i)
    if (memoFields_[i] == field) return memos_[i];
  return {};
}

bool RecordSnapshot::matches(DataSet& table) const { return matches(table.cursor()); }

bool RecordSnapshot::matches(xbase::Cursor& c) const {
  if (!known_) return true;
  // Another record is no match, even with equal bytes.
  if (c.eof() || c.recno() != recno_) return false;
  if (withoutDeleteFlag(c.recordBytes()) != bytes_) return false;
  return memoTexts(c) == memos_;
}

QString changedElsewhereMessage(const QString& what) {
  return QStringLiteral("%1은(는) 이 창에서 불러온 뒤에 다른 곳에서 변경되었습니다.\r\r"
                        "이 창의 내용은 저장하지 않았습니다. 입력한 내용은 화면에 그대로 있습니다.\r\r"
                        "창의 내용을 따로 옮겨 두고, 취소한 뒤 다시 불러와 변경된 내용을 확인하세요.")
      .arg(what);
}
