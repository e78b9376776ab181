#include "engine/xbase/IndexFile.h"

#include "engine/xbase/FileIo.h"
#include "engine/xbase/FlagMap.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <random>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace xbase {

namespace {
constexpr char kSignature[8] = {'Q', 'V', 'N', 'S', 'X', 0x1A, 0, 0};
// Version 3: what a write changes (the generation, counts, checks, the table's
// stamp, the journal's place and the pending appends) lies together in the first
// bytes of the header, so that a write of the header is one short write; the tag
// directory, which changes only when a tree grows a level, follows.
constexpr std::uint32_t kVersion = 3;
constexpr std::size_t kFlagsAt = 52;
constexpr std::size_t kTableStampAt = 56;  // State::tableStamp (8)
constexpr std::size_t kJournalAt = 64;     // start (8), from (8), count (4)
constexpr std::size_t kPendingAt = 84;     // count, then up to kMaxPending record numbers
constexpr std::size_t kDirStart = 212;
constexpr std::size_t kDirEntry = 240;
constexpr std::size_t kBuildAt = 4056;  // the build's own number (8)
static_assert(kPendingAt + 4 + 4 * IndexFile::kMaxPending <= kDirStart);
static_assert(kDirStart + IndexFile::kMaxTags * kDirEntry <= kBuildAt);
constexpr std::uint32_t kUnsynced = 1;
constexpr std::size_t kJournalEntry = 12;  // generation (8), record number (4)
constexpr std::size_t kJournalHead = 16;   // of page 1
constexpr unsigned char kJournalPage = 3;
// Tag pages: type, 0, count (2), next leaf (4), previous leaf (4), tag (4), the
// generation the page was written at (8), a checksum of the page (8); entries follow.
constexpr std::size_t kNodeHead = 32;
constexpr std::size_t kStampAt = 16, kSumAt = 24;
constexpr unsigned char kLeaf = 1, kInner = 2;

std::uint16_t get16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t get32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint64_t get64(const unsigned char* p) { return std::uint64_t(get32(p)) | (std::uint64_t(get32(p + 4)) << 32); }
void put16(unsigned char* p, std::uint16_t v) { p[0] = v & 0xFF; p[1] = v >> 8; }
void put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}
void put64(unsigned char* p, std::uint64_t v) { put32(p, std::uint32_t(v)); put32(p + 4, std::uint32_t(v >> 32)); }

// Asks the processor for every cache line of a page's entries at once, before a
// binary search through them: a page of a large index is seldom in the processor's
// cache, and the search's steps, each waiting for the line the last one chose, would
// otherwise wait for memory one after another.
inline void prefetchEntries(const unsigned char* p, int count, std::size_t stride) {
  const unsigned char* from = p + kNodeHead;
  const unsigned char* to = from + std::size_t(count) * stride;
  for (const unsigned char* q = from; q < to; q += 64) __builtin_prefetch(q);
}

// memcmp's order of two keys, the first eight bytes compared as one number: most
// steps of a search through a page end there.
inline int compareKeys(const unsigned char* a, const unsigned char* b, std::size_t n) {
  // Word by word: keys of neighbouring entries often share their first eight bytes.
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);  // the first byte the most significant, as memcmp weighs it
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  return n == 0 ? 0 : std::memcmp(a, b, n);
}

// A checksum of a tag page (its own field left out): four lanes of a multiplying
// hash over the page's 64-bit words, lane l taking word 4i+l.
inline std::uint64_t word64(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
inline std::uint64_t sumStep(std::uint64_t h, std::uint64_t w) {
  h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
  return h ^ (h >> 29);
}
// The checksums of `n` pages (at most kSumGroup) at once: each page's lanes are as
// pageSum's, so each result is that page's pageSum; worked out side by side, the
// processor's multiplier is kept busy instead of waiting on one chain at a time.
constexpr int kSumGroup = 4;
template <int N>
void pageSumsOf(const unsigned char* const* pages, std::uint64_t* sums) {
  std::uint64_t h[N][4];
  for (int k = 0; k < N; ++k) {
    const unsigned char* p = pages[k];
    h[k][0] = sumStep(0x243F6A8885A308D3ULL, word64(p));
    h[k][1] = sumStep(0x13198A2E03707344ULL, word64(p + 8));
    h[k][2] = sumStep(0xA4093822299F31D0ULL, word64(p + 16));
    h[k][3] = 0x082EFA98EC4E6C89ULL;
  }
  for (std::size_t i = 32; i < IndexFile::kPage; i += 32) {
#pragma GCC unroll 4
    for (int k = 0; k < N; ++k) {
      const unsigned char* p = pages[k] + i;
      h[k][0] = sumStep(h[k][0], word64(p));
      h[k][1] = sumStep(h[k][1], word64(p + 8));
      h[k][2] = sumStep(h[k][2], word64(p + 16));
      h[k][3] = sumStep(h[k][3], word64(p + 24));
    }
  }
  for (int k = 0; k < N; ++k) sums[k] = h[k][0] ^ (h[k][1] * 3) ^ (h[k][2] * 5) ^ (h[k][3] * 7);
}
void pageSums(const unsigned char* const* pages, int n, std::uint64_t* sums) {
  switch (n) {
    case 1: return pageSumsOf<1>(pages, sums);
    case 2: return pageSumsOf<2>(pages, sums);
    case 3: return pageSumsOf<3>(pages, sums);
    case 4: return pageSumsOf<4>(pages, sums);
    default: break;
  }
}
std::uint64_t pageSum(const unsigned char* p) {
  static_assert(kSumAt == 24, "the checksum's own field is the first word of lane 3");
  std::uint64_t sum = 0;
  pageSumsOf<1>(&p, &sum);
  return sum;
}

void pwriteAll(int fd, const void* data, std::size_t size, off_t at) {
  fileio::writeAll(fd, data, size, at, "인덱스 파일");
}
bool preadAll(int fd, void* data, std::size_t size, off_t at) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = pread(fd, p, size, at);
    fileio::countRead(fileio::FileKind::Index);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    p += n; size -= std::size_t(n); at += n;
  }
  return true;
}

std::uint32_t dirChecksum(const std::vector<TagInfo>& tags, std::uint32_t layoutHash) {
  std::uint32_t h = fnv1a(&layoutHash, 4);
  for (const TagInfo& t : tags) {
    h = fnv1a(t.name.data(), t.name.size(), h);
    h = fnv1a("\0", 1, h);
    h = fnv1a(t.expression.data(), t.expression.size(), h);
    unsigned char f[4] = {static_cast<unsigned char>(t.keyWidth & 0xFF), static_cast<unsigned char>(t.keyWidth >> 8),
                          static_cast<unsigned char>(t.unique), static_cast<unsigned char>(t.numeric)};
    h = fnv1a(f, 4, h);
  }
  return h;
}

