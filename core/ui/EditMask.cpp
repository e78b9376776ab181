/*
 * Implements formatted input as functions on text, without widgets. Mask's constructor turns a
 * format into slots, and shownFor() and textOf() convert between a value and the text on display.
 * The functions in masked bring the given EditState into range with fitted() and return a new
 * state, whose caret is a one-character selection on an editable slot or stands at the end. Those
 * in grouped take the digits out of the text, change them and let formatNumberText() rebuild it,
 * keeping the caret by the number of digits to its right.
 */
#include "core/ui/EditMask.h"

#include <QRegularExpression>

namespace editmask {

namespace {

constexpr QChar kDateSeparator = QLatin1Char('/');
constexpr QChar kTimeSeparator = QLatin1Char(':');

// Narrower than QChar::isDigit(), which also takes the digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isAsciiLetter(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
// Punctuation a user types or pastes between the parts of a value ("2024-1-5").
bool isSeparatorLike(QChar c) { return !c.isLetterOrNumber(); }
// Date punctuation stands for any other date punctuation of the format.
bool sameSeparator(QChar typed, QChar literal) {
  // So '-' or '.' typed where the format shows '/' counts as that separator, while ':' matches
  // only itself.
  static const QString dateish = QStringLiteral(".-/");
  return typed == literal || (dateish.contains(typed) && dateish.contains(literal));
}

QString firstLine(const QString& text) {
  QString t = text;
  const int nl = t.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  if (nl >= 0) t.truncate(nl);
  return t;
}

}  // namespace

// Depends on the characters before the index, hence the recursion. In "00/00;1;_" the ';' at 5 and
// 7 are field separators and the '1' and '_' after them field values. A ';' counts as a separator
// only among the last four characters; an earlier one is a literal. The escape test comes first,
// so a backslash makes the next character a literal, whatever it would otherwise mean.
FormatClass classifyFormatChar(const QString& format, int index) {
  const int n = format.size();
  if (index < 0 || index >= n) return FormatClass::None;
  const QChar c = format[index];
  if (c.unicode() > 0x7F) return FormatClass::Literal;
  if (index > 0 && format[index - 1] == QLatin1Char('\\') &&
      !(index > 1 && format[index - 2] == QLatin1Char('\\')))
    return FormatClass::Literal;
  if (c == QLatin1Char(';') && n >= 4 && index >= n - 4) return FormatClass::FieldSep;
  if (index > 0 && classifyFormatChar(format, index - 1) == FormatClass::FieldSep) return FormatClass::FieldValue;
  switch (c.unicode()) {
    case '/':
    case ':':
      return FormatClass::LocaleSep;
    case '!':
    case '<':
    case '>':
    case '\\':
      return FormatClass::Directive;
    case '#':
    case '9':
    case 'a':
    case 'c':
    case 'l':
      return FormatClass::Optional;
    case '0':
    case 'A':
    case 'C':
    case 'L':
      return FormatClass::Required;
    default:
      return FormatClass::Literal;
  }
}

// Full-width characters lie at a constant distance from ASCII: U+FF10 becomes 0x30, the digit 0.
// The ideographic space U+3000 is outside that range and is mapped by itself.
QString toHalfWidth(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
      c = QChar(char16_t(u - 0xFF01 + 0x21));
    else if (u == 0x3000)
      c = QLatin1Char(' ');
  }
  return out;
}

// ---------------------------------------------------------------- Mask

