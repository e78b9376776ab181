#pragma once
// Deleting a member, a work site or a team from its register or its list: the one
// routine both use.
//
//   1. the record's cascade (DeleteMemberData, DeleteSiteData, DeleteTeamData) with
//      the number as stored, blanks included; it asks nothing and tells the user
//      itself when it stops;
//   2. only when the cascade went through: the record's memo file
//      <data>\MEMO\PJP-<number>.TXT (PJS-, PJT- for sites and teams), so that a new
//      record that is later given the same number (the last number is proposed again
//      once the last record is gone) does not show the deleted one's memo;
//   3. the record itself: found again by its record number (a timer or a call may
//      have moved the table while a question was open) and checked to still hold the
//      same number, locked, deleted, unlocked and committed.
// A step that fails stops the routine with a message and keeps the record, so that
// deleting it again finishes the job. The caller has asked the user before.

#include "staffing/registers/CascadeDelete.h"

#include <QChar>

class DataSet;

// The current record of the table (PJP.DBF, PJS.DBF or PJT.DBF by kind 'P', 'S',
// 'T') with everything that hangs on it. True when the record is gone. False, after
// telling the user why, when the table has no current record or a step failed.
bool DeleteMasterRecord(QChar kind, DataSet& table, const CascadeOptions& options = {});

// The member register's and the member list's delete: DeleteMasterRecord('P', ...).
bool DeleteMemberRecord(DataSet& members, const CascadeOptions& options = {});

// <data>\MEMO\<prefix>-<number trimmed>.TXT of a record of kind 'P', 'S' or 'T' (the
// number given as stored or trimmed). Empty, with the message in *error, for a number
// that no file of MEMO\ may be named after (core/lib/FolderEntry).
QString MasterMemoPath(QChar kind, const QString& storedNumber, const QString& dataFolder, QString* error = nullptr);
