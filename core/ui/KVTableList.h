#pragma once
// The entries of one code list of KVWITH.DBF: the values of one column in record
// order (deleted records left out). All lists share the records, so row k of every
// list is the k-th record.
//
// Changes that move entries (insert, delete, import) lock every record they will
// change before they write any, then write each changed record once. When a lock
// cannot be had nothing is written; when a write fails the records already written
// get their old values back and a record appended for the change is removed. Lists
// of any length keep every entry. Errors are xbase::Error with the message to show.

#include "core/data/DataSet.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace codelist {

struct Entry {
  std::uint32_t recno = 0;
  QString text;  // as stored, trailing blanks removed
};

// The list column's entries.
std::vector<Entry> Entries(DataSet& table, const QString& column);
// Width of the column in CP949 bytes (0 when the table has no such column).
int ColumnWidth(DataSet& table, const QString& column);

// The message for a text that cannot be stored in the list at the record (empty
// when it can): wider than the column, characters without a CP949 form, or, not
// blank, equal to another entry (compared trimmed, case-sensitive).
QString CheckEntry(DataSet& table, const QString& column, std::uint32_t recno, const QString& text);

// Sets one entry: lock, set, unlock, commit.
void SetEntry(DataSet& table, const QString& column, std::uint32_t recno, const QString& text);

// Inserts a blank entry after the entry of record recno (a blank record is appended
// to the table, adding a blank row to every list). Returns the record that now holds
// the blank entry. recno 0 inserts before the first entry.
std::uint32_t InsertBlankAfter(DataSet& table, const QString& column, std::uint32_t recno);

// Removes the entry of record recno: the later entries move up one place and the
// last place becomes blank; the number of records stays.
void DeleteEntry(DataSet& table, const QString& column, std::uint32_t recno);

// The message for imported texts that cannot be stored (empty when they can): texts
// wider than the column or without a CP949 form, or a non-blank text that would stand
// twice in the list (twice in the texts, or equal to an entry after them).
QString CheckImport(DataSet& table, const QString& column, const QStringList& texts);
// Writes texts[i] into place i + 1, appending blank records when the list is
// shorter; entries after the texts keep their values. progress(done, total) is
// called after each record.
void ImportEntries(DataSet& table, const QString& column, const QStringList& texts,
                   const std::function<void(int, int)>& progress = {});

}  // namespace codelist
