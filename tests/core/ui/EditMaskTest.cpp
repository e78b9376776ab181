/*
 * Checks the rules behind masked and digit-grouped input without any widget. A Mask is built from
 * a format string and turns a stored value into the shown text and back. The masked functions take
 * a mask and an EditState (text, selection start and length) and return the next state, so a row
 * of key presses is a chain of such calls. The grouped functions do the same for numbers with
 * thousands separators, led by a pattern such as 999,999. Most checks are tables of input,
 * expected text and caret.
 */
#include "core/ui/EditMask.h"

#include <gtest/gtest.h>

using namespace editmask;

// Readable QStrings in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The literals here hold Hangul and full-width characters in UTF-8, which have to be decoded as
// such.
QString q(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST(EditMaskFormat, ParsesTheProgramsFormats) {
  struct Case {
    const char* format;
    int displayLength;
    const char* emptyShown;
  };
  // With an empty value each digit position shows a blank and the literals stay: 99:99 gives two
  // blanks, a colon and two blanks.
  const Case cases[] = {
      {"9999.99.99", 10, "    .  .  "},  {"9999.99", 7, "    .  "},
      {"99:99", 5, "  :  "},             {"999-99-99999", 12, "   -  -     "},
      {"999999-9999999", 14, "      -       "}, {"###-###", 7, "   -   "},
      {"999", 3, "   "},
  };
  for (const Case& c : cases) {
    const Mask m(q(c.format));
    EXPECT_EQ(m.displayLength(), c.displayLength) << c.format;
    EXPECT_TRUE(m.keepsLiterals()) << c.format;
    EXPECT_EQ(m.blank(), QLatin1Char(' ')) << c.format;
    EXPECT_EQ(m.shownFor(QString()), q(c.emptyShown)) << c.format;
    // These masks keep their literals, so the text of an empty field is not empty: it still has
    // the separators and blanks.
    EXPECT_EQ(m.textOf(m.shownFor(QString())), q(c.emptyShown)) << c.format;
    // -1 means that no position fails. The 9 and # positions may stay blank, so an empty field
    // passes.
    EXPECT_EQ(m.checkMask(m.shownFor(QString())), -1) << c.format;
  }
}

TEST(EditMaskFormat, FieldPartsDirectivesAndClasses) {
  // The leading ! aligns to the right and > turns letters into capitals. After the mask come two
  // fields: 0 leaves the literals out of the text, and _ is the blank. The display is 5 long: two
  // letters, the dash and two digits.
  const Mask m(q("!>LL-00;0;_"));
  EXPECT_TRUE(m.rightAligned());
  EXPECT_FALSE(m.keepsLiterals());
  EXPECT_EQ(m.blank(), QLatin1Char('_'));
  EXPECT_EQ(m.displayLength(), 5);
  EXPECT_EQ(m.accept(0, QLatin1Char('k')), QLatin1Char('K'));
  EXPECT_FALSE(m.accept(0, QLatin1Char('7')));
  EXPECT_FALSE(m.accept(2, QLatin1Char('x')));  // a literal
  EXPECT_EQ(m.accept(3, QLatin1Char('7')), QLatin1Char('7'));
  // The result is the index of the first position that fails: the required digit at 4 is still
  // blank.
  EXPECT_EQ(m.checkMask(q("AB-1_")), 4);
  EXPECT_EQ(m.checkMask(q("AB-12")), -1);
  // Without literals in Text, right-aligned: blanks are added and stripped at the left.
  EXPECT_EQ(m.applyFormat(q("B12"), QLatin1Char('_')), q("_B-12"));
  // Both the blank on the left and the dash are taken out, which undoes the applyFormat above.
  EXPECT_EQ(m.stripFormat(q("_B-12")), q("B12"));
  EXPECT_EQ(m.textOf(q("_B-12")), q("B12"));

  // The second argument is a zero-based index into the format. The backslash at 0 makes the 9 at 1
  // a literal instead of a digit position.
  EXPECT_EQ(classifyFormatChar(q("\\99"), 1), FormatClass::Literal);
  EXPECT_EQ(classifyFormatChar(q("99/99"), 2), FormatClass::LocaleSep);
  EXPECT_EQ(classifyFormatChar(q("99;1"), 2), FormatClass::FieldSep);
  EXPECT_EQ(classifyFormatChar(q("99;1"), 3), FormatClass::FieldValue);
  EXPECT_EQ(classifyFormatChar(q("9;99999"), 1), FormatClass::Literal);  // not in the last four
  EXPECT_EQ(classifyFormatChar(q("년99"), 0), FormatClass::Literal);
  // An index past the end of the format is allowed and has a class of its own.
  EXPECT_EQ(classifyFormatChar(q("99"), 5), FormatClass::None);
  // A Hangul syllable does not fit a one-byte position.
  EXPECT_FALSE(Mask(q("cc")).accept(0, QChar(0xAC00)));
  EXPECT_EQ(Mask(q("#")).accept(0, QLatin1Char('-')), QLatin1Char('-'));
}

TEST(EditMaskFormat, SettingTextFitsTheValue) {
  struct Case {
    const char* format;
    const char* value;
    const char* shown;
  };
  // Literals in the value mark where a part ends: "1" in 2024.1.5 is filled up with a blank on the
  // right, and 123 in 2024.123.456 loses its 3 instead of pushing it into the day. Where a literal
  // is missing, the digits run on into the next part, as 0105 does after "2024.".
  const Case cases[] = {
      {"9999.99.99", "2024.1.5", "2024.1 .5 "},
      {"9999.99.99", "2024.01.05", "2024.01.05"},
      {"9999.99.99", "", "    .  .  "},
      {"9999.99.99", "    .  .  ", "    .  .  "},
      // A value without the literals fills the positions in order: no digit is dropped.
      {"9999.99.99", "20240105", "2024.01.05"},
      {"9999.99.99", "2024015", "2024.01.5 "},
      {"9999.99.99", "2024.0105", "2024.01.05"},
      // What a position does not take becomes blank.
      {"9999.99.99", "2O24.ab.0x", "2 24.  .0 "},
      {"9999.99.99", "2024.123.456", "2024.12.45"},
      {"99:99", "9:5", "9 :5 "},
      {"99:99", "0930", "09:30"},
      {"999-99-99999", "123-45-67890", "123-45-67890"},
      {"999-999", "123456", "123-456"},
  };
  for (const Case& c : cases) {
    const Mask m(q(c.format));
    EXPECT_EQ(m.shownFor(q(c.value)), q(c.shown)) << c.format << " <- " << c.value;
    EXPECT_EQ(m.textOf(m.shownFor(q(c.value))), q(c.shown)) << c.format << " <- " << c.value;
  }
}

TEST(EditMaskFormat, FullWidthCharactersBecomeAscii) {
  // Full-width forms lie 0xFEE0 above their ASCII characters (U+FF12 becomes 0x32, the digit 2).
  // The ideographic space, U+3000, is outside that block and needs a rule of its own. The plain x
  // stays as it is.
  EXPECT_EQ(toHalfWidth(q("２０２４．０１－Ａ　x")), q("2024.01-A x"));
}

// ------------------------------------------------------------------ masked editing

namespace {

struct Step {
  const char* keys;  // typed characters; '<' backspace, '>' delete, '[' left, ']' right
  const char* text;
  int selStart;
};

// Feeds the keys one by one, each step starting from the state the last one left. The refused flag
// is only ever set, never cleared, so the caller has to start it at false.
EditState run(const Mask& m, EditState s, const char* keys, bool* refused = nullptr) {
  for (const char* k = keys; *k; ++k) {
    EditResult r;
    switch (*k) {
      case '<': r = masked::backspace(m, s); break;
      case '>': r = masked::deleteKey(m, s); break;
      case '[': r.state = masked::left(m, s); break;
      case ']': r.state = masked::right(m, s); break;
      default: r = masked::typeChar(m, s, QLatin1Char(*k)); break;
    }
    if (!r.accepted && refused) *refused = true;
    s = r.state;
  }
  return s;
}

}  // namespace

TEST(EditMaskEditing, TypingIntoADateField) {
  const Mask m(q("9999.99.99"));
  // In "2024.1.5" the caret has already moved to 5 when the first dot comes, so that dot changes
  // nothing; the second takes it from 6 to 8. In "20240105[[[>" the caret goes from 10 to 9, 8 and
  // then 6, past the literal at 7, and delete blanks position 6 where it stands.
  const struct {
    const char* keys;
    const char* text;
    int caret;
  } cases[] = {
      {"20240105", "2024.01.05", 10},
      {"2024", "2024.  .  ", 5},      // the caret skips the literal
      {"2024.1.5", "2024.1 .5 ", 9},  // '.' jumps to the next part
      {"2024-1-5", "2024.1 .5 ", 9},  // other date punctuation does too
      {"2024x", "2024.  .  ", 5},     // a letter is refused
      {"2024<", "202 .  .  ", 3},     // backspace steps back over the literal
      {"2024[[9", "2094.  .  ", 3},
      {"20240105[[[>", "2024.0 .05", 6},
      {"202401051", "2024.01.05", 10},  // nothing fits past the end
      {"<<<", "    .  .  ", 0},
  };
  for (const auto& c : cases) {
    // Starts from a bare caret at 0; normalise turns it into the state a field has when it is
    // entered.
    EditState s = masked::normalise(m, {m.shownFor(QString()), 0, 0});
    s = run(m, s, c.keys);
    EXPECT_EQ(s.text, q(c.text)) << c.keys;
    EXPECT_EQ(s.selStart, c.caret) << c.keys;
    // Inside the field the caret is a selection of the one position it stands on; past the last
    // position there is nothing to select.
    EXPECT_EQ(s.selLength, c.caret < m.displayLength() ? 1 : 0) << c.keys;
  }
}

TEST(EditMaskEditing, RefusedKeysAreReported) {
  const Mask m(q("99:99"));
  bool refused = false;
  EditState s = run(m, masked::normalise(m, {m.shownFor(QString()), 0, 0}), "9:", &refused);
  EXPECT_FALSE(refused);
  EXPECT_EQ(s.text, q("9 :  "));
  EXPECT_EQ(s.selStart, 3);  // the time separator jumped to the minutes
  // Only the flag matters here, so the returned state is dropped.
  run(m, s, "a", &refused);
  EXPECT_TRUE(refused);
}

TEST(EditMaskEditing, WideSelectionIsClearedBeforeTyping) {
  const Mask m(q("9999.99.99"));
  // The selection covers positions 2 to 7. Its digits become blanks, the two dots stay, and the 7
  // then goes in at 2, which leaves the caret at 3. The day after the selection does not move.
  EditState s{q("2024.01.05"), 2, 6};  // "24.01."
  EditResult r = masked::typeChar(m, s, QLatin1Char('7'));
  EXPECT_EQ(r.state.text, q("207 .  .05"));
  EXPECT_EQ(r.state.selStart, 3);
  r = masked::backspace(m, EditState{q("2024.01.05"), 0, 10});
  EXPECT_EQ(r.state.text, q("    .  .  "));
  EXPECT_EQ(r.state.selStart, 0);
  // Cut blanks the two month digits and leaves the caret at the start of the selection.
  r = masked::cut(m, EditState{q("2024.01.05"), 5, 2});
  EXPECT_EQ(r.state.text, q("2024.  .05"));
  EXPECT_EQ(r.state.selStart, 5);
}

TEST(EditMaskEditing, HomeEndAndShiftSelection) {
  const Mask m(q("999-999"));
  EditState s{q("123-456"), 5, 1};
  EXPECT_EQ(masked::home(m, s, false), (EditState{q("123-456"), 0, 1}));
  EXPECT_EQ(masked::end(m, s, false), (EditState{q("123-456"), 7, 0}));
  // With Shift the selection is stretched rather than replaced. Home runs from 0 to the old
  // selection's end, 5 + 1 = 6; End keeps the start at 5 and reaches the end of the text, 7 - 5 =
  // 2.
  EXPECT_EQ(masked::home(m, s, true), (EditState{q("123-456"), 0, 6}));
  EXPECT_EQ(masked::end(m, s, true), (EditState{q("123-456"), 5, 2}));
  // The dash at 3 is stepped over in both directions: 4 to 2 and 2 to 4.
  EXPECT_EQ(masked::left(m, EditState{q("123-456"), 4, 1}).selStart, 2);
  EXPECT_EQ(masked::right(m, EditState{q("123-456"), 2, 1}).selStart, 4);
}

TEST(EditMaskEditing, Paste) {
  // Unlike a set value, where a wrong character leaves a blank, pasted text loses its letters and
  // the digits close up. The short "07" fills positions 5 and 6, and the caret passes the dot at 7
  // to land on 8. Digits beyond the last position are dropped.
  const struct {
    const char* format;
    const char* before;
    int selStart, selLength;
    const char* clip;
    const char* after;
    int caret;
  } cases[] = {
      {"9999.99.99", "    .  .  ", 0, 1, "2024.01.05", "2024.01.05", 10},
      {"9999.99.99", "2023.12.25", 0, 1, "2024-1-5", "2024.1 .5 ", 9},   // replaces the whole field
      {"9999.99.99", "2023.12.25", 0, 10, "20240105\n", "2024.01.05", 10},
      {"9999.99.99", "    .  .  ", 0, 1, "２０２４年０１월０５", "2024.01.05", 10},
      {"9999.99.99", "    .  .  ", 0, 1, "ab12cd34", "1234.  .  ", 5},  // letters dropped
      {"9999.99.99", "2023.12.25", 5, 1, "07", "2023.07.25", 8},         // into one part
      {"999-99-99999", "   -  -     ", 0, 1, "123-45-67890 ", "123-45-67890", 12},
      {"999-99-99999", "   -  -     ", 0, 1, "1234567890", "123-45-67890", 12},
      {"999-99-99999", "   -  -     ", 0, 1, "번호: 123-45-67890", "123-45-67890", 12},
      {"99:99", "  :  ", 0, 1, "９:３０", "9 :30", 5},
      {"99", "  ", 0, 1, "12345", "12", 2},
      {"99", "12", 0, 1, "xyz", "12", 0},  // nothing usable: unchanged
  };
  for (const auto& c : cases) {
    const Mask m(q(c.format));
    const EditResult r = masked::paste(m, {q(c.before), c.selStart, c.selLength}, q(c.clip));
    EXPECT_EQ(r.state.text, q(c.after)) << c.format << " " << c.clip;
    EXPECT_EQ(r.state.selStart, c.caret) << c.format << " " << c.clip;
  }
}

// ------------------------------------------------------------------ digit grouping

TEST(EditMaskGrouping, FormatNumberText) {
  // The result is filled with blanks on the left up to the pattern's length: 5678 in the nine
  // characters of 9,999,999 becomes four blanks and "5,678". A number longer than the pattern gets
  // no fill. Text already grouped and filled comes out unchanged, so formatting twice does no
  // harm. Leading zeros are kept here, though typing drops them.
  const struct {
    const char* pattern;
    const char* value;
    const char* shown;
  } cases[] = {
      {"999,999,999", "", "           "},
      {"999,999,999", "56,789,012", " 56,789,012"},
      {"9,999,999", "56a78", "    5,678"},
      {"9,999,999", "-5678", "   -5,678"},
      {"999,999", "56789", " 56,789"},
      {"9,999,999,999", "1234567890", "1,234,567,890"},
      {"999,999", "０１２３", "  0,123"},
      // Every digit of the integer part is kept, even past the pattern.
      {"9,999", "7654321", "7,654,321"},
      {"999,999", "123456789012", "123,456,789,012"},
      {"999", "-567", "-567"},
      // The fraction of a value is not run into the integer digits.
      {"999,999", "5678.9", "  5,678"},
      {"999,999", "  5,678", "  5,678"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grouped::formatNumberText(q(c.value), q(c.pattern)), q(c.shown)) << c.pattern << " " << c.value;
  }
  EXPECT_TRUE(grouped::isGroupingPattern(q("9,999")));
  // The commas must part groups of three digits, which 99,99 does not.
  EXPECT_FALSE(grouped::isGroupingPattern(q("99,99")));
  // Capacity counts the digit places only, without the two commas.
  EXPECT_EQ(grouped::capacity(q("9,999,999")), 7);
}

TEST(EditMaskGrouping, EditingKeepsTheCaretBesideItsDigit) {
  const QString pat = q("999,999,999");
  // The caret is expected beside the same digit, not at the same index: typing 9 into "1,2|34"
  // regroups the text to "12,934" and the caret goes after the 9. Deleting beside a comma takes
  // the digit beyond it, since the comma alone would come straight back.
  const struct {
    const char* before;  // '|' marks the caret, [..] a selection; the left fill is added
    const char* op;      // "t:<text>", "u:<text>" (no digit limit), "bs", "del", "p:<text>"
    const char* after;
    bool accepted;
  } cases[] = {
      {"|", "t:1", "1|", true},
      {"1|", "t:2", "12|", true},
      {"123|", "t:4", "1,234|", true},
      {"1,2|34", "t:9", "12,9|34", true},
      {"12,345|", "bs", "1,234|", true},
      {"1,|234", "bs", "|234", true},      // backspace over the separator takes the digit
      {"1|,234", "del", "1|34", true},      // delete over the separator takes the digit
      {"|123,456", "del", "23,456", true},
      {"[123,456]", "bs", "|", true},
      {"1[23,4]56", "t:7", "1,7|56", true},
      {"123|", "t:a", "123|", false},
      {"123|", "t:,", "123|", true},     // commas come by themselves
      {"|123", "t:-", "-|123", true},
      {"1|23", "t:-", "1|23", false},
      {"-|123", "bs", "|123", true},
      {"0|", "t:5", "5|", true},     // no leading zero
      {"|", "t:１２", "12|", true},  // full-width digits typed by an input method
      {"123,456,789|", "t:1", "123,456,789|", false},    // typing stops at the pattern's digits
      {"123,456,789|", "u:1", "1,234,567,891|", true},   // ... unless the form lifts the limit
      {"|", "p:1,234,567원", "1,234,567|", true},
      {"|", "p:-12.5", "-12|", true},
      {"|", "p:abc", "|", false},
      // Pasting keeps every digit, even past the pattern.
      {"|", "p:9876543210", "9,876,543,210|", true},
  };
  // Turns a marked text into a state, for the text before and the text expected after alike, so
  // both are filled in the same way.
  auto parse = [&](const char* marked) {
    EditState s;
    QString t = q(marked);
    int sel = t.indexOf(QLatin1Char('['));
    if (sel >= 0) {
      const int end = t.indexOf(QLatin1Char(']'));
      s.selStart = sel;
      // In "1[23,4]56" the brackets stand at 1 and 6, which gives a length of 4 with the comma
      // counted.
      s.selLength = end - sel - 1;
      // The closing bracket goes first; removing the opening one would shift it by one place.
      t.remove(end, 1);
      t.remove(sel, 1);
    } else {
      const int caret = t.indexOf(QLatin1Char('|'));
      if (caret >= 0) {
        s.selStart = caret;
        t.remove(caret, 1);
      } else {
        s.selStart = -1;  // caret not checked
      }
    }
    // The texts are written without the left fill of the pattern.
    const int pad = qMax(0, int(pat.size() - t.size()));
    // For "1,2|34" the pattern's 11 characters less 5 give a fill of 6, so the caret moves from 3
    // to 9 below. A text longer than the pattern, such as 1,234,567,891, gets no fill.
    s.text = QString(pad, QLatin1Char(' ')) + t;
    // The -1 of an unmarked caret must not be shifted, or it would pass for a real position.
    if (s.selStart >= 0) s.selStart += pad;
    return s;
  };
  for (const auto& c : cases) {
    EditState s = parse(c.before);
    const QString op = q(c.op);
    EditResult r;
    if (op.startsWith(QLatin1String("t:")))
      r = grouped::typeText(pat, s, op.mid(2));
    else if (op.startsWith(QLatin1String("u:")))
      r = grouped::typeText(pat, s, op.mid(2), false);
    else if (op.startsWith(QLatin1String("p:")))
      r = grouped::paste(pat, s, op.mid(2));
    else if (op == QLatin1String("bs"))
      r = grouped::backspace(pat, s);
    else
      r = grouped::deleteKey(pat, s);
    const EditState want = parse(c.after);
    EXPECT_EQ(r.state.text, want.text) << c.before << " " << c.op;
    if (want.selStart >= 0) EXPECT_EQ(r.state.selStart, want.selStart) << c.before << " " << c.op;
    // Accepted does not mean changed: a typed comma is taken without any effect, while a letter is
    // refused, though both leave the text as it was.
    EXPECT_EQ(r.accepted, c.accepted) << c.before << " " << c.op;
  }
}
