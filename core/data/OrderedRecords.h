#pragma once
// The records a DataSet shows, as record numbers in its current order.
//
// A list window needs the position of every row ("12 / 3,400") and the row of any
// record without walking the table at each move. Walking an index order through a
// cursor reads every record on its own. Without a filter, on a tag that is not
// unique, the record numbers are taken from the tag's keys (Cursor::keyRecords: the
// index's leaves and the delete flags the engine keeps up to date), and no record is
// read. Under a filter this reads the table once in record order (in large blocks),
// keeps the records that pass it (deleted ones are hidden as everywhere), makes each
// one's key of the current tag and sorts the keys as the index does (CP949 bytes, then
// record number). Either way the result is the same sequence the cursor would visit
// from first() to the end.
//
//   std::vector<std::uint32_t> rows = ListRecordsInOrder(members);   // all of them
//   std::vector<std::uint32_t> top = ListRecordsInOrder(zip, 1000);  // the first 1,000
//
// The DataSet's own cursor does not move (a cursor of its own does the reading).
// Throws xbase::Error when the DataSet is closed or the table cannot be read.

#include "core/data/DataSet.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

std::vector<std::uint32_t> ListRecordsInOrder(DataSet& data,
                                              std::size_t limit = std::numeric_limits<std::size_t>::max());

// The order an index gives its keys: the rows 0 .. n-1, whose keys lie one after
// another `width` bytes each at `keys`, sorted by their bytes (CP949 byte order) with
// ties in row order, which is the index's record-number order when the rows were
// taken in record order. For a caller that reads the records of its list in one pass
// of its own and puts them in a tag's order (the key bytes made as the tag makes them).
std::vector<std::uint32_t> KeyOrder(const unsigned char* keys, std::size_t width, std::size_t n);
