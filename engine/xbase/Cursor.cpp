#include "engine/xbase/Cursor.h"

#include "engine/xbase/FieldCodec.h"
#include "engine/xbase/FileIo.h"
#include "engine/xbase/KeyRanks.h"
#include "engine/xbase/OfdLock.h"
#include "engine/xbase/TableImpl.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <unistd.h>

namespace xbase {

namespace {
constexpr std::size_t kReadAhead = 512 * 1024;
constexpr auto kReadAheadLife = std::chrono::milliseconds(50);
using Clock = std::chrono::steady_clock;

// Milliseconds until a deadline (0 once it has passed).
int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? int(left) : 0;
}

// A record's lock taken for one step: let go of when the step ends, unless the step
// keeps it (held set false).
struct StepRecordLock {
  int fd;
  std::uint32_t recno;
  bool held;
  ~StepRecordLock() {
    if (!held) return;
    try {
      ofd::unlock(fd, kRecordLockBase + recno, 1);
    } catch (...) {
    }
  }
};

int prefixCompare(const unsigned char* key, int width, const std::string& bound) {
  std::size_t n = std::min<std::size_t>(bound.size(), std::size_t(width));
  return std::memcmp(key, bound.data(), n);
}
}  // namespace

class CursorImpl {
 public:
  CursorImpl(std::shared_ptr<Table> tbl) : table(std::move(tbl)), t(table->impl()) {
    fd = t.openDescriptor();
    if (fd < 0) throw Error(Error::Kind::Io, "테이블 파일을 열 수 없습니다: " + t.path);
    ofd::remember(fd);  // locked at every change
    timeout = t.lockTimeout;
    rec.assign(std::size_t(t.recLen), ' ');
    cur = rec.data();
    recno = t.count + 1;
  }
  ~CursorImpl() {
    if (fd >= 0) {
      ofd::forget(fd);
      ::close(fd);
    }
  }

  std::shared_ptr<Table> table;
  TableImpl& t;
  int fd = -1;
  int order = 0;
  std::uint32_t recno = 0;
  bool atBof = false, atEof = true, isFound = false;
  std::vector<unsigned char> rec;   // the record buffer (changes are made here)
  // The record as the cursor read it, before its pending changes: a post writes only
  // over these very bytes (see post).
  std::vector<unsigned char> readRec;
  // TableImpl::placesMark() when the current record was read: another value means
  // that records may have moved since, and the record is found again by key.
  std::uint64_t readMark = 0;
  const unsigned char* cur = nullptr;  // the current record: rec, or a record read ahead
  unsigned fetches = 0;
  bool raFresh = false;
  std::vector<unsigned char> entry;  // current entry in index order (empty at EOF)
  // Kept between posts and appends, so that neither allocates: the record as a post
  // writes it, the record as stored, each tag's old and new entry; a blank record;
  // the current record as read again (readAgain).
  std::vector<unsigned char> postBuffer, oldBuffer, entryPairs, blankBuffer, againBuffer;
  bool dirty = false;
  std::map<int, std::string> memos;
  std::set<std::uint32_t> locks;
  std::set<std::uint32_t> appended;  // appended by this cursor, not posted yet
  // The current record is a new one that appendOnPost() started: not in the file yet
  // (recno 0), written whole by the next post.
  bool newRecord = false;
  // Locks that append() took and the caller has not asked for itself: let go at the
  // next append(), so that a loop of appends holds one record lock, not thousands.
  std::set<std::uint32_t> appendLocks;
  std::unique_ptr<Expression> filterExpr;
  std::string filterText;
  std::string scopeTop, scopeBottom;
  int timeout = 60000;
  // The pending changes wait for their locks once: the first post sets how long, and
  // a post tried again (explicitly, by navigation or by the destructor) gets what is
  // left of that time, so a change never waits more than the lock timeout in all.
  std::optional<Clock::time_point> postDeadline;
  std::vector<unsigned char> ra;
  std::uint32_t raFirst = 0, raCount = 0;
  std::uint64_t raGen = 0;
  std::uint64_t raIndexGen = 0;  // the index generation known when they were read
  Clock::time_point raTime;
  std::vector<unsigned char> one;
  // A forward index walk: the entry the cursor stands on, so that next() steps on from
  // it without reading the generation again or descending the tree. Trusted while
  // nothing in this process changed the index and, like records read ahead, for a
  // short time after the walk last read the generation.
  IndexFile::Pos walkPos;
  bool walkOk = false;
  // An entry whose record no longer has its key was met (validEntry).
  bool stale = false;
  std::uint64_t walkGen = 0, walkLocalGen = 0;
  Clock::time_point walkTime;
  // Records of a walk that follow one another in the file are read ahead, the more
  // the longer the run: a short walk (the few lines of one order) reads a few records,
  // a long one soon reads kReadAhead at a time. A walk starts its run afresh.
  std::uint32_t walkLastRec = 0;
  int walkRun = 0;

  // Records read ahead belong to the index generation known when they were read: an
  // index walk that learns of another process's change reads them again.
  std::uint64_t indexGeneration() const { return t.index ? t.index->generation() : 0; }

  int tag() const { return order - 1; }
  int width() const { return order > 0 ? int(t.keys[std::size_t(tag())]->width()) : 0; }
  bool unique() const { return order > 0 && t.index->tags()[std::size_t(tag())].unique; }

  void dropReadAhead() {
    materialize();
    raCount = 0;
    walkRun = 0;
    walkLastRec = 0;
  }
  // Makes rec hold the current record (before changing it or the read-ahead).
  void materialize() {
    if (cur != rec.data()) {
      std::memcpy(rec.data(), cur, std::size_t(t.recLen));
      cur = rec.data();
    }
  }
  bool inReadAhead(const unsigned char* p) const {
    return raCount && p >= ra.data() && p < ra.data() + std::size_t(raCount) * std::size_t(t.recLen);
  }

  // A record, from the read-ahead when it is fresh. dir > 0 reads ahead forward,
  // dir < 0 backward, 0 reads just this record.
  // most: records read ahead at most (0: as many as kReadAhead holds).
  const unsigned char* fetch(std::uint32_t r, int dir, std::uint32_t most = 0) {
    if (raCount && r >= raFirst && r < raFirst + raCount && raGen == t.localGen && raIndexGen == indexGeneration()) {
      // What was read ahead is used for a short time only (checked every 64 reads).
      if ((++fetches & 63) == 0) raFresh = Clock::now() - raTime < kReadAheadLife;
      if (raFresh) return ra.data() + std::size_t(r - raFirst) * std::size_t(t.recLen);
    }
    if (dir == 0) {
      one.resize(std::size_t(t.recLen));
      t.readRecord(r, one.data());
      return one.data();
    }
    std::uint32_t n = std::max<std::uint32_t>(1, std::uint32_t(kReadAhead / std::size_t(t.recLen)));
    if (most > 0) n = std::min(n, most);
    std::uint32_t first = r;
    if (dir > 0) n = std::min(n, t.count - r + 1);
    else { n = std::min(n, r); first = r - n + 1; }
    materialize();
    // The buffer only grows: reads of different lengths do not clear it again.
    if (ra.size() < std::size_t(n) * std::size_t(t.recLen)) ra.resize(std::size_t(n) * std::size_t(t.recLen));
    raCount = t.readRecords(first, n, ra.data());
    raFresh = true;
    raFirst = first;
    raGen = t.localGen;
    raIndexGen = indexGeneration();
    raTime = Clock::now();
    if (r < raFirst || r >= raFirst + raCount) {
      one.assign(std::size_t(t.recLen), ' ');
      return one.data();
    }
    return ra.data() + std::size_t(r - raFirst) * std::size_t(t.recLen);
  }