// A number no other build of an index file shares: a file deleted and made anew
// (perhaps under the same inode) is never taken for the one it replaced.
std::uint64_t newBuildNumber() {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t v = std::random_device{}();
  v = (v << 32) ^ std::random_device{}();
  v ^= std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ULL;
  v ^= counter.fetch_add(1) + (std::uint64_t(::getpid()) << 40);
  return v | 1;
}

struct JournalState {
  std::uint64_t start = 0, from = 0;
  std::uint32_t count = 0;
};

// Stamps `n` tag pages with the generation they are written at and their checksums,
// worked out together.
void sealPages(unsigned char* const* pages, std::size_t n, std::uint64_t gen) {
  for (std::size_t i = 0; i < n; i += kSumGroup) {
    const int group = int(std::min<std::size_t>(kSumGroup, n - i));
    std::uint64_t sums[kSumGroup];
    for (int k = 0; k < group; ++k) put64(pages[i + std::size_t(k)] + kStampAt, gen);
    pageSums(pages + i, group, sums);
    for (int k = 0; k < group; ++k) put64(pages[i + std::size_t(k)] + kSumAt, sums[k]);
  }
}
void sealPage(unsigned char* p, std::uint64_t gen) { sealPages(&p, 1, gen); }

// The header's first kDirStart bytes: what writes change.
void encodeHead(unsigned char* p, std::uint64_t gen, std::uint32_t indexed, std::uint32_t pages,
                std::uint32_t layoutHash, std::size_t tagCount, const IndexFile::State& state, std::uint32_t flags,
                const JournalState& journal, std::uint32_t dirSum) {
  std::memset(p, 0, kDirStart);
  std::memcpy(p, kSignature, 8);
  put32(p + 8, kVersion);
  put32(p + 12, IndexFile::kPage);
  put64(p + 16, gen);
  put32(p + 24, indexed);
  put32(p + 28, pages);
  put32(p + 32, layoutHash);
  put32(p + 36, std::uint32_t(tagCount));
  put32(p + 40, dirSum);
  put32(p + 44, state.firstCheck);
  put32(p + 48, state.lastCheck);
  put32(p + kFlagsAt, flags);
  put64(p + kTableStampAt, state.tableStamp);
  put64(p + kJournalAt, journal.start);
  put64(p + kJournalAt + 8, journal.from);
  put32(p + kJournalAt + 16, journal.count);
  const std::size_t np = std::min(state.pending.size(), IndexFile::kMaxPending);
  put32(p + kPendingAt, std::uint32_t(np));
  for (std::size_t i = 0; i < np; ++i) put32(p + kPendingAt + 4 + 4 * i, state.pending[i]);
}

// The rest of the header: the tag directory and the build's number, which change only
// when a tree grows or loses a level or the file is built.
void encodeDirectory(unsigned char* p, const std::vector<TagInfo>& tags, std::uint64_t build) {
  std::memset(p + kDirStart, 0, IndexFile::kPage - kDirStart);
  put64(p + kBuildAt, build);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    unsigned char* d = p + kDirStart + i * kDirEntry;
    std::memcpy(d, tags[i].name.data(), std::min(tags[i].name.size(), IndexFile::kMaxTagName));
    put16(d + 16, tags[i].keyWidth);
    put16(d + 18, std::uint16_t((tags[i].unique ? 1 : 0) | (tags[i].numeric ? 2 : 0)));
    put32(d + 20, tags[i].root);
    put32(d + 24, tags[i].height);
    std::size_t el = std::min(tags[i].expression.size(), IndexFile::kMaxExpression);
    put16(d + 28, std::uint16_t(el));
    std::memcpy(d + 30, tags[i].expression.data(), el);
  }
}

void encodeHeader(unsigned char* p, std::uint64_t gen, std::uint32_t indexed, std::uint32_t pages,
                  std::uint32_t layoutHash, const std::vector<TagInfo>& tags, const IndexFile::State& state,
                  std::uint32_t flags, const JournalState& journal, std::uint32_t dirSum, std::uint64_t build) {
  encodeHead(p, gen, indexed, pages, layoutHash, tags.size(), state, flags, journal, dirSum);
  encodeDirectory(p, tags, build);
}
}  // namespace

std::uint32_t fnv1a(const void* data, std::size_t size, std::uint32_t seed) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  std::uint32_t h = seed;
  for (std::size_t i = 0; i < size; ++i) { h ^= p[i]; h *= 16777619u; }
  return h;
}

IndexFile::~IndexFile() {
  if (headerMap_) munmap(const_cast<unsigned char*>(headerMap_), kPage);
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t IndexFile::pageChecksum(const unsigned char* page) { return pageSum(page); }

Error IndexFile::corrupt() const {
  return Error(Error::Kind::Corrupt, "인덱스 파일(" + name_ + ")이 손상되었습니다.");
}

IndexFile::Probe IndexFile::open(const std::string& path, bool writable, std::uint32_t layoutHash) {
  name_ = fileio::baseName(path);
  layoutHash_ = layoutHash;
  writable_ = writable;
  fd_ = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd_ < 0 && writable && errno == EACCES) {
    writable_ = false;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd_ < 0) return errno == ENOENT ? Probe::Missing : Probe::Foreign;
  unsigned char head[64];
  if (!preadAll(fd_, head, sizeof head, 0) || std::memcmp(head, kSignature, 8) != 0) return Probe::Foreign;
  if (get32(head + 12) != kPage) return Probe::Foreign;
  if (get32(head + 8) < kVersion) return Probe::Outdated;
  if (get32(head + 8) != kVersion) return Probe::Foreign;
  if (get32(head + 32) != layoutHash) return Probe::Mismatch;
  try {
    loadHeader();
  } catch (const Error&) {
    return Probe::Damaged;
  }
  return Probe::Ours;
}

std::uint64_t IndexFile::generationOf(int fd) {
  unsigned char b[8];
  if (!preadAll(fd, b, 8, 16)) return 0;
  return get64(b);
}

void IndexFile::mapHeader() {
  if (headerMap_ || fd_ < 0 || !fileio::mappingsSeeEveryWrite(fd_)) return;
  void* m = mmap(nullptr, kPage, PROT_READ, MAP_SHARED, fd_, 0);
  if (m != MAP_FAILED) headerMap_ = static_cast<const unsigned char*>(m);
}

