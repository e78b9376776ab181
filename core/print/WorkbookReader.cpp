#include "core/print/WorkbookReader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamReader>

#include <cctype>

#include <freexl.h>
#include <unzip.h>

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

// Parts of an .xlsx file larger than this are refused (a damaged or hostile file).
constexpr qint64 kMaxPartSize = 1024LL * 1024 * 1024;

struct RawCell {
  int row;
  int column;
  QString text;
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

// "B3" -> row 2, column 1; false when the text is no cell reference.
bool parseCellRef(QStringView ref, int* row, int* column) {
  int i = 0;
  int c = 0;
  while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
    c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
    if (c > 16384) return false;
    ++i;
  }
  if (i == 0 || i == ref.size()) return false;
  bool ok = false;
  const int r = ref.mid(i).toInt(&ok);
  if (!ok || r < 1) return false;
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

// The text of an <si> or <is> element: its <t> texts joined, phonetic runs left out.
QString readRichText(QXmlStreamReader& x) {
  QString text;
  int depth = 1;
  while (depth > 0 && !x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      if (x.name() == QLatin1String("rPh")) {
        x.skipCurrentElement();
      } else if (x.name() == QLatin1String("t")) {
        text += unescapeXstring(x.readElementText());
      } else {
        ++depth;
      }
    } else if (x.isEndElement()) {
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

class ZipFile {
 public:
  explicit ZipFile(const QString& path) { zip_ = unzOpen64(QFile::encodeName(path).constData()); }
  ~ZipFile() {
    if (zip_) unzClose(zip_);
  }
  bool isOpen() const { return zip_ != nullptr; }
  bool has(const QString& name) { return zip_ && unzLocateFile(zip_, name.toUtf8().constData(), 2) == UNZ_OK; }
  // The whole part; false when it is missing or cannot be read.
  bool read(const QString& name, QByteArray* out) {
    out->clear();
    if (!has(name)) return false;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.uncompressed_size > static_cast<ZPOS64_T>(kMaxPartSize)) return false;
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return false;
    out->reserve(static_cast<qsizetype>(info.uncompressed_size));
    char buffer[65536];
    int n;
    while ((n = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
      out->append(buffer, n);
      if (out->size() > kMaxPartSize) break;
    }
    const int closed = unzCloseCurrentFile(zip_);  // UNZ_CRCERROR for a damaged part
    return n == 0 && closed == UNZ_OK && out->size() <= kMaxPartSize;
  }

 private:
  unzFile zip_ = nullptr;
};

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

// Puts the cells into the used range.
Result fromCells(const QString& path, const QString& sheetName, std::vector<RawCell>& cells,
                 QStringList merged, QStringList uncomputed) {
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
  r.sheet.mergedRanges = std::move(merged);
  r.sheet.uncomputedFormulas = std::move(uncomputed);
  return r;
}

Result readXlsx(const QString& path) {
  ZipFile zip(path);
  QByteArray bytes;
  if (!zip.isOpen() || !zip.read(QStringLiteral("xl/workbook.xml"), &bytes))
    return failed(Failure::NotWorkbook, notWorkbookMessage(path));

  // Workbook: sheets in order, the active tab, the date system.
  struct SheetRef {
    QString name;
    QString relId;
  };
  QVector<SheetRef> sheets;
  int activeTab = 0;
  bool date1904 = false;
  {
    QXmlStreamReader x(bytes);
    while (!x.atEnd()) {
      x.readNext();
      if (!x.isStartElement()) continue;
      if (x.name() == QLatin1String("sheet")) {
        sheets.push_back({attribute(x, QLatin1String("name")), attribute(x, QLatin1String("id"))});
      } else if (x.name() == QLatin1String("workbookView")) {
        activeTab = attribute(x, QLatin1String("activeTab")).toInt();
      } else if (x.name() == QLatin1String("workbookPr")) {
        const QString d = attribute(x, QLatin1String("date1904"));
        date1904 = d == QLatin1String("1") || d.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
      }
    }
    if (x.hasError() || sheets.isEmpty()) return failed(Failure::NotWorkbook, notWorkbookMessage(path));
  }
  if (activeTab < 0 || activeTab >= sheets.size()) activeTab = 0;

  // The sheet's part through the workbook's relationships.
  QString sheetPart;
  if (zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), &bytes)) {
    QXmlStreamReader x(bytes);
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == QLatin1String("Relationship") &&
          attribute(x, QLatin1String("Id")) == sheets[activeTab].relId)
        sheetPart = partPath(attribute(x, QLatin1String("Target")));
    }
  }
  if (sheetPart.isEmpty()) sheetPart = QStringLiteral("xl/worksheets/sheet%1.xml").arg(activeTab + 1);

  // Shared strings.
  QStringList shared;
  if (zip.read(QStringLiteral("xl/sharedStrings.xml"), &bytes)) {
    QXmlStreamReader x(bytes);
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == QLatin1String("si")) shared << readRichText(x);
    }
    if (x.hasError()) return failed(Failure::NotWorkbook, notWorkbookMessage(path));
  }

  // Styles: which cell formats show dates or times.
  QVector<DateKind> styleKinds;
  if (zip.read(QStringLiteral("xl/styles.xml"), &bytes)) {
    QHash<int, DateKind> custom;
    QXmlStreamReader x(bytes);
    bool inCellXfs = false;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement()) {
        if (x.name() == QLatin1String("numFmt")) {
          custom.insert(attribute(x, QLatin1String("numFmtId")).toInt(), customDateKind(attribute(x, QLatin1String("formatCode"))));
        } else if (x.name() == QLatin1String("cellXfs")) {
          inCellXfs = true;
        } else if (inCellXfs && x.name() == QLatin1String("xf")) {
          const int id = attribute(x, QLatin1String("numFmtId")).toInt();
          styleKinds << (custom.contains(id) ? custom.value(id) : builtinDateKind(id));
        }
      } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
        inCellXfs = false;
      }
    }
  }

  if (!zip.read(sheetPart, &bytes)) return failed(Failure::NotWorkbook, notWorkbookMessage(path));
  std::vector<RawCell> cells;
  QStringList merged;
  QStringList uncomputed;
  QXmlStreamReader x(bytes);
  bytes.clear();
  int row = -1;
  int nextColumn = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    if (x.name() == QLatin1String("row")) {
      const QString r = attribute(x, QLatin1String("r"));
      row = r.isEmpty() ? row + 1 : r.toInt() - 1;
      if (row < 0) return failed(Failure::NotWorkbook, notWorkbookMessage(path));
      nextColumn = 0;
    } else if (x.name() == QLatin1String("mergeCell")) {
      merged << attribute(x, QLatin1String("ref"));
    } else if (x.name() == QLatin1String("c")) {
      int cr = row < 0 ? 0 : row;
      int cc = nextColumn;
      QString type;
      int style = 0;
      // One pass over the attributes (this loop runs for every cell).
      const QXmlStreamAttributes attributes = x.attributes();
      for (const QXmlStreamAttribute& a : attributes) {
        const QStringView name = a.name();
        if (name.size() != 1) continue;
        if (name[0] == u'r') {
          if (!parseCellRef(a.value(), &cr, &cc)) return failed(Failure::NotWorkbook, notWorkbookMessage(path));
        } else if (name[0] == u't') {
          type = a.value().toString();
        } else if (name[0] == u's') {
          style = a.value().toInt();
        }
      }
      nextColumn = cc + 1;
      QString value;
      QString inlineText;
      bool hasValue = false;
      bool hasFormula = false;
      bool hasInline = false;
      while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && x.name() == QLatin1String("c")) break;
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("v")) {
          value = x.readElementText();
          hasValue = true;
        } else if (x.name() == QLatin1String("f")) {
          hasFormula = true;
          x.skipCurrentElement();
        } else if (x.name() == QLatin1String("is")) {
          inlineText = readRichText(x);
          hasInline = true;
        } else {
          x.skipCurrentElement();
        }
      }
      QString text;
      if (type == QLatin1String("inlineStr")) {
        text = inlineText;
      } else if (hasFormula && value.isEmpty()) {
        uncomputed << cellName(cr, cc);
      } else if (hasValue) {
        if (type == QLatin1String("s")) {
          bool ok = false;
          const int i = value.toInt(&ok);
          if (!ok || i < 0 || i >= shared.size()) return failed(Failure::NotWorkbook, notWorkbookMessage(path));
          text = shared[i];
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
      if (!text.isEmpty()) cells.push_back({cr, cc, std::move(text)});
    }
  }
  if (x.hasError()) return failed(Failure::NotWorkbook, notWorkbookMessage(path));
  return fromCells(path, sheets[activeTab].name, cells, merged, uncomputed);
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

