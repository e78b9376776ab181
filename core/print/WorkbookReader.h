#pragma once
// Reads the cells of a workbook's sheet as text: .xlsx (Office Open XML, through
// minizip and QXmlStreamReader, streamed) and legacy .xls (BIFF, through freexl, after
// a check of the file's structure).
//
// What is read: the active sheet's used range (the smallest rectangle holding every
// cell with a value), cell by cell as text as a spreadsheet shows it in the General
// format: shared and inline strings, numbers (whole numbers without decimals),
// TRUE/FALSE, error values (#DIV/0!), dates and times of date-formatted cells
// ("2026-12-12", "09:30", "2026-12-12 09:30"), and the stored result of a formula.
// Empty rows inside the range come back as rows of empty texts.
//
// What is reported: merged cells (their value stands in the top-left cell, the others
// are empty) and formulas whose result the file does not hold (written by a program
// that does not compute them; their cells read empty).
//
//   workbook::Result r = workbook::readActiveSheet(path);
//   if (!r.ok()) MessageOk(r.message);
//   for (int row = 0; row < r.sheet.rowCount(); ++row) use(r.sheet.cell(row, 0));

#include <QString>
#include <QStringList>
#include <QVector>

namespace workbook {

struct Sheet {
  QString name;
  // Sheet position (0-based) of the used range's top-left cell.
  int firstRow = 0;
  int firstColumn = 0;
  int columnCount = 0;
  QVector<QStringList> rows;  // each row holds columnCount texts
  // Rows of the used range in the file; more than rowCount() when a read limited to
  // its first rows (ReadLimits::maxRows) left the others out.
  int rowsInFile = 0;
  QStringList mergedRanges;          // "A1:C1", as written in the file
  QStringList uncomputedFormulas;    // cells ("B3") of formulas without a stored result

  int rowCount() const { return static_cast<int>(rows.size()); }
  // Cell of the used range (row, column counted from its top-left); empty outside.
  QString cell(int row, int column) const;
};

enum class Failure {
  None,
  NotFound,    // no such file
  NotWorkbook, // not a workbook, or damaged beyond reading
  Encrypted,   // protected by a password
  Empty,       // the sheet holds no value
  TooLarge,    // the used range holds more than kMaxRangeCells cells, or too many cells
};

// Cells (rows x columns) of the largest used range read.
constexpr qint64 kMaxRangeCells = 4LL * 1024 * 1024;

// What a read keeps. A sheet is read as it unpacks; rows past maxRows (counted from
// the used range's first row; 0: no limit) are counted, not kept, and columns past
// maxColumns (from its first column) are left out.
struct ReadLimits {
  int maxRows = 0;
  int maxColumns = 0;
};

struct Result {
  Failure failure = Failure::None;
  QString message;  // Korean, for the user
  Sheet sheet;
  bool ok() const { return failure == Failure::None; }
};

// The active sheet of an .xlsx file, or the first sheet of an .xls file. The format
// is told by the file's content, not by its name.
//
// Whatever the file holds, a read stays under 400 MB: a part that unpacks beyond
// 256 MB, row numbers a sheet cannot have, a text longer than a cell holds (32,767
// characters) and an .xls file whose structure is damaged are refused as damaged
// (NotWorkbook); more cells, or more text together, than a read holds, as TooLarge.
// A text of an .xls file that is not read whole (one running on over more than two
// of the file's records, which the .xls library cannot read) stops the read, naming
// its cell (NotWorkbook).
Result readActiveSheet(const QString& path);
Result readActiveSheet(const QString& path, const ReadLimits& limits);

// "A" for column 0 ... "Z", "AA" ...; "B3" for row 2, column 1 (0-based).
QString columnName(int column);
QString cellName(int row, int column);

}  // namespace workbook
