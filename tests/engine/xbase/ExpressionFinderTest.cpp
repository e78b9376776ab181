// The prepared search of "$" (a literal needle in a narrow field) finds exactly
// what the plain search finds, at character boundaries only.
#include "engine/xbase/ExpressionText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using xbase::exprtext::Finder;

TEST(ExpressionFinder, AgreesWithThePlainSearch) {
  // Bytes that make digits, blanks, dashes and two-byte characters whose trail
  // byte is an ASCII letter ("똠" is 8C 63, "햏" is C1 64) or a high byte.
  const std::string pieces[] = {"0", "1", "2", "5", "9", " ", "-", "c", "d", "\x8c\x63", "\xc1\x64", "\xb0\xa1",
                                "\xc7\xcf"};
  std::mt19937 random(20261212);
  auto text = [&](int maxPieces) {
    std::string s;
    const int n = static_cast<int>(random() % static_cast<unsigned>(maxPieces + 1));
    for (int i = 0; i < n; ++i) s += pieces[random() % std::size(pieces)];
    return s;
  };
  int found = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string needle = text(4);
    if (needle.empty()) continue;
    const std::string hay = text(30);
    const std::size_t expected = xbase::exprtext::find(hay, needle);
    ASSERT_EQ(Finder(needle).find(hay), expected) << "needle of " << needle.size() << " bytes";
    found += expected != std::string::npos;
  }
  EXPECT_GT(found, 1000);  // the cases above do find things
}

TEST(ExpressionFinder, NeverMatchesInsideACharacter) {
  // "c" and "cd" occur only as trail bytes here.
  const std::string hay = "\x8c\x63\xc1\x64 12";
  EXPECT_EQ(Finder("c").find(hay), std::string::npos);
  EXPECT_EQ(Finder("\x63\xc1").find(hay), std::string::npos);
  EXPECT_EQ(Finder("\xc1\x64").find(hay), 2u);
  EXPECT_EQ(Finder("12").find(hay), 5u);
  EXPECT_EQ(Finder("123").find(hay), std::string::npos);
}

}  // namespace
