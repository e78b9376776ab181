#pragma once
// xBase expressions: filters and index keys.
//
// Supported: field names, text literals in "..." or '...' (a quote of the same kind
// inside is doubled), numbers, .T./.F., + joining texts (adding numbers), the
// comparisons = == <> # != < > <= >= and $ (substring), .AND. .OR. .NOT. and !,
// parentheses, and the functions the system's filters call (substr(), deleted(),
// upper(), trim()/rtrim(), alltrim(), ltrim(), left(), right(), val(), str(), dtos(),
// recno(), empty()). Text compares as CP949 bytes. "=" on text is xBase with EXACT
// off: the right operand's length decides and an empty right side always matches;
// "==" is exact (trailing blanks ignored). "" $ x is true.

#include "engine/xbase/Schema.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

// A record as stored: bytes[0] is the delete flag ('*' deleted), fields follow at
// the offsets of fieldOffsets().
struct RecordRef {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
  std::uint32_t recno = 0;  // 1-based
};

struct Value {
  enum class Kind { Text, Number, Date, Logical } kind = Kind::Text;
  std::string text;      // Text: CP949 bytes; Date: "YYYYMMDD" (blank when empty)
  double number = 0;     // Number
  bool logical = false;  // Logical
};

class Expression {
 public:
  // Throws Error(Kind::Syntax) with a readable message on a bad expression or an
  // unknown field.
  static Expression compile(std::string_view text, const std::vector<FieldDef>& fields);

  Expression();
  ~Expression();
  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;

  Value evaluate(const RecordRef& record) const;
  // For filters: the value must be logical (a non-logical result throws Error).
  bool test(const RecordRef& record) const;
  Value::Kind resultKind() const;
  const std::string& text() const;

 private:
  struct Node;
  std::unique_ptr<Node> root_;
  std::string text_;
  Value::Kind kind_ = Value::Kind::Logical;
};

// The literal builder: user text (CP949 bytes) as an xBase text literal that
// compares equal to itself, whatever quotes it holds.
std::string literal(std::string_view text);

}  // namespace xbase
