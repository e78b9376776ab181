/*
 * Turns calls that place text at a line and column into drawing on a printer page, records of a
 * spool file or lines of a text file. BeginRun() checks the page setting and opens one target, the
 * print calls meet in printAt(), which breaks pages and picks the output by runKind_, and EndRun()
 * commits it. Texts may carry inline escapes such as "#B12text#L", drawn as fonts on paper and
 * blanked out elsewhere. After the first failure failed_ stays set until the next BeginRun(), and
 * print calls then write nothing.
 */
#include "core/print/xPrtOn.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/TextHelpers.h"
#include "core/print/PrinterTarget.h"
#include "core/ui/KoreanFonts.h"

namespace {
const QString kEnd = QStringLiteral("#L");

// The escape "#X" qualifies: present, "#L" present, and never written as "PRT#X".
bool qualifies(const QString& text, const QString& escape) {
  // One "PRT#X" anywhere disqualifies that letter for the whole text, not just at that place.
  return text.contains(escape) && text.contains(kEnd) && !text.contains(QStringLiteral("PRT") + escape);
}

// One escaped segment of a text: the escape at p, its size, the segment, the end mark at q.
struct Segment {
  QChar kind;
  int p = -1;
  int q = -1;
  int size = 0;
};

// The next segment to draw: of the escapes that qualify, the one written first that
// has its two size digits and an end mark after it. (Taking the first one on the line,
// rather than one letter before the others, keeps a line with two kinds of escapes
// from printing the codes of the earlier one.)
bool nextSegment(const QString& rest, Segment* s) {
  // HasEscapes() gates the search: it looks only at the first "#X" of the letter EscapeKind()
  // prefers, and when that one lacks its two digits the whole text counts as plain.
  if (!TxPrtOn::HasEscapes(rest)) return false;
  auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  s->p = -1;
  for (QChar k : {QLatin1Char('F'), QLatin1Char('B'), QLatin1Char('U'), QLatin1Char('J'), QLatin1Char('W')}) {
    const QString escape = QStringLiteral("#") + k;
    if (!qualifies(rest, escape)) continue;
    for (int p = rest.indexOf(escape); p >= 0; p = rest.indexOf(escape, p + 1)) {
      if (p + 3 < rest.size() && digit(rest[p + 2]) && digit(rest[p + 3]) && rest.indexOf(kEnd, p + 4) >= 0) {
        // Letters are tried in a fixed order, so a later letter may still win by position: in
        // "a#B10x#L#F12y#L" F is found first at 8, then B replaces it at 1.
        if (s->p < 0 || p < s->p) {
          s->p = p;
          s->kind = k;
        }
        break;
      }
    }
  }
  if (s->p < 0) return false;  // no usable escape: plain text
  // The loop above made sure an end mark exists from p + 4 on, so q is valid. With "#L" right
  // after the digits the segment is empty.
  s->q = rest.indexOf(kEnd, s->p + 4);
  s->size = rest.mid(s->p + 2, 2).toInt();
  return true;
}

// Columns a character takes: its CP949 bytes (one for a character without a CP949 form).
int columnsOf(const QString& ch) {
  if (ch.size() == 1 && ch[0].unicode() < 0x80) return 1;
  return std::max(1, cp949::byteLength(ch));
}
}  // namespace

// Constructor and destructor are defined here because the header only forward declares PrinterJob
// and QSaveFile, and unique_ptr needs the complete types to delete them. A run still open at
// destruction loses its output.
TxPrtOn::TxPrtOn() = default;
TxPrtOn::~TxPrtOn() { AbortRun(); }

// --- geometry --------------------------------------------------------------------

int TxPrtOn::LineToY(int line) const {
  if (MaxLines <= 0) return 0;
  // Computed from the whole page and truncated last, so rounding does not add up down the page:
  // 1000 dots in 64 lines put row 8 at 125, where a row height cut to 15 would give 120.
  return static_cast<int>(std::trunc(double(TopMargin + line - 1) / MaxLines * PageHeight));
}

int TxPrtOn::ColumnToX(int column) const {
  if (MaxChars <= 0) return 0;
  return static_cast<int>(std::trunc(double(LeftMargin + column - 1) / MaxChars * PageWidth));
}

