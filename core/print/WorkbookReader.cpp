#include "core/print/WorkbookReader.h"

#include "core/print/XlsChildRead.h"
#include "core/print/XlsStructure.h"
#include "core/print/ZipPart.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamReader>

#include <cctype>


#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace workbook {

QString Sheet::cell(int row, int column) const {
  if (row < 0 || row >= rows.size()) return {};
  const QStringList& r = rows[row];
  return column >= 0 && column < r.size() ? r[column] : QString();
}

QString columnName(int column) {
  QString name;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
  return name;
}

QString cellName(int row, int column) { return columnName(column) + QString::number(row + 1); }

namespace {

// Parts of an .xlsx file that unpack larger than this are refused as damaged (a sheet
// of a million rows of a few columns stays well below it).
constexpr qint64 kMaxPartSize = 256LL * 1024 * 1024;
// Cells with a value that one read keeps (each costs its text and its place).
constexpr qint64 kMaxCells = 2LL * 1024 * 1024;
// Elements nested deeper than this are no workbook (a sheet's cells nest seven deep).
constexpr int kMaxXmlDepth = 64;
// Excel's limit of a cell's text: a longer text is no workbook's (refused as damaged),
// and is never gathered past it.
constexpr qsizetype kMaxCellChars = 32767;
// Memory the texts a read keeps may take together (shared strings, cells' texts, sheet
// names, merged ranges: UTF-16 and a cost per text). With the cells' places and the
// used range's grid a read stays under 400 MB; a full sheet of 1,048,576 rows of a
// number and a name takes some 110 MB of it.
constexpr qint64 kMaxTextBytes = 128LL * 1024 * 1024;
// Excel's own limits: rows and columns of a sheet.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

struct RawCell {
  int row;
  int column;
  QString text;
};

// The memory of the texts one read keeps.
class TextBudget {
 public:
  // False once the texts taken together are past the budget.
  bool take(qint64 bytes) {
    held_ += bytes;
    return held_ <= kMaxTextBytes;
  }
  // What a text costs: its UTF-16 and the allocation around it.
  static qint64 cost(const QString& text) { return 32 + 2 * qint64(text.size()); }

 private:
  qint64 held_ = 0;
};

QString notWorkbookMessage(const QString& path) {
  return QStringLiteral("엑셀 파일이 아니거나 손상된 파일이라서 열 수 없습니다.\r\r") + QFileInfo(path).fileName();
}

Result failed(Failure f, const QString& message) {
  Result r;
  r.failure = f;
  r.message = message;
  return r;
}

// A row number as a sheet can have it (1 to 1,048,576, digits only); 0 otherwise.
int sheetRowNumber(QStringView digits) {
  if (digits.isEmpty() || digits.size() > 7) return 0;
  int n = 0;
  for (QChar ch : digits) {
    if (ch < u'0' || ch > u'9') return 0;
    n = n * 10 + (ch.unicode() - u'0');
  }
  return n <= kMaxSheetRows ? n : 0;
}

// "B3" -> row 2, column 1; false when the text is no cell reference a sheet can have.
bool parseCellRef(QStringView ref, int* row, int* column) {
  int i = 0;
  int c = 0;
  while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
    c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
    if (c > kMaxSheetColumns) return false;
    ++i;
  }
  if (i == 0) return false;
  const int r = sheetRowNumber(ref.mid(i));
  if (r < 1) return false;
  *row = r - 1;
  *column = c - 1;
  return true;
}

QString numberText(double v) {
  if (!std::isfinite(v)) return QString::number(v);
  if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(v));
  return QString::number(v, 'g', 15);
}

enum class DateKind { None, Date, Time, DateTime };

DateKind builtinDateKind(int id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58)) return DateKind::Date;
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33) return DateKind::Time;
  if (id == 22) return DateKind::DateTime;
  return DateKind::None;
}

