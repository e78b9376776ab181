#pragma once
// The rows of a list window: the record numbers of the records a table shows under
// an order and a filter, in that order, found in one pass.
//
// The pass reads the table in record order (read ahead in large blocks, the way a
// filtered count reads it), keeps the record number and the order's key of each
// record the filter lets through, and sorts by key (equal keys by record number, as
// the index orders them). A list then knows how many rows it has and which record
// each row shows without walking the index, and reads a row's fields only when it
// is shown. A filter over a memo field reads each memo once.
//
//   std::vector<quint32> rows = CollectViewRows(table.sharedTable(), cursor.order(), cursor.filter());

#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

namespace xbase {
class Table;
}

// order 0: record order. Throws xbase::Error (a bad filter, an unreadable table).
std::vector<quint32> CollectViewRows(const std::shared_ptr<xbase::Table>& table, int order, const std::string& filter);
