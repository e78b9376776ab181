/*
 * Drives a report from the print dialog to its output: each chosen range becomes a pass over a
 * table, and the report's callbacks print the records through the engine. TxDBReport paginates
 * lists with headers, footers and details, while TxDBReport2 puts one record on a page. Run()
 * creates the engine and gives runDialogLoop() a lambda that calls RunPass(), which picks a
 * printing pass or one that just runs the callbacks. Once BeginRun() has succeeded, a printing
 * pass ends in finish() or, when it breaks off, in AbortRun(). Engine is lent to the callbacks for
 * the run, StatusWindow for the pass.
 */
#include "core/print/DBReport.h"

#include "core/data/DataSet.h"
#include "core/lib/Prompter.h"
#include "core/print/DBF2Excel.h"
#include "core/print/Preview.h"
#include "core/print/PrtStat.h"
#include "engine/xbase/Error.h"

#include <QCoreApplication>
#include <QPainter>

namespace reportwindows {

namespace {
void defaultPreview(int pageCount, const QString& spoolFile) { TFormPrtBoard::ShowPreview(pageCount, spoolFile); }
}  // namespace

// Both hooks must hold a callable: finish() calls them unchecked, and an empty std::function would
// throw outside the pass's try block.
std::function<void(int, const QString&)> ShowPreview = defaultPreview;
std::function<void(const QString&, const QString&)> ShowExcelExport = ShowRecordFileExport;

void resetDefaults() {
  ShowPreview = defaultPreview;
  ShowExcelExport = ShowRecordFileExport;
}

}  // namespace reportwindows

namespace {

const QString kStatus = QStringLiteral("현재 인쇄중인 페이지 : ");
// Appended to the reason of a broken-off pass; true only because stop() aborts the run before
// showing the text.
const QString kStopped = QStringLiteral("\r\r인쇄를 중단하였으며 인쇄된 내용은 남기지 않았습니다.");

QString upper(const QString& s) { return s.trimmed().toUpper(); }

// Expects a target already passed through upper(); "EXC" counts only for a runner that allows the
// Excel export.
bool isRunTarget(const QString& t, bool excel) {
  return t == QLatin1String("PRT") || t == QLatin1String("SCR") || t == QLatin1String("TXT") ||
         (excel && t == QLatin1String("EXC"));
}

// The print dialog, shown again until it is closed: "LOOP" shows it at once again,
// "EXIT" ends; a run target runs one pass of the chosen range ("처음부터" from the
// first record, "현재이하" from the remembered one, "현재위치" that one alone), then
// the dialog comes back while its LoopMenu is "Y". pass(fromRemembered, currentOnly).
void runDialogLoop(TxPrtOn& engine, const QString& formName,
                   const std::function<bool(TxPrtOn&, const QString&)>& dialog, bool excelAllowed,
                   bool settleFirst, const std::function<void(bool, bool)>& pass) {
  for (;;) {
    // Lets pending window events finish before the dialog opens; only TxDBReport2 asks for this.
    if (settleFirst) QCoreApplication::processEvents();
    if (dialog)
      dialog(engine, formName);
    else
      engine.ShowPrintDialog(formName);
    const QString target = upper(engine.Target);
    // Goes straight back to the dialog, so LoopMenu is not consulted for "LOOP".
    if (target == QLatin1String("LOOP")) continue;
    if (target == QLatin1String("EXIT")) break;
    if (isRunTarget(target, excelAllowed)) {
      // A range text that equals none of the three makes no pass, and control falls through to the
      // LoopMenu test, as it does for an unknown target.
      const QString range = engine.Range.trimmed();
      if (range == QStringLiteral("처음부터"))
        pass(false, false);
      else if (range == QStringLiteral("현재이하"))
        pass(true, false);
      else if (range == QStringLiteral("현재위치"))
        pass(true, true);
    }
    if (upper(engine.LoopMenu) != QLatin1String("Y")) break;
    QCoreApplication::processEvents();
  }
}

// A pass stopped by the runner itself: the reason for the user, no output left.
struct PassStopped : std::exception {
  explicit PassStopped(QString text) : message(std::move(text)) {}
  // Fixed text for generic handlers; the user's text is in message, which failureText() reaches
  // through a dynamic_cast.
  const char* what() const noexcept override { return "report pass stopped"; }
  QString message;
};

// Watches a walk over the records so that it always ends: the cursor must move on
// at every step, and between two returns to the first record no more records can be
// visited than the table holds.
class RangeGuard {
 public:
  explicit RangeGuard(xbase::Cursor& c) : cursor_(c) {}
  void visited() { ++sinceWrap_; }
  // Before the runner moves to the next record.
  void beforeNext() { before_ = cursor_.recno(); }
  // After the move.
  void afterNext() {
    // Reaching the end counts as progress even if the record number stays the same; otherwise an
    // unchanged number means the walk would repeat this record forever.
    if (!cursor_.eof() && cursor_.recno() == before_)
      throw PassStopped{QStringLiteral("자료의 위치가 다음 자료로 넘어가지 않습니다.") + kStopped};
    // The limit leaves one visit to spare: with 3 records the fourth visit still passes and the
    // fifth throws. The test follows the move, so that fifth record has already been handled.
    if (sinceWrap_ > cursor_.recordCount() + 1)
      throw PassStopped{QStringLiteral("인쇄할 자료의 범위가 끝나지 않습니다.") + kStopped};
  }
  // The walk went back to the first record.
  void wrapped() {
    // Call this after first(): being at the end there means the table has no record to show. The
    // first return may come without any visit, because a pass can begin at the end of the table; a
    // later one without a visit would loop endlessly.
    if ((wraps_ > 0 && sinceWrap_ == 0) || cursor_.eof())
      throw PassStopped{QStringLiteral("자료의 끝에서 처음으로 돌아갔으나 인쇄할 자료가 없습니다.") + kStopped};
    ++wraps_;
    sinceWrap_ = 0;
  }

