#pragma once
// Places of keys in a tag, for lists that show a whole tag and jump anywhere in it:
// how many visible entries lie before an entry, and which entry is the n-th.
//
// An entry is visible when its record exists and is not deleted (the index keeps the
// entries of deleted records; see IndexFile.h). The delete flag of every record is
// kept here, read once in large sequential reads (a large table by a few threads side
// by side) and afterwards brought up to date
// through the index's journal (only the records changed or appended since are read
// again). The leaves of a tag are walked once per index generation (keys only; while
// the flags are read, when they are read anew), and the visible entries of each leaf
// are kept with the running total before it; a place is then a search among the
// leaves and a walk inside one leaf.
//
// The tables of one file pair open in this process share one KeyRanks (forTable), so
// that a list opened again finds what an earlier opening counted; a few of the file
// pairs used last are kept after their tables close. A pair is told by its files'
// devices and inodes and the index file's build number: files deleted and made anew
// under the inodes of the old ones are not taken for them. Cursors use it inside an index
// walk (the generation loaded, the writer waited for), holding its mutex. A walk that
// throws leaves nothing half-updated: what was being rebuilt is built again next time.

#include "engine/xbase/IndexFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace xbase {

class TableImpl;

class KeyRanks {
 public:
  // The one of this table's files (made when none is kept).
  static std::shared_ptr<KeyRanks> forTable(const TableImpl& t);
  std::mutex& mutex() { return mutex_; }

  // Brings the delete flags and the leaves of tag up to the index as loaded.
  void update(TableImpl& t, int tag);

  // Visible entries of the tag in all.
  std::uint64_t total(int tag) const;
  // Visible entries before p (p a valid position of a non-empty leaf).
  std::uint64_t before(TableImpl& t, int tag, IndexFile::Pos p);
  // The entry at p is visible.
  bool visible(TableImpl& t, int tag, IndexFile::Pos p);
  // The position of the n-th visible entry (0-based); invalid past the last.
  IndexFile::Pos at(TableImpl& t, int tag, std::uint64_t n);
  // The record number behind the entry at p.
  std::uint32_t recnoAt(TableImpl& t, int tag, IndexFile::Pos p);
  // The record numbers behind the visible entries n .. n+count-1 (fewer past the
  // last), in key order, added to out: a leaf at a time, from the leaves counted by
  // update().
  void records(TableImpl& t, int tag, std::uint64_t n, std::uint64_t count, std::vector<std::uint32_t>& out);
  bool deleted(std::uint32_t recno) const { return recno < dead_.size() && dead_[recno]; }

 private:
  struct Leaves {
    std::uint64_t generation = ~0ULL;
    std::uint64_t journal = 0;
    std::vector<std::uint32_t> pages;   // in key order (empty leaves left out)
    std::vector<std::uint64_t> before;  // visible entries before each leaf, and the total last
    std::unordered_map<std::uint32_t, std::uint32_t> indexOf;  // page -> place in pages
  };
  // alongside (may be empty) runs on the calling thread while the flags are read.
  void updateFlags(TableImpl& t, const std::function<void()>& alongside);
  // The flags of records first..last: a large run in parts read side by side, by
  // threads of their own when there is work alongside.
  void readFlags(TableImpl& t, std::uint32_t first, std::uint32_t last, const std::function<void()>& alongside);
  void readFlagsOf(TableImpl& t, std::uint32_t first, std::uint32_t last);
  bool live(std::uint32_t recno, std::uint32_t count) const {
    return recno >= 1 && recno <= count && recno < dead_.size() && !dead_[recno];
  }
  int visibleIn(TableImpl& t, int tag, std::uint32_t page, int slots);
  // The entries of a leaf, one after another (slots set to their number).
  static const unsigned char* leafOf(TableImpl& t, int tag, std::uint32_t page, int& slots);

  // Delete flags: dead_[r] for records 1..count_ at the generation and journal read.
  std::vector<unsigned char> dead_;
  std::uint32_t count_ = 0;
  std::uint64_t flagsGeneration_ = ~0ULL, flagsJournal_ = 0;
  std::unordered_map<int, Leaves> tags_;
  std::mutex mutex_;
};

}  // namespace xbase
