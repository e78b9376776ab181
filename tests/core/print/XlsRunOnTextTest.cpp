// Shared strings of a legacy .xls file whose characters run on from one record into
// the continuation records after it: read whole, each continuation beginning with its
// own flags byte (one-byte or two-byte characters); or, where a string runs on over
// more than one record boundary (which the .xls library misreads, taking bytes it never
// read), the import stops before the library sees the file and names the cell.

#include "core/print/WorkbookReader.h"
#include "core/print/XlsStructure.h"
#include "tests/TempDir.h"
#include "tests/core/print/XlsBuilder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using namespace testxls;

// Characters that differ from one to the next, so that a text read shifted or from
// the wrong bytes shows: Hangul syllables, or Latin letters.
QString hangul(int n, int from = 0) {
  QString s;
  for (int i = 0; i < n; ++i) s.append(QChar(0xAC00 + (from + i) * 37 % 11172));
  return s;
}
QString latin(int n, int from = 0) {
  QString s;
  for (int i = 0; i < n; ++i) s.append(QChar('a' + (from + i) % 26));
  return s;
}

quint32 key(int row, int column) { return (quint32(row) << 16) | quint32(column); }

const QString kEnd = QStringLiteral("끝");
QByteArray endString() { return stringHead(1, kWide) + wide(kEnd); }

workbook::Result readBytes(const TempDir& dir, const QByteArray& file) {
  const QString path = dir.file("runon.xls");
  QFile::remove(path);
  dir.write("runon.xls", file);
  return workbook::readActiveSheet(path);
}

TEST(XlsRunOnText, AStringRunningOnIntoTheNextRecordIsReadWhole) {
  TempDir dir;
  struct Case {
    const char* what;
    std::vector<QByteArray> parts;  // the SST record, then its continuations
    QString text;                   // cell A1 (string 0); A2 shows "끝" (string 1)
    bool runsOn;                    // string 0 runs on into the next record
  };
  const std::vector<Case> cases{
      {"two-byte characters",
       {sstHead(2) + stringHead(5000, kWide) + wide(hangul(4000)), flags(kWide) + wide(hangul(1000, 4000)) + endString()},
       hangul(5000),
       true},
      {"one-byte characters going on as two-byte ones",
       {sstHead(2) + stringHead(5000, kNarrow) + narrow(latin(3000)), flags(kWide) + wide(hangul(2000)) + endString()},
       latin(3000) + hangul(2000),
       true},
      {"two-byte characters going on as one-byte ones",
       {sstHead(2) + stringHead(5000, kWide) + wide(hangul(3000)), flags(kNarrow) + narrow(latin(2000)) + endString()},
       hangul(3000) + latin(2000),
       true},
      {"the record ending after the string's head",
       {sstHead(2) + stringHead(10, kWide), flags(kWide) + wide(hangul(10)) + endString()},
       hangul(10),
       true},
      {"the record ending after the string's first character",
       {sstHead(2) + stringHead(4000, kNarrow) + narrow(latin(1)), flags(kNarrow) + narrow(latin(3999, 1)) + endString()},
       latin(4000),
       true},
      {"the string ending with its record, the next one beginning the continuation",
       {sstHead(2) + stringHead(4000, kWide) + wide(hangul(4000)), endString()},
       hangul(4000),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray file = xlsFile({{0, 0, 0}, {1, 0, 1}}, c.parts);
    ASSERT_FALSE(file.isEmpty());
    // The check reads a string that runs on itself, exactly as declared.
    xls::SharedTexts texts;
    ASSERT_EQ(xls::checkStructure(file, workbook::kMaxRangeCells, &texts), xls::Structure::Sound);
    EXPECT_FALSE(texts.hasUnreadable);
    EXPECT_EQ(texts.lengths.value(key(0, 0)), quint32(c.text.size()));
    EXPECT_EQ(texts.continued.contains(key(0, 0)), c.runsOn);
    if (c.runsOn) EXPECT_EQ(texts.continued.value(key(0, 0)), c.text);
    EXPECT_FALSE(texts.continued.contains(key(1, 0)));
    // The import gives every text whole, and the one after it in its place.
    const workbook::Result r = readBytes(dir, file);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.sheet.cell(0, 0), c.text);
    EXPECT_EQ(r.sheet.cell(1, 0), kEnd);
  }
}

