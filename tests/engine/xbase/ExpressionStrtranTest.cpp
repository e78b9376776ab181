// strtran(): texts compared without their blanks, replacements at character
// boundaries only, widths of the result.

#include "engine/xbase/Error.h"
#include "engine/xbase/Expression.h"
#include "tests/engine/xbase/ExpressionTestRecords.h"

#include <gtest/gtest.h>

namespace xbase {
namespace {

using testing::cp;
using testing::RecordBuilder;

const std::vector<FieldDef> kFields = {
    {"ADDR", FieldType::Character, 30, 0},
    {"K", FieldType::Character, 10, 0},
    {"NOTE", FieldType::Memo, 10, 0},
};

std::vector<unsigned char> record() {
  // "오가" holds the bytes of "육" across its two characters; the trail byte of "갂"
  // is the ASCII letter 'A'.
  return RecordBuilder(kFields).bytes({{"ADDR", "서울 강남구 역삼동 12-3"}, {"K", "오가갂A"}});
}

struct Case {
  const char* expression;
  bool expected;
};

class StrtranTable : public ::testing::TestWithParam<Case> {};

TEST_P(StrtranTable, EvaluatesAsWritten) {
  const Case& c = GetParam();
  const auto r = record();
  EXPECT_EQ(Expression::compile(cp(c.expression), kFields).test(testing::ref(r)), c.expected) << c.expression;
}

INSTANTIATE_TEST_SUITE_P(
    Expression, StrtranTable,
    ::testing::Values(
        // the address typed without blanks is found in the stored one with blanks
        Case{R"("강남구역삼동" $ strtran(ADDR, " ", ""))", true}, Case{R"("강남구역삼동" $ ADDR)", false},
        Case{R"("역삼동12-3" $ STRTRAN(ADDR," "))", true}, Case{R"("서초구" $ strtran(ADDR, " ", ""))", false},
        Case{R"(strtran(ADDR, " ", "") == "서울강남구역삼동12-3")", true},
        Case{R"(len(strtran(ADDR, " ", "")) = 20)", true},
        // longer and shorter replacements, left to right without rescanning
        Case{R"(strtran("a-b-c", "-", "--") == "a--b--c")", true},
        Case{R"(strtran("aaa", "aa", "a") == "aa")", true}, Case{R"(strtran("abab", "ab", "b") == "bb")", true},
        Case{R"(strtran("x", "", "y") == "x")", true}, Case{R"(strtran("", " ", "") == "")", true},
        Case{R"(strtran(ADDR, "강남구", "서초구") = "서울 서초구 역삼동")", true},
        // a match starts on a character boundary: "육" inside "오가", "A" as a trail byte
        Case{R"(strtran(K, "육", "x") == K)", true}, Case{R"(strtran(K, "A", "b") == "오가갂b")", true},
        Case{R"(strtran(K, "가", "") == "오갂A")", true},
        // a replacement taken from a field has no fixed bound
        Case{R"(strtran("a a", " ", trim(K)) == "a오가갂Aa")", true}));

TEST(ExpressionStrtran, WidthFollowsTheReplacement) {
  EXPECT_EQ(Expression::compile(R"(strtran(ADDR, " ", ""))", kFields).width(), 30);
  EXPECT_EQ(Expression::compile(R"(strtran(ADDR, " ", "__"))", kFields).width(), 60);
}

TEST(ExpressionStrtran, WrongArgumentsAreSyntaxErrors) {
  for (const char* bad : {"strtran(ADDR)", R"(strtran(ADDR, 1))", R"(strtran(ADDR, " ", "", ""))"}) {
    try {
      Expression::compile(bad, kFields);
      ADD_FAILURE() << bad;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), Error::Kind::Syntax) << bad;
    }
  }
}

}  // namespace
}  // namespace xbase
