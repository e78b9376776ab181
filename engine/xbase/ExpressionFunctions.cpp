// The functions of the expression language (see Expression.h for the list).

#include "engine/xbase/ExpressionNodes.h"
#include "engine/xbase/ExpressionText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace xbase::expr {

namespace {

using exprtext::boundaryAtOrAfter;
using exprtext::boundaryAtOrBefore;

// Bytes [start, start + count) of s, clipped to s and moved inward to character
// boundaries so that no half character is returned.
std::string_view cut(std::string_view s, double start, double count) {
  // Written as negated comparisons so that NaN also gives an empty result. Past this line start
  // lies before the end of s, which keeps the casts to size_t below in range.
  if (!(count > 0) || !(start < static_cast<double>(s.size()))) return {};
  // A negative start is raised to 0 without shortening count, so a caller that wants the part
  // before the text to use up count must subtract it first, as Substr does.
  if (start < 0) start = 0;
  double end = start + count;
  if (end > static_cast<double>(s.size())) end = static_cast<double>(s.size());
  // The start moves forward and the end moves back, so the two can meet or cross. With a single
  // two-byte character, start 1 and count 1 move the start to 2, the end stays at 2, and the
  // result is empty.
  const std::size_t from = boundaryAtOrAfter(s, static_cast<std::size_t>(start));
  const std::size_t to = boundaryAtOrBefore(s, static_cast<std::size_t>(end));
  return to > from ? s.substr(from, to - from) : std::string_view{};
}

// Returns a view into its operand's text, so it needs no slot. It serves both SUBSTR and LEFT, the
// latter with a start of 1.
class Substr : public Node {
 public:
  Substr(NodePtr s, NodePtr start, NodePtr count)
      : Node(Type::Text, s->maxLen()), s_(std::move(s)), start_(std::move(start)), count_(std::move(count)) {}
  std::string_view text(Ctx& ctx) const override {
    const std::string_view s = s_->text(ctx);
    double start = std::floor(start_->number(ctx));
    // xBase: 0 counts as 1; a negative start counts from the end.
    if (start == 0) start = 1;
    // With 10 bytes and a start of -3 this gives 8, the first of the last three bytes.
    if (start < 0) start = static_cast<double>(s.size()) + start + 1;
    // A missing count becomes the whole length, and cut() clips it at the end of the text.
    const double count = count_ ? std::floor(count_->number(ctx)) : static_cast<double>(s.size());
    // The start still lies before the text, so the positions in front of it are taken off count.
    // With 5 bytes, a start of -7 becomes -1; a count of 4 covers positions -1, 0, 1 and 2, which
    // leaves 4 - 1 - 1 = 2 bytes.
    if (start < 1) return cut(s, 0, count + start - 1);
    // Positions are 1-based in the language and 0-based in cut().
    return cut(s, start - 1, count);
  }

 private:
  NodePtr s_, start_, count_;
};

// Gives the last count bytes as a view into the operand. When the cut falls inside a two-byte
// character, that character is dropped, so the result can be a byte shorter than asked.
class Right : public Node {
 public:
  Right(NodePtr s, NodePtr count) : Node(Type::Text, s->maxLen()), s_(std::move(s)), count_(std::move(count)) {}
  std::string_view text(Ctx& ctx) const override {
    const std::string_view s = s_->text(ctx);
    const double count = std::floor(count_->number(ctx));
    if (!(count > 0)) return {};
    // Returning the whole text here keeps the start computed in the next step above zero.
    if (count >= static_cast<double>(s.size())) return s;
    return cut(s, static_cast<double>(s.size()) - count, count);
  }

 private:
  NodePtr s_, count_;
};

// Maps case into its own slot, because the operand's view may lie in the record, which must not be
// changed. The result has as many bytes as the operand.
class CaseMap : public Node {
 public:
  CaseMap(NodePtr s, bool upper, Layout& layout) : Node(Type::Text, s->maxLen()), s_(std::move(s)), upper_(upper) {
    // Space is claimed while the tree is built, so the layout totals are known before
    // withContext() allocates for them.
    slot_ = layout.take(maxLen());
  }
  std::string_view text(Ctx& ctx) const override {
    const std::string_view s = s_->text(ctx);
    // The area is requested with the actual length of this record's text, which may be below
    // maxLen().
    char* out = slot_.area(ctx, s.size());
    if (upper_)
      exprtext::toUpper(s, out);
    else
      exprtext::toLower(s, out);
    return {out, s.size()};
  }