QString TxPrtOn::CheckPageSetting(int maxLines, int maxChars, int topMargin, int bottomMargin, int leftMargin) {
  if (maxLines < 1)
    return QStringLiteral("한 쪽에 인쇄할 수 있는 줄 수가 %1입니다.\r줄 간격(LPI)과 용지를 확인하십시오.").arg(maxLines);
  if (maxChars < 1)
    return QStringLiteral("한 줄에 인쇄할 수 있는 글자 수가 %1입니다.\r글자간격(CPI)과 용지를 확인하십시오.").arg(maxChars);
  if (topMargin < 0 || bottomMargin < 0 || leftMargin < 0)
    return QStringLiteral("여백은 0 이상의 숫자로 입력하십시오.");
  // At least one line must remain: with 66 lines, margins of 30 and 36 are refused, 30 and 35
  // pass. The left margin below follows the same rule.
  if (topMargin + bottomMargin >= maxLines)
    return QStringLiteral("상단여백(%1줄)과 하단여백(%2줄)이 한 쪽의 줄 수(%3줄)를 넘으므로 인쇄할 줄이 없습니다.\r여백을 줄이십시오.")
        .arg(topMargin)
        .arg(bottomMargin)
        .arg(maxLines);
  if (leftMargin >= maxChars)
    return QStringLiteral("좌측여백(%1칸)이 한 줄의 글자 수(%2칸)를 넘으므로 인쇄할 칸이 없습니다.\r여백을 줄이십시오.")
        .arg(leftMargin)
        .arg(maxChars);
  return {};
}

QString TxPrtOn::CheckPageSetting() const {
  if (PageHeight <= 0 || PageWidth <= 0)
    return QStringLiteral("용지의 크기를 알 수 없습니다.\r프린터설정을 확인하십시오.");
  QString m = CheckPageSetting(MaxLines, MaxChars, TopMargin, BottomMargin, LeftMargin);
  if (m.isEmpty() && LastLine < 1)
    m = QStringLiteral("한 쪽에 인쇄할 수 있는 줄이 없습니다.\r여백을 줄이십시오.");
  return m;
}

// --- escapes ---------------------------------------------------------------------

QChar TxPrtOn::EscapeKind(const QString& text) {
  // Every escape and its end mark begin with "#": most lines hold none.
  if (!text.contains(QLatin1Char('#'))) return {};
  // W is asked before the others, so a text with both W and F answers W. This order serves only
  // the yes or no of HasEscapes(); nextSegment() chooses by position.
  if (qualifies(text, QStringLiteral("#W"))) return QLatin1Char('W');
  for (QChar k : {QLatin1Char('F'), QLatin1Char('B'), QLatin1Char('U'), QLatin1Char('J')})
    if (qualifies(text, QStringLiteral("#") + k)) return k;
  return {};
}

bool TxPrtOn::HasEscapes(const QString& text) {
  const QChar k = EscapeKind(text);
  if (k.isNull()) return false;
  const int p = text.indexOf(QStringLiteral("#") + k);
  // Both digits must lie inside the text: "A#F1" has p = 1 and size 4, so p + 3 is past the end.
  if (p < 0 || p + 3 >= text.size()) return false;
  auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  return digit(text[p + 2]) && digit(text[p + 3]);
}

QString TxPrtOn::StripEscapes(const QString& text) {
  QString result;
  QString rest = text;
  Segment s;
  while (nextSegment(rest, &s)) {
    // Four blanks stand for the "#", the letter and the two digits, and two more for "#L", so the
    // length is kept: "#F12abc#Ldef" becomes "    abc  def", 12 characters both ways. The rest
    // shrinks by at least four each pass, which ends the loop.
    result += rest.left(s.p) + Spaces(4) + rest.mid(s.p + 4, s.q - s.p - 4);
    rest = Spaces(2) + rest.mid(s.q + 2);
  }
  return result + rest;
}

// --- fonts and drawing -----------------------------------------------------------

QString TxPrtOn::PrinterFamily(const QString& fontName) {
  // A Nanum face goes before the named font even when both are installed. The last fallback is
  // returned without checking that it is installed; baseFont() adds fixed pitch and typewriter
  // hints for Qt's own substitution.
  const QString name = fontName.trimmed();
  const QString nanum = nanumFaceFor(name);
  if (!nanum.isEmpty() && QFontDatabase::hasFamily(nanum)) return nanum;
  if (!name.isEmpty() && QFontDatabase::hasFamily(name)) return name;
  return QStringLiteral("NanumGothicCoding");
}

QFont TxPrtOn::baseFont() const {
  QFont f(PrinterFamily(PrintFontName));
  f.setPointSizeF(PrintFontSize > 0 ? PrintFontSize : 7);
  f.setBold(Bold);
  f.setFixedPitch(true);
  f.setStyleHint(QFont::TypeWriter);
  f.setKerning(false);
  return f;
}

