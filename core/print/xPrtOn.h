#pragma once
// TxPrtOn: the line/column print engine of every text report.
//
// A report lays its page out as a grid of lines and columns; the engine sends each
// printed text to the target chosen in the print dialog:
//   "PRT" the printer (a system printer or the PDF printer), each text drawn at its
//         line and column cell; inline font escapes set size and style;
//   "SCR" the preview spool file (spool::Writer records, one per printed line);
//   "TXT" a CP949 text file, one line per printed line;
//   "EXC" the Excel record file (WriteExcelRow).
//
// Use by a report runner:
//   TxPrtOn e;  e.RangeStyle = "ALL"; ...fixed settings and flags...
//   e.ShowPrintDialog(formName);               // fills Target and the page settings
//   if (e.BeginRun(title, TxPrtOn::DefaultOutputFile())) {   // "SCR": writes ".TopPage"
//     ...report callbacks call PrintAt / PrintAtOffset / PrintAtFraction / NewPage /
//        CurrentLine / WriteExcelRow; stop early when Failed()...
//     e.EndRun();                              // "SCR": writes ".EndPage"
//   }
//
// Geometry: the printable page (PageWidth x PageHeight dots) is divided into MaxLines
// rows and MaxChars columns. Line n is row TopMargin + n - 1, column m is column
// LeftMargin + m - 1 (line 0 and column 0 fall one row above / one column left of
// line 1 / column 1). Text lengths count CP949 bytes: a Hangul syllable takes two
// columns. On paper each character is placed in its own cell, so columns line up
// whatever the font's own advance; text past the right edge of the page is clipped.
//
// Errors: a page setting that cannot work refuses the run (CheckPageSetting); a file
// or printer that fails shows one message, the run is marked Failed(), further print
// calls do nothing and EndRun() removes the partial output.

#include <QFont>
#include <QString>
#include <memory>

#include "core/print/SpoolRecord.h"
#include "core/print/TemplateEntry.h"

class QPainter;
class QSaveFile;
namespace printing {
class PrinterJob;
}

class TxPrtOn {
 public:
  TxPrtOn();
  ~TxPrtOn();
  TxPrtOn(const TxPrtOn&) = delete;
  TxPrtOn& operator=(const TxPrtOn&) = delete;

  // --- fields ---
  int CurLine = 0;             // line of the last print call; 0 after a page break
  QString PrinterName;         // printer chosen in the dialog
  bool AutoStart = false;      // the dialog presses 인쇄시작 by itself
  QString FontName;            // fixed font name (blank: the user's choice)
  int FontSize = 0;            // fixed font size in points (0: the user's choice)
  int LinesPerInch = 0;        // fixed lines per inch (0: the user's choice)
  QString CharsPerInch;        // fixed characters per inch ("0"/blank: the user's choice)
  int TopMargin = 0;           // lines (0: the user's choice; -1 fixes it at 0)
  int LeftMargin = 0;          // columns (same convention)
  int BottomMargin = 0;        // lines (same convention)
  QString Target;              // "PRT", "SCR", "TXT", "EXC", "EXIT", "LOOP" or empty
  QString RangeStyle;          // "ALL" or "ONE"
  QString Range;               // "처음부터", "현재위치", "현재이하"
  QString TextFileName;        // file of the "TXT" target
  int Copies = 1;              // 인쇄매수
  int LeftFine = 0;            // extra left offset in printer dots
  int TopFine = 0;             // extra top offset in printer dots
  int PageHeight = 0;          // printable page height in dots
  int PageWidth = 0;           // printable page width in dots
  int MaxChars = 0;            // columns per page
  int MaxLines = 0;            // lines per page
  int LastLine = 0;            // last line that fits on the page
  QString LoopMenu = "N";      // "Y": the runner shows the dialog again after each run
  bool Landscape = false;      // the report is fixed to landscape
  bool RangeChoice = false;    // the user may choose the range
  bool Bold = false;           // 굵은문자
  int PageNumber = 1;          // current page number
  bool FromStartOnly = false;  // the range is fixed to "처음부터"
  bool PreviewOff = false;     // 미리보기 disabled
  bool ExcelAllowed = false;   // 엑셀저장 enabled
  bool AutoBreakOff = false;   // the engine never breaks pages by itself

