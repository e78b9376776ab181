/*
 * Evaluates a compiled expression against one record by walking a tree of typed nodes, and
 * provides the factories that build those nodes. During the build, fields raise the smallest
 * record size in the shared Layout, and joins and memo fields reserve places in it for their
 * results. During evaluation a parent asks its operands for a logical, a number or a text, as
 * fixed by their types, and passes the same Ctx down. A text result is only a view, so it must be
 * used before the record changes or the tree runs again on that Ctx.
 */
#include "engine/xbase/ExpressionNodes.h"

#include "engine/xbase/Error.h"
#include "engine/xbase/ExpressionText.h"

#include <cstring>
#include <utility>

namespace xbase::expr {

const char* typeName(Type type) {
  switch (type) {
    case Type::Text: return "text";
    case Type::Number: return "a number";
    case Type::Date: return "a date";
    case Type::Logical: return "a logical";
  }
  return "?";
}

// A fixed slot ignores size, as take() has already reserved the greatest length. A dynamic slot
// resizes its own string only, so views into other slots stay valid; the returned pointer lasts
// until that string is next resized.
char* Slot::area(Ctx& ctx, std::size_t size) const {
  if (dynamic < 0) return ctx.scratch + offset;
  std::string& s = ctx.dynamic[dynamic];
  s.resize(size);
  return s.data();
}

// Never hands out the same place twice. With fixedBytes at 10, take(5) returns offset 10 and
// leaves fixedBytes at 15; take(-1) and take(70000) leave it alone and hand out the next string
// index instead, so a very wide result does not swell the scratch block.
Slot Layout::take(int maxLen) {
  Slot slot;
  if (maxLen < 0 || maxLen > 65535) {
    slot.dynamic = dynamicCount++;
  } else {
    slot.offset = fixedBytes;
    fixedBytes += maxLen;
  }
  return slot;
}

// These are never reached: the parser only asks a node for its own type.
bool Node::logical(Ctx&) const { throw Error(Error::Kind::Syntax, "Internal error: not a logical value"); }
double Node::number(Ctx&) const { throw Error(Error::Kind::Syntax, "Internal error: not a number"); }
std::string_view Node::text(Ctx&) const { throw Error(Error::Kind::Syntax, "Internal error: not a text"); }

namespace {

// Does no bounds check: the record must hold at least Layout::minRecordSize bytes, which makeField
// raised to cover this field.
inline std::string_view bytesAt(const Ctx& ctx, int offset, int width) {
  return {reinterpret_cast<const char*>(ctx.record->bytes) + offset, static_cast<std::size_t>(width)};
}

// ---- fields ----

class CharField : public Node {
 public:
  CharField(Type type, int offset, int width) : Node(type, width), offset_(offset), width_(width) {}
  std::string_view text(Ctx& ctx) const override { return bytesAt(ctx, offset_, width_); }

 private:
  int offset_, width_;
};

// A field of blanks or asterisks reads as 0, because parseNumber stops at the first byte that
// cannot belong to a number; "  -12.50" reads as -12.5.
class NumField : public Node {
 public:
  NumField(int offset, int width) : Node(Type::Number, 0), offset_(offset), width_(width) {}
  double number(Ctx& ctx) const override { return exprtext::parseNumber(bytesAt(ctx, offset_, width_)); }
  int numericFieldWidth() const override { return width_; }

 private:
  int offset_, width_;
};

class LogField : public Node {
 public:
  explicit LogField(int offset) : Node(Type::Logical, 0), offset_(offset) {}
  bool logical(Ctx& ctx) const override {
    const unsigned char c = ctx.record->bytes[offset_];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
  }

