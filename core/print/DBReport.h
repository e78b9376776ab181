#pragma once
// The report runners: they drive a report class through the print dialog, the records
// of a table, the copies and the targets of the print engine (TxPrtOn).
//
// TxDBReport runs list reports with page headers and footers; TxDBReport2 runs forms
// that put one record on a page. A report class loads its print form
// (LoadPrintForm), creates a runner, sets its fields and callbacks, calls Run() and
// frees the runner. While Run() is in progress the callbacks print through Engine:
//
//   TxDBReport r;
//   r.Title = title;  r.FormName = "KVPRT#54";  r.FooterLines = 8;  r.Table = &set;
//   r.OnPageHeader = [&] { for (int i = 0; i < 6; ++i)
//                            r.Engine->PrintAt(i + 1, 1, FillTemplate(form[i], head)); };
//   r.OnRecord = [&] { r.Engine->PrintAt(r.Engine->CurrentLine() + 1, 1, FillTemplate(form[7], row)); };
//   r.OnPageFooter = [&] { ... };
//   r.Run();
//
// Ranges chosen in the dialog: "처음부터" from the first record, "현재이하" from the
// record that was current when Run() began, "현재위치" that record alone. Each copy
// repeats the range. At the end of a run the preview window (target "SCR"), the
// text-file notice ("TXT") or the Excel export ("EXC", TxDBReport only) follows. A
// run that fails (a file or the printer) or that has to be stopped (a range that does
// not advance) shows why and leaves no output behind; it is never reported as done.
//
// The runners leave the table where the last pass left it. Lists that show the table
// are not told about the run: a list's model reads rows through its own cursor, so the
// runner moving its cursor does not move the list.

#include <QString>
#include <functional>
#include <memory>

#include "core/print/xPrtOn.h"

class DataSet;
class TFormPrtStat;

// The windows a run opens when it ends; tests replace them.
namespace reportwindows {
// Shows the preview of a finished "SCR" run modally (default: TFormPrtBoard).
extern std::function<void(int pageCount, const QString& spoolFile)> ShowPreview;
// Opens the Excel export of a finished "EXC" run on its record file modally
// (default: TFormDBF2Excel in its record-file mode "SDF").
extern std::function<void(const QString& exportName, const QString& recordFile)> ShowExcelExport;
// Restores both defaults.
void resetDefaults();
}  // namespace reportwindows

// What the last pass of a run did, for the caller's information and for tests.
enum class PassResult {
  None,       // no pass was made
  Done,       // finished and handed to its target
  Cancelled,  // stopped in the printing window; what was printed is finished as usual
  Failed,     // the target failed or the pass was stopped: no output
  Empty,      // nothing to print (TxDBReport2): no output
};

class TxDBReport {
 public:
  TxDBReport();
  ~TxDBReport();
  TxDBReport(const TxDBReport&) = delete;
  TxDBReport& operator=(const TxDBReport&) = delete;

  QString Title;              // report title; the print job's title
  QString FormName;           // print form name: KVPRINT.INI section and the dialog's form file
  int FooterLines = 0;        // lines kept free at the page bottom for the page footer
  DataSet* Table = nullptr;   // the records printed
  DataSet* DetailTable = nullptr;  // printed in full under each main record (OnDetailRecord)
  // Empty: position the table before each copy; "ONE": the current record only; any
  // other text: print from the current record without repositioning.
  QString RecordMode;
  bool Landscape = false;
  bool RangeChoice = false;
  bool FromStartOnly = false;
  bool PreviewOff = false;
  bool PassOnly = false;      // run the callbacks without a target and without page breaks
  TxPrtOn* Engine = nullptr;  // valid while Run() is in progress
  QString FontName;
  int FontSize = 0;
  int LinesPerInch = 0;
  QString CharsPerInch;
  QString OutputFile;         // <program>\DOC\BRIVOK.TXT, set by Run()
  int LeftMargin = 0;
  int TopMargin = 0;
  int BottomMargin = 0;
  TFormPrtStat* StatusWindow = nullptr;  // the printing window of the running pass

  std::function<void()> OnPageHeader;
  std::function<void()> OnRecord;
  std::function<void()> OnPageFooter;
  std::function<void()> OnReportFooter;   // the closing lines instead of the last page footer
  std::function<void()> OnReportStart;    // at the start of each copy
  std::function<bool()> OnBreakBefore;    // true: new page before the current record
  std::function<bool()> OnNewPageBeforeEnd;  // true: new page before the closing lines
  // At the end of the table: true goes on from the first record, false ends the copy.
  std::function<bool()> OnTableEnd;
  std::function<void()> OnDetailRecord;
  std::function<void()> OnDetailFooter;

  // The print dialog; tests replace it. Default: Engine->ShowPrintDialog(FormName).
  std::function<bool(TxPrtOn& engine, const QString& formName)> PrintDialog;

  void Run();
  PassResult LastPass = PassResult::None;
  int Passes = 0;             // passes made by the last Run()

 private:
  void RunPass(quint32 start, bool currentOnly);
  void PrintPass(quint32 start, bool currentOnly);
  void PrintDetails(TFormPrtStat& status);
  void CallbackPass(quint32 start, bool currentOnly);
};

class TxDBReport2 {
 public:
  TxDBReport2();
  ~TxDBReport2();
  TxDBReport2(const TxDBReport2&) = delete;
  TxDBReport2& operator=(const TxDBReport2&) = delete;

  QString Title;
  QString FormName;
  DataSet* Table = nullptr;
  bool Landscape = false;
  bool RangeChoice = false;   // false: the dialog preselects "현재위치"
  bool FromStartOnly = false; // true: the dialog preselects "처음부터"
  bool PreviewOff = false;
  bool OwnOutput = false;     // run the callbacks without a target (the report has its own device)
  TxPrtOn* Engine = nullptr;  // valid while Run() is in progress
  QString FontName;
  int FontSize = 0;
  int LinesPerInch = 0;
  QString CharsPerInch;
  int LeftMargin = 0;
  int TopMargin = 0;
  int BottomMargin = 0;
  bool AutoStart = false;
  bool AutoBreakOff = false;
  QString OutputFile;         // <program>\DOC\BRIVOK.TXT, set by Run()
  TFormPrtStat* StatusWindow = nullptr;

  std::function<void()> OnRecord;         // prints the current record; must be set
  std::function<void()> OnPrepareRecord;  // before each record
  std::function<bool()> OnFilter;         // false skips the current record

  std::function<bool(TxPrtOn& engine, const QString& formName)> PrintDialog;

  void Run();
  PassResult LastPass = PassResult::None;
  int Passes = 0;

 private:
  void RunPass(quint32 start, bool currentOnly);
  void PrintPass(quint32 start, bool currentOnly);
  void CallbackPass(quint32 start, bool currentOnly);
};
