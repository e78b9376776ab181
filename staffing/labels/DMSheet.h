#pragma once
// A sheet of D.M labels: where its cells lie on the page, the labels that fill it, and
// the runs that walk the records (the current one, from the current one on, the marked
// ones) handing each full sheet to a printer.

#include "staffing/labels/DMLabel.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class DataSet;

// The printable page as the printer set-up reports it.
struct DMPage {
  int heightDots = 0;
  int widthDots = 0;
  int heightMm = 0;
  int widthMm = 0;
};

// Cell positions and gaps of a layout on a page, in printer dots.
struct DMGeometry {
  std::vector<int> rowTops;
  std::vector<int> colLefts;
  int rowGap = 0;      // vertical gap between labels
  int colGap = 0;      // horizontal gap between labels (or papers)
  int lineGap = 0;     // gap between text lines
  int nameOffset = 0;  // name lines moved right
  int postOffset = 0;  // post code moved right (besides the name offset)
};

// Whole millimetres to dots: Trunc(mm x dots / page mm), vertical or horizontal.
int VerticalDots(int mm, const DMPage& page);
int HorizontalDots(int mm, const DMPage& page);

// The layout's cells on the page. Empty when the labels can be printed; otherwise the
// message: a page of no size, a cell that starts off the page, a font size that is not
// a number from 1 to 200 (sender fonts only when the sender is printed).
QString ComputeGeometry(const TPaperData& paper, const DMPage& page, DMGeometry* geometry);

// The labels of one sheet, row by row and left to right.
struct DMSheet {
  int rows = 0;
  int columns = 0;
  std::vector<DMLabelLines> cells;  // rows x columns; an empty cell has empty lines
  int filled = 0;                   // cells taken, from the first

  DMSheet(int rows, int columns);
  bool full() const { return filled >= rows * columns; }
  bool empty() const { return filled == 0; }
  void clear();
  void add(const DMLabelLines& label);  // into the next cell
  const DMLabelLines& cell(int row, int column) const;
};

// Where the sheets go (the printer, or a test). Each call draws one sheet; newPageAfter
// starts the next page behind it. False with *error when the printer fails.
class DMSheetPrinter {
 public:
  virtual ~DMSheetPrinter() = default;
  virtual bool printSheet(const DMSheet& sheet, bool newPageAfter, QString* error) = 0;
};

// What the opening window hands the label window.
struct DMSource : DMFieldMap {
  DataSet* LabelTable = nullptr;
  QString SelectionFilter;  // xBase condition of the marked records
  bool SelectionOff = false;
};

struct DMRunResult {
  int labels = 0;
  int sheets = 0;
  bool cancelled = false;
  bool failed = false;
  QString message;     // for the user, when something stopped the run or there was nothing to print
  QString outputFile;  // the PDF written, when printed to the PDF printer
};

// The runs over the source's table. `cancelled` is asked before each record of a run
// from the current record on; a cancelled run still prints the sheet filled so far.
class DMLabelRun {
 public:
  DMLabelRun(const DMSource& source, const TPaperData& paper, DMSheetPrinter& printer,
             std::function<bool()> cancelled = {});

  // One sheet, every cell with the current record. D.M value "0" gives no label; with the
  // second address on, "1" (and below) the main address, "2" the second, "3" both in
  // turn, anything above "3" no label.
  DMRunResult PrintCurrent();
  // From the current record to the end of the table in its order and filter: values
  // below "1" give no label; with the second address on, "2" the second address, "3" the
  // main and the second in two cells, values above "3" no label. A full sheet is printed
  // with a new page behind it only when a further label follows.
  DMRunResult PrintFromCurrent();
  // The records that pass the source's SelectionFilter, from the first. The table's own
  // filter and position are put back afterwards. None marked: the message below and
  // nothing printed.
  DMRunResult PrintMarked();

  static QString NoMarkedMessage();

 private:
  // The labels of the current record, in order (none, one or two).
  std::vector<DMLabelLines> labelsOfRecord(bool run);
  bool flush(DMRunResult& r, bool newPageAfter);

  const DMSource& source_;
  const TPaperData& paper_;
  DMSheetPrinter& printer_;
  std::function<bool()> cancelled_;
  DMSheet sheet_;
};
