#pragma once
// Writes a workbook of one sheet as an .xlsx file (libxlsxwriter), row by row.
//
// Every cell is written as text in the text number format ("@") with thin borders,
// so telephone, business and management numbers keep their leading zeros and
// nothing is taken for a number, a date or a formula. Rows are written in order
// (constant memory: 100,000 rows and more need no more memory than one row).
//
// The workbook is written to a temporary file beside the target and put in place by
// close(): a failed or abandoned write leaves an existing file as it was.
//
//   xlsx::SheetWriter w;
//   if (!w.open(path)) fail(w.error());
//   w.setColumnWidth(0, 12);
//   for (const QStringList& row : rows) if (!w.writeRow(row)) fail(w.error());
//   if (!w.close()) fail(w.error());

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace xlsx {

// Rows a sheet of an .xlsx workbook holds (header row included).
constexpr int kMaxSheetRows = 1048576;
// Characters a cell holds; longer texts are cut.
constexpr int kMaxCellText = 32767;

class SheetWriter {
 public:
  SheetWriter() = default;
  ~SheetWriter();  // abandons an unfinished workbook
  SheetWriter(const SheetWriter&) = delete;
  SheetWriter& operator=(const SheetWriter&) = delete;

  // Starts the workbook. False with error() (the target's folder must exist).
  bool open(const QString& path, const QString& sheetName = QStringLiteral("Sheet1"));
  // Column width in characters (column 0 is A).
  void setColumnWidth(int column, double width);
  // Writes the next row. False with error() when the sheet is full or the write fails.
  bool writeRow(const QStringList& cells);
  int rowsWritten() const { return row_; }
  // Finishes the workbook and puts it in place. False with error().
  bool close();
  // Drops the unfinished workbook.
  void abandon();
  QString error() const { return error_; }

 private:
  void setError(const QString& what, int code);
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* cellFormat_ = nullptr;
  QString path_;
  QString tempPath_;
  QString error_;
  int row_ = 0;
};

// Writes rows[0..] (row 0 the header row) to path, calling progress(rowsWritten)
// after each row; progress returning false stops the write (false, error() empty
// text in *error). Column widths from the longest text of each column.
bool writeSheet(const QString& path, const QVector<QStringList>& rows,
                const std::function<bool(int)>& progress, QString* error);

}  // namespace xlsx
