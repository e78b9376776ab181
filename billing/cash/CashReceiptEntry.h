#pragma once
// Entering and changing one cash transaction of KVECASH.DBF as plain logic: the
// proposal of the next receipt number, the checks of typed input, the duplicate
// check and the write. The entry dialog (TFormKVECashData) calls these.
//
// Receipt numbers (KVEC18) are stored trimmed, left-aligned in 10 bytes, and are
// unique. A new number is the highest one in receipt-number order with its trailing
// digits incremented (IncrementCode); "1000-00001" on an empty table. The check that
// a number is free and the write of the record that takes it happen under the
// table's number lock (core/data/NumberLock.h), so two workstations never store one
// number twice; no lock is held while the dialog asks the user anything.
//
// The write never touches the approval fields (KVEC01, KVEC05, KVEC10, KVEC13,
// KVEC21 to KVEC24) nor the selection mark. A record that is approved, cancelled or
// waiting to be cancelled keeps its amounts, kind and identity: they are what its
// approval, and a later cancel, carry; the write reads the record again under its lock
// and leaves those fields as they are then.

#include "core/data/RecordSnapshot.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>

class DataSet;

namespace cash {

// The boxes of the entry dialog as typed.
struct ReceiptInput {
  QString month;       // KVEC02 "YYYY.MM"
  QString receiptNo;   // KVEC18
  QString identity;    // KVEC04
  QString kind;        // KVEC03 "개인"/"사업"
  QString item;        // KVEC17
  QString supply;      // KVEC06 as typed (grouping commas allowed)
  QString vat;         // KVEC07
  QString total;       // KVEC09
  QString name;        // KVEC15
  QString customerNo;  // KVEC14 as stored (right-aligned)
  bool companyNumber = false;  // KVEC16 "C" (label "업체번호"), else "P"
};

// The next receipt number after the highest stored one (a cursor of its own on tag
// KVEC18; the table's position and order stay).
QString NextDocumentNo(DataSet& table);

// True when a record other than `self` (0: none) holds the receipt number.
bool ReceiptNumberTaken(DataSet& table, const QString& receiptNo, std::uint32_t self);

// Checks everything the write needs; empty when the input can be saved, else the
// message. approvalFixed: the record's amounts, kind and identity are not written,
// so they are not checked either. field receives the box at fault ("KVEC18", ...).
QString CheckReceiptInput(const ReceiptInput& in, bool approvalFixed, QString* field = nullptr);

enum class SaveOutcome {
  Saved,
  NumberTaken,  // another record holds the number (a workstation took it meanwhile)
  Refused,      // the input does not pass CheckReceiptInput
  Failed,       // the record is gone, locked elsewhere, or could not be written
  Changed       // the record was changed elsewhere since the dialog loaded it
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Failed;
  QString message;
  std::uint32_t recno = 0;  // the record written
};

// Writes a new record (recno 0) or record recno, as described above, and commits.
// The table is left on the record written. A change with a known snapshot of the
// record as loaded is written only while the record still matches it.
SaveResult SaveTransaction(DataSet& table, std::uint32_t recno, const ReceiptInput& in,
                           const RecordSnapshot& loaded = {});

// Called between the check that the number is free and the write, under the number
// lock. Empty in the program; tests widen the gap there.
extern std::function<void()> afterNumberCheck;

}  // namespace cash
