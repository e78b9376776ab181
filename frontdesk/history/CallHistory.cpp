/*
 * Works on one stored call at a time: reading its texts, deleting it, or linking it to a customer
 * found by a lookup. Both changes go the same way: find the record by number, lock it, look at it
 * again, then either unlock and report or write through WriteLocked. They turn exceptions into a
 * Failed outcome with the message, while ReadCallRecord lets errors outside the memo through and
 * reads whatever record the cursor stands on, so the caller positions first.
 */
#include "frontdesk/history/CallHistory.h"

#include "core/data/FieldKey.h"
#include "core/data/LockedWrite.h"
#include "core/data/TableOpeners.h"
#include "core/lib/TextHelpers.h"
#include "frontdesk/calllog/CallRecorder.h"
#include "frontdesk/calllog/ServiceCallLog.h"

namespace {

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Positions on recno; false when there is no such record.
bool goTo(DataSet& table, quint32 recno) {
  xbase::Cursor& c = table.cursor();
  // Zero is the record number of a CallRef that names no call, so it is refused before the cursor
  // moves.
  if (recno == 0) return false;
  c.go(recno);
  return !c.eof();
}

}  // namespace

QString CallLogLetter(CallLogKind log) { return log == CallLogKind::Older ? QStringLiteral("D") : QStringLiteral("T"); }

void OpenCallLog(CallLogKind log, const QString& folder, DataSet& table, bool commitFull) {
  if (log == CallLogKind::Older) OpenOldCallLogTable(folder, table, commitFull);
  else OpenCallLogTable(folder, table, commitFull);
}

CallRecordText ReadCallRecord(DataSet& table) {
  CallRecordText t;
  t.date = table.trimmed("CIDDATE");
  t.time = table.trimmed("CIDTIME");
  t.tele = table.trimmed("CIDTELE");
  t.seri = table.trimmed("CIDSERI");
  t.name = table.trimmed("CIDNAME");
  t.addr = table.trimmed("CIDADDR");
  t.mode = table.trimmed("CIDMODE");
  t.line = table.trimmed("CIDLINE");
  t.data = table.trimmed("CIDDATA");
  t.buff = table.trimmed("CIDBUFF");
  t.stat = table.trimmed("CIDSTAT");
  t.snum = table.trimmed("CIDSNUM");
  // The flag comes from the cursor, not from a field: a deleted record still yields all its texts,
  // and callers must test this flag themselves.
  t.deleted = table.cursor().deleted();
  try {
    t.memo = CallMemoText(table);
  } catch (const xbase::Error&) {
    // An unreadable memo leaves the rest of the call readable.
  }
  return t;
}

CallDeleteResult DeleteCallRecord(DataSet& table, quint32 recno) {
  CallDeleteResult r;
  try {
    if (!goTo(table, recno)) {
      r.outcome = CallDeleteResult::Outcome::Missing;
      return r;
    }
    xbase::Cursor& c = table.cursor();
    c.lockRecord();  // reads the record again as it is now
    if (c.deleted()) {
      // Nothing is written on this path, so the lock is given back here.
      c.unlockRecord();
      r.outcome = CallDeleteResult::Outcome::AlreadyDeleted;
      return r;
    }
    WriteLocked(c, [&] { c.remove(); });
    r.outcome = CallDeleteResult::Outcome::Deleted;
  } catch (const std::exception& e) {
    r.outcome = CallDeleteResult::Outcome::Failed;
    r.error = errorText(e);
  }
  return r;
}

CallRecheckResult RecheckCallRecord(DataSet& table, quint32 recno, const LookupCallerHook& lookup,
                                    const QString& areaOption) {
  using O = CallRecheckResult::Outcome;
  CallRecheckResult r;
  try {
    if (!goTo(table, recno)) {
      r.outcome = O::Missing;
      return r;
    }
    r.record = ReadCallRecord(table);
    // Deletion is tested before the customer number, so a deleted call that was also linked
    // reports Deleted; the second check below keeps that order.
    if (r.record.deleted) {
      r.outcome = O::Deleted;
      return r;
    }
    if (!r.record.seri.isEmpty()) {
      r.outcome = O::AlreadyLinked;
      return r;
    }
    TCallerData caller;
    // This letter ends up in CIDMODE unless the lookup sets another.
    caller.Mode = QStringLiteral("N");
    // Asked before the record is locked, so a slow lookup does not keep other workstations from
    // the call.
    if (lookup) lookup(r.record.data, areaOption, caller);
    if (TrimText(caller.CustomerNo).isEmpty()) {
      r.outcome = O::NotFound;
      return r;
    }
    // The lookup may have taken a while: decide on the record as it is now.
    xbase::Cursor& c = table.cursor();
    if (!goTo(table, recno)) {
      r.outcome = O::Missing;
      return r;
    }
    c.lockRecord();
    const CallRecordText now = ReadCallRecord(table);
    if (now.deleted || !now.seri.isEmpty()) {
      c.unlockRecord();
      // The caller gets the fresh record, which shows the number given meanwhile, instead of the
      // one read before the lookup.
      r.record = now;
      r.outcome = now.deleted ? O::Deleted : O::AlreadyLinked;
      return r;
    }
    WriteLocked(c, [&] {
      table.setText("CIDSERI", caller.CustomerNo);
      table.setText("CIDNAME", caller.CustomerName);
      table.setText("CIDADDR", CallerAddress(caller));
      table.setText("CIDMODE", caller.Mode);
      table.setText("CIDMEMO", caller.InfoText);
    });
    // Reads back by record number, so the result holds the texts as stored rather than as handed
    // to setText.
    goTo(table, recno);
    r.record = ReadCallRecord(table);
    r.outcome = O::Updated;
  } catch (const std::exception& e) {
    r.outcome = O::Failed;
    r.error = errorText(e);
  }
  return r;
}

// Trimming first gives "12" and " 12 " the same stored form.
QString StoredCustomerNumber(const QString& number) { return StoredNumber(TrimText(number)); }
