#pragma once
// Changing the management number (site, customer, receipt number: the unique text key
// of a table) of records, as plain logic over a DataSet. The dialogs that ask for the
// new number and the progress window are in core/ui/ChangeRecordNo.h; they call these.
//
// Numbers written here are right-aligned with blanks in 10 bytes. A number longer than
// 10 bytes is refused, never cut. The number field must have an index tag of the same
// name; a new number counts as taken when any record of the table that is not deleted
// holds it, whatever filter the window has set.
//
// Every new number is checked free and written under the table's number lock
// (core/data/NumberLock.h), so two workstations never give two records one number.
// No lock is held while a callback runs or a message is shown.
//
// The change log KVEVENT.DBF gets, after the record itself carries the new number,
// ("ONE", "변경", old, new); an automatic renumbering first writes ("ALL", "자동",
// first old, first new). A number put back (below) is logged as ("ONE", "복원", the
// number taken back, the number restored).
//
// The callback contract (OnChanged, OnChangedEx). A callback carries one change into
// other tables and files (the site-number change rewrites eight tables and renames the
// site's memo and picture files). It is called once per changed record, after that
// record carries the new number and the change is logged, on the thread of the caller,
// with no lock of ours held.
// - It carries the change over completely or not at all: when it cannot finish (a
//   record locked by another workstation, a full disk, a file that will not move) it
//   puts back what it had already changed and answers CarryOverResult::failed() with
//   the reason, in Korean, for the user. An exception thrown by the callback counts as
//   a failure with its what() as the reason.
// - On a failure the routine puts the record's old number (and old second value) back
//   under the number lock, logs that, tells the user the callback's reason and, in an
//   automatic run, stops at that record (the records before it keep their new numbers
//   and were carried over). Running again from that record completes the job.
// - When the old number cannot be put back either (another record took it meanwhile,
//   the record is locked or was removed), the message says which record holds which
//   number and that the other tables still hold the old one: nothing is split silently.

#include "core/data/DataSet.h"

#include <QString>

#include <cstdint>
#include <functional>

inline constexpr int kManagementNumberWidth = 10;

// What a carrying-over callback answers.
struct CarryOverResult {
  bool ok = true;
  QString reason;  // for the user, when !ok

  static CarryOverResult done() { return {}; }
  static CarryOverResult failed(const QString& reason) { return {false, reason}; }
};

// One changed record, as OnChangedEx receives it. Numbers as stored: the old one as
// the field held it (padded to the field's width), the new one right-aligned in 10.
struct NumberChangeEvent {
  QString OldNumber;
  QString OldSecond;
  QString NewNumber;
  QString NewSecond;
  bool SecondUsed = false;
};

// The parameters of ChangeRecordNo and ChangeRecordNoAuto, filled by the calling
// window. The DataSets stay the caller's.
class TLibProcChange {
 public:
  DataSet* Table = nullptr;       // the table whose current record's number changes
  DataSet* EventTable = nullptr;  // the change log KVEVENT.DBF (OpenEventLogTable)
  // Called after each changed record (optional; see the contract above).
  std::function<CarryOverResult(const QString& oldNumber, const QString& newNumber)> OnChanged;
  // Called after a single change instead of OnChanged when set. An automatic
  // renumbering calls OnChanged only.
  std::function<CarryOverResult(const NumberChangeEvent& change)> OnChangedEx;
  QString NumberField;  // with an index tag of the same name
  QString SecondField;  // changed together with the number in a single change; blank: none

  bool SecondUsed() const { return !SecondField.trimmed().isEmpty(); }
};

// The typed number trimmed and right-aligned with blanks in 10 bytes (empty for a
// blank text). Check NumberTooLong first: a longer number would not fit.
QString ManagementNumber(const QString& typed);
bool NumberTooLong(const QString& typed);