std::uint64_t IndexFile::readGeneration() const {
  unsigned char b[8];
  // A file cut short under the mapping is read as usual (and found short).
  if (headerMap_ && flagmap::copyMapped(headerMap_ + 16, 8, b)) {
    fileio::countRead(fileio::FileKind::Index);  // a read of the file all the same
    return get64(b);
  }
  return generationOf(fd_);
}

void IndexFile::loadHeader() {
  cache_.clear();
  direct_.clear();
  dirty_.clear();
  writing_ = false;
  current_ = false;
  journalKept_ = false;
  lastNo_ = 0;
  std::vector<unsigned char> p(kPage);
  headerKnown_ = false;
  directoryKnown_ = false;  // the file's directory, compared whole at the next write
  if (!preadAll(fd_, p.data(), kPage, 0)) throw corrupt();
  headerImage_ = p;
  headerKnown_ = true;
  if (std::memcmp(p.data(), kSignature, 8) != 0) throw corrupt();
  gen_ = get64(&p[16]);
  indexed_ = get32(&p[24]);
  pageCount_ = get32(&p[28]);
  std::uint32_t n = get32(&p[36]);
  if (n > kMaxTags) throw corrupt();
  if (std::uint64_t(pageCount_) * kPage > fileio::sizeOf(fd_, "인덱스 파일") || pageCount_ < kFirstTagPage)
    throw corrupt();
  std::vector<TagInfo> tags;
  for (std::uint32_t i = 0; i < n; ++i) {
    const unsigned char* d = &p[kDirStart + i * kDirEntry];
    TagInfo t;
    std::size_t nl = 0;
    while (nl < 16 && d[nl]) ++nl;
    t.name.assign(reinterpret_cast<const char*>(d), nl);
    t.keyWidth = get16(d + 16);
    std::uint16_t flags = get16(d + 18);
    t.unique = flags & 1;
    t.numeric = flags & 2;
    t.root = get32(d + 20);
    t.height = get32(d + 24);
    std::uint16_t el = get16(d + 28);
    if (el > kMaxExpression) throw corrupt();
    t.expression.assign(reinterpret_cast<const char*>(d + 30), el);
    if (t.keyWidth == 0 || t.keyWidth > 240 || t.root < kFirstTagPage || t.root >= pageCount_ || t.height > 32)
      throw corrupt();
    tags.push_back(std::move(t));
  }
  const std::uint32_t dirSum = dirChecksum(tags, layoutHash_);  // roots and heights are not in it
  if (get32(&p[40]) != dirSum) throw corrupt();
  State state;
  state.firstCheck = get32(&p[44]);
  state.lastCheck = get32(&p[48]);
  state.tableStamp = get64(&p[kTableStampAt]);
  const std::uint32_t np = get32(&p[kPendingAt]);
  if (np > kMaxPending) throw corrupt();
  for (std::uint32_t i = 0; i < np; ++i) state.pending.push_back(get32(&p[kPendingAt + 4 + 4 * i]));
  tags_ = std::move(tags);
  dirSum_ = dirSum;
  state_ = std::move(state);
  unsynced_ = get32(&p[kFlagsAt]) & kUnsynced;
  journalStart_ = get64(&p[kJournalAt]);
  journalFrom_ = get64(&p[kJournalAt + 8]);
  journalCount_ = get32(&p[kJournalAt + 16]);
  build_ = get64(&p[kBuildAt]);
}

int IndexFile::leafCapacity(int tag) const { return int((kPage - kNodeHead) / std::size_t(entryWidth(tag))); }
int IndexFile::innerCapacity(int tag) const { return int((kPage - kNodeHead) / std::size_t(entryWidth(tag) + 4)); }

void IndexFile::checkPage(const unsigned char* p, std::uint32_t no) const {
  (void)no;
  int tag = int(get32(p + 12));
  if (tag < 0 || tag >= int(tags_.size())) throw corrupt();
  int count = get16(p + 2);
  if (p[0] == kLeaf) {
    if (count > leafCapacity(tag)) throw corrupt();
    if (get32(p + 4) >= pageCount_ || get32(p + 8) >= pageCount_) throw corrupt();
  } else if (p[0] == kInner) {
    if (count < 1 || count > innerCapacity(tag)) throw corrupt();
  } else {
    throw corrupt();
  }
}

const unsigned char* IndexFile::page(std::uint32_t no) {
  if (no == lastNo_ && no != 0) return lastPage_;  // a walk asks for one page many times
  if (no < kFirstTagPage || no >= pageCount_) throw corrupt();
  if (no < direct_.size() && direct_[no]) {
    recent_[recentAt_++ % recent_.size()] = no;
    lastNo_ = no;
    lastPage_ = direct_[no];
    return lastPage_;
  }
  auto it = cache_.find(no);
  if (it != cache_.end()) {
    recent_[recentAt_++ % recent_.size()] = no;
    lastNo_ = no;
    lastPage_ = it->second.bytes.data();
    return lastPage_;
  }
  // Pages changed by a write stay until it ends; the pages a walk is on stay too.
  if (!writing_ && cache_.size() >= kKeptPages) evict();
  Page pg;
  if (!spare_.empty()) {  // the memory of a page given up
    pg.bytes = std::move(spare_.back());
    spare_.pop_back();
  }
  pg.bytes.resize(kPage);
  if (!preadAll(fd_, pg.bytes.data(), kPage, off_t(std::uint64_t(no) * kPage))) throw corrupt();
  // A page caught while a writer changes it fails its checksum, and one written
  // since the generation this walk started at carries a later stamp: either way the
  // walk starts again (or the index is repaired when nobody writes).
  if (get64(&pg.bytes[kSumAt]) != pageSum(pg.bytes.data()) || get64(&pg.bytes[kStampAt]) > gen_) throw corrupt();
  checkPage(pg.bytes.data(), no);
  auto& slot = cache_[no];
  slot = std::move(pg);
  keepDirect(no, slot.bytes.data());
  recent_[recentAt_++ % recent_.size()] = no;
  lastNo_ = no;
  lastPage_ = slot.bytes.data();
  return lastPage_;
}

void IndexFile::keepDirect(std::uint32_t no, unsigned char* bytes) {
  // Pages of files up to 4 GB: the table of them stays small whatever a header says.
  constexpr std::uint32_t kDirectPages = 1u << 20;
  if (no >= kDirectPages) return;  // found through the map
  if (no >= direct_.size()) direct_.resize(std::min<std::size_t>(std::max<std::size_t>(no + 1, pageCount_), kDirectPages), nullptr);
  direct_[no] = bytes;
}

