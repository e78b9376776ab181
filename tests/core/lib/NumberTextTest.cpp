/*
 * Pins down how numbers are read from loosely typed text and written back as masked, grouped or
 * spelled-out text, together with the stepping of codes and the tax share of an amount. The tests
 * are independent of each other and built alike: a local table of inputs and wanted results, and a
 * loop that prints the input on failure and goes on with the next row. Many rows sit at the ends
 * of the 32-bit and 64-bit ranges, where a careless sign change or a detour through double would
 * show.
 */
#include "core/lib/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Decodes the literal as UTF-8; the tables hold Hangul and full-width digits.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Characters that are not digits are passed over and the digits around them join up, so "1-2"
// reads as 12. Reading ends at the decimal point: "12.9" is cut to 12, not rounded, and ".5" is 0.
TEST(NumberText, StrToIntLenient) {
  struct Case { const char* text; qint32 want; };
  const Case cases[] = {
      {"", 0}, {"   ", 0}, {"    .  .  ", 0},
      {"12.9", 12}, {"1-2", 12}, {"a12", 12}, {"-", 0}, {"--5", -5}, {"1 2", 12},
      {"9,250.4", 9250}, {"  -42  ", -42}, {".5", 0}, {"abc", 0}, {"-abc", 0},
      {"a-5", 5},                        // a "-" counts only as the first character
      {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<qint32>::min()},
      {"2147483648", 2147483647},        // beyond the range: clamped
      {"99999999999999999999999", 2147483647},
      {"-99999999999999999999999", std::numeric_limits<qint32>::min()},
      {"１２", 0},                        // full-width digits are not read
      {"3천", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToIntLenient(u(c.text)), c.want) << c.text;
}

// Same reading as the 32-bit function, with the wider range.
TEST(NumberText, StrToInt64LenientReadsAmounts) {
  struct Case { const char* text; qint64 want; };
  // 9223372036854775808 is one too many as a positive number but exactly the minimum with a minus
  // sign, so the limit depends on the sign.
  const Case cases[] = {
      {"12,345,678,901", 12345678901LL},
      {"-9,876,543,210.99", -9876543210LL},
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"9223372036854775808", std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::numeric_limits<qint64>::min()},
      {"-99999999999999999999999999", std::numeric_limits<qint64>::min()},
      {"", 0}, {"-", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToInt64Lenient(u(c.text)), c.want) << c.text;
}

// Stricter than the integer readers: after the commas are dropped the text must be one number as a
// whole, so "1.2.3" gives 0 and not 1.2. An exponent is understood, while "inf" and "nan" give 0
// and cannot spread into later sums.
TEST(NumberText, StrToFloatLenient) {
  struct Case { const char* text; double want; };
  const Case cases[] = {
      {"1,234.5", 1234.5}, {" -0.25 ", -0.25}, {"", 0}, {"abc", 0}, {"1.2.3", 0},
      {"12", 12}, {"1e3", 1000}, {"inf", 0}, {"nan", 0}, {"3,000", 3000},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StrToFloatLenient(u(c.text)), c.want) << c.text;
}

// With a comma in the mask the value is laid out as a number, right-aligned to the mask's full
// length, blanks included. A longer value widens the result instead of losing digits.
TEST(NumberText, FormatByMaskGroupsDigits) {
  struct Case { const char* value; const char* mask; const char* want; };
  // Digits fill the mask from the right, whatever they mean as a number: "123450" under
  // "999,999.99" puts 50 behind the point and gives 1,234.50.
  const Case cases[] = {
      {"7654321", "999,999", "7,654,321"},        // no digit lost to a narrow mask
      {"-8765", "999,999", " -8,765"},            // right-aligned to 7
      {"654321", "999,999", "654,321"},
      {"321", "999,999", "    321"},              // no leading separator
      {"4321", "999,999", "  4,321"},
      {"", "999,999", "      0"},                 // no digits: zero prints 0
      {"0", "###,###,999", "          0"},        // other mask characters are skipped
      {"-0", "999,999", "      0"},               // no "-0"
      {"12,345,678,901", "999,999,999", "12,345,678,901"},
      {"0001234567", "999,999", "1,234,567"},     // zeros beyond the mask are not shown
      {"000", "999,999", "    000"},
      {"1234567", "99,999", "1,234,567"},         // regrouped by three past the mask
      {"123450", "999,999.99", "  1,234.50"},
      {"9223372036854775807", "999,999,999", "9,223,372,036,854,775,807"},
      {"  1234  ", "  999,999", "    1,234"},     // untrimmed mask width
  };
  for (const Case& c : cases) EXPECT_EQ(FormatByMask(u(c.value), u(c.mask)), u(c.want)) << c.value << " " << c.mask;
}

// Without a comma the mask is filled from the left: a 9 takes the next character, even a Hangul
// one, and separators come from the mask. Output ends with the value, so "2024" gets no trailing
// dot, and characters beyond the last position are dropped.
TEST(NumberText, FormatByMaskFillsPositions) {
  struct Case { const char* value; const char* mask; const char* want; };
  const Case cases[] = {
      {"20240105", "9999.99.99", "2024.01.05"},
      {"2024.01.05", "9999.99.99", "2024.01.05"},
      {"0930", "99:99", "09:30"},
      {"09:30", "99:99", "09:30"},
      {"1234567890", "999-99-99999", "123-45-67890"},
      {"123-45-67890", "999-99-99999", "123-45-67890"},   // separators already typed are not doubled
      {"2024", "9999.99.99", "2024"},
      {"20240105", "", ""},
      {"", "9999.99.99", ""},
      {"가나다", "9-9", "가-나"},
      {"12345", "99 99", "1234"},                           // other mask characters skipped
  };
  for (const Case& c : cases) EXPECT_EQ(FormatByMask(u(c.value), u(c.mask)), u(c.want)) << c.value << " " << c.mask;
}

// Raises the run of digits at the end and keeps its leading zeros, so A0099 becomes A0100; when
// the digits no longer fit, the code grows, as from A99 to A100. What stands before the run stays:
// in "1000-00000" the first 1000 is untouched.
TEST(NumberText, IncrementCode) {
  struct Case { const char* code; const char* want; };
  const Case cases[] = {
      {"", "1"}, {"   ", "1"}, {"X9", "X10"}, {"A0099", "A0100"}, {"A99", "A100"}, {"0999", "1000"},
      {"00000009", "00000010"}, {"1000-00000", "1000-00001"},
      {"ABC", "BC1"},                    // no digits, no blanks: the length is kept
      {" ABC ", "ABC1"},                 // blanks around it: "1" appended
      {"  A0099", "A0100"},
      {"999999999999", "1000000000000"},  // runs beyond 32 bits
      {"P123456789012", "P123456789013"},
      {"P2147483647", "P2147483648"},
      {"P99999999999999999999999999", "P100000000000000000000000000"},
      {"가나", "나1"},                    // the whole first character is dropped
      {"현장-9", "현장-10"},
  };
  for (const Case& c : cases) EXPECT_EQ(IncrementCode(u(c.code)), u(c.want)) << c.code;
}

// The amount is spelled in groups of four digits, and a group of zeros leaves out its unit as
// well: 3050200 is 305 만 and 200.
TEST(NumberText, AmountToHangul) {
  struct Case { qint64 amount; const char* want; };
  // The digit one is dropped before 십 and 천 in the two lowest groups (100000 is 십만) but written
  // from 억 upwards (1000000000 is 일십억). The minimum has no positive counterpart in qint64, so its
  // digits cannot be had by simply negating it.
  const Case cases[] = {
      {0, "영"}, {-5, "-오"}, {10, "십"}, {11, "십일"}, {10000, "일만"}, {100000, "십만"},
      {10000000, "천만"}, {3050200, "삼백오만이백"}, {100000000, "일억"}, {1000000000, "일십억"},
      {110000000, "일억천만"}, {100010000, "일억일만"}, {1000000001, "일십억일"},
      {2147483647, "이십일억사천칠백사십팔만삼천육백사십칠"},
      {-2147483648LL, "-이십일억사천칠백사십팔만삼천육백사십팔"},
      {11000000000LL, "일백일십억"},
      {1000000000000LL, "일조"},
      {1234500000000LL, "일조이천삼백사십오억"},
      {1000000000010000LL, "일천조일만"},
      {std::numeric_limits<qint64>::max(), "구백이십이경삼천삼백칠십이조삼백육십팔억오천사백칠십칠만오천팔백칠"},
      {std::numeric_limits<qint64>::min(), "-구백이십이경삼천삼백칠십이조삼백육십팔억오천사백칠십칠만오천팔백팔"},
  };
  for (const Case& c : cases) EXPECT_EQ(AmountToHangul(c.amount), u(c.want)) << c.amount;
}

TEST(NumberText, GroupThousands) {
  struct Case { qint64 value; const char* want; };
  // The sign does not count as a digit, so -999 gets no comma after the minus.
  const Case cases[] = {
      {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {-1000, "-1,000"}, {-999, "-999"},
      {100000, "100,000"}, {1234567, "1,234,567"}, {-1234567, "-1,234,567"},
      {std::numeric_limits<qint64>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<qint64>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupThousands(c.value), QString::fromLatin1(c.want)) << c.value;
}

// The amount already contains the tax, one part in eleven: 11000 is 10000 plus 1000.
TEST(NumberText, TaxOfTotal) {
  struct Case { qint64 amount; qint64 tax; };
  // The result is rounded down, towards minus infinity: 1000 / 11 = 90.9 gives 90, and -1000 gives
  // -91, where plain integer division would give -90. The row with 6 rules out rounding to
  // nearest, since 0.55 must become 0.
  const Case cases[] = {
      {11000, 1000}, {1000, 90}, {0, 0}, {11, 1}, {10, 0}, {1, 0}, {6, 0}, {12, 1},
      {-11000, -1000}, {-1000, -91},
      {110000000000LL, 10000000000LL},   // 64-bit amounts, exact
      {100000000001LL, 9090909091LL},
      {std::numeric_limits<qint64>::max(), 838488366986797800LL},
      {std::numeric_limits<qint64>::min(), -838488366986797801LL},
  };
  for (const Case& c : cases) EXPECT_EQ(TaxOfTotal(c.amount), c.tax) << c.amount;
}

}  // namespace
