// Expression::compile: a recursive-descent parser over the tokens of
// ExpressionLexer, building the typed node tree of ExpressionNodes.

#include "engine/xbase/Error.h"
#include "engine/xbase/ExpressionLexer.h"
#include "engine/xbase/ExpressionNodes.h"

#include <iconv.h>

#include <utility>

namespace xbase {

namespace expr {

namespace {

// The expression as UTF-8 for a message (the text is CP949).
std::string forMessage(std::string_view text) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(text);
  // Roomy enough for the result: a two-byte character needs at most 3 bytes in UTF-8, and 10 bytes
  // of text get 34.
  std::string out(text.size() * 3 + 4, '\0');
  iconv_t cd = iconv_open("UTF-8", "CP949");
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    std::string in(text);
    char* src = in.data();
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // A bad or cut-off character makes iconv return -1; the unfinished output is then dropped and
    // the fallback below runs, so the error message is still produced. On success the unused tail
    // of dstLeft bytes is cut off.
    if (r != static_cast<std::size_t>(-1) && srcLeft == 0) {
      out.resize(out.size() - dstLeft);
      return out;
    }
  }
  // Replaces byte by byte, which keeps the length, so the reported position still fits the text
  // shown.
  std::string plain(text);
  for (char& c : plain)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return plain;
}

std::string describe(const Token& t) {
  switch (t.kind) {
    case Tok::End: return "the end of the expression";
    case Tok::Name: return "the name " + t.text;
    case Tok::Text: return "a text";
    case Tok::Number: return "the number " + t.text;
    default: return "'" + t.text + "'";
  }
}

// Has one method per binding level, loosest first: Or, And, Not, comparison, sum, product, sign,
// single value. Each gets its operands from the next tighter level, and operators of one level
// group to the left, so 10 - 4 - 3 is (10 - 4) - 3, or 3. The methods share tok_, the one token of
// lookahead, and leave it on the first token they did not use. Operand types are checked before a
// node is built, because the nodes rely on them.
class Parser {
 public:
  Parser(std::string_view text, const std::vector<FieldDef>& fields, Layout& layout, const Diagnostics& diag)
      : lexer_(text, diag), fields_(fields), offsets_(fieldOffsets(fields)), layout_(layout), diag_(diag) {
    advance();
  }

  NodePtr parseAll() {
    if (tok_.kind == Tok::End) diag_.fail(0, "The expression is empty");
    NodePtr n = parseOr();
    // The methods below stop quietly at a token they cannot use, so leftovers must be caught here;
    // otherwise 1 2 would compile as 1.
    if (tok_.kind != Tok::End) diag_.fail(tok_.pos, "Unexpected " + describe(tok_) + " after a complete expression");
    return n;
  }

 private:
  // Every token counts towards a bound on the size of the tree, which keeps the
  // recursion of parsing, evaluating and freeing it shallow.
  void advance() {
    tok_ = lexer_.next();
    if (++tokens_ > kMaxTokens) diag_.fail(tok_.pos, "The expression is too long");
  }
  static constexpr int kMaxTokens = 4000;
  static constexpr int kMaxDepth = 100;  // parentheses and call arguments
  int tokens_ = 0;
  int depth_ = 0;
  // parseNot and parseUnary call themselves without passing through parseOr, so depth_ does not
  // see those calls. Both counts only go up, so the limit of 100 applies to the whole expression,
  // not to one chain.
  int nots_ = 0;
  int unaries_ = 0;

  NodePtr logicalOperand(NodePtr n, std::size_t pos, const char* op) {
    if (n->type() != Type::Logical)
      diag_.fail(pos, std::string("Type mismatch: ") + op + " needs a logical value, not " + typeName(n->type()));
    return n;
  }

  // Nest binds to depth_ after the increment, and its destructor lowers it again on return and on
  // an exception alike. The outermost call already takes 1, so 99 nested parentheses pass and the
  // 100th fails.
  NodePtr parseOr() {
    struct Nest {
      int& depth;
      ~Nest() { --depth; }
    } nest{++depth_};
    if (depth_ > kMaxDepth) diag_.fail(tok_.pos, "The expression nests too deeply");
    std::size_t pos = tok_.pos;
    NodePtr left = parseAnd();
    while (tok_.kind == Tok::Or) {
      const std::size_t opPos = tok_.pos;
      advance();
      const std::size_t rpos = tok_.pos;
      NodePtr right = parseAnd();
      left = makeOr(logicalOperand(std::move(left), pos, ".OR."), logicalOperand(std::move(right), rpos, ".OR."));
      pos = opPos;
    }
    return left;
  }

