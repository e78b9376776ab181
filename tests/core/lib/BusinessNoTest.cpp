/*
 * Checks that business numbers are accepted when blank or when ten digits, with or without
 * hyphens, end in the right check digit.
 */
#include "core/lib/BusinessNo.h"

#include <gtest/gtest.h>

namespace {

TEST(BusinessNo, CheckDigit) {
  struct Case { const char* text; bool valid; };
  // For 123-45-6789x the weights 1,3,7,1,3,7,1,3,5 sum to 165; the tens digit of the last product,
  // 45, adds 4. 169 needs 1 more to reach a multiple of ten, so x is 1.
  const Case cases[] = {
      {"", true}, {"   ", true}, {"--", true},       // not filled in
      {"000-00-00000", true},
      {"123-45-67891", true}, {"1234567891", true}, {" 123-45-67891 ", true},
      {"123-45-67892", false},                      // check digit one too high
      {"123-45-67890", false},
      {"220-81-62517", true},
      {"220-81-62518", false},
      {"123-45-6789", false},                       // nine digits
      {"123-45-678912", false},
      {"12A-45-67891", false},                      // letters are not digits
      {"123-45-6789O", false},
      {"124-81-00998", true},
      {"101-81-00005", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidBusinessNo(QString::fromUtf8(c.text)), c.valid) << c.text;
}

}  // namespace
