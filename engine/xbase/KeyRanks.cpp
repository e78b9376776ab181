#include "engine/xbase/KeyRanks.h"

#include "engine/xbase/TableImpl.h"

#include <algorithm>

namespace xbase {

namespace {

constexpr std::size_t kFlagRead = 4u << 20;  // bytes of records read at a time

std::uint32_t entryRecno(const unsigned char* e, int keyWidth) {
  return (std::uint32_t(e[keyWidth]) << 24) | (std::uint32_t(e[keyWidth + 1]) << 16) |
         (std::uint32_t(e[keyWidth + 2]) << 8) | std::uint32_t(e[keyWidth + 3]);
}

}  // namespace

std::shared_ptr<KeyRanks> KeyRanks::forTable(const TableImpl& t) {
  // The file pairs used last, the latest at the back.
  static std::mutex registryMutex;
  static std::vector<std::pair<std::pair<std::uint64_t, std::uint64_t>, std::shared_ptr<KeyRanks>>> kept;
  constexpr std::size_t kKept = 4;
  const std::pair<std::uint64_t, std::uint64_t> files{t.tableFile, t.indexFile};
  std::lock_guard<std::mutex> lock(registryMutex);
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->first == files) {
      auto found = std::move(*it);
      kept.erase(it);
      kept.push_back(std::move(found));
      return kept.back().second;
    }
  if (kept.size() >= kKept) kept.erase(kept.begin());
  kept.push_back({files, std::make_shared<KeyRanks>()});
  return kept.back().second;
}

void KeyRanks::readFlags(TableImpl& t, std::uint32_t first, std::uint32_t last) {
  if (first > last) return;
  const std::uint32_t chunk = std::max<std::uint32_t>(1, std::uint32_t(kFlagRead / std::size_t(t.recLen)));
  std::vector<unsigned char> buf(std::size_t(std::min(chunk, last - first + 1)) * std::size_t(t.recLen));
  for (std::uint32_t r = first; r <= last;) {
    const std::uint32_t want = std::min(chunk, last - r + 1);
    const std::uint32_t got = t.readRecords(r, want, buf.data());
    if (got == 0) {
      // Records the file does not hold (yet) are not shown.
      for (; r <= last; ++r) dead_[r] = 1;
      break;
    }
    for (std::uint32_t i = 0; i < got; ++i) dead_[r + i] = buf[std::size_t(i) * std::size_t(t.recLen)] == '*';
    r += got;
  }
}

void KeyRanks::updateFlags(TableImpl& t) {
  IndexFile& ix = *t.index;
  const std::uint64_t gen = ix.generation(), journal = ix.journalStart();
  const std::uint32_t count = t.count;
  if (gen == flagsGeneration_ && journal == flagsJournal_ && count == count_) return;
  std::vector<std::uint32_t> changed;
  const bool known = flagsGeneration_ != ~0ULL && journal == flagsJournal_ && count >= count_ &&
                     gen >= flagsGeneration_ && ix.changesSince(flagsGeneration_, changed);
  const std::uint32_t keptUpTo = count_;
  flagsGeneration_ = ~0ULL;  // until done
  dead_.resize(std::size_t(count) + 1, 0);
  if (!known) {
    readFlags(t, 1, count);
  } else {
    std::vector<unsigned char> one(std::size_t(t.recLen));
    for (std::uint32_t r : changed)
      if (r >= 1 && r <= keptUpTo) {
        t.readRecord(r, one.data());
        dead_[r] = one[0] == '*';
      }
    readFlags(t, keptUpTo + 1, count);
  }
  count_ = count;
  flagsJournal_ = journal;
  flagsGeneration_ = gen;
}

int KeyRanks::visibleIn(TableImpl& t, int tag, std::uint32_t page, int slots) {
  IndexFile& ix = *t.index;
  const int w = ix.entryWidth(tag) - 4;
  int n = 0;
  for (int s = 0; s < slots; ++s)
    if (live(entryRecno(ix.entry(tag, IndexFile::Pos{page, s}), w), t.count)) ++n;
  return n;
}

void KeyRanks::update(TableImpl& t, int tag) {
  updateFlags(t);
  IndexFile& ix = *t.index;
  Leaves& l = tags_[tag];
  if (l.generation == ix.generation() && l.journal == ix.journalStart() && !l.before.empty()) return;
  l.generation = ~0ULL;  // until done
  l.pages.clear();
  l.before.clear();
  l.indexOf.clear();
  std::uint64_t sum = 0;
  const IndexFile::Pos first = ix.first(tag);
  std::uint32_t guard = 0;
  for (std::uint32_t page = first.valid() ? first.page : 0; page != 0;) {
    if (++guard > ix.pageCount()) throw ix.corrupt();
    std::uint32_t next = 0;
    const int slots = ix.leafEntries(tag, page, &next);
    if (slots > 0) {
      if (!l.indexOf.emplace(page, std::uint32_t(l.pages.size())).second)
        throw ix.corrupt();  // a leaf chain that loops
      l.pages.push_back(page);
      l.before.push_back(sum);
      sum += std::uint64_t(visibleIn(t, tag, page, slots));
    }
    page = next;
  }
  l.before.push_back(sum);
  l.journal = ix.journalStart();
  l.generation = ix.generation();
}

std::uint64_t KeyRanks::total(int tag) const {
  auto it = tags_.find(tag);
  return it == tags_.end() || it->second.before.empty() ? 0 : it->second.before.back();
}

std::uint32_t KeyRanks::recnoAt(TableImpl& t, int tag, IndexFile::Pos p) {
  IndexFile& ix = *t.index;
  return entryRecno(ix.entry(tag, p), ix.entryWidth(tag) - 4);
}

bool KeyRanks::visible(TableImpl& t, int tag, IndexFile::Pos p) { return live(recnoAt(t, tag, p), t.count); }

std::uint64_t KeyRanks::before(TableImpl& t, int tag, IndexFile::Pos p) {
  Leaves& l = tags_[tag];
  auto it = l.indexOf.find(p.page);
  if (it == l.indexOf.end()) throw t.index->corrupt();
  return l.before[it->second] + std::uint64_t(visibleIn(t, tag, p.page, p.slot));
}

IndexFile::Pos KeyRanks::at(TableImpl& t, int tag, std::uint64_t n) {
  Leaves& l = tags_[tag];
  if (l.before.empty() || n >= l.before.back()) return {};
  // The last leaf whose running total is at most n.
  const auto it = std::upper_bound(l.before.begin(), l.before.end() - 1, n);
  const std::size_t leaf = std::size_t(it - l.before.begin()) - 1;
  std::uint64_t left = n - l.before[leaf];
  const std::uint32_t page = l.pages[leaf];
  const int slots = t.index->leafEntries(tag, page, nullptr);
  for (int s = 0; s < slots; ++s) {
    const IndexFile::Pos p{page, s};
    if (!visible(t, tag, p)) continue;
    if (left == 0) return p;
    --left;
  }
  throw t.index->corrupt();
}

}  // namespace xbase
