/*
 * Reads numbers from loosely written text and writes numbers as text by masks, patterns, thousands
 * groups or Hangul numerals. The lenient readers report no errors: integers out of range are
 * clamped to the nearest limit and unreadable text becomes 0. Masks work on the characters of a
 * text, while FormatNumberPattern takes a double and rounds its decimal digits. Where a signed
 * 64-bit value is spelled out, its magnitude is held unsigned, because the lowest value has no
 * positive counterpart.
 */
#include "core/lib/NumberText.h"

#include "core/lib/TextHelpers.h"

#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

inline bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Sign and magnitude as the lenient reading rules find them; the magnitude saturates
// just above the 64-bit range.
struct LenientNumber {
  bool negative = false;
  quint64 magnitude = 0;
};

// Everything from the first dot on is cut off and characters other than digits are skipped, so
// "-1,234.56" reads as minus 1234. Blank text reads as 0.
LenientNumber readLenient(const QString& text) {
  LenientNumber n;
  if (IsBlank(text)) return n;
  QString t = TrimText(text);
  const qsizetype dot = t.indexOf(QLatin1Char('.'));
  if (dot >= 0) t.truncate(dot);
  constexpr quint64 kCap = quint64(std::numeric_limits<qint64>::max()) + 1;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    // A minus counts only as the first character after trimming; "1-2" reads as 12.
    if (i == 0 && c == QLatin1Char('-')) {
      n.negative = true;
      continue;
    }
    if (!isDigit(c)) continue;
    const quint64 d = c.unicode() - '0';
    // The test comes before the multiplication, so the product cannot overflow. Once the magnitude
    // is at the cap it stays there, one above the largest qint64, which lets the caller recognise
    // it.
    n.magnitude = n.magnitude > (kCap - d) / 10 ? kCap : n.magnitude * 10 + d;
  }
  return n;
}

}  // namespace

qint64 StrToInt64Lenient(const QString& text) {
  const LenientNumber n = readLenient(text);
  constexpr quint64 kMax = quint64(std::numeric_limits<qint64>::max());
  if (n.negative) {
    // A magnitude of 2^63 does not fit a qint64, so the lowest value is returned directly instead
    // of being negated.
    if (n.magnitude > kMax) return std::numeric_limits<qint64>::min();
    return -qint64(n.magnitude);
  }
  return n.magnitude > kMax ? std::numeric_limits<qint64>::max() : qint64(n.magnitude);
}

