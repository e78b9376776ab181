#pragma once
// Tokens of the expression language (private to engine/xbase).

#include "engine/xbase/ExpressionNodes.h"

#include <string>
#include <string_view>

namespace xbase::expr {

enum class Tok {
  End,
  Name,     // field or function name, upper-cased; an "alias->" prefix is dropped
  Text,     // text literal, quotes removed and doubled quotes undone
  Number,
  True,
  False,
  And,
  Or,
  Not,      // .NOT. and !
  LParen,
  RParen,
  Comma,
  Plus,
  Minus,
  Star,
  Slash,
  Equal,       // =
  ExactEqual,  // ==
  NotEqual,    // <> # !=
  Less,
  Greater,
  LessEqual,
  GreaterEqual,
  Dollar,
};

struct Token {
  Tok kind = Tok::End;
  std::size_t pos = 0;   // byte offset in the expression text
  std::string text;      // Name, Text; the spelling of an operator
  double number = 0;     // Number
};

class Lexer {
 public:
  Lexer(std::string_view text, const Diagnostics& diag) : s_(text), diag_(diag) {}
  Token next();

 private:
  Token readText(char close, bool doubling);
  Token readNumber();
  Token readDotWord();
  Token readName();
  void skipBlanks();

  std::string_view s_;
  std::size_t i_ = 0;
  const Diagnostics& diag_;
};

}  // namespace xbase::expr
