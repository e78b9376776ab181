/*
 * Lays a label sheet out in printer dots, checks that it can be printed, and walks the records
 * that fill it. ComputeGeometry turns the paper's millimetre texts into cell positions, or returns
 * a message that stops the print. A DMLabelRun turns a record into none, one or two labels, adds
 * them to its one DMSheet and hands that sheet to the printer through flush(), which empties it
 * for the next page. PrintMarked narrows the table with a filter and then reuses PrintFromCurrent,
 * so both page in the same way.
 */
#include "staffing/labels/DMSheet.h"

#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"

#include <cmath>

namespace {

int mm(const QString& text) { return StrToIntLenient(text); }

// A font size the printer can use: read leniently, 1 to 200 points.
bool usableSize(const QString& text) {
  const int v = StrToIntLenient(text);
  return v >= 1 && v <= 200;
}

}  // namespace

// Cut toward zero: on a page of 297 mm and 7016 dots, 10 mm is 70160 / 297 = 236.2, so 236 dots. A
// page without a height gives 0 instead of a division by zero.
int VerticalDots(int millimetres, const DMPage& page) {
  if (page.heightMm <= 0) return 0;
  return static_cast<int>(std::trunc(double(millimetres) * page.heightDots / page.heightMm));
}

int HorizontalDots(int millimetres, const DMPage& page) {
  if (page.widthMm <= 0) return 0;
  return static_cast<int>(std::trunc(double(millimetres) * page.widthDots / page.widthMm));
}

QString ComputeGeometry(const TPaperData& paper, const DMPage& page, DMGeometry* out) {
  if (page.heightDots <= 0 || page.widthDots <= 0 || page.heightMm <= 0 || page.widthMm <= 0)
    return QStringLiteral(
        "용지의 크기를 알 수 없으므로 라벨을 인쇄할 수 없습니다.\r\r프린터설정에서 용지를 확인하십시오.");
  if (paper.Rows < 1 || paper.Columns < 1) return QStringLiteral("용지의 칸 수가 올바르지 않습니다.");
  const bool sender = paper.SenderBlock && TPaperData::on(paper.SendOk);
  for (int line = 0; line < kDMLineCount; ++line) {
    if (line >= F1 && !sender) continue;
    const QString& size = paper.FontSize[static_cast<std::size_t>(line)];
    if (!usableSize(size))
      return QStringLiteral(
                 "%1 줄의 글꼴 크기 \"%2\"는 사용할 수 없습니다.\r\r그림의 그 줄을 오른쪽 단추로 눌러 글꼴을 다시 "
                 "지정하십시오.")
          .arg(DMLineKey(line), TrimText(size));
  }
  DMGeometry g;
  // Only a positive margin moves the first cell; zero or less starts it at dot 0.
  const int top = mm(paper.TopMargin) > 0 ? VerticalDots(mm(paper.TopMargin), page) : 0;
  const int left = mm(paper.LeftMargin) > 0 ? HorizontalDots(mm(paper.LeftMargin), page) : 0;
  g.rowGap = VerticalDots(mm(paper.RowMargin), page);
  g.colGap = HorizontalDots(mm(paper.PaperGap ? paper.PColMargin : paper.ColMargin), page);
  g.lineGap = VerticalDots(mm(paper.CRowMargin), page);
  g.nameOffset = HorizontalDots(mm(paper.NameColMargin), page);
  g.postOffset = HorizontalDots(mm(paper.PostColMargin), page);
  // Each top is worked out from the first row and cut once, so lost fractions do not add up: 1000
  // dots over 7 rows without a gap put the last row at 857, while six steps of 142 would reach
  // only 852. The gap is added to the even share of the page.
  for (int i = 0; i < paper.Rows; ++i)
    g.rowTops.push_back(top +
                        static_cast<int>(std::trunc(double(i) * g.rowGap + double(i) * page.heightDots / paper.Rows)));
  for (int j = 0; j < paper.Columns; ++j)
    g.colLefts.push_back(
        left + static_cast<int>(std::trunc(double(j) * g.colGap + double(j) * page.widthDots / paper.Columns)));
  for (int i = 0; i < paper.Rows; ++i) {
    for (int j = 0; j < paper.Columns; ++j) {
      const int y = g.rowTops[static_cast<std::size_t>(i)], x = g.colLefts[static_cast<std::size_t>(j)];
      // Dots count from 0, so a start equal to the page size is already outside: 1000 dots, 2 rows
      // and a top margin of 500 dots put row 2 at 1000, and the sheet is refused.
      if (y < 0 || y >= page.heightDots || x < 0 || x >= page.widthDots)
        return QStringLiteral(
                   "여백과 간격 때문에 %1행 %2열의 라벨이 용지 밖에 놓이므로 인쇄할 수 없습니다.\r\r"
                   "기본여백 + 추가여백(mm)을 확인하십시오.")
            .arg(i + 1)
            .arg(j + 1);
    }
  }
  // Written only once every cell has passed; after a message the caller's geometry is as it was.
  if (out) *out = std::move(g);
  return {};
}