void IndexFile::evict() {
  lastNo_ = 0;
  // An eighth of the pages go, leaves first (inner pages are few and every seek
  // passes them), in the map's own order: as good as any for keys sought at random.
  const bool any = cache_.size() >= 2 * kKeptPages;
  std::size_t toGo = kKeptPages / 8;
  for (auto it = cache_.begin(); it != cache_.end() && toGo > 0;) {
    const bool recent = std::find(recent_.begin(), recent_.end(), it->first) != recent_.end();
    if (!recent && (any || it->second.bytes[0] == kLeaf)) {
      if (it->first < direct_.size()) direct_[it->first] = nullptr;
      spare_.push_back(std::move(it->second.bytes));
      it = cache_.erase(it);
      --toGo;
    } else {
      ++it;
    }
  }
}

unsigned char* IndexFile::writablePage(std::uint32_t no) {
  return const_cast<unsigned char*>(page(no));  // the cached copy's own bytes
}

void IndexFile::putPage(std::uint32_t no) {
  // Written once at endWrite, however often the write changes it (a post moves a
  // key out of a page and back in). The page stays in the cache until then.
  if (std::find(dirty_.begin(), dirty_.end(), no) == dirty_.end()) dirty_.push_back(no);
}

void IndexFile::writeDirtyPages() {
  // In the order of the file, pages that follow one another in one write each.
  std::vector<std::uint32_t>& nos = dirty_;
  std::sort(nos.begin(), nos.end());
  std::vector<unsigned char*>& pages = dirtyBytes_;  // kept: no allocation per write
  pages.clear();
  for (std::uint32_t no : nos) pages.push_back(cache_[no].bytes.data());
  sealPages(pages.data(), pages.size(), gen_);
  constexpr std::size_t kRun = 64;
  iovec parts[kRun];
  for (std::size_t i = 0; i < nos.size();) {
    std::size_t n = 0;
    for (; i + n < nos.size() && n < kRun && nos[i + n] == nos[i] + n; ++n) {
      parts[n].iov_base = pages[i + n];
      parts[n].iov_len = kPage;
    }
    fileio::writeAllv(fd_, parts, int(n), off_t(std::uint64_t(nos[i]) * kPage), "인덱스 파일");
    i += n;
  }
  dirty_.clear();
}

std::uint32_t IndexFile::newPage(int tag, unsigned char type) {
  std::uint32_t no = pageCount_++;
  Page pg;
  pg.bytes.assign(kPage, 0);
  pg.bytes[0] = type;
  put32(&pg.bytes[12], std::uint32_t(tag));
  auto& slot = cache_[no];
  slot = std::move(pg);
  keepDirect(no, slot.bytes.data());
  return no;
}

std::uint32_t IndexFile::descend(int tag, const unsigned char* target, std::size_t len, bool inclusive,
                                 std::vector<std::pair<std::uint32_t, int>>* path) {
  const TagInfo& t = tags_[tag];
  const std::size_t ew = std::size_t(entryWidth(tag));
  len = std::min(len, ew);
  std::uint32_t no = t.root;
  for (std::uint32_t level = 0; level < t.height; ++level) {
    const unsigned char* p = page(no);
    if (p[0] != kInner || int(get32(p + 12)) != tag) throw corrupt();
    int count = get16(p + 2);
    prefetchEntries(p, count, ew + 4);
    // Last child whose first entry is below (or, inclusive, at most) the target.
    int lo = 1, hi = count;  // search in [1, count)
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      int c = compareKeys(p + kNodeHead + std::size_t(mid) * (ew + 4), target, len);
      if (c < 0 || (inclusive && c == 0)) lo = mid + 1;
      else hi = mid;
    }
    int child = lo - 1;
    if (path) path->push_back({no, child});
    no = get32(p + kNodeHead + std::size_t(child) * (ew + 4) + ew);
  }
  const unsigned char* p = page(no);
  if (p[0] != kLeaf || int(get32(p + 12)) != tag) throw corrupt();
  return no;
}

IndexFile::Pos IndexFile::lowerBound(int tag, const unsigned char* target, std::size_t len) {
  const std::size_t ew = std::size_t(entryWidth(tag));
  len = std::min(len, ew);
  if (len == 0) return first(tag);  // every entry starts with the empty key
  std::uint32_t no = descend(tag, target, len, false, nullptr);
  const unsigned char* p = page(no);
  int count = get16(p + 2);
  prefetchEntries(p, count, ew);
  int lo = 0, hi = count;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (compareKeys(p + kNodeHead + std::size_t(mid) * ew, target, len) < 0) lo = mid + 1;
    else hi = mid;
  }
  if (lo < count) return Pos{no, lo};
  // Past this leaf's last entry (slot -1 of an empty leaf): next() goes on to the
  // next leaf that has entries.
  return next(tag, Pos{no, count - 1});
}

IndexFile::Pos IndexFile::first(int tag) {
  std::uint32_t no = tags_[tag].root;
  for (std::uint32_t level = 0; level < tags_[tag].height; ++level) {
    const unsigned char* p = page(no);
    if (p[0] != kInner) throw corrupt();
    no = get32(p + kNodeHead + std::size_t(entryWidth(tag)));
  }
  const unsigned char* p = page(no);
  // The leftmost leaf of the tag has none before it.
  if (p[0] != kLeaf || int(get32(p + 12)) != tag || get32(p + 8) != 0) throw corrupt();
  if (get16(p + 2) > 0) return Pos{no, 0};
  return next(tag, Pos{no, -1});
}

IndexFile::Pos IndexFile::last(int tag) {
  std::uint32_t no = tags_[tag].root;
  const std::size_t ew = std::size_t(entryWidth(tag));
  for (std::uint32_t level = 0; level < tags_[tag].height; ++level) {
    const unsigned char* p = page(no);
    if (p[0] != kInner) throw corrupt();
    int count = get16(p + 2);
    no = get32(p + kNodeHead + std::size_t(count - 1) * (ew + 4) + ew);
  }
  const unsigned char* p = page(no);
  // The rightmost leaf of the tag has none after it.
  if (p[0] != kLeaf || int(get32(p + 12)) != tag || get32(p + 4) != 0) throw corrupt();
  int count = get16(p + 2);
  if (count > 0) return Pos{no, count - 1};
  return prev(tag, Pos{no, 0});
}