 private:
  int offset_;
};

// The record holds only the memo's block number as digits; the text itself is fetched anew at each
// evaluation into this node's dynamic string. Its length is unknown until then, hence the -1,
// which also makes a join directly over this field unbounded.
class MemoField : public Node {
 public:
  MemoField(std::string name, int offset, int width, Slot slot)
      : Node(Type::Text, -1), name_(std::move(name)), offset_(offset), width_(width), slot_(slot) {}
  std::string_view text(Ctx& ctx) const override {
    const double block = exprtext::parseNumber(bytesAt(ctx, offset_, width_));
    // A blank field gives 0 and so an empty text. This comes before the memo test, so a record
    // without a memo needs no open memo file.
    if (!(block >= 1)) return {};
    if (ctx.record->memo == nullptr)
      throw Error(Error::Kind::General,
                  "The memo field " + name_ + " cannot be read here: no memo file is open for this record.");
    // This is the greatest value a uint32_t can hold; a larger double must be stopped here, since
    // converting it below would be undefined behaviour.
    if (block > 4294967295.0)
      throw Error(Error::Kind::Corrupt, "The memo field " + name_ + " holds an invalid block number.");
    std::string& out = ctx.dynamic[slot_.dynamic];
    ctx.record->memo->readMemo(static_cast<std::uint32_t>(block), out);
    return out;
  }

 private:
  std::string name_;
  int offset_, width_;
  Slot slot_;
};

// ---- literals ----

class TextLiteral : public Node {
 public:
  explicit TextLiteral(std::string value)
      : Node(Type::Text, static_cast<int>(value.size())), value_(std::move(value)) {}
  std::string_view text(Ctx&) const override { return value_; }
  const std::string* constantText() const override { return &value_; }

 private:
  std::string value_;
};

class NumberLiteral : public Node {
 public:
  explicit NumberLiteral(double value) : Node(Type::Number, 0), value_(value) {}
  double number(Ctx&) const override { return value_; }
  bool constantNumber(double* value) const override {
    *value = value_;
    return true;
  }

 private:
  double value_;
};

class LogicalLiteral : public Node {
 public:
  explicit LogicalLiteral(bool value) : Node(Type::Logical, 0), value_(value) {}
  bool logical(Ctx&) const override { return value_; }

 private:
  bool value_;
};

// ---- logic ----

class NotNode : public Node {
 public:
  explicit NotNode(NodePtr a) : Node(Type::Logical, 0), a_(std::move(a)) {}
  bool logical(Ctx& ctx) const override { return !a_->logical(ctx); }

 private:
  NodePtr a_;
};

// The right side is skipped when the left is false, so a cheap test placed first can spare a memo
// read; OrNode skips it when the left is true.
class AndNode : public Node {
 public:
  AndNode(NodePtr a, NodePtr b) : Node(Type::Logical, 0), a_(std::move(a)), b_(std::move(b)) {}
  bool logical(Ctx& ctx) const override { return a_->logical(ctx) && b_->logical(ctx); }

 private:
  NodePtr a_, b_;
};

class OrNode : public Node {
 public:
  OrNode(NodePtr a, NodePtr b) : Node(Type::Logical, 0), a_(std::move(a)), b_(std::move(b)) {}
  bool logical(Ctx& ctx) const override { return a_->logical(ctx) || b_->logical(ctx); }

 private:
  NodePtr a_, b_;
};

// ---- comparisons ----

inline bool holds(CompareOp op, int c) {
  switch (op) {
    case CompareOp::Equal:
    case CompareOp::ExactEqual: return c == 0;
    case CompareOp::NotEqual: return c != 0;
    case CompareOp::Less: return c < 0;
    case CompareOp::Greater: return c > 0;
    case CompareOp::LessEqual: return c <= 0;
    case CompareOp::GreaterEqual: return c >= 0;
  }
  return false;
}

// Except for ==, the right side sets the length compared: "ABCD" = "AB" holds, while "AB" = "ABCD"
// does not, so the operands must not be swapped. A shorter left side counts as padded with blanks,
// and an empty right side equals every text. With == the full texts must match apart from trailing
// blanks.
class TextCompare : public Node {
 public:
  TextCompare(CompareOp op, NodePtr a, NodePtr b)
      : Node(Type::Logical, 0), op_(op), a_(std::move(a)), b_(std::move(b)) {}
  bool logical(Ctx& ctx) const override {
    const std::string_view a = a_->text(ctx);
    const std::string_view b = b_->text(ctx);
    if (op_ == CompareOp::ExactEqual) return exprtext::equalTrimmed(a, b);
    return holds(op_, exprtext::compareLoose(a, b));
  }