void TxPrtOn::drawCells(const QFont& font, int line, int column, const QString& text, int dy, int dx) {
  QPainter* p = PrinterPainter();
  if (!p || text.isEmpty()) return;
  const int row = TopMargin + line - 1;
  const int startColumn = LeftMargin + column - 1;
  if (row < 0 || row >= MaxLines || startColumn < 0 || startColumn >= MaxChars) {
    warnPosition(line, column);
    return;
  }
  QFont drawn = font;
  // Qt's own underline would be broken between characters drawn one by one, so it is switched off
  // here and drawn as a single line at the end.
  drawn.setUnderline(false);
  p->setFont(drawn);
  // Measured for the paint device, so that advances are in its dots, the same unit as the cells.
  const QFontMetricsF fm(drawn, p->device());
  const double cell = double(PageWidth) / MaxChars;
  const double y = LineToY(line) + TopFine + dy;
  const double baseline = y + fm.ascent();
  const double asciiAdvance = fm.horizontalAdvance(QLatin1Char('0'));
  double spanEnd = ColumnToX(column) + LeftFine + dx;
  // The 5 % tolerance keeps a font that nearly fits on the grid: with cells of 40 dots, a "0" up
  // to 42 dots wide is still placed cell by cell.
  if (asciiAdvance > cell * 1.05) {
    // A font larger than the grid: drawn as one run from its first cell.
    const double x = ColumnToX(column) + LeftFine + dx;
    p->drawText(QPointF(x, baseline), text);
    spanEnd = x + fm.horizontalAdvance(text);
  } else {
    // Each character centred in its own cells (one column, two for Hangul).
    int k = 0;
    for (int i = 0; i < text.size();) {
      // A surrogate pair is one character and must not be split over two cells.
      const int len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      const QString ch = text.mid(i, len);
      i += len;
      const int w = columnsOf(ch);
      const double x0 = ColumnToX(column + k) + LeftFine + dx;
      if (x0 >= PageWidth) break;  // past the right edge of the page
      const double x1 = ColumnToX(column + k + w) + LeftFine + dx;
      k += w;
      spanEnd = x1;
      // Blanks are skipped only after k and spanEnd have moved on, so they keep their columns and
      // the underline runs beneath them.
      if (ch == QLatin1String(" ")) continue;
      const double advance = fm.horizontalAdvance(ch);
      // A glyph of 70 dots in two cells of 40 starts 5 dots in. One wider than its cells starts at
      // their left edge instead of reaching back over the character before.
      const double offset = std::max(0.0, (x1 - x0 - advance) / 2);
      p->drawText(QPointF(x0 + offset, baseline), ch);
    }
  }
  if (font.underline()) {
    const double x = ColumnToX(column) + LeftFine + dx;
    const double uy = baseline + std::max(1.0, fm.underlinePos());
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, fm.lineWidth()));
    p->setPen(pen);
    p->drawLine(QPointF(x, uy), QPointF(std::min<double>(spanEnd, PageWidth), uy));
  }
}

void TxPrtOn::DrawEscaped(int line, int column, const QString& text, int dy, int dx) {
  const QFont base = baseFont();
  QString rest = text;
  int k = 0;  // columns drawn so far (escape codes take no room on paper)
  Segment s;
  while (nextSegment(rest, &s)) {
    const QString before = rest.left(s.p);
    if (!before.isEmpty()) drawCells(base, line, column + k, before, dy, dx);
    // Columns advance by CP949 bytes of visible text only: "AB#B12한#LC" at column 5 puts AB at 5,
    // 한 at 7 and C at 9. StripEscapes() differs, since it leaves blanks for the codes.
    k += cp949::byteLength(before);
    QFont f = base;
    // Size "00" keeps the size of the base font.
    if (s.size > 0) f.setPointSizeF(s.size);
    const char kind = s.kind.toLatin1();
    if (kind == 'B' || kind == 'J' || kind == 'W') f.setBold(true);
    if (kind == 'J') f.setItalic(true);
    if (kind == 'W' || kind == 'U') f.setUnderline(true);
    const QString segment = rest.mid(s.p + 4, s.q - s.p - 4);
    drawCells(f, line, column + k, segment, dy, dx);
    k += cp949::byteLength(segment);
    rest = rest.mid(s.q + 2);
  }
  if (!rest.isEmpty()) drawCells(base, line, column + k, rest, dy, dx);
}

// TxPrtOn::ShowPrintDialog is with the dialog, in PrtPageSetUp.cpp.

// --- a run -----------------------------------------------------------------------