// --- the sheet -------------------------------------------------------------------

DMSheet::DMSheet(int rows, int columns)
    : rows(std::max(rows, 1)),
      columns(std::max(columns, 1)),
      cells(static_cast<std::size_t>(this->rows * this->columns)) {}

void DMSheet::clear() {
  for (DMLabelLines& c : cells) c = DMLabelLines{};
  filled = 0;
}

// A label for a full sheet is dropped without a sign, so the runs test full() before they add.
void DMSheet::add(const DMLabelLines& label) {
  if (full()) return;
  cells[static_cast<std::size_t>(filled++)] = label;
}

// Row and column count from 0. With 3 columns the fifth label, index 4, is found at row 1, column
// 1: 1 * 3 + 1.
const DMLabelLines& DMSheet::cell(int row, int column) const {
  return cells[static_cast<std::size_t>(row * columns + column)];
}

// --- the runs --------------------------------------------------------------------

DMLabelRun::DMLabelRun(const DMSource& source, const TPaperData& paper, DMSheetPrinter& printer,
                       std::function<bool()> cancelled)
    : source_(source),
      paper_(paper),
      printer_(printer),
      cancelled_(std::move(cancelled)),
      sheet_(paper.Rows, paper.Columns) {}

QString DMLabelRun::NoMarkedMessage() {
  return QStringLiteral(
      "인쇄로 선택된 자료가 하나도 없으므로\r라벨을 인쇄할 수 없습니다.\r\r확인후 다시 작업하십시요.!");
}

// The flag is compared as text, not as a number: "10" sorts before "2" and so gets the main
// address. An empty flag sorts before "1", which gives no label in a run but still one in
// PrintCurrent, where only "0" refuses. A source that names no flag field counts as "1".
std::vector<DMLabelLines> DMLabelRun::labelsOfRecord(bool run) {
  DataSet& table = *source_.LabelTable;
  const DMFieldReader read = ReadCurrentRecord(table);
  const QString flag =
      source_.MailFlagField.trimmed().isEmpty() ? QStringLiteral("1") : TrimText(read(source_.MailFlagField.trimmed()));
  auto label = [&](int address) { return LabelLines(BuildPostData(read, source_, paper_, address), paper_); };
  if (run ? flag < QLatin1String("1") : flag == QLatin1String("0")) return {};
  if (!source_.SecondAddressOn()) return {label(1)};
  if (flag < QLatin1String("2")) return {label(1)};
  if (flag == QLatin1String("2")) return {label(2)};
  if (flag == QLatin1String("3")) return {label(1), label(2)};
  return {};  // a value the registers do not write: no label, and the run goes on
}

// A sheet is counted and emptied only after the printer took it. On failure the result carries the
// message and the caller must stop, as the sheet is still full.
bool DMLabelRun::flush(DMRunResult& r, bool newPageAfter) {
  QString error;
  if (!printer_.printSheet(sheet_, newPageAfter, &error)) {
    r.failed = true;
    r.message = error.isEmpty() ? QStringLiteral("라벨을 인쇄하지 못했습니다.") : error;
    return false;
  }
  ++r.sheets;
  sheet_.clear();
  return true;
}