 private:
  CompareOp op_;
  NodePtr a_, b_;
};

// Dates are digits in the order year, month, day, so byte order is date order: 20240131 sorts
// before 20240201. A blank date sorts before a filled one, since a blank is less than a digit.
class DateCompare : public Node {
 public:
  DateCompare(CompareOp op, NodePtr a, NodePtr b)
      : Node(Type::Logical, 0), op_(op), a_(std::move(a)), b_(std::move(b)) {}
  bool logical(Ctx& ctx) const override {
    return holds(op_, exprtext::compareBytes(a_->text(ctx), b_->text(ctx)));
  }

 private:
  CompareOp op_;
  NodePtr a_, b_;
};

class NumberCompare : public Node {
 public:
  NumberCompare(CompareOp op, NodePtr a, NodePtr b)
      : Node(Type::Logical, 0), op_(op), a_(std::move(a)), b_(std::move(b)) {}
  bool logical(Ctx& ctx) const override {
    const double a = a_->number(ctx);
    const double b = b_->number(ctx);
    return holds(op_, a < b ? -1 : (a > b ? 1 : 0));
  }

 private:
  CompareOp op_;
  NodePtr a_, b_;
};

class LogicalCompare : public Node {
 public:
  LogicalCompare(CompareOp op, NodePtr a, NodePtr b)
      : Node(Type::Logical, 0), op_(op), a_(std::move(a)), b_(std::move(b)) {}
  bool logical(Ctx& ctx) const override {
    const bool same = a_->logical(ctx) == b_->logical(ctx);
    return op_ == CompareOp::NotEqual ? !same : same;
  }

 private:
  CompareOp op_;
  NodePtr a_, b_;
};

// Tests whether the left text occurs in the right one. Matches count only at character boundaries,
// so the second byte of a Hangul character never starts one.
class Contains : public Node {
 public:
  Contains(NodePtr needle, NodePtr hay) : Node(Type::Logical, 0), needle_(std::move(needle)), hay_(std::move(hay)) {
    // A literal needle in a narrow field: the skip table is made once.
    const std::string* constant = needle_->constantText();
    if (constant && !constant->empty() && hay_->maxLen() >= 0 && hay_->maxLen() <= kShortText)
      finder_ = std::make_unique<exprtext::Finder>(*constant);
  }
  bool logical(Ctx& ctx) const override {
    if (finder_) return finder_->find(hay_->text(ctx)) != std::string_view::npos;
    const std::string_view needle = needle_->text(ctx);
    if (needle.empty()) return true;
    return exprtext::find(hay_->text(ctx), needle) != std::string_view::npos;
  }

 private:
  static constexpr int kShortText = 64;
  NodePtr needle_, hay_;
  std::unique_ptr<exprtext::Finder> finder_;
};

// ---- text joins and arithmetic ----

inline int sumLen(const Node& a, const Node& b) {
  // Two operands of 40000 bytes give 80000, which is still a bound but above the 65535 that take()
  // accepts for the scratch block, so that join gets a dynamic string.
  return a.maxLen() < 0 || b.maxLen() < 0 ? -1 : a.maxLen() + b.maxLen();
}

class Join : public Node {
 public:
  Join(NodePtr a, NodePtr b, bool moveBlanks, Layout& layout)
      : Node(Type::Text, sumLen(*a, *b)), a_(std::move(a)), b_(std::move(b)), moveBlanks_(moveBlanks) {
    slot_ = layout.take(maxLen());
  }
  std::string_view text(Ctx& ctx) const override {
    const std::string_view a = a_->text(ctx);
    const std::string_view b = b_->text(ctx);
    // Both operands are evaluated before this, and any text they built lies in slots of their own,
    // so filling out cannot overwrite a or b.
    char* out = slot_.area(ctx, a.size() + b.size());
    if (!moveBlanks_) {
      // An empty view may have a null data pointer, as for a memo without a block, and memcpy must
      // not be given one even for 0 bytes.
      if (!a.empty()) std::memcpy(out, a.data(), a.size());
      if (!b.empty()) std::memcpy(out + a.size(), b.data(), b.size());
    } else {
      // Moves the trailing blanks of a behind b and keeps the total length: "AB  " - "C" keeps 2
      // bytes, counts 2 blanks and gives "ABC  ", 5 bytes.
      const std::string_view kept = exprtext::trimRight(a);
      const std::size_t blanks = a.size() - kept.size();
      if (!kept.empty()) std::memcpy(out, kept.data(), kept.size());
      if (!b.empty()) std::memcpy(out + kept.size(), b.data(), b.size());
      std::memset(out + kept.size() + b.size(), ' ', blanks);
    }
    return {out, a.size() + b.size()};
  }