 private:
  xbase::Cursor& cursor_;
  std::uint32_t before_ = 0;
  // Records visited since the copy began or the walk last returned to the first record.
  std::uint32_t sinceWrap_ = 0;
  int wraps_ = 0;
};

// Every move of a guarded walk goes through here, so that the position is noted before the move
// and checked after it; throws PassStopped when the walk does not advance.
void next(xbase::Cursor& c, RangeGuard& guard) {
  guard.beforeNext();
  c.next();
  guard.afterNext();
}

// Positions the table at the start of a range: record start, or the first record
// when start is 0.
void goTo(xbase::Cursor& c, quint32 start) {
  if (start == 0)
    c.first();
  else
    c.go(start);
}

// Makes a callback optional: calling an empty std::function directly would throw
// std::bad_function_call.
void call(const std::function<void()>& f) {
  if (f) f();
}

// Hands a finished pass to its target: the preview, the text-file notice or the
// Excel export. A run the engine could not finish shows its own message.
PassResult finish(TxPrtOn& e, bool cancelled, const QString& exportName, const QString& outputFile) {
  // Target and page count are read before EndRun(), so what follows rests on the state the pass
  // left behind.
  const QString target = upper(e.Target);
  const int pages = e.PageNumber;
  if (!e.EndRun()) return PassResult::Failed;
  if (target == QLatin1String("SCR")) {
    reportwindows::ShowPreview(pages, outputFile);
  } else if (target == QLatin1String("TXT")) {
    QString text = QStringLiteral(
        "보고서가 텍스트 화일로 생성되었습니다.\r편집기(Editor)나 워드프로세서(WordProcessor)에서\r"
        "불러들여 재구성이나 인쇄작업이 가능합니다.\r\r");
    // A cancelled run is still handed over, so the notice must say that the text file holds only
    // part of the report.
    if (cancelled) text = QStringLiteral("인쇄가 취소되어 보고서의 일부만 텍스트 화일로 생성되었습니다.\r\r");
    MessageOk(text + e.TextFileName);
  } else if (target == QLatin1String("EXC")) {
    reportwindows::ShowExcelExport(exportName, outputFile);
  }
  return cancelled ? PassResult::Cancelled : PassResult::Done;
}

// Ends a broken-off printing pass. The output is dropped before the message appears, since the
// message says nothing was kept.
PassResult stop(TxPrtOn& e, const QString& message) {
  e.AbortRun();
  MessageOk(message);
  return PassResult::Failed;
}

// The printing window of a pass, shown while it lives.
struct StatusWindowScope {
  // Publishes the window through the runner's StatusWindow pointer and clears it again in the
  // destructor, also when an exception unwinds the pass. As the scope sits inside the try block,
  // the window is hidden before an error message or the preview opens.
  TFormPrtStat window;
  TFormPrtStat*& slot;
  StatusWindowScope(const QString& title, TFormPrtStat*& s) : window(title), slot(s) {
    slot = &window;
    window.show();
    QCoreApplication::processEvents();
  }
  ~StatusWindowScope() {
    window.hide();
    slot = nullptr;
    QCoreApplication::processEvents();
  }
  bool cancelled() const { return window.Cancelled; }
  void page(int n) { window.ShowStatus(kStatus + QString::number(n)); }
};

// What the user is told when a pass stops: the runner's own reason, or the error.
QString failureText(const std::exception& ex) {
  // The runner's own reasons already end with kStopped; other errors get it appended here.
  if (const auto* stopped = dynamic_cast<const PassStopped*>(&ex)) return stopped->message;
  return QString::fromStdString(ex.what()) + kStopped;
}

// Copies the runner's settings before the dialog opens. The margins are three ints in a row and
// the switches four bools, so swapped arguments would compile unnoticed.
void setUpEngine(TxPrtOn& e, const QString& fontName, int fontSize, int lpi, const QString& cpi, int left, int top,
                 int bottom, bool landscape, bool rangeChoice, bool fromStartOnly, bool previewOff) {
  e.FontName = fontName;
  e.FontSize = fontSize;
  e.LinesPerInch = lpi;
  e.CharsPerInch = cpi;
  e.LeftMargin = left;
  e.TopMargin = top;
  e.BottomMargin = bottom;
  e.Landscape = landscape;
  e.RangeChoice = rangeChoice;
  e.FromStartOnly = fromStartOnly;
  e.PreviewOff = previewOff;
}

// On a null or closed table Run() returns with LastPass None and Passes 0, and the dialog never
// opens.
bool tableReady(DataSet* table) {
  if (table && table->isOpen()) return true;
  MessageOk(QStringLiteral("인쇄할 자료가 열려 있지 않으므로 인쇄할 수 없습니다."));
  return false;
}

}  // namespace

