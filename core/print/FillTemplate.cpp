#include "core/print/FillTemplate.h"

#include "core/lib/DateTimeRule.h"
#include "core/lib/TextHelpers.h"

#include <cstdint>

namespace {

bool asciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

QChar foldLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

// Whether key stands in line at pos (a-z matched in either case).
bool keyAt(const QString& line, const QString& key, qsizetype pos) {
  if (pos + key.size() > line.size()) return false;
  for (qsizetype k = 0; k < key.size(); ++k)
    if (foldLetter(line[pos + k]) != foldLetter(key[k])) return false;
  return true;
}

// Position of key in line at or after from (a-z matched in either case), or -1.
qsizetype findKey(const QString& line, const QString& key, qsizetype from) {
  const qsizetype n = key.size();
  // A key's first character that is no letter a-z stands only as itself: the places
  // to look at are where the line holds it (keys start with their dot).
  const bool exactFirst = n > 0 && !asciiLetter(key[0]);
  for (qsizetype i = from; i + n <= line.size(); ++i) {
    if (exactFirst) {
      i = line.indexOf(key[0], i);
      if (i < 0 || i + n > line.size()) return -1;
    }
    if (keyAt(line, key, i)) return i;
  }
  return -1;
}

// Number of blanks in line starting at pos.
int blanksAt(const QString& line, qsizetype pos) {
  int n = 0;
  while (pos + n < line.size() && line[pos + n] == QLatin1Char(' ')) ++n;
  return n;
}

// Replaces every occurrence of one key, each once, left to right; first is where the
// key stands first in line (findKey from 0).
QString fillKey(const QString& line, const QString& key, const QString& value, bool blanks, qsizetype first) {
  const int keyWidth = ByteLength(key);
  const int valueWidth = ByteLength(value);
  QString out;
  out.reserve(line.size() + 16);
  qsizetype from = 0;
  for (qsizetype at = first; at >= 0; at = findKey(line, key, from)) {
    out += QStringView(line).mid(from, at - from);
    qsizetype end = at + key.size();
    QString replacement;
    if (blanks) {
      replacement = Spaces(keyWidth);
    } else if (valueWidth > keyWidth) {
      const int need = valueWidth - keyWidth;
      if (blanksAt(line, end) >= need) end += need;  // the value takes the blanks after the key
      replacement = value;
    } else {
      replacement = value + Spaces(keyWidth - valueWidth);
    }
    out += replacement;
    from = end;
  }
  out += QStringView(line).mid(from);
  return out;
}

bool asciiLetterOrDigit(QChar c) { return asciiLetter(c) || (c.unicode() >= u'0' && c.unicode() <= u'9'); }

// The characters that follow a "." in a line (a-z folded as findKey folds them): a key
// "." + c can stand in the line only where c is one of them. Anything past ASCII is
// taken as present.
class DotFollowers {
 public:
  explicit DotFollowers(const QString& line) {
    for (qsizetype i = line.indexOf(QLatin1Char('.')); i >= 0 && i + 1 < line.size();
         i = line.indexOf(QLatin1Char('.'), i + 1)) {
      const char16_t c = foldLetter(line[i + 1]).unicode();
      if (c < 128) bits_[c / 64] |= std::uint64_t(1) << (c % 64);
      else wide_ = true;
    }
  }
  bool mayHold(const QString& key) const {
    if (key.size() < 2 || key[0] != QLatin1Char('.')) return true;
    const char16_t c = foldLetter(key[1]).unicode();
    return c < 128 ? (bits_[c / 64] >> (c % 64)) & 1 : wide_;
  }

 private:
  std::uint64_t bits_[2] = {0, 0};
  bool wide_ = false;
};

}  // namespace

QString FillTemplate(const QString& line, const TemplateEntries& entries, int last, bool blanks) {
  const qsizetype count = (last < 0 || last >= entries.size()) ? entries.size() : last + 1;
  QString result = line;
  DotFollowers followers(result);
  for (qsizetype i = 0; i < count; ++i) {
    const TemplateEntry& e = entries[i];
    // A key the line does not hold leaves it as it is (most entries of a record's
    // list are not on any one line).
    if (e.key.isEmpty() || !followers.mayHold(e.key)) continue;
    const qsizetype first = findKey(result, e.key, 0);
    if (first < 0) continue;
    // A stored empty date or time prints blank, not as the marks of its box.
    result = fillKey(result, e.key, datetime::displayed(e.value), blanks, first);
    followers = DotFollowers(result);
  }
  return result;
}

QString FillFormLine(const QString& line, const TemplateEntries& entries) {
  QString form = line;
  for (qsizetype i = 0; i + 1 < form.size(); ++i) {
    if (form[i] != QLatin1Char('.') || !asciiLetter(form[i + 1])) continue;
    if (i > 0 && asciiLetterOrDigit(form[i - 1])) continue;
    qsizetype end = i + 2;
    while (end < form.size() && asciiLetterOrDigit(form[end])) ++end;
    bool filled = false;
    for (const TemplateEntry& e : entries)
      if (!e.key.isEmpty() && keyAt(line, e.key, i)) {
        filled = true;
        break;
      }
    if (!filled) form.replace(i, end - i, QString(end - i, QLatin1Char(' ')));
    i = end - 1;
  }
  return FillTemplate(form, entries);
}