// Steps to the next (or previous) leaf are checked: the leaf must be one of the tag's,
// and entries, unique in a tag, must keep rising (falling) across it. A chain that
// loops or leaves its tag breaks one of the two before any entry comes round again,
// so a walk meets each of the tag's entries at most once; empty leaves on the way are
// bounded by the page count.
IndexFile::Pos IndexFile::next(int tag, Pos pos) {
  const unsigned char* p = page(pos.page);
  const int count = int(get16(p + 2));
  if (pos.slot + 1 < count) return Pos{pos.page, pos.slot + 1};
  const std::size_t ew = std::size_t(entryWidth(tag));
  unsigned char before[kMaxEntry];
  const bool any = count > 0;
  if (any) std::memcpy(before, p + kNodeHead + std::size_t(count - 1) * ew, ew);
  std::uint32_t n = get32(p + 4);
  std::uint32_t guard = 0;
  while (n != 0) {
    const unsigned char* q = page(n);
    if (q[0] != kLeaf || int(get32(q + 12)) != tag || ++guard > pageCount_) throw corrupt();
    if (get16(q + 2) > 0) {
      if (any && compareKeys(q + kNodeHead, before, ew) <= 0) throw corrupt();
      return Pos{n, 0};
    }
    n = get32(q + 4);
  }
  return Pos{};
}

IndexFile::Pos IndexFile::prev(int tag, Pos pos) {
  if (pos.slot > 0) return Pos{pos.page, pos.slot - 1};
  const unsigned char* p = page(pos.page);
  const std::size_t ew = std::size_t(entryWidth(tag));
  unsigned char after[kMaxEntry];
  const bool any = get16(p + 2) > 0 && pos.slot == 0;
  if (any) std::memcpy(after, p + kNodeHead, ew);
  std::uint32_t n = get32(p + 8);
  std::uint32_t guard = 0;
  while (n != 0) {
    const unsigned char* q = page(n);
    if (q[0] != kLeaf || int(get32(q + 12)) != tag || ++guard > pageCount_) throw corrupt();
    const int c = get16(q + 2);
    if (c > 0) {
      if (any && compareKeys(q + kNodeHead + std::size_t(c - 1) * ew, after, ew) >= 0) throw corrupt();
      return Pos{n, c - 1};
    }
    n = get32(q + 8);
  }
  return Pos{};
}

const unsigned char* IndexFile::entry(int tag, Pos pos) {
  const unsigned char* p = page(pos.page);
  if (p[0] != kLeaf || pos.slot < 0 || pos.slot >= int(get16(p + 2))) throw corrupt();
  return p + kNodeHead + std::size_t(pos.slot) * std::size_t(entryWidth(tag));
}

void IndexFile::beginWrite(bool durable) {
  if (!writable_) throw Error(Error::Kind::Io, "인덱스 파일에 쓸 수 없습니다 (읽기 전용).");
  if (!current_ && readGeneration() != gen_) loadHeader();
  current_ = false;
  dirty_.clear();
  writeFrom_ = gen_;
  gen_ |= 1;
  oddWritten_ = false;  // written before the first page (markWriting)
  writing_ = true;
  journalPending_.clear();
  if (durable && !unsynced_) {
    // Before the first page changes that will not be synced: a crash from now on
    // leaves a mark that says so.
    unsynced_ = true;
    markWriting();
    unsigned char f[4];
    put32(f, kUnsynced);
    writeHeaderBytes(f, 4, kFlagsAt);
    sync();
  }
}

void IndexFile::markWriting() {
  if (oddWritten_) return;
  unsigned char b[8];
  put64(b, gen_ | 1);
  writeHeaderBytes(b, 8, 16);
  oddWritten_ = true;
}

void IndexFile::writeHeaderBytes(const unsigned char* data, std::size_t size, std::size_t at) {
  try {
    pwriteAll(fd_, data, size, off_t(at));
  } catch (...) {
    headerKnown_ = false;  // some of it may have reached the file
    throw;
  }
  if (headerKnown_) std::memcpy(headerImage_.data() + at, data, size);
}

void IndexFile::retire() {
  unsigned char b[8];
  put64(b, kRetired);
  writeHeaderBytes(b, 8, 16);
}

bool IndexFile::directoryAsWritten() const {
  if (!directoryKnown_ || directoryWritten_.size() != 2 * tags_.size() || dirSumWritten_ != dirSum_ ||
      buildWritten_ != build_)
    return false;
  for (std::size_t i = 0; i < tags_.size(); ++i)
    if (directoryWritten_[2 * i] != tags_[i].root || directoryWritten_[2 * i + 1] != tags_[i].height) return false;
  return true;
}

void IndexFile::writeHeader() {
  const JournalState journal{journalStart_, journalFrom_, journalCount_};
  const std::uint32_t flags = unsynced_ ? kUnsynced : 0;
  if (!headerKnown_ || headerImage_.size() != kPage) {
    headerBytes_.resize(kPage);
    encodeHeader(headerBytes_.data(), gen_, indexed_, pageCount_, layoutHash_, tags_, state_, flags, journal, dirSum_,
                 build_);
    directoryKnown_ = false;
    writeHeaderBytes(headerBytes_.data(), kPage, 0);
    headerImage_ = headerBytes_;
    headerKnown_ = true;
    noteDirectoryWritten();
    return;
  }
  // The directory as this object last wrote it, and the file's header as it holds it
  // since (no header read meanwhile): only the first bytes can have changed.
  const bool directorySame = directoryAsWritten() && headerBytes_.size() == kPage;
  headerBytes_.resize(kPage);
  encodeHead(headerBytes_.data(), gen_, indexed_, pageCount_, layoutHash_, tags_.size(), state_, flags, journal,
             dirSum_);
  if (!directorySame) encodeDirectory(headerBytes_.data(), tags_, build_);
  // The stretches that changed, joined across gaps of unchanged bytes shorter than
  // a write costs (the pending list and the journal's count, at the end of the page,
  // go in one), compared word by word.
  constexpr std::size_t kGap = 256;
  static_assert(kDirStart <= 256);
  const std::size_t compared = directorySame ? 256 : kPage;
  std::vector<std::pair<std::size_t, std::size_t>>& parts = headerParts_;  // [from, to)
  parts.clear();
  const unsigned char* now = headerBytes_.data();
  const unsigned char* was = headerImage_.data();
  for (std::size_t block = 0; block < compared; block += 64) {
    if (std::memcmp(now + block, was + block, 64) == 0) continue;
    for (std::size_t w = block; w < block + 64; w += 8) {
      if (std::memcmp(now + w, was + w, 8) == 0) continue;
      std::size_t from = w, to = w + 8;
      while (now[from] == was[from]) ++from;
      while (now[to - 1] == was[to - 1]) --to;
      if (!parts.empty() && from - parts.back().second <= kGap) parts.back().second = to;
      else parts.push_back({from, to});
    }
  }
  // The stretch that holds the generation last: a reader that sees the new
  // generation sees everything else this write changed.
  constexpr std::size_t kGenerationAt = 16;
  auto holding = std::find_if(parts.begin(), parts.end(), [&](const std::pair<std::size_t, std::size_t>& r) {
    return r.first <= kGenerationAt && kGenerationAt < r.second;
  });
  if (holding != parts.end()) std::rotate(holding, holding + 1, parts.end());
  // A header cut short between its stretches (the writer killed) must still read, for
  // the next writer to repair the index it describes: when this write added pages,
  // their count goes first, before a root in the directory points at one of them.
  // (The pages themselves are in the file already.)
  constexpr std::size_t kPageCountAt = 28;
  if (parts.size() > 1 && get32(now + kPageCountAt) > get32(was + kPageCountAt))
    writeHeaderBytes(now + kPageCountAt, 4, kPageCountAt);
  for (const auto& [from, to] : parts) writeHeaderBytes(now + from, to - from, from);
  noteDirectoryWritten();
}

