#pragma once
// Index keys: a tag's expression evaluated on a record and encoded into fixed-width
// bytes that sort like the values (memcmp order).
//   text:    CP949 bytes, blank-padded or cut to the key width
//   number:  8 bytes (numberKey)
//   date:    "YYYYMMDD" (8 bytes, blank when empty)
//   logical: "T" or "F"
// A key made only of character fields joined with '+' (or one date or numeric
// field) is copied straight from the record; other keys go through Expression.

#include "engine/xbase/Expression.h"
#include "engine/xbase/Schema.h"

#include <memory>
#include <string>
#include <vector>

namespace xbase {

inline constexpr int kMaxKeyWidth = 240;

std::string numberKey(double value);

class KeyMaker {
 public:
  // Throws Error(Kind::Syntax) for a bad expression or a key wider than kMaxKeyWidth.
  KeyMaker(const std::string& expression, const std::vector<FieldDef>& fields, const std::vector<int>& offsets,
           int recordLength);
  ~KeyMaker();
  KeyMaker(const KeyMaker&) = delete;
  KeyMaker& operator=(const KeyMaker&) = delete;

  int width() const { return width_; }
  bool numeric() const { return numeric_; }
  // Writes width() bytes.
  void make(const unsigned char* record, std::size_t size, std::uint32_t recno, unsigned char* out) const;

 private:
  struct Piece { int offset; int width; };
  enum class Mode { Copy, Number, Expr };
  Mode mode_ = Mode::Copy;
  std::vector<Piece> pieces_;
  int width_ = 0;
  bool numeric_ = false;
  std::unique_ptr<Expression> expr_;
};

}  // namespace xbase
