#pragma once
// The telephone search texts (KVM55) of one table, held in memory for the caller
// lookup. Before each search they are brought up to date from what changed in the
// table since the last time (the engine's change marks: records posted, deleted or
// added, by any workstation), so that a call never waits for a scan of the file;
// the whole table is read only the first time, and again when the changes cannot
// be told (the index rebuilt, another file in its place, more changes than the
// index keeps note of).
//
// A search answers as the filter `number $ KVM55` would: deleted records are left
// out, and a number is found only from a character boundary.
//
//   SearchTexts texts;
//   texts.update(members.sharedTable());             // throws xbase::Error
//   texts.find(bytes, [&](std::uint32_t recno, std::string_view text) { ... });

#include "engine/xbase/Table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {
class Cursor;
}

class SearchTexts {
 public:
  explicit SearchTexts(std::string field = "KVM55");
  ~SearchTexts();
  SearchTexts(const SearchTexts&) = delete;
  SearchTexts& operator=(const SearchTexts&) = delete;

  // Brings the texts up to date with the table as it is now.
  void update(const std::shared_ptr<xbase::Table>& table);
  // Forgets everything: the next update reads the whole table.
  void clear();

  // Calls hit for every live record whose text holds needle (in no particular order).
  void find(std::string_view needle, const std::function<void(std::uint32_t recno, std::string_view text)>& hit) const;

  std::size_t records() const { return live_; }
  // Whole-table reads so far (the first update included).
  int fullReads() const { return fullReads_; }

 private:
  struct Slot {
    std::uint32_t start;
    std::uint32_t length;
    std::uint32_t recno;  // 0: given up (the record changed or went)
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  void readAll(xbase::Cursor& c);
  void readFrom(xbase::Cursor& c, std::uint32_t first);
  void readOne(xbase::Cursor& c, std::uint32_t recno);
  void take(xbase::Cursor& c);  // the cursor's record
  void drop(std::uint32_t recno);
  void put(std::uint32_t recno, std::string_view text);
  void compact();

  std::string fieldName_;
  // The table is not kept open here: a cursor of its own is made only to read.
  std::weak_ptr<xbase::Table> table_;
  xbase::Field field_;
  xbase::ChangeMark mark_;
  std::string buffer_;             // the texts, each followed by a 0 byte
  std::vector<Slot> slots_;        // in the order of buffer_
  std::vector<std::uint32_t> slotOf_;  // by record number - 1
  std::size_t live_ = 0;
  std::size_t deadBytes_ = 0;
  int fullReads_ = 0;
};
