#include "core/data/OrderedRecords.h"

#include "engine/xbase/Cursor.h"
#include "engine/xbase/KeyMaker.h"
#include "engine/xbase/Schema.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The key of one record as the index makes it: plain character fields joined with
// "+" are copied field by field through their handles (no copy of the whole record);
// anything else goes through the engine's key maker on the record's bytes.
class KeySource {
 public:
  KeySource(xbase::Table& table, const xbase::TagDef& tag) {
    const auto& fields = table.fields();
    if (plainTextFields(tag.expression, fields)) {
      for (const std::string& name : names_) handles_.push_back(table.field(name));
      return;
    }
    names_.clear();
    maker_ = std::make_unique<xbase::KeyMaker>(tag.expression, fields, xbase::fieldOffsets(fields),
                                               xbase::recordLength(fields));
    width_ = maker_->width();
  }
  int width() const { return width_; }
  void make(const xbase::Cursor& c, unsigned char* out) const {
    if (!maker_) {
      for (const xbase::Field& field : handles_) {
        const std::string_view value = c.view(field);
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
  std::vector<xbase::Field> handles_;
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

// The rows 0 .. n-1, whose keys lie one after another w bytes wide at keys, ordered
// by key bytes with ties in row order (a stable sort: rows come in record-number
// order, as the index breaks ties). Narrow keys are sorted a byte at a time from the
// last (a byte that all rows share costs one counting pass); wide ones by comparison.
std::vector<std::uint32_t> SortedByKey(const unsigned char* keys, std::size_t w, std::size_t n) {
  std::vector<std::uint32_t> rows(n);
  for (std::size_t i = 0; i < n; ++i) rows[i] = std::uint32_t(i);
  if (w > 48) {
    std::stable_sort(rows.begin(), rows.end(), [keys, w](std::uint32_t a, std::uint32_t b) {
      return std::memcmp(keys + a * w, keys + b * w, w) < 0;
    });
    return rows;
  }
  // How often each byte value stands at each position, counted in one pass.
  std::vector<std::array<std::uint32_t, 256>> counts(w);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char* k = keys + i * w;
    for (std::size_t pos = 0; pos < w; ++pos) ++counts[pos][k[pos]];
  }
  std::vector<std::uint32_t> spare(n);
  for (std::size_t pos = w; pos-- > 0;) {
    std::array<std::uint32_t, 256>& at = counts[pos];
    if (std::find(at.begin(), at.end(), std::uint32_t(n)) != at.end()) continue;  // the same byte everywhere
    std::uint32_t sum = 0;
    for (std::uint32_t& a : at) sum += std::exchange(a, sum);
    for (std::uint32_t r : rows) spare[at[keys[std::size_t(r) * w + pos]]++] = r;
    rows.swap(spare);
  }
  return rows;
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

  if (shown.filter().empty()) {
    // Every visible key of the tag in its order: the record numbers are taken from the
    // index's leaves, no record is read.
    xbase::Cursor walk(data.sharedTable());
    walk.setOrder(order);
    const std::uint32_t count = walk.keyCount();
    return walk.keyRecords(0, std::uint32_t(std::min<std::size_t>(count, limit)));
  }

  // Keys are kept only for the records that pass: room grows with them, so that a
  // filter that lets few through (a search that finds nothing) costs no memory of the
  // table's size.
  const KeySource keys(data.table(), tag);
  const std::size_t w = std::size_t(keys.width());
  std::vector<unsigned char> bytes;
  std::vector<std::uint32_t> recnos;
  for (c.first(); !c.eof(); c.next()) {
    const std::size_t at = recnos.size() * w;
    bytes.resize(at + w);
    keys.make(c, bytes.data() + at);
    recnos.push_back(c.recno());
  }
  const std::size_t n = recnos.size();
  const unsigned char* base = bytes.data();

  if (limit < n) {
    std::vector<Entry> entries(n);
    for (std::size_t i = 0; i < n; ++i)
      entries[i] = {bytesAsNumber(base + i * w, 0, int(w)), bytesAsNumber(base + i * w, 8, int(w)),
                    std::uint32_t(i * w), recnos[i]};
    auto less = [base, w](const Entry& a, const Entry& b) {
      if (a.head != b.head) return a.head < b.head;
      if (a.next != b.next) return a.next < b.next;
      if (w > 16) {
        const int r = std::memcmp(base + a.at + 16, base + b.at + 16, w - 16);
        if (r != 0) return r < 0;
      }
      return a.recno < b.recno;
    };
    std::partial_sort(entries.begin(), entries.begin() + std::ptrdiff_t(limit), entries.end(), less);
    out.reserve(limit);
    for (std::size_t i = 0; i < limit; ++i) out.push_back(entries[i].recno);
    return out;
  }

  const std::vector<std::uint32_t> rows = KeyOrder(base, w, n);
  out.reserve(n);
  for (std::uint32_t i : rows) out.push_back(recnos[i]);
  return out;
}

std::vector<std::uint32_t> KeyOrder(const unsigned char* keys, std::size_t width, std::size_t n) {
  // Rows already in key order (records that came in record order as their keys do)
  // need no sort.
  bool sorted = true;
  for (std::size_t i = 1; i < n && sorted; ++i)
    sorted = std::memcmp(keys + (i - 1) * width, keys + i * width, width) <= 0;
  if (!sorted) return SortedByKey(keys, width, n);
  std::vector<std::uint32_t> rows(n);
  for (std::size_t i = 0; i < n; ++i) rows[i] = std::uint32_t(i);
  return rows;
}
