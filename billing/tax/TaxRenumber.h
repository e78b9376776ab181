#pragma once
// Widening tax-document numbers to one width ("9" -> "0009"), so that text order is
// number order. Plain logic under the renumbering dialog (TFormKVTaxChange).
//
// Each document is done on its own, under the number lock of KVTAX.DBF: the new
// number is checked free, the header and every line under the old number are locked
// before anything is written (a lock that fails writes nothing for that document),
// the lines are moved first and the header last, and the search key KVTAX65 is built
// again. A write that fails puts the lines (and the header) written so far back to
// the old number and stops the run; the message says so when that fails too. A
// number already taken stops the run before that document; a lock that fails or a
// cancel stops it after the documents done so far. Running it again finishes the
// rest (numbers already wide enough are left alone).

#include "billing/tax/TaxHooks.h"
#include "core/data/DataSet.h"

#include <QString>

#include <cstdint>
#include <functional>

struct TaxRenumberOptions {
  int lockTimeoutMs = -1;  // -1: the tables' own
  // After each document looked at (record number, documents renumbered so far);
  // false cancels after the current document.
  std::function<bool(std::uint32_t recno, int done)> progress;
  TaxDocumentPartySaved partySaved;  // for documents whose party is a management number
  // Called for a document after its records are locked, before its first write.
  std::function<void(std::uint32_t recno)> beforeWrite;
};

enum class TaxRenumberOutcome { Done, Refused, Duplicate, Locked, Cancelled, Failed };

struct TaxRenumberResult {
  TaxRenumberOutcome outcome = TaxRenumberOutcome::Done;
  int renumbered = 0;  // documents widened by this run
  QString message;     // what the user is told
  bool ok() const { return outcome == TaxRenumberOutcome::Done; }
};

namespace taxdoc {

// The digit count typed: 1..10 and 10^n - 1 >= records; otherwise *message holds why
// not and 0 is returned.
int RenumberDigits(const QString& typed, std::uint32_t records, QString* message);

// Renumbers the documents the header data set shows (its filter in force), in record
// order. digits as RenumberDigits returned.
TaxRenumberResult RenumberDocuments(DataSet& header, DataSet& lines, int digits, const TaxRenumberOptions& options = {});

}  // namespace taxdoc
