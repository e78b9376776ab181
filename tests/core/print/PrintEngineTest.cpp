/*
 * Exercises TxPrtOn on its four targets: TXT writes a CP949 text file, SCR a spool for the
 * preview, EXC a record file for Excel and PRT a printer or PDF. A run follows one order: set the
 * grid and the target's file, BeginRun, the print calls, then EndRun or AbortRun. The results are
 * read back from the files, and for PDF through the extracted text and its coordinates. Messages
 * are collected by the fixture, so many tests also check how often the user is told of a failure.
 * The pure calculations, page geometry and escape codes, are tested first without a run.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

#include "core/lib/Cp949.h"
#include "core/print/SpoolRecord.h"
#include "tests/PdfText.h"
#include "tests/core/print/PrintTestSupport.h"

namespace {
// A file ending in a line break leaves one empty piece after the split, which is dropped. Each
// line must then end in CR, so a bare LF fails here instead of being accepted quietly.
QList<QByteArray> crlfLines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (QByteArray& l : lines) {
    EXPECT_TRUE(l.endsWith('\r'));
    l.chop(1);
  }
  return lines;
}

// Page markers come out as texts such as .TopPage among the printed lines, which lets a test
// compare breaks and content in one list.
QStringList spoolTexts(const QString& path) {
  spool::Reader rd;
  EXPECT_TRUE(rd.open(path));
  QStringList out;
  spool::SpoolRecord r;
  while (rd.next(&r)) out << r.slotText(0);
  return out;
}

// Includes hidden files, so that temporary output left behind by a failed run is found.
QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The small report every target prints: a header, two rows with Korean, an escaped
// total and a line longer than the page.
struct ReportLine {
  // Line and column count from 1, inside the margins.
  int line;
  int column;
  QString text;
};
// The last entry starts at column 6 and carries an escape, which the targets treat differently:
// text and spool keep its width as blanks, paper does not.
QList<ReportLine> smallReport() {
  return {
      {1, 1, QStringLiteral("일용직 근무 현황표                2024.01.05")},
      {2, 1, QStringLiteral("번호 성명       현장명          금액")},
      {3, 1, QStringLiteral("0001 홍길동     서울역 공사      1,250,000")},
      {4, 1, QStringLiteral("0002 Kim Lee    부산 현장           30,000")},
      {5, 6, QStringLiteral("#B12Total#L 100")},
  };
}
void printReport(TxPrtOn& e) {
  for (const ReportLine& l : smallReport()) e.PrintAt(l.line, l.column, l.text);
}
}  // namespace

// --- geometry and escapes ---------------------------------------------------------

TEST(PrintGeometry, LinesAndColumnsMapToDotsByTruncation) {
  TxPrtOn e;
  e.PageHeight = 6744;
  e.PageWidth = 4676;
  e.MaxLines = 90;
  e.MaxChars = 93;
  e.TopMargin = 2;
  e.LeftMargin = 2;
  EXPECT_EQ(e.LineToY(1), 149);   // row 2 of 90: 149.87
  EXPECT_EQ(e.LineToY(0), 74);    // one row above line 1
  EXPECT_EQ(e.LineToY(3), 299);   // 299.73
  // Columns work the same way with 4676 / 93 = 50.28 dots each: column 10 is the 11th cell edge,
  // 553.08.
  EXPECT_EQ(e.ColumnToX(1), 100); // 100.56
  EXPECT_EQ(e.ColumnToX(0), 50);  // one column left of column 1
  EXPECT_EQ(e.ColumnToX(10), 553);
  // Without a grid nothing divides by zero.
  TxPrtOn none;
  EXPECT_EQ(none.LineToY(5), 0);
  EXPECT_EQ(none.ColumnToX(5), 0);
}

TEST(PrintEscapes, KindDetectionAndStripping) {
  struct Case {
    QString text;
    // The kind is found even where the escape is not valid, so it says nothing about whether
    // stripping will change the text; has is the separate answer to that.
    char kind;  // 0: none
    bool has;
    QString stripped;
  };
  // An escape is #, a letter and two digits, closed by #L. Stripping puts 4 blanks for the opening
  // and 2 for the end mark, so "#B12Total#L 100" keeps its 15 columns. Without digits or without
  // an end mark the text stays as it is. Where several kinds occur, W is reported ahead of F
  // although it comes later in the text.
  const Case cases[] = {
      {"#B12Total#L 100", 'B', true, "    Total   100"},
      {"#BabTotal#L 100", 'B', false, "#BabTotal#L 100"},     // letters instead of digits
      {"PRT#B12Total#L", 0, false, "PRT#B12Total#L"},           // "PRT" before the escape
      {"#B12Total", 0, false, "#B12Total"},                     // no end mark
      {"#L then #B12x", 'B', true, "#L then #B12x"},            // end mark only before it
      {QStringLiteral("#U09밑줄#L끝"), 'U', true, QStringLiteral("    밑줄  끝")},
      {QStringLiteral("#J10기울임#L"), 'J', true, QStringLiteral("    기울임  ")},
      {"#F16Title#L  #W10Sum#L.", 'W', true, "    Title        Sum  ."},  // W wins the kind
      {"#F16A#L#B08B#L", 'F', true, "    A      B  "},
      {"plain text", 0, false, "plain text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const QChar kind = TxPrtOn::EscapeKind(c.text);
    // A null QChar means that no kind was found; it is turned into the 0 of the table.
    EXPECT_EQ(kind.isNull() ? 0 : kind.toLatin1(), c.kind);
    EXPECT_EQ(TxPrtOn::HasEscapes(c.text), c.has);
    EXPECT_EQ(TxPrtOn::StripEscapes(c.text), c.stripped);
    // Stripping keeps the columns of the print form.
    if (c.has && c.text != "#L then #B12x")
      EXPECT_EQ(cp949::byteLength(TxPrtOn::StripEscapes(c.text)), cp949::byteLength(c.text));
  }
}

TEST(PrintGeometry, PageSettingsThatCannotWorkAreRefused) {
  struct Case {
    int lines, chars, top, bottom, left;
    QString inMessage;  // empty: accepted
  };
  // The margins must leave at least one line and one column. With 10 lines, 6 + 4 leaves none and
  // is refused, while 9 + 0 leaves one and passes. A left margin of 20 on 20 characters is refused
  // as well.
  const Case cases[] = {
      {90, 93, 2, 0, 2, ""},
      {0, 93, 0, 0, 0, QStringLiteral("줄 수가 0")},
      {90, 0, 0, 0, 0, QStringLiteral("글자 수가 0")},
      {10, 93, 6, 4, 2, QStringLiteral("상단여백(6줄)과 하단여백(4줄)")},
      {10, 93, 9, 0, 2, ""},
      {90, 20, 2, 0, 20, QStringLiteral("좌측여백(20칸)")},
      {90, 93, -1, 0, 2, QStringLiteral("0 이상")},
  };
  for (const Case& c : cases) {
    // The message itself is the result; an empty one means that the setting is accepted.
    const QString m = TxPrtOn::CheckPageSetting(c.lines, c.chars, c.top, c.bottom, c.left);
    if (c.inMessage.isEmpty())
      EXPECT_TRUE(m.isEmpty()) << m.toStdString();
    else
      EXPECT_TRUE(m.contains(c.inMessage)) << m.toStdString();
  }
}

TEST(PrintEngine, BadPageSettingStopsTheRunWithAMessage) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "SCR");
  // Set after setUpGrid, which would otherwise replace it with a working value.
  e.MaxLines = 0;  // zero lines per inch gives no line per page
  EXPECT_FALSE(e.BeginRun("t", f.tmp.file("out.txt")));
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(f.messages()[0].contains(QStringLiteral("줄 수가 0")));
  // The setting is checked before any output is opened, so not even an empty file appears.
  EXPECT_FALSE(QFileInfo::exists(f.tmp.file("out.txt")));

  // Prepares the same engine again for another target: a refused run does not make it unusable.
  setUpGrid(e, "TXT");
  e.TextFileName = f.tmp.file("doc.txt");
  // Together the margins use up the page, which leads to the message about margins this time.
  e.TopMargin = 50;
  e.BottomMargin = 50;
  EXPECT_FALSE(e.BeginRun("t", {}));
  EXPECT_TRUE(f.prompts->lastText().contains(QStringLiteral("여백")));
  EXPECT_FALSE(QFileInfo::exists(e.TextFileName));
}

TEST(PrintEngine, FontsMapToInstalledKoreanFaces) {
  // Needs the Nanum fonts on the machine. The fixed-width Windows names lead to NanumGothicCoding
  // and 바탕 to NanumMyeongjo; an installed family keeps its name, and an unknown or empty one falls
  // back to the fixed-width face, which the column grid relies on.
  EXPECT_EQ(TxPrtOn::PrinterFamily(QStringLiteral("굴림체")), "NanumGothicCoding");
  EXPECT_EQ(TxPrtOn::PrinterFamily(QStringLiteral(" 돋움체 ")), "NanumGothicCoding");
  EXPECT_EQ(TxPrtOn::PrinterFamily(QStringLiteral("바탕")), "NanumMyeongjo");
  EXPECT_EQ(TxPrtOn::PrinterFamily("NanumGothic"), "NanumGothic");
  EXPECT_EQ(TxPrtOn::PrinterFamily("No Such Font 123"), "NanumGothicCoding");
  EXPECT_EQ(TxPrtOn::PrinterFamily(""), "NanumGothicCoding");
}

// --- text target -----------------------------------------------------------------

TEST(PrintEngine, TextTargetWritesCp949LinesWithEscapesBlanked) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "TXT");
  e.TextFileName = f.tmp.file("report.txt");
  // The second argument stays empty, because this target writes to TextFileName.
  ASSERT_TRUE(e.BeginRun("t", {}));
  printReport(e);
  // An empty text still takes a line of its own in the file.
  e.PrintAt(6, 1, "");
  // PrintAtOffset and PrintAtFraction differ here: the first writes the codes literally, the
  // second blanks them as PrintAt does.
  e.PrintAtOffset(7, 1, "#B12raw#L", 5, 5);  // no escape handling
  e.PrintAtFraction(8, 1, "#F10frac#L", 0.5, 0.5);
  EXPECT_FALSE(QFileInfo::exists(e.TextFileName));  // not in place before the end
  ASSERT_TRUE(e.EndRun());
  const QList<QByteArray> lines = crlfLines(f.tmp.read("report.txt"));
  QStringList expected;
  for (const ReportLine& l : smallReport()) expected << TxPrtOn::StripEscapes(l.text);
  expected << "" << "#B12raw#L" << "    frac  ";
  ASSERT_EQ(lines.size(), expected.size());
  for (int i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cp949::encode(expected[i])) << i;
  // This line was printed at column 6, yet its text begins at the start of the line: the 4 blanks
  // are those of the escape.
  EXPECT_EQ(lines[4], "    Total   100");  // the text target keeps no column
  EXPECT_TRUE(f.messages().isEmpty());
}

TEST(PrintEngine, TextFileThatCannotBeWrittenIsReported) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "TXT");
  e.TextFileName = f.tmp.file("missing/folder/report.txt");
  EXPECT_FALSE(e.BeginRun("t", {}));
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(f.messages()[0].startsWith(QStringLiteral("문서파일을 만들 수 없습니다")));
  // Callers may go on printing after a failed start: the calls have no effect, and EndRun reports
  // the failure once more by its result.
  e.PrintAt(1, 1, "nothing happens");
  EXPECT_FALSE(e.EndRun());
  EXPECT_FALSE(QFileInfo::exists(e.TextFileName));
}

// --- page breaks -------------------------------------------------------------------

TEST(PrintEngine, LineBeyondLastLineStartsANewPageAtLineZero) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "SCR");
  // A small value makes the breaks easy to reach; it replaces the one from setUpGrid.
  e.LastLine = 3;
  const QString spool = f.tmp.file("DOC/BRIVOK.TXT");
  QDir().mkpath(f.tmp.file("DOC"));
  EXPECT_EQ(e.CurrentLine(), 0);
  ASSERT_TRUE(e.BeginRun("t", spool));
  EXPECT_EQ(e.PageNumber, 1);
  for (int line = 1; line <= 3; ++line) e.PrintAt(line, 1, QStringLiteral("줄 %1").arg(line));
  EXPECT_EQ(e.CurrentLine(), 3);
  e.PrintAt(4, 1, QStringLiteral("줄 4"));
  EXPECT_EQ(e.CurrentLine(), 0);
  EXPECT_EQ(e.PageNumber, 2);
  e.PrintAtFraction(e.CurrentLine() + 1, 1, "#B10next#L", 0.5, 0);
  // The other two print calls follow the same break rule as PrintAt.
  e.PrintAtOffset(9, 1, "offset", 1, 1);  // beyond LastLine again: one more page
  EXPECT_EQ(e.PageNumber, 3);
  // An explicit break needs no text: page 4 stays empty, and the spool ends with .NewPage directly
  // followed by .EndPage.
  e.NewPage();
  EXPECT_EQ(e.PageNumber, 4);
  ASSERT_TRUE(e.EndRun());
  EXPECT_EQ(spoolTexts(spool), (QStringList{".TopPage", QStringLiteral("줄 1"), QStringLiteral("줄 2"),
                                            QStringLiteral("줄 3"), ".NewPage", QStringLiteral("줄 4"),
                                            "    next  ", ".NewPage", "offset", ".NewPage", ".EndPage"}));
}

TEST(PrintEngine, AutoBreakOffNeverBreaksPages) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "TXT");
  e.TextFileName = f.tmp.file("r.txt");
  e.LastLine = 3;
  e.AutoBreakOff = true;
  ASSERT_TRUE(e.BeginRun("t", {}));
  // Far beyond LastLine, which would force a break without the flag; the current line takes the
  // value 40 and the page stays 1.
  e.PrintAt(40, 1, "far down");
  EXPECT_EQ(e.CurrentLine(), 40);
  EXPECT_EQ(e.PageNumber, 1);
  ASSERT_TRUE(e.EndRun());
}

TEST(PrintEngine, PreviewSpoolHoldsTheReportBetweenPageMarkers) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "SCR");
  const QString spool = TxPrtOn::DefaultOutputFile();
  // The folder must exist once the name has been asked for, because BeginRun opens the file in it
  // without further steps.
  EXPECT_TRUE(QFileInfo(QFileInfo(spool).absolutePath()).isDir());
  ASSERT_TRUE(e.BeginRun("t", spool));
  printReport(e);
  e.NewPage();
  // Longer than a spool line holds: 250 of the 300 characters are kept, as the expected list
  // shows.
  e.PrintAt(1, 1, QString(300, QLatin1Char('x')));
  ASSERT_TRUE(e.EndRun());
  QStringList expected{".TopPage"};
  for (const ReportLine& l : smallReport()) expected << TxPrtOn::StripEscapes(l.text);
  expected << ".NewPage" << QString(250, QLatin1Char('x')) << ".EndPage";
  EXPECT_EQ(spoolTexts(spool), expected);
}

// --- Excel record file ----------------------------------------------------------------

TEST(PrintEngine, ExcelRowsKeepEveryCountingItem) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "EXC");
  const QString file = f.tmp.file("BRIVOK.TXT");
  ASSERT_TRUE(e.BeginRun("t", file));
  TemplateEntries entries;
  QStringList captions, values1, values2;
  for (int i = 1; i <= 30; ++i) {
    const QString caption = QStringLiteral("항목이름%1").arg(i, 2, 10, QLatin1Char('0'));
    // The caption, the third member, becomes the column heading of the Excel file; the key decides
    // whether the entry counts.
    entries.push_back({QStringLiteral(".F%1").arg(i, 2, 10, QLatin1Char('0')),
                       QStringLiteral("값 %1 서울특별시 중구 세종대로").arg(i), caption});
    captions << caption;
    values1 << entries.back().value;
  }
  // Entries that do not count.
  entries.push_back({".SEQ", "1", QStringLiteral("순번")});
  // .SEQ and .F_X are left out although they have both value and caption. A blank key or a blank
  // caption leaves an entry out as well.
  entries.push_back({".F_X", "1", QStringLiteral("내부")});
  entries.push_back({"  ", "1", QStringLiteral("빈키")});
  entries.push_back({".F99", "1", "   "});
  ASSERT_TRUE(e.WriteExcelRow(entries));
  // Marks the values of the second row, so that a row written twice would not pass.
  for (auto& en : entries) en.value += "!";
  for (int i = 0; i < 30; ++i) values2 << values1[i] + "!";
  // Index 29 is inclusive and ends at the 30th entry, just before those that do not count; the row
  // comes out the same as without a limit.
  ASSERT_TRUE(e.WriteExcelRow(entries, 29));
  e.PrintAt(1, 1, "ignored on the Excel target");
  ASSERT_TRUE(e.EndRun());

  QList<QStringList> rows;
  QString message;
  ASSERT_TRUE(spool::readExcelRecordFile(file, &rows, &message)) << message.toStdString();
  // The first WriteExcelRow call writes the captions and its values, the second its values alone,
  // which makes three rows.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], captions);
  EXPECT_EQ(rows[1], values1);
  EXPECT_EQ(rows[2], values2);
}

TEST(PrintEngine, ExcelRowOnOtherTargetsWritesNothing) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "SCR");
  const QString file = f.tmp.file("BRIVOK.TXT");
  ASSERT_TRUE(e.BeginRun("t", file));
  // Succeeds without doing anything, so a report can call it whatever its target is.
  EXPECT_TRUE(e.WriteExcelRow({{".F01", "v", "c"}}));
  ASSERT_TRUE(e.EndRun());
  EXPECT_EQ(spoolTexts(file), (QStringList{".TopPage", ".EndPage"}));
}

TEST(PrintEngine, ExcelRowThatCannotBeKeptFailsTheRunAndLeavesNoFile) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "EXC");
  const QString file = f.tmp.file("BRIVOK.TXT");
  // An older export under the same name shows whether a failed run destroys what was there.
  f.tmp.write("BRIVOK.TXT", "earlier export");
  ASSERT_TRUE(e.BeginRun("t", file));
  TemplateEntries entries;
  // One entry more than the 90 that the message names as the limit.
  for (int i = 0; i < 91; ++i) entries.push_back({QStringLiteral(".K%1").arg(i), "v", "c"});
  EXPECT_FALSE(e.WriteExcelRow(entries));
  EXPECT_TRUE(e.Failed());
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(f.messages()[0].contains("90"));
  // Three entries would fit, but a failed run accepts nothing more, so no file with a gap can
  // result.
  EXPECT_FALSE(e.WriteExcelRow(entries.mid(0, 3)));  // the run stays failed
  EXPECT_FALSE(e.EndRun());
  EXPECT_EQ(f.messages().size(), 1);  // told once
  // The new file takes the place of the old one only when a run ends well. The folder listing
  // below also shows that no temporary file remains.
  EXPECT_EQ(f.tmp.read("BRIVOK.TXT"), "earlier export");
  EXPECT_EQ(filesIn(f.tmp.path()), QStringList{"BRIVOK.TXT"});
}

// --- printer target (PDF) --------------------------------------------------------------

namespace {
// The words of a printed text with the column each starts at.
QList<std::pair<int, QString>> wordsOf(int column, const QString& text) {
  // Splits at blanks and counts columns in bytes: for "번호 성명" at column 1 the second word starts
  // at 1 + 4 + 1 = 6.
  QList<std::pair<int, QString>> out;
  int k = 0;
  QString word;
  int start = 0;
  for (QChar c : text) {
    if (c == QLatin1Char(' ')) {
      if (!word.isEmpty()) out.push_back({column + start, word});
      word.clear();
    } else {
      if (word.isEmpty()) start = k;
      word += c;
    }
    // Advanced after the character is handled, so start holds the column in front of the word's
    // first character.
    k += cp949::byteLength(QString(c));
  }
  // A word that runs to the end of the text has no blank behind it to close it.
  if (!word.isEmpty()) out.push_back({column + start, word});
  return out;
}

// The PDF printer's sheet has a 6 mm unprintable edge; page coordinates are points.
constexpr double kEdge = 6 / 25.4 * 72;
// The engine counts 600 dots per inch from the printable edge, the PDF 72 points from the edge of
// the sheet. 100 dots are thus 12 points, and the 6 mm edge adds about 17.
double xOfColumn(const TxPrtOn& e, int column) { return kEdge + e.ColumnToX(column) * 72.0 / 600; }
double yOfLine(const TxPrtOn& e, int line) { return kEdge + e.LineToY(line) * 72.0 / 600; }
}  // namespace

TEST(PrintEngine, PdfPrinterPlacesEveryWordInItsCell) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "PRT");
  e.PrintFontSize = 7;  // the default print setting: smaller than the 12-per-inch cells
  e.PdfFileName = f.tmp.file("report.pdf");
  ASSERT_TRUE(e.BeginRun("Report", {}));
  QList<ReportLine> lines = smallReport();
  lines.removeLast();  // the escaped line is checked on its own below
  // Starts in the middle of a line, so that the column argument is tested as well as the blanks
  // within a text.
  lines.push_back({6, 10, QStringLiteral("중간 칸에서 시작 X")});
  for (const ReportLine& l : lines) e.PrintAt(l.line, l.column, l.text);
  ASSERT_TRUE(e.EndRun()) << f.messages().join(" | ").toStdString();
  EXPECT_EQ(filesIn(f.tmp.path()), QStringList{"report.pdf"});

  const QList<PdfWord> words = pdfWords(e.PdfFileName);
  // Width of one column in points, used below as the tolerance for the first glyph of a word.
  const double cell = e.PageWidth / double(e.MaxChars) * 72 / 600;
  int checked = 0;
  for (const ReportLine& l : lines) {
    for (const auto& [column, word] : wordsOf(l.column, l.text)) {
      SCOPED_TRACE(word.toStdString());
      // The glyphs inside the word's cells make up the word, the first in its first cell
      // (pdftotext may cut letter-spaced text into single letters).
      const double x = xOfColumn(e, column), y = yOfLine(e, l.line);
      // The first column behind the word; a glyph starting there belongs to the next cell.
      const double end = xOfColumn(e, column + cp949::byteLength(word));
      QList<PdfWord> inside;
      for (const PdfWord& w : words)
        if (std::abs(w.y - y) < 1.0 && w.x >= x - 0.2 && w.x < end) inside.push_back(w);
      // The order in which words are extracted is not relied on, so the pieces are joined from
      // left to right.
      std::sort(inside.begin(), inside.end(), [](const PdfWord& a, const PdfWord& b) { return a.x < b.x; });
      QString joined;
      for (const PdfWord& w : inside) joined += w.text;
      EXPECT_EQ(joined, word) << "line " << l.line << " column " << column;
      EXPECT_TRUE(!inside.isEmpty() && inside.front().x < x + cell) << "line " << l.line << " column " << column;
      ++checked;
    }
  }
  // Counts the words of the five lines, 4 + 4 + 5 + 6 + 4. Had the splitting found nothing, the
  // loops would pass without checking anything.
  EXPECT_EQ(checked, 23);
}

TEST(PrintEngine, PdfTextLinesUpInPdftotextLayout) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "PRT");
  // Twelve-point text at 12 characters and 6 lines per inch fills its cells exactly.
  e.MaxLines = static_cast<int>(std::lround(e.PageHeight / 600.0 * 6));
  // LastLine has to follow the new MaxLines, otherwise breaks would still go by the old grid.
  e.LastLine = e.MaxLines - e.TopMargin;
  e.PrintFontSize = 12;
  e.PdfFileName = f.tmp.file("layout.pdf");
  ASSERT_TRUE(e.BeginRun("Layout", {}));
  e.PrintAt(1, 1, "Name       Site          Amount");
  e.PrintAt(2, 1, "Hong       Seoul      1,250,000");
  // Starting at column 12 must look the same as 11 blanks in front of the text, which is how the
  // expected line is written.
  e.PrintAt(3, 12, "Busan         30,000");
  e.PrintAt(4, 6, "#B12Total#L 100");
  e.PrintAt(5, 1, QString("1234567890").repeated(12));  // longer than the page
  e.NewPage();
  e.PrintAt(1, 1, "Page two");
  ASSERT_TRUE(e.EndRun());

  QString error;
  QStringList text = pdfLayoutText(e.PdfFileName, &error);
  ASSERT_FALSE(text.isEmpty()) << error.toStdString();
  // Empty lines depend on how the extraction spaces the page, so they are dropped and the rest is
  // addressed by index.
  text.removeAll(QString());
  ASSERT_GE(text.size(), 7);
  // The same left edge for every line: the offset of column 1.
  const int lead = text[0].indexOf("Name");
  ASSERT_GE(lead, 0);
  EXPECT_EQ(text[0].mid(lead), "Name       Site          Amount");
  EXPECT_EQ(text[1].mid(lead), "Hong       Seoul      1,250,000");
  EXPECT_EQ(text[2].mid(lead), "           Busan         30,000");
  EXPECT_EQ(text[3].mid(lead), "     Total 100");  // escape codes take no room on paper
  // Clipped at the right edge of the page: columns 1 to MaxChars - LeftMargin.
  EXPECT_EQ(text[4].mid(lead).toStdString(),
            QString("1234567890").repeated(12).left(e.MaxChars - e.LeftMargin).toStdString());
  // The form feed that separates the two pages in the extracted text.
  EXPECT_EQ(text[5], "\f");
  EXPECT_EQ(text[6].mid(lead), "Page two");
}

TEST(PrintEngine, MissingPrinterRefusesTheJob) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "PRT");
  e.PrinterName = "Gone Printer 7";
  EXPECT_FALSE(e.BeginRun("t", {}));
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(f.messages()[0].startsWith(QStringLiteral("프린터를 사용할 수 없습니다")));
  EXPECT_TRUE(f.messages()[0].contains("Gone Printer 7"));
  // No painter is left that a caller could draw on after the refusal.
  EXPECT_EQ(e.PrinterPainter(), nullptr);
}

TEST(PrintEngine, PdfThatCannotBeWrittenIsReportedAndAbortedJobLeavesNothing) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "PRT");
  e.PdfFileName = f.tmp.file("no/such/folder/x.pdf");
  EXPECT_FALSE(e.BeginRun("t", {}));
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(f.messages()[0].contains(QStringLiteral("PDF 파일을 만들 수 없습니다")));

  // The same engine starts a new job after the failed one, with only the file name changed.
  e.PdfFileName = f.tmp.file("partial.pdf");
  ASSERT_TRUE(e.BeginRun("t", {}));
  e.PrintAt(1, 1, "half a report");
  e.AbortRun();
  // An aborted job leaves neither the PDF nor a hidden partial file.
  EXPECT_TRUE(filesIn(f.tmp.path()).isEmpty()) << filesIn(f.tmp.path()).join(",").toStdString();
}

TEST(PrintEngine, PositionOffThePaperIsToldOnceAndSkipped) {
  PrintFixture f;
  TxPrtOn e;
  setUpGrid(e, "PRT");
  e.PdfFileName = f.tmp.file("off.pdf");
  // Without this the position below the page would cause a page break instead of counting as off
  // the paper.
  e.AutoBreakOff = true;
  ASSERT_TRUE(e.BeginRun("t", {}));
  // Three positions off the sheet give one message, which names the first of them; the later ones
  // are skipped silently, so a faulty form does not bring up a box for every line.
  e.PrintAt(-5, 1, "above the page");
  e.PrintAt(e.MaxLines + 5, 1, "below the page");
  e.PrintAt(1, e.MaxChars + 1, "right of the page");
  e.PrintAt(1, 1, "on the page");
  // Skipped texts do not make the run fail: the line that fits is still printed.
  ASSERT_TRUE(e.EndRun());
  ASSERT_EQ(f.messages().size(), 1);
  EXPECT_TRUE(f.messages()[0].contains(QStringLiteral("줄 -5, 칸 1")));
  const QStringList text = pdfLayoutText(e.PdfFileName);
  EXPECT_TRUE(text.join("\n").contains("on the page"));
  for (const char* gone : {"above", "below", "right of"}) EXPECT_FALSE(text.join("\n").contains(gone)) << gone;
}