// A custom number format shows a date or time when, outside quoted text, escapes and
// [colour] parts, it uses day, year, hour or second codes (or elapsed-time brackets).
DateKind customDateKind(const QString& code) {
  if (code.contains(QRegularExpression(QStringLiteral("\\[(h|hh|m|mm|s|ss)\\]"), QRegularExpression::CaseInsensitiveOption)))
    return DateKind::Time;
  QString plain;
  bool quoted = false;
  int bracket = 0;
  for (int i = 0; i < code.size(); ++i) {
    const QChar ch = code[i];
    if (quoted) {
      if (ch == u'"') quoted = false;
      continue;
    }
    if (ch == u'"') quoted = true;
    else if (ch == u'\\' || ch == u'_' || ch == u'*') ++i;
    else if (ch == u'[') ++bracket;
    else if (ch == u']') bracket = std::max(0, bracket - 1);
    else if (bracket == 0) plain += ch.toLower();
  }
  const bool date = plain.contains(u'd') || plain.contains(u'y');
  const bool time = plain.contains(u'h') || plain.contains(u's');
  if (date && time) return DateKind::DateTime;
  if (date) return DateKind::Date;
  if (time) return DateKind::Time;
  if (plain.contains(u'm') && !plain.contains(u'0') && !plain.contains(u'#')) return DateKind::Date;
  return DateKind::None;
}

QString serialText(double v, bool date1904, DateKind kind) {
  if (!std::isfinite(v) || v < 0 || v > 2958465.0) return numberText(v);
  double days = std::floor(v);
  qint64 seconds = std::llround((v - days) * 86400.0);
  if (seconds >= 86400) {
    days += 1;
    seconds -= 86400;
  }
  QDate base;
  if (date1904) base = QDate(1904, 1, 1);
  else base = days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);  // the 1900 leap-year quirk
  const QDate date = base.addDays(static_cast<qint64>(days));
  const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
  const QString timeText = time.toString(time.second() ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
  switch (kind) {
    case DateKind::Date: return date.toString(QStringLiteral("yyyy-MM-dd"));
    case DateKind::Time: return timeText;
    case DateKind::DateTime:
      return seconds == 0 ? date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00")
                          : date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + timeText;
    case DateKind::None: break;
  }
  return numberText(v);
}