 private:
  NodePtr s_;
  bool upper_;
  Slot slot_;
};

// Trimming only narrows the operand's view, so nothing is copied and no slot is needed. maxLen()
// stays that of the operand, since there may be no blanks to remove.
class Trim : public Node {
 public:
  Trim(NodePtr s, bool left, bool right) : Node(Type::Text, s->maxLen()), s_(std::move(s)), left_(left), right_(right) {}
  std::string_view text(Ctx& ctx) const override {
    std::string_view s = s_->text(ctx);
    if (right_) s = exprtext::trimRight(s);
    if (left_) s = exprtext::trimLeft(s);
    return s;
  }

 private:
  NodePtr s_;
  bool left_, right_;
};

// Counts bytes, so a two-byte character adds 2, in line with the positions SUBSTR and AT use.
class Len : public Node {
 public:
  explicit Len(NodePtr s) : Node(Type::Number, 0), s_(std::move(s)) {}
  double number(Ctx& ctx) const override { return static_cast<double>(s_->text(ctx).size()); }

 private:
  NodePtr s_;
};

class At : public Node {
 public:
  At(NodePtr needle, NodePtr hay) : Node(Type::Number, 0), needle_(std::move(needle)), hay_(std::move(hay)) {}
  double number(Ctx& ctx) const override {
    const std::string_view needle = needle_->text(ctx);
    // An empty needle gives 0, "not found", although the $ operator counts an empty text as
    // contained.
    if (needle.empty()) return 0;
    const std::size_t p = exprtext::find(hay_->text(ctx), needle);
    // Positions are 1-based, which leaves 0 free for "not found": at("C", "ABC") finds offset 2
    // and gives 3.
    return p == std::string_view::npos ? 0 : static_cast<double>(p + 1);
  }

 private:
  NodePtr needle_, hay_;
};

class Val : public Node {
 public:
  explicit Val(NodePtr s) : Node(Type::Number, 0), s_(std::move(s)) {}
  double number(Ctx& ctx) const override { return exprtext::parseNumber(s_->text(ctx)); }

 private:
  NodePtr s_;
};

// The result is width_ bytes long for every number, so keys built from STR keep a fixed length.
// Width and decimals are fixed at compile time; only the number changes per record.
class Str : public Node {
 public:
  Str(NodePtr n, int width, int decimals, Layout& layout)
      : Node(Type::Text, width), n_(std::move(n)), width_(width), decimals_(decimals) {
    slot_ = layout.take(width);
  }
  std::string_view text(Ctx& ctx) const override {
    char* out = slot_.area(ctx, static_cast<std::size_t>(width_));
    exprtext::formatNumber(n_->number(ctx), width_, decimals_, out);
    return {out, static_cast<std::size_t>(width_)};
  }

 private:
  NodePtr n_;
  int width_, decimals_;
  Slot slot_;
};

// A date node already delivers its text as YYYYMMDD or blanks, so the bytes pass through and only
// the type changes from Date to Text.
class Dtos : public Node {
 public:
  explicit Dtos(NodePtr d) : Node(Type::Text, 8), d_(std::move(d)) {}
  std::string_view text(Ctx& ctx) const override { return d_->text(ctx); }

 private:
  NodePtr d_;
};

// Accepts an operand of each type: zero, false, and a text or date holding nothing but blanks
// count as empty. A text of length zero is empty too, because the loop then finds no byte to
// object to.
class Empty : public Node {
 public:
  explicit Empty(NodePtr x) : Node(Type::Logical, 0), x_(std::move(x)) {}
  bool logical(Ctx& ctx) const override {
    switch (x_->type()) {
      case Type::Number: return x_->number(ctx) == 0;
      case Type::Logical: return !x_->logical(ctx);
      case Type::Text:
      case Type::Date:
        for (char c : x_->text(ctx))
          if (!exprtext::isBlank(static_cast<unsigned char>(c))) return false;
        return true;
    }
    return true;
  }

