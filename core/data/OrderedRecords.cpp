#include "core/data/OrderedRecords.h"

#include "engine/xbase/Cursor.h"
#include "engine/xbase/KeyMaker.h"
#include "engine/xbase/Schema.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The key of one record as the index makes it: plain character fields joined with
// "+" are copied field by field (no copy of the whole record); anything else goes
// through the engine's key maker on the record's bytes.
class KeySource {
 public:
  KeySource(xbase::Table& table, const xbase::TagDef& tag) {
    const auto& fields = table.fields();
    if (plainTextFields(tag.expression, fields)) return;
    names_.clear();
    maker_ = std::make_unique<xbase::KeyMaker>(tag.expression, fields, xbase::fieldOffsets(fields),
                                               xbase::recordLength(fields));
    width_ = maker_->width();
  }
  int width() const { return width_; }
  void make(const xbase::Cursor& c, unsigned char* out) const {
    if (!maker_) {
      for (const std::string& name : names_) {
        const std::string value = c.getString(name);
        std::memcpy(out, value.data(), value.size());
        out += value.size();
      }
      return;
    }
    const std::string record = c.recordBytes();
    maker_->make(reinterpret_cast<const unsigned char*>(record.data()), record.size(), c.recno(), out);
  }

 private:
  bool plainTextFields(const std::string& expression, const std::vector<xbase::FieldDef>& fields) {
    std::string name;
    auto take = [&]() {
      for (const xbase::FieldDef& f : fields) {
        if (f.type != xbase::FieldType::Character || f.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
          same = std::toupper(static_cast<unsigned char>(name[i])) == static_cast<unsigned char>(f.name[i]);
        if (same) {
          names_.push_back(f.name);
          width_ += f.width;
          return true;
        }
      }
      return false;
    };
    for (char ch : expression) {
      if (ch == ' ') continue;
      if (ch == '+') {
        if (name.empty() || !take()) return false;
        name.clear();
      } else if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') {
        name += ch;
      } else {
        return false;
      }
    }
    return !name.empty() && take();
  }

  std::vector<std::string> names_;
  int width_ = 0;
  std::unique_ptr<xbase::KeyMaker> maker_;
};

// One record to sort: its first sixteen key bytes as two numbers (most comparisons
// end there), where its whole key lies, and its record number.
struct Entry {
  std::uint64_t head;
  std::uint64_t next;
  std::uint32_t at;
  std::uint32_t recno;
};

std::uint64_t bytesAsNumber(const unsigned char* key, int from, int width) {
  std::uint64_t h = 0;
  for (int i = from; i < from + 8; ++i) h = (h << 8) | (i < width ? key[i] : 0u);
  return h;
}

}  // namespace

std::vector<std::uint32_t> ListRecordsInOrder(DataSet& data, std::size_t limit) {
  xbase::Cursor& shown = data.cursor();
  const int order = shown.order();
  xbase::Cursor c(data.sharedTable());
  c.setOrder(0);
  if (!shown.filter().empty()) c.setFilter(shown.filter());
  std::vector<std::uint32_t> out;
  if (limit == 0) return out;

  if (order == 0) {
    for (c.first(); !c.eof() && out.size() < limit; c.next()) out.push_back(c.recno());
    return out;
  }

  const xbase::TagDef tag = data.table().tags()[std::size_t(order - 1)];
  if (tag.unique) {
    // A unique tag shows one record per key: the cursor's own walk decides which.
    xbase::Cursor walk(data.sharedTable());
    walk.setOrder(order);
    if (!shown.filter().empty()) walk.setFilter(shown.filter());
    for (walk.first(); !walk.eof() && out.size() < limit; walk.next()) out.push_back(walk.recno());
    return out;
  }

  const KeySource keys(data.table(), tag);
  const int w = keys.width();
  std::vector<unsigned char> bytes;
  std::vector<Entry> entries;
  for (c.first(); !c.eof(); c.next()) {
    const std::size_t at = bytes.size();
    bytes.resize(at + std::size_t(w));
    keys.make(c, bytes.data() + at);
    entries.push_back({0, 0, std::uint32_t(at), c.recno()});
  }
  for (Entry& e : entries) {
    e.head = bytesAsNumber(bytes.data() + e.at, 0, w);
    e.next = bytesAsNumber(bytes.data() + e.at, 8, w);
  }
  const unsigned char* base = bytes.data();
  auto less = [base, w](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.next != b.next) return a.next < b.next;
    if (w > 16) {
      const int r = std::memcmp(base + a.at + 16, base + b.at + 16, std::size_t(w - 16));
      if (r != 0) return r < 0;
    }
    return a.recno < b.recno;
  };
  if (limit < entries.size()) {
    std::partial_sort(entries.begin(), entries.begin() + std::ptrdiff_t(limit), entries.end(), less);
    entries.resize(limit);
  } else if (!std::is_sorted(entries.begin(), entries.end(), less)) {
    std::sort(entries.begin(), entries.end(), less);
  }
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.recno);
  return out;
}
