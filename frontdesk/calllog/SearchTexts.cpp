#include "frontdesk/calllog/SearchTexts.h"

#include "engine/xbase/Cursor.h"
#include "engine/xbase/Expression.h"

#include <algorithm>
#include <cstring>

namespace {

// Trailing blanks pad the field; a number (trimmed) never reaches into them.
std::string_view withoutPadding(std::string_view v) {
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

}  // namespace

SearchTexts::SearchTexts(std::string field) : fieldName_(std::move(field)) {}
SearchTexts::~SearchTexts() = default;

void SearchTexts::clear() {
  mark_ = xbase::ChangeMark{};
  buffer_.clear();
  slots_.clear();
  slotOf_.clear();
  live_ = 0;
  deadBytes_ = 0;
}

void SearchTexts::update(const std::shared_ptr<xbase::Table>& table) {
  if (!table) return;
  if (table_.lock() != table) {
    // Another open of (perhaps) the same file: what is held stays good as long as
    // the change marks say so; handles are made again.
    table_ = table;
    field_ = table->field(fieldName_);
  }
  std::vector<std::uint32_t> changed;
  xbase::ChangeMark now;
  const bool known = table->changesSince(mark_, changed, now);
  if (known && changed.empty() && now.count == mark_.count) {
    mark_ = now;
    return;
  }
  xbase::Cursor c(table);
  if (!known) {
    readAll(c);
  } else {
    for (std::uint32_t r : changed) readOne(c, r);
    if (now.count > mark_.count) readFrom(c, mark_.count + 1);
  }
  mark_ = now;
  if (deadBytes_ > buffer_.size() / 2 && deadBytes_ > 4096) compact();
}

void SearchTexts::readAll(xbase::Cursor& c) {
  ++fullReads_;
  clear();
  buffer_.reserve(1 << 20);
  for (c.first(); !c.eof(); c.next()) take(c);
}

void SearchTexts::readFrom(xbase::Cursor& c, std::uint32_t first) {
  // go() shows deleted records too; next() walks on past them.
  for (c.go(first); !c.eof(); c.next()) take(c);
}

void SearchTexts::readOne(xbase::Cursor& c, std::uint32_t recno) {
  c.go(recno);
  if (c.eof()) drop(recno);
  else take(c);
}

void SearchTexts::take(xbase::Cursor& c) {
  if (c.deleted()) drop(c.recno());
  else put(c.recno(), withoutPadding(c.view(field_)));
}

void SearchTexts::drop(std::uint32_t recno) {
  if (recno == 0 || recno > slotOf_.size() || slotOf_[recno - 1] == kNone) return;
  Slot& s = slots_[slotOf_[recno - 1]];
  s.recno = 0;
  deadBytes_ += s.length + 1;
  slotOf_[recno - 1] = kNone;
  --live_;
}

void SearchTexts::put(std::uint32_t recno, std::string_view text) {
  if (recno == 0) return;
  if (recno <= slotOf_.size() && slotOf_[recno - 1] != kNone) {
    Slot& s = slots_[slotOf_[recno - 1]];
    if (std::string_view(buffer_.data() + s.start, s.length) == text) return;  // unchanged
    drop(recno);
  }
  if (recno > slotOf_.size()) slotOf_.resize(recno, kNone);
  slots_.push_back(Slot{std::uint32_t(buffer_.size()), std::uint32_t(text.size()), recno});
  buffer_.append(text);
  buffer_.push_back('\0');
  slotOf_[recno - 1] = std::uint32_t(slots_.size() - 1);
  ++live_;
}

void SearchTexts::compact() {
  std::string buffer;
  buffer.reserve(buffer_.size() - deadBytes_);
  std::vector<Slot> slots;
  slots.reserve(live_);
  for (const Slot& s : slots_) {
    if (!s.recno) continue;
    slotOf_[s.recno - 1] = std::uint32_t(slots.size());
    slots.push_back(Slot{std::uint32_t(buffer.size()), s.length, s.recno});
    buffer.append(buffer_, s.start, s.length);
    buffer.push_back('\0');
  }
  buffer_ = std::move(buffer);
  slots_ = std::move(slots);
  deadBytes_ = 0;
}

void SearchTexts::find(std::string_view needle,
                       const std::function<void(std::uint32_t recno, std::string_view text)>& hit) const {
  if (needle.empty()) return;  // "" $ x holds for every record: callers never ask it
  auto text = [&](const Slot& s) { return std::string_view(buffer_.data() + s.start, s.length); };
  if (needle.find('\0') != std::string_view::npos) {
    for (const Slot& s : slots_)
      if (s.recno && xbase::containsText(text(s), needle)) hit(s.recno, text(s));
    return;
  }
  // One pass over all texts; a hit inside a text is then checked as the filter
  // would check it (from a character boundary).
  const char* base = buffer_.data();
  std::size_t at = 0;
  while (at + needle.size() <= buffer_.size()) {
    const void* p = memmem(base + at, buffer_.size() - at, needle.data(), needle.size());
    if (!p) break;
    const std::uint32_t off = std::uint32_t(static_cast<const char*>(p) - base);
    auto it = std::upper_bound(slots_.begin(), slots_.end(), off,
                               [](std::uint32_t o, const Slot& s) { return o < s.start; });
    const Slot& s = *(it - 1);
    if (s.recno && xbase::containsText(text(s), needle)) hit(s.recno, text(s));
    at = std::size_t(s.start) + s.length + 1;  // one answer per text
  }
}