// True when a record of the table that is not deleted holds the number (compared as
// ManagementNumber gives it, over the whole field). Looks through a cursor of its own
// on the number field's tag, so the DataSet's position, order and filter stay.
// Throws xbase::Error when the tag is missing.
bool NumberExists(DataSet& table, const QString& numberField, const QString& number);

// Empty when the record's present number can be changed; the message when it is blank
// (carrying a blank number over would match every blank row of the other tables).
QString CheckOldNumber(const QString& oldNumber);

// Checks a typed new number as the dialogs do; empty when it can be used, otherwise
// the message: "변경후 고유번호가 공백이므로 작업이 불가능합니다.", the 10-byte limit,
// "변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.".
QString CheckNewNumber(DataSet& table, const QString& numberField, const QString& typed);

// One change as the dialog settled it.
struct NumberChangeRequest {
  std::uint32_t RecNo = 0;  // the record to change
  QString OldNumber;        // as the record held it when the dialog opened
  QString OldSecond;
  QString NewNumber;  // as typed (made right-aligned here)
  QString NewSecond;
};

enum class NumberChangeOutcome {
  Changed,  // written, logged, carried over
  Refused,  // nothing was changed (blank or taken number, record changed elsewhere, failed write)
  PutBack,  // written, then the old number put back (log or callback failed)
  Split     // written, and the old number could not be put back: see the message
};

struct NumberChangeResult {
  NumberChangeOutcome outcome = NumberChangeOutcome::Refused;
  QString message;  // for the user; empty when Changed
};

// The single change after the dialog: checks under the number lock that the record
// still holds its old number and the new one is free, writes the number (and the
// second value when SecondField is used), logs it, then calls OnChangedEx or
// OnChanged. Leaves the table on the record (the caller moves on). A blank old number
// is refused: carrying it over would match every blank row of the other tables.
NumberChangeResult ApplyNumberChange(TLibProcChange& p, const NumberChangeRequest& request);

// Progress of an automatic renumbering, shown by the caller.
class NumberRunProgress {
 public:
  virtual ~NumberRunProgress() = default;
  // position: the first record's place in the current order (1-based); total: records in view.
  virtual void begin(int position, int total) = 0;
  // One record more; false when the user stopped the run.
  virtual bool step() = 0;
};

enum class NumberRunOutcome {
  Refused,    // nothing done (no record, blank old number, bad first number, no tag)
  Cancelled,  // the user stopped it
  Duplicate,  // the next new number is held by another record
  EndOfData,  // the last record in view was renumbered
  Completed,  // the walk came back to the first record
  Overflow,   // the next number would be longer than 10 bytes
  Stopped,    // stopped by a failure (lock, write, log, blank number); see the message
  PutBack,    // a callback failed, that record's old number is back
  Split       // a callback failed and the old number could not be put back
};

struct NumberRunResult {
  NumberRunOutcome outcome = NumberRunOutcome::Refused;
  QString message;  // always set: what the user is told at the end
  int changed = 0;  // records that kept their new numbers
};

// Renumbers from the current record on, in the table's current order and filter, with
// consecutive numbers from firstNewNumber (IncrementCode). Each record: the next
// record is taken first; the new number is checked free and written under the number
// lock; the change is logged; OnChanged carries it over. Stops at the end of the data,
// back at the first record, at a number that is taken or would outgrow 10 bytes, when
// the user stops it, or at the first failure; the table is left on the record where it
// stopped (after a put-back: that record). Engine errors never escape: they end the run
// with a message.
NumberRunResult RunNumberChangeAuto(TLibProcChange& p, const QString& firstNewNumber, NumberRunProgress& progress);

namespace numberchange {
// Called between the check that a new number is free and its write, under the number
// lock. Empty in the program; tests widen the gap there to show that two workstations
// cannot both pass the check.
extern std::function<void()> afterCheck;
}  // namespace numberchange

// The record's place (1-based) among the records in view in the cursor's current order
// and filter; 0 at EOF. Walks from the first record through a cursor of its own.
int PositionInView(DataSet& table);