void IndexFile::noteDirectoryWritten() {
  directoryWritten_.clear();
  for (const TagInfo& t : tags_) {
    directoryWritten_.push_back(t.root);
    directoryWritten_.push_back(t.height);
  }
  dirSumWritten_ = dirSum_;
  buildWritten_ = build_;
  directoryKnown_ = true;
}

void IndexFile::journal(std::uint32_t recno) {
  if (std::find(journalPending_.begin(), journalPending_.end(), recno) == journalPending_.end())
    journalPending_.push_back(recno);
}

bool IndexFile::fillJournal(std::uint64_t gen) {
  // The journal page as the file holds it: kept from our own last write while nobody
  // else wrote since, else read once.
  if (journalKeptAt_ != writeFrom_) journalKept_ = false;  // another process wrote since
  if (journalPending_.empty()) {
    if (journalKept_) journalKeptAt_ = gen;  // this write leaves the page as it is
    return false;
  }
  journalWhole_ = false;
  if (!journalKept_) {
    journalPage_.assign(kPage, 0);
    if (!preadAll(fd_, journalPage_.data(), kPage, off_t(kPage)) || journalPage_[0] != kJournalPage) {
      // Unreadable: a new page, and everything up to now may be missing from it.
      std::fill(journalPage_.begin(), journalPage_.end(), 0);
      journalPage_[0] = kJournalPage;
      journalFrom_ = std::max(journalFrom_, gen);
      journalWhole_ = true;
    }
    journalKept_ = true;
  }
  journalFirst_ = journalCount_;
  journalNew_ = std::uint32_t(journalPending_.size());
  for (std::uint32_t r : journalPending_) {
    unsigned char* e = &journalPage_[kJournalHead + (journalCount_ % kJournalSize) * kJournalEntry];
    // The entry given up: changes up to its generation may be missing from now on.
    if (journalCount_ >= kJournalSize) journalFrom_ = std::max(journalFrom_, get64(e));
    put64(e, gen);
    put32(e + 8, r);
    ++journalCount_;
  }
  journalPending_.clear();
  journalKeptAt_ = gen;
  return true;
}

void IndexFile::writeJournalEntries() {
  const std::size_t first = journalFirst_ % kJournalSize;
  if (journalWhole_ || journalNew_ >= kJournalSize) {
    pwriteAll(fd_, journalPage_.data(), kPage, off_t(kPage));
    return;
  }
  // The new entries, in one stretch or, where they wrap round to the first slot, two.
  const std::size_t upToEnd = std::min<std::size_t>(journalNew_, kJournalSize - first);
  const std::size_t at = kJournalHead + first * kJournalEntry;
  pwriteAll(fd_, &journalPage_[at], upToEnd * kJournalEntry, off_t(kPage + at));
  if (journalNew_ > upToEnd)
    pwriteAll(fd_, &journalPage_[kJournalHead], (journalNew_ - upToEnd) * kJournalEntry, off_t(kPage + kJournalHead));
}

void IndexFile::endWrite(std::uint32_t indexedCount) {
  const bool journalled = fillJournal((gen_ | 1) + 1);
  try {
    // Pages and journal entries change what readers walk: the odd generation first.
    if (!dirty_.empty() || journalled) markWriting();
    writeDirtyPages();  // stamped with the odd generation of this write, before the header
    if (journalled) writeJournalEntries();
    indexed_ = indexedCount;
    gen_ = (gen_ | 1) + 1;
    writeHeader();
  } catch (...) {
    // The journal page kept in memory may hold entries the file lacks: read it again.
    journalKept_ = false;
    throw;
  }
  writing_ = false;
}

void IndexFile::markSynced() {
  if (!unsynced_) return;
  sync();
  beginWrite(false);
  unsynced_ = false;
  endWrite(indexed_);
  sync();
}

bool IndexFile::changesSince(std::uint64_t since, std::vector<std::uint32_t>& out) {
  if (since < journalFrom_ || since < journalStart_) return false;
  if (since > gen_) return false;  // a file that went back: not the one the caller knew
  if (since == gen_) return true;
  std::vector<unsigned char> p(kPage);
  if (!preadAll(fd_, p.data(), kPage, off_t(kPage)) || p[0] != kJournalPage) return false;
  const std::size_t n = std::min<std::size_t>(journalCount_, kJournalSize);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char* e = &p[kJournalHead + i * kJournalEntry];
    if (get64(e) > since) {
      const std::uint32_t r = get32(e + 8);
      if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
  }
  return true;
}

void IndexFile::noteRecord(std::uint32_t recno, const unsigned char* rec, std::size_t size) {
  if (recno != 1 && recno != indexed_) return;
  noteCheck(recno, recordCheck(rec, size));
}

void IndexFile::noteCheck(std::uint32_t recno, std::uint32_t check) {
  if (recno == 1) state_.firstCheck = check;
  if (recno == indexed_) state_.lastCheck = check;
}

void IndexFile::noteAppended(std::uint32_t recno, const unsigned char* rec, std::size_t size) {
  indexed_ = recno;
  noteRecord(recno, rec, size);
}

void IndexFile::noteAppended(std::uint32_t recno, std::uint32_t check) {
  indexed_ = recno;
  noteCheck(recno, check);
}

void IndexFile::addPending(std::uint32_t recno) {
  if (state_.pending.size() < kMaxPending) state_.pending.push_back(recno);
}

bool IndexFile::removePending(std::uint32_t recno) {
  auto it = std::find(state_.pending.begin(), state_.pending.end(), recno);
  if (it == state_.pending.end()) return false;
  state_.pending.erase(it);
  return true;
}

void IndexFile::sync() {
  if (fd_ >= 0) fileio::syncData(fd_, fileio::FileKind::Index);
}

