#pragma once
// The one rule every table opener follows.
//
//  1. The DataSet is closed first (an open one is closed and reopened).
//  2. The table file must exist in the folder; otherwise xbase::Error(NotFound)
//     names the table and the folder.
//  3. When the table has tags and its index file is missing or unusable (or a
//     rebuild is asked): the table is opened exclusively once, the tags are built in
//     their order, and it is closed again. Another workstation doing the same at the
//     same moment (two starting at once on a new data folder) holds the table alone
//     meanwhile: this one waits for it, as for a lock (openWait(), 60 s), and then
//     uses the index it built. Another user keeping the table open or alone for
//     longer makes this fail with a clear error after the wait (a rebuild asked for
//     while others have the table open fails at once).
//  4. The table is opened shared, commit level full when asked and IsAutoSaveMode()
//     holds, normal otherwise, and order 1 (the first tag) is selected.
//
// Failures throw xbase::Error with a Korean text naming the table; the DataSet then
// stays closed and the folder is as it was (an index file the failed build created
// is removed again).

#include "core/data/DataSet.h"
#include "engine/xbase/Schema.h"

#include <QString>

namespace openrule {

struct Options {
  bool commitFull = false;
  bool rebuild = false;      // build the tags even when the index file is usable
  bool buildTags = true;     // false: open only, no tags, order 0 (the code lists)
};

// Opens def.fileName (or tableName when not empty) in folder by the rule above.
void open(const QString& folder, DataSet& dataSet, const xbase::TableDef& def, const Options& options,
          const QString& tableName = QString());

// How long an opener waits for another workstation that holds the table alone or
// keeps it from being held alone to build its index (60000 ms; tests shorten it).
void setOpenWait(int milliseconds);
int openWait();

// The user's text for a table file that is missing.
QString missingTableMessage(const QString& tableName, const QString& folder);

}  // namespace openrule
