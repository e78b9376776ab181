#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// "똠" is 8C 63 and "햏" is C1 64: their trail bytes are the letters 'c' and 'd'.
const char* const kTrailLetters = "a똠b햏c";  // bytes: 61 8C 63 62 C1 64 63

TEST(TextHelpers, TrimAndBlank) {
  EXPECT_EQ(TrimText(u(" \t\x01 가 나 \r\n")), u("가 나"));
  EXPECT_EQ(TrimRightText(u("  ab \r\n")), u("  ab"));
  EXPECT_EQ(TrimLeftText(u(" \tab ")), u("ab "));
  EXPECT_EQ(TrimText(u("\u3000x\u3000")), u("\u3000x\u3000"));  // only blanks and control characters

  struct Case { const char* text; bool blank; };
  const Case cases[] = {
      {"", true}, {"   ", true}, {"\r\n\t", true}, {"    .  .  ", true},
      {"   .  .  ", false},  // same dots with one blank fewer
      {"    .  .", false}, {" x ", false}, {"가", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBlank(u(c.text)), c.blank) << c.text;
}

TEST(TextHelpers, SpacesRepeatLengthDigits) {
  EXPECT_EQ(Spaces(3), u("   "));
  EXPECT_EQ(Spaces(0), u(""));
  EXPECT_EQ(Spaces(-2), u(""));
  EXPECT_EQ(RepeatText(u("가-"), 3), u("가-가-가-"));
  EXPECT_EQ(RepeatText(u("ab"), 0), u(""));
  EXPECT_EQ(RepeatText(u("ab"), -1), u(""));
  EXPECT_EQ(ByteLength(u("")), 0);
  EXPECT_EQ(ByteLength(u("똠방 A")), 6);
  EXPECT_EQ(ByteLength(u("a\r\nb")), 4);
  EXPECT_TRUE(IsAllDigits(u("")));
  EXPECT_TRUE(IsAllDigits(u("0123456789")));
  EXPECT_FALSE(IsAllDigits(u("12 3")));
  EXPECT_FALSE(IsAllDigits(u("-1")));
  EXPECT_FALSE(IsAllDigits(u("１２")));  // full-width digits are not 0-9
  EXPECT_EQ(MaxInteger(3, -7), 3);
  EXPECT_EQ(MaxInteger(-3, -2), -2);
  EXPECT_EQ(MaxInteger(5000000000LL, 1), 5000000000LL);
}

TEST(TextHelpers, IifPicksByCondition) {
  EXPECT_EQ(IIF(true, 1, 2), 1);
  EXPECT_EQ(IIF(false, 1, 2), 2);
  EXPECT_EQ(QString(IIF(true, "Y", "N")), u("Y"));
  EXPECT_EQ(QString(IIF(false, "Y", "N")), u("N"));
  EXPECT_EQ(IIF(false, u("예"), QString()), QString());
}

TEST(TextHelpers, CenterText) {
  struct Case { const char* text; int width; const char* want; };
  const Case cases[] = {
      {"abc", 10, "   abc   "},   // odd difference: one byte short of the width
      {"abc", 9, "   abc   "},
      {"abc", 4, "abc"},
      {"abc", 2, "abc"},
      {"가나", 8, "  가나  "},    // 4 bytes
      {"", 4, "    "},
  };
  for (const Case& c : cases) EXPECT_EQ(CenterText(u(c.text), c.width), u(c.want)) << c.text << " " << c.width;
}

TEST(TextHelpers, PadRightAndLeft) {
  struct Case { const char* text; int width; char16_t fill; const char* right; const char* left; };
  const Case cases[] = {
      {"ab", 5, ' ', "ab   ", "   ab"},
      {"ab", 5, '0', "ab000", "000ab"},
      {"ab", 5, 0, "ab   ", "   ab"},        // fill 0 means a blank
      {"abcdef", 3, ' ', "abc", "abc"},       // cut to the first bytes, not the last
      {"ab", 2, '*', "ab", "ab"},
      {"가나", 6, '.', "가나..", "..가나"},
      {"가나다", 5, ' ', "가나 ", "가나 "},   // cut inside 다: its byte becomes a blank
      {"가", 1, ' ', " ", " "},
      {"ab", 0, ' ', "", ""},
      {"a", 4, u'가', "a가 ", "가 a"},       // a two-byte fill that overshoots leaves a blank
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadRight(u(c.text), c.width, QChar(c.fill)), u(c.right)) << c.text << " " << c.width;
    EXPECT_EQ(PadLeft(u(c.text), c.width, QChar(c.fill)), u(c.left)) << c.text << " " << c.width;
    if (c.width > 0) {
      EXPECT_EQ(ByteLength(PadRight(u(c.text), c.width, QChar(c.fill))), c.width);
      EXPECT_EQ(ByteLength(PadLeft(u(c.text), c.width, QChar(c.fill))), c.width);
    }
  }
}