bool IndexFile::insert(int tag, const unsigned char* e) {
  const std::size_t ew = std::size_t(entryWidth(tag));
  std::vector<std::pair<std::uint32_t, int>>& path = insertPath_;  // kept: no allocation per insert
  path.clear();
  std::uint32_t no = descend(tag, e, ew, true, &path);
  unsigned char* p = writablePage(no);
  int count = get16(p + 2);
  int lo = 0, hi = count;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (compareKeys(p + kNodeHead + std::size_t(mid) * ew, e, ew) < 0) lo = mid + 1;
    else hi = mid;
  }
  if (lo < count && std::memcmp(p + kNodeHead + std::size_t(lo) * ew, e, ew) == 0) return false;
  const int cap = leafCapacity(tag);
  if (count < cap) {
    unsigned char* at = p + kNodeHead + std::size_t(lo) * ew;
    std::memmove(at + ew, at, std::size_t(count - lo) * ew);
    std::memcpy(at, e, ew);
    put16(p + 2, std::uint16_t(count + 1));
    putPage(no);
    return true;
  }
  // Split. Appending at the right end of the tree moves only the new entry, so
  // that ascending appends leave full pages behind.
  std::vector<unsigned char> all(std::size_t(count + 1) * ew);
  std::memcpy(all.data(), p + kNodeHead, std::size_t(lo) * ew);
  std::memcpy(all.data() + std::size_t(lo) * ew, e, ew);
  std::memcpy(all.data() + std::size_t(lo + 1) * ew, p + kNodeHead + std::size_t(lo) * ew, std::size_t(count - lo) * ew);
  const std::uint32_t oldNext = get32(p + 4);
  int keep = (lo == count && oldNext == 0) ? count : (count + 1) / 2;
  std::uint32_t right = newPage(tag, kLeaf);
  p = writablePage(no);  // the cache may have moved
  unsigned char* r = writablePage(right);
  std::memcpy(r + kNodeHead, all.data() + std::size_t(keep) * ew, std::size_t(count + 1 - keep) * ew);
  put16(r + 2, std::uint16_t(count + 1 - keep));
  put32(r + 4, oldNext);
  put32(r + 8, no);
  std::memcpy(p + kNodeHead, all.data(), std::size_t(keep) * ew);
  std::memset(p + kNodeHead + std::size_t(keep) * ew, 0, kPage - kNodeHead - std::size_t(keep) * ew);
  put16(p + 2, std::uint16_t(keep));
  put32(p + 4, right);
  putPage(right);
  if (oldNext != 0) {
    unsigned char* n = writablePage(oldNext);
    put32(n + 8, right);
    putPage(oldNext);
  }
  putPage(no);
  std::vector<unsigned char> sep(r + kNodeHead, r + kNodeHead + ew);
  insertInner(tag, path, path.size(), sep.data(), right);
  return true;
}

void IndexFile::insertInner(int tag, std::vector<std::pair<std::uint32_t, int>>& path, std::size_t level,
                            const unsigned char* sep, std::uint32_t child) {
  const std::size_t ew = std::size_t(entryWidth(tag));
  const std::size_t iw = ew + 4;
  if (level == 0) {
    // The root split: a new root above the old one and its new sibling.
    TagInfo& t = tags_[tag];
    std::uint32_t oldRoot = t.root;
    std::vector<unsigned char> firstSep(ew, 0);
    std::uint32_t root = newPage(tag, kInner);
    unsigned char* p = writablePage(root);
    std::memcpy(p + kNodeHead, firstSep.data(), ew);
    put32(p + kNodeHead + ew, oldRoot);
    std::memcpy(p + kNodeHead + iw, sep, ew);
    put32(p + kNodeHead + iw + ew, child);
    put16(p + 2, 2);
    putPage(root);
    t.root = root;
    t.height += 1;
    return;
  }
  auto [no, at] = path[level - 1];
  unsigned char* p = writablePage(no);
  int count = get16(p + 2);
  int pos = at + 1;
  const int cap = innerCapacity(tag);
  if (count < cap) {
    unsigned char* q = p + kNodeHead + std::size_t(pos) * iw;
    std::memmove(q + iw, q, std::size_t(count - pos) * iw);
    std::memcpy(q, sep, ew);
    put32(q + ew, child);
    put16(p + 2, std::uint16_t(count + 1));
    putPage(no);
    return;
  }
  std::vector<unsigned char> all(std::size_t(count + 1) * iw);
  std::memcpy(all.data(), p + kNodeHead, std::size_t(pos) * iw);
  std::memcpy(all.data() + std::size_t(pos) * iw, sep, ew);
  put32(all.data() + std::size_t(pos) * iw + ew, child);
  std::memcpy(all.data() + std::size_t(pos + 1) * iw, p + kNodeHead + std::size_t(pos) * iw, std::size_t(count - pos) * iw);
  int keep = (pos == count) ? count : (count + 1) / 2;
  std::uint32_t right = newPage(tag, kInner);
  p = writablePage(no);
  unsigned char* r = writablePage(right);
  std::memcpy(r + kNodeHead, all.data() + std::size_t(keep) * iw, std::size_t(count + 1 - keep) * iw);
  put16(r + 2, std::uint16_t(count + 1 - keep));
  std::memcpy(p + kNodeHead, all.data(), std::size_t(keep) * iw);
  std::memset(p + kNodeHead + std::size_t(keep) * iw, 0, kPage - kNodeHead - std::size_t(keep) * iw);
  put16(p + 2, std::uint16_t(keep));
  putPage(right);
  putPage(no);
  std::vector<unsigned char> up(r + kNodeHead, r + kNodeHead + ew);
  insertInner(tag, path, level - 1, up.data(), right);
}

bool IndexFile::erase(int tag, const unsigned char* e) {
  const std::size_t ew = std::size_t(entryWidth(tag));
  Pos pos = lowerBound(tag, e, ew);
  if (!pos.valid()) return false;
  unsigned char* p = writablePage(pos.page);
  if (std::memcmp(p + kNodeHead + std::size_t(pos.slot) * ew, e, ew) != 0) return false;
  int count = get16(p + 2);
  unsigned char* at = p + kNodeHead + std::size_t(pos.slot) * ew;
  std::memmove(at, at + ew, std::size_t(count - pos.slot - 1) * ew);
  std::memset(p + kNodeHead + std::size_t(count - 1) * ew, 0, ew);
  put16(p + 2, std::uint16_t(count - 1));
  putPage(pos.page);
  return true;
}

