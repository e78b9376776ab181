#pragma once
// The record counter of a register: "position / count" of the table's current record
// in its current order, as the member list shows it.
//
// The records in order are read once (ListRecordsInOrder, one pass over the table)
// and kept with each record's position, so a move costs a look-up. They are read
// again when the table's order or filter changed, when its record count changed (a
// record added here or by another workstation), and after invalidate() (a save or a
// delete here, which may move a record within its order).
//
//   RecordCounter counter;
//   label->setText(counter.text(members));    // "12 / 3,400" without the grouping

#include "core/data/DataSet.h"

#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class RecordCounter {
 public:
  // "position / count"; "0 / count" when the current record has no position (end
  // of the table, or a record hidden from the order). Throws xbase::Error.
  QString text(DataSet& data);
  // 1-based position of the current record (0: none) and the number of records.
  int position(DataSet& data);
  int count(DataSet& data);
  void invalidate() { valid_ = false; }

 private:
  void refresh(DataSet& data);

  std::vector<std::uint32_t> rows_;
  std::unordered_map<std::uint32_t, int> positions_;
  const void* table_ = nullptr;
  int order_ = -1;
  std::string filter_;
  std::uint32_t physical_ = 0;
  bool valid_ = false;
};