 private:
  NodePtr x_;
};

// Evaluates the condition and then just the chosen branch, so an error in the other branch, such
// as an unreadable memo, does not surface. makeCall() has checked that both branches share one
// type, which is why a's type can stand for both.
class Iif : public Node {
 public:
  // The base class is initialised before the members, so a and b are still set when their type and
  // lengths are read. One unbounded branch (-1) makes the whole result unbounded; otherwise the
  // longer branch decides, so widths 4 and 6 give 6.
  Iif(NodePtr c, NodePtr a, NodePtr b)
      : Node(a->type(), a->maxLen() < 0 || b->maxLen() < 0 ? -1 : std::max(a->maxLen(), b->maxLen())),
        c_(std::move(c)),
        a_(std::move(a)),
        b_(std::move(b)) {}
  bool logical(Ctx& ctx) const override { return (c_->logical(ctx) ? a_ : b_)->logical(ctx); }
  double number(Ctx& ctx) const override { return (c_->logical(ctx) ? a_ : b_)->number(ctx); }
  std::string_view text(Ctx& ctx) const override { return (c_->logical(ctx) ? a_ : b_)->text(ctx); }

 private:
  NodePtr c_, a_, b_;
};

// Reads the delete flag straight from the record, with no field involved; withContext() has
// already refused a null record.
class Deleted : public Node {
 public:
  Deleted() : Node(Type::Logical, 0) {}
  bool logical(Ctx& ctx) const override { return ctx.record->bytes[0] == '*'; }
};

class Recno : public Node {
 public:
  Recno() : Node(Type::Number, 0) {}
  double number(Ctx& ctx) const override { return ctx.record->recno; }
};

// strtran(c, search[, replace]): c with every occurrence of search replaced by
// replace (nothing when it is left out), left to right, never rescanning what was put
// in. A match starts on a character boundary only, so a two-byte CP949 character is
// never matched from its second byte; an empty search changes nothing. Used to compare
// texts without their blanks: "강남구역삼동" $ strtran(KVM66, " ", "").
class StrTran : public Node {
 public:
  // bound() runs in the base initialiser, before the nodes are moved into the members. replace
  // goes in as a raw pointer because it may be null.
  StrTran(NodePtr s, NodePtr search, NodePtr replace, Layout& layout)
      : Node(Type::Text, bound(*s, *search, replace.get())),
        s_(std::move(s)),
        search_(std::move(search)),
        replace_(std::move(replace)) {
    slot_ = layout.take(maxLen());
  }
  std::string_view text(Ctx& ctx) const override {
    const std::string_view s = s_->text(ctx);
    const std::string_view search = search_->text(ctx);
    const std::string_view replace = replace_ ? replace_->text(ctx) : std::string_view{};
    // This return is required: walk() would not advance on an empty search text.
    if (search.empty()) return s;
    std::size_t size = 0;
    // The first pass only adds up the result's size, because the slot must be asked for its area
    // before anything is written. The second pass repeats the same walk and copies.
    walk(s, search, [&](std::string_view piece, bool matched) { size += matched ? replace.size() : piece.size(); });
    // Keeps the result within the space claimed from the layout; the copy below stops at the same
    // limit through size - at.
    if (maxLen() >= 0 && size > static_cast<std::size_t>(maxLen())) size = static_cast<std::size_t>(maxLen());
    char* out = slot_.area(ctx, size);
    std::size_t at = 0;
    walk(s, search, [&](std::string_view piece, bool matched) {
      const std::string_view put = matched ? replace : piece;
      const std::size_t n = std::min(put.size(), size - at);
      if (n > 0) std::memcpy(out + at, put.data(), n);  // an empty replacement has no bytes at all
      at += n;
    });
    return {out, at};
  }