namespace {
QString nothingToPrint() {
  return QStringLiteral("인쇄할 라벨이 없습니다.\r\r우편물(D.M) 발송을 하지 않는 자료입니다.");
}
}  // namespace

DMRunResult DMLabelRun::PrintCurrent() {
  DMRunResult r;
  if (!source_.LabelTable || !source_.LabelTable->isOpen() || source_.LabelTable->cursor().eof()) {
    r.message = QStringLiteral("인쇄할 자료가 없습니다.");
    return r;
  }
  sheet_.clear();
  try {
    const std::vector<DMLabelLines> labels = labelsOfRecord(false);
    if (labels.empty()) {
      r.message = nothingToPrint();
      return r;
    }
    // The remainder deals the labels out in turn: two labels on 5 cells give main, second, main,
    // second, main. The empty list has to be turned away above, or this would divide by zero.
    for (std::size_t k = 0; !sheet_.full(); ++k) sheet_.add(labels[k % labels.size()]);
  } catch (const std::exception& e) {
    r.failed = true;
    r.message = QString::fromUtf8(e.what());
    return r;
  }
  // Counted before flush(), which sets filled back to 0.
  r.labels = sheet_.filled;
  flush(r, false);
  return r;
}

DMRunResult DMLabelRun::PrintFromCurrent() {
  DMRunResult r;
  if (!source_.LabelTable || !source_.LabelTable->isOpen()) {
    r.message = QStringLiteral("인쇄할 자료가 없습니다.");
    return r;
  }
  xbase::Cursor& c = source_.LabelTable->cursor();
  sheet_.clear();
  try {
    while (!c.eof()) {
      if (cancelled_ && cancelled_()) {
        r.cancelled = true;
        break;
      }
      for (const DMLabelLines& label : labelsOfRecord(true)) {
        // Printing waits for the label that no longer fits. With 12 cells and 24 labels, label 13
        // sends the first sheet with a new page behind it, and the second goes out after the loop
        // without one, so no blank page follows.
        if (sheet_.full() && !flush(r, true)) return r;
        sheet_.add(label);
        ++r.labels;
      }
      c.next();
    }
  } catch (const std::exception& e) {
    r.failed = true;
    r.message = QStringLiteral("라벨 인쇄를 중단합니다.\r\r") + QString::fromUtf8(e.what());
    return r;
  }
  if (!sheet_.empty() && !flush(r, false)) return r;
  if (r.labels == 0 && !r.failed) r.message = r.cancelled ? QStringLiteral("인쇄를 취소하였습니다.") : nothingToPrint();
  return r;
}

DMRunResult DMLabelRun::PrintMarked() {
  DMRunResult r;
  if (!source_.LabelTable || !source_.LabelTable->isOpen()) {
    r.message = QStringLiteral("인쇄할 자료가 없습니다.");
    return r;
  }
  // A blank condition is answered as none marked before the table's own filter is touched.
  if (TrimText(source_.SelectionFilter).isEmpty()) {
    r.message = NoMarkedMessage();
    return r;
  }
  xbase::Cursor& c = source_.LabelTable->cursor();
  const std::string ownFilter = c.filter();
  const std::uint32_t position = c.recno();
  // Every return after the filter change calls this first. The position is set last, so it holds
  // whatever the filter change did to the cursor, and an error here is swallowed to keep the run's
  // own result.
  auto restore = [&] {
    // The opening window's own filter and record, whatever happened.
    try {
      if (ownFilter.empty())
        c.clearFilter();
      else
        c.setFilter(ownFilter);
      c.go(position);
    } catch (...) {
    }
  };
  try {
    c.setFilter(cp949::encode(source_.SelectionFilter).toStdString());
    // PrintFromCurrent starts where the cursor stands, so it is moved to the first marked record.
    c.first();
  } catch (const std::exception& e) {
    restore();
    r.failed = true;
    r.message = QString::fromUtf8(e.what());
    return r;
  }
  if (c.eof()) {
    restore();
    r.message = NoMarkedMessage();
    return r;
  }
  r = PrintFromCurrent();
  restore();
  return r;
}
