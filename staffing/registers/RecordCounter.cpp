/*
 * Keeps the table's record numbers in order and answers position and count from that copy, after
 * refresh has checked whether the copy still fits. With rows 7, 3, 9 and the cursor on record 3
 * the text is "2 / 3".
 */
#include "staffing/registers/RecordCounter.h"

#include "core/data/OrderedRecords.h"

void RecordCounter::refresh(DataSet& data) {
  xbase::Cursor& c = data.cursor();
  const std::uint32_t physical = c.recordCount();
  if (valid_ && table_ == &data.table() && order_ == c.order() && filter_ == c.filter() && physical_ == physical)
    return;
  rows_ = ListRecordsInOrder(data);
  positions_.clear();
  positions_.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) positions_.emplace(rows_[i], int(i) + 1);
  table_ = &data.table();
  order_ = c.order();
  filter_ = c.filter();
  physical_ = physical;
  // Set last, so an error while reading an invalidated copy leaves it invalid.
  valid_ = true;
}

int RecordCounter::position(DataSet& data) {
  refresh(data);
  xbase::Cursor& c = data.cursor();
  if (c.eof()) return 0;
  const auto it = positions_.find(c.recno());
  return it == positions_.end() ? 0 : it->second;
}

int RecordCounter::count(DataSet& data) {
  refresh(data);
  return int(rows_.size());
}

QString RecordCounter::text(DataSet& data) {
  const int p = position(data);
  return QStringLiteral("%1 / %2").arg(p).arg(rows_.size());
}
