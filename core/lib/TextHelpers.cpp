/*
 * Trims, pads, cuts, searches and reshapes short texts for fixed-width lines. The functions hold
 * no state and return new strings. Padding and copying measure with ByteLength and leave cutting
 * to textwidth::sliceBytes, while trimming, replacing and digit picking work directly on QChars.
 * Because the two measures differ for Hangul, a byte count must not be used as a QChar index.
 */
#include "core/lib/TextHelpers.h"

#include "core/lib/Cp949.h"
#include "core/lib/TextWidth.h"

namespace {

inline bool isTrimmed(QChar c) { return c.unicode() <= 0x20; }
inline bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
inline char16_t foldAsciiLetter(QChar c) {
  // Only A-Z are folded, by adding 32, so the comparison does not depend on a locale and keeps the
  // text length.
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
}

// Appends fill characters (a blank when the fill is 0) until `have` reaches `width`
// bytes; a two-byte fill that would overshoot leaves the last byte to a blank.
QString fillOf(QChar fill, int have, int width) {
  if (fill.isNull()) fill = QLatin1Char(' ');
  QString out;
  // With a two-byte fill, have 1 and width 4, one fill brings have to 3, a second would reach 5,
  // so the loop below adds one blank.
  const int fw = textwidth::ofCodePoint(fill.unicode());
  while (have + fw <= width) {
    out += fill;
    have += fw;
  }
  while (have < width) {
    out += QLatin1Char(' ');
    ++have;
  }
  return out;
}

}  // namespace

QString TrimText(const QString& text) {
  // The range is half-open. For a text of blanks only, b meets e in the first loop and the result
  // is empty.
  qsizetype b = 0, e = text.size();
  while (b < e && isTrimmed(text[b])) ++b;
  while (e > b && isTrimmed(text[e - 1])) --e;
  return text.mid(b, e - b);
}

QString TrimRightText(const QString& text) {
  qsizetype e = text.size();
  while (e > 0 && isTrimmed(text[e - 1])) --e;
  return text.left(e);
}

QString TrimLeftText(const QString& text) {
  qsizetype b = 0;
  while (b < text.size() && isTrimmed(text[b])) ++b;
  return text.mid(b);
}

QString Spaces(int n) { return n > 0 ? QString(n, QLatin1Char(' ')) : QString(); }

QString RepeatText(const QString& text, int n) { return n > 0 ? text.repeated(n) : QString(); }

bool IsBlank(const QString& text) {
  // The mask is compared before trimming because its dots would survive TrimText and make the text
  // look filled.
  return text == QLatin1String("    .  .  ") || TrimText(text).isEmpty();
}

int ByteLength(const QString& text) { return cp949::byteLength(text); }

QString CenterText(const QString& text, int width) {
  // For width 10 and a 5-byte text n is 2, which gives 2 + 5 + 2 = 9 bytes.
  const int n = (width - ByteLength(text)) / 2;
  return n > 0 ? Spaces(n) + text + Spaces(n) : text;
}

QString PadRight(const QString& text, int width, QChar fill) {
  const int len = ByteLength(text);
  if (len > width) return textwidth::sliceBytes(text, 0, width, true);
  return text + fillOf(fill, len, width);
}

QString PadLeft(const QString& text, int width, QChar fill) {
  const int len = ByteLength(text);
  if (len > width) return textwidth::sliceBytes(text, 0, width, true);
  return fillOf(fill, len, width) + text;
}

QString IntToStrPad(qint64 value, int width, QChar fill) {
  if (value < 0 && fill == QLatin1Char('0')) {
    // Zeros between the sign and the digits: "-005", never "00-5".
    const QString digits = QString::number(value).mid(1);
    // One byte of the width is kept for the sign. When the digits do not fit beside it, the signed
    // text is cut instead: -123 to width 2 gives "-1".
    const QString padded = PadLeft(digits, width - 1, fill);
    return width - 1 >= digits.size() ? QLatin1Char('-') + padded : QString::number(value).left(qMax(width, 0));
  }
  return PadLeft(QString::number(value), width, fill);
}

QString CopyPadded(const QString& text, int start, int count) {
  if (start < 1) start = 1;
  const int len = ByteLength(text);
  if (count <= 0) {
    if (count < 0 || start > len) return {};
    return textwidth::sliceBytes(text, start - 1, len - start + 1, true);
  }
  // The sum is made in 64 bits so that a large start and count cannot overflow int. For "abc",
  // start 3 and count 4, need is 6, three blanks are added and the result is "c" with three
  // blanks.
  const qint64 need = qint64(start) - 1 + count;
  const QString padded = need > len ? text + Spaces(int(need - len)) : text;
  return textwidth::sliceBytes(padded, start - 1, count, true);
}

QString ReplaceAll(const QString& text, const QString& oldText, const QString& newText) {
  if (oldText.isEmpty()) return text;
  QString out;
  out.reserve(text.size());
  const qsizetype n = oldText.size();
  qsizetype i = 0;
  while (i < text.size()) {
    // The length test comes first, so the letter loop never reads past the end of the text.
    bool match = i + n <= text.size();
    for (qsizetype k = 0; match && k < n; ++k)
      match = foldAsciiLetter(text[i + k]) == foldAsciiLetter(oldText[k]);
    if (match) {
      out += newText;
      i += n;
    } else {
      out += text[i];
      ++i;
    }
  }
  return out;
}

QString DigitsOnly(const QString& text, bool keepSign) {
  QString digits;
  digits.reserve(text.size());
  for (QChar c : text)
    if (isDigit(c)) digits += c;
  if (digits.isEmpty()) return QStringLiteral("0");
  // The sign is looked up in the original text, since digits has lost it: "-1,200" gives "-1200",
  // but "-0" stays "0".
  if (keepSign && TrimText(text).startsWith(QLatin1Char('-'))) {
    bool allZero = true;
    for (QChar c : digits) allZero = allZero && c == QLatin1Char('0');
    if (!allZero) digits.prepend(QLatin1Char('-'));
  }
  return digits;
}

bool IsAllDigits(const QString& text) {
  for (QChar c : text)
    if (!isDigit(c)) return false;
  return true;
}

QString WithParticle(const QString& word, const QString& withFinal, const QString& withoutFinal) {
  const QString t = word.trimmed();
  const char16_t last = t.isEmpty() ? 0 : t.back().unicode();
  if (last < 0xAC00 || last > 0xD7A3) return word + withFinal + QLatin1Char('(') + withoutFinal + QLatin1Char(')');
  // Unicode orders Hangul syllables in groups of 28 that begin with the one without a final
  // consonant: U+AC00 leaves 0 and takes withoutFinal, U+AC01 leaves 1 and takes withFinal.
  return word + ((last - 0xAC00) % 28 != 0 ? withFinal : withoutFinal);
}