Mask::Mask(const QString& format) : format_(format) {
  // Case for the slots that follow: 0 as typed, 1 upper, 2 lower. It is copied into each editable
  // slot, so a later directive does not change earlier ones.
  int caseMode = 0;
  int separators = 0;
  bool firstFieldValue = true;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    switch (classifyFormatChar(format, i)) {
      case FormatClass::None:
        break;
      case FormatClass::Literal: {
        Slot s;
        s.formatChar = c;
        s.shown = c;
        slots_.push_back(s);
        break;
      }
      case FormatClass::LocaleSep: {
        Slot s;
        s.formatChar = c;
        s.shown = c == QLatin1Char('/') ? kDateSeparator : kTimeSeparator;
        slots_.push_back(s);
        break;
      }
      case FormatClass::FieldSep:
        ++separators;
        break;
      case FormatClass::FieldValue:
        // Only the first field value decides this: "00/00;0;_" gives values without the '/',
        // "00/00;1;_" values with it.
        if (firstFieldValue && c == QLatin1Char('0')) keepsLiterals_ = false;
        firstFieldValue = false;
        break;
      case FormatClass::Directive:
        // In "<>" the '<' first sets lower case and the '>' right after it then returns to case as
        // typed.
        if (c == QLatin1Char('!'))
          rightAligned_ = true;
        else if (c == QLatin1Char('>'))
          caseMode = (i > 0 && format[i - 1] == QLatin1Char('<')) ? 0 : 1;
        else if (c == QLatin1Char('<'))
          caseMode = 2;
        break;
      case FormatClass::Optional:
      case FormatClass::Required: {
        Slot s;
        s.formatChar = c;
        s.editable = true;
        s.required = classifyFormatChar(format, i) == FormatClass::Required;
        s.caseMode = caseMode;
        if (QStringLiteral("LlAaCc").contains(c)) takesLetters_ = true;
        slots_.push_back(s);
        break;
      }
    }
  }
  // The blank character needs both separators. In "00/00;1" the last character is also a field
  // value, but it belongs to the first field and must not become the blank.
  if (separators >= 2 && classifyFormatChar(format, format.size() - 1) == FormatClass::FieldValue)
    blank_ = format.back();
}

// Returns the number of slots when no editable one is left, which the callers use as the caret
// position at the end.
int Mask::nextEditable(int from) const {
  for (int i = qMax(0, from); i < slots_.size(); ++i)
    if (slots_[i].editable) return i;
  return slots_.size();
}

// The slot at the given index is not itself considered; -1 means that none lies before it.
int Mask::previousEditable(int before) const {
  for (int i = qMin(before, int(slots_.size())) - 1; i >= 0; --i)
    if (slots_[i].editable) return i;
  return -1;
}

// Returns the character as it is to be stored, with the case of the slot applied, or nothing when
// the slot refuses it.
std::optional<QChar> Mask::accept(int i, QChar c) const {
  if (!editable(i)) return std::nullopt;
  const Slot& s = slots_[i];
  // Positions hold single-byte characters; a Hangul syllable does not fit one.
  if (c.unicode() > 0x7F || c.unicode() < 0x20) return std::nullopt;
  auto cased = [&](QChar ch) {
    if (s.caseMode == 1) return ch.toUpper();
    if (s.caseMode == 2) return ch.toLower();
    return ch;
  };
  switch (s.formatChar.unicode()) {
    case '0':
    case '9':
      if (isAsciiDigit(c)) return c;
      return std::nullopt;
    case '#':
      if (isAsciiDigit(c) || c == QLatin1Char(' ') || c == QLatin1Char('+') || c == QLatin1Char('-')) return c;
      return std::nullopt;
    case 'L':
    case 'l':
      if (isAsciiLetter(c)) return cased(c);
      return std::nullopt;
    case 'A':
    case 'a':
      if (isAsciiLetter(c) || isAsciiDigit(c)) return cased(c);
      return std::nullopt;
    case 'C':
    case 'c':
      return cased(c);
    default:
      return std::nullopt;
  }
}

// Merges raw characters with the literals. Left-aligned with the blank '_', "1234" in "00/00/00"
// becomes "12/34/__": literals are inserted at their offset and missing characters appended.
QString Mask::applyFormat(const QString& raw, QChar blank) const {
  QString result = raw;
  const int n = slots_.size();
  if (!rightAligned_) {
    int off = 0;
    for (const Slot& s : slots_) {
      if (!s.editable) {
        result.insert(qMin(off, int(result.size())), s.shown);
      } else if (off >= result.size()) {
        result.append(blank);
      }
      ++off;
    }
    result.truncate(n);
  } else {
    // Right-aligned masks are walked from the end, where off counts the raw characters still
    // unused. "123" in "00/00" becomes "_1/23". Input that is too long loses characters on the
    // left here, on the right in the other branch.
    int off = result.size();
    for (int i = n - 1; i >= 0; --i) {
      const Slot& s = slots_[i];
      if (!s.editable) {
        result.insert(off, s.shown);
      } else if (off < 1) {
        result.prepend(blank);
      } else {
        --off;
      }
    }
    if (result.size() > n) result = result.right(n);
  }
  return result;
}