TEST(XlsRunOnText, AStringRunningOnOverTwoRecordBoundariesStopsTheImportNamingItsCell) {
  TempDir dir;
  // A string of 6,000 two-byte characters in three records (2,000 + 3,000 + 1,000).
  const std::vector<QByteArray> threeRecords{
      sstHead(3) + endString() + stringHead(6000, kWide) + wide(hangul(2000)),
      flags(kWide) + wide(hangul(3000, 2000)),
      flags(kWide) + wide(hangul(1000, 5000)) + stringHead(2, kNarrow) + narrow(QStringLiteral("ok")),
  };
  struct Case {
    const char* what;
    std::vector<LabelCell> cells;
    std::vector<QString> says;
  };
  const std::vector<Case> cases{
      {"shown in B2",
       {{0, 0, 0}, {1, 0, 2}, {1, 1, 1}, {2, 0, 0}},
       {QStringLiteral("B2 셀을 끝까지 읽지 못하여"), QStringLiteral("6000자 중 앞의 5000자까지만"), QStringLiteral("runon.xls")}},
      {"shown in two cells: the first is named",
       {{0, 0, 0}, {3, 2, 1}, {1, 3, 1}},
       {QStringLiteral("D2 셀을 끝까지 읽지 못하여"), QStringLiteral("6000자 중")}},
      {"shown in no cell of the sheet",
       {{0, 0, 0}, {1, 0, 2}},
       {QStringLiteral("끝까지 읽을 수 없는 긴 글(6000자)"), QStringLiteral("앞의 5000자까지만")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray file = xlsFile(c.cells, threeRecords);
    ASSERT_FALSE(file.isEmpty());
    xls::SharedTexts texts;
    ASSERT_EQ(xls::checkStructure(file, workbook::kMaxRangeCells, &texts), xls::Structure::Sound);
    EXPECT_TRUE(texts.hasUnreadable);
    EXPECT_EQ(texts.unreadable.length, 6000u);
    EXPECT_EQ(texts.unreadable.readable, 5000u);
    // The same answer every time: the library never reads the file.
    for (int run = 0; run < 3; ++run) {
      const workbook::Result r = readBytes(dir, file);
      EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook);
      for (const QString& part : c.says) EXPECT_TRUE(r.message.contains(part)) << r.message.toStdString();
      EXPECT_FALSE(r.message.contains(QStringLiteral("손상된 파일"))) << r.message.toStdString();
    }
  }
}

}  // namespace