QString TxPrtOn::DefaultOutputFile() {
  return paths::resolvePath(paths::programFolder(), QStringLiteral("DOC\\BRIVOK.TXT"), true);
}

// Case and outer blanks do not matter. "EXIT", "LOOP" and an empty Target give None, for which
// BeginRun() returns false without a message.
TxPrtOn::Kind TxPrtOn::kind() const {
  const QString t = Target.trimmed().toUpper();
  if (t == QLatin1String("PRT")) return Kind::Printer;
  if (t == QLatin1String("SCR")) return Kind::Preview;
  if (t == QLatin1String("TXT")) return Kind::Text;
  if (t == QLatin1String("EXC")) return Kind::Excel;
  return Kind::None;
}

bool TxPrtOn::BeginRun(const QString& title, const QString& outputFile) {
  // A run left open is dropped before the state is reset. The page setting is then checked for
  // every target, not just the printer.
  AbortRun();
  failed_ = false;
  positionWarned_ = false;
  PageNumber = 1;
  CurLine = 0;
  runKind_ = kind();
  if (runKind_ == Kind::None) return false;
  const QString setting = CheckPageSetting();
  if (!setting.isEmpty()) {
    MessageOk(setting);
    return false;
  }
  const QString recordFile = outputFile.isEmpty() ? DefaultOutputFile() : outputFile;
  QString error;
  switch (runKind_) {
    case Kind::Printer:
      job_ = std::make_unique<printing::PrinterJob>();
      if (!job_->begin(PrinterName, PrintLandscape, title, PdfFileName, &error)) {
        job_.reset();
        MessageOk(error);
        return false;
      }
      break;
    case Kind::Preview:
    case Kind::Excel:
      records_ = std::make_unique<spool::Writer>();
      if (!records_->open(recordFile) ||
          (runKind_ == Kind::Preview && !records_->write(spool::markerRecord(spool::Marker::TopPage)))) {
        error = records_->error();
        records_.reset();
        MessageOk(error);
        return false;
      }
      break;
    case Kind::Text:
      if (TextFileName.trimmed().isEmpty()) {
        MessageOk(QStringLiteral("문서파일의 이름이 없으므로 작업을 할 수 없습니다."));
        return false;
      }
      // QSaveFile writes to a temporary file and replaces TextFileName only on commit(), so an
      // aborted run leaves an existing file as it was.
      text_ = std::make_unique<QSaveFile>(TextFileName);
      if (!text_->open(QIODevice::WriteOnly)) {
        error = QStringLiteral("문서파일을 만들 수 없습니다: %1\r%2").arg(TextFileName, text_->errorString());
        text_.reset();
        MessageOk(error);
        return false;
      }
      break;
    case Kind::None:
      return false;
  }
  // Set only once the target is open; until then the print calls write nothing.
  running_ = true;
  return true;
}

bool TxPrtOn::EndRun() {
  if (!running_) return false;
  QString error;
  bool ok = !failed_;
  if (ok) {
    switch (runKind_) {
      case Kind::Printer:
        ok = job_->end(&error);
        break;
      case Kind::Preview:
      case Kind::Excel:
        ok = (runKind_ != Kind::Preview || records_->write(spool::markerRecord(spool::Marker::EndPage))) &&
             records_->commit();
        if (!ok) error = records_->error();
        break;
      case Kind::Text:
        ok = text_->commit();
        if (!ok) error = QStringLiteral("문서파일을 저장할 수 없습니다: %1\r%2").arg(TextFileName, text_->errorString());
        break;
      case Kind::None:
        break;
    }
  }
  // A failure during the run was already reported by fail(), so only one that arises while
  // finishing is shown here.
  if (!ok && !error.isEmpty() && !failed_) MessageOk(error);
  if (!ok) failed_ = true;
  AbortRun();  // drops whatever was not put in place
  return ok;
}

void TxPrtOn::AbortRun() {
  if (job_) job_->abort();
  job_.reset();
  if (records_) records_->discard();
  records_.reset();
  if (text_) text_->cancelWriting();
  text_.reset();
  running_ = false;
}

QPainter* TxPrtOn::PrinterPainter() const {
  return running_ && !failed_ && job_ ? job_->painter() : nullptr;
}

// Falls back to 0 after EndRun() or AbortRun(), which release the writer, so it has to be read
// before them.
qint64 TxPrtOn::RecordCount() const { return records_ ? records_->recordCount() : 0; }

// Only the first failure is shown; later ones in the same run are silent.
void TxPrtOn::fail(const QString& message) {
  if (failed_) return;
  failed_ = true;
  MessageOk(message);
}

