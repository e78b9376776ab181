#pragma once
// Writing and deleting tax documents, and proposing the next document number: the
// editor's and the register's table work as plain logic, so tests drive it without a
// screen.
//
// Every write or delete of a document:
//   - checks the whole input first (nothing is written for bad input);
//   - holds the number lock of KVTAX.DBF (core/data/NumberLock.h) while it checks the
//     number and writes, so two workstations never both keep one number;
//   - locks every record it will touch (the header and every line under the old and
//     the new number) before it writes any; a lock that fails writes nothing and the
//     message names the document;
//   - writes the lines first and the header last (a delete removes the lines first),
//     so a save or delete stopped half-way by a failing disk is finished by doing it
//     again.
// After a save exactly the rows with an item are stored, as line codes 1 to n; lines
// left under the number from an earlier failure or a deleted document are removed.
// The header amounts are the sums of the stored lines.
//
// The register's and the editor's cursors are not moved: the work is done through
// cursors of its own on the same tables; the result names the header record.

#include "core/data/DataSet.h"
#include "core/data/RecordSnapshot.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// One of the editor's 20 rows.
struct TaxRowInput {
  QString date;   // "YYYY.MM.DD"; blank (or the empty mask) takes the issue date
  QString name;   // item; a row whose item is blank is not stored
  QString spec;
  QString unit;
  qint64 unitPrice = 0;
  qint64 quantity = 0;
  qint64 amount = 0;
  qint64 vat = 0;
  bool includesVat = false;  // "포함"
};

// What the editor loaded of a document (taxdoc::TakeLoaded), for the save's check that
// no other workstation changed it since: the header and its lines.
struct TaxLoaded {
  RecordSnapshot header;
  std::vector<RecordSnapshot> lines;  // in KVTAXB01 order
};

// The editor's document as it is saved.
struct TaxDocumentInput {
  bool isNew = true;           // mode "신규"; false: "수정"
  QString number;              // as typed
  QString oldNumber;           // "수정": KVTAX01 as it was stored when editing began
  std::uint32_t recno = 0;     // "수정": the header record edited
  QString issueDate;           // "YYYY.MM.DD"
  QString partyCode;
  bool managementNumber = false;  // the code is a management number ("관리번호", KVTAX22 "P")
  QString businessNo, subWorkplace, tradeName, representative, address1, address2;
  QString businessType, businessItem, remark1, remark2, contact, mobile, email;
  QString issueKind, payKind, issueState;
  qint64 previousUnpaid = 0, received = 0, balance = 0;
  std::array<TaxRowInput, 20> rows;
  TaxLoaded loaded;            // "수정": the document as loaded (unknown: not checked)
};

enum class TaxStoreOutcome {
  Done,         // written (or deleted)
  Invalid,      // the input was refused; nothing written
  NumberTaken,  // another document has the number; nothing written
  NotFound,     // the document edited or deleted is no longer there; nothing written
  Changed,      // the document edited was changed elsewhere since it was loaded; nothing written
  Failed,       // a lock or a write failed; see message
};

struct TaxStoreResult {
  TaxStoreOutcome outcome = TaxStoreOutcome::Done;
  QString message;             // Korean, for MessageOk; empty when done
  QString field;               // Invalid: the field to correct ("KVTAX01", "KVTAX02", "KVTAX03", "ROW")
  int row = 0;                 // Invalid with field "ROW": the row (1..20)
  std::uint32_t recno = 0;     // Done: the header record
  QString storedNumber;        // Done: KVTAX01 as stored
  int storedLines = 0;         // Done: lines stored
  bool ok() const { return outcome == TaxStoreOutcome::Done; }
};

struct TaxStoreOptions {
  int lockTimeoutMs = -1;  // number and record lock wait; -1: the tables' own
  // Called after the records are locked and before the first write (tests stop a
  // save there to see that nothing was written, or hold it while another process
  // works).
  std::function<void()> beforeWrite;
};

namespace taxdoc {

// A date text "YYYY.MM.DD" of a real day (the shared date rule), from 1900 on.
bool IsDayText(const QString& text);

// The document the header DataSet stands on, with its lines, as stored now.
TaxLoaded TakeLoaded(DataSet& header, DataSet& lines);

// The next document number: the highest number in KVTAX01 order (the whole table,
// whatever the register shows) with its trailing digits incremented; "1000-00001" for
// an empty table. Throws xbase::Error when the table cannot be read.
QString ProposeNumber(DataSet& header);

// Checks without writing: the texts of TaxStoreResult for Invalid input, or Done.
TaxStoreResult CheckDocumentInput(const TaxDocumentInput& input);

// Writes the document (see above).
TaxStoreResult SaveDocument(DataSet& header, DataSet& lines, const TaxDocumentInput& input,
                            const TaxStoreOptions& options = {});

// Deletes the document of header record recno, provided it still carries the number
// (KVTAX01 as stored): its lines first, the header last.
TaxStoreResult DeleteDocument(DataSet& header, DataSet& lines, std::uint32_t recno, const QString& storedNumber,
                              const TaxStoreOptions& options = {});

}  // namespace taxdoc
