#pragma once
// Test helpers for expressions: CP949 text from UTF-8 sources and records laid out
// from FieldDefs as a DBF stores them.

#include "engine/xbase/Expression.h"
#include "engine/xbase/Schema.h"

#include <iconv.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace xbase::testing {

// UTF-8 (as written in the test sources) to CP949 bytes.
inline std::string cp(const std::string& utf8) {
  iconv_t cd = iconv_open("CP949", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP949");
  std::string in = utf8;
  std::string out(in.size() * 2 + 4, '\0');
  char* src = in.data();
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) throw std::runtime_error("not CP949: " + utf8);
  out.resize(out.size() - dstLeft);
  return out;
}

// One record of a table: values by field name, given as UTF-8 (C fields are
// converted to CP949 and blank-padded; N fields right-aligned; D "YYYYMMDD"; L one
// letter; M the block number). Fields not given are blank.
class RecordBuilder {
 public:
  explicit RecordBuilder(std::vector<FieldDef> fields)
      : fields_(std::move(fields)), offsets_(fieldOffsets(fields_)), length_(recordLength(fields_)) {}

  std::vector<unsigned char> bytes(const std::map<std::string, std::string>& values, bool deleted = false) const {
    std::vector<unsigned char> r(static_cast<std::size_t>(length_), ' ');
    r[0] = deleted ? '*' : ' ';
    for (const auto& [name, utf8] : values) {
      const std::size_t k = index(name);
      const FieldDef& f = fields_[k];
      const std::string v = f.type == FieldType::Character ? cp(utf8) : utf8;
      if (static_cast<int>(v.size()) > f.width) throw std::runtime_error("value too wide for " + name);
      const bool right = f.type == FieldType::Numeric || f.type == FieldType::Memo;
      const std::size_t at = static_cast<std::size_t>(offsets_[k]) + (right ? f.width - v.size() : 0);
      std::memcpy(r.data() + at, v.data(), v.size());
    }
    return r;
  }

  const std::vector<FieldDef>& fields() const { return fields_; }

 private:
  std::size_t index(const std::string& name) const {
    for (std::size_t k = 0; k < fields_.size(); ++k)
      if (fields_[k].name == name) return k;
    throw std::runtime_error("no field " + name);
  }

  std::vector<FieldDef> fields_;
  std::vector<int> offsets_;
  int length_;
};

inline RecordRef ref(const std::vector<unsigned char>& bytes, std::uint32_t recno = 1,
                     const MemoReader* memo = nullptr) {
  RecordRef r;
  r.bytes = bytes.data();
  r.size = bytes.size();
  r.recno = recno;
  r.memo = memo;
  return r;
}

// Memo texts by block number, given as UTF-8.
class FakeMemos : public MemoReader {
 public:
  void add(std::uint32_t block, const std::string& utf8) { texts_[block] = cp(utf8); }
  void readMemo(std::uint32_t block, std::string& out) const override {
    ++reads;
    auto it = texts_.find(block);
    out = it == texts_.end() ? std::string() : it->second;
  }
  mutable int reads = 0;

 private:
  std::map<std::uint32_t, std::string> texts_;
};

}  // namespace xbase::testing