  NodePtr parseAnd() {
    std::size_t pos = tok_.pos;
    NodePtr left = parseNot();
    while (tok_.kind == Tok::And) {
      const std::size_t opPos = tok_.pos;
      advance();
      const std::size_t rpos = tok_.pos;
      NodePtr right = parseNot();
      left = makeAnd(logicalOperand(std::move(left), pos, ".AND."), logicalOperand(std::move(right), rpos, ".AND."));
      pos = opPos;
    }
    return left;
  }

  // Binds looser than a comparison: .NOT. A = B .AND. C is read as (.NOT. (A = B)) .AND. C.
  NodePtr parseNot() {
    if (tok_.kind == Tok::Not) {
      if (++nots_ > kMaxDepth) diag_.fail(tok_.pos, "The expression nests too deeply");
      const std::string op = tok_.text;
      advance();
      const std::size_t pos = tok_.pos;
      return makeNot(logicalOperand(parseNot(), pos, op.c_str()));
    }
    return parseCompare();
  }

  NodePtr parseCompare() {
    NodePtr left = parseAdd();
    // Comparisons chain on the result so far: 1 < 2 = .T. first gives a logical, which is then
    // compared with .T., while 1 < 2 < 3 fails, as a logical cannot be compared with a number.
    for (;;) {
      CompareOp op;
      bool contains = false;
      switch (tok_.kind) {
        case Tok::Equal: op = CompareOp::Equal; break;
        case Tok::ExactEqual: op = CompareOp::ExactEqual; break;
        case Tok::NotEqual: op = CompareOp::NotEqual; break;
        case Tok::Less: op = CompareOp::Less; break;
        case Tok::Greater: op = CompareOp::Greater; break;
        case Tok::LessEqual: op = CompareOp::LessEqual; break;
        case Tok::GreaterEqual: op = CompareOp::GreaterEqual; break;
        case Tok::Dollar: op = CompareOp::Equal; contains = true; break;
        default: return left;
      }
      const Token opTok = tok_;
      advance();
      NodePtr right = parseAdd();
      if (contains) {
        if (left->type() != Type::Text || right->type() != Type::Text)
          diag_.fail(opTok.pos, std::string("Type mismatch: $ needs text on both sides, not ") +
                                    typeName(left->type()) + " and " + typeName(right->type()));
        left = makeContains(std::move(left), std::move(right));
      } else {
        if (left->type() != right->type())
          diag_.fail(opTok.pos, "Type mismatch: cannot compare " + std::string(typeName(left->type())) + " with " +
                                    typeName(right->type()) + " using " + opTok.text);
        if (left->type() == Type::Logical && op != CompareOp::Equal && op != CompareOp::ExactEqual &&
            op != CompareOp::NotEqual)
          diag_.fail(opTok.pos, "Logical values can only be compared with = == <> # or !=, not " + opTok.text);
        left = makeCompare(op, std::move(left), std::move(right));
      }
    }
  }

  NodePtr parseAdd() {
    NodePtr left = parseMul();
    while (tok_.kind == Tok::Plus || tok_.kind == Tok::Minus) {
      const Token opTok = tok_;
      advance();
      NodePtr right = parseMul();
      const Type a = left->type(), b = right->type();
      if (a == Type::Text && b == Type::Text) {
        // A minus between texts is a join too, one that moves the left text's trailing blanks to
        // the end.
        left = makeJoin(std::move(left), std::move(right), opTok.kind == Tok::Minus, layout_);
      } else if (a == Type::Number && b == Type::Number) {
        left = makeArith(opTok.kind == Tok::Plus ? ArithOp::Add : ArithOp::Subtract, std::move(left), std::move(right));
      } else {
        diag_.fail(opTok.pos, "Type mismatch: " + opTok.text + " cannot combine " + typeName(a) + " and " +
                                  typeName(b) + " (use dtos() or str() to turn a value into text)");
      }
    }
    return left;
  }

  NodePtr parseMul() {
    NodePtr left = parseUnary();
    while (tok_.kind == Tok::Star || tok_.kind == Tok::Slash) {
      const Token opTok = tok_;
      advance();
      NodePtr right = parseUnary();
      if (left->type() != Type::Number || right->type() != Type::Number)
        diag_.fail(opTok.pos, "Type mismatch: " + opTok.text + " needs numbers, not " + typeName(left->type()) +
                                  " and " + typeName(right->type()));
      left = makeArith(opTok.kind == Tok::Star ? ArithOp::Multiply : ArithOp::Divide, std::move(left), std::move(right));
    }
    return left;
  }

  NodePtr parseUnary() {
    if (tok_.kind == Tok::Minus || tok_.kind == Tok::Plus) {
      if (++unaries_ > kMaxDepth) diag_.fail(tok_.pos, "The expression nests too deeply");
      const Token opTok = tok_;
      advance();
      NodePtr operand = parseUnary();
      if (operand->type() != Type::Number)
        diag_.fail(opTok.pos, "Type mismatch: unary " + opTok.text + " needs a number, not " + typeName(operand->type()));
      // A plus sign returns the operand itself, so +AMT on an N field still reports that field's
      // width to compile(); -AMT is a new node and gets 20.
      return opTok.kind == Tok::Minus ? makeNegate(std::move(operand)) : std::move(operand);
    }
    return parsePrimary();
  }

