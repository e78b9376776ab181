#pragma once
// xBase expressions: filters and index keys.
//
// Grammar, loosest binding first:
//   .OR.   .AND.   .NOT. / !   comparisons   + -   * /   unary + -   operands
// Comparisons (all one level, left to right): = == <> # != < > <= >= and $.
// Operands: field names (case-insensitive; an "alias->" prefix is accepted and
// ignored), text literals in "..." or '...' (a quote of the same kind inside is
// written doubled: "say ""hi""" is  say "hi" ) or in [...] (no doubling; ends at the
// first ]), numbers (12, 3.5, .5), .T. .F. (also .Y. .N.), parentheses, and
// function calls. Keywords and function names are case-insensitive.
//
// Types are checked when the text is compiled. Text is CP949 bytes.
//   text + text    joins; text - text joins with the left side's trailing blanks
//                  moved to the end; number + - * / number is arithmetic (x / 0 = 0).
//   = on text      xBase with EXACT off: the right operand's length decides. An empty
//                  right side always matches; when the left side is the longer, only
//                  its first len(right) bytes are compared; when it is the shorter it
//                  is compared as if padded with blanks. <> # != are the negation.
//   < > <= >=      on text use the same rule (CP949 byte order), so "ABC" <= "AB".
//   ==             exact equality, trailing blanks ignored.
//   a $ b          true when text a occurs in b at a character boundary (a two-byte
//                  CP949 character is never matched from its second byte); "" $ b is
//                  always true.
//   numbers, dates compare by value (a blank date is the earliest); logicals by = == <> only.
// Functions: substr(c,start[,len]) left(c,n) right(c,n) upper(c) lower(c) trim(c)
// rtrim(c) ltrim(c) alltrim(c) len(c) at(a,b) val(c) str(n[,w[,d]]) dtos(d)
// empty(x) iif(l,a,b) deleted() recno(). upper()/lower() change ASCII letters only,
// never a trail byte of a two-byte character; substr/left/right count bytes but never
// return half a character (a cut character is left out).
//
// Fields: C gives text (the stored bytes, blanks included); N gives a number (blank =
// 0); D gives a date ("YYYYMMDD" or blanks); L gives a logical (T t Y y true); M gives
// the memo's text when the record carries a MemoReader (see RecordRef), otherwise
// evaluating it throws Error.

#include "engine/xbase/Schema.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

// Reads memo texts for expressions over memo fields. The table supplies one.
class MemoReader {
 public:
  virtual ~MemoReader() = default;
  // Replaces out with the memo text (CP949 bytes) stored from the given block on.
  // Called only for blocks above 0. Throws Error when the memo cannot be read.
  virtual void readMemo(std::uint32_t block, std::string& out) const = 0;
};

// A record as stored: bytes[0] is the delete flag ('*' deleted), fields follow at
// the offsets of fieldOffsets().
struct RecordRef {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
  std::uint32_t recno = 0;  // 1-based
  const MemoReader* memo = nullptr;  // needed only by expressions over memo fields
};

struct Value {
  enum class Kind { Text, Number, Date, Logical } kind = Kind::Text;
  std::string text;      // Text: CP949 bytes; Date: "YYYYMMDD" (blank when empty)
  double number = 0;     // Number
  bool logical = false;  // Logical
};

class Expression {
 public:
  // Throws Error(Kind::Syntax) with a readable message on a bad expression, an
  // unknown field or function, or a type mismatch; the message names the position
  // (1-based byte offset in text) and quotes the expression.
  static Expression compile(std::string_view text, const std::vector<FieldDef>& fields);

  Expression();
  ~Expression();
  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;

  // True for a default-constructed Expression (nothing compiled). evaluate() and
  // test() on an empty Expression throw Error.
  bool empty() const;

  // Evaluation keeps no state in the Expression (scratch space lives on the stack of
  // the call), so one compiled Expression may serve several cursors and threads.
  Value evaluate(const RecordRef& record) const;
  // The same into an existing Value, reusing its text buffer (for index keys).
  void evaluate(const RecordRef& record, Value& out) const;
  // For filters: the value must be logical (a non-logical result throws Error).
  // Allocates nothing per record unless memo fields are read.
  bool test(const RecordRef& record) const;
  Value::Kind resultKind() const;
  const std::string& text() const;

  // The byte width of the result: for text, the greatest length the result can have,
  // which is its exact length when the expression is built from C fields, text
  // literals, + or - joins, upper()/lower(), str(), dtos() and iif() of equal widths
  // (a key expression such as "KVTAX04+KVTAX02+KVTAX03" gives the sum of the three
  // field widths); trim functions, substr/left/right may give shorter results. Date:
  // 8. Logical: 1. Number: the field width when the expression is one N field, else
  // 20. Expressions over memo fields: -1 (no bound).
  int width() const;

 private:
  struct Program;  // engine/xbase/ExpressionNodes.h
  std::unique_ptr<Program> program_;
  std::string text_;
  Value::Kind kind_ = Value::Kind::Logical;
};

// The literal builder: user text (CP949 bytes) as an xBase text literal that reads
// back as exactly that text, whatever it holds: the text in double quotes with every
// " inside doubled. Pasting the result into a filter can never end the literal early,
// so user text cannot inject operators or field names.
std::string literal(std::string_view text);

// The test of "needle $ haystack" on two texts (CP949 bytes): needle occurs in
// haystack starting on a character boundary; an empty needle always does. For
// callers that hold texts of records in memory and must answer as a filter would.
bool containsText(std::string_view haystack, std::string_view needle);

// The test of "left = right" on two texts (CP949 bytes) as a filter answers it: xBase
// with EXACT off (see above), so a field holding "완료  " equals "완료" and any text
// equals "". For callers that read the records of a pass themselves.
bool equalsText(std::string_view left, std::string_view right);

}  // namespace xbase