// --- TxDBReport ------------------------------------------------------------------

TxDBReport::TxDBReport() = default;
TxDBReport::~TxDBReport() = default;

void TxDBReport::Run() {
  LastPass = PassResult::None;
  Passes = 0;
  if (!tableReady(Table)) return;
  OutputFile = TxPrtOn::DefaultOutputFile();
  // Taken once, before any pass moves the cursor, so a second pass from the same dialog still
  // starts "현재이하" at the record the user was on.
  const quint32 remembered = Table->cursor().recno();

  auto engine = std::make_unique<TxPrtOn>();
  engine->RangeStyle = QStringLiteral("ALL");
  engine->AutoStart = false;
  engine->ExcelAllowed = true;
  setUpEngine(*engine, FontName, FontSize, LinesPerInch, CharsPerInch, LeftMargin, TopMargin, BottomMargin, Landscape,
              RangeChoice, FromStartOnly, PreviewOff);
  // The local unique_ptr owns the engine; this raw pointer is for the callbacks and is reset
  // before the engine is destroyed.
  Engine = engine.get();

  // Start 0 stands for the first record in goTo(); the remembered number is passed on only for the
  // two ranges that begin at the current record.
  runDialogLoop(*engine, FormName, PrintDialog, true, false,
                [&](bool fromRemembered, bool currentOnly) { RunPass(fromRemembered ? remembered : 0, currentOnly); });
  Engine = nullptr;
}

void TxDBReport::RunPass(quint32 start, bool currentOnly) {
  // Counts every attempt, including passes that fail or are cancelled.
  ++Passes;
  if (PassOnly)
    CallbackPass(start, currentOnly);
  else
    PrintPass(start, currentOnly);
}