// Workbook strings carry characters that XML cannot hold (CR, control characters)
// as "_xHHHH_"; "_x005F_" stands for a "_" that would otherwise start such an escape.
// Replaced left to right, never rescanning what was replaced.
QString unescapeXstring(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
      bool ok = true;
      for (qsizetype k = i + 2; k < i + 6; ++k) ok = ok && isxdigit(text[k].unicode() < 128 ? int(text[k].unicode()) : 'g');
      const uint code = ok ? text.mid(i + 2, 4).toUInt(&ok, 16) : 0;
      if (ok) {
        out += QChar(char16_t(code));
        i += 7;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// A stream reader over one part that refuses elements nested deeper than kMaxXmlDepth
// (the reader would keep every open element). All reading goes through next().
class Xml {
 public:
  explicit Xml(QIODevice* device) : x(device) {}
  QXmlStreamReader x;

  void next() {
    x.readNext();
    if (x.isStartElement()) {
      if (++depth_ > kMaxXmlDepth) x.raiseError(QStringLiteral("elements nested too deeply"));
    } else if (x.isEndElement()) {
      --depth_;
    }
  }
  bool atStart(QLatin1String name) const { return x.isStartElement() && x.name() == name; }
  // From the start of an element: on to its end.
  void skip() {
    const int depth = depth_;
    while (!x.atEnd()) {
      next();
      if (x.isEndElement() && depth_ < depth) return;
    }
  }
  // From the start of an element: its text, up to its end (an element inside it is an
  // error, as for QXmlStreamReader::readElementText). A text longer than maxChars is
  // an error too, found before more of it is gathered.
  QString text(qsizetype maxChars = kMaxCellChars) {
    QString t;
    while (!x.atEnd()) {
      next();
      if (x.isCharacters()) {
        if (t.size() + x.text().size() > maxChars) {
          x.raiseError(QStringLiteral("text longer than a cell holds"));
          break;
        }
        t += x.text();
      } else if (x.isEndElement()) {
        break;
      } else if (x.isStartElement()) {
        x.raiseError(QStringLiteral("Expected character data."));
        break;
      }
    }
    return t;
  }

 private:
  int depth_ = 0;
};

// The text of an <si> or <is> element: its <t> texts joined, phonetic runs left out;
// past a cell's length, an error.
QString readRichText(Xml& x) {
  QString text;
  int depth = 1;
  while (depth > 0 && !x.x.atEnd()) {
    x.next();
    if (x.x.isStartElement()) {
      if (x.x.name() == QLatin1String("rPh")) {
        x.skip();
      } else if (x.x.name() == QLatin1String("t")) {
        // Escapes only shorten a text: the raw text's length bounds it.
        text += unescapeXstring(x.text(kMaxCellChars - text.size()));
      } else {
        ++depth;
      }
    } else if (x.x.isEndElement()) {
      --depth;
    }
  }
  return text;
}

QString attribute(const QXmlStreamReader& x, QLatin1String localName) {
  for (const QXmlStreamAttribute& a : x.attributes())
    if (a.name() == localName) return a.value().toString();
  return {};
}

// One part of the archive read through an Xml reader: reads it with `each` called at
// every token, then drains the part so that its check sum is verified. False when the
// part is missing, damaged, not well-formed XML or past the part limits, or when
// `each` returns false (it may have set *stop to a failure of its own).
template <typename Each>
bool readPart(ZipArchive& zip, const QString& name, Each&& each) {
  ZipPartLimits limits;
  limits.maxBytes = kMaxPartSize;
  ZipPartDevice part(zip, name, limits);
  if (!part.open(QIODevice::ReadOnly)) return false;
  Xml x(&part);
  while (!x.x.atEnd()) {
    x.next();
    if (!x.x.hasError() && !each(x)) return false;
  }
  if (x.x.hasError() || part.failed()) return false;
  char rest[4096];
  while (part.read(rest, sizeof rest) > 0) {
  }
  part.close();
  return !part.failed();
}

// "worksheets/sheet1.xml" relative to xl/, or an absolute "/xl/worksheets/sheet1.xml".
QString partPath(const QString& target) {
  if (target.startsWith(u'/')) return target.mid(1);
  QStringList parts = QStringLiteral("xl").split(u'/');
  for (const QString& p : target.split(u'/', Qt::SkipEmptyParts)) {
    if (p == QLatin1String("..")) {
      if (!parts.isEmpty()) parts.removeLast();
    } else if (p != QLatin1String(".")) {
      parts << p;
    }
  }
  return parts.join(u'/');
}

QString encryptedMessage(const QString& path) {
  return QStringLiteral("암호로 보호된 엑셀 파일이라서 열 수 없습니다.\r엑셀에서 암호를 해제하여 저장한 후 다시 불러오십시오.\r\r") +
         QFileInfo(path).fileName();
}

// A cell of an .xls file whose text is not read whole: the import stops, naming it.
// detail: what of it was read, or can be, and what to do.
QString cellNotReadWholeMessage(const QString& path, int row, int column, const QString& detail) {
  return QStringLiteral("엑셀 파일의 %1 셀을 끝까지 읽지 못하여 불러오지 않았습니다.\r(%2)\r\r%3")
      .arg(cellName(row, column), detail, QFileInfo(path).fileName());
}
const char16_t kSplitTextAdvice[] = u"셀의 글을 나누거나 .xlsx로 저장한 후 다시 불러오십시오.";
const char16_t kClearFormatAdvice[] = u"셀의 글자 서식을 지우거나 .xlsx로 저장한 후 다시 불러오십시오.";

QString tooManyCellsMessage(const QString& path) {
  return QStringLiteral("시트의 자료가 너무 많아서 불러올 수 없습니다.\r\r"
                        "필요 없는 행과 열을 지운 후 다시 저장하여 불러오십시오.\r\r") +
         QFileInfo(path).fileName();
}

// The cells kept of a sheet: those of the first maxRows rows and maxColumns columns
// of the used range (0: all), and the used range's rows in the file.
class CellCollector {
 public:
  CellCollector(const ReadLimits& limits, TextBudget& budget) : limits_(limits), budget_(budget) {}

  // False when more cells, or more text, were kept than a sheet read may hold. shared:
  // the text is one of the shared strings (kept once, whatever the cells using it).
  bool add(int row, int column, QString text, bool shared = false) {
    if (text.isEmpty()) return true;
    top_ = std::min(top_, row);
    left_ = std::min(left_, column);
    bottom_ = std::max(bottom_, row);
    if (leftOut(row, column)) return true;
    if (!shared && !budget_.take(TextBudget::cost(text))) return false;
    cells_.push_back({row, column, std::move(text)});
    return static_cast<qint64>(cells_.size()) <= kMaxCells;
  }
  std::vector<RawCell>& cells() {
    // Rows or columns out of order may have moved the top or the left edge after
    // cells past the limits were kept.
    cells_.erase(std::remove_if(cells_.begin(), cells_.end(), [&](const RawCell& c) { return leftOut(c.row, c.column); }),
                 cells_.end());
    return cells_;
  }
  int rowsInFile() const { return bottom_ < 0 ? 0 : bottom_ - top_ + 1; }

 private:
  bool leftOut(int row, int column) const {
    return (limits_.maxRows > 0 && row - top_ >= limits_.maxRows) ||
           (limits_.maxColumns > 0 && column - left_ >= limits_.maxColumns);
  }

  ReadLimits limits_;
  TextBudget& budget_;
  int top_ = INT_MAX;
  int left_ = INT_MAX;
  int bottom_ = -1;
  std::vector<RawCell> cells_;
};

// Puts the cells into the used range.
Result fromCells(const QString& path, const QString& sheetName, std::vector<RawCell>& cells,
                 QStringList merged, QStringList uncomputed, int rowsInFile = -1) {
  int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
  for (const RawCell& c : cells) {
    if (c.text.isEmpty()) continue;
    top = std::min(top, c.row);
    left = std::min(left, c.column);
    bottom = std::max(bottom, c.row);
    right = std::max(right, c.column);
  }
  if (bottom < 0 && uncomputed.isEmpty())
    return failed(Failure::Empty, QStringLiteral("엑셀 파일에 자료가 없습니다.\r\r") + QFileInfo(path).fileName());
  if (bottom < 0) top = left = bottom = right = 0;
  // A stray value far away (a cell of column XFD, row 1,048,576) would make the range
  // too large to hold.
  if (static_cast<qint64>(bottom - top + 1) * (right - left + 1) > kMaxRangeCells)
    return failed(Failure::TooLarge, QStringLiteral("시트의 사용 범위(%1:%2)가 너무 커서 불러올 수 없습니다.\r\r"
                                                    "필요 없는 행과 열을 지운 후 다시 저장하여 불러오십시오.")
                                         .arg(cellName(top, left), cellName(bottom, right)));
  Result r;
  r.sheet.name = sheetName;
  r.sheet.firstRow = top;
  r.sheet.firstColumn = left;
  r.sheet.columnCount = right - left + 1;
  QStringList blankRow;
  for (int i = 0; i < r.sheet.columnCount; ++i) blankRow << QString();
  r.sheet.rows = QVector<QStringList>(bottom - top + 1, blankRow);
  for (RawCell& c : cells) {
    if (c.text.isEmpty()) continue;
    r.sheet.rows[c.row - top][c.column - left] = std::move(c.text);
  }
  std::vector<RawCell>().swap(cells);
  r.sheet.rowsInFile = std::max(rowsInFile, r.sheet.rowCount());
  r.sheet.mergedRanges = std::move(merged);
  r.sheet.uncomputedFormulas = std::move(uncomputed);
  return r;
}

Result readXlsx(const QString& path, const ReadLimits& limits) {
  ZipArchive zip(path);
  if (!zip.isOpen()) return failed(Failure::NotWorkbook, notWorkbookMessage(path));

  // Workbook: sheets in order, the active tab, the date system.
  struct SheetRef {
    QString name;
    QString relId;
  };
  QVector<SheetRef> sheets;
  int activeTab = 0;
  bool date1904 = false;
  TextBudget budget;
  bool tooMuchText = false;
  const bool workbookRead = readPart(zip, QStringLiteral("xl/workbook.xml"), [&](Xml& x) {
    if (!x.x.isStartElement()) return true;
    if (x.x.name() == QLatin1String("sheet")) {
      if (sheets.size() >= 65536) return false;  // more sheets than a workbook holds
      sheets.push_back({attribute(x.x, QLatin1String("name")), attribute(x.x, QLatin1String("id"))});
      if (!budget.take(TextBudget::cost(sheets.back().name) + TextBudget::cost(sheets.back().relId)))
        return !(tooMuchText = true);
    } else if (x.x.name() == QLatin1String("workbookView")) {
      activeTab = attribute(x.x, QLatin1String("activeTab")).toInt();
    } else if (x.x.name() == QLatin1String("workbookPr")) {
      const QString d = attribute(x.x, QLatin1String("date1904"));
      date1904 = d == QLatin1String("1") || d.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return true;
  });
  if (tooMuchText) return failed(Failure::TooLarge, tooManyCellsMessage(path));
  if (!workbookRead || sheets.isEmpty()) return failed(Failure::NotWorkbook, notWorkbookMessage(path));
  if (activeTab < 0 || activeTab >= sheets.size()) activeTab = 0;

  // The sheet's part through the workbook's relationships.
  QString sheetPart;
  readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), [&](Xml& x) {
    if (x.atStart(QLatin1String("Relationship")) && attribute(x.x, QLatin1String("Id")) == sheets[activeTab].relId)
      sheetPart = partPath(attribute(x.x, QLatin1String("Target")));
    return true;
  });
  if (sheetPart.isEmpty()) sheetPart = QStringLiteral("xl/worksheets/sheet%1.xml").arg(activeTab + 1);

  // Shared strings.
  QStringList shared;
  if (zip.has(QStringLiteral("xl/sharedStrings.xml"))) {
    bool tooMany = false;
    const bool read = readPart(zip, QStringLiteral("xl/sharedStrings.xml"), [&](Xml& x) {
      if (!x.atStart(QLatin1String("si"))) return true;
      shared << readRichText(x);
      tooMany = !budget.take(TextBudget::cost(shared.back()));
      return !tooMany;
    });
    if (tooMany) return failed(Failure::TooLarge, tooManyCellsMessage(path));
    if (!read) return failed(Failure::NotWorkbook, notWorkbookMessage(path));
  }

  // Styles: which cell formats show dates or times.
  QVector<DateKind> styleKinds;
  {
    QHash<int, DateKind> custom;
    bool inCellXfs = false;
    readPart(zip, QStringLiteral("xl/styles.xml"), [&](Xml& x) {
      if (x.x.isStartElement()) {
        if (x.x.name() == QLatin1String("numFmt")) {
          if (custom.size() >= 65536) return false;
          custom.insert(attribute(x.x, QLatin1String("numFmtId")).toInt(), customDateKind(attribute(x.x, QLatin1String("formatCode"))));
        } else if (x.x.name() == QLatin1String("cellXfs")) {
          inCellXfs = true;
        } else if (inCellXfs && x.x.name() == QLatin1String("xf")) {
          if (styleKinds.size() >= 65536) return false;  // Excel's limit of cell formats
          const int id = attribute(x.x, QLatin1String("numFmtId")).toInt();
          styleKinds << (custom.contains(id) ? custom.value(id) : builtinDateKind(id));
        }
      } else if (x.x.isEndElement() && x.x.name() == QLatin1String("cellXfs")) {
        inCellXfs = false;
      }
      return true;
    });
  }

  // The sheet, read as it unpacks.
  CellCollector cells(limits, budget);
  QStringList merged;
  QStringList uncomputed;
  int row = -1;
  int nextColumn = 0;
  bool bad = false;
  bool tooMany = false;
  const bool sheetRead = readPart(zip, sheetPart, [&](Xml& x) {
    if (!x.x.isStartElement()) return true;
    if (x.x.name() == QLatin1String("row")) {
      const QString r = attribute(x.x, QLatin1String("r"));
      row = r.isEmpty() ? row + 1 : sheetRowNumber(r) - 1;
      // Row numbers a sheet cannot have (0, negative, past row 1,048,576) are damage.
      if (row < 0 || row >= kMaxSheetRows) return !(bad = true);
      nextColumn = 0;
    } else if (x.x.name() == QLatin1String("mergeCell")) {
      if (merged.size() < 65536) {
        merged << attribute(x.x, QLatin1String("ref"));
        if (!budget.take(TextBudget::cost(merged.back()))) return !(tooMany = true);
      }
    } else if (x.x.name() == QLatin1String("c")) {
      int cr = row < 0 ? 0 : row;
      int cc = nextColumn;
      QString type;
      int style = 0;
      // One pass over the attributes (this loop runs for every cell).
      const QXmlStreamAttributes attributes = x.x.attributes();
      for (const QXmlStreamAttribute& a : attributes) {
        const QStringView name = a.name();
        if (name.size() != 1) continue;
        if (name[0] == u'r') {
          if (!parseCellRef(a.value(), &cr, &cc)) return !(bad = true);
        } else if (name[0] == u't') {
          type = a.value().toString();
        } else if (name[0] == u's') {
          style = a.value().toInt();
        }
      }
      if (cc >= kMaxSheetColumns) return !(bad = true);
      nextColumn = cc + 1;
      QString value;
      QString inlineText;
      bool hasValue = false;
      bool hasFormula = false;
      bool hasInline = false;
      while (!x.x.atEnd()) {
        x.next();
        if (x.x.isEndElement() && x.x.name() == QLatin1String("c")) break;
        if (!x.x.isStartElement()) continue;
        if (x.x.name() == QLatin1String("v")) {
          value = x.text();
          hasValue = true;
        } else if (x.x.name() == QLatin1String("f")) {
          hasFormula = true;
          x.skip();
        } else if (x.x.name() == QLatin1String("is")) {
          inlineText = readRichText(x);
          hasInline = true;
        } else {
          x.skip();
        }
      }
      QString text;
      bool sharedText = false;
      if (type == QLatin1String("inlineStr")) {
        text = inlineText;
      } else if (hasFormula && value.isEmpty()) {
        if (uncomputed.size() < 65536) uncomputed << cellName(cr, cc);
      } else if (hasValue) {
        if (type == QLatin1String("s")) {
          bool ok = false;
          const int i = value.toInt(&ok);
          if (!ok || i < 0 || i >= shared.size()) return !(bad = true);
          text = shared[i];
          sharedText = true;
        } else if (type == QLatin1String("b")) {
          text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == QLatin1String("str")) {
          text = unescapeXstring(value);
        } else if (type == QLatin1String("e") || type == QLatin1String("d")) {
          text = value;
        } else {
          bool ok = false;
          const double v = value.toDouble(&ok);
          const DateKind kind = style >= 0 && style < styleKinds.size() ? styleKinds[style] : DateKind::None;
          text = !ok ? value : kind == DateKind::None ? numberText(v) : serialText(v, date1904, kind);
        }
      } else if (hasInline) {
        text = inlineText;
      }
      if (!cells.add(cr, cc, std::move(text), sharedText)) return !(tooMany = true);
    }
    return true;
  });
  if (tooMany) return failed(Failure::TooLarge, tooManyCellsMessage(path));
  if (bad || !sheetRead) return failed(Failure::NotWorkbook, notWorkbookMessage(path));
  return fromCells(path, sheets[activeTab].name, cells.cells(), merged, uncomputed, cells.rowsInFile());
}

bool holdsEncryptedPackage(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // The stream names of a password-protected Office Open XML file, in UTF-16LE in
  // the container's directory.
  const QString name = QStringLiteral("EncryptedPackage");
  const QByteArray utf16(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
  QByteArray tail;
  while (!f.atEnd()) {
    const QByteArray chunk = tail + f.read(1 << 20);
    if (chunk.contains(utf16)) return true;
    tail = chunk.right(utf16.size());
  }
  return false;
}

Result readXls(const QString& path, const ReadLimits& limits) {
  // The library trusts the file's structure: a damaged one is refused before it is
  // handed over, and so is one whose sheet declares more cells than a read may hold.
  xls::SharedTexts shared;
  switch (xls::checkStructure(path, kMaxRangeCells, &shared)) {
    case xls::Structure::Sound: break;
    case xls::Structure::Encrypted:
      return failed(Failure::Encrypted, encryptedMessage(path));
    case xls::Structure::TooLarge: return failed(Failure::TooLarge, tooManyCellsMessage(path));
    case xls::Structure::Damaged: return failed(Failure::NotWorkbook, notWorkbookMessage(path));
  }
  // A shared string that runs on over more than one record boundary: the library
  // misreads the whole table then (texts cut or shifted, bytes it never read), so the
  // file is not handed to it.
  if (shared.hasUnreadable) {
    const xls::SharedTexts::Unreadable& u = shared.unreadable;
    if (u.cell < 0 && u.format)
      return failed(Failure::NotWorkbook, QStringLiteral("엑셀 파일에 서식 정보를 읽을 수 없는 글(%1자)이 있어 불러오지 않았습니다.\r"
                                                         "(글자 서식을 지우거나 .xlsx로 저장한 후 다시 불러오십시오.)\r\r%2")
                                              .arg(u.length)
                                              .arg(QFileInfo(path).fileName()));
    if (u.cell < 0)
      return failed(Failure::NotWorkbook,
                    QStringLiteral("엑셀 파일에 끝까지 읽을 수 없는 긴 글(%1자)이 있어 불러오지 않았습니다.\r"
                                   "(앞의 %2자까지만 읽을 수 있습니다. 긴 글을 나누거나 .xlsx로 저장한 후 다시 불러오십시오.)\r\r%3")
                        .arg(u.length)
                        .arg(u.readable)
                        .arg(QFileInfo(path).fileName()));
    const QString detail = u.format ? QStringLiteral("이 셀 글자의 서식 정보를 읽을 수 없습니다. ") + QString::fromUtf16(kClearFormatAdvice)
                                    : QStringLiteral("이 셀의 글자 %1자 중 앞의 %2자까지만 읽을 수 있습니다. ").arg(u.length).arg(u.readable) +
                                          QString::fromUtf16(kSplitTextAdvice);
    return failed(Failure::NotWorkbook, cellNotReadWholeMessage(path, int(u.cell >> 16), int(u.cell & 0xFFFF), detail));
  }
  // What passes is read by the library in a process of its own; its cells are kept as
  // they come, but for a text that runs on into the next record, which is taken as
  // the check read it.
  TextBudget budget;
  CellCollector cells(limits, budget);
  bool tooMany = false;
  // A text the library reads shorter than the file holds it (empty ones included)
  // stops the import, naming its cell: nothing is cut without a word.
  QString cutMessage;
  const xls::ChildRead read = xls::readFirstSheetInChild(path, kMaxRangeCells, [&](xls::RawValue&& v) {
    const quint32 key = (quint32(v.row) << 16) | quint32(v.column);
    QString text;
    switch (v.type) {
      case xls::RawValue::Integer: text = QString::number(v.integer); break;
      case xls::RawValue::Double: text = numberText(v.number); break;
      case xls::RawValue::Text: {
        const auto own = shared.continued.find(key);
        if (own != shared.continued.end()) {
          text = std::move(*own);
          shared.continued.erase(own);
        } else {
          text = QString::fromUtf8(v.text);
        }
        break;
      }
    }
    const auto declared = shared.lengths.constFind(key);
    if (v.type == xls::RawValue::Text && declared != shared.lengths.constEnd() && quint32(text.size()) != *declared) {
      cutMessage = cellNotReadWholeMessage(path, v.row, v.column,
                                           QStringLiteral("이 셀의 글자 %1자 중 %2자만 읽혔습니다. ").arg(*declared).arg(text.size()) +
                                               QString::fromUtf16(kSplitTextAdvice));
      return false;
    }
    return !(tooMany = !cells.add(v.row, v.column, std::move(text)));
  });
  if (!cutMessage.isEmpty()) return failed(Failure::NotWorkbook, cutMessage);
  if (tooMany) return failed(Failure::TooLarge, tooManyCellsMessage(path));
  switch (read.status) {
    case xls::ChildRead::Sound: break;
    case xls::ChildRead::Encrypted:
      return failed(Failure::Encrypted, encryptedMessage(path));
    case xls::ChildRead::TooLarge: return failed(Failure::TooLarge, tooManyCellsMessage(path));
    case xls::ChildRead::Damaged:
      if (holdsEncryptedPackage(path))
        return failed(Failure::Encrypted, encryptedMessage(path));
      return failed(Failure::NotWorkbook, notWorkbookMessage(path));
  }
  return fromCells(path, read.sheetName, cells.cells(), {}, {}, cells.rowsInFile());
}

}  // namespace

Result readActiveSheet(const QString& path) { return readActiveSheet(path, ReadLimits()); }

Result readActiveSheet(const QString& path, const ReadLimits& limits) {
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
    return failed(Failure::NotFound, QStringLiteral("파일을 열 수 없습니다.\r\r") + path);
  const QByteArray head = f.read(8);
  f.close();
  if (head.startsWith("PK\x03\x04")) return readXlsx(path, limits);
  if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return readXls(path, limits);
  return failed(Failure::NotWorkbook, notWorkbookMessage(path));
}

}  // namespace workbook
