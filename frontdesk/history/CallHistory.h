#pragma once
// Plain work on single calls of the two call logs, for the history windows:
// reading a call as stored, deleting one call and re-checking the caller of one
// call. Each change decides on the record as stored, read again under its lock:
// another workstation may have linked the call to a customer or deleted it since
// a list showed it.
//
// The logs: KVCIDT.DBF, the current log the caller-ID log window writes, and
// KVCID.DBF, the older log with the same layout (read, and deleted from, only).

#include "core/data/DataSet.h"
#include "frontdesk/calllog/CallerLib.h"

#include <QString>

// Which log a call is in.
enum class CallLogKind : quint8 {
  Older = 0,    // KVCID.DBF, shown as "D"
  Current = 1,  // KVCIDT.DBF, shown as "T"
};

// The letter a list shows for the log: "D" older, "T" current.
QString CallLogLetter(CallLogKind log);

// Opens the log in the folder (OpenOldCallLogTable / OpenCallLogTable). Throws
// xbase::Error with the engine's message.
void OpenCallLog(CallLogKind log, const QString& folder, DataSet& table, bool commitFull);

// The fields of one call as stored (texts trimmed; CIDMEMO decoded).
struct CallRecordText {
  QString date, time, tele, seri, name, addr, mode, line, data, memo, buff, stat, snum;
  bool deleted = false;
};

// The table's current record. Throws xbase::Error when it cannot be read.
CallRecordText ReadCallRecord(DataSet& table);

// Deletes call recno of the open table: the record is locked (waiting as the table
// does), read again and deleted only when it is still there.
struct CallDeleteResult {
  enum class Outcome {
    Deleted,
    AlreadyDeleted,  // deleted meanwhile (here or by another workstation): nothing done
    Missing,         // no such record
    Failed,          // the lock or the write failed: error holds the engine's message
  };
  Outcome outcome = Outcome::Failed;
  QString error;
};
CallDeleteResult DeleteCallRecord(DataSet& table, quint32 recno);

// Re-checks the caller of call recno of the open table: when the call has no
// customer number, lookup(CIDDATA, areaOption) is asked; a customer found is
// written (CIDSERI, CIDNAME, CIDADDR = Address1 trimmed + " " + Address2 trimmed,
// CIDMODE, CIDMEMO) under the record's lock, after reading it again: a call linked
// or deleted meanwhile is left as it is. An empty hook finds nobody.
struct CallRecheckResult {
  enum class Outcome {
    Updated,
    AlreadyLinked,  // the call has a customer number (perhaps given meanwhile)
    NotFound,       // the lookup found nobody
    Deleted,        // the call was deleted (before or meanwhile)
    Missing,        // no such record
    Failed,         // the lock or the write failed: error holds the engine's message
  };
  Outcome outcome = Outcome::Failed;
  CallRecordText record;  // the record as it stands afterwards (Updated, AlreadyLinked, NotFound)
  QString error;
};
CallRecheckResult RecheckCallRecord(DataSet& table, quint32 recno, const LookupCallerHook& lookup,
                                    const QString& areaOption);

// A customer number as the call logs store it: trimmed, then right-aligned in the
// 10 characters of CIDSERI ("12" becomes "        12").
QString StoredCustomerNumber(const QString& number);