 private:
  // The longest result: the text's own when the replacement is known to be no longer
  // than the search text, otherwise unbounded.
  static int bound(const Node& s, const Node& search, const Node* replace) {
    if (s.maxLen() < 0) return -1;
    const std::string* find = search.constantText();
    // Without a replacement the text can only shrink or stay the same, whatever the search text
    // is.
    if (!replace) return s.maxLen();
    const std::string* put = replace->constantText();
    if (find && put && put->size() <= find->size()) return s.maxLen();
    // The test for an empty search text prevents a division by zero below. The previous line has
    // dealt with replacements that are no longer, so the unsigned subtraction cannot wrap.
    if (find && put && !find->empty()) {
      // The worst case is a source made up entirely of matches. A source of 10 bytes with a 1-byte
      // search and a 3-byte replacement gives 10 / 1 * 2 + 10 = 30.
      const long long most = static_cast<long long>(s.maxLen()) / static_cast<long long>(find->size()) *
                                 static_cast<long long>(put->size() - find->size()) + s.maxLen();
      // A bound above 65535 is treated as no bound, which also keeps the cast to int in range.
      return most > 65535 ? -1 : static_cast<int>(most);
    }
    return -1;
  }
  // Calls f with each character of s (matched false) or each occurrence of search
  // (matched true), in order.
  template <class F>
  static void walk(std::string_view s, std::string_view search, F f) {
    // search must not be empty, or i would stand still. Matches do not overlap: replacing "AA" in
    // "AAA" matches at 0, and the walk goes on at 2.
    std::size_t i = 0;
    while (i < s.size()) {
      // compare() clips at the end of s, so a remainder shorter than search never matches.
      if (s.compare(i, search.size(), search) == 0) {
        f(s.substr(i, search.size()), true);
        i += search.size();
      } else {
        // Stepping by whole characters is what keeps a match from starting on the second byte of a
        // two-byte character.
        const std::size_t n = exprtext::charLength(s, i);
        f(s.substr(i, n), false);
        i += n;
      }
    }
  }

  NodePtr s_, search_, replace_;
  Slot slot_;
};

// Checks and builds one call.
class Call {
 public:
  // Keeps references to the name, the arguments and the diagnostics, so a Call must not outlive
  // the makeCall() that creates it.
  Call(const std::string& name, std::size_t pos, std::vector<Argument>& args, const Diagnostics& diag)
      : name_(name), pos_(pos), args_(args), diag_(diag) {}

  // Must run before an argument is accessed, since take(), takeAny(), constant() and arg() index
  // args_ without a range check.
  void count(std::size_t least, std::size_t most) const {
    if (args_.size() >= least && args_.size() <= most) return;
    std::string want = least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
    diag_.fail(pos_, "The function " + lower() + "() takes " + want + (most == 1 ? " argument" : " arguments") +
                         ", not " + std::to_string(args_.size()));
  }
  // Moves the node out and leaves a null pointer behind, so each argument can be taken once, and
  // its type must be read before that.
  NodePtr take(std::size_t i, Type type) const {
    Argument& a = args_[i];
    if (a.node->type() != type)
      diag_.fail(a.pos, "Argument " + std::to_string(i + 1) + " of " + lower() + "() must be " + typeName(type) +
                            ", not " + typeName(a.node->type()));
    return std::move(a.node);
  }
  // For functions that accept several types; the caller does the type check if one is needed.
  NodePtr takeAny(std::size_t i) const { return std::move(args_[i].node); }
  // Reads a number that must be known at compile time, because STR sizes its slot from it. A field
  // or a fraction such as 2.5 is refused, and so is a value outside least to most. The node stays
  // in the argument list.
  int constant(std::size_t i, int least, int most) const {
    double v = 0;
    const Argument& a = args_[i];
    if (a.node->type() != Type::Number || !a.node->constantNumber(&v) || v != std::floor(v) || v < least ||
        v > most)
      diag_.fail(a.pos, "Argument " + std::to_string(i + 1) + " of " + lower() + "() must be a whole number from " +
                            std::to_string(least) + " to " + std::to_string(most) + " written in the expression");
    return static_cast<int>(v);
  }
  const Argument& arg(std::size_t i) const { return args_[i]; }
  [[noreturn]] void fail(std::size_t pos, const std::string& what) const { diag_.fail(pos, what); }
  // Names arrive in upper case from the lexer; messages show them in lower case.
  std::string lower() const {
    std::string s = name_;
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
  }

 private:
  const std::string& name_;
  std::size_t pos_;
  std::vector<Argument>& args_;
  const Diagnostics& diag_;
};

}  // namespace