void IndexFile::rewrite(int fd, std::uint32_t layoutHash, std::vector<TagInfo> tags,
                        const std::vector<const unsigned char*>& entries, const std::vector<std::size_t>& counts,
                        std::uint32_t indexedCount, std::uint64_t previousGeneration, const State& state) {
  // Mark the file as being written (when it is ours), so that readers wait.
  std::uint64_t gen = (previousGeneration | 1);
  {
    unsigned char head[8];
    if (pread(fd, head, 8, 0) == 8 && std::memcmp(head, kSignature, 8) == 0) {
      unsigned char b[8];
      put64(b, gen);
      pwriteAll(fd, b, 8, 16);
      // Kept even if the machine stops half-way: the old header must not come back
      // as a complete one over pages that are already the new ones.
      fileio::syncData(fd, fileio::FileKind::Index);
    }
  }
  std::uint32_t pageNo = 1;
  std::vector<unsigned char> chunk;
  off_t chunkAt = kPage;
  auto flush = [&]() {
    if (!chunk.empty()) pwriteAll(fd, chunk.data(), chunk.size(), chunkAt);
    chunkAt += off_t(chunk.size());
    chunk.clear();
  };
  auto emit = [&](unsigned char* page) {
    if (pageNo >= kFirstTagPage) sealPage(page, gen + 1);
    chunk.insert(chunk.end(), page, page + kPage);
    if (chunk.size() >= 256 * kPage) flush();
    return pageNo++;
  };
  std::vector<unsigned char> pg(kPage);
  pg[0] = kJournalPage;  // page 1: an empty journal
  emit(pg.data());
  for (std::size_t t = 0; t < tags.size(); ++t) {
    const std::size_t ew = std::size_t(tags[t].keyWidth) + 4;
    const std::size_t leafCap = (kPage - kNodeHead) / ew;
    const std::size_t fill = std::max<std::size_t>(1, leafCap * 9 / 10);
    const std::size_t n = counts[t];
    std::size_t leaves = n == 0 ? 1 : (n + fill - 1) / fill;
    std::vector<std::pair<std::vector<unsigned char>, std::uint32_t>> level;  // first entry, page
    std::uint32_t firstLeaf = pageNo;
    for (std::size_t i = 0; i < leaves; ++i) {
      std::size_t from = i * fill, to = std::min(n, from + fill);
      std::memset(pg.data(), 0, kPage);
      pg[0] = kLeaf;
      put16(&pg[2], std::uint16_t(to - from));
      put32(&pg[4], i + 1 < leaves ? firstLeaf + std::uint32_t(i) + 1 : 0);
      put32(&pg[8], i > 0 ? firstLeaf + std::uint32_t(i) - 1 : 0);
      put32(&pg[12], std::uint32_t(t));
      if (to > from) std::memcpy(&pg[kNodeHead], entries[t] + from * ew, (to - from) * ew);
      std::vector<unsigned char> firstEntry(ew, 0);
      if (to > from) std::memcpy(firstEntry.data(), entries[t] + from * ew, ew);
      level.push_back({std::move(firstEntry), emit(pg.data())});
    }
    std::uint32_t height = 0;
    const std::size_t innerCap = (kPage - kNodeHead) / (ew + 4);
    const std::size_t innerFill = std::max<std::size_t>(2, innerCap * 9 / 10);
    while (level.size() > 1) {
      std::vector<std::pair<std::vector<unsigned char>, std::uint32_t>> up;
      for (std::size_t from = 0; from < level.size(); from += innerFill) {
        std::size_t to = std::min(level.size(), from + innerFill);
        std::memset(pg.data(), 0, kPage);
        pg[0] = kInner;
        put16(&pg[2], std::uint16_t(to - from));
        put32(&pg[12], std::uint32_t(t));
        for (std::size_t k = from; k < to; ++k) {
          unsigned char* q = &pg[kNodeHead + (k - from) * (ew + 4)];
          std::memcpy(q, level[k].first.data(), ew);
          put32(q + ew, level[k].second);
        }
        up.push_back({level[from].first, emit(pg.data())});
      }
      level = std::move(up);
      ++height;
    }
    tags[t].root = level[0].second;
    tags[t].height = height;
  }
  flush();
  if (ftruncate(fd, off_t(std::uint64_t(pageNo) * kPage)) != 0)
    throw Error(Error::Kind::Io, "인덱스 파일의 크기를 바꿀 수 없습니다.");
  fileio::syncData(fd, fileio::FileKind::Index);
  std::vector<unsigned char> head(kPage);
  encodeHeader(head.data(), gen + 1, indexedCount, pageNo, layoutHash, tags, state, 0,
               JournalState{gen + 1, gen + 1, 0}, dirChecksum(tags, layoutHash), newBuildNumber());
  pwriteAll(fd, head.data(), kPage, 0);
  fileio::syncData(fd, fileio::FileKind::Index);
}

std::uint32_t IndexFile::firstLeaf(int tag) {
  const Pos at = first(tag);
  return at.valid() ? at.page : 0;
}

int IndexFile::leafCount(const unsigned char* p) { return get16(p + 2); }
std::uint32_t IndexFile::nextLeafOf(const unsigned char* p) { return get32(p + 4); }

const unsigned char* IndexFile::leafPage(int tag, std::uint32_t no, LeafRun& run) {
  static_assert(kEntriesAt == kNodeHead);
  if (no < kFirstTagPage || no >= pageCount_) throw corrupt();
  const bool kept = (no < direct_.size() && direct_[no]) || cache_.count(no) > 0;
  const unsigned char* p = nullptr;
  if (kept) {
    p = page(no);
  } else {
    if (no < run.first || no >= run.first + run.count) {
      constexpr std::uint32_t kRunPages = 64;
      const std::uint32_t want = std::min(kRunPages, pageCount_ - no);
      run.bytes.resize(std::size_t(want) * kPage);
      if (!preadAll(fd_, run.bytes.data(), run.bytes.size(), off_t(std::uint64_t(no) * kPage))) throw corrupt();
      run.first = no;
      run.count = want;
    }
    p = run.bytes.data() + std::size_t(no - run.first) * kPage;
    if (get64(p + kSumAt) != pageSum(p) || get64(p + kStampAt) > gen_) throw corrupt();
    checkPage(p, no);
  }
  if (p[0] != kLeaf || int(get32(p + 12)) != tag) throw corrupt();
  return p;
}

int IndexFile::leafEntries(int tag, std::uint32_t no, std::uint32_t* nextLeaf) {
  const unsigned char* p = page(no);
  if (p[0] != kLeaf || int(get32(p + 12)) != tag) throw corrupt();
  if (nextLeaf) *nextLeaf = nextLeafOf(p);
  return leafCount(p);
}

}  // namespace xbase
