#pragma once
// The day planner: one table per year, <data>\TIME\KV<year>.DBF, one row per day
// with notes (DATE, LUNAR, STR1, MEMO1; the other 61 fields are kept for files
// shared with other programs). The only table the system creates itself.

#include "core/data/DataSet.h"

#include <QString>

// Creates the planner table at path with its 65 fields (no index file). False when
// the engine refuses (for example, the file exists already or the folder is not
// writable).
bool CreateYearPlannerTable(const QString& path);

// True when <folder>\TIME\KV<year>.DBF is there (nothing is created).
bool YearPlannerTableExists(const QString& folder, int year);

// Opens KV<year>.DBF in <folder>\TIME\ (folder and table created when missing) with
// its tag DATE built when the index file is missing, by the rule of the openers.
// Throws xbase::Error with a Korean text when the table cannot be made or opened.
void OpenYearPlannerTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild, int year);