// Undoes applyFormat(). With the blank '_', "12/_4/__" first gives "12_4__", then "12_4" and
// finally "12 4": blanks at the open end go, while inner ones become spaces so that later
// characters keep their positions. A right-aligned mask loses its leading blanks instead.
QString Mask::stripFormat(const QString& shown) const {
  QString raw;
  for (int i = 0; i < shown.size(); ++i)
    if (i >= slots_.size() || slots_[i].editable) raw.append(shown[i]);
  if (!rightAligned_) {
    while (!raw.isEmpty() && raw.back() == blank_) raw.chop(1);
  } else {
    while (!raw.isEmpty() && raw.front() == blank_) raw.remove(0, 1);
  }
  if (blank_ != QLatin1Char(' ')) raw.replace(blank_, QLatin1Char(' '));
  return raw;
}

// Fits each part between two literals by itself, so short parts do not slide into their
// neighbours. "1/5/24" in "00/00/00" becomes "1_/5_/24", or "_1/_5/24" when right-aligned. A part
// that is too long is cut to its width.
QString Mask::fitValueToFormat(const QString& value, QChar blank) const {
  const int n = slots_.size();
  auto fitSub = [&](const QString& sub, int width) {
    if (sub.size() >= width) return rightAligned_ ? sub.right(width) : sub.left(width);
    const QString pad(width - sub.size(), blank);
    return rightAligned_ ? pad + sub : sub + pad;
  };
  QString out;
  int pos = 0;          // next unused character of value
  int prevLiteral = -1;  // slot of the previous literal
  bool allFound = true;
  for (int i = 0; i < n; ++i) {
    if (slots_[i].editable) continue;
    const int found = value.indexOf(slots_[i].shown, pos);
    if (found < 0) {
      allFound = false;
      break;
    }
    // The part's width is the number of slots between the two literals; for the first '/' of
    // "00/00/00" that is 2 - (-1) - 1 = 2.
    out += fitSub(value.mid(pos, found - pos), i - prevLiteral - 1);
    out += slots_[i].shown;
    pos = found + 1;
    prevLiteral = i;
  }
  if (allFound) {
    out += fitSub(value.mid(pos), n - prevLiteral - 1);
  } else {
    // The value lacks this literal: its remaining characters fill the remaining
    // positions in order, literals inserted where the format has them.
    for (int i = prevLiteral + 1; i < n; ++i) {
      if (!slots_[i].editable)
        out += slots_[i].shown;
      else if (pos < value.size())
        out += value[pos++];
      else
        out += blank;
    }
  }
  // Spaces in editable slots count as not filled in; a space that is itself a literal is kept.
  for (int i = 0; i < out.size(); ++i)
    if (slots_[i].editable && out[i] == QLatin1Char(' ')) out[i] = blank;
  return out;
}

// Returns the first required slot that is still unfilled, or -1 when the text is complete. A shown
// text that is too short counts as blank from its end on.
int Mask::checkMask(const QString& shown) const {
  for (int i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (!s.required) continue;
    const QChar c = i < shown.size() ? shown[i] : blank_;
    if (c == blank_) return i;
    // A space counts as unfilled too, except in a 'C' slot of a mask whose blank is another
    // character, where it can be told apart from the blank.
    if (c == QLatin1Char(' ') && !(s.formatChar == QLatin1Char('C') && blank_ != QLatin1Char(' '))) return i;
  }
  return -1;
}

