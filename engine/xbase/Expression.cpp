/*
 * Evaluates a compiled expression against one stored record and offers the text tests and literal
 * builder that go with filters. Both evaluate() and test() go through withContext(), which refuses
 * an empty expression or a short record, sets up scratch memory and hands a context to the root
 * node of the program. The nodes then pull values from each other recursively. Scratch memory
 * lives only as long as that call, so results are copied out before it ends.
 */
#include "engine/xbase/Expression.h"

#include "engine/xbase/Error.h"
#include "engine/xbase/ExpressionNodes.h"
#include "engine/xbase/ExpressionText.h"

#include <memory>

namespace xbase {

// These are defaulted here and not in the header because unique_ptr needs the complete Program
// type to destroy it.
Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

// Also true for an Expression that was moved from, since the move leaves program_ null.
bool Expression::empty() const { return program_ == nullptr; }
Value::Kind Expression::resultKind() const { return kind_; }
const std::string& Expression::text() const { return text_; }
int Expression::width() const { return program_ ? program_->width : 0; }

namespace {

// Runs f with the scratch space of one evaluation: a stack buffer for the usual
// small expressions, so that nothing is allocated per record.
template <class F>
auto withContext(const expr::Layout* program, const RecordRef& record, F f) {
  // Callers pass null for an empty Expression, and this throw keeps their lambdas from
  // dereferencing program_.
  if (program == nullptr) throw Error(Error::Kind::Syntax, "No expression was compiled.");
  const expr::Layout& layout = *program;
  if (record.bytes == nullptr || record.size < static_cast<std::size_t>(layout.minRecordSize))
    throw Error(Error::Kind::Corrupt, "The record is shorter than the fields of the expression.");
  char stackBuffer[2048];
  std::unique_ptr<char[]> heapBuffer;
  char* scratch = stackBuffer;
  // Up to 2048 bytes fit the stack buffer; a layout of 3000, say, takes the heap. Both buffers
  // must outlive f, because nodes return views into them.
  if (layout.fixedBytes > static_cast<int>(sizeof stackBuffer)) {
    heapBuffer = std::make_unique<char[]>(static_cast<std::size_t>(layout.fixedBytes));
    scratch = heapBuffer.get();
  }
  std::unique_ptr<std::string[]> dynamic;
  if (layout.dynamicCount > 0) dynamic = std::make_unique<std::string[]>(static_cast<std::size_t>(layout.dynamicCount));
  expr::Ctx ctx{&record, scratch, dynamic.get()};
  return f(ctx);
}

}  // namespace

void Expression::evaluate(const RecordRef& record, Value& out) const {
  withContext(program_ ? &program_->layout : nullptr, record, [&](expr::Ctx& ctx) {
    const expr::Node& root = *program_->root;
    out.kind = kind_;
    out.number = 0;
    out.logical = false;
    switch (root.type()) {
      case expr::Type::Text:
      // The view may point into scratch memory or the record, so its bytes are copied before the
      // context goes away; assign() can reuse the capacity out.text already has.
      case expr::Type::Date: out.text.assign(root.text(ctx)); break;
      case expr::Type::Number: out.text.clear(); out.number = root.number(ctx); break;
      case expr::Type::Logical: out.text.clear(); out.logical = root.logical(ctx); break;
    }
    return 0;
  });
}

Value Expression::evaluate(const RecordRef& record) const {
  Value v;
  evaluate(record, v);
  return v;
}

bool Expression::test(const RecordRef& record) const {
  // An empty Expression skips this check so that withContext() reports it as not compiled.
  if (program_ && kind_ != Value::Kind::Logical)
    throw Error(Error::Kind::Syntax, "The filter does not give a logical (true/false) result.");
  return withContext(program_ ? &program_->layout : nullptr, record, [&](expr::Ctx& ctx) { return program_->root->logical(ctx); });
}

bool containsText(std::string_view haystack, std::string_view needle) {
  return exprtext::find(haystack, needle) != std::string_view::npos;
}

bool equalsText(std::string_view left, std::string_view right) { return exprtext::compareLoose(left, right) == 0; }

std::string literal(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  // For example, the three bytes a"b become "a""b", which Lexer::readText() turns back into a"b.
  for (char c : text) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  out.push_back('"');
  return out;
}

}  // namespace xbase
