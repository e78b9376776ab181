#pragma once
// Marking records for a group action (SMS, labels, export) in a list window.
//
// A record counts as selected while its mark field (a character field of the window's
// table, KVM99 in the site table) holds the window's current selection code, four
// digits "0000" to "9998". A new code makes every earlier mark meaningless without
// clearing it. The window keeps its selection state in its own fields and passes them
// to every operation:
//   selectionCode  the current code
//   selectedCount  records marked with it
//   activeFilter   the xBase condition the window set (SelectByCondition)
//   filterInUse    non-zero while that condition is in force
//
// Every operation returns false, changing nothing, when the table is not open.
// Engine errors (a record locked by another workstation, a bad condition) reach the
// caller as xbase::Error after the state tells what was really written.

#include "core/data/DataSet.h"

#include <QString>

#include <cstdint>

// A code that no record of the table (deleted ones aside) carries in its mark field
// and that differs from `previous`, drawn through the clock source's random numbers.
// Throws xbase::Error when every code is taken.
QString NewSelectionCode(DataSet& table, const QString& markField, const QString& previous = {});

// Draws a new code, narrows the table to the condition (which stays in force) and
// marks every record that passes it, from the first; then tells the user "전체 N개중에
// \r\rM개의 자료가 선택되었습니다.\r". selectedCount and filterInUse are the records
// actually marked, also when a lock stops the run (the error is then thrown).
bool SelectByCondition(DataSet& table, const QString& markField, const QString& condition, QString& selectionCode,
                       int& selectedCount, QString& activeFilter, int& filterInUse);

// A new code (earlier marks no longer count), count 0, the table's filter removed,
// filterInUse 0, the table on its last record. activeFilter is left as it is.
bool BeginSelection(DataSet& table, const QString& markField, QString& selectionCode, int& selectedCount,
                    int& filterInUse);

// Narrows the table to the marked records: markField = "code", joined with
// .and. (activeFilter) while that condition is in force. With nothing marked, or when no
// record passes, the table keeps (or gets back) the filter it had. savedRecNo is the
// record that was current, for RestoreFilter.
bool FilterSelected(DataSet& table, const QString& markField, const QString& selectionCode, int selectedCount,
                    const QString& activeFilter, int filterInUse, std::uint32_t& savedRecNo);

// The window's filter again (activeFilter while filterInUse is non-zero, else none)
// and the record recNo.
bool RestoreFilter(DataSet& table, const QString& activeFilter, int filterInUse, std::uint32_t recNo);

// The space key of a list: the current record's mark is emptied when it holds the code
// (count - 1), otherwise set to it (count + 1); the record is locked, written,
// unlocked and committed; then the table steps to the next record. At EOF nothing
// changes.
bool ToggleSelection(DataSet& table, const QString& markField, const QString& selectionCode, int& selectedCount);