// With kept literals the blanks become spaces, so an empty "00/00/00" field gives "  /  /  " and
// not an empty string.
QString Mask::textOf(const QString& shown) const {
  const QString raw = stripFormat(shown);
  return keepsLiterals_ ? applyFormat(raw, QLatin1Char(' ')) : raw;
}

QString Mask::shownFor(const QString& value) const {
  QString out = keepsLiterals_ ? fitValueToFormat(value, blank_) : applyFormat(value, blank_);
  // Forces exactly one character per slot; the loop below indexes slots_ by text position and
  // relies on it.
  out = out.leftJustified(slots_.size(), blank_, true);
  // Each position keeps only what it accepts.
  for (int i = 0; i < out.size(); ++i) {
    if (!slots_[i].editable) {
      out[i] = slots_[i].shown;
      continue;
    }
    const QChar c = out[i];
    if (c == blank_) continue;
    if (c == QLatin1Char(' ')) {
      out[i] = blank_;
      continue;
    }
    const auto taken = accept(i, c);
    out[i] = taken ? *taken : blank_;
  }
  return out;
}

// ---------------------------------------------------------------- masked editing

namespace masked {

namespace {

// Called first by the editing functions below, because a state may come with a text of another
// length or a selection outside it. The start is bounded before the length, which depends on it.
EditState fitted(const Mask& m, EditState s) {
  if (s.text.size() != m.displayLength()) s.text = m.shownFor(m.textOf(s.text));
  s.selStart = qBound(0, s.selStart, int(m.displayLength()));
  s.selLength = qBound(0, s.selLength, int(m.displayLength()) - s.selStart);
  return s;
}

// Gives a position without text; withCaret() adds the text. Selecting the one character under the
// caret makes the next key replace it.
EditState caretAt(const Mask& m, int pos) {
  EditState s;
  const int p = m.nextEditable(pos);
  if (p < m.displayLength()) {
    s.selStart = p;
    s.selLength = 1;
  } else {
    s.selStart = m.displayLength();
    s.selLength = 0;
  }
  return s;
}

EditState withCaret(const Mask& m, const QString& text, int pos) {
  EditState s = caretAt(m, pos);
  s.text = text;
  return s;
}

// Blanks every editable position of [from, to); true when something changed.
bool clearRange(const Mask& m, QString& text, int from, int to) {
  bool changed = false;
  // The range is clipped to the text, and literals are passed over, so callers may hand in any
  // selection.
  for (int i = qMax(0, from); i < qMin(to, int(text.size())); ++i) {
    if (m.editable(i) && text[i] != m.blank()) {
      text[i] = m.blank();
      changed = true;
    }
  }
  return changed;
}

}  // namespace

EditState normalise(const Mask& m, EditState s) {
  s = fitted(m, s);
  if (s.selLength == 0 || (s.selLength == 1 && !m.editable(s.selStart))) {
    // caretAt() returns a state with an empty text, so the text is saved over the call.
    const QString text = s.text;
    s = caretAt(m, s.selStart);
    s.text = text;
  }
  return s;
}

EditResult typeChar(const Mask& m, EditState s, QChar c) {
  s = fitted(m, s);
  EditResult r;
  // Several selected positions are blanked before the character is tried; the caret then goes to
  // the first editable one from the start of the selection.
  if (s.selLength > 1) {
    r.changed = clearRange(m, s.text, s.selStart, s.selStart + s.selLength);
    s = withCaret(m, s.text, s.selStart);
  }
  s = normalise(m, s);
  int p = s.selStart;
  if (p >= m.displayLength()) {
    r.state = s;
    r.accepted = false;
    return r;
  }
  // The slot itself is asked before any separator rule, so in a '#' slot '-' is stored as a sign
  // and does not jump.
  if (const auto taken = m.accept(p, c)) {
    if (s.text[p] != *taken) r.changed = true;
    s.text[p] = *taken;
    r.state = withCaret(m, s.text, p + 1);
    return r;
  }
  // The separator the caret has just been moved over is taken as typed: "2024.01.05"
  // typed in full fills the date.
  if (p > 0 && !m.editable(p - 1) && sameSeparator(c, m.slot(p - 1).shown)) {
    r.state = s;
    return r;
  }
  // A separator jumps past the next literal that it stands for.
  for (int i = p + 1; i < m.displayLength(); ++i) {
    // In "0000/00/00" with "2024/1" typed the caret is at 6; '-' finds the '/' at 7 and moves the
    // caret to 8, leaving the month as "1_". Only the nearest literal is tried, so a character
    // cannot skip a whole part.
    if (m.editable(i)) continue;
    if (sameSeparator(c, m.slot(i).shown)) {
      r.state = withCaret(m, s.text, i + 1);
      return r;
    }
    break;
  }
  r.state = s;
  r.accepted = false;
  return r;
}

// Positions are blanked and never closed up: what stands to the right keeps its place, as the
// literals require.
EditResult deleteKey(const Mask& m, EditState s) {
  s = fitted(m, s);
  EditResult r;
  if (s.selLength <= 1) {
    r.changed = clearRange(m, s.text, s.selStart, s.selStart + 1);
    r.state = normalise(m, s);
    return r;
  }
  r.changed = clearRange(m, s.text, s.selStart, s.selStart + s.selLength);
  r.state = withCaret(m, s.text, s.selStart);
  return r;
}

EditResult backspace(const Mask& m, EditState s) {
  s = fitted(m, s);
  EditResult r;
  if (s.selLength <= 1) {
    // Literals are stepped over: with the caret at 5 in "2024/01/05" the '4' at 3 is blanked, not
    // the '/'.
    const int p = m.previousEditable(s.selStart);
    if (p < 0) {
      r.state = normalise(m, s);
      return r;
    }
    r.changed = clearRange(m, s.text, p, p + 1);
    r.state = withCaret(m, s.text, p);
    return r;
  }
  r.changed = clearRange(m, s.text, s.selStart, s.selStart + s.selLength);
  r.state = withCaret(m, s.text, s.selStart);
  return r;
}

// Only blanks the selection; putting its text on the clipboard is not done here.
EditResult cut(const Mask& m, EditState s) {
  s = fitted(m, s);
  EditResult r;
  r.changed = clearRange(m, s.text, s.selStart, s.selStart + s.selLength);
  r.state = withCaret(m, s.text, s.selStart);
  return r;
}

// Lays the clipboard text over the slots from the caret on. "2024-1-5" in "0000/00/00" becomes
// "2024/1_/5_": the first '-' stands for the '/' at 4, the second ends the month early and moves
// on to 8. "20240105" has no separators, so the literals are passed without using up a character,
// giving "2024/01/05".
EditResult paste(const Mask& m, EditState s, const QString& clip) {
  s = fitted(m, s);
  EditResult r;
  const QString text = firstLine(toHalfWidth(clip)).trimmed();
  if (text.isEmpty()) {
    r.state = s;
    return r;
  }
  const int first = m.nextEditable(0);
  // The work is done on a copy, so s still holds the old text if nothing can be placed.
  QString out = s.text;
  int pos = s.selStart;
  // Pasted at the start of the field, the value replaces the whole field.
  if (pos <= first)
    clearRange(m, out, 0, m.displayLength());
  else
    clearRange(m, out, s.selStart, s.selStart + s.selLength);
  int i = 0;
  int placed = 0;
  bool partStarted = false;  // something was placed since the last literal
  while (i < text.size() && pos < m.displayLength()) {
    const QChar c = text[i];
    if (!m.editable(pos)) {
      // The format's literal is kept; a pasted separator in its place stands for it.
      if (c == m.slot(pos).shown || isSeparatorLike(c)) ++i;
      ++pos;
      partStarted = false;
      continue;
    }
    if (const auto taken = m.accept(pos, c)) {
      out[pos++] = *taken;
      ++i;
      ++placed;
      partStarted = true;
      continue;
    }
    // partStarted keeps a doubled separator, as in "2024--1", from skipping an empty part: the
    // second '-' is merely dropped.
    if (isSeparatorLike(c) && partStarted) {
      // A separator ends this part of the value early: go on after the next literal.
      int lit = pos + 1;
      while (lit < m.displayLength() && m.editable(lit)) ++lit;
      if (lit < m.displayLength()) {
        pos = lit + 1;
        partStarted = false;
      }
    }
    ++i;  // a character the position does not take is dropped
  }
  if (placed == 0) {  // nothing usable in the clipboard: the field stays as it was
    r.state = s;
    r.accepted = false;
    return r;
  }
  r.changed = out != s.text;
  r.state = withCaret(m, out, pos);
  return r;
}

EditState left(const Mask& m, EditState s) {
  s = fitted(m, s);
  // A longer selection collapses to its start without a further step; right() likewise goes to its
  // end.
  if (s.selLength > 1) return withCaret(m, s.text, s.selStart);
  const int p = m.previousEditable(s.selStart);
  if (p < 0) return normalise(m, s);
  return withCaret(m, s.text, p);
}

EditState right(const Mask& m, EditState s) {
  s = fitted(m, s);
  return withCaret(m, s.text, s.selStart + qMax(1, s.selLength));
}

EditState home(const Mask& m, EditState s, bool extend) {
  s = fitted(m, s);
  if (!extend) return withCaret(m, s.text, 0);
  // The old end of the selection stays fixed: start 3 and length 1 become start 0 and length 4.
  s.selLength = s.selStart + s.selLength;
  s.selStart = 0;
  return s;
}

EditState end(const Mask& m, EditState s, bool extend) {
  s = fitted(m, s);
  if (!extend) {
    // The caret goes behind the last slot, where typeChar() refuses characters and backspace()
    // still works.
    s.selStart = m.displayLength();
    s.selLength = 0;
    return s;
  }
  s.selLength = m.displayLength() - s.selStart;
  return s;
}

}  // namespace masked

