#pragma once
// The text rules of the edit control TxEdit, without widgets.
//
// A format such as "9999.99.99" or "99:99" fixes every position of the shown text:
// literals stay where they are, editable positions take the characters their class
// accepts, an empty position shows the blank character. A format containing ",999"
// ("9,999,999") is a digit-grouping pattern instead: the value is a number shown
// right-aligned with its separators.
//
// Editing works on an EditState (text plus selection); the widget maps keys to the
// operations below and shows the state they return.

#include <QChar>
#include <QString>
#include <QVector>
#include <optional>

namespace editmask {

// How one character of a format is read.
enum class FormatClass {
  None,          // past the end of the format
  Literal,       // shown as it stands
  FieldSep,      // ';' of the field part at the end of the format
  FieldValue,    // the character after such a ';'
  LocaleSep,     // '/' date separator, ':' time separator
  Directive,     // '!', '<', '>', '\' (takes no place in the shown text)
  Optional,      // '#', '9', 'a', 'c', 'l'
  Required,      // '0', 'A', 'C', 'L'
};

FormatClass classifyFormatChar(const QString& format, int index);

// Full-width forms (U+FF01..U+FF5E, as Korean input methods type them) become their
// ASCII characters; the ideographic space becomes a space.
QString toHalfWidth(const QString& text);

// One position of the shown text.
struct Slot {
  QChar formatChar;   // the format character ('9', '.', ...)
  bool editable = false;
  bool required = false;
  QChar shown;        // for literals: the character shown (locale separators mapped)
  int caseMode = 0;   // letters typed here: 0 as typed, 1 upper case, 2 lower case
};

class Mask {
 public:
  Mask() = default;
  explicit Mask(const QString& format);

  const QString& format() const { return format_; }
  bool isEmpty() const { return format_.isEmpty(); }
  int displayLength() const { return slots_.size(); }
  bool keepsLiterals() const { return keepsLiterals_; }
  QChar blank() const { return blank_; }
  bool rightAligned() const { return rightAligned_; }
  // True when some position takes letters (an input method is then useful).
  bool takesLetters() const { return takesLetters_; }

  const Slot& slot(int i) const { return slots_[i]; }
  bool editable(int i) const { return i >= 0 && i < slots_.size() && slots_[i].editable; }
  // The first editable position at or after from; displayLength() when none.
  int nextEditable(int from) const;
  // The last editable position before `before`; -1 when none.
  int previousEditable(int before) const;
  // The character position i takes for c (letters converted), or nothing.
  std::optional<QChar> accept(int i, QChar c) const;

  // The raw value placed into the format (literals inserted, missing positions blank).
  QString applyFormat(const QString& raw, QChar blank) const;
  // The raw value of a shown text: literals removed, trailing blanks (leading ones when
  // right-aligned) removed, other blanks turned into spaces.
  QString stripFormat(const QString& shown) const;
  // A value that carries the format's literals ("2024.1.5") fitted into the format
  // ("2024.1 .5 "). Where the value lacks a literal, its remaining characters fill the
  // remaining positions in order, so "20240105" gives "2024.01.05": no character that
  // fits is dropped while a position is free.
  QString fitValueToFormat(const QString& value, QChar blank) const;
  // -1 when every required position is filled, else the offset of the first empty one.
  int checkMask(const QString& shown) const;

  // What the control's Text reads from the shown text, and what it shows for a value.
  QString textOf(const QString& shown) const;
  QString shownFor(const QString& value) const;

 private:
  QString format_;
  QVector<Slot> slots_;
  bool keepsLiterals_ = true;
  QChar blank_ = QLatin1Char(' ');
  bool rightAligned_ = false;
  bool takesLetters_ = false;
};

// Text and selection of the control. The caret of a format field is shown as a
// one-character selection on an editable position.
struct EditState {
  QString text;
  int selStart = 0;
  int selLength = 0;
  friend bool operator==(const EditState&, const EditState&) = default;
};

struct EditResult {
  EditState state;
  bool accepted = true;   // false: the key was refused (the control beeps)
  bool changed = false;   // the text changed
};

// Editing inside a format.
namespace masked {
// Caret on a literal or without selection: select the next editable position, or an
// empty selection at the end.
EditState normalise(const Mask& m, EditState s);
EditResult typeChar(const Mask& m, EditState s, QChar c);
EditResult deleteKey(const Mask& m, EditState s);
EditResult backspace(const Mask& m, EditState s);
EditResult paste(const Mask& m, EditState s, const QString& clip);
EditResult cut(const Mask& m, EditState s);   // the selection is cleared (the caller copies it first)
EditState left(const Mask& m, EditState s);
EditState right(const Mask& m, EditState s);
EditState home(const Mask& m, EditState s, bool extend);
EditState end(const Mask& m, EditState s, bool extend);
}  // namespace masked

// Digit grouping.
namespace grouped {
// True for patterns such as "999,999,999".
bool isGroupingPattern(const QString& format);
// Number of digits the pattern holds.
int capacity(const QString& pattern);
// The value's digits placed into the pattern from the right, a leading '-' kept,
// filled on the left with spaces to the pattern's length. Every digit of the integer
// part is kept: digits beyond the pattern continue its grouping to the left
// ("9,999" with "7654321" gives "7,654,321"). Digits after a decimal point are
// dropped when the pattern has no decimal places ("999,999" with "5678.9" gives
// "  5,678"); anything else that is not a digit is discarded.
QString formatNumberText(const QString& value, const QString& pattern);

// Editing keeps the caret beside the same digit while the number is regrouped. Typed
// digits past the pattern's are refused, unless limit is false (the form then refuses
// a longer number itself, with a message).
EditResult typeText(const QString& pattern, EditState s, const QString& typed, bool limit = true);
EditResult paste(const QString& pattern, EditState s, const QString& clip);
EditResult backspace(const QString& pattern, EditState s);
EditResult deleteKey(const QString& pattern, EditState s);
}  // namespace grouped

}  // namespace editmask