TEST(TextHelpers, PadNeverSplitsHangulWithLetterTrailBytes) {
  const QString s = u(kTrailLetters);
  for (int w = 0; w <= 9; ++w) {
    const QString r = PadRight(s, w);
    EXPECT_EQ(cp949::byteLength(r), w) << w;
    EXPECT_TRUE(cp949::canEncode(r));
    EXPECT_TRUE(s.startsWith(TrimRightText(r)) || TrimRightText(r).isEmpty()) << w;
  }
  EXPECT_EQ(PadRight(s, 2), u("a "));
  EXPECT_EQ(PadRight(s, 3), u("a똠"));
  EXPECT_EQ(PadRight(s, 5), u("a똠b "));
  EXPECT_EQ(PadRight(s, 6), u("a똠b햏"));
}

TEST(TextHelpers, IntToStrPad) {
  struct Case { qint64 value; int width; char16_t fill; const char* want; };
  const Case cases[] = {
      {42, 5, '0', "00042"},
      {42, 5, ' ', "   42"},
      {-5, 4, ' ', "  -5"},
      {-5, 4, '0', "-005"},           // the sign stays in front of the zeros
      {-5, 2, '0', "-5"},
      {12345, 3, '0', "123"},         // cut to the first bytes
      {-12345, 3, '0', "-12"},
      {0, 3, '0', "000"},
      {9223372036854775807LL, 20, '0', "09223372036854775807"},
      {-9223372036854775807LL - 1, 21, ' ', " -9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(IntToStrPad(c.value, c.width, QChar(c.fill)), u(c.want)) << c.value;
}

TEST(TextHelpers, CopyPadded) {
  struct Case { const char* text; int start; int count; const char* want; };
  const Case cases[] = {
      {"abcdef", 2, 3, "bcd"},
      {"abc", 2, 4, "bc  "},       // filled with blanks when too short
      {"abc", 4, 2, "  "},
      {"ab", 5, 3, "   "},         // far past the end: still count bytes wide
      {"abc", 0, 2, "ab"},         // a start below 1 counts as 1
      {"abcdef", 3, 0, "cdef"},    // count 0: the rest of the text
      {"abc", 5, 0, ""},
      {"가나다", 3, 2, "나"},
      {"가나다", 2, 2, "  "},       // both ends inside characters: blanks keep the width
      {"가나다", 2, 4, " 나 "},
      {"a똠b햏c", 3, 4, " b햏"},
  };
  for (const Case& c : cases) {
    const QString got = CopyPadded(u(c.text), c.start, c.count);
    EXPECT_EQ(got, u(c.want)) << c.text << " " << c.start << " " << c.count;
    if (c.count > 0) EXPECT_EQ(ByteLength(got), c.count);
  }
}

TEST(TextHelpers, ReplaceAll) {
  struct Case { const char* text; const char* from; const char* to; const char* want; };
  const Case cases[] = {
      {"Hello hello HELLO", "hello", "bye", "bye bye bye"},
      {"aaa", "a", "aa", "aaaaaa"},          // replaced text is not scanned again
      {"abc", "", "x", "abc"},               // empty old text: nothing replaced
      {"홍길동 님 홍길동", "홍길동", "[이름]", "[이름] 님 [이름]"},
      {"똠c", "c", "X", "똠X"},               // never matches the trail byte 'c' inside 똠
      {"햏D", "d", "-", "햏-"},
      {"<BR>a<br>", "<br>", "|", "|a|"},
      {"ÄÖ äö", "äö", "x", "ÄÖ x"},           // case folds only a-z
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceAll(u(c.text), u(c.from), u(c.to)), u(c.want)) << c.text;
}

TEST(TextHelpers, DigitsOnly) {
  struct Case { const char* text; bool sign; const char* want; };
  const Case cases[] = {
      {"010-1234-5678", false, "01012345678"},
      {"abc", false, "0"},
      {"", true, "0"},
      {" -1,234", true, "-1234"},
      {" -1,234", false, "1234"},
      {"1-2", true, "12"},       // the sign counts only in front
      {"-", true, "0"},          // no digits: no sign either
      {"-000", true, "000"},
      {"가1나2", false, "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(DigitsOnly(u(c.text), c.sign), u(c.want)) << c.text;
}

}  // namespace
