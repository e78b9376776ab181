/*
 * Splits the text of an expression into tokens, one for each call of next(). The first character,
 * with one more of lookahead, selects an operator or one of the read functions, which start at i_
 * and leave it just behind what they consumed. Names and dotted keywords are put in upper case, so
 * later comparisons need not care about case. Malformed input ends in diag_.fail() with the offset
 * where the trouble starts.
 */
#include "engine/xbase/ExpressionLexer.h"

#include <cstdlib>

namespace xbase::expr {

namespace {
// Plain range tests do not depend on the locale, and bytes from 0x80 up never count as letters.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isAsciiLetter(c) || isDigit(c) || c == '_'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
}  // namespace

void Lexer::skipBlanks() {
  while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
}

Token Lexer::next() {
  skipBlanks();
  Token t;
  t.pos = i_;
  // At the end of the text the token keeps its default kind and i_ stays put, so further calls
  // give the same answer.
  if (i_ >= s_.size()) return t;
  const char c = s_[i_];
  // The lookahead is a zero byte at the end of the text, which matches none of the second
  // characters tested below.
  const char d = i_ + 1 < s_.size() ? s_[i_ + 1] : '\0';
  // t.pos was set before i_ moves, so the token keeps the offset of its first character.
  auto op = [&](Tok kind, std::size_t len) {
    t.kind = kind;
    t.text = std::string(s_.substr(i_, len));
    i_ += len;
    return t;
  };
  switch (c) {
    // Quote bytes are never CP949 trail bytes, so a literal is scanned byte by byte.
    case '"': return readText('"', true);
    case '\'': return readText('\'', true);
    case '[': return readText(']', false);
    case '(': return op(Tok::LParen, 1);
    case ')': return op(Tok::RParen, 1);
    case ',': return op(Tok::Comma, 1);
    case '+': return op(Tok::Plus, 1);
    case '-': return op(Tok::Minus, 1);
    case '*': return op(Tok::Star, 1);
    case '/': return op(Tok::Slash, 1);
    case '$': return op(Tok::Dollar, 1);
    case '#': return op(Tok::NotEqual, 1);
    // The longer operator is tried first; otherwise "==" would come out as two Equal tokens.
    case '=': return d == '=' ? op(Tok::ExactEqual, 2) : op(Tok::Equal, 1);
    case '!': return d == '=' ? op(Tok::NotEqual, 2) : op(Tok::Not, 1);
    case '<':
      if (d == '=') return op(Tok::LessEqual, 2);
      if (d == '>') return op(Tok::NotEqual, 2);
      return op(Tok::Less, 1);
    case '>': return d == '=' ? op(Tok::GreaterEqual, 2) : op(Tok::Greater, 1);
    // A point followed by a digit starts a number such as .5; otherwise it must open a keyword
    // such as .AND.
    case '.': return isDigit(d) ? readNumber() : readDotWord();
    default: break;
  }
  if (isDigit(c)) return readNumber();
  if (isAsciiLetter(c) || c == '_') return readName();
  if (static_cast<unsigned char>(c) >= 0x80)
    diag_.fail(i_, "Unexpected non-ASCII text outside quotes");
  diag_.fail(i_, std::string("Unexpected character '") + c + "'");
}

// Expects i_ on the opening mark and returns the content without the marks, with doubled ones
// reduced to one.
Token Lexer::readText(char close, bool doubling) {
  Token t;
  t.kind = Tok::Text;
  t.pos = i_;
  // Kept for the error message, so that an unclosed text is reported where it opens and not at the
  // end of the expression.
  const std::size_t start = i_++;
  for (;;) {
    if (i_ >= s_.size())
      diag_.fail(start, std::string("The text starting here has no closing ") + close);
    const char c = s_[i_++];
    if (c == close) {
      // In """" the second mark is followed by a third, so one quote is stored; the fourth has
      // nothing behind it and closes the text.
      if (doubling && i_ < s_.size() && s_[i_] == close) {
        t.text.push_back(close);
        ++i_;
        continue;
      }
      return t;
    }
    t.text.push_back(c);
  }
}

Token Lexer::readNumber() {
  Token t;
  t.kind = Tok::Number;
  t.pos = i_;
  const std::size_t start = i_;
  while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
  // "1.5" is a number; in "1.AND." the point starts a keyword.
  if (i_ + 1 < s_.size() && s_[i_] == '.' && isDigit(s_[i_ + 1])) {
    ++i_;
    while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
  } else if (i_ < s_.size() && s_[i_] == '.' && start == i_) {
    ++i_;  // ".5"
    while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
  }
  // Refuses input such as 12AB, which would otherwise fall apart into a number and a name.
  if (i_ < s_.size() && isNameChar(s_[i_])) diag_.fail(start, "Malformed number");
  t.text = std::string(s_.substr(start, i_ - start));
  // strtod() needs a terminating zero, which a string_view does not promise, so it reads the
  // token's own copy.
  t.number = std::strtod(t.text.c_str(), nullptr);
  return t;
}

// Scans ahead with j and moves i_ only once the keyword is known, so both errors point at the
// opening point.
Token Lexer::readDotWord() {
  Token t;
  t.pos = i_;
  std::size_t j = i_ + 1;
  std::string word;
  while (j < s_.size() && isAsciiLetter(s_[j])) word.push_back(upper(s_[j++]));
  if (j >= s_.size() || s_[j] != '.' || word.empty())
    diag_.fail(i_, "Unexpected '.': expected .AND., .OR., .NOT., .T. or .F.");
  if (word == "AND") t.kind = Tok::And;
  else if (word == "OR") t.kind = Tok::Or;
  else if (word == "NOT") t.kind = Tok::Not;
  else if (word == "T" || word == "Y") t.kind = Tok::True;
  else if (word == "F" || word == "N") t.kind = Tok::False;
  else diag_.fail(i_, "Unknown keyword ." + word + ".");
  t.text = "." + word + ".";
  // j is on the closing point, which belongs to the keyword.
  i_ = j + 1;
  return t;
}

Token Lexer::readName() {
  Token t;
  t.kind = Tok::Name;
  t.pos = i_;
  while (i_ < s_.size() && isNameChar(s_[i_])) t.text.push_back(upper(s_[i_++]));
  // alias->field: the alias is dropped
  std::size_t j = i_;
  while (j < s_.size() && s_[j] == ' ') ++j;
  // Both characters must be there: in "A - B" the minus remains for the next token, because i_
  // still stands right after the name.
  if (j + 1 < s_.size() && s_[j] == '-' && s_[j + 1] == '>') {
    j += 2;
    while (j < s_.size() && s_[j] == ' ') ++j;
    if (j >= s_.size() || !(isAsciiLetter(s_[j]) || s_[j] == '_'))
      diag_.fail(j, "Expected a field name after ->");
    i_ = j;
    // Reading the field by recursion also drops several prefixes in a row: A->B->C gives C. The
    // position is then set back to where the first alias begins.
    Token field = readName();
    field.pos = t.pos;
    return field;
  }
  return t;
}

}  // namespace xbase::expr