  bool passesFilter(const unsigned char* p, std::uint32_t r) const {
    if (!filterExpr) return true;
    RecordRef ref;
    ref.bytes = p;
    ref.size = std::size_t(t.recLen);
    ref.recno = r;
    if (t.memoProblem.empty() && t.memo.isOpen()) ref.memo = &t.memoReader;
    return filterExpr->test(ref);
  }

  // knownEntry: the record's entry in the current tag when the caller has it.
  void setAt(std::uint32_t r, const unsigned char* p, const unsigned char* knownEntry = nullptr) {
    recno = r;
    readMark = t.placesMark();
    if (inReadAhead(p)) {
      cur = p;
    } else {
      std::memcpy(rec.data(), p, std::size_t(t.recLen));
      cur = rec.data();
    }
    atEof = false;
    if (order > 0) {
      entry.resize(std::size_t(width() + 4));
      if (knownEntry) std::memcpy(entry.data(), knownEntry, entry.size());
      else t.makeEntry(tag(), cur, r, entry.data());
    }
  }
  void setEof() {
    walkOk = false;
    recno = t.count + 1;
    std::fill(rec.begin(), rec.end(), ' ');
    cur = rec.data();
    atEof = true;
    entry.clear();
  }

  void postIfDirty(bool thenUnlock = false) {
    if (dirty || !memos.empty()) post(thenUnlock);
  }

  // ---- record order ---------------------------------------------------------------
  bool scanRecords(std::uint32_t from, int dir) {
    std::uint32_t r = from;
    for (;;) {
      if (r == 0) return false;
      if (r > t.count) {
        if (dir < 0) { r = t.count; if (r == 0) return false; continue; }
        if (t.refreshCount() < r) return false;
      }
      const unsigned char* p = fetch(r, dir);
      if (p[0] != '*' && passesFilter(p, r)) {
        setAt(r, p);
        return true;
      }
      r = dir > 0 ? r + 1 : r - 1;
    }
  }

  // ---- index order ----------------------------------------------------------------
  // Where the records of a walk (dir > 0 forward) follow one another in the file, the
  // next ones are read ahead in one read; anywhere else one record is read.
  int readAheadFor(std::uint32_t r, int dir) {
    if (dir == 0) return 0;
    const bool follows = r > walkLastRec && r - walkLastRec <= 8;
    walkRun = follows ? walkRun + 1 : 0;
    walkLastRec = r;
    return walkRun >= 1 ? dir : 0;
  }
  // Records an index walk reads ahead now: 4 at the second record of a run, twice as
  // many at each further record.
  std::uint32_t walkAhead() const { return 4u << std::min(std::max(walkRun - 1, 0), 20); }

  // The record behind an entry is live and still has this key.
  bool validEntry(const unsigned char* e, const unsigned char** recOut, int dir = 0) {
    const int w = width();
    std::uint32_t r = entryRecno(e, w);
    if (r == 0 || r > t.count) return false;
    const int ahead = readAheadFor(r, dir);
    const unsigned char* p = fetch(r, ahead, walkAhead());
    if (p[0] == '*') return false;
    unsigned char key[kMaxKeyWidth + 4];
    t.keys[std::size_t(tag())]->make(p, std::size_t(t.recLen), r, key);
    if (std::memcmp(key, e, std::size_t(w)) != 0) {
      stale = true;  // changed since the index was read, or behind its back (see withIndex)
      return false;
    }
    if (recOut) *recOut = p;
    return true;
  }
  bool aboveTop(const unsigned char* e) const { return !scopeTop.empty() && prefixCompare(e, width(), scopeTop) < 0; }
  bool belowBottom(const unsigned char* e) const {
    return !scopeBottom.empty() && prefixCompare(e, width(), scopeBottom) > 0;
  }
  // For unique tags: no earlier entry with the same key is valid.
  bool isRepresentative(IndexFile::Pos p) {
    IndexFile& ix = *t.index;
    const int w = width();
    std::vector<unsigned char> key(ix.entry(tag(), p), ix.entry(tag(), p) + w);
    for (IndexFile::Pos q = ix.prev(tag(), p); q.valid(); q = ix.prev(tag(), q)) {
      const unsigned char* e = ix.entry(tag(), q);
      if (std::memcmp(e, key.data(), std::size_t(w)) != 0) break;
      if (validEntry(e, nullptr)) return false;
    }
    return true;
  }

  bool forwardFrom(IndexFile::Pos p, const unsigned char* skipKey) {
    IndexFile& ix = *t.index;
    const int w = width();
    std::vector<unsigned char> skip;
    if (skipKey) skip.assign(skipKey, skipKey + w);
    for (; p.valid(); p = ix.next(tag(), p)) {
      const unsigned char* e = ix.entry(tag(), p);
      if (belowBottom(e)) return false;
      if (!skip.empty() && std::memcmp(e, skip.data(), std::size_t(w)) == 0) continue;
      if (aboveTop(e)) continue;
      const unsigned char* rp = nullptr;
      if (!validEntry(e, &rp, +1)) continue;
      std::uint32_t r = entryRecno(e, w);
      if (unique()) {
        std::vector<unsigned char> copy(rp, rp + t.recLen);
        std::vector<unsigned char> key(e, e + w);
        if (!isRepresentative(p)) { skip = key; continue; }
        if (passesFilter(copy.data(), r)) { setAt(r, copy.data()); return true; }
        skip = key;
        continue;
      }
      if (passesFilter(rp, r)) {
        setAt(r, rp, e);  // e: the record's own entry (checked)
        walkPos = p;
        walkOk = true;
        walkGen = ix.generation();
        walkLocalGen = t.localGen;
        return true;
      }
    }
    return false;
  }

  // next() of a fresh forward walk (see walkPos). False when the full step must be
  // taken; *ok tells whether a record was reached.
  bool quickNext(bool* ok) {
    if (!walkOk || unique()) return false;
    IndexFile& ix = *t.index;
    if (ix.generation() != walkGen || t.localGen != walkLocalGen) return false;
    // Held alone, the index changes only through this process (its local changes are
    // checked above): a walk stays fresh however long it takes.
    if (t.mode != OpenMode::Exclusive && Clock::now() - walkTime >= kReadAheadLife) return false;
    try {
      if (std::memcmp(ix.entry(tag(), walkPos), entry.data(), entry.size()) != 0) return false;
      walkOk = false;
      *ok = forwardFrom(ix.next(tag(), walkPos), nullptr);
      return true;
    } catch (const Error& e) {
      if (e.kind() != Error::Kind::Corrupt) throw;
      return false;  // a page changed by a writer: the full step reads the index again
    }
  }

  bool backwardFrom(IndexFile::Pos p, const unsigned char* skipKey) {
    walkOk = false;
    IndexFile& ix = *t.index;
    const int w = width();
    std::vector<unsigned char> skip;
    if (skipKey) skip.assign(skipKey, skipKey + w);
    for (; p.valid(); p = ix.prev(tag(), p)) {
      const unsigned char* e = ix.entry(tag(), p);
      if (aboveTop(e)) return false;
      if (!skip.empty() && std::memcmp(e, skip.data(), std::size_t(w)) == 0) continue;
      if (belowBottom(e)) continue;
      if (!validEntry(e, nullptr)) continue;
      if (unique()) {
        // The group's first valid entry stands for the key.
        std::vector<unsigned char> key(e, e + w);
        IndexFile::Pos best = p;
        for (IndexFile::Pos q = ix.prev(tag(), p); q.valid(); q = ix.prev(tag(), q)) {
          const unsigned char* qe = ix.entry(tag(), q);
          if (std::memcmp(qe, key.data(), std::size_t(w)) != 0) break;
          if (validEntry(qe, nullptr)) best = q;
        }
        const unsigned char* be = ix.entry(tag(), best);
        const unsigned char* rp = nullptr;
        validEntry(be, &rp);
        std::uint32_t r = entryRecno(be, w);
        std::vector<unsigned char> copy(rp, rp + t.recLen);
        if (passesFilter(copy.data(), r)) { setAt(r, copy.data()); return true; }
        skip = key;
        continue;
      }
      const unsigned char* rp = nullptr;
      validEntry(e, &rp);
      std::uint32_t r = entryRecno(e, w);
      if (passesFilter(rp, r)) { setAt(r, rp); return true; }
    }
    return false;
  }