 private:
  NodePtr a_, b_;
  bool moveBlanks_;
  Slot slot_;
};

class Arith : public Node {
 public:
  Arith(ArithOp op, NodePtr a, NodePtr b) : Node(Type::Number, 0), op_(op), a_(std::move(a)), b_(std::move(b)) {}
  double number(Ctx& ctx) const override {
    const double a = a_->number(ctx);
    const double b = b_->number(ctx);
    switch (op_) {
      case ArithOp::Add: return a + b;
      case ArithOp::Subtract: return a - b;
      case ArithOp::Multiply: return a * b;
      // Dividing by zero gives 0 rather than an infinity, so 7 / 0 takes part in later sums and
      // comparisons as 0.
      case ArithOp::Divide: return b == 0 ? 0 : a / b;
    }
    return 0;
  }

 private:
  ArithOp op_;
  NodePtr a_, b_;
};

class Negate : public Node {
 public:
  explicit Negate(NodePtr a) : Node(Type::Number, 0), a_(std::move(a)) {}
  double number(Ctx& ctx) const override { return -a_->number(ctx); }

 private:
  NodePtr a_;
};

}  // namespace

NodePtr makeField(const FieldDef& field, int offset, Layout& layout) {
  const int end = offset + field.width;
  // Only fields the expression names count: one at offset 11 with width 8 raises the minimum to 19
  // bytes, and one further left leaves it as it is.
  if (end > layout.minRecordSize) layout.minRecordSize = end;
  switch (field.type) {
    case FieldType::Character: return std::make_unique<CharField>(Type::Text, offset, field.width);
    case FieldType::Date: return std::make_unique<CharField>(Type::Date, offset, field.width);
    case FieldType::Numeric: return std::make_unique<NumField>(offset, field.width);
    case FieldType::Logical: return std::make_unique<LogField>(offset);
    case FieldType::Memo: {
      Slot slot;
      slot.dynamic = layout.dynamicCount++;
      return std::make_unique<MemoField>(field.name, offset, field.width, slot);
    }
  }
  return std::make_unique<CharField>(Type::Text, offset, field.width);
}

NodePtr makeTextLiteral(std::string value) { return std::make_unique<TextLiteral>(std::move(value)); }
NodePtr makeNumberLiteral(double value) { return std::make_unique<NumberLiteral>(value); }
NodePtr makeLogicalLiteral(bool value) { return std::make_unique<LogicalLiteral>(value); }
NodePtr makeNot(NodePtr operand) { return std::make_unique<NotNode>(std::move(operand)); }
NodePtr makeNegate(NodePtr operand) { return std::make_unique<Negate>(std::move(operand)); }
NodePtr makeAnd(NodePtr left, NodePtr right) { return std::make_unique<AndNode>(std::move(left), std::move(right)); }
NodePtr makeOr(NodePtr left, NodePtr right) { return std::make_unique<OrNode>(std::move(left), std::move(right)); }

NodePtr makeCompare(CompareOp op, NodePtr left, NodePtr right) {
  // The left type alone picks the node, so both sides must already agree; a number paired with a
  // text would throw when evaluated.
  switch (left->type()) {
    case Type::Text: return std::make_unique<TextCompare>(op, std::move(left), std::move(right));
    case Type::Date: return std::make_unique<DateCompare>(op, std::move(left), std::move(right));
    case Type::Number: return std::make_unique<NumberCompare>(op, std::move(left), std::move(right));
    case Type::Logical: return std::make_unique<LogicalCompare>(op, std::move(left), std::move(right));
  }
  return nullptr;
}

NodePtr makeContains(NodePtr needle, NodePtr hay) {
  return std::make_unique<Contains>(std::move(needle), std::move(hay));
}

NodePtr makeJoin(NodePtr left, NodePtr right, bool moveBlanks, Layout& layout) {
  return std::make_unique<Join>(std::move(left), std::move(right), moveBlanks, layout);
}

NodePtr makeArith(ArithOp op, NodePtr left, NodePtr right) {
  return std::make_unique<Arith>(op, std::move(left), std::move(right));
}

}  // namespace xbase::expr
