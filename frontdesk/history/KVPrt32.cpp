#include "frontdesk/history/KVPrt32.h"

#include "core/data/TableOpeners.h"
#include "core/lib/NumberText.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/print/FillTemplate.h"
#include "core/print/PrintForm.h"

#include <algorithm>

TemplateEntries TKVPrt32::PageEntries(const CallCounts& counts, const QString& title) {
  TemplateEntries entries;
  entries.reserve(12 * 32 + 2);
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 32; ++d)
      entries.append({QStringLiteral("CELL") + CountKeyCode(m) + CountKeyCode(d),
                      FormatByMask(QString::number(counts.Counts[m][d]), QStringLiteral("999,999")), QString()});
  entries.append({QStringLiteral(".HEAD"), title, QString()});
  entries.append({QStringLiteral(".SUM"),
                  FormatByMask(QString::number(counts.yearTotal()), QStringLiteral("999,999,999")).trimmed(),
                  QString()});
  return entries;
}

void TKVPrt32::Print(const QString& title) {
  Title = title;
  LastPass = PassResult::None;
  PagesPrinted = 0;
  const QString folder = DataFolder.isEmpty() ? GetDataFolder() : DataFolder;
  if (!LoadPrintForm(paths::resolvePath(folder, QStringLiteral("sys\\KVPRT#32.TXT")), &PageLines, kFormLines)) return;
  DataSet table;
  try {
    OpenOldCallLogTable(folder, table, false);
    table.cursor().first();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  TxDBReport2 runner;
  runner.Title = title;
  runner.FormName = QStringLiteral("KVPRT#32");
  runner.Table = &table;
  runner.OnRecord = [this] { PrintPage(); };
  if (PrintDialog) runner.PrintDialog = PrintDialog;
  runner_ = &runner;
  table_ = &table;
  runner.Run();
  runner_ = nullptr;
  table_ = nullptr;
  LastPass = runner.LastPass;
}

void TKVPrt32::PrintPage() {
  if (!runner_ || !runner_->Engine) return;
  const TemplateEntries entries = PageEntries(Counts, Title);
  TxPrtOn& engine = *runner_->Engine;
  QStringList lines;
  // The lines of the page, and past the engine's last line only those up to the last
  // one with something on it: blank lines there would start pages of their own.
  int last = engine.AutoBreakOff ? kPrintedLines : std::min(kPrintedLines, std::max(engine.LastLine, 0));
  for (int i = 1; i <= kPrintedLines; ++i) {
    lines << FillTemplate(PageLines.value(i - 1), entries);
    if (!lines.back().trimmed().isEmpty()) last = std::max(last, i);
  }
  // On a page shorter than the form (landscape) the engine breaks the page at the
  // first line past its last one; the lines after it follow on the new page, one
  // after the other, instead of each starting a page of its own.
  bool broken = false;
  for (int i = 1; i <= last; ++i) {
    const int page = engine.PageNumber;
    engine.PrintAt(broken ? engine.CurrentLine() + 1 : i, 1, lines[i - 1]);
    if (engine.PageNumber != page) broken = true;
  }
  ++PagesPrinted;
  // The page is the same for every record: a range that walks the records ends
  // after it (the runner goes on from the last record, to the end of the table).
  if (table_) table_->cursor().last();
}
