/*
 * Runs the workbook reader over stored fixtures and over files made during the test, and compares
 * the parts of its result: sheet name, position of the used range, cell texts, merged ranges,
 * formulas without results, and the failure with its message. Cells are compared as text, so the
 * tests also pin how numbers, dates and booleans are spelled. Row and column numbers count from 0,
 * while cell names in messages and ranges count rows from 1.
 */
#include "core/print/WorkbookReader.h"
#include "core/print/XlsxWriter.h"

#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// The path is joined at compile time, so QV_SOURCE_DIR has to be defined as a string literal.
QString fixture(const char* name) { return QStringLiteral(QV_SOURCE_DIR "/tests/core/print/fixtures/") + QLatin1String(name); }

// Lists compare by length as well as content, so an empty cell has to be given as "" to keep the
// expected width.
QStringList row(std::initializer_list<const char*> cells) {
  QStringList r;
  for (const char* c : cells) r << QString::fromUtf8(c);
  return r;
}

TEST(WorkbookReader, ReadsWhatOpenpyxlWrote) {
  const workbook::Result r = workbook::readActiveSheet(fixture("openpyxl_basic.xlsx"));
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.sheet.name, QStringLiteral("고객"));
  EXPECT_EQ(r.sheet.firstRow, 0);
  EXPECT_EQ(r.sheet.firstColumn, 0);
  // An assertion that stops the test, since indexing rows below would run past the end of a
  // shorter list.
  ASSERT_EQ(r.sheet.rowCount(), 3);
  EXPECT_EQ(r.sheet.rows[0], row({"고객명", "전화번호", "사업자번호", "금액", "비율", "확인", "등록일"}));
  // Text made of digits keeps its leading zero, and a date without a time of day shows the date
  // alone; the next row has one with a time.
  EXPECT_EQ(r.sheet.rows[1], row({"홍길동", "010-1234-5678", "0123456789", "150000", "0.25", "TRUE", "2026-12-12"}));
  EXPECT_EQ(r.sheet.rows[2], row({"김철수", "02-555-0001", "0001", "-3", "1.5", "FALSE", "2026-01-02 09:30"}));
  EXPECT_TRUE(r.sheet.mergedRanges.isEmpty());
  EXPECT_TRUE(r.sheet.uncomputedFormulas.isEmpty());
}

// Inline strings, rich text with a phonetic run, stored formula results, booleans,
// error values, an empty row inside the range, cells without references, a custom
// date format under the 1904 date system, a time format, and the second sheet active.
TEST(WorkbookReader, ReadsTheActiveSheetsUsedRange) {
  const workbook::Result r = workbook::readActiveSheet(fixture("handmade.xlsx"));
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.sheet.name, QStringLiteral("자료"));
  // The range begins at B2: with 4 columns and 4 rows it covers B2 to E5, and rows[0] is sheet row
  // 2.
  EXPECT_EQ(r.sheet.firstRow, 1);
  EXPECT_EQ(r.sheet.firstColumn, 1);
  EXPECT_EQ(r.sheet.columnCount, 4);
  ASSERT_EQ(r.sheet.rowCount(), 4);
  EXPECT_EQ(r.sheet.rows[0], row({"공유", "굵은 글씨", "인라인", ""}));
  EXPECT_EQ(r.sheet.rows[1], row({"3", "가나", "TRUE", "#DIV/0!"}));
  // An empty row inside the range still takes its place at full width, so later rows keep their
  // distance from firstRow.
  EXPECT_EQ(r.sheet.rows[2], row({"", "", "", ""}));
  // Under the 1904 system day 0 is 1904-01-01, so 1904-01-02 is day 1; counting from 1900 would
  // give another year.
  EXPECT_EQ(r.sheet.rows[3], row({"1904-01-02", "09:30", "0.1", "1e+20"}));
  // Merged ranges use the sheet's own cell names, not offsets into rows: row 6 lies below the last
  // row read, which is sheet row 5.
  EXPECT_EQ(r.sheet.mergedRanges, QStringList{QStringLiteral("B6:C6")});
  // cell() counts from the start of the range, so (3, 1) is rows[3][1], sheet cell C5; a position
  // outside the range gives an empty string.
  EXPECT_EQ(r.sheet.cell(3, 1), QStringLiteral("09:30"));
  EXPECT_EQ(r.sheet.cell(9, 9), QString());
}

TEST(WorkbookReader, ReadsALegacyXls) {
  const workbook::Result r = workbook::readActiveSheet(fixture("legacy.xls"));
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.sheet.name, QStringLiteral("명단"));
  ASSERT_EQ(r.sheet.rowCount(), 3);
  EXPECT_EQ(r.sheet.rows[0], row({"고객명", "전화번호", "관리번호", "금액", "등록일"}));
  EXPECT_EQ(r.sheet.rows[1], row({"홍길동", "010-1234-5678", "00042", "150000", "2026-12-12"}));
  EXPECT_EQ(r.sheet.rows[2], row({"김철수", "031-000-0000", "00100", "2.5", "2025-01-31"}));
}