  // Chosen in the dialog for the printer target.
  QString PrintFontName = QStringLiteral("굴림체");
  int PrintFontSize = 7;
  bool PrintLandscape = false;
  QString PdfFileName;         // output of the PDF printer

  // --- the dialog ---
  // Shows TFormPrtPageSetUp for the print form (section of KVPRINT.INI) and takes the
  // choices back. Always true.
  bool ShowPrintDialog(const QString& formName);

  // --- a run ---
  // <program>\DOC\BRIVOK.TXT, the DOC folder created when missing.
  static QString DefaultOutputFile();
  // Opens the target: "PRT" starts the print job titled title; "SCR" creates
  // outputFile and writes ".TopPage"; "TXT" creates TextFileName; "EXC" creates
  // outputFile. Sets PageNumber 1 and CurLine 0. False (after telling the user) when
  // the page setting cannot work or the target cannot be opened.
  bool BeginRun(const QString& title, const QString& outputFile);
  // Finishes the target ("SCR": ".EndPage"); files are put in place only now. False
  // (after telling the user, output removed) when the run failed or cannot finish.
  bool EndRun();
  // Drops the run's output.
  void AbortRun();
  bool Running() const { return running_; }
  // True once a write or the printer failed during the run.
  bool Failed() const { return failed_; }
  // The run's painter on the printer target (nullptr otherwise), for a runner that
  // must send control text to the printer.
  QPainter* PrinterPainter() const;
  // The records written to the record file so far ("SCR" and "EXC").
  qint64 RecordCount() const;

  // --- print operations ---
  void PrintAt(int line, int column, const QString& text);
  // As PrintAt without escape handling, the printer position moved dy dots down and dx
  // dots right.
  void PrintAtOffset(int line, int column, const QString& text, int dy, int dx);
  // As PrintAt, the printer position moved by fractions of a line and a column.
  void PrintAtFraction(int line, int column, const QString& text, double lineFraction, double columnFraction);
  void NewPage();
  int CurrentLine() const { return CurLine; }
  // "EXC" only: the captions record first (when nothing is written yet), then one
  // record of values. An entry counts when its trimmed key and caption are not empty
  // and its key holds neither "_" nor ".SEQ". high: the last index used (-1: all).
  // False when the row cannot be stored (more than 90 items, too long, write error).
  bool WriteExcelRow(const TemplateEntries& entries, int high = -1);

  // --- geometry ---
  int LineToY(int line) const;
  int ColumnToX(int column) const;
  // A message for a page setting that cannot work (empty when it can): no lines or
  // columns per page, margins that leave no line or column.
  static QString CheckPageSetting(int maxLines, int maxChars, int topMargin, int bottomMargin, int leftMargin);
  QString CheckPageSetting() const;

  // --- escapes ---
  // The escape letter of the text ('F', 'B', 'U', 'J', 'W'), or a null QChar.
  static QChar EscapeKind(const QString& text);
  static bool HasEscapes(const QString& text);
  // Escapes replaced by blanks so that the columns stay where they were.
  static QString StripEscapes(const QString& text);
  // Draws a text with escapes starting at line/column cell plus the dot offsets.
  void DrawEscaped(int line, int column, const QString& text, int dy, int dx);

  // The installed face a font name is printed with: the Nanum face of a Windows
  // Korean name, the name itself when installed, else NanumGothicCoding.
  static QString PrinterFamily(const QString& fontName);

 private:
  enum class Kind { None, Printer, Preview, Text, Excel };
  Kind kind() const;
  void printAt(int line, int column, const QString& text, int dy, int dx, bool escapes);
  void writeLine(const QString& text);
  void fail(const QString& message);
  void warnPosition(int line, int column);
  QFont baseFont() const;
  // Draws plain text with its first character in the cell of column; returns nothing.
  void drawCells(const QFont& font, int line, int column, const QString& text, int dy, int dx);

  bool fixedMarginsKept_ = false;
  int fixedTop_ = 0;
  int fixedLeft_ = 0;
  int fixedBottom_ = 0;
  bool running_ = false;
  bool failed_ = false;
  bool positionWarned_ = false;
  Kind runKind_ = Kind::None;
  std::unique_ptr<printing::PrinterJob> job_;
  std::unique_ptr<spool::Writer> records_;
  std::unique_ptr<QSaveFile> text_;
};
