// The expression language: a table of conditions against one record, values of
// functions, widths, and syntax errors with their messages.

#include "engine/xbase/Error.h"
#include "engine/xbase/Expression.h"
#include "tests/engine/xbase/ExpressionTestRecords.h"

#include <gtest/gtest.h>

namespace xbase {
namespace {

using testing::cp;
using testing::RecordBuilder;

// The expected lengths, positions and widths in the tests below follow from this list. With the
// delete flag at byte 0, NAME starts at 1, TEL at 11 and AMT at 31. Changing a width or inserting
// a field moves what follows it and can change the expected results.
const std::vector<FieldDef> kFields = {
    {"NAME", FieldType::Character, 10, 0}, {"TEL", FieldType::Character, 20, 0},
    {"AMT", FieldType::Numeric, 10, 2},    {"QTY", FieldType::Numeric, 5, 0},
    {"DAY", FieldType::Date, 8, 0},        {"NODAY", FieldType::Date, 8, 0},
    {"OK", FieldType::Logical, 1, 0},      {"NO", FieldType::Logical, 1, 0},
    {"K", FieldType::Character, 10, 0},    {"U", FieldType::Character, 6, 0},
    {"NOTE", FieldType::Memo, 10, 0},      {"EMPTYNOTE", FieldType::Memo, 10, 0},
};

// "오가" holds the bytes of "육" across its two characters (c0 b0); the trail byte
// of "갂" is the ASCII letter 'A'.
std::vector<unsigned char> sampleRecord() {
  // QTY, NODAY and EMPTYNOTE are left out on purpose: as blanks they stand for zero, no date and
  // no memo in the cases. NOTE holds the number of a memo, not its text, so a test that reads it
  // has to add memo 3 to its reader.
  return RecordBuilder(kFields).bytes({{"NAME", "홍길동"},
                                       {"TEL", "01055502468"},
                                       {"AMT", "1234.50"},
                                       {"DAY", "20240315"},
                                       {"OK", "T"},
                                       {"NO", "F"},
                                       {"K", "오가"},
                                       {"U", "갂a b"},
                                       {"NOTE", "3"}});
}

struct Case {
  const char* expression;  // UTF-8; compiled as CP949
  bool expected;
};

// The fixture holds no state. It ties the parameter type to the table, and TEST_P and
// INSTANTIATE_TEST_SUITE_P find each other through its name.
class ConditionTable : public ::testing::TestWithParam<Case> {};

// Each case runs as a test of its own with a new record and memo reader, so one failure does not
// stop the rest. The record number 7 is what the recno() case expects, and memo 3 is the one NOTE
// points to.
TEST_P(ConditionTable, EvaluatesAsXbase) {
  const Case& c = GetParam();
  testing::FakeMemos memos;
  memos.add(3, "상담 내용: 보험 가입 문의");
  const auto record = sampleRecord();
  const Expression e = Expression::compile(cp(c.expression), kFields);
  EXPECT_EQ(e.test(testing::ref(record, 7, &memos)), c.expected) << c.expression;
}

// Functions that cut text count bytes but drop half characters at the edges. NAME holds three
// characters in bytes 1 to 6, so substr(NAME,2,3) takes bytes 2 to 4, loses the second half of "홍"
// and leaves "길". In at("육", "오가오가육") the first eight bytes are four other characters, which gives
// 9. "ab  " - "cd" moves the blanks to the end, so the length stays 6. str() rounds halves away
// from zero, 2.5 to 3 and -2.5 to -3, writes -0.4 as 0 without a sign, and fills the width with
// asterisks when the number does not fit. Division by zero gives 0.
INSTANTIATE_TEST_SUITE_P(
    Expression, ConditionTable,
    ::testing::Values(
        // = on text with EXACT off: the right side's length decides
        Case{R"(NAME = "홍")", true}, Case{R"(NAME = "홍길동")", true}, Case{R"(NAME = "홍길동    ")", true},
        Case{R"(NAME = "")", true}, Case{R"(NAME = "김")", false}, Case{R"(NAME = "홍길동 X")", false},
        Case{R"("홍" = NAME)", false},  // a shorter left side is padded with blanks
        Case{R"("홍길동" = NAME)", true}, Case{R"("" = NAME)", false},
        // == exact, trailing blanks ignored
        Case{R"(NAME == "홍길동")", true}, Case{R"(NAME == "홍")", false}, Case{R"(NAME == "홍길동      ")", true},
        // negations
        Case{R"(NAME <> "홍")", false}, Case{R"(NAME # "김")", true}, Case{R"(NAME != "김")", true},
        // ordering: CP949 bytes, prefix rule as =
        Case{R"(NAME > "홍")", false}, Case{R"(NAME >= "홍")", true}, Case{R"(NAME <= "홍")", true},
        Case{R"(NAME < "히")", true}, Case{R"(NAME > "가")", true}, Case{R"("ABC" <= "AB")", true},
        Case{R"("AB" < "ABC")", true}, Case{R"("AB " < "AB")", false},
        // $ substring at character boundaries
        Case{R"("555024" $ TEL)", true}, Case{R"("" $ TEL)", true}, Case{R"("9" $ TEL)", false},
        Case{R"("육" $ K)", false}, Case{R"("가" $ K)", true}, Case{R"("오가" $ K)", true},
        Case{R"("육" $ "오가오가육")", true}, Case{R"(at("육", "오가오가육") = 9)", true},
        Case{R"(at("A", "갂갂A") = 5)", true}, Case{R"(at("11", "갂1011") = 5)", true},
        Case{R"("A" $ U)", false}, Case{R"("a" $ U)", true}, Case{R"("a b" $ U)", true},
        Case{R"(NAME $ "홍길동")", false},  // the field's trailing blanks count
        Case{R"(trim(NAME) $ "[홍길동]")", true}, Case{R"("x" $ "")", false}, Case{R"("" $ "")", true},
        // precedence: .NOT. over .AND. over .OR.; comparisons bind tighter than logic
        Case{".T. .OR. .F. .AND. .F.", true}, Case{".F. .AND. .F. .OR. .T.", true},
        Case{".NOT. .T. .AND. .F.", false}, Case{"! .F. .OR. .F.", true}, Case{".NOT. .F. .AND. .T.", true},
        Case{R"(.NOT. NAME = "김")", true}, Case{R"(!NAME = "홍")", false},
        Case{R"(NAME = "홍" .AND. TEL = "010" .OR. .F.)", true},
        Case{R"(NAME = "김" .OR. TEL = "010" .AND. OK)", true},
        Case{R"((NAME = "김" .OR. TEL = "010") .AND. NO)", false}, Case{"(((.T.)))", true},
        // + and - bind tighter than comparisons
        Case{R"(NAME + "x" = "홍길동    x")", true}, Case{R"("ab  " - "cd" = "abcd  ")", true},
        Case{R"(len("ab  " - "cd") = 6)", true},
        // numbers
        Case{"AMT = 1234.5", true}, Case{"AMT > 1000 .AND. QTY = 0", true}, Case{"AMT + 1 = 1235.5", true},
        Case{"AMT * 2 = 2469", true}, Case{"AMT / 0 = 0", true}, Case{"-AMT < 0", true},
        Case{"2 + 3 * 4 = 14", true}, Case{"(2 + 3) * 4 = 20", true}, Case{"10 - 2 - 3 = 5", true},
        Case{"12 / 4 / 3 = 1", true}, Case{".5 + .5 = 1", true}, Case{"AMT <> 1234.51", true},
        // dates
        Case{"DAY > NODAY", true}, Case{"DAY = DAY", true}, Case{R"(dtos(DAY) = "20240315")", true},
        Case{R"(dtos(DAY) >= "20240101" .and. dtos(DAY) <= "20241231")", true}, Case{"empty(NODAY)", true},
        Case{"!empty(DAY)", true}, Case{R"(dtos(NODAY) == "")", true},
        // logicals
        Case{"OK", true}, Case{"NO", false}, Case{"OK = .T.", true}, Case{"OK <> NO", true},
        Case{".not. NO", true}, Case{"OK .and. !NO", true}, Case{"NO == .f.", true}, Case{".y. .and. !.n.", true},
        // functions
        Case{R"(substr(TEL,4,4) = "5550")", true}, Case{R"(substr(TEL,4) = "55502468")", true},
        Case{R"(substr(NAME,3,2) == "길")", true}, Case{R"(substr(NAME,2,3) == "길")", true},
        Case{R"(substr(NAME,1,3) == "홍")", true}, Case{R"(left(TEL,3) = "010")", true},
        Case{R"(right(trim(TEL),4) == "2468")", true}, Case{R"(right(NAME, 7) == "동")", true},
        Case{R"(upper("abc") == "ABC")", true}, Case{R"(upper(U) == "갂A B")", true},
        Case{R"(lower(upper(U)) == U)", true}, Case{R"(lower("ABC갂") == "abc갂")", true},
        Case{"len(NAME) = 10", true}, Case{"len(trim(NAME)) = 6", true}, Case{R"(len(alltrim("  x  ")) = 1)", true},
        Case{R"(ltrim("  x") == "x")", true}, Case{R"(len(ltrim("  x ")) = 2)", true},
        Case{R"(len(rtrim("x  ")) = 1)", true}, Case{R"(val("  12.5abc") = 12.5)", true},
        Case{R"(val("-3") = -3)", true}, Case{R"(val("") = 0)", true},
        Case{R"(str(AMT,10,2) = "   1234.50")", true}, Case{R"(str(7) = "         7")", true},
        Case{R"(str(2.5,3) = "  3")", true}, Case{R"(str(-2.5,3) = " -3")", true},
        Case{R"(str(-0.4,3) = "  0")", true}, Case{R"(str(123456,3) = "***")", true},
        Case{R"(at("가", K) = 3)", true}, Case{R"(at("육", K) = 0)", true}, Case{R"(at("", K) = 0)", true},
        Case{R"(iif(OK, "Y", "N") = "Y")", true}, Case{"iif(NO, 1, 2) = 2", true}, Case{"recno() = 7", true},
        Case{"deleted()", false}, Case{"empty(QTY)", true}, Case{"empty(NO)", true},
        Case{R"(empty("  "))", true}, Case{"empty(NAME)", false},
        // memo fields read through the record's memo reader
        Case{R"("보험" $ NOTE)", true}, Case{R"("해지" $ NOTE)", false}, Case{"empty(EMPTYNOTE)", true},
        Case{R"("" $ EMPTYNOTE)", true},
        // spelling: case, aliases, quotes
        Case{R"(name = "홍" .and. t->TEL = "010")", true}, Case{R"(T -> name = "홍")", true},
        Case{R"([홍] $ NAME)", true}, Case{R"('홍' $ NAME)", true},
        Case{R"("say ""hi""" == 'say "hi"')", true}, Case{R"('it''s' == "it's")", true},
        Case{R"(["it's"] == '"it''s"')", true}, Case{"\tNAME\r\n=\"홍\"", true},
        Case{"NAME=\"홍\".AND.OK", true}, Case{R"(SubStr(TEL,1,3)="010".Or..F.)", true}));

TEST(Expression, DeletedReadsTheDeleteFlag) {
  const auto live = RecordBuilder(kFields).bytes({});
  const auto gone = RecordBuilder(kFields).bytes({}, true);
  // One compiled expression serves both records: compiling needs only the field list, and the flag
  // is read anew at each test.
  const Expression e = Expression::compile("deleted()", kFields);
  EXPECT_FALSE(e.test(testing::ref(live)));
  EXPECT_TRUE(e.test(testing::ref(gone)));
  EXPECT_TRUE(Expression::compile("!deleted()", kFields).test(testing::ref(live)));
}

TEST(Expression, BlankNumericFieldsReadAsZeroAndGarbageAsItsLeadingNumber) {
  const std::vector<FieldDef> f = {{"N", FieldType::Numeric, 8, 2}};
  // The stored texts go in as raw bytes, since a numeric field can hold anything. Reading stops at
  // the first byte that cannot continue the number: "  12 34 " gives 12, and asterisks, which hold
  // no number at all, give 0.
  struct {
    const char* stored;
    double expected;
  } cases[] = {{"", 0}, {"   -0.50", -0.5}, {"12345.67", 12345.67}, {"********", 0}, {"  12 34 ", 12}};
  const Expression e = Expression::compile("N", f);
  for (const auto& c : cases) {
    // One byte for the delete flag and eight for N.
    std::vector<unsigned char> r(9, ' ');
    // Right-aligns the text so that it ends at the last byte of the field. Eight characters start
    // at byte 1, and the empty text copies nothing. A longer one would overwrite the flag or start
    // before the buffer, so stored must not exceed eight characters.
    std::memcpy(r.data() + 1 + 8 - std::strlen(c.stored), c.stored, std::strlen(c.stored));
    const Value v = e.evaluate(testing::ref(r));
    EXPECT_EQ(v.kind, Value::Kind::Number);
    EXPECT_DOUBLE_EQ(v.number, c.expected) << c.stored;
  }
}

TEST(Expression, EvaluateGivesTypedValues) {
  const auto record = sampleRecord();
  const auto r = testing::ref(record, 42);
  Value v = Expression::compile("trim(NAME) + \"/\" + upper(\"ab\")", kFields).evaluate(r);
  EXPECT_EQ(v.kind, Value::Kind::Text);
  // The result carries the CP949 bytes of the field, so the expected text has to be converted as
  // well.
  EXPECT_EQ(v.text, cp("홍길동/AB"));
  v = Expression::compile("AMT * 2", kFields).evaluate(r);
  EXPECT_EQ(v.kind, Value::Kind::Number);
  EXPECT_DOUBLE_EQ(v.number, 2469);
  v = Expression::compile("DAY", kFields).evaluate(r);
  EXPECT_EQ(v.kind, Value::Kind::Date);
  // A date value keeps its eight digits in text; number plays no part in it.
  EXPECT_EQ(v.text, "20240315");
  v = Expression::compile("recno() + 1", kFields).evaluate(r);
  EXPECT_DOUBLE_EQ(v.number, 43);
  // This form of evaluate() writes into a Value the caller already has. It must replace the kind
  // and also empty the text, or "old" would survive next to a logical result.
  Value reused;
  reused.text = "old";
  Expression::compile("OK", kFields).evaluate(r, reused);
  EXPECT_EQ(reused.kind, Value::Kind::Logical);
  EXPECT_TRUE(reused.logical);
  EXPECT_TRUE(reused.text.empty());
}

TEST(Expression, WidthOfKeyExpressions) {
  // Joined texts add up their widths, as in 10 + 10 + 6 = 26 for upper(NAME)+K+U, and iif()
  // reports the wider of its two values. A sum of numbers does not add the widths of its fields:
  // AMT+QTY gives 20, not 15. A memo has no fixed width and reports -1.
  struct {
    const char* expression;
    int width;
    Value::Kind kind;
  } cases[] = {
      {"NAME", 10, Value::Kind::Text},         {"NAME+TEL", 30, Value::Kind::Text},
      {"upper(NAME)+K+U", 26, Value::Kind::Text}, {"AMT", 10, Value::Kind::Number},
      {"str(AMT,8,1)+NAME", 18, Value::Kind::Text}, {"DAY", 8, Value::Kind::Date},
      {"dtos(DAY)+NAME", 18, Value::Kind::Text}, {"OK", 1, Value::Kind::Logical},
      {"AMT+QTY", 20, Value::Kind::Number},    {"NOTE", -1, Value::Kind::Text},
      {"iif(OK, NAME, TEL)", 20, Value::Kind::Text},
  };
  const auto record = sampleRecord();
  // The reader stays empty because NOTE is compiled for its width but never evaluated here.
  testing::FakeMemos memos;
  for (const auto& c : cases) {
    const Expression e = Expression::compile(c.expression, kFields);
    EXPECT_EQ(e.width(), c.width) << c.expression;
    EXPECT_EQ(e.resultKind(), c.kind) << c.expression;
    // For text of a known width the evaluated result must have exactly that many bytes, blanks
    // included. The memo is left out by its width of -1. iif() is left out because its width is
    // that of TEL, 20 bytes, while OK selects NAME, which has only 10.
    if (c.kind == Value::Kind::Text && c.width > 0 && std::string(c.expression).find("iif") == std::string::npos)
      EXPECT_EQ(static_cast<int>(e.evaluate(testing::ref(record, 1, &memos)).text.size()), c.width) << c.expression;
  }
}

TEST(Expression, MemoWithoutReaderIsAnErrorNotASilentMiss) {
  const auto record = sampleRecord();
  // Compiling succeeds, since the field list says that NOTE exists. The error comes only when a
  // record with a memo number is tested and there is no reader to fetch the text.
  const Expression e = Expression::compile(R"("x" $ NOTE)", kFields);
  EXPECT_THROW(e.test(testing::ref(record)), Error);
  // a blank block number needs no memo file
  EXPECT_TRUE(Expression::compile("empty(EMPTYNOTE)", kFields).test(testing::ref(record)));
}

TEST(Expression, MemoIsReadOnlyWhenNeeded) {
  testing::FakeMemos memos;
  // The memo does hold the searched word, so a read would succeed and be counted. Only the counter
  // can show that the right side was skipped, because the result is false either way.
  memos.add(3, "보험");
  const auto record = sampleRecord();
  const Expression e = Expression::compile(R"(NAME = "김" .and. "보험" $ NOTE)", kFields);
  EXPECT_FALSE(e.test(testing::ref(record, 1, &memos)));
  EXPECT_EQ(memos.reads, 0);  // .AND. stops at the first false side
}

TEST(Expression, TestRejectsNonLogicalResultsAndShortRecords) {
  const auto record = sampleRecord();
  // A filter that gives text is still a valid expression and compiles. Only test() refuses it,
  // since it has to answer yes or no.
  const Expression text = Expression::compile("NAME", kFields);
  EXPECT_THROW(text.test(testing::ref(record)), Error);
  // Five bytes end inside NAME, while OK lies at byte 62, after the flag and 61 bytes of earlier
  // fields. The read must be refused with Corrupt and not run past the end of the vector.
  std::vector<unsigned char> shortRecord(5, ' ');
  try {
    Expression::compile("OK", kFields).test(testing::ref(shortRecord));
    FAIL() << "a record shorter than its fields was read";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::Corrupt);
  }
  // A default-constructed Expression has nothing to run. empty() tells so in advance, and test()
  // throws instead of letting the record pass or fail.
  EXPECT_THROW(Expression().test(testing::ref(record)), Error);
  EXPECT_TRUE(Expression().empty());
  EXPECT_FALSE(Expression::compile(".T.", kFields).empty());
}

// Twelve fields of 250 bytes give a join of 3000 bytes. Each field goes through upper(), so each
// part is a computed text and cannot simply be pointed at in the record.
TEST(Expression, LongJoinsUseScratchBeyondTheStackBuffer) {
  std::vector<FieldDef> f;
  std::string expression;
  std::map<std::string, std::string> values;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "F" + std::to_string(i);
    f.push_back({name, FieldType::Character, 250, 0});
    expression += (i ? "+" : "") + std::string("upper(") + name + ")";
    // Field i holds one letter, 'a' plus i, and blanks after it, so the start of each part can be
    // told from its neighbours.
    values[name] = std::string(1, static_cast<char>('a' + i));
  }
  const Expression e = Expression::compile(expression, f);
  EXPECT_EQ(e.width(), 3000);
  const auto record = RecordBuilder(f).bytes(values);
  const std::string text = e.evaluate(testing::ref(record)).text;
  ASSERT_EQ(text.size(), 3000u);
  EXPECT_EQ(text[0], 'A');
  // The twelfth part starts at byte 2750 and holds 'a' + 11, which is 'l' before upper(). Finding
  // 'L' there shows that the earlier parts kept their full width.
  EXPECT_EQ(text[250 * 11], 'L');
  // The comparison is appended without brackets and still applies to the whole join, as + binds
  // tighter than =. Only the two bytes of the right side count, and the join starts with 'A' and a
  // blank.
  EXPECT_TRUE(Expression::compile(expression + " = \"A \"", f).test(testing::ref(record)));
}

struct ErrorCase {
  const char* expression;
  const char* message;  // a part of the message
};

class SyntaxErrors : public ::testing::TestWithParam<ErrorCase> {};

// The call must throw, so reaching the line after it is the failure. The kind is checked along
// with the message because other errors share the same exception type.
TEST_P(SyntaxErrors, AreReportedWithProblemAndPosition) {
  const ErrorCase& c = GetParam();
  try {
    // Positions count the bytes of the converted text, from 1. In "홍" = NAMEX the quoted character
    // takes two bytes, which puts NAMEX at 8; in UTF-8 it would be 9. The message itself comes
    // back in UTF-8, as the expected texts show.
    Expression::compile(cp(c.expression), kFields);
    FAIL() << "compiled: " << c.expression;
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::Syntax);
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
}

// The position points at what has to be changed. An unclosed text or bracket is reported where it
// opens, a comparison of different types at its operator, and a wrong operand of .AND., .OR. or !
// at the operand. A missing value is reported one past the end: "NAME = " has seven bytes, so the
// position is 8. In 'abc'' the two last quotes stand for one quote inside the text, which leaves
// the text without an end.
INSTANTIATE_TEST_SUITE_P(
    Expression, SyntaxErrors,
    ::testing::Values(
        ErrorCase{R"(NAMEX = "a")", "Unknown field NAMEX at position 1 in the expression: NAMEX = \"a\""},
        ErrorCase{R"("홍" = NAMEX)", "Unknown field NAMEX at position 8 in the expression: \"홍\" = NAMEX"},
        ErrorCase{"NAME = ", "Expected a value, found the end of the expression at position 8"},
        ErrorCase{R"(NAME = "abc)", "The text starting here has no closing \" at position 8"},
        ErrorCase{R"(NAME = 'abc'')", "no closing ' at position 8"},
        ErrorCase{R"(NAME $ [abc)", "no closing ] at position 8"},
        ErrorCase{R"((NAME = "a")", "Expected ')' to close the '(' at position 1, found the end"},
        ErrorCase{R"(NAME = 1)", "Type mismatch: cannot compare text with a number using = at position 6"},
        ErrorCase{R"("a" $ AMT)", "Type mismatch: $ needs text on both sides, not text and a number at position 5"},
        ErrorCase{"AMT .AND. .T.", "Type mismatch: .AND. needs a logical value, not a number at position 1"},
        ErrorCase{".T. .OR. NAME", "Type mismatch: .OR. needs a logical value, not text at position 10"},
        ErrorCase{"!NAME", "Type mismatch: ! needs a logical value, not text at position 2"},
        ErrorCase{R"(NAME + 1)", "Type mismatch: + cannot combine text and a number (use dtos() or str() to turn a value into text) at position 6"},
        ErrorCase{"DAY + \"x\"", "cannot combine a date and text"},
        ErrorCase{"NAME * 2", "Type mismatch: * needs numbers"},
        ErrorCase{"-NAME", "unary - needs a number"},
        ErrorCase{"foo(NAME)", "Unknown function foo() at position 1"},
        ErrorCase{"substr(NAME)", "The function substr() takes 2 to 3 arguments, not 1 at position 1"},
        ErrorCase{"deleted(1)", "The function deleted() takes 0 arguments, not 1"},
        ErrorCase{"substr(AMT, 1)", "Argument 1 of substr() must be text, not a number at position 8"},
        ErrorCase{"dtos(NAME)", "Argument 1 of dtos() must be a date, not text"},
        ErrorCase{"str(AMT, QTY)", "Argument 2 of str() must be a whole number from 1 to 255 written in the expression"},
        ErrorCase{"iif(OK, 1, \"a\")", "The two values of iif() must be of one type, not a number and text"},
        ErrorCase{R"(NAME = "a" "b")", "Unexpected a text after a complete expression at position 12"},
        ErrorCase{"", "The expression is empty"}, ErrorCase{"   ", "The expression is empty"},
        ErrorCase{R"(NAME = "a" .XOR. .T.)", "Unknown keyword .XOR. at position 12"},
        ErrorCase{R"(NAME = "a" .AND)", "Unexpected '.'"}, ErrorCase{"OK < NO", "Logical values can only be compared"},
        ErrorCase{"NAME = 홍", "Unexpected non-ASCII text outside quotes at position 8"},
        ErrorCase{"NAME ; 1", "Unexpected character ';' at position 6"}, ErrorCase{"12abc", "Malformed number"},
        ErrorCase{"substr(NAME 1)", "Expected ',' or ')' in the call of SUBSTR(), found the number 1"},
        ErrorCase{"T-> = 1", "Expected a field name after ->"}, ErrorCase{"()", "Expected a value, found ')'"}));

TEST(Expression, DeepNestingAndHugeTextsAreRefusedNotCrashed) {
  // The brackets are balanced and the expression would be valid but for its depth, so the depth
  // limit is the only reason to refuse it.
  std::string deep(5000, '(');
  try {
    Expression::compile(deep + ".T." + std::string(5000, ')'), kFields);
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("nests too deeply"), std::string::npos);
  }
  // A chain without any brackets is limited too: 3000 .AND. in a row must end in an Error and not
  // exhaust the stack.
  std::string chain = ".T.";
  for (int i = 0; i < 3000; ++i) chain += " .AND. .T.";
  EXPECT_THROW(Expression::compile(chain, kFields), Error);
  // Each ! takes the rest as its operand, so a row of them nests as brackets do.
  std::string nots(3000, '!');
  EXPECT_THROW(Expression::compile(nots + ".T.", kFields), Error);
  // a realistic long filter is fine
  std::string ok = ".T.";
  // NAME never starts with "x" in the sample, so each of the 200 conditions is true and all of
  // them are evaluated. The limits have to stay above this size.
  for (int i = 0; i < 200; ++i) ok += R"( .AND. ( NAME <> "x" ))";
  EXPECT_TRUE(Expression::compile(ok, kFields).test(testing::ref(sampleRecord())));
}

}  // namespace
}  // namespace xbase