// One pass of the list: the copies over the range. passOnly runs the callbacks without
// a target: page breaks only call the page header and the details are not printed.
void TxDBReport::PrintPass(quint32 start, bool currentOnly) {
  TxPrtOn& e = *Engine;
  if (!e.BeginRun(Title, OutputFile)) {
    LastPass = PassResult::Failed;
    return;
  }
  bool cancelled = false;
  try {
    StatusWindowScope status(Title, StatusWindow);
    xbase::Cursor& c = Table->cursor();
    // In one-record mode the cursor stays put: the first round prints the record and the second,
    // seeing first as false, goes to the closing lines.
    const bool oneRecord = currentOnly || upper(RecordMode) == QLatin1String("ONE");
    // Starts the new page and its header only; the footer of the page being left is up to the
    // caller.
    auto pageBreak = [&] {
      e.NewPage();
      call(OnPageHeader);
    };
    // A copy count of zero or less still prints one copy.
    const int copies = std::max(e.Copies, 1);
    for (int copy = 1; copy <= copies && !status.cancelled() && !e.Failed(); ++copy) {
      if (RecordMode.isEmpty() || currentOnly) goTo(c, start);
      // Each copy gets a new guard, so visits of the previous copy do not count against its limit.
      RangeGuard guard(c);
      call(OnReportStart);
      call(OnPageHeader);
      bool first = true;
      while (!status.cancelled() && !e.Failed()) {
        // With OnTableEnd set, the callback decides at the end of the table. False ends the copy
        // without the closing footers below; true rewinds and carries on in this same round with
        // the first record.
        if (c.eof() && OnTableEnd) {
          if (!OnTableEnd()) break;
          c.first();
          guard.wrapped();
        } else if (c.eof() || (oneRecord && !first)) {
          if (OnNewPageBeforeEnd && OnNewPageBeforeEnd()) pageBreak();
          if (OnReportFooter)
            OnReportFooter();
          else
            call(OnPageFooter);
          break;
        }
        if (OnBreakBefore && OnBreakBefore()) {
          call(OnPageFooter);
          pageBreak();
        }
        if (e.CurrentLine() > e.LastLine - FooterLines) {
          // A report with OnReportFooter gets no page footer when a page fills up; the break asked
          // for by OnBreakBefore above calls it either way.
          if (!OnReportFooter) call(OnPageFooter);
          pageBreak();
        }
        status.page(e.PageNumber);
        // Tested again after the status update, so a cancel noticed by then stops the pass before
        // another record is printed.
        if (status.cancelled()) break;
        call(OnRecord);
        guard.visited();
        first = false;
        // Runs before the main cursor moves on, so the detail callbacks still see their main
        // record as current.
        if (OnDetailRecord) PrintDetails(status.window);
        if (!oneRecord) next(c, guard);
      }
      // Separates copies without leaving a blank page after the last; the next copy calls the page
      // header itself.
      if (copies > 1 && copy < copies && !status.cancelled() && !e.Failed()) e.NewPage();
    }
    // Copied out because the status window no longer exists when finish() needs the answer.
    cancelled = status.cancelled();
  } catch (const std::exception& ex) {
    LastPass = stop(e, failureText(ex));
    return;
  }
  LastPass = finish(e, cancelled, FormName, OutputFile);
}

// Walks the whole detail table below one main record, with a guard of its own. DetailTable must be
// set whenever OnDetailRecord is. An empty table still gets its OnDetailFooter, but a cancelled
// walk ends without it.
void TxDBReport::PrintDetails(TFormPrtStat& status) {
  TxPrtOn& e = *Engine;
  xbase::Cursor& d = DetailTable->cursor();
  d.first();
  RangeGuard guard(d);
  while (!status.Cancelled && !e.Failed()) {
    if (d.eof()) {
      call(OnDetailFooter);
      return;
    }
    // The same limit as for main records, but the page being left is closed with the detail footer
    // instead of the page footer.
    if (e.CurrentLine() > e.LastLine - FooterLines) {
      call(OnDetailFooter);
      e.NewPage();
      call(OnPageHeader);
      status.ShowStatus(kStatus + QString::number(e.PageNumber));
    }
    // Lets a click on cancel arrive between details, as a long detail list would otherwise keep
    // the window from reacting.
    QCoreApplication::processEvents();
    OnDetailRecord();
    guard.visited();
    next(d, guard);
  }
}