  // Runs an index walk, again when another process changed the index meanwhile.
  template <class F>
  auto withIndex(F f) -> decltype(f()) {
    for (int attempt = 0;; ++attempt) {
      t.syncIndex(fd, timeout);  // may move to a new index file
      IndexFile& ix = *t.index;
      walkOk = false;
      if (t.mode != OpenMode::Exclusive) walkTime = Clock::now();
      const std::uint64_t g = ix.generation();
      try {
        // Pages kept from earlier walks belong to this generation; a page read now
        // that a writer has changed since fails its checks (IndexFile::page).
        stale = false;
        auto result = f();
        // An entry that does not match its record: a writer of ours at work (the
        // generation moved), or another program changed the record behind the
        // index's back. Then the index is built anew and the walk taken again, so
        // that it never answers with a neighbour of the record sought.
        if (stale && attempt < 3 && t.writable && ix.readGeneration() == g && t.mendStaleIndex(fd, timeout, g))
          continue;
        return result;
      } catch (const Error& e) {
        if (e.kind() != Error::Kind::Corrupt) throw;
        if (ix.readGeneration() != g) continue;  // a writer was at work: again when it is done
        // Nobody writes: the index is damaged. Repaired by whoever may write it.
        if (!t.writable || attempt > 2) throw;
        FileLockGuard lock(fd, timeout);
        if (t.index->readGeneration() == IndexFile::kRetired) continue;  // replaced meanwhile
        t.repairLocked("의 페이지가 손상되어");
      }
    }
  }

  IndexFile::Pos topPos() {
    IndexFile& ix = *t.index;
    if (!scopeTop.empty())
      return ix.lowerBound(tag(), reinterpret_cast<const unsigned char*>(scopeTop.data()),
                           std::min<std::size_t>(scopeTop.size(), std::size_t(width())));
    return ix.first(tag());
  }
  IndexFile::Pos bottomPos() {
    IndexFile& ix = *t.index;
    if (!scopeBottom.empty()) {
      std::vector<unsigned char> target(std::size_t(width() + 4), 0xFF);
      std::memcpy(target.data(), scopeBottom.data(), std::min<std::size_t>(scopeBottom.size(), std::size_t(width())));
      IndexFile::Pos p = ix.lowerBound(tag(), target.data(), target.size());
      return p.valid() ? ix.prev(tag(), p) : ix.last(tag());
    }
    return ix.last(tag());
  }

  void first() {
    postIfDirty();
    atBof = false;
    dropReadAhead();
    if (order == 0) t.refreshCount();  // an index walk reads it with the generation
    bool ok = order == 0 ? scanRecords(1, +1) : withIndex([&] { return forwardFrom(topPos(), nullptr); });
    if (!ok) { setEof(); atBof = true; }
  }
  void last() {
    postIfDirty();
    atBof = false;
    dropReadAhead();
    if (order == 0) t.refreshCount();
    bool ok = order == 0 ? scanRecords(t.count, -1) : withIndex([&] { return backwardFrom(bottomPos(), nullptr); });
    if (!ok) { setEof(); atBof = true; }
  }
  void next() {
    postIfDirty();
    atBof = false;
    if (atEof) return;
    bool ok = false;
    if (order == 0) {
      ok = scanRecords(recno + 1, +1);
    } else if (!quickNext(&ok)) {
      std::vector<unsigned char> cur = entry;
      ok = withIndex([&] {
        IndexFile& ix = *t.index;
        IndexFile::Pos p = ix.lowerBound(tag(), cur.data(), cur.size());
        if (p.valid() && std::memcmp(ix.entry(tag(), p), cur.data(), cur.size()) == 0) p = ix.next(tag(), p);
        return forwardFrom(p, unique() ? cur.data() : nullptr);
      });
    }
    if (!ok) setEof();
  }
  void prior() {
    postIfDirty();
    if (atEof) {
      last();
      return;
    }
    bool ok;
    if (order == 0) {
      ok = scanRecords(recno - 1, -1);
    } else {
      std::vector<unsigned char> cur = entry;
      ok = withIndex([&] {
        IndexFile& ix = *t.index;
        IndexFile::Pos p = ix.lowerBound(tag(), cur.data(), cur.size());
        p = p.valid() ? ix.prev(tag(), p) : ix.last(tag());
        return backwardFrom(p, unique() ? cur.data() : nullptr);
      });
    }
    if (!ok) {
      // Before the first record: BOF, staying on the first visible record.
      first();
      atBof = true;
    }
  }
  void go(std::uint32_t r) {
    postIfDirty();
    atBof = false;
    walkOk = false;
    dropReadAhead();
    t.refreshCount();
    if (r >= 1 && r <= t.count) {
      one.resize(std::size_t(t.recLen));
      t.readRecord(r, one.data());
      setAt(r, one.data());
    } else {
      setEof();
    }
  }

  bool seek(std::string_view key, bool soft) {
    if (order == 0) throw Error("인덱스 순서가 선택되지 않아 찾을 수 없습니다.");
    postIfDirty();
    atBof = false;
    dropReadAhead();
    const std::size_t len = std::min<std::size_t>(key.size(), std::size_t(width()));
    const auto* target = reinterpret_cast<const unsigned char*>(key.data());
    auto look = [&] {
      return withIndex([&] {
        IndexFile::Pos p = t.index->lowerBound(tag(), target, len);
        return forwardFrom(p, nullptr);
      });
    };
    bool ok = look();
    isFound = ok && (len == 0 || std::memcmp(entry.data(), target, len) == 0);
    // Not found: perhaps another program gave a record this key behind the index's
    // back (the table's stamp tells; one file system call). Sought again in the
    // index built anew.
    if (!isFound && len > 0 && t.changedElsewhere(fd, timeout)) {
      ok = look();
      isFound = ok && std::memcmp(entry.data(), target, len) == 0;
    }
    if (!ok || (!isFound && !soft)) setEof();
    return isFound;
  }

  std::uint32_t filteredCount() {
    postIfDirty();
    t.refreshCount();
    std::uint32_t n = 0;
    if (order == 0 || (scopeTop.empty() && scopeBottom.empty() && !unique())) {
      const std::uint32_t chunk =
          std::max<std::uint32_t>(1, std::min(t.count, std::uint32_t((1u << 20) / unsigned(t.recLen))));
      std::vector<unsigned char> buf(std::size_t(chunk) * std::size_t(t.recLen));
      for (std::uint32_t r = 1; r <= t.count;) {
        std::uint32_t got = t.readRecords(r, std::min(chunk, t.count - r + 1), buf.data());
        if (got == 0) break;
        for (std::uint32_t i = 0; i < got; ++i) {
          const unsigned char* p = buf.data() + std::size_t(i) * std::size_t(t.recLen);
          if (p[0] != '*' && passesFilter(p, r + i)) ++n;
        }
        r += got;
      }
      return n;
    }
    // Walk the scope of the tag with a second cursor state.
    materialize();
    std::vector<unsigned char> savedRec = rec, savedEntry = entry;
    std::uint32_t savedRecno = recno;
    bool savedEof = atEof, savedBof = atBof;
    n = withIndex([&] {
      std::uint32_t c = 0;
      bool ok = forwardFrom(topPos(), nullptr);
      while (ok) {
        ++c;
        std::vector<unsigned char> cur = entry;
        IndexFile::Pos p = t.index->lowerBound(tag(), cur.data(), cur.size());
        if (p.valid()) p = t.index->next(tag(), p);
        ok = forwardFrom(p, unique() ? cur.data() : nullptr);
      }
      return c;
    });
    materialize();
    rec = savedRec; entry = savedEntry; recno = savedRecno; atEof = savedEof; atBof = savedBof;
    walkOk = false;
    return n;
  }

