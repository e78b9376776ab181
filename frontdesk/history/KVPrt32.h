#pragma once
// TKVPrt32: the printed yearly call count, one page from the print form
// sys\KVPRT#32.TXT of the data folder. The form's keys: "CELL" + month code + day
// code for each count (CountKeyCode: months 1-9, A-C; days 1-9, A-V, and W for the
// month's total: CELL1W is January's total, CELLC9 9 December), ".HEAD" the title
// and ".SUM" the year's total.
//
//   TKVPrt32 report;
//   report.Counts = totals;              // from the totals window
//   report.Print(QStringLiteral("2024년도 통화량 집계"));
//
// The runner (TxDBReport2 over KVCID.DBF) is only the way to the print dialog and its
// targets: the page does not depend on any record, and it is printed once per copy
// whatever range the dialog chose.

#include "core/data/DataSet.h"
#include "core/print/DBReport.h"
#include "core/print/TemplateEntry.h"
#include "frontdesk/history/CallVolume.h"

#include <QString>
#include <QStringList>
#include <functional>

class TKVPrt32 {
 public:
  static constexpr int kFormLines = 98;  // lines 0 .. 98 of the form are loaded
  static constexpr int kPrintedLines = 75;

  QString Title;
  QStringList PageLines;
  QString DataFolder;  // empty: GetDataFolder()
  CallCounts Counts;

  // Loads the form (its loader's message and nothing printed when it is missing),
  // opens KVCID.DBF and runs the report.
  void Print(const QString& title);
  // The page: lines 1 to 75 of the form filled with PageEntries.
  void PrintPage();

  // The entries of the page: 12 x 32 counts, then ".HEAD" and ".SUM".
  static TemplateEntries PageEntries(const CallCounts& counts, const QString& title);

  // The print dialog of the run (tests answer it); empty: the real dialog.
  std::function<bool(TxPrtOn& engine, const QString& formName)> PrintDialog;
  PassResult LastPass = PassResult::None;
  int PagesPrinted = 0;  // pages of the last run

 private:
  TxDBReport2* runner_ = nullptr;
  DataSet* table_ = nullptr;
};