qint32 StrToIntLenient(const QString& text) {
  const qint64 v = StrToInt64Lenient(text);
  if (v > std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
  if (v < std::numeric_limits<qint32>::min()) return std::numeric_limits<qint32>::min();
  return qint32(v);
}

double StrToFloatLenient(const QString& text) {
  QString t = text;
  t.remove(QLatin1Char(','));
  t = TrimText(t);
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  // The parser also accepts texts for infinity and not-a-number; these become 0 like unreadable
  // text.
  return ok && std::isfinite(v) ? v : 0.0;
}

namespace {

// Fills the mask from its right end. With mask "999,999", "1234567" gives "1,234,567", the first
// comma coming from the loop past the mask, and "12" gives five blanks and "12".
QString groupByMask(const QString& value, const QString& mask) {
  const QString m = TrimText(mask);
  // The value's digits 0-9 alone, as DigitsOnly keeps them ("0" when there is none).
  QVarLengthArray<QChar, 32> digits;
  for (QChar c : value)
    if (isDigit(c)) digits.append(c);
  if (digits.isEmpty()) digits.append(QLatin1Char('0'));
  const qsizetype nines = m.count(QLatin1Char('9'));
  // Digits beyond the mask are shown, but not the zeros in front of them.
  qsizetype first = 0;
  while (digits.size() - first > nines && digits.size() - first > 1 && digits[first] == QLatin1Char('0')) ++first;
  const QStringView d = QStringView(digits.constData(), digits.size()).mid(first);

  // Built from the right into a buffer long enough for every mark of the mask, every
  // digit, a comma for each three beyond the mask and the sign.
  const qsizetype room = m.size() + d.size() + d.size() / 3 + 2;
  QVarLengthArray<QChar, 64> buffer(room);
  qsizetype at = room;
  qsizetype i = m.size() - 1, j = d.size() - 1;
  int sinceSeparator = 0;
  while (i >= 0 && j >= 0) {
    const QChar c = m[i--];
    if (c == QLatin1Char('9')) {
      buffer[--at] = d[j--];
      ++sinceSeparator;
    } else if (c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-')) {
      buffer[--at] = c;
      // Counting restarts at each mark of the mask, so the grouping past the mask continues from
      // its leftmost mark.
      sinceSeparator = 0;
    }
  }
  while (j >= 0) {  // the mask is used up: keep grouping by three
    if (sinceSeparator >= 3) {
      buffer[--at] = QLatin1Char(',');
      sinceSeparator = 0;
    }
    buffer[--at] = d[j--];
    ++sinceSeparator;
  }
  bool allZero = true;
  for (QChar c : d) allZero = allZero && c == QLatin1Char('0');
  // A value whose digits are all zero gets no minus sign.
  if (!allZero && TrimText(value).startsWith(QLatin1Char('-'))) buffer[--at] = QLatin1Char('-');
  // Right-aligned to the mask's width (what was built is ASCII: one byte a character).
  const qsizetype built = room - at;
  // The width is that of the untrimmed mask, so blanks around it widen the result. A longer result
  // is never cut.
  const qsizetype shortBy = std::max<qsizetype>(0, ByteLength(mask) - built);
  QString out(shortBy + built, QLatin1Char(' '));
  std::copy(buffer.constData() + at, buffer.constData() + room, out.data() + shortBy);
  return out;
}

// Fills from the left and stops when the value is used up, so "2024" under "9999.99.99" gets no
// trailing dot. A '9' takes whatever character comes next, digit or not.
QString fillByMask(const QString& value, const QString& mask) {
  QString out;
  qsizetype i = 0, j = 0;
  while (i < mask.size() && j < value.size()) {
    const QChar c = mask[i++];
    if (c == QLatin1Char('9')) {
      out += value[j++];
    } else if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(':')) {
      out += c;
      // A separator already in the value is consumed with the mask's own, so "20240131" and
      // "2024.01.31" both give "2024.01.31" under "9999.99.99".
      if (value[j] == c) ++j;
    }
  }
  return out;
}

}  // namespace

QString FormatByMask(const QString& value, const QString& mask) {
  if (mask.contains(QLatin1String(",999"))) return groupByMask(value, mask);
  return fillByMask(value, mask);
}

QString IncrementCode(const QString& code) {
  const QString t = TrimText(code);
  if (IsBlank(t)) return QStringLiteral("1");
  qsizetype k = t.size();
  while (k > 0 && isDigit(t[k - 1])) --k;
  if (k == t.size()) {
    // Without a digit at the end, a code that lost blanks in trimming has room for the "1": "ABC "
    // gives "ABC1". Otherwise the first character makes way for it: "ABC" gives "BC1". A surrogate
    // pair is removed as one character, since half of it would be invalid text.
    if (code.size() != t.size()) return t + QLatin1Char('1');
    const qsizetype first = t.size() > 1 && t[0].isHighSurrogate() && t[1].isLowSurrogate() ? 2 : 1;
    return t.mid(first) + QLatin1Char('1');
  }
  QString run = t.mid(k);
  qsizetype p = run.size() - 1;
  // Adds one with carry on the text itself, so leading zeros survive and the length of the number
  // is not limited: "A099" gives "A100".
  for (; p >= 0; --p) {
    if (run[p] != QLatin1Char('9')) {
      run[p] = QChar(run[p].unicode() + 1);
      break;
    }
    run[p] = QLatin1Char('0');
  }
  // All digits were nines, so the code grows by one character: "A99" gives "A100".
  if (p < 0) run.prepend(QLatin1Char('1'));
  return t.left(k) + run;
}