  // ---- changes --------------------------------------------------------------------
  void requireRecord() const {
    if (atEof) throw Error("현재 자료가 없습니다 (파일의 끝).");
  }
  void lockRecord() {
    requireRecord();
    if (newRecord) return;  // nobody else can reach it; held once written
    if (locks.count(recno)) {
      appendLocks.erase(recno);  // asked for: the caller's now
      return;
    }
    ofd::lock(fd, kRecordLockBase + recno, 1, ofd::LockType::Write, timeout);
    locks.insert(recno);
    if (!dirty && memos.empty()) {
      materialize();
      // Another record in its place: the one found again is locked (or the lock let go
      // and the record reported gone).
      const std::uint32_t was = recno;
      const std::optional<std::uint32_t> found = readAgain(false);
      if (!found) {
        locks.erase(was);
        ofd::unlock(fd, kRecordLockBase + was, 1);
        throw gone(was);
      }
      if (*found != was) moveLock(was, *found, timeout);
      takeAgain(*found);  // the latest contents
    }
  }
  // Reads the current record again (into againBuffer). When another record is in its
  // place (other bytes there or, with pastCount, the table now ending before it) after
  // another program moved the records, the record is found again by key and read
  // there. Its number; nothing when it is gone (found nowhere, or past the table's end).
  std::optional<std::uint32_t> readAgain(bool pastCount) {
    std::vector<unsigned char>& now = againBuffer;
    now.resize(rec.size());
    t.readRecord(recno, now.data());
    if (!(pastCount || now != rec) || !recordsMoved()) return recno;
    const std::optional<std::uint32_t> found = findAgain(rec);
    if (!found || *found > t.count) return std::nullopt;
    t.readRecord(*found, now.data());
    return found;
  }
  // The record readAgain() read becomes the current one, as record r.
  void takeAgain(std::uint32_t r) {
    recno = r;
    rec = againBuffer;  // the same size: no allocation
    cur = rec.data();
    readMark = t.placesMark();
    if (order > 0) t.makeEntry(tag(), rec.data(), recno, entry.data());
  }
  // Whether the records may have moved since the current one was read: another
  // program's change is looked for (one file system call) and the places compared.
  bool recordsMoved() {
    if (t.index && t.writable) (void)t.changedElsewhere(fd, timeout);
    return t.placesMark() != readMark;
  }
  // The record whose bytes were `was`, found again by its key in the current tag (the
  // first in record order): the one among that key's records that still holds those
  // very bytes (the current number when it does), else the current number when its
  // record still has the key (changed in place: a post then finds the conflict);
  // nothing when it is gone.
  std::optional<std::uint32_t> findAgain(const std::vector<unsigned char>& was) {
    if (!t.index || t.keys.empty()) return recno;  // nothing to look by: the number stands
    const int k = order > 0 ? tag() : 0;
    const int w = int(t.keys[std::size_t(k)]->width());
    std::vector<unsigned char> key(std::size_t(w) + 4), other(std::size_t(w) + 4), stored(rec.size());
    t.makeEntry(k, was.data(), 0, key.data());
    const std::uint32_t here = recno;
    return withIndex([&]() -> std::optional<std::uint32_t> {
      IndexFile& ix = *t.index;
      std::optional<std::uint32_t> exact, sameKeyHere;
      for (IndexFile::Pos p = ix.lowerBound(k, key.data(), std::size_t(w)); p.valid(); p = ix.next(k, p)) {
        const unsigned char* e = ix.entry(k, p);
        if (std::memcmp(e, key.data(), std::size_t(w)) != 0) break;
        const std::uint32_t r = entryRecno(e, w);
        if (r == 0 || r > t.count) continue;
        t.readRecord(r, stored.data());
        if (stored == was) {
          exact = r;
          if (r == here) break;
          continue;
        }
        t.makeEntry(k, stored.data(), 0, other.data());
        if (r == here && std::memcmp(other.data(), key.data(), std::size_t(w)) == 0) sameKeyHere = r;
      }
      if (exact && !(sameKeyHere && *exact != here)) return exact;
      return sameKeyHere;
    });
  }
  // This cursor's lock of record `from` becomes one of record `to`.
  void moveLock(std::uint32_t from, std::uint32_t to, int waitMs) {
    if (!locks.count(to)) {
      ofd::lock(fd, kRecordLockBase + to, 1, ofd::LockType::Write, waitMs);
      locks.insert(to);
    }
    locks.erase(from);
    ofd::unlock(fd, kRecordLockBase + from, 1);
    if (appendLocks.erase(from)) appendLocks.insert(to);
  }
  std::string tableName() const { return fileio::baseName(t.path); }
  Error conflict(std::uint32_t r) const {
    return Error(Error::Kind::Conflict, tableName() + " 테이블의 레코드 " + std::to_string(r) +
                                            "은(는) 이 자료를 읽은 뒤에 다른 곳에서 변경되었습니다. "
                                            "변경 내용을 저장하지 않았습니다. 자료를 다시 불러와 확인하십시오.");
  }
  Error gone(std::uint32_t r) const {
    return Error(Error::Kind::Conflict, tableName() + " 테이블의 레코드 " + std::to_string(r) +
                                            "에 있던 자료를 다른 프로그램이 옮긴 뒤 바꾸었거나 지워서 찾을 수 없습니다. "
                                            "변경 내용을 저장하지 않았습니다. 자료를 다시 불러와 확인하십시오.");
  }
  bool tryLockRecord() {
    requireRecord();
    if (newRecord) return true;
    if (locks.count(recno)) {
      appendLocks.erase(recno);
      return true;
    }
    if (!ofd::tryLock(fd, kRecordLockBase + recno, 1, ofd::LockType::Write)) return false;
    locks.insert(recno);
    return true;
  }
  // A post that unlockAll() follows at once keeps the file lock (normal commit: no
  // sync waits under it), so that both are let go of in one request.
  bool fileLockKept = false;
  void dropKeptFileLock() {
    if (!fileLockKept) return;
    fileLockKept = false;
    ofd::unlock(fd, kFileLockByte, 1);
  }
  void unlockAll() {
    appendLocks.clear();
    if (fileLockKept && appended.empty() && locks.size() == 1) {
      fileLockKept = false;
      const std::uint32_t r = *locks.begin();
      locks.clear();
      ofd::unlockPair(fd, kFileLockByte, kRecordLockBase + r);
      return;
    }
    dropKeptFileLock();
    releaseAppends();
    for (std::uint32_t r : locks) ofd::unlock(fd, kRecordLockBase + r, 1);
    locks.clear();
  }
  // Records this cursor appended and let go of without posting stay as they are
  // (blank): they are taken off the pending list while their lock is still held, so
  // that nobody takes them for the leftovers of a dead appender.
  void releaseAppends() {
    if (appended.empty()) return;
    std::vector<std::uint32_t> held;
    for (std::uint32_t r : appended) {
      if (locks.count(r)) held.push_back(r);
      t.dropAppend(r);
    }
    appended.clear();
    t.clearPending(fd, timeout, held);
  }
  // The locks earlier appends took (see appendLocks). A record appended and never
  // posted is let go as unlockRecord() lets it go: off the pending list, with its keys.
  void releaseAppendLocks() {
    if (appendLocks.empty()) return;
    std::vector<std::uint32_t> blank;
    for (std::uint32_t r : appendLocks)
      if (appended.erase(r)) {
        t.dropAppend(r);
        blank.push_back(r);
      }
    t.clearPending(fd, timeout, blank);
    for (std::uint32_t r : appendLocks)
      if (locks.erase(r)) ofd::unlock(fd, kRecordLockBase + r, 1);
    appendLocks.clear();
  }

