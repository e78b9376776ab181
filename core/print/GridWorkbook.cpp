/*
 * Writes the contents of a table view to an .xlsx file, as text and in the column order on screen.
 * SaveGridAsWorkbook runs the dialogue with the user: it settles the file name, makes the model
 * fetch its remaining rows, and calls WriteGridWorkbook with a callback that drives the progress
 * window. WriteGridWorkbook shows no messages itself; it reports through its return value and the
 * error text, where false with an empty text means that the callback stopped it.
 */
#include "core/print/GridWorkbook.h"

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/print/DBF2Excel.h"
#include "core/print/SavedFileOpener.h"
#include "core/print/XlsxWriter.h"
#include "core/ui/HourglassCursor.h"
#include "core/ui/ProgressTerm.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int kWidthSample = 1000;  // rows looked at for the column widths

// A cell as the grid shows it; a tick box is "V" when ticked and blank when clear (its
// caption repeats the column's title).
QString cellText(const QAbstractItemModel& model, int row, int column) {
  const QModelIndex index = model.index(row, column);
  const QVariant check = model.data(index, Qt::CheckStateRole);
  // The check state wins over any text in the cell; a partially checked box also comes out blank.
  if (check.isValid()) return check.toInt() == Qt::Checked ? QStringLiteral("V") : QString();
  return model.data(index, Qt::DisplayRole).toString().trimmed();
}

}  // namespace

QString DatedWorkbookName(const QString& prefix, const QDate& today) {
  const QDate day = today.isValid() ? today : appclock::get().today();
  return prefix + day.toString(QStringLiteral("-yy-MM-dd")) + QStringLiteral(".xlsx");
}

QVector<int> ShownGridColumns(const QTableView* grid) {
  QVector<int> columns;
  if (!grid || !grid->model()) return columns;
  const QHeaderView* header = grid->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    // Walks positions on screen and translates each to a model column, so columns dragged by the
    // user keep their new places. With column 2 dragged to the front of 0, 1, 2 and column 1
    // hidden, the result is 2, 0.
    const int logical = header->logicalIndex(visual);
    if (logical >= 0 && !grid->isColumnHidden(logical)) columns << logical;
  }
  return columns;
}

bool WriteGridWorkbook(const QString& path, const QAbstractItemModel& model, const QVector<int>& columns,
                       const std::function<bool(int)>& progress, QString* error, int rowLimit) {
  xlsx::SheetWriter w;
  // Common exit for every failure: it copies the text out before abandoning the unfinished
  // workbook, and returns false so that callers can return its result directly.
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    w.abandon();
    return false;
  };
  if (!w.open(path)) return fail(w.error());
  // A negative limit counts as 0, which writes the titles alone.
  const int rows = std::min(model.rowCount(), std::max(rowLimit, 0));

  QStringList titles;
  for (int c : columns) titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
  // Widths from the titles and the first rows (CP949 bytes: a Hangul syllable is two
  // columns wide), within reasonable bounds.
  QVector<int> widths(columns.size(), 0);
  for (int i = 0; i < columns.size(); ++i) widths[i] = cp949::byteLength(titles[i]);
  // Measuring stops after kWidthSample rows to avoid reading a long list twice in full; a longer
  // text further down does not widen its column.
  for (int r = 0; r < std::min(rows, kWidthSample); ++r)
    for (int i = 0; i < columns.size(); ++i)
      widths[i] = std::max(widths[i], cp949::byteLength(cellText(model, r, columns[i])));
  // Adds two columns of room, then keeps the width between 4 and 60: a measured 1 becomes 4, 10
  // becomes 12 and 80 becomes 60.
  for (int i = 0; i < columns.size(); ++i) w.setColumnWidth(i, std::clamp(widths[i] + 2, 4, 60));

  if (!w.writeRow(titles)) return fail(w.error());
  QStringList cells;
  for (int r = 0; r < rows; ++r) {
    cells.clear();
    for (int c : columns) cells << cellText(model, r, c);
    if (!w.writeRow(cells)) return fail(w.error());
    // The empty text marks a stop asked for by the callback, which SaveGridAsWorkbook tells apart
    // from a write error.
    if (progress && !progress(r + 1)) return fail(QString());
  }
  // A failure to finish the file counts like a failed row, so success is reported only after
  // close() has succeeded.
  if (!w.close()) return fail(w.error());
  if (error) error->clear();
  return true;
}

QString SaveGridAsWorkbook(QTableView* grid, const GridSaveRequest& request) {
  if (!grid || !grid->model()) return {};
  QAbstractItemModel& model = *grid->model();

  const QString doc = paths::resolvePath(paths::programFolder(), QStringLiteral("DOC"));
  paths::ensureFolder(doc);
  const QString proposed = QDir(doc).filePath(request.DefaultFileName);
  const QString chosen =
      prompter::get().saveFileName(request.DialogTitle, proposed, QStringLiteral("Excel 통합 문서 (*.xlsx)"));
  if (chosen.isEmpty()) return {};
  const QString file = dbf2excel::workbookFileName(chosen);
  // The save dialog asks before replacing the file it was given back; a name that
  // gained ".xlsx" here was not asked about.
  if (file != chosen && QFileInfo::exists(file) &&
      !MessageYesNo(QStringLiteral("파일 %1 이미 존재합니다. 덮어쓰시겠습니까  ?").arg(file)))
    return {};

  bool ok = false;
  bool cancelled = false;
  QString error;
  {
    // The hourglass and the progress window live only in this block and are gone before the
    // closing questions appear.
    HourglassCursor hourglass;
    // Must come before rowCount(), or rows not yet fetched would be missing from the file. Without
    // a routine, the model's canFetchMore() has to become false at some point for the loop to end.
    if (request.FetchAllRows) {
      request.FetchAllRows();
    } else {
      while (model.canFetchMore(QModelIndex())) model.fetchMore(QModelIndex());
    }
    const int rows = model.rowCount();
    const int limit = std::max(request.RowLimit, 0);
    if (rows > limit) MessageOk(dbf2excel::cutMessage(limit));
    const int total = std::min(rows, limit);

    TFormProgressTerm progress(grid->window());
    progress.SetTitle(QStringLiteral("엑셀파일로 저장중입니다."));
    progress.SetTotal(total);
    progress.show();
    // About 500 updates at most: 10,000 rows update every 20th row, and fewer than 500 update each
    // row. The test for the last row brings the bar to its end.
    const int step = std::max(1, total / 500);
    ok = WriteGridWorkbook(file, model, ShownGridColumns(grid), [&](int written) {
      if (written % step == 0 || written == total) progress.SetProgress(written);
      return !progress.Cancelled;
    }, &error, limit);
    cancelled = progress.Cancelled;
    progress.close();
  }
  // A cancel ends silently only if no error text was left; a write error is still reported even
  // when the user has also pressed cancel.
  if (!ok && cancelled && error.isEmpty()) return {};  // stopped by the user: nothing written
  QApplication::beep();
  if (!ok) {
    // The technical reason goes to the log, while the user sees the request's own message.
    if (!error.isEmpty()) qWarning("grid workbook: %s", qPrintable(error));
    MessageOk(request.FailureMessage);
    return {};
  }
  if (MessageYesNo(request.DoneQuestion.arg(file))) OpenSavedFile(file);
  return file;
}
