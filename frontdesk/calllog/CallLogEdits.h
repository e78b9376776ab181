#pragma once
// The changes the caller-ID log window's commands make to calls of KVCIDT.DBF, apart
// from the window: deleting a call, writing the caller found for it, copying it, and
// giving calls that share a serial a serial of their own.
//
// A grid row names its call by record number and serial (CallRef). Between reading a
// row and writing its call much can happen: a question box is open, the window
// repaints, a hook runs, a call is recorded, another workstation deletes or changes
// the record. So before anything is written the record is read again by its number,
// under its lock, and only a record that is not deleted and still carries the row's
// serial is touched; anything else is CallEdit::Gone and nothing is written.
//
// Every function works on the DataSet given (a cursor of the caller's own on the
// call log, see CommandCursor) and throws xbase::Error with the message for the user
// (a lock that cannot be had, a folder out of reach). A failed write leaves the record
// as it was and no lock held.

#include "core/data/DataSet.h"
#include "frontdesk/calllog/CallerLib.h"

#include <QString>

// A call as a grid row names it.
struct CallRef {
  quint32 recno = 0;
  QString serial;  // CIDSNUM, trimmed
};

enum class CallEdit {
  Done,  // written
  Gone,  // the record is deleted, or no longer the row's call: nothing written
};

// A cursor of its own on the open call log (the same table file, shared), so that a
// command's walk is never moved by a call being recorded meanwhile.
void AttachCommandCursor(DataSet& log, DataSet& own);

// The fields the delete question shows, as stored.
struct CallSummary {
  QString date, time, telephone, customerNo, name;
};
// Reads them; false when the row's call is no longer there.
bool ReadCallSummary(DataSet& log, const CallRef& call, CallSummary* summary);

// Deletes the row's call.
CallEdit DeleteCall(DataSet& log, const CallRef& call);

// Writes the caller found into the row's call: CIDSERI, CIDNAME, CIDADDR (Address1
// trimmed + " " + Address2 trimmed), CIDMODE, CIDMEMO.
CallEdit WriteCallCaller(DataSet& log, const CallRef& call, const TCallerData& caller);

// A new call record copied from a grid row (CIDMEMO stays empty).
struct CopiedCall {
  QString date;  // "YYYY.MM.DD"
  QString time;  // "HH:MM"
  QString telephone, customerNo, name, address, line, number, mode, lateFlag, state, serial;
};
// Appends it and returns its record number; a failed write leaves no record behind.
quint32 AppendCopiedCall(DataSet& log, const CopiedCall& call);

// The serial a call whose serial another call already has is given: the serial
// followed by the count, cut so that both fit width bytes. A "q" serial (a telephone
// service's sequence number) takes the count after a "-", so that the result can never
// be the serial of a later call of that service.
QString RepairedSerial(const QString& serial, int count, int width);

// Walks the log in serial order: of the calls that share a serial the first added
// keeps it, every other one gets RepairedSerial(serial, n, width of CIDSNUM), n being
// the running repair count (1, 2, ...) or, when that serial is taken, the next count
// whose serial no call has. Never throws: a failure stops the walk, and the result
// tells how many calls got a new serial before it and the engine's message.
struct SerialRepair {
  int repaired = 0;
  QString error;  // empty when the walk went through
};
SerialRepair RepairDuplicateSerials(DataSet& log);