  void post(bool thenUnlock = false) {
    if (!dirty && memos.empty()) return;
    requireRecord();
    t.requireWritable();
    if (!postDeadline) postDeadline = Clock::now() + std::chrono::milliseconds(timeout);
    if (newRecord) return postNew(thenUnlock);
    // Records moved by another program: the record is found again by key and the post
    // tried there (a few times at most: each try follows another move).
    for (int attempt = 0; !postOnce(thenUnlock, attempt < 3); ++attempt) {
      const std::uint32_t was = recno;
      const std::optional<std::uint32_t> found = findAgain(readRec);
      if (!found) throw gone(was);
      if (*found != was && locks.count(was)) moveLock(was, *found, msLeft(*postDeadline));
      if (*found != was && appended.erase(was)) {
        appended.insert(*found);
        t.dropAppend(was);
        t.holdAppend(*found);
      }
      recno = *found;
      readMark = t.placesMark();
      if (order > 0) t.makeEntry(tag(), readRec.data(), recno, entry.data());
    }
  }

  // The pending memos written to the memo file (the caller holds the file lock), their
  // blocks put into `record`.
  void writeMemos(std::vector<unsigned char>& record) {
    for (auto& [fi, text] : memos) {
      if (!t.memoProblem.empty()) throw Error(Error::Kind::General, t.memoProblem);
      const std::uint32_t block = t.memo.write(text);
      const FieldDef& f = t.layout.fields[std::size_t(fi)];
      char* out = reinterpret_cast<char*>(record.data() + t.layout.offsets[std::size_t(fi)]);
      if (block == 0) std::memset(out, ' ', std::size_t(f.width));
      else formatNumber(double(block), f.width, 0, out);
    }
    // A committed record never points at a memo that could be lost.
    if (!memos.empty() && t.commit == CommitLevel::Full) t.memo.sync();
  }

  // One try of post(): false when the record as stored is not what the cursor read
  // and records may have moved since it was read (mayMove), nothing written.
  bool postOnce(bool thenUnlock, bool mayMove) {
    const std::uint32_t r = recno;
    const bool own = locks.count(r) > 0;
    if (!own) ofd::lock(fd, kRecordLockBase + r, 1, ofd::LockType::Write, msLeft(*postDeadline));
    const StepRecordLock release{fd, r, !own};
    materialize();
    std::vector<unsigned char>& updated = postBuffer;
    updated.assign(rec.begin(), rec.end());
    {
      FileLockGuard lock(fd, msLeft(*postDeadline));
      t.syncIndexLocked(false);
      // A record this cursor appended and has held since is still the blank it wrote
      // (unless records moved meanwhile: then it is read as any other).
      std::vector<unsigned char>& old = oldBuffer;
      old.assign(std::size_t(t.recLen), ' ');
      const bool fresh = own && appended.count(r);
      const bool moved = t.placesMark() != readMark;
      if (!fresh || moved) {
        t.readRecord(r, old.data());
        // Written only over the bytes this cursor read: anything else there (another
        // program's or workstation's change, another record moved into its place) is
        // refused before anything is written.
        if (old != readRec) {
          if (mayMove && moved) return false;
          throw conflict(r);
        }
      }
      writeMemos(updated);
      if (t.index) {
        IndexFile& ix = *t.index;
        // Each tag's old and new entry, side by side in one buffer.
        std::size_t total = 0;
        for (std::size_t k = 0; k < t.keys.size(); ++k) total += 2 * std::size_t(ix.entryWidth(int(k)));
        std::vector<unsigned char>& entries = entryPairs;
        entries.assign(total, 0);
        for (std::size_t k = 0, at = 0; k < t.keys.size(); ++k) {
          const std::size_t ew = std::size_t(ix.entryWidth(int(k)));
          t.makeEntry(int(k), old.data(), r, entries.data() + at);
          t.makeEntry(int(k), updated.data(), r, entries.data() + at + ew);
          at += 2 * ew;
        }
        const std::uint64_t before = ix.generation();
        // A pending append this cursor has held since, with no index built anew since
        // (that would have entered its blank keys): its record has no keys to take out.
        const std::vector<std::uint32_t>& pending = ix.state().pending;
        const bool keyless = fresh && !moved && std::find(pending.begin(), pending.end(), r) != pending.end();
        t.beginIndexWrite();
        for (std::size_t k = 0, at = 0; k < t.keys.size(); ++k) {
          const std::size_t ew = std::size_t(ix.entryWidth(int(k)));
          const unsigned char* a = entries.data() + at;
          const unsigned char* b = a + ew;
          at += 2 * ew;
          if (keyless) {
            ix.insert(int(k), b);
            continue;
          }
          if (std::memcmp(a, b, ew) == 0) {
            if (fresh) ix.insert(int(k), b);  // a pending append's blank key (see append)
            continue;
          }
          ix.erase(int(k), a);
          ix.insert(int(k), b);
        }
        t.writeRecord(r, updated.data());
        ix.noteRecord(r, updated.data(), updated.size());
        ix.removePending(r);  // an append is complete once posted
        ix.journal(r);
        t.endIndexWrite(ix.indexedCount());
        if (t.countGeneration == before) t.countGeneration = ix.generation();  // the count stays
      } else {
        t.writeRecord(r, updated.data());
      }
      ++t.localGen;
      if (thenUnlock && own && t.commit == CommitLevel::Normal) {
        lock.keep();
        fileLockKept = true;
      }
    }
    if (appended.erase(r)) t.dropAppend(r);
    if (t.commit == CommitLevel::Full) t.syncCommitted();
    rec = updated;
    cur = rec.data();
    forgetChanges();
    readMark = t.placesMark();
    if (order > 0) t.makeEntry(tag(), rec.data(), r, entry.data());
    return true;
  }

  // The number the next appended record gets (the caller holds the file lock): the
  // index brought up to date and the count read again; refused when the table is full.
  std::uint32_t nextRecordNumber() {
    t.syncIndexLocked();
    const std::uint32_t n = t.count + 1;
    if (n == 0 || n > kMaxRecords) throw Error("테이블에 더 이상 자료를 추가할 수 없습니다.");
    return n;
  }
  // Nothing of the current record waits for a post any more.
  void forgetChanges() {
    newRecord = false;
    dirty = false;
    memos.clear();
    postDeadline.reset();
  }

