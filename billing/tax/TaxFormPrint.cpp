/*
 * Prints documents one at a time through the record runner's callbacks: the filter reads a
 * document and asks the form whether it fits, and the record callback passes it to the form's
 * layout. The layout calls the placement methods, which log each text and send it to the engine
 * when there is one. The current line is shared state that every placement moves.
 */
#include "billing/tax/TaxFormPrint.h"

#include "billing/tax/TaxPrintRows.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Error.h"

void TaxFormPrint::Print(const QString& title) {
  LastPass = PassResult::None;
  Skipped.clear();
  Placements.clear();
  skippedSet_.clear();
  DocumentsPrinted = 0;
  if (!Header || !Lines || !Header->isOpen() || !Lines->isOpen()) return;
  if (!Prepare()) return;
  TxDBReport2 runner;
  runner.Title = title;
  runner.FormName = FormName();
  runner.Table = Header;
  runner.RangeChoice = OfferCurrent;
  runner.FromStartOnly = Selected;
  runner.AutoBreakOff = true;
  if (PrintDialog) runner.PrintDialog = PrintDialog;
  // The document read by the filter is kept for the record callback; clearing the flag here
  // prevents one record's data being printed for the next.
  runner.OnPrepareRecord = [this] { haveCurrent_ = false; };
  runner.OnFilter = [this] {
    current_ = ReadTaxDocument(*Header, *Lines, Settings);
    haveCurrent_ = true;
    const QString reason = CheckFits(current_);
    if (reason.isEmpty()) return true;
    const QString name = taxprint::DocumentName(current_) + QStringLiteral(": ") + reason;
    // The set keeps a document that is filtered more than once from being listed twice.
    if (skippedSet_.insert(name).second) Skipped << name;
    return false;
  };
  runner.OnRecord = [this] {
    if (!haveCurrent_) current_ = ReadTaxDocument(*Header, *Lines, Settings);
    haveCurrent_ = false;
    line_ = 0;
    PrintDocument(current_);
    ++DocumentsPrinted;
  };
  Configure(runner);
  // Set only while the runner is working, because it points to a local object; outside the run
  // engine() gives null.
  runner_ = &runner;
  runner.Run();
  runner_ = nullptr;
  LastPass = runner.LastPass;
  if (!Skipped.isEmpty())
    MessageOk(QStringLiteral("다음 문서는 금액이 양식의 칸에 다 들어가지 않아 인쇄하지 않았습니다.\r\r") +
              Skipped.join(QLatin1Char('\r')));
}

void TaxFormPrint::log(int line, int column, const QString& text, double lf, double cf) {
  Placements << QStringLiteral("%1 %2 %3 %4|%5").arg(line).arg(column).arg(lf, 0, 'g', 3).arg(cf, 0, 'g', 3).arg(text);
}

void TaxFormPrint::at(int line, int column, const QString& text, double lf, double cf) {
  line_ = line;
  if (!text.isEmpty()) log(line, column, text, lf, cf);
  if (TxPrtOn* e = engine(); e && !text.isEmpty()) e->PrintAtFraction(line, column, text, lf, cf);
}

void TaxFormPrint::step(int lines, int column, const QString& text, double lf, double cf) {
  at(line_ + lines, column, text, lf, cf);
}

void TaxFormPrint::dots(int line, int column, const QString& text, int dy, int dx) {
  line_ = line;
  if (!text.isEmpty()) log(line, column, text, dy, dx);
  if (TxPrtOn* e = engine(); e && !text.isEmpty()) e->PrintAtOffset(line, column, text, dy, dx);
}

int TaxFormPrint::line() const { return line_; }

void TaxFormPrint::newPage() {
  line_ = 0;
  Placements << QStringLiteral("--page--");
  if (TxPrtOn* e = engine()) e->NewPage();
}