// Turns a parsed call into its node. Each branch checks the argument count first, then takes the
// arguments with their types, and passes layout on to the nodes that need scratch space. The names
// compared here are in upper case, as Lexer::readName() delivers them.
NodePtr makeCall(const std::string& name, std::size_t pos, std::vector<Argument> args, Layout& layout,
                 const Diagnostics& diag) {
  const Call c(name, pos, args, diag);
  if (name == "SUBSTR") {
    c.count(2, 3);
    NodePtr s = c.take(0, Type::Text);
    NodePtr start = c.take(1, Type::Number);
    // A null count tells Substr to go up to the end of the text.
    NodePtr count = args.size() == 3 ? c.take(2, Type::Number) : nullptr;
    return std::make_unique<Substr>(std::move(s), std::move(start), std::move(count));
  }
  if (name == "LEFT") {
    c.count(2, 2);
    NodePtr s = c.take(0, Type::Text);
    NodePtr count = c.take(1, Type::Number);
    // LEFT(c, n) is SUBSTR(c, 1, n), so it also leaves out a character cut in half.
    return std::make_unique<Substr>(std::move(s), makeNumberLiteral(1), std::move(count));
  }
  if (name == "RIGHT") {
    c.count(2, 2);
    NodePtr s = c.take(0, Type::Text);
    return std::make_unique<Right>(std::move(s), c.take(1, Type::Number));
  }
  if (name == "UPPER" || name == "LOWER") {
    c.count(1, 1);
    return std::make_unique<CaseMap>(c.take(0, Type::Text), name == "UPPER", layout);
  }
  if (name == "TRIM" || name == "RTRIM") {
    c.count(1, 1);
    return std::make_unique<Trim>(c.take(0, Type::Text), false, true);
  }
  if (name == "LTRIM") {
    c.count(1, 1);
    return std::make_unique<Trim>(c.take(0, Type::Text), true, false);
  }
  if (name == "ALLTRIM") {
    c.count(1, 1);
    return std::make_unique<Trim>(c.take(0, Type::Text), true, true);
  }
  if (name == "LEN") {
    c.count(1, 1);
    return std::make_unique<Len>(c.take(0, Type::Text));
  }
  if (name == "AT") {
    c.count(2, 2);
    NodePtr needle = c.take(0, Type::Text);
    return std::make_unique<At>(std::move(needle), c.take(1, Type::Text));
  }
  if (name == "VAL") {
    c.count(1, 1);
    return std::make_unique<Val>(c.take(0, Type::Text));
  }
  if (name == "STR") {
    c.count(1, 3);
    // STR(n) alone means 10 bytes and no decimals. Both settings are read before the number is
    // taken, so a bad width is reported ahead of a bad first argument.
    const int width = args.size() >= 2 ? c.constant(1, 1, 255) : 10;
    const int decimals = args.size() == 3 ? c.constant(2, 0, 15) : 0;
    return std::make_unique<Str>(c.take(0, Type::Number), width, decimals, layout);
  }
  if (name == "DTOS") {
    c.count(1, 1);
    return std::make_unique<Dtos>(c.take(0, Type::Date));
  }
  if (name == "EMPTY") {
    c.count(1, 1);
    return std::make_unique<Empty>(c.takeAny(0));
  }
  if (name == "IIF") {
    c.count(3, 3);
    NodePtr cond = c.take(0, Type::Logical);
    // Both types are compared while the nodes are still in place; takeAny() below leaves null
    // pointers behind.
    const Type t = c.arg(1).node->type();
    if (c.arg(2).node->type() != t)
      c.fail(c.arg(2).pos, std::string("The two values of iif() must be of one type, not ") + typeName(t) +
                               " and " + typeName(c.arg(2).node->type()));
    NodePtr a = c.takeAny(1);
    return std::make_unique<Iif>(std::move(cond), std::move(a), c.takeAny(2));
  }
  if (name == "DELETED") {
    c.count(0, 0);
    return std::make_unique<Deleted>();
  }
  if (name == "RECNO") {
    c.count(0, 0);
    return std::make_unique<Recno>();
  }
  if (name == "STRTRAN") {
    c.count(2, 3);
    NodePtr s = c.take(0, Type::Text);
    NodePtr search = c.take(1, Type::Text);
    // A missing replacement stays null, which bound() and text() treat as an empty text.
    NodePtr replace = args.size() == 3 ? c.take(2, Type::Text) : nullptr;
    return std::make_unique<StrTran>(std::move(s), std::move(search), std::move(replace), layout);
  }
  // Reached only when no name above matched; fail() does not return, so no node is needed here.
  diag.fail(pos, "Unknown function " + c.lower() + "()");
}

}  // namespace xbase::expr
