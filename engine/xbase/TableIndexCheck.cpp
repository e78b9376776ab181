// Whether an index still says what its table holds, after another program's change
// was noticed (see TableImpl::reconcileStamp) or at opening (edgesAgree).

#include "engine/xbase/TableImpl.h"

#include <cstring>

namespace xbase {

namespace {

// A fingerprint of a set of entries (each entry is unique in its tag: key and record
// number): how many, and two sums of a 64-bit hash of each, so that the order in which
// they are met does not matter.
struct EntrySet {
  std::uint64_t count = 0, sum = 0, mixed = 0;
  void add(const unsigned char* e, std::size_t width) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (std::size_t i = 0; i < width; ++i) {
      h ^= e[i];
      h *= 0x100000001B3ULL;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    ++count;
    sum += h;
    mixed ^= ((h << 17) | (h >> 47)) * 0xC4CEB9FE1A85EC53ULL;
  }
  bool operator==(const EntrySet& o) const { return count == o.count && sum == o.sum && mixed == o.mixed; }
};

}  // namespace

bool TableImpl::indexAgreesWithTable() {
  const std::uint32_t n = index->indexedCount();
  if (n > count) return false;
  const std::size_t tags = keys.size();
  std::vector<EntrySet> fromRecords(tags), fromIndex(tags);
  const std::vector<std::uint32_t>& pending = index->state().pending;
  const std::uint32_t chunk = std::max<std::uint32_t>(1, std::uint32_t((1u << 20) / unsigned(recLen)));
  std::vector<unsigned char> buf(std::size_t(std::min(chunk, std::max<std::uint32_t>(n, 1))) * std::size_t(recLen));
  std::vector<unsigned char> e(kMaxKeyWidth + 4);
  for (std::uint32_t r = 1; r <= n;) {
    const std::uint32_t got = readRecords(r, std::min(chunk, n - r + 1), buf.data());
    if (got == 0) return false;
    for (std::uint32_t i = 0; i < got; ++i) {
      const unsigned char* rp = buf.data() + std::size_t(i) * std::size_t(recLen);
      if (!soundFlag(rp[0])) return false;  // built anew, which names the damage
      // A pending append has no entries until it is posted; it is still blank.
      if (std::find(pending.begin(), pending.end(), r + i) != pending.end()) {
        if (!isBlank(rp)) return false;
        continue;
      }
      for (std::size_t t = 0; t < tags; ++t) {
        makeEntry(int(t), rp, r + i, e.data());
        fromRecords[t].add(e.data(), std::size_t(index->entryWidth(int(t))));
      }
    }
    r += got;
  }
  for (std::size_t t = 0; t < tags; ++t) {
    const std::size_t ew = std::size_t(index->entryWidth(int(t)));
    index->walkLeaves(int(t), [&](std::uint32_t, const unsigned char* entries, int k) {
      for (int i = 0; i < k; ++i) fromIndex[t].add(entries + std::size_t(i) * ew, ew);
    });
    if (!(fromIndex[t] == fromRecords[t])) return false;
  }
  return true;
}

bool TableImpl::edgesAgree() {
  if (!index) return true;
  std::vector<unsigned char> rec(static_cast<std::size_t>(recLen));
  std::vector<unsigned char> made(kMaxKeyWidth + 4);
  for (std::size_t t = 0; t < keys.size(); ++t) {
    const int tag = int(t);
    const int width = int(keys[t]->width());
    const std::size_t ew = std::size_t(index->entryWidth(tag));
    for (const IndexFile::Pos p : {index->first(tag), index->last(tag)}) {
      if (!p.valid()) continue;
      const unsigned char* e = index->entry(tag, p);
      const std::uint32_t r = entryRecno(e, width);
      // An entry past the table's end is for the repair of an index ahead of its table.
      if (r == 0 || r > count) continue;
      readRecord(r, rec.data());
      makeEntry(tag, rec.data(), r, made.data());
      if (std::memcmp(made.data(), e, ew) != 0) return false;
    }
  }
  return true;
}

bool TableImpl::edgesAgreeOrDamaged() {
  try {
    return edgesAgree();
  } catch (const Error& e) {
    if (e.kind() != Error::Kind::Corrupt) throw;
    return true;
  }
}

void TableImpl::reconcileStamp() {
  const bool known = index->state().tableStamp != 0;  // 0: an index made before stamps
  bool agrees = false;
  try {
    agrees = checksAgree() && indexAgreesWithTable();
  } catch (const Error& e) {
    if (e.kind() != Error::Kind::Corrupt) throw;  // a damaged page: built anew below
  }
  if (!agrees) {
    repairLocked(known ? kChangedElsewhere : nullptr, true);
    return;
  }
  // Damage among records the index has yet to take is refused before the index is
  // written.
  if (index->indexedCount() < count) requireSoundFlags(index->indexedCount() + 1, count);
  // The same entries: the index stays, with the table's stamp as it is now. What
  // changed is not in the journal: readers that watch for changes read again.
  ++restamps;
  beginIndexWrite();
  index->forgetJournal();
  index->noteTableStamp(fileStamp());
  index->endWrite(index->indexedCount());
}

}  // namespace xbase