// Follows the control flow of PrintPass() without BeginRun(), NewPage() or finish(), so it sets
// the page number itself. Where PrintPass() would start a page, this only calls the page header,
// and details are left out.
void TxDBReport::CallbackPass(quint32 start, bool currentOnly) {
  TxPrtOn& e = *Engine;
  e.PageNumber = 1;
  bool cancelled = false;
  try {
    StatusWindowScope status(Title, StatusWindow);
    xbase::Cursor& c = Table->cursor();
    const bool oneRecord = currentOnly || upper(RecordMode) == QLatin1String("ONE");
    const int copies = std::max(e.Copies, 1);
    for (int copy = 1; copy <= copies && !status.cancelled(); ++copy) {
      if (RecordMode.isEmpty() || currentOnly) goTo(c, start);
      RangeGuard guard(c);
      call(OnReportStart);
      call(OnPageHeader);
      bool first = true;
      while (!status.cancelled()) {
        if (c.eof() && OnTableEnd) {
          if (!OnTableEnd()) break;
          c.first();
          guard.wrapped();
        } else if (c.eof() || (oneRecord && !first)) {
          if (OnNewPageBeforeEnd && OnNewPageBeforeEnd()) call(OnPageHeader);
          if (OnReportFooter)
            OnReportFooter();
          else
            call(OnPageFooter);
          break;
        }
        if (OnBreakBefore && OnBreakBefore()) {
          call(OnPageFooter);
          call(OnPageHeader);
        }
        if (e.CurrentLine() > e.LastLine - FooterLines) {
          if (!OnReportFooter) call(OnPageFooter);
          call(OnPageHeader);
        }
        status.page(e.PageNumber);
        if (status.cancelled()) break;
        call(OnRecord);
        guard.visited();
        first = false;
        if (!oneRecord) next(c, guard);
      }
    }
    cancelled = status.cancelled();
  } catch (const std::exception& ex) {
    // No AbortRun() here, because this pass never began an engine run.
    MessageOk(failureText(ex));
    LastPass = PassResult::Failed;
    return;
  }
  LastPass = cancelled ? PassResult::Cancelled : PassResult::Done;
}

// --- TxDBReport2 -----------------------------------------------------------------

TxDBReport2::TxDBReport2() = default;
TxDBReport2::~TxDBReport2() = default;

void TxDBReport2::Run() {
  LastPass = PassResult::None;
  Passes = 0;
  if (!tableReady(Table)) return;
  // Checked up front because PrintPass() calls OnRecord directly, without the empty test of
  // call().
  if (!OnRecord) {
    MessageOk(QStringLiteral("인쇄할 내용이 정해지지 않았으므로 인쇄할 수 없습니다."));
    return;
  }
  OutputFile = TxPrtOn::DefaultOutputFile();
  const quint32 remembered = Table->cursor().recno();

  auto engine = std::make_unique<TxPrtOn>();
  engine->RangeStyle = QStringLiteral("ONE");
  engine->AutoStart = AutoStart;
  engine->AutoBreakOff = AutoBreakOff;
  engine->ExcelAllowed = false;
  setUpEngine(*engine, FontName, FontSize, LinesPerInch, CharsPerInch, LeftMargin, TopMargin, BottomMargin, Landscape,
              RangeChoice, FromStartOnly, PreviewOff);
  Engine = engine.get();

  // "EXC" is not accepted here, so choosing it would make no pass.
  runDialogLoop(*engine, FormName, PrintDialog, false, true,
                [&](bool fromRemembered, bool currentOnly) { RunPass(fromRemembered ? remembered : 0, currentOnly); });
  Engine = nullptr;
}

void TxDBReport2::RunPass(quint32 start, bool currentOnly) {
  ++Passes;
  if (OwnOutput)
    CallbackPass(start, currentOnly);
  else
    PrintPass(start, currentOnly);
}

