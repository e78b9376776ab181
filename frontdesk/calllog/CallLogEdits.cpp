/*
 * Reads, changes, copies and renumbers call records for grid rows that may be out of date by the
 * time a command runs. Deleting a call and writing its caller both pass through underLock, which
 * checks the row's call before and after locking; the summary needs just the first check. The
 * functions move the cursor of the DataSet they are given, so the caller must not count on its
 * position afterwards.
 */
#include "frontdesk/calllog/CallLogEdits.h"

#include "core/data/LockedWrite.h"
#include "core/lib/Cp949.h"
#include "frontdesk/calllog/ServiceCallLog.h"

#include <QSet>

#include <utility>
#include <vector>

namespace {

// Goes to the record and tells whether it is still the row's call.
bool onCall(DataSet& log, const CallRef& call) {
  xbase::Cursor& c = log.cursor();
  c.refresh();  // calls other workstations added meanwhile count
  // A number past the end of the table names no record, so it is turned away before the cursor
  // moves.
  if (call.recno == 0 || call.recno > c.recordCount()) return false;
  c.go(call.recno);
  return !c.eof() && !c.deleted() && log.trimmed("CIDSNUM") == call.serial.trimmed();
}

// Runs write on the row's call under its lock, the call checked again once locked.
template <class Write>
CallEdit underLock(DataSet& log, const CallRef& call, Write write) {
  // This check also places the cursor, and lockRecord below locks the record the cursor stands on.
  if (!onCall(log, call)) return CallEdit::Gone;
  xbase::Cursor& c = log.cursor();
  c.lockRecord();  // reads the record as it is now
  bool gone = false;
  WriteLocked(c, [&] {
    gone = c.deleted() || log.trimmed("CIDSNUM") != call.serial.trimmed();
    if (!gone) write(c);
  });
  return gone ? CallEdit::Gone : CallEdit::Done;
}

// Gives 0 for a field the table does not have.
int fieldWidth(DataSet& log, const char* name) {
  const xbase::Table& t = log.table();
  const int i = t.fieldIndex(name);
  return i < 0 ? 0 : t.fields()[std::size_t(i)].width;
}

}  // namespace

void AttachCommandCursor(DataSet& log, DataSet& own) { own.attach(log.folder(), log.tableName(), log.sharedTable()); }

bool ReadCallSummary(DataSet& log, const CallRef& call, CallSummary* summary) {
  if (!onCall(log, call)) return false;
  summary->date = log.text("CIDDATE");
  summary->time = log.text("CIDTIME");
  summary->telephone = log.text("CIDTELE");
  summary->customerNo = log.text("CIDSERI");
  summary->name = log.text("CIDNAME");
  return true;
}

CallEdit DeleteCall(DataSet& log, const CallRef& call) {
  return underLock(log, call, [](xbase::Cursor& c) { c.remove(); });
}

CallEdit WriteCallCaller(DataSet& log, const CallRef& call, const TCallerData& caller) {
  return underLock(log, call, [&](xbase::Cursor&) {
    // These go to the record under the cursor, which underLock has placed and locked. The memo is
    // replaced, not added to.
    log.setText("CIDSERI", caller.CustomerNo);
    log.setText("CIDNAME", caller.CustomerName);
    log.setText("CIDADDR", CallerAddress(caller));
    log.setText("CIDMODE", caller.Mode);
    log.setText("CIDMEMO", caller.InfoText);
  });
}

quint32 AppendCopiedCall(DataSet& log, const CopiedCall& call) {
  ServiceRecord r;
  r.dateTime = call.date + QStringLiteral(" ") + call.time;
  r.number = call.number;
  r.caller.CustomerNo = call.customerNo;
  r.caller.CustomerName = call.name;
  r.caller.Address1 = call.address;  // CIDADDR as the row shows it
  r.caller.Mode = call.mode;
  r.line = call.line;
  r.lateFlag = call.lateFlag;
  r.state = call.state;
  r.serial = call.serial;
  r.telephone = call.telephone;
  log.cursor().refresh();
  return AppendServiceRecord(log, r);
}

// With width 10 and count 12, "1234567890" becomes "1234567812" and "q123456789" becomes
// "q123456-12". The base gives way and the count stays whole, since the count is what tells the
// repaired serials apart.
QString RepairedSerial(const QString& serial, int count, int width) {
  const QString base = serial.trimmed();
  const QString suffix = (base.startsWith(QLatin1Char('q')) ? QStringLiteral("-") : QString()) + QString::number(count);
  const int room = std::max(0, width - cp949::byteLength(suffix));
  return cp949::leftBytes(base, room) + suffix;
}

namespace {
void repairSerials(DataSet& log, int& repaired);
}

SerialRepair RepairDuplicateSerials(DataSet& log) {
  SerialRepair result;
  try {
    // The count is passed by reference, so the repairs made before an exception still show in the
    // result.
    repairSerials(log, result.repaired);
  } catch (const std::exception& e) {
    result.error = QString::fromUtf8(e.what());
  }
  return result;
}

namespace {

void repairSerials(DataSet& log, int& repaired) {
  xbase::Cursor& c = log.cursor();
  c.refresh();
  c.setOrder("CIDSNUM");
  // The calls whose serial, as stored, an earlier call in serial order has.
  std::vector<std::pair<quint32, QString>> repeated;
  // previous starts empty, so without this flag a first call with an empty serial would pass for a
  // repeat.
  bool first = true;
  QString previous;
  // Repeats are listed first and rewritten later, because a new CIDSNUM would move the record
  // within the order being walked.
  for (c.first(); !c.eof(); c.next()) {
    const QString serial = log.text("CIDSNUM");
    if (!first && serial == previous) repeated.emplace_back(c.recno(), serial);
    else previous = serial;
    first = false;
  }

  const int width = fieldWidth(log, "CIDSNUM");
  QSet<QString> given;  // serials given in this run
  for (const auto& entry : repeated) {
    const std::uint32_t recno = entry.first;
    const QString& serial = entry.second;
    int n = repaired + 1;
    // If "55" occurs three times and "551" is taken, the second call gets "552". The third starts
    // at count 2, finds "552" in given and gets "553".
    QString fresh = RepairedSerial(serial, n, width);
    while (given.contains(fresh) || FindCallSerial(log, fresh) != 0) fresh = RepairedSerial(serial, ++n, width);
    c.go(recno);
    c.lockRecord();
    bool changed = false;  // elsewhere, meanwhile
    WriteLocked(c, [&] {
      changed = c.deleted() || log.text("CIDSNUM") != serial;
      if (!changed) log.setText("CIDSNUM", fresh);
    });
    // A skipped call uses up no count, and its unused serial stays free for the next one.
    if (changed) continue;
    given.insert(fresh);
    ++repaired;
  }
}

}  // namespace