  NodePtr parsePrimary() {
    Token t = tok_;
    switch (t.kind) {
      case Tok::Text: advance(); return makeTextLiteral(std::move(t.text));
      case Tok::Number: advance(); return makeNumberLiteral(t.number);
      case Tok::True: advance(); return makeLogicalLiteral(true);
      case Tok::False: advance(); return makeLogicalLiteral(false);
      case Tok::LParen: {
        advance();
        NodePtr inner = parseOr();
        if (tok_.kind != Tok::RParen)
          diag_.fail(tok_.pos, "Expected ')' to close the '(' at position " + std::to_string(t.pos + 1) + ", found " +
                                   describe(tok_));
        advance();
        return inner;
      }
      case Tok::Name: {
        advance();
        // Only a following '(' tells a call from a field, so a field may share its name with a
        // function.
        if (tok_.kind == Tok::LParen) return parseCall(t);
        return field(t);
      }
      default:
        diag_.fail(t.pos, "Expected a value, found " + describe(t));
    }
  }

  // On entry tok_ is the '('. An empty list is accepted here, as makeCall checks the count; after
  // a comma another value is required, so F(1,) fails in parsePrimary.
  NodePtr parseCall(const Token& name) {
    advance();  // (
    std::vector<Argument> args;
    if (tok_.kind != Tok::RParen) {
      for (;;) {
        Argument a;
        a.pos = tok_.pos;
        a.node = parseOr();
        args.push_back(std::move(a));
        if (tok_.kind == Tok::Comma) {
          advance();
          continue;
        }
        if (tok_.kind != Tok::RParen)
          diag_.fail(tok_.pos, "Expected ',' or ')' in the call of " + name.text + "(), found " + describe(tok_));
        break;
      }
    }
    advance();  // )
    return makeCall(name.text, name.pos, std::move(args), layout_, diag_);
  }

  // The name arrives in upper case, so only the field's side is folded. The first of two equal
  // names wins, and k also picks its offset, since offsets_ runs parallel to fields_.
  NodePtr field(const Token& name) {
    for (std::size_t k = 0; k < fields_.size(); ++k) {
      const std::string& f = fields_[k].name;
      if (f.size() != name.text.size()) continue;
      bool same = true;
      for (std::size_t j = 0; j < f.size() && same; ++j) {
        char c = f[j];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        same = c == name.text[j];
      }
      if (same) return makeField(fields_[k], offsets_[k], layout_);
    }
    diag_.fail(name.pos, "Unknown field " + name.text);
  }

  Lexer lexer_;
  Token tok_;
  const std::vector<FieldDef>& fields_;
  std::vector<int> offsets_;
  Layout& layout_;
  const Diagnostics& diag_;
};

}  // namespace

// The position counts bytes of the CP949 text, not characters of the UTF-8 shown, so a Hangul
// character moves what follows it on by 2, not 1.
void Diagnostics::fail(std::size_t pos, const std::string& problem) const {
  throw Error(Error::Kind::Syntax,
              problem + " at position " + std::to_string(pos + 1) + " in the expression: " + forMessage(text_));
}

}  // namespace expr

Expression Expression::compile(std::string_view text, const std::vector<FieldDef>& fields) {
  const expr::Diagnostics diag(text);
  // Created before parsing, because the parser writes the scratch needs and the record size into
  // its layout while it builds the tree. If parsing throws, the unfinished program is freed on the
  // way out.
  auto program = std::make_unique<Program>();
  expr::Parser parser(text, fields, program->layout, diag);
  program->root = parser.parseAll();
  const expr::Node& root = *program->root;
  Expression e;
  e.text_ = std::string(text);
  switch (root.type()) {
    // The width is the greatest byte length of the result, or -1 when it has no bound, as with a
    // memo.
    case expr::Type::Text: e.kind_ = Value::Kind::Text; program->width = root.maxLen(); break;
    case expr::Type::Date: e.kind_ = Value::Kind::Date; program->width = 8; break;
    case expr::Type::Logical: e.kind_ = Value::Kind::Logical; program->width = 1; break;
    case expr::Type::Number:
      e.kind_ = Value::Kind::Number;
      // A lone N field of width 10 gives 10; AMT + 0 is an Arith node, which reports 0 and so gets
      // 20.
      program->width = root.numericFieldWidth() > 0 ? root.numericFieldWidth() : 20;
      break;
  }
  e.program_ = std::move(program);
  return e;
}

}  // namespace xbase
