#pragma once
// Several tables synced to the disk at once.
//
// A change that writes many tables (a management number carried into every table
// that holds it) makes each of them durable before it goes on. One sync after the
// other waits for the disk once per table; the syncs of all of them started together
// (each on a thread of its own) are joined by the file system into one wait. Every
// table is synced whatever happens to the others.
//
//   std::vector<SyncFailure> failed = SyncTogether({&orders, &lines, &bill});
//
// Returns one failure for each table whose sync failed (its place among the tables
// given and its error's text), in the order given; empty when every sync succeeded.

#include "engine/xbase/Table.h"

#include <cstddef>
#include <string>
#include <vector>

struct SyncFailure {
  std::size_t table;    // place in the list given
  std::string message;  // the error's text
};

std::vector<SyncFailure> SyncTogether(const std::vector<xbase::Table*>& tables);