QString AmountToHangul(qint64 amount) {
  static const char* const kNumerals[] = {"", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};
  static const char* const kPlaces[] = {"", "십", "백", "천"};
  static const char* const kGroups[] = {"", "만", "억", "조", "경"};
  const bool negative = amount < 0;
  // Subtracting in unsigned arithmetic also gives the right magnitude for the lowest qint64, where
  // a signed negation would overflow.
  quint64 m = negative ? quint64(0) - quint64(amount) : quint64(amount);
  int digits[20] = {};
  int count = 0;
  while (m > 0) {
    digits[count++] = int(m % 10);
    m /= 10;
  }
  QString out;
  for (int q = 0; q < count; ++q) {
    // Digits run from the lowest up, in groups of four: the place picks ten, hundred or thousand,
    // the group picks the larger unit.
    const int place = q % 4, group = q / 4;
    const int d = digits[q];
    if (d == 0) {
      // The group's name hangs on its lowest digit. When that digit is 0, the name is still needed
      // if a higher digit of the group is not: 100000 gives "십만".
      if (place == 0 && group > 0) {
        bool groupUsed = false;
        for (int k = q + 1; k < q + 4 && k < count; ++k) groupUsed = groupUsed || digits[k] != 0;
        if (groupUsed) out.prepend(QString::fromUtf8(kGroups[group]));
      }
      continue;
    }
    QString piece;
    // A one is left unspoken before 십, 백 and 천 in the two lowest groups only: 1000 is "천", but
    // 10000 is "일만" and 100000000000 is "일천억".
    if (!(d == 1 && place != 0 && group < 2)) piece += QString::fromUtf8(kNumerals[d]);
    piece += QString::fromUtf8(kPlaces[place]);
    if (place == 0) piece += QString::fromUtf8(kGroups[group]);
    out.prepend(piece);
  }
  if (out.isEmpty()) return QStringLiteral("영");
  return negative ? QLatin1Char('-') + out : out;
}

QString GroupThousands(qint64 value) {
  const bool negative = value < 0;
  const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
  QString digits = QString::number(magnitude);
  // Working from the right keeps the positions still to come valid, and i > 0 prevents a comma at
  // the front.
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  return negative ? QLatin1Char('-') + digits : digits;
}

qint64 TaxOfTotal(qint64 amount) {
  // round(a * 10 / 11 + 1/2) = round((20a + 11) / 22), halves to even, in exact integers.
  // With a = 11k + s (0 <= s <= 10): (20a + 11) / 22 = 10k + (20s + 11) / 22.
  qint64 k = amount / 11, s = amount % 11;
  // Division truncates toward zero, so a negative remainder is moved into 0 to 10: for -1, k = 0
  // and s = -1 become k = -1 and s = 10.
  if (s < 0) {
    s += 11;
    --k;
  }
  const qint64 n = 20 * s + 11;
  // Splitting off multiples of 11 avoids computing 20 * amount, which could overflow. For 1000, k
  // = 90 and s = 10 give n = 211, q = 909 and r = 13; q rounds up to 910 and the result is 90.
  qint64 q = 10 * k + n / 22;
  const qint64 r = n % 22;
  if (r * 2 > 22 || (r * 2 == 22 && q % 2 != 0)) ++q;
  return amount - q;
}