TEST(WorkbookReader, ReportsMergedCellsAndFormulasWithoutResults) {
  const workbook::Result merged = workbook::readActiveSheet(fixture("merged.xlsx"));
  ASSERT_TRUE(merged.ok());
  EXPECT_EQ(merged.sheet.mergedRanges, QStringList{QStringLiteral("A1:C1")});
  // Only the first cell of the merge carries the text; the cells it covers stay empty.
  EXPECT_EQ(merged.sheet.rows[0], row({"현장 목록", "", ""}));

  const workbook::Result formula = workbook::readActiveSheet(fixture("formula_uncomputed.xlsx"));
  ASSERT_TRUE(formula.ok());
  EXPECT_EQ(formula.sheet.uncomputedFormulas, QStringList{QStringLiteral("C2")});
  EXPECT_EQ(formula.sheet.rows[1], row({"2", "1000", ""}));
}

TEST(WorkbookReader, RefusesWhatIsNoReadableWorkbook) {
  TempDir tmp;
  QFile basic(fixture("openpyxl_basic.xlsx"));
  ASSERT_TRUE(basic.open(QIODevice::ReadOnly));
  const QByteArray bytes = basic.readAll();
  // A zip archive keeps its directory at the end, so the first half alone has lost it.
  tmp.write("cut.xlsx", bytes.left(bytes.size() / 2));
  // The sheet's compressed data damaged: its check sum no longer matches.
  QByteArray flipped = bytes;
  // The first match is the name in the entry's own header, ahead of the zip directory. The name
  // has 24 characters, so 40 bytes from its start lands past it.
  const qsizetype sheetData = bytes.indexOf("xl/worksheets/sheet1.xml") + 40;
  // indexOf gives -1 for a missing name, which makes 39 here and fails.
  ASSERT_GT(sheetData, 40);
  // XOR with a nonzero value changes every one of the 40 bytes while the file keeps its size and
  // directory.
  for (qsizetype i = sheetData; i < sheetData + 40; ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  tmp.write("flipped.xlsx", flipped);
  tmp.write("zero.xlsx", QByteArray());

  struct Case {
    QString path;
    workbook::Failure failure;
    const char* words;  // part of the message
  };
  // missing.xlsx is never written, and tmp.path() is a directory; both count as not found. The
  // far_cell range spans 16384 columns by 1048576 rows, over 17 billion cells.
  const Case cases[] = {
      {fixture("not_a_workbook.xlsx"), workbook::Failure::NotWorkbook, "엑셀 파일이 아니거나"},
      {fixture("plain_zip.xlsx"), workbook::Failure::NotWorkbook, "엑셀 파일이 아니거나"},
      {tmp.file("cut.xlsx"), workbook::Failure::NotWorkbook, "엑셀 파일이 아니거나"},
      {tmp.file("flipped.xlsx"), workbook::Failure::NotWorkbook, "엑셀 파일이 아니거나"},
      {tmp.file("zero.xlsx"), workbook::Failure::NotWorkbook, "엑셀 파일이 아니거나"},
      {fixture("encrypted.xlsx"), workbook::Failure::Encrypted, "암호로 보호된"},
      {fixture("empty.xlsx"), workbook::Failure::Empty, "자료가 없습니다"},
      {fixture("far_cell.xlsx"), workbook::Failure::TooLarge, "시트의 사용 범위(A1:XFD1048576)가 너무 커서"},
      {tmp.file("missing.xlsx"), workbook::Failure::NotFound, "열 수 없습니다"},
      {tmp.path(), workbook::Failure::NotFound, "열 수 없습니다"},
  };
  for (const Case& c : cases) {
    const workbook::Result r = workbook::readActiveSheet(c.path);
    // The path is printed because all cases share these lines, and a failed expectation lets the
    // remaining cases run.
    EXPECT_EQ(r.failure, c.failure) << c.path.toStdString();
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.words))) << c.path.toStdString() << ": " << r.message.toStdString();
    EXPECT_EQ(r.sheet.rowCount(), 0);
  }
}

TEST(WorkbookReader, NamesColumnsAndCells) {
  // Column letters have no zero digit, so the pairs sit where the length changes: 25 is Z and 26
  // is AA; 26 + 26 * 26 = 702 names have one or two letters, so 701 is ZZ and 702 is AAA.
  const struct {
    int column;
    const char* name;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {39, "AN"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
  for (const auto& c : cases) EXPECT_EQ(workbook::columnName(c.column), QLatin1String(c.name)) << c.column;
  // The row comes first: row 2 and column 1 give B3.
  EXPECT_EQ(workbook::cellName(2, 1), QStringLiteral("B3"));
}

}  // namespace

namespace {

// Line breaks and control characters written into a cell (stored as "_x000D_" and
// the like) come back as they were written.
TEST(WorkbookReader, ControlCharactersOfCellsComeBackAsWritten) {
  TempDir dir;
  const QString path = dir.file("memo.xlsx");
  // "_x" without a full escape after it must stay plain text.
  const QStringList cells = {QStringLiteral("첫 줄\r\n둘째 줄"), QStringLiteral("tab\there"), QStringLiteral("plain _x text"),
                             QStringLiteral("bell\x07")};
  xlsx::SheetWriter w;
  ASSERT_TRUE(w.open(path));
  ASSERT_TRUE(w.writeRow(cells));
  // The file is closed before it is read back, and a failure in closing is reported here instead
  // of as a reading error.
  ASSERT_TRUE(w.close()) << w.error().toStdString();
  const workbook::Result r = workbook::readActiveSheet(path);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  ASSERT_EQ(r.sheet.rowCount(), 1);
  EXPECT_EQ(r.sheet.rows[0], cells);
}

}  // namespace
