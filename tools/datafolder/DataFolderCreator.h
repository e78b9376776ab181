#pragma once
// Makes a data folder the system can run on: the folders LOG, sys, Image, MEMO,
// DOCRUN and TIME and every table of the catalogue that lives in the data folder
// (POSTCODE.DBF included, which the lot-number search reads from the data folder
// when the program folder has no post-code tables), empty and without index files
// (the openers build the tags on first use). An existing table is never touched: it
// is reported and skipped.

#include <QString>
#include <QStringList>

struct DataFolderReport {
  QStringList created;   // table files made now (print forms as "sys/<name>")
  QStringList skipped;   // table files and forms that were there already
  QStringList failed;    // "<file>: <reason>"
  bool ok() const { return failed.isEmpty(); }
};

DataFolderReport CreateDataFolder(const QString& folder);
