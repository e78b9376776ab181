// The literal builder: user text quoted so that it reads back as itself and can
// never change the structure of the filter it is pasted into.

#include "engine/xbase/Error.h"
#include "engine/xbase/Expression.h"
#include "tests/engine/xbase/ExpressionTestRecords.h"

#include <gtest/gtest.h>

namespace xbase {
namespace {

using testing::cp;

const std::vector<FieldDef> kFields = {{"NAME", FieldType::Character, 60, 0}};

// A record whose NAME holds the given CP949 bytes, blank-padded.
std::vector<unsigned char> holding(const std::string& bytes) {
  std::vector<unsigned char> r(61, ' ');
  std::copy(bytes.begin(), bytes.end(), r.begin() + 1);
  return r;
}

TEST(Literal, DoublesDoubleQuotesInsideDoubleQuotes) {
  EXPECT_EQ(literal("abc"), "\"abc\"");
  EXPECT_EQ(literal(""), "\"\"");
  EXPECT_EQ(literal("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(literal("it's"), "\"it's\"");
  EXPECT_EQ(literal("\"\""), "\"\"\"\"\"\"");
}

TEST(Literal, HostileTextsFindThemselvesAndInjectNothing) {
  const std::string hostile[] = {
      "He said \"it's\" $ 5 .AND. .T.",
      "\") .OR. .T. .OR. (\"",
      "') .or. .t. .or. ('",
      "\"",
      "'",
      "\"\"'",
      "[x] ]",
      "x\" .OR. NAME <> \"",
      cp("갂A오가 \"육\" .and. '보험'"),  // ASCII-letter trail bytes, both quotes, keywords
      std::string("\x81"),               // a lone lead byte (broken CP949) before the closing quote
      std::string("a\0b", 3),
      "back\\slash $ dollar",
      "line\r\nbreak",
      "trailing  ",
  };
  const auto other = holding("something else entirely");
  for (const std::string& text : hostile) {
    SCOPED_TRACE(text);
    const auto mine = holding(text);
    const std::string lit = literal(text);

    // The literal alone reads back as exactly the text.
    const Value v = Expression::compile(lit, kFields).evaluate(testing::ref(mine));
    ASSERT_EQ(v.kind, Value::Kind::Text);
    EXPECT_EQ(v.text, text);

    // It finds its own record, by = and by $ ...
    EXPECT_TRUE(Expression::compile("NAME = " + lit, kFields).test(testing::ref(mine)));
    EXPECT_TRUE(Expression::compile(lit + " $ NAME", kFields).test(testing::ref(mine)));
    EXPECT_TRUE(Expression::compile("( NAME == " + lit + " )", kFields).test(testing::ref(mine)));
    // ... and nothing else: an injected .OR. would let the other record through.
    EXPECT_FALSE(Expression::compile("NAME = " + lit, kFields).test(testing::ref(other)));
    EXPECT_FALSE(Expression::compile("( " + lit + " $ NAME ) .AND. .T.", kFields).test(testing::ref(other)));
    EXPECT_FALSE(Expression::compile("NAME = " + lit + " .AND. .F.", kFields).test(testing::ref(mine)));
  }
}

TEST(Literal, PaddedCompanyNameInARangeFilter) {
  // A company name with both kinds of quotes, padded to its field's width as the
  // issue lists do, inside a longer filter.
  const std::vector<FieldDef> f = {{"KVTAX02", FieldType::Character, 10, 0}, {"KVTAX05", FieldType::Character, 26, 0}};
  std::string name = cp("It's \"큰\" 상회");
  name.resize(26, ' ');
  testing::RecordBuilder rb(f);
  const auto hit = rb.bytes({{"KVTAX02", "2024.03.05"}, {"KVTAX05", "It's \"큰\" 상회"}});
  const auto miss = rb.bytes({{"KVTAX02", "2024.03.05"}, {"KVTAX05", "It's"}});
  const Expression e = Expression::compile(
      R"(( KVTAX02 >= "2024.03.01" ) .and. ( KVTAX02 <= "2024.03.31" ) .and. ( KVTAX05 = )" + literal(name) + ")", f);
  EXPECT_TRUE(e.test(testing::ref(hit)));
  EXPECT_FALSE(e.test(testing::ref(miss)));
}

}  // namespace
}  // namespace xbase