void TxPrtOn::warnPosition(int line, int column) {
  if (positionWarned_) return;
  positionWarned_ = true;
  MessageOk(QStringLiteral("인쇄할 위치가 용지를 벗어났습니다 (줄 %1, 칸 %2).\r용지 밖의 내용은 인쇄되지 않습니다.\r여백과 인쇄양식을 확인하십시오.")
                .arg(line)
                .arg(column));
}

// --- print operations ------------------------------------------------------------

void TxPrtOn::writeLine(const QString& text) {
  const QByteArray bytes = cp949::encode(text) + "\r\n";
  if (text_->write(bytes) != bytes.size())
    fail(QStringLiteral("문서파일에 쓸 수 없습니다: %1\r%2").arg(TextFileName, text_->errorString()));
}

void TxPrtOn::printAt(int line, int column, const QString& text, int dy, int dx, bool escapes) {
  CurLine = line;
  if (!AutoBreakOff && line > LastLine) {
    NewPage();
    line = 0;
  }
  if (!running_ || failed_) return;
  const bool escaped = escapes && HasEscapes(text);
  switch (runKind_) {
    case Kind::Printer:
      if (text.isEmpty()) return;
      if (escaped)
        DrawEscaped(line, column, text, dy, dx);
      else
        drawCells(baseFont(), line, column, text, dy, dx);
      break;
    case Kind::Preview:
      // Preview and text ignore line, column and offsets: output follows the order of the calls,
      // and an empty text still makes a line, whereas the printer skips it.
      if (!records_->write(spool::lineRecord(escaped ? StripEscapes(text) : text))) fail(records_->error());
      break;
    case Kind::Text:
      writeLine(escaped ? StripEscapes(text) : text);
      break;
    case Kind::Excel:
    case Kind::None:
      break;
  }
}

void TxPrtOn::PrintAt(int line, int column, const QString& text) { printAt(line, column, text, 0, 0, true); }

void TxPrtOn::PrintAtOffset(int line, int column, const QString& text, int dy, int dx) {
  printAt(line, column, text, dy, dx, false);
}

void TxPrtOn::PrintAtFraction(int line, int column, const QString& text, double lineFraction, double columnFraction) {
  // Half a line on a page of 6400 dots and 64 lines is 50 dots. Truncation is toward zero, so
  // negative fractions shorten as well.
  const int dy = MaxLines > 0 ? static_cast<int>(std::trunc(PageHeight * lineFraction / MaxLines)) : 0;
  const int dx = MaxChars > 0 ? static_cast<int>(std::trunc(PageWidth * columnFraction / MaxChars)) : 0;
  printAt(line, column, text, dy, dx, true);
}

void TxPrtOn::NewPage() {
  ++PageNumber;
  CurLine = 0;
  if (!running_ || failed_) return;
  QString error;
  switch (runKind_) {
    case Kind::Printer:
      if (!job_->newPage(&error)) fail(error);
      break;
    case Kind::Preview:
      if (!records_->write(spool::markerRecord(spool::Marker::NewPage))) fail(records_->error());
      break;
    // Text and Excel have no page mark; only the counters above change.
    default:
      break;
  }
}

bool TxPrtOn::WriteExcelRow(const TemplateEntries& entries, int high) {
  // True outside an Excel run, so a report may call this whatever the target.
  if (!running_ || runKind_ != Kind::Excel) return true;
  if (failed_) return false;
  // high is cut to the last entry: 10 with four entries gives 3. An empty list gives -1 and the
  // loop does not run.
  const int last = high < 0 ? int(entries.size()) - 1 : std::min<int>(high, int(entries.size()) - 1);
  QStringList captions, values;
  for (int i = 0; i <= last; ++i) {
    const TemplateEntry& e = entries[i];
    const QString key = TrimText(e.key);
    if (key.isEmpty() || TrimText(e.caption).isEmpty()) continue;
    if (key.contains(QLatin1Char('_')) || key.contains(QLatin1String(".SEQ"))) continue;
    captions << e.caption;
    values << e.value;
  }
  QString message;
  spool::SpoolRecord r;
  // The captions come from the entries of the first row only, filtered by the same tests as its
  // values, so the two records line up.
  if (records_->recordCount() == 0) {
    if (!spool::excelRecord(captions, &r, &message)) {
      fail(message);
      return false;
    }
    if (!records_->write(r)) {
      fail(records_->error());
      return false;
    }
  }
  if (!spool::excelRecord(values, &r, &message)) {
    fail(message);
    return false;
  }
  if (!records_->write(r)) {
    fail(records_->error());
    return false;
  }
  return true;
}
