#include "engine/xbase/KeyRanks.h"

#include "engine/xbase/FlagMap.h"
#include "engine/xbase/TableImpl.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace xbase {

namespace {

// Bytes of records read at a time, into one buffer that is neither cleared nor grown
// and small enough to stay in the processor's cache while the next read fills it:
// fresh memory costs a page fault per page, and a larger buffer a trip to memory.
constexpr std::size_t kFlagRead = 256u << 10;
// A table this large has its flags read by several threads, each its own part of the
// file: the copying out of the system's cache, not the disk, is what takes the time.
constexpr std::uint64_t kFlagsInParts = 16u << 20;
constexpr unsigned kMostParts = 4;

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

void KeyRanks::readFlagsOf(TableImpl& t, std::uint32_t first, std::uint32_t last) {
  if (first > last) return;
  if (!t.onNetwork) {
    // The flags alone, through a mapping of the file (see FlagMap.h).
    const long held = flagmap::readFirstBytes(t.fd, t.hdrLen, t.recLen, first, last, &dead_[first]);
    if (held >= 0) {
      const std::uint32_t upTo = first + std::uint32_t(held);
      for (std::uint32_t r = first; r < upTo; ++r) dead_[r] = dead_[r] == '*';
      for (std::uint32_t r = upTo; r <= last; ++r) dead_[r] = 1;  // not in the file (yet): not shown
      return;
    }
  }
  const std::uint32_t chunk = std::max<std::uint32_t>(1, std::uint32_t(kFlagRead / std::size_t(t.recLen)));
  const std::unique_ptr<unsigned char[]> buf(
      new unsigned char[std::size_t(std::min(chunk, last - first + 1)) * std::size_t(t.recLen)]);
  for (std::uint32_t r = first; r <= last;) {
    const std::uint32_t want = std::min(chunk, last - r + 1);
    const std::uint32_t got = t.readRecords(r, want, buf.get());
    if (got == 0) {
      // Records the file does not hold (yet) are not shown.
      for (; r <= last; ++r) dead_[r] = 1;
      break;
    }
    for (std::uint32_t i = 0; i < got; ++i) dead_[r + i] = buf[std::size_t(i) * std::size_t(t.recLen)] == '*';
    r += got;
  }
}

void KeyRanks::readFlags(TableImpl& t, std::uint32_t first, std::uint32_t last,
                         const std::function<void()>& alongside) {
  if (first > last) {
    if (alongside) alongside();
    return;
  }
  const std::uint64_t records = std::uint64_t(last - first) + 1;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned parts = records * std::uint64_t(t.recLen) < kFlagsInParts ? 1 : std::min(kMostParts, cores);
  if (parts == 1) {
    if (alongside) alongside();
    readFlagsOf(t, first, last);
    return;
  }
  // Each part writes its own records' flags; the first failure is the caller's. With
  // work alongside, every part has a thread of its own and this one does that work.
  std::vector<std::thread> helpers;
  std::vector<std::exception_ptr> failed(parts + 1);
  const std::uint64_t each = (records + parts - 1) / parts;
  auto part = [&](unsigned k) {
    const std::uint64_t from = first + k * each;
    if (from > last) return;
    try {
      readFlagsOf(t, std::uint32_t(from), std::uint32_t(std::min<std::uint64_t>(last, from + each - 1)));
    } catch (...) {
      failed[k] = std::current_exception();
    }
  };
  for (unsigned k = alongside ? 0 : 1; k < parts; ++k) helpers.emplace_back(part, k);
  if (alongside) {
    try {
      alongside();
    } catch (...) {
      failed[parts] = std::current_exception();
    }
  } else {
    part(0);
  }
  for (std::thread& h : helpers) h.join();
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
}

void KeyRanks::updateFlags(TableImpl& t, const std::function<void()>& alongside) {
  IndexFile& ix = *t.index;
  const std::uint64_t gen = ix.generation(), journal = ix.journalStart();
  const std::uint32_t count = t.count;
  if (gen == flagsGeneration_ && journal == flagsJournal_ && count == count_) {
    if (alongside) alongside();
    return;
  }
  std::vector<std::uint32_t> changed;
  const bool known = flagsGeneration_ != ~0ULL && journal == flagsJournal_ && count >= count_ &&
                     gen >= flagsGeneration_ && ix.changesSince(flagsGeneration_, changed);
  const std::uint32_t keptUpTo = count_;
  flagsGeneration_ = ~0ULL;  // until done
  dead_.resize(std::size_t(count) + 1, 0);
  if (!known) {
    readFlags(t, 1, count, alongside);
  } else {
    std::vector<unsigned char> one(std::size_t(t.recLen));
    for (std::uint32_t r : changed)
      if (r >= 1 && r <= keptUpTo) {
        t.readRecord(r, one.data());
        dead_[r] = one[0] == '*';
      }
    readFlags(t, keptUpTo + 1, count, alongside);
  }
  count_ = count;
  flagsJournal_ = journal;
  flagsGeneration_ = gen;
}

const unsigned char* KeyRanks::leafOf(TableImpl& t, int tag, std::uint32_t page, int& slots) {
  IndexFile& ix = *t.index;
  slots = ix.leafEntries(tag, page, nullptr);
  return slots > 0 ? ix.entry(tag, IndexFile::Pos{page, 0}) : nullptr;
}

int KeyRanks::visibleIn(TableImpl& t, int tag, std::uint32_t page, int slots) {
  if (slots <= 0) return 0;
  const std::size_t ew = std::size_t(t.index->entryWidth(tag));
  const int w = int(ew) - 4;
  int inLeaf = 0;
  const unsigned char* e = leafOf(t, tag, page, inLeaf);
  if (slots > inLeaf) throw Error(Error::Kind::Corrupt, "인덱스 파일이 손상되었습니다.");
  int n = 0;
  for (int s = 0; s < slots; ++s, e += ew)
    if (live(entryRecno(e, w), t.count)) ++n;
  return n;
}

void KeyRanks::records(TableImpl& t, int tag, std::uint64_t n, std::uint64_t count, std::vector<std::uint32_t>& out) {
  Leaves& l = tags_[tag];
  if (count == 0 || l.before.empty() || n >= l.before.back()) return;
  const std::size_t ew = std::size_t(t.index->entryWidth(tag));
  const int w = int(ew) - 4;
  // The last leaf whose running total is at most n, then leaf after leaf.
  const auto it = std::upper_bound(l.before.begin(), l.before.end() - 1, n);
  std::uint64_t skip = n - *(it - 1);
  out.reserve(out.size() + std::size_t(std::min<std::uint64_t>(count, l.before.back() - n)));
  for (std::size_t leaf = std::size_t(it - l.before.begin()) - 1; leaf < l.pages.size() && count > 0; ++leaf) {
    int slots = 0;
    const unsigned char* e = leafOf(t, tag, l.pages[leaf], slots);
    for (int s = 0; s < slots && count > 0; ++s, e += ew) {
      const std::uint32_t r = entryRecno(e, w);
      if (!live(r, t.count)) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      out.push_back(r);
      --count;
    }
  }
}

void KeyRanks::update(TableImpl& t, int tag) {
  IndexFile& ix = *t.index;
  Leaves& l = tags_[tag];
  if (l.generation == ix.generation() && l.journal == ix.journalStart() && !l.before.empty()) {
    updateFlags(t, {});
    return;
  }
  l.generation = ~0ULL;  // until done
  l.pages.clear();
  l.before.clear();
  l.indexOf.clear();
  const std::size_t ew = std::size_t(ix.entryWidth(tag));
  const int w = int(ew) - 4;
  // The leaves' records are taken while the flags are read; counted once both are in.
  std::vector<std::uint32_t> slotsOf, recnos;
  updateFlags(t, [&] {
    ix.walkLeaves(tag, [&](std::uint32_t page, const unsigned char* e, int slots) {
      if (!l.indexOf.emplace(page, std::uint32_t(l.pages.size())).second) throw ix.corrupt();  // a chain that loops
      l.pages.push_back(page);
      slotsOf.push_back(std::uint32_t(std::max(slots, 0)));
      for (int s = 0; s < slots; ++s, e += ew) recnos.push_back(entryRecno(e, w));
    });
  });
  std::uint64_t sum = 0;
  std::size_t at = 0;
  l.before.reserve(l.pages.size() + 1);
  for (const std::uint32_t slots : slotsOf) {
    l.before.push_back(sum);
    for (std::uint32_t s = 0; s < slots; ++s)
      if (live(recnos[at++], t.count)) ++sum;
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
