#pragma once
// The compiled form of an expression (private to engine/xbase): a tree of typed
// nodes. Types are fixed when the tree is built; text results are views into the
// record bytes or into scratch areas laid out at compile time, so evaluating a
// record allocates nothing (memo texts aside).

#include "engine/xbase/Expression.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase::expr {

enum class Type { Text, Number, Date, Logical };

const char* typeName(Type type);

// One evaluation: the record and the scratch space of this call.
struct Ctx {
  const RecordRef* record = nullptr;
  char* scratch = nullptr;         // Layout::fixedBytes bytes
  std::string* dynamic = nullptr;  // Layout::dynamicCount strings
};

// Where a node writes the text it builds.
struct Slot {
  int offset = 0;     // into Ctx::scratch
  int dynamic = -1;   // or, when >= 0, Ctx::dynamic[dynamic] (no fixed bound)
  char* area(Ctx& ctx, std::size_t size) const;
};

// Collects the scratch needs and the record size while a tree is built.
struct Layout {
  int fixedBytes = 0;
  int dynamicCount = 0;
  int minRecordSize = 1;  // the delete flag
  Slot take(int maxLen);  // maxLen < 0: no bound
};

class Node {
 public:
  Node(Type type, int maxLen) : type_(type), maxLen_(maxLen) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  virtual bool logical(Ctx& ctx) const;
  virtual double number(Ctx& ctx) const;
  virtual std::string_view text(Ctx& ctx) const;  // Text and Date

  Type type() const { return type_; }
  // Text and Date: the greatest byte length of the result; -1 when unbounded.
  int maxLen() const { return maxLen_; }
  // Literals report their value here so that functions can check constant arguments.
  virtual bool constantNumber(double* value) const {
    (void)value;
    return false;
  }
  // Text literals report their value (the needle of "$" is prepared once).
  virtual const std::string* constantText() const { return nullptr; }
  // A node that reads one N field reports its width (for Expression::width()).
  virtual int numericFieldWidth() const { return 0; }

 private:
  Type type_;
  int maxLen_;
};

using NodePtr = std::unique_ptr<Node>;

// Reports an error in the expression text: throws Error(Kind::Syntax).
class Diagnostics {
 public:
  explicit Diagnostics(std::string_view text) : text_(text) {}
  // pos is a 0-based byte offset; the message shows it 1-based.
  [[noreturn]] void fail(std::size_t pos, const std::string& problem) const;

 private:
  std::string_view text_;
};

NodePtr makeField(const FieldDef& field, int offset, Layout& layout);
NodePtr makeTextLiteral(std::string value);
NodePtr makeNumberLiteral(double value);
NodePtr makeLogicalLiteral(bool value);

NodePtr makeNot(NodePtr operand);
NodePtr makeNegate(NodePtr operand);
NodePtr makeAnd(NodePtr left, NodePtr right);
NodePtr makeOr(NodePtr left, NodePtr right);

enum class CompareOp { Equal, ExactEqual, NotEqual, Less, Greater, LessEqual, GreaterEqual };
// Both sides of one type (checked by the parser; logicals only Equal/ExactEqual/NotEqual).
NodePtr makeCompare(CompareOp op, NodePtr left, NodePtr right);
NodePtr makeContains(NodePtr needle, NodePtr hay);

// Text + text (moveBlanks false) or text - text (moveBlanks true).
NodePtr makeJoin(NodePtr left, NodePtr right, bool moveBlanks, Layout& layout);
enum class ArithOp { Add, Subtract, Multiply, Divide };
NodePtr makeArith(ArithOp op, NodePtr left, NodePtr right);

struct Argument {
  NodePtr node;
  std::size_t pos = 0;
};
// A function call; checks the argument count and types. name is upper case.
NodePtr makeCall(const std::string& name, std::size_t pos, std::vector<Argument> args, Layout& layout,
                 const Diagnostics& diag);

}  // namespace xbase::expr

namespace xbase {

struct Expression::Program {
  expr::NodePtr root;
  expr::Layout layout;
  int width = 0;
};

}  // namespace xbase