  void appendOnPost() {
    postIfDirty();
    t.requireWritable();
    releaseAppendLocks();
    dropReadAhead();
    walkOk = false;
    rec.assign(std::size_t(t.recLen), ' ');
    cur = rec.data();
    readRec = rec;
    recno = 0;
    atEof = false;
    atBof = false;
    entry.clear();
    newRecord = true;
    dirty = true;  // posted even when no field is set, as an append() would have it
  }
  // The new record dropped: nothing of it was written.
  void dropNew() {
    forgetChanges();
    setEof();
  }
  // The post of a record appendOnPost() started: the record, the count and its keys in
  // one step under the file lock. Nothing is written when the step fails before the
  // record; a record that counts but was not completed (its keys, say) is marked
  // deleted again. Either way the new record stays pending, to be posted again or dropped.
  // Once it is complete the cursor stands on it, also when the sync under full commit
  // fails after it.
  void postNew(bool thenUnlock) {
    materialize();
    std::vector<unsigned char>& whole = postBuffer;
    whole.assign(rec.begin(), rec.end());
    std::uint32_t n = 0;
    bool gotLock = false;
    {
      FileLockGuard lock(fd, msLeft(*postDeadline));
      n = nextRecordNumber();
      // Held from before it is there when the caller keeps it (as after append()).
      if (!thenUnlock) gotLock = ofd::tryLock(fd, kRecordLockBase + n, 1, ofd::LockType::Write);
      StepRecordLock letGo{fd, n, gotLock};
      writeMemos(whole);
      bool counted = false;
      try {
        t.writeAppended(n, whole.data());
        t.count = n;
        counted = true;
        if (t.index) {
          IndexFile& ix = *t.index;
          t.beginIndexWrite();
          t.insertKeys(n, whole.data());
          ix.noteAppended(n, whole.data(), whole.size());
          ix.journal(n);
          t.endIndexWrite(n);
          t.countGeneration = ix.generation();  // the count we wrote
        }
      } catch (...) {
        // A record that counts without its keys, or whose write reported a failure after
        // the count went in (an index left half-written is rebuilt by the next writer,
        // this record among the others): not left as if saved.
        ++t.localGen;
        try {
          if (counted || t.refreshCount() >= n) {
            std::vector<unsigned char>& gone = oldBuffer;
            gone.assign(whole.begin(), whole.end());
            gone[0] = '*';
            t.writeRecord(n, gone.data());
          }
        } catch (...) {
        }
        throw;
      }
      ++t.localGen;
      letGo.held = false;  // written: kept when the caller keeps the record
    }
    // In the table from here on: the cursor stands on it (a sync that fails leaves it
    // there, as a post's does).
    rec = whole;
    forgetChanges();
    atBof = false;
    setAt(n, rec.data());
    if (!thenUnlock) {
      if (!gotLock) ofd::lock(fd, kRecordLockBase + n, 1, ofd::LockType::Write, timeout);
      locks.insert(n);
      appendLocks.insert(n);
    }
    if (t.commit == CommitLevel::Full) t.syncCommitted();
  }

  void append() {
    postIfDirty();
    t.requireWritable();
    releaseAppendLocks();
    std::uint32_t n;
    std::vector<unsigned char>& blank = blankBuffer;
    blank.assign(std::size_t(t.recLen), ' ');
    bool gotLock = false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout);
    {
      FileLockGuard lock(fd, timeout);
      n = nextRecordNumber();
      // Its lock before the record is there: a reader (who takes no file lock) that
      // meets it blank finds it held, never free as if its appender had died.
      gotLock = ofd::tryLock(fd, kRecordLockBase + n, 1, ofd::LockType::Write);
      StepRecordLock letGo{fd, n, gotLock};  // let go of if the append fails
      t.writeAppended(n, blank.data());
      t.count = n;
      if (t.index) {
        IndexFile& ix = *t.index;
        t.beginIndexWrite();
        // A blank record listed as pending gets its keys when it is posted (or let go,
        // or settled after its appender died): no key pages are written twice. One
        // that does not fit on the list gets its blank keys now.
        if (ix.state().pending.size() >= IndexFile::kMaxPending) t.insertKeys(n, blank.data());
        if (t.blankCheck == 0) t.blankCheck = recordCheck(blank.data(), blank.size());  // the same for every append
        ix.noteAppended(n, t.blankCheck);
        ix.addPending(n);
        t.endIndexWrite(n);
        t.countGeneration = ix.generation();  // the count we wrote
      }
      ++t.localGen;
      letGo.held = false;  // written: the append keeps it
    }
    appended.insert(n);
    t.holdAppend(n);
    atBof = false;
    dropReadAhead();
    setAt(n, blank.data());
    if (!gotLock) ofd::lock(fd, kRecordLockBase + n, 1, ofd::LockType::Write, msLeft(deadline));
    locks.insert(n);
    appendLocks.insert(n);
  }

  char* fieldPtr(int fi) {
    materialize();
    return reinterpret_cast<char*>(rec.data() + t.layout.offsets[std::size_t(fi)]);
  }
  const unsigned char* fieldAt(int fi) const { return cur + t.layout.offsets[std::size_t(fi)]; }
  int fieldOf(const Field& f) const;  // the handle's field, refused when made for another table
  std::string_view viewAt(int fi) const;
  std::string_view trimmedAt(int fi) const;
  std::string dateAt(int fi) const;
  std::string memoAt(int fi) const;
  void setStringAt(int fi, std::string_view value);
  void setNumberAt(int fi, double value);
  void setDateAt(int fi, std::string_view yyyymmdd);
  void setLogicalAt(int fi, bool value);
  void setMemoAt(int fi, std::string_view text);
  void beginChange() {
    requireRecord();
    t.requireWritable();
    materialize();
    if (!dirty && memos.empty()) readRec = rec;  // what the changes are made to
  }
};

// ---------------------------------------------------------------------------------

Cursor::Cursor(std::shared_ptr<Table> table) : impl_(std::make_unique<CursorImpl>(std::move(table))) {
  impl_->t.refreshCount();
  impl_->setEof();
}

Cursor::~Cursor() {
  try {
    impl_->postIfDirty();
  } catch (...) {
  }
  try {
    impl_->releaseAppends();
  } catch (...) {
  }
}

Table& Cursor::table() { return *impl_->table; }

void Cursor::setOrder(int order) {
  CursorImpl& c = *impl_;
  c.postIfDirty();
  const int tags = c.t.index ? int(c.t.index->tags().size()) : 0;
  if (order < 0 || order > tags)
    throw Error(Error::Kind::NotFound, "인덱스 순서 " + std::to_string(order) + "이(가) 없습니다.");
  c.order = order;
  c.walkOk = false;
  c.scopeTop.clear();
  c.scopeBottom.clear();
  if (!c.atEof && order > 0) {
    c.entry.resize(std::size_t(c.width() + 4));
    c.t.makeEntry(c.tag(), c.cur, c.recno, c.entry.data());
  } else {
    c.entry.clear();
  }
}

void Cursor::setOrder(const std::string& tagName) {
  CursorImpl& c = *impl_;
  if (tagName.empty()) return setOrder(0);
  if (c.t.index) {
    const auto& tags = c.t.index->tags();
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (tags[i].name.size() != tagName.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < tagName.size() && same; ++k)
        same = std::toupper(static_cast<unsigned char>(tags[i].name[k])) == std::toupper(static_cast<unsigned char>(tagName[k]));
      if (same) return setOrder(int(i) + 1);
    }
  }
  throw Error(Error::Kind::NotFound, "인덱스 태그가 없습니다: " + tagName);
}

int Cursor::order() const { return impl_->order; }
std::string Cursor::orderName() const {
  return impl_->order > 0 ? impl_->t.index->tags()[std::size_t(impl_->tag())].name : std::string();
}
int Cursor::keyWidth() const { return impl_->width(); }
bool Cursor::numericKey() const { return impl_->order > 0 && impl_->t.keys[std::size_t(impl_->tag())]->numeric(); }

void Cursor::first() { impl_->first(); }
void Cursor::last() { impl_->last(); }
void Cursor::next() { impl_->next(); }
void Cursor::prior() { impl_->prior(); }
void Cursor::skip(long n) {
  if (n == 0) {
    refresh();
    return;
  }
  for (long i = 0; i < n && !impl_->atEof; ++i) impl_->next();
  for (long i = 0; i > n; --i) {
    impl_->prior();
    if (impl_->atBof) break;
  }
}
void Cursor::go(std::uint32_t recno) { impl_->go(recno); }

void Cursor::refresh() {
  CursorImpl& c = *impl_;
  c.dropReadAhead();
  c.t.refreshCount();
  if (c.t.index) c.t.syncIndex(c.fd, c.timeout);
  if (!c.atEof && !c.dirty && c.memos.empty()) {
    // Another record in its place (or none): the record found again, or the cursor goes
    // to the end (it is gone).
    const std::optional<std::uint32_t> found = c.readAgain(c.recno > c.t.count);
    if (!found) return c.setEof();
    if (*found <= c.t.count) c.takeAgain(*found);
  }
}

bool Cursor::bof() const { return impl_->atBof; }
bool Cursor::eof() const { return impl_->atEof; }
std::uint32_t Cursor::recno() const { return impl_->recno; }
bool Cursor::deleted() const { return !impl_->atEof && impl_->cur[0] == '*'; }
std::uint32_t Cursor::recordCount() { return impl_->t.refreshCount(); }