// The library gives a text up to a NUL character in it: a text it reads short, even
// to nothing, stops the import and names the cell.
TEST(XlsRunOnText, ASharedTextTheLibraryReadsShortStopsTheImportNamingItsCell) {
  TempDir dir;
  const QByteArray nulInside = stringHead(5, kWide) + wide(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
  const QByteArray nulFirst = stringHead(4, kWide) + wide(QChar(0) + QStringLiteral("abc"));
  struct Case {
    const char* what;
    QByteArray strings;  // string 0; string 1 is "끝"
    QStringList says;    // empty: read, A1 "abc" and A2 "끝"
  };
  const std::vector<Case> cases{
      {"read in part", nulInside, {QStringLiteral("A1 셀을 끝까지 읽지 못하여"), QStringLiteral("5자 중 2자만 읽혔습니다")}},
      {"read as nothing", nulFirst, {QStringLiteral("A1 셀을 끝까지 읽지 못하여"), QStringLiteral("4자 중 0자만 읽혔습니다")}},
      {"no NUL", stringHead(3, kWide) + wide(QStringLiteral("abc")), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const workbook::Result r = readBytes(dir, xlsFile({{0, 0, 0}, {1, 0, 1}}, {sstHead(2) + c.strings + endString()}));
    if (c.says.isEmpty()) {
      ASSERT_TRUE(r.ok()) << r.message.toStdString();
      EXPECT_EQ(r.sheet.cell(0, 0), QStringLiteral("abc"));
      EXPECT_EQ(r.sheet.cell(1, 0), kEnd);
      continue;
    }
    EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook);
    for (const QString& part : c.says) EXPECT_TRUE(r.message.contains(part)) << r.message.toStdString();
  }
}

// A string's rich-text runs and extended data run on into the next record without a
// flags byte. The library reads them there, but not over two boundaries, nor when they
// end with their record and another string follows: such a file stops the import
// before the library sees it, naming the cell.
TEST(XlsRunOnText, FormattingRunningOnIsReadOrStopsTheImportNamingItsCell) {
  TempDir dir;
  const QString abc = QStringLiteral("abc");
  // "abc" with n rich-text runs, or with n bytes of extended data.
  auto withRuns = [&](int n) { return stringHead(3, kNarrow | kRichText) + le(std::uint64_t(n), 2) + narrow(abc); };
  auto withExtended = [&](int n) { return stringHead(3, kNarrow | kExtended) + le(std::uint64_t(n), 4) + narrow(abc); };
  auto runs = [](int n) { return QByteArray(4 * n, '\0'); };
  const QByteArray xy = stringHead(2, kNarrow) + narrow(QStringLiteral("xy"));
  struct Case {
    const char* what;
    std::vector<QByteArray> parts;
    std::vector<LabelCell> cells;
    QStringList column;  // column A as read; empty: refused
    QStringList says;
  };
  const QStringList read{abc, QStringLiteral("xy"), kEnd};
  const QStringList cellA1{QStringLiteral("A1 셀을 끝까지 읽지 못하여"), QStringLiteral("서식 정보를 읽을 수 없습니다")};
  const std::vector<LabelCell> inOrder{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}};
  const std::vector<Case> cases{
      {"runs into the next record, strings after them there",
       {sstHead(3) + withRuns(4) + runs(2), runs(2) + xy + endString()}, inOrder, read, {}},
      {"extended data into the next record, strings after it there",
       {sstHead(3) + withExtended(10) + QByteArray(4, '\0'), QByteArray(6, '\0') + xy + endString()}, inOrder, read, {}},
      {"the last string's runs running on to the end of the table",
       {sstHead(3) + xy + endString() + withRuns(4) + runs(2), runs(2)}, {{0, 0, 2}, {1, 0, 0}, {2, 0, 1}}, read, {}},
      {"characters ending their record, runs all in the next",
       {sstHead(3) + withRuns(2), runs(2) + xy + endString()}, inOrder, read, {}},
      {"runs over two boundaries",
       {sstHead(3) + withRuns(5000) + runs(1996), runs(2000), runs(1004) + xy + endString()}, inOrder, {}, cellA1},
      {"runs ending with the next record, another string following",
       {sstHead(3) + withRuns(4) + runs(2), runs(2), xy + endString()}, inOrder, {}, cellA1},
      {"extended data ending with the next record, another string following",
       {sstHead(3) + withExtended(10) + QByteArray(4, '\0'), QByteArray(6, '\0'), xy + endString()}, inOrder, {}, cellA1},
      {"shown in no cell",
       {sstHead(3) + withRuns(4) + runs(2), runs(2), xy + endString()}, {{0, 0, 1}, {1, 0, 2}}, {},
       {QStringLiteral("서식 정보를 읽을 수 없는 글(3자)")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const workbook::Result r = readBytes(dir, xlsFile(c.cells, c.parts));
    if (c.column.isEmpty()) {
      EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook);
      for (const QString& part : c.says) EXPECT_TRUE(r.message.contains(part)) << r.message.toStdString();
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    ASSERT_EQ(r.sheet.rowCount(), c.column.size());
    for (int row = 0; row < c.column.size(); ++row) EXPECT_EQ(r.sheet.cell(row, 0), c.column[row]) << row;
  }
}
