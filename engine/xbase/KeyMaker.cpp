/*
 * Turns a record into a fixed-width index key whose bytes compare in value order. The constructor
 * settles once how keys are built: byte copies for plain character fields or a single date, an
 * encoded number for a single numeric field, and an evaluated expression for the rest. It also
 * fixes the key width there, and make() later follows that choice for each record without changing
 * any state.
 */
#include "engine/xbase/KeyMaker.h"

#include "engine/xbase/Error.h"
#include "engine/xbase/FieldCodec.h"

#include <cctype>
#include <cstring>

namespace xbase {

std::string numberKey(double value) {
  if (value == 0) value = 0;  // -0 sorts as 0
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  // A negative has every bit flipped, so larger magnitudes sort lower; other values only gain the
  // top bit, which puts them above all negatives. So -1 (BFF0...) becomes 400F..., 0 becomes
  // 8000... and 1 (3FF0...) becomes BFF0....
  if (bits >> 63) bits = ~bits;
  else bits |= 0x8000000000000000ULL;
  std::string out(8, '\0');
  // Highest byte first, so that memcmp meets the most significant bits first on any machine.
  for (int i = 0; i < 8; ++i) out[i] = char((bits >> (56 - 8 * i)) & 0xFF);
  return out;
}

namespace {
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "A+B + C" as field names, or nothing when the expression is anything else.
std::vector<std::string> plainFields(const std::string& expr) {
  std::vector<std::string> names;
  std::string cur;
  for (char c : expr) {
    if (c == '+') {
      if (cur.empty()) return {};
      names.push_back(cur);
      cur.clear();
    } else if (c == ' ') {
      continue;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      cur += c;
    } else {
      return {};
    }
  }
  // Catches an empty expression and a trailing '+'; the constructor then hands the text to
  // Expression.
  if (cur.empty()) return {};
  names.push_back(cur);
  return names;
}
}  // namespace

KeyMaker::~KeyMaker() = default;

KeyMaker::KeyMaker(const std::string& expression, const std::vector<FieldDef>& fields,
                   const std::vector<int>& offsets, int recordLength) {
  std::vector<std::string> names = plainFields(expression);
  std::vector<int> idx;
  for (const std::string& n : names) {
    int found = -1;
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (upper(fields[i].name) == upper(n)) { found = int(i); break; }
    // One unknown name drops the whole list, which sends the expression to the compiled path
    // below.
    if (found < 0) { idx.clear(); break; }
    idx.push_back(found);
  }
  bool allText = !idx.empty();
  for (int i : idx) allText = allText && fields[i].type == FieldType::Character;
  if (allText) {
    mode_ = Mode::Copy;
    // Pieces keep expression order, not record order; widths 10 and 5 give a 15-byte key.
    for (int i : idx) { pieces_.push_back({offsets[i], fields[i].width}); width_ += fields[i].width; }
  } else if (idx.size() == 1 && fields[idx[0]].type == FieldType::Date) {
    mode_ = Mode::Copy;
    pieces_.push_back({offsets[idx[0]], fields[idx[0]].width});
    width_ = fields[idx[0]].width;
  } else if (idx.size() == 1 && fields[idx[0]].type == FieldType::Numeric) {
    mode_ = Mode::Number;
    pieces_.push_back({offsets[idx[0]], fields[idx[0]].width});
    width_ = 8;
    numeric_ = true;
  } else {
    mode_ = Mode::Expr;
    expr_ = std::make_unique<Expression>(Expression::compile(expression, fields));
    // A trial run on an all-blank record reveals the result's kind and, for text, the length that
    // every later key is fitted to.
    std::vector<unsigned char> blank(std::size_t(recordLength), ' ');
    RecordRef ref{blank.data(), blank.size(), 1};
    Value v = expr_->evaluate(ref);
    switch (v.kind) {
      case Value::Kind::Number: width_ = 8; numeric_ = true; break;
      case Value::Kind::Date: width_ = 8; break;
      case Value::Kind::Logical: width_ = 1; break;
      case Value::Kind::Text: width_ = int(v.text.size()); break;
    }
    if (width_ == 0) throw Error(Error::Kind::Syntax, "인덱스 키의 길이가 0입니다: " + expression);
  }
  if (width_ > kMaxKeyWidth) throw Error(Error::Kind::Syntax, "인덱스 키가 너무 깁니다: " + expression);
}

// The record must cover every stored piece: the Copy and Number modes read at fixed offsets
// without consulting size.
void KeyMaker::make(const unsigned char* record, std::size_t size, std::uint32_t recno, unsigned char* out) const {
  switch (mode_) {
    case Mode::Copy: {
      unsigned char* o = out;
      for (const Piece& p : pieces_) { std::memcpy(o, record + p.offset, std::size_t(p.width)); o += p.width; }
      return;
    }
    case Mode::Number: {
      std::string k = numberKey(parseNumber(record + pieces_[0].offset, pieces_[0].width));
      std::memcpy(out, k.data(), 8);
      return;
    }
    case Mode::Expr: {
      RecordRef ref{record, size, recno};
      Value v;
      try {
        v = expr_->evaluate(ref);
      } catch (const Error&) {
        // An evaluation error stays here, so the record still gets a key.
        v = Value{};
      }
      std::string k;
      switch (v.kind) {
        case Value::Kind::Number: k = numberKey(v.number); break;
        case Value::Kind::Logical: k = v.logical ? "T" : "F"; break;
        default: k = v.text; break;
      }
      // Keeps a numeric tag's keys in the 8-byte encoding when the result is not a number; raw
      // text would break their order.
      if (numeric_ && v.kind != Value::Kind::Number) k = numberKey(0);
      // With width 10, a 4-byte result gets 6 blanks and a 12-byte one loses its last 2.
      std::size_t n = std::min<std::size_t>(k.size(), std::size_t(width_));
      std::memcpy(out, k.data(), n);
      std::memset(out + n, ' ', std::size_t(width_) - n);
      return;
    }
  }
}

}  // namespace xbase