bool Cursor::seek(std::string_view key, bool soft) { return impl_->seek(key, soft); }
bool Cursor::seekNumber(double value, bool soft) { return impl_->seek(numberKey(value), soft); }
bool Cursor::found() const { return impl_->isFound; }

void Cursor::setScope(std::string_view top, std::string_view bottom) {
  if (impl_->order == 0) throw Error("인덱스 순서가 선택되지 않아 범위를 정할 수 없습니다.");
  impl_->scopeTop.assign(top);
  impl_->scopeBottom.assign(bottom);
}
void Cursor::clearScope() {
  impl_->scopeTop.clear();
  impl_->scopeBottom.clear();
}

void Cursor::setFilter(const std::string& expression) {
  if (expression.find_first_not_of(' ') == std::string::npos) return clearFilter();
  auto e = std::make_unique<Expression>(Expression::compile(expression, impl_->t.layout.fields));
  impl_->filterExpr = std::move(e);
  impl_->filterText = expression;
}
void Cursor::clearFilter() {
  impl_->filterExpr.reset();
  impl_->filterText.clear();
}
const std::string& Cursor::filter() const { return impl_->filterText; }
std::uint32_t Cursor::filteredCount() { return impl_->filteredCount(); }

// ---- fields ---------------------------------------------------------------------

Field Cursor::field(std::string_view name) const { return impl_->table->field(name); }

int CursorImpl::fieldOf(const Field& f) const {
  if (!f.valid() || f.table_ != t.id)
    throw Error(Error::Kind::General, "이 테이블(" + fileio::baseName(t.path) + ")의 필드가 아닌 필드 핸들입니다.");
  return f.index_;
}

std::string_view CursorImpl::viewAt(int fi) const {
  return {reinterpret_cast<const char*>(fieldAt(fi)), std::size_t(t.layout.fields[std::size_t(fi)].width)};
}

std::string_view CursorImpl::trimmedAt(int fi) const {
  std::string_view v = viewAt(fi);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.remove_suffix(1);
  return v;
}

std::string CursorImpl::dateAt(int fi) const {
  std::string_view v = viewAt(fi);
  if (v.find_first_not_of(' ') == std::string_view::npos) return std::string(v.size(), ' ');
  return std::string(v);
}

std::string CursorImpl::memoAt(int fi) const {
  auto pending = memos.find(fi);
  if (pending != memos.end()) return pending->second;
  const FieldDef& f = t.layout.fields[std::size_t(fi)];
  if (f.type != FieldType::Memo) throw Error("메모 필드가 아닙니다: " + f.name);
  std::uint32_t block = 0;
  if (!parseMemoPointer(fieldAt(fi), f.width, block))
    throw Error(Error::Kind::Corrupt, "메모 필드 " + f.name + "의 메모 번호가 숫자가 아니어서 메모를 읽을 수 없습니다 (손상된 자료).");
  if (block == 0) return {};
  if (!t.memoProblem.empty()) throw Error(Error::Kind::Corrupt, t.memoProblem);
  return t.memo.read(block);
}

std::string Cursor::getString(std::string_view field) const { return std::string(impl_->viewAt(impl_->t.field(field))); }
std::string Cursor::getTrimmed(std::string_view field) const { return std::string(impl_->trimmedAt(impl_->t.field(field))); }
double Cursor::getNumber(std::string_view field) const {
  const int fi = impl_->t.field(field);
  return parseNumber(impl_->fieldAt(fi), impl_->t.layout.fields[std::size_t(fi)].width);
}
std::string Cursor::getDate(std::string_view field) const { return impl_->dateAt(impl_->t.field(field)); }
bool Cursor::getLogical(std::string_view field) const { return parseLogical(*impl_->fieldAt(impl_->t.field(field))); }
std::string Cursor::getMemo(std::string_view field) const { return impl_->memoAt(impl_->t.field(field)); }
std::string_view Cursor::view(std::string_view field) const { return impl_->viewAt(impl_->t.field(field)); }

std::string_view Cursor::view(const Field& f) const { return impl_->viewAt(impl_->fieldOf(f)); }
std::string_view Cursor::viewTrimmed(const Field& f) const { return impl_->trimmedAt(impl_->fieldOf(f)); }
std::string Cursor::getString(const Field& f) const { return std::string(view(f)); }
std::string Cursor::getTrimmed(const Field& f) const { return std::string(viewTrimmed(f)); }
double Cursor::getNumber(const Field& f) const { return parseNumber(impl_->fieldAt(impl_->fieldOf(f)), f.width()); }
std::string Cursor::getDate(const Field& f) const { return impl_->dateAt(impl_->fieldOf(f)); }
bool Cursor::getLogical(const Field& f) const { return parseLogical(*impl_->fieldAt(impl_->fieldOf(f))); }
std::string Cursor::getMemo(const Field& f) const { return impl_->memoAt(impl_->fieldOf(f)); }

std::string Cursor::recordBytes() const {
  return std::string(reinterpret_cast<const char*>(impl_->cur), impl_->rec.size());
}

void Cursor::lockRecord() { impl_->lockRecord(); }
bool Cursor::tryLockRecord() { return impl_->tryLockRecord(); }
void Cursor::unlockRecord() {
  try {
    impl_->postIfDirty(true);
  } catch (...) {
    impl_->dropKeptFileLock();
    throw;
  }
  impl_->unlockAll();
}
bool Cursor::locked() const {
  return !impl_->atEof && (impl_->newRecord || impl_->locks.count(impl_->recno) > 0);
}

void CursorImpl::setStringAt(int fi, std::string_view value) {
  beginChange();
  const FieldDef& f = t.layout.fields[std::size_t(fi)];
  if (f.type == FieldType::Memo) return setMemoAt(fi, value);
  // Typed fields take only their type (a blank fits every type): one wrong value
  // would make other programs refuse the whole table.
  if (std::string problem = typedValueProblem(char(f.type), f.name, f.width, value); !problem.empty())
    throw Error(Error::Kind::General, problem);
  putText(value, f.width, fieldPtr(fi));
  dirty = true;
}
void CursorImpl::setNumberAt(int fi, double value) {
  beginChange();
  const FieldDef& f = t.layout.fields[std::size_t(fi)];
  char tmp[256];
  if (f.width > int(sizeof tmp) ||
      !formatNumber(value, f.width, f.type == FieldType::Numeric ? f.decimals : 0, tmp))
    throw Error("숫자가 필드 " + f.name + "의 너비(" + std::to_string(f.width) + ")에 들어가지 않습니다.");
  std::memcpy(fieldPtr(fi), tmp, std::size_t(f.width));
  dirty = true;
}
void CursorImpl::setDateAt(int fi, std::string_view yyyymmdd) {
  beginChange();
  const FieldDef& f = t.layout.fields[std::size_t(fi)];
  if (f.type == FieldType::Date)
    if (std::string problem = typedValueProblem('D', f.name, f.width, yyyymmdd); !problem.empty())
      throw Error(Error::Kind::General, problem);
  putText(yyyymmdd, f.width, fieldPtr(fi));
  dirty = true;
}
void CursorImpl::setLogicalAt(int fi, bool value) {
  beginChange();
  *fieldPtr(fi) = value ? 'T' : 'F';
  dirty = true;
}
void CursorImpl::setMemoAt(int fi, std::string_view text) {
  beginChange();
  const FieldDef& f = t.layout.fields[std::size_t(fi)];
  if (f.type != FieldType::Memo) throw Error("메모 필드가 아닙니다: " + f.name);
  if (!t.memoProblem.empty()) throw Error(Error::Kind::General, t.memoProblem);
  MemoFile::requireStorable(text);
  memos[fi] = std::string(text);
}