// Prints one record to a page. The count of printed records runs on across the copies, decides
// where pages break and tells an empty range from a finished one.
void TxDBReport2::PrintPass(quint32 start, bool currentOnly) {
  TxPrtOn& e = *Engine;
  if (!e.BeginRun(Title, OutputFile)) {
    LastPass = PassResult::Failed;
    return;
  }
  if (upper(e.Target) == QLatin1String("PRT") && e.Bold) {
    // Dot-matrix printers of these families take bold printing as a control code.
    const QString printer = e.PrinterName.toUpper();
    // Matches anywhere in the upper-cased printer name. The code goes out before the first record,
    // and is skipped when the engine has no printer painter.
    if (printer.contains(QLatin1String("ADP")) || printer.contains(QLatin1String("WTP"))) {
      if (QPainter* p = e.PrinterPainter()) p->drawText(0, 0, QStringLiteral("\x1b" "E" "\x01"));
    }
  }
  bool cancelled = false;
  int printed = 0;
  try {
    StatusWindowScope status(Title, StatusWindow);
    xbase::Cursor& c = Table->cursor();
    const int copies = std::max(e.Copies, 1);
    if (!currentOnly) {
      goTo(c, start);
      // The first record in the table's current order need not have number 1, so its number is
      // kept and each further copy returns to it.
      const quint32 first = c.recno();
      for (int copy = 1; copy <= copies && !status.cancelled() && !e.Failed(); ++copy) {
        c.go(first);
        RangeGuard guard(c);
        while (!c.eof() && !status.cancelled() && !e.Failed()) {
          status.page(e.PageNumber);
          if (status.cancelled()) break;
          // Runs before the filter, and so also for records that are then skipped; OnFilter can
          // rely on what it prepared.
          call(OnPrepareRecord);
          if (!OnFilter || OnFilter()) {
            // Breaking before a record rather than after it leaves no blank page at the end: 2
            // copies of 3 records give 6 pages and 5 breaks.
            if (printed > 0) e.NewPage();
            OnRecord();
            ++printed;
          }
          // Skipped records count as visits too, since the guard measures the walk and not the
          // output.
          guard.visited();
          next(c, guard);
        }
      }
    } else {
      // One positioning serves all copies, and no guard is needed because this branch never moves
      // the cursor.
      goTo(c, start);
      for (int copy = 1; copy <= copies && !status.cancelled() && !e.Failed(); ++copy) {
        status.page(e.PageNumber);
        if (status.cancelled()) break;
        call(OnPrepareRecord);
        if (!OnFilter || OnFilter()) {
          OnRecord();
          ++printed;
        }
        if (copies > 1 && copy < copies && !status.cancelled()) e.NewPage();
      }
    }
    cancelled = status.cancelled();
  } catch (const std::exception& ex) {
    LastPass = stop(e, failureText(ex));
    return;
  }
  // BeginRun() has already opened a run, so it is aborted when no record was printed. Cancelled or
  // failed runs go on to finish(), which reports them as such.
  if (printed == 0 && !cancelled && !e.Failed()) {
    e.AbortRun();
    MessageOk(QStringLiteral("선택한 범위에 인쇄할 자료가 없습니다."));
    LastPass = PassResult::Empty;
    return;
  }
  LastPass = finish(e, cancelled, FormName, OutputFile);
}

// Runs the callbacks for a report with its own device: no engine run is begun, no page is broken
// and nothing is handed over at the end. It does not count records, so its result is never Empty.
void TxDBReport2::CallbackPass(quint32 start, bool currentOnly) {
  TxPrtOn& e = *Engine;
  e.PageNumber = 1;
  bool cancelled = false;
  try {
    StatusWindowScope status(Title, StatusWindow);
    xbase::Cursor& c = Table->cursor();
    const int copies = std::max(e.Copies, 1);
    if (!currentOnly) {
      goTo(c, start);
      const quint32 first = c.recno();
      for (int copy = 1; copy <= copies && !status.cancelled(); ++copy) {
        c.go(first);
        RangeGuard guard(c);
        while (!c.eof() && !status.cancelled()) {
          status.page(e.PageNumber);
          if (status.cancelled()) break;
          call(OnPrepareRecord);
          call(OnRecord);
          guard.visited();
          next(c, guard);
        }
      }
    } else {
      goTo(c, start);
      for (int copy = 1; copy <= copies && !status.cancelled(); ++copy) {
        status.page(e.PageNumber);
        if (status.cancelled()) break;
        call(OnPrepareRecord);
        call(OnRecord);
      }
    }
    cancelled = status.cancelled();
  } catch (const std::exception& ex) {
    MessageOk(failureText(ex));
    LastPass = PassResult::Failed;
    return;
  }
  // Set here directly, as there is no engine run for finish() to end.
  LastPass = cancelled ? PassResult::Cancelled : PassResult::Done;
}
