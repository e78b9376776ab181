/*
 * Prints a one-page form of call counts by merging named entries into a text template. Print loads
 * the form, opens the call log and hands the table to a report runner, which calls back PrintPage
 * through OnRecord. The figures come from Counts, not from the record the runner stands on.
 */
#include "frontdesk/KVPrt32.h"

#include "core/data/TableOpeners.h"
#include "core/lib/NumberText.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/print/FillTemplate.h"
#include "core/print/PrintForm.h"

TemplateEntries TKVPrt32::PageEntries(const CallCounts& counts, const QString& title) {
  TemplateEntries entries;
  // 12 * 32 = 384 cells plus .HEAD and .SUM give 386 entries.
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
  // Both pointers refer to locals, so they may be used only while Run is working; PrintPage tests
  // them first, and they return to null afterwards.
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
  for (int i = 1; i <= kPrintedLines; ++i)
    runner_->Engine->PrintAt(i, 1, FillTemplate(PageLines.value(i - 1), entries));
  ++PagesPrinted;
  // The page is the same for every record: a range that walks the records ends
  // after it (the runner goes on from the last record, to the end of the table).
  if (table_) table_->cursor().last();
}