void Cursor::setString(std::string_view field, std::string_view value) {
  impl_->setStringAt(impl_->t.field(field), value);
}
void Cursor::setNumber(std::string_view field, double value) { impl_->setNumberAt(impl_->t.field(field), value); }
void Cursor::setDate(std::string_view field, std::string_view yyyymmdd) {
  impl_->setDateAt(impl_->t.field(field), yyyymmdd);
}
void Cursor::setLogical(std::string_view field, bool value) { impl_->setLogicalAt(impl_->t.field(field), value); }
void Cursor::setMemo(std::string_view field, std::string_view text) { impl_->setMemoAt(impl_->t.field(field), text); }
void Cursor::setString(const Field& f, std::string_view value) { impl_->setStringAt(impl_->fieldOf(f), value); }
void Cursor::setNumber(const Field& f, double value) { impl_->setNumberAt(impl_->fieldOf(f), value); }
void Cursor::setDate(const Field& f, std::string_view yyyymmdd) { impl_->setDateAt(impl_->fieldOf(f), yyyymmdd); }
void Cursor::setLogical(const Field& f, bool value) { impl_->setLogicalAt(impl_->fieldOf(f), value); }
void Cursor::setMemo(const Field& f, std::string_view text) { impl_->setMemoAt(impl_->fieldOf(f), text); }
bool Cursor::modified() const { return impl_->dirty || !impl_->memos.empty(); }
void Cursor::cancel() {
  CursorImpl& c = *impl_;
  if (c.newRecord) return c.dropNew();
  c.forgetChanges();
  c.materialize();
  if (!c.atEof) c.t.readRecord(c.recno, c.rec.data());
  c.readMark = c.t.placesMark();
}
void Cursor::append() { impl_->append(); }
void Cursor::appendOnPost() { impl_->appendOnPost(); }
void Cursor::post() { impl_->post(); }
void Cursor::commit() {
  const bool pending = modified();
  impl_->post();  // syncs under CommitLevel::Full
  if (!pending && impl_->t.commit == CommitLevel::Full) impl_->t.syncCommitted();
}
void Cursor::remove() {
  CursorImpl& c = *impl_;
  if (c.newRecord) return c.dropNew();  // never written: nothing to mark
  c.beginChange();
  c.rec[0] = '*';
  c.dirty = true;
  c.post();
}

void Cursor::setLockTimeout(int ms) { impl_->timeout = std::max(ms, 0); }
int Cursor::lockTimeout() const { return impl_->timeout; }

// ---- places of keys ---------------------------------------------------------------

namespace {

void requireKeyOrder(const CursorImpl& c) {
  if (c.order == 0) throw Error("인덱스 순서가 선택되지 않아 키의 위치를 알 수 없습니다.");
}

// A filter or a unique tag decides on the records themselves: those walk the records.
bool walksRecords(const CursorImpl& c) { return c.filterExpr != nullptr || c.unique(); }

KeyRanks& ranksOf(TableImpl& t) {
  if (!t.keyRanks) t.keyRanks = KeyRanks::forTable(t);
  return *t.keyRanks;
}

// The visible keys within the scope: places lo..hi-1 of the whole tag.
struct KeyRange {
  std::uint64_t lo = 0, hi = 0;
  std::uint64_t size() const { return hi - lo; }
};

KeyRange scopeRange(CursorImpl& c, KeyRanks& k) {
  const int tag = c.tag();
  k.update(c.t, tag);
  KeyRange r;
  const IndexFile::Pos top = c.topPos();
  r.lo = top.valid() ? k.before(c.t, tag, top) : k.total(tag);
  const IndexFile::Pos bottom = c.bottomPos();
  r.hi = bottom.valid() ? k.before(c.t, tag, bottom) + (k.visible(c.t, tag, bottom) ? 1 : 0) : 0;
  if (r.hi < r.lo) r.hi = r.lo;
  return r;
}

}  // namespace

std::uint32_t Cursor::keyCount() {
  CursorImpl& c = *impl_;
  requireKeyOrder(c);
  if (walksRecords(c)) return c.filteredCount();
  c.postIfDirty();
  c.t.refreshCount();
  KeyRanks& k = ranksOf(c.t);
  return c.withIndex([&] {
    std::lock_guard<std::mutex> hold(k.mutex());
    return std::uint32_t(scopeRange(c, k).size());
  });
}

bool Cursor::goKey(std::uint32_t n) {
  CursorImpl& c = *impl_;
  requireKeyOrder(c);
  if (walksRecords(c)) {
    c.first();
    for (std::uint32_t i = 0; i < n && !c.atEof; ++i) c.next();
    c.atBof = false;
    return !c.atEof;
  }
  c.postIfDirty();
  c.atBof = false;
  c.dropReadAhead();
  c.t.refreshCount();
  KeyRanks& k = ranksOf(c.t);
  const std::uint32_t r = c.withIndex([&]() -> std::uint32_t {
    std::lock_guard<std::mutex> hold(k.mutex());
    const KeyRange range = scopeRange(c, k);
    if (std::uint64_t(n) >= range.size()) return 0;
    const IndexFile::Pos p = k.at(c.t, c.tag(), range.lo + n);
    return p.valid() ? k.recnoAt(c.t, c.tag(), p) : 0;
  });
  if (r == 0) {
    c.setEof();
    return false;
  }
  c.one.resize(std::size_t(c.t.recLen));
  c.t.readRecord(r, c.one.data());
  c.setAt(r, c.one.data());
  return true;
}

std::int64_t Cursor::keyIndex() {
  CursorImpl& c = *impl_;
  requireKeyOrder(c);
  if (c.atEof) return -1;
  c.postIfDirty();  // a new record gets its number
  if (walksRecords(c)) {
    const std::uint32_t target = c.recno;
    std::int64_t place = -1, i = 0;
    for (c.first(); !c.atEof; c.next(), ++i)
      if (c.recno == target) {
        place = i;
        break;
      }
    c.go(target);
    return place;
  }
  c.t.refreshCount();
  const std::vector<unsigned char> cur = c.entry;
  KeyRanks& k = ranksOf(c.t);
  return c.withIndex([&]() -> std::int64_t {
    std::lock_guard<std::mutex> hold(k.mutex());
    const KeyRange range = scopeRange(c, k);
    const int tag = c.tag();
    const IndexFile::Pos p = c.t.index->lowerBound(tag, cur.data(), cur.size());
    if (!p.valid() || std::memcmp(c.t.index->entry(tag, p), cur.data(), cur.size()) != 0 || !k.visible(c.t, tag, p))
      return -1;
    const std::uint64_t at = k.before(c.t, tag, p);
    if (at < range.lo || at >= range.hi) return -1;
    return std::int64_t(at - range.lo);
  });
}

std::vector<std::uint32_t> Cursor::keyRecords(std::uint32_t n, std::uint32_t count) {
  CursorImpl& c = *impl_;
  requireKeyOrder(c);
  std::vector<std::uint32_t> out;
  if (count == 0) return out;
  if (walksRecords(c)) {
    const bool wasEof = c.atEof;
    const std::uint32_t was = c.recno;
    for (bool ok = goKey(n); ok && out.size() < count; c.next(), ok = !c.atEof) out.push_back(c.recno);
    if (wasEof) c.setEof();
    else c.go(was);
    return out;
  }
  c.postIfDirty();
  c.t.refreshCount();
  KeyRanks& k = ranksOf(c.t);
  return c.withIndex([&] {
    std::vector<std::uint32_t> found;
    std::lock_guard<std::mutex> hold(k.mutex());
    const KeyRange range = scopeRange(c, k);
    if (std::uint64_t(n) >= range.size()) return found;
    k.records(c.t, c.tag(), range.lo + n, std::min<std::uint64_t>(count, range.size() - n), found);
    return found;
  });
}

}  // namespace xbase