QString FormatNumberPattern(double value, const QString& pattern) {
  if (!std::isfinite(value)) return QString();
  const qsizetype point = pattern.indexOf(QLatin1Char('.'));
  const QString intPart = point < 0 ? pattern : pattern.left(point);
  const QString fracPart = point < 0 ? QString() : pattern.mid(point + 1);
  const bool grouping = intPart.contains(QLatin1Char(','));
  int minInt = 0;
  bool seenZero = false;
  for (QChar c : intPart) {
    if (c == QLatin1Char('0')) seenZero = true;
    // Places count from the first '0' on: "#,##0" asks for at least one integer digit, "0,000" for
    // four.
    if (seenZero && (c == QLatin1Char('0') || c == QLatin1Char('#'))) ++minInt;
  }
  int maxFrac = 0, minFrac = 0;
  for (QChar c : fracPart) {
    if (c == QLatin1Char('#') || c == QLatin1Char('0')) ++maxFrac;
    // The last '0' sets the minimum, so a '#' before it counts too: "0.0#" shows one or two
    // decimals.
    if (c == QLatin1Char('0')) minFrac = maxFrac;
  }

  // The value's decimal digits as its shortest faithful form shows them (15
  // significant digits), then rounded on those decimal digits: 2.675 rounds to 2.68
  // although its binary form lies just below.
  const bool negative = value < 0;
  QByteArray digits = QByteArray::number(std::fabs(value), 'f', 20);
  {
    // Keep 15 significant digits.
    QByteArray g = QByteArray::number(std::fabs(value), 'g', 15);
    // The 'g' form switches to an exponent for very large or very small values; those are written
    // out with 15 decimals instead.
    if (!g.contains('e')) digits = g;
    else digits = QByteArray::number(std::fabs(value), 'f', 15);
  }
  qsizetype dot = digits.indexOf('.');
  QByteArray whole = dot < 0 ? digits : digits.left(dot);
  QByteArray frac = dot < 0 ? QByteArray() : digits.mid(dot + 1);
  if (frac.size() > maxFrac) {
    // The first dropped digit decides. For 2.675 with two places it is 5, so "267" becomes "268"
    // and is split again into "2" and "68".
    const bool up = frac.at(maxFrac) >= '5';
    frac.truncate(maxFrac);
    if (up) {
      // Add one at the last kept place, carrying into the integer part.
      QByteArray all = whole + frac;
      qsizetype i = all.size() - 1;
      for (; i >= 0; --i) {
        if (all[i] == '9') {
          all[i] = '0';
        } else {
          all[i] = char(all[i] + 1);
          break;
        }
      }
      if (i < 0) all.prepend('1');
      // The split counts from the right because a carry may have lengthened the number: 9.99 with
      // one place becomes "100", then "10" and "0".
      whole = all.left(all.size() - maxFrac);
      frac = all.right(maxFrac);
    }
  }
  while (whole.size() > 1 && whole.startsWith('0')) whole.remove(0, 1);
  // A lone zero is dropped so that the pattern decides whether it shows: 0.5 gives ".5" with
  // "#.##" and "0.50" with "0.00".
  if (whole == "0") whole.clear();
  while (whole.size() < minInt) whole.prepend('0');
  while (frac.size() > minFrac && frac.endsWith('0')) frac.chop(1);
  while (frac.size() < minFrac) frac.append('0');

  QString out;
  if (grouping) {
    for (qsizetype i = 0; i < whole.size(); ++i) {
      if (i > 0 && (whole.size() - i) % 3 == 0) out += QLatin1Char(',');
      out += QLatin1Char(whole[i]);
    }
  } else {
    out = QString::fromLatin1(whole);
  }
  if (!frac.isEmpty()) out += QLatin1Char('.') + QString::fromLatin1(frac);
  // The sign is decided on the rounded digits, so -0.001 with "0.00" gives "0.00" without a minus.
  const bool nonZero = std::any_of(whole.begin(), whole.end(), [](char c) { return c != '0'; }) ||
                       std::any_of(frac.begin(), frac.end(), [](char c) { return c != '0'; });
  if (negative && nonZero) out.prepend(QLatin1Char('-'));
  return out;
}