// ---------------------------------------------------------------- digit grouping

namespace grouped {

namespace {

// A number taken apart for editing: its digits without separators, and its sign. Leading zeros may
// remain until shown() drops them.
struct Number {
  QString digits;
  bool negative = false;
};

// A '-' counts only before the first digit, so one inside the text does not turn the number
// negative.
Number numberOf(const QString& text) {
  Number n;
  for (QChar c : text) {
    if (isAsciiDigit(c))
      n.digits.append(c);
    else if (c == QLatin1Char('-') && n.digits.isEmpty())
      n.negative = true;
  }
  return n;
}

// Turns a caret index into a digit index: in "1,234" index 3 has two digits before it. This lets
// edits ignore the separators.
int digitsBefore(const QString& text, int index) {
  int count = 0;
  for (int i = 0; i < qMin(index, int(text.size())); ++i)
    if (isAsciiDigit(text[i])) ++count;
  return count;
}

// Where the caret goes in a regrouped text so that `right` digits stay to its right.
int caretFor(const QString& text, int right) {
  // In "12,345" three digits to the right give index 3, just behind the comma. If fewer digits
  // exist, the caret goes before the first one, not into the padding.
  if (right <= 0) return text.size();
  int seen = 0;
  int firstDigit = -1;
  for (int i = text.size() - 1; i >= 0; --i) {
    if (!isAsciiDigit(text[i])) continue;
    firstDigit = i;
    if (++seen == right) return i;
  }
  return firstDigit >= 0 ? firstDigit : text.size();
}

void dropLeadingZeros(QString& digits) {
  while (digits.size() > 1 && digits[0] == QLatin1Char('0')) digits.remove(0, 1);
}

// Rebuilds the text after an edit. The caret is counted from the right because grouping shifts the
// left side: a 9 typed after the 1 of "1,234" gives "19,234" with three digits still to the right
// of the caret.
EditResult shown(const QString& pattern, const Number& n, int right, const EditState& before) {
  EditResult r;
  QString digits = n.digits;
  dropLeadingZeros(digits);
  // Dropping leading zeros can leave fewer digits than were counted before.
  right = qMin(right, int(digits.size()));
  const QString value = (n.negative ? QStringLiteral("-") : QString()) + digits;
  r.state.text = formatNumberText(value, pattern);
  r.state.selStart = caretFor(r.state.text, right);
  r.state.selLength = 0;
  r.changed = r.state.text != before.text;
  return r;
}

// Removes the selected digits (and the sign when selected); returns the caret's digit index.
int removeSelection(const EditState& s, Number& n) {
  const int a = digitsBefore(s.text, s.selStart);
  const int b = digitsBefore(s.text, s.selStart + s.selLength);
  // Both ends are digit indexes, so a selection that holds only a comma removes nothing.
  n.digits.remove(a, b - a);
  const int minus = s.text.indexOf(QLatin1Char('-'));
  if (minus >= 0 && s.selLength > 0 && minus >= s.selStart && minus < s.selStart + s.selLength) n.negative = false;
  return a;
}

EditResult insertDigits(const QString& pattern, const EditState& s, const QString& digits, bool wantsMinus,
                        bool limit) {
  Number n = numberOf(s.text);
  const int oldCount = n.digits.size();
  const int at = removeSelection(s, n);
  // Taken after the selection is removed and before the new digits go in, so the caret ends up
  // behind them.
  const int right = n.digits.size() - at;
  if (wantsMinus) {
    // A sign is taken only in front of the first digit and only once. Selecting the old '-' and
    // typing a new one works, as the selection has cleared it by now.
    if (at != 0 || n.negative) {
      EditResult r;
      r.state = s;
      r.accepted = false;
      return r;
    }
    n.negative = true;
  }
  n.digits.insert(at, digits);
  QString check = n.digits;
  dropLeadingZeros(check);
  // Leading zeros do not use up room. A value already longer than the pattern can still be edited
  // as long as the digit count does not grow beyond what it was.
  if (limit && check.size() > capacity(pattern) && check.size() > oldCount) {
    EditResult r;
    r.state = s;
    r.accepted = false;
    return r;
  }
  return shown(pattern, n, right, s);
}

}  // namespace

bool isGroupingPattern(const QString& format) { return format.contains(QStringLiteral(",999")); }

// The number of digits the pattern has room for: 6 for "999,999".
int capacity(const QString& pattern) { return pattern.count(QLatin1Char('9')); }

// Fills the pattern from the right. With "999,999", "1234" becomes "  1,234", padded to the
// pattern's width, and "1234567" becomes "1,234,567", which may exceed that width. Filling stops
// with the last digit, so "123" gets no comma in front.
QString formatNumberText(const QString& value, const QString& pattern) {
  const QString pat = pattern.trimmed();
  QString v = toHalfWidth(value).trimmed();
  const bool negative = v.startsWith(QLatin1Char('-'));
  // Without decimal places in the pattern only the integer part is shown.
  if (!pat.contains(QLatin1Char('.'))) {
    const int point = v.indexOf(QLatin1Char('.'));
    // The decimals are cut off, not rounded: "12.7" shows as 12.
    if (point >= 0) v.truncate(point);
  }
  QString digits;
  for (QChar c : v)
    if (isAsciiDigit(c)) digits.append(c);

  QString result;
  int d = digits.size() - 1;
  int p = pat.size() - 1;
  int run = 0;  // digits since the last separator
  while (d >= 0 && p >= 0) {
    const QChar pc = pat[p--];
    if (pc == QLatin1Char('9')) {
      result.prepend(digits[d--]);
      ++run;
    } else if (pc == QLatin1Char(',') || pc == QLatin1Char('.') || pc == QLatin1Char('-')) {
      result.prepend(pc);
      run = 0;
    }
  }
  // Digits the pattern has no room for continue its grouping to the left.
  while (d >= 0) {
    // run carries on from the pattern's leftmost group, so a comma is set only once that group has
    // three digits.
    if (run == 3) {
      result.prepend(QLatin1Char(','));
      run = 0;
    }
    result.prepend(digits[d--]);
    ++run;
  }
  if (negative) result.prepend(QLatin1Char('-'));
  if (result.size() < pattern.size()) result = QString(pattern.size() - result.size(), QLatin1Char(' ')) + result;
  return result;
}

// The text is taken or refused as a whole: one unsuitable character, or a '-' after a digit or
// another '-', leaves the state unchanged.
EditResult typeText(const QString& pattern, EditState s, const QString& typed, bool limit) {
  QString digits;
  bool minus = false;
  for (QChar c : toHalfWidth(typed)) {
    if (isAsciiDigit(c)) {
      digits.append(c);
    } else if (c == QLatin1Char('-') && digits.isEmpty() && !minus) {
      minus = true;
    } else if (c == QLatin1Char(',')) {
      // the separators come by themselves
    } else {
      EditResult r;
      r.state = s;
      r.accepted = false;
      return r;
    }
  }
  // Commas alone count as accepted but change nothing.
  if (digits.isEmpty() && !minus) {
    EditResult r;
    r.state = s;
    return r;
  }
  return insertDigits(pattern, s, digits, minus, limit);
}

// More lenient than typeText(): characters other than digits are skipped, so "1,200 EA" gives
// 1200, and the pattern's capacity is not enforced.
EditResult paste(const QString& pattern, EditState s, const QString& clip) {
  QString v = firstLine(toHalfWidth(clip)).trimmed();
  if (!pattern.contains(QLatin1Char('.'))) {
    const int point = v.indexOf(QLatin1Char('.'));
    if (point >= 0) v.truncate(point);
  }
  QString digits;
  for (QChar c : v)
    if (isAsciiDigit(c)) digits.append(c);
  const bool minus = v.startsWith(QLatin1Char('-'));
  if (digits.isEmpty()) {
    EditResult r;
    r.state = s;
    r.accepted = false;
    return r;
  }
  EditResult r = insertDigits(pattern, s, digits, false, false);
  // The sign is added after the digits, and only if no digit stood before the caret; otherwise the
  // '-' is ignored and the digits still go in.
  if (minus && r.accepted && digitsBefore(s.text, s.selStart) == 0) {
    Number n = numberOf(r.state.text);
    n.negative = true;
    // The caret is counted again from the text just built, since setting the sign shifts the
    // characters but not the digits.
    r = shown(pattern, n, n.digits.size() - digitsBefore(r.state.text, r.state.selStart), s);
  }
  return r;
}

EditResult backspace(const QString& pattern, EditState s) {
  Number n = numberOf(s.text);
  if (s.selLength > 0) {
    const int at = removeSelection(s, n);
    return shown(pattern, n, n.digits.size() - at, s);
  }
  // Working by digit index skips the comma: with the caret right behind it in "1,234" the 1 is
  // removed, which leaves "234".
  const int at = digitsBefore(s.text, s.selStart);
  const int right = n.digits.size() - at;
  if (at > 0) {
    n.digits.remove(at - 1, 1);
  } else if (n.negative && s.text.indexOf(QLatin1Char('-')) < s.selStart) {
    // With no digit before the caret, a '-' there is what gets deleted.
    n.negative = false;
  } else {
    EditResult r;
    r.state = s;
    return r;
  }
  return shown(pattern, n, right, s);
}

EditResult deleteKey(const QString& pattern, EditState s) {
  Number n = numberOf(s.text);
  if (s.selLength > 0) {
    const int at = removeSelection(s, n);
    return shown(pattern, n, n.digits.size() - at, s);
  }
  const int at = digitsBefore(s.text, s.selStart);
  const int minus = s.text.indexOf(QLatin1Char('-'));
  // A sign at or after the caret goes before any digit does, and the caret then stands before the
  // first digit.
  if (n.negative && minus >= s.selStart) {
    n.negative = false;
    return shown(pattern, n, n.digits.size(), s);
  }
  if (at >= n.digits.size()) {
    EditResult r;
    r.state = s;
    return r;
  }
  n.digits.remove(at, 1);
  // The digits behind the caret have become one fewer, so the count is taken after the removal and
  // the caret stays before the next digit.
  return shown(pattern, n, n.digits.size() - at, s);
}

}  // namespace grouped

}  // namespace editmask