Result readXls(const QString& path) {
  const void* handle = nullptr;
  const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
  struct Closer {
    const void* h;
    ~Closer() {
      if (h) freexl_close(h);
    }
  } closer{handle};
  if (rc != FREEXL_OK) {
    if (holdsEncryptedPackage(path))
      return failed(Failure::Encrypted, QStringLiteral("암호로 보호된 엑셀 파일이라서 열 수 없습니다.\r엑셀에서 암호를 해제하여 저장한 후 다시 불러오십시오.\r\r") +
                                            QFileInfo(path).fileName());
    return failed(Failure::NotWorkbook, notWorkbookMessage(path));
  }
  unsigned int info = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    return failed(Failure::Encrypted, QStringLiteral("암호로 보호된 엑셀 파일이라서 열 수 없습니다.\r엑셀에서 암호를 해제하여 저장한 후 다시 불러오십시오.\r\r") +
                                          QFileInfo(path).fileName());
  // freexl does not tell which sheet was active when the file was saved: the first.
  const char* sheetName = nullptr;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
    return failed(Failure::NotWorkbook, notWorkbookMessage(path));
  freexl_get_worksheet_name(handle, 0, &sheetName);
  std::vector<RawCell> cells;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) return failed(Failure::NotWorkbook, notWorkbookMessage(path));
      QString text;
      switch (v.type) {
        case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
        default: break;
      }
      if (!text.isEmpty()) cells.push_back({static_cast<int>(r), static_cast<int>(c), std::move(text)});
    }
  }
  return fromCells(path, QString::fromUtf8(sheetName ? sheetName : ""), cells, {}, {});
}

}  // namespace

Result readActiveSheet(const QString& path) {
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
    return failed(Failure::NotFound, QStringLiteral("파일을 열 수 없습니다.\r\r") + path);
  const QByteArray head = f.read(8);
  f.close();
  if (head.startsWith("PK\x03\x04")) return readXlsx(path);
  if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return readXls(path);
  return failed(Failure::NotWorkbook, notWorkbookMessage(path));
}

}  // namespace workbook
