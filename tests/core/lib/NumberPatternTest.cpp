#include "core/lib/NumberText.h"

#include <gtest/gtest.h>

TEST(FormatNumberPattern, PatternsOfTheLabelsAndBoxes) {
  struct Case {
    double value;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {9250, "###,###,##0", "9,250"},
      {0, "###,###,##0", "0"},
      {1234567890, "###,###,##0", "1,234,567,890"},  // digits beyond the pattern kept
      {18.5, "###,###.##", "18.5"},
      {18, "###,###.##", "18"},
      {18.245, "###,###.##", "18.25"},                // halves away from zero
      {2.675, "###,###.##", "2.68"},                  // on the decimal digits, not the binary form
      {0.004, "###,###.##", ""},
      {500, "###,###", "500"},
      {0, "###,###", ""},                             // zero shows nothing
      {499.5, "###,###", "500"},
      {499.49, "###,###", "499"},
      {1234567, "###,###", "1,234,567"},
      {12345678, "##,###,###", "12,345,678"},
      {18.5, "###,###.#0", "18.50"},
      {18, "###,###.#0", "18.00"},
      {0.5, "###,###.#0", ".50"},
      {0, "###,###.#0", ".00"},
      {999.995, "###,###.#0", "1,000.00"},            // the carry reaches the integer part
      {-1234.5, "###,###", "-1,235"},
      {-0.4, "###,###", ""},                          // rounds to zero: no sign
      {-0.4, "###,###,##0", "0"},
      {5, "0000", "0005"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatNumberPattern(c.value, c.pattern), QString::fromLatin1(c.expected))
        << c.value << " " << c.pattern;
}
