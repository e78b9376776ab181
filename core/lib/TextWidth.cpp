/*
 * Measures characters by their CP949 width and cuts texts by byte range without splitting a
 * character. ofCodePoint gives the width, cells applies it along the text, and sliceBytes walks
 * those cells with a running byte position.
 */
#include "core/lib/TextWidth.h"

#include "core/lib/Cp949.h"

namespace textwidth {

int ofCodePoint(char32_t cp) {
  if (cp < 0x80) return 1;
  if (cp >= 0xAC00 && cp <= 0xD7A3) return 2;  // every Hangul syllable is in UHC
  if (cp > 0xFFFF) return 1;                     // outside the BMP: written as '?'
  return cp949::encode(QString(QChar(static_cast<char16_t>(cp)))).size() >= 2 ? 2 : 1;
}

QList<Cell> cells(QStringView text) {
  QList<Cell> out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    // Only a complete pair is joined; a lone surrogate becomes its own cell of width 1.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out.push_back({i, 2, ofCodePoint(QChar::surrogateToUcs4(c, text[i + 1]))});
      i += 2;
    } else {
      out.push_back({i, 1, c.isSurrogate() ? 1 : ofCodePoint(c.unicode())});
      ++i;
    }
  }
  return out;
}

QString sliceBytes(const QString& text, int from, int count, bool blankHalves) {
  QString out;
  if (count <= 0) return out;
  if (from < 0) from = 0;
  const qint64 end = qint64(from) + count;
  qint64 pos = 0;
  for (const Cell& c : cells(text)) {
    const qint64 cEnd = pos + c.width;
    if (cEnd <= from) {
      pos = cEnd;
      continue;
    }
    if (pos >= end) break;
    // Bytes 1 to 2 of two Hangul syllables touch one half of each, so with blankHalves the result
    // is two blanks.
    if (pos >= from && cEnd <= end)
      out += QStringView(text).mid(c.index, c.size);
    else if (blankHalves)
      out += QLatin1Char(' ');  // one byte of a two-byte character lies in the range
    pos = cEnd;
  }
  return out;
}

}  // namespace textwidth
