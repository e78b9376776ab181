#pragma once
// The compound index file <table>.NSX: our own format.
//
// 4096-byte pages. Page 0 is the header: signature "QVNSX", version, generation,
// the record count the index covers, the page count, a hash of the table's field
// layout (ties the index to its table), and the tag directory (name, expression,
// key width, flags, root page, height) with a checksum. Every tag is a B+tree:
// leaves hold entries (key bytes + big-endian record number, so that entries sort
// by memcmp and are unique) chained both ways; inner pages hold the first entry of
// each child and its page number.
//
// Walks check every step to another leaf: the leaf must be one of the tag's and the
// entries (unique in a tag) must rise across it (fall, walking back); the leftmost
// leaf has no previous one, the rightmost no next. A chain that loops or leaves its
// tag therefore fails before any entry comes round again (Error(Kind::Corrupt) naming
// the file): a walk meets each of the tag's entries at most once.
//
// Every record has an entry in every tag (deleted ones too), but for the blank record
// of a pending append (below), which gets its entries when it is posted, let go, or
// marked deleted after its appender died; readers check the record behind an entry,
// so an entry that no longer matches its record is skipped.
//
// The header also ties the index to its table's records: a check of record 1 and
// of the last record it covers (an index copied from another table of the same
// layout fails them), the table's stamp as the last writer of ours left it (a table
// changed by another program since shows another; see TableImpl::fileStamp), a
// number of its own that every build of the file gets (a file made anew under the
// same inode is not the one a reader knew), and the appends not yet posted (record numbers whose
// appender still holds the record lock; one that died leaves its record, blank or
// written in part by a post cut short, which the next writer puts back to blank and
// marks deleted).
//
// Concurrency: writers hold the table's file lock. A writer makes the generation odd
// before it changes any page and even (one higher) when done, and stamps every page
// it writes with the generation and a checksum. Readers read the generation before a
// walk; pages kept from earlier walks belong to it, and a page read from the file
// that a writer has changed since (a later stamp) or is changing (a checksum that
// fails) makes the walk start again once the writer is done. An odd generation that
// no lock holder is working on means a writer died half-way: the index is then
// rebuilt (see TableImpl).
//
// Journal: page 1 keeps the last kJournalSize records changed (posted, deleted or
// marked) with the generation of each change, so that a reader can learn what
// changed since a generation it knows without reading the table.
//
// What a write puts on the disk: the tag pages it changed, whole; of the journal page
// only its new entries; of the header only the bytes that changed (the header as the
// file holds it is kept in memory; what writes change lies together at its start,
// the tag directory after it), the piece holding the generation last (and the page
// count first when the write added pages, so that a header cut short between its
// pieces never has a root beyond the pages it counts: it still reads, and the index
// it describes is repaired like any other write cut short). The odd
// generation goes first only when pages or journal entries follow: a write of the
// header alone (an append's count and pending list) needs no mark, since the
// generation moves with its last piece.
//
// Syncing: index pages are never synced one change at a time. A writer under full
// commit first marks the header "unsynced" and syncs that mark; the pages are synced
// and the mark taken away when its table closes (see TableImpl). A mark found with
// no writer holding it means changes may have been lost in a crash: the index is
// rebuilt. A rebuilt file is synced before its header says it is complete.

#include "engine/xbase/Error.h"
#include "engine/xbase/PageMemory.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace xbase {

struct TagInfo {
  std::string name;
  std::string expression;
  bool unique = false;
  bool numeric = false;
  std::uint16_t keyWidth = 0;
  std::uint32_t root = 0;
  std::uint32_t height = 0;  // inner levels above the leaves
};

class IndexFile {
 public:
  static constexpr std::uint32_t kPage = 4096;
  static_assert(kPage == pagememory::kBlock);
  static constexpr std::size_t kMaxTags = 16;
  static constexpr std::size_t kMaxExpression = 200;
  static constexpr std::size_t kMaxTagName = 15;
  static constexpr std::size_t kMaxPending = 31;
  static constexpr std::size_t kJournalSize = 340;
  static constexpr std::uint32_t kFirstTagPage = 2;  // page 1 is the journal
  static constexpr std::size_t kMaxEntry = 244;       // the widest key (240) and its record number
  enum class Probe { Missing, Ours, Foreign, Outdated, Mismatch, Damaged };

  // What the header holds besides the tags.
  struct State {
    std::uint32_t firstCheck = 0;  // recordCheck() of record 1
    std::uint32_t lastCheck = 0;   // recordCheck() of the last record covered
    std::vector<std::uint32_t> pending;  // appended, not yet posted
    // The table file as the last writer of ours left it (TableImpl::fileStamp): a
    // table whose stamp differs was changed by another program since (0: unknown).
    std::uint64_t tableStamp = 0;
  };

  struct Pos {
    std::uint32_t page = 0;
    int slot = -1;
    bool valid() const { return page != 0 && slot >= 0; }
  };

  IndexFile() = default;
  ~IndexFile();
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;

  // Opens the file and checks its header against the table's layout hash.
  Probe open(const std::string& path, bool writable, std::uint32_t layoutHash);
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // From the file; through the mapping of mapHeader() where there is one: no system
  // call.
  std::uint64_t readGeneration() const;
  // Maps the header page for readGeneration() where the file system's mappings see
  // every write (fileio::mappingsSeeEveryWrite: a local disk); nothing elsewhere.
  // Called for files on no network file system only (asking costs a round trip there).
  void mapHeader();
  // The generation of a file that another file has replaced (see retire()).
  static constexpr std::uint64_t kRetired = 0xFFFFFFFFFFFFFFFEULL;
  // Marks this file as replaced by a new one under its name (file lock held): its
  // readers open the name again at their next look.
  void retire();
  std::uint64_t generation() const { return gen_; }
  // A number of its own that each build of the file gets (0 in files of older builds):
  // tells a file from one made anew in its place.
  std::uint64_t buildNumber() const { return build_; }
  // Re-reads the header page and drops cached pages. Throws Error(Corrupt).
  void loadHeader();
  std::uint32_t indexedCount() const { return indexed_; }
  const State& state() const { return state_; }
  bool unsynced() const { return unsynced_; }
  // The journal: the generation it starts at (a rebuild starts a new one), and the
  // generation up to which changes may be missing from it.
  std::uint64_t journalStart() const { return journalStart_; }
  std::uint64_t journalFrom() const { return journalFrom_; }
  // Records changed after generation `since` (the loaded header's state); false when
  // the journal no longer reaches back that far.
  bool changesSince(std::uint64_t since, std::vector<std::uint32_t>& out);
  const std::vector<TagInfo>& tags() const { return tags_; }
  int entryWidth(int tag) const { return tags_[tag].keyWidth + 4; }

  // Reading. Entries are entryWidth(tag) bytes. Throws Error(Corrupt) on a bad page.
  Pos lowerBound(int tag, const unsigned char* target, std::size_t len);
  Pos first(int tag);
  Pos last(int tag);
  Pos next(int tag, Pos p);
  Pos prev(int tag, Pos p);
  const unsigned char* entry(int tag, Pos p);

  // Writing, under the table's file lock, between beginWrite and endWrite. With
  // durable, the header's "unsynced" mark is set and synced first (when it is not
  // set yet). Changed pages are written at endWrite, before the header, in the order
  // of the file: pages that follow one another (the journal page among them) in one
  // write. The journal page is kept in memory while no other process writes.
  void beginWrite(bool durable = false);
  // The caller holds the file lock and has just checked the generation against the
  // file: the next beginWrite need not read it again.
  void assumeCurrent() { current_ = true; }
  bool insert(int tag, const unsigned char* entry);  // false when it was there
  bool erase(int tag, const unsigned char* entry);   // false when it was not there
  void endWrite(std::uint32_t indexedCount);
  // Header bookkeeping between beginWrite and endWrite.
  void noteRecord(std::uint32_t recno, const unsigned char* rec, std::size_t size);    // written
  void noteAppended(std::uint32_t recno, const unsigned char* rec, std::size_t size);  // now covered
  void noteAppended(std::uint32_t recno, std::uint32_t check);  // the same with its recordCheck() known
  void noteCheck(std::uint32_t recno, std::uint32_t check);     // noteRecord with its recordCheck() known
  void noteTableStamp(std::uint64_t stamp) { state_.tableStamp = stamp; }  // the table as written now
  void addPending(std::uint32_t recno);     // nothing when the list is full
  bool removePending(std::uint32_t recno);  // false when it was not listed
  void journal(std::uint32_t recno);        // a change of this record (kept at endWrite)
  // Changes up to this write may be missing from the journal (another program's, say):
  // readers that knew an earlier generation read everything again.
  void forgetJournal() { journalFrom_ = (gen_ | 1) + 1; }
  // Syncs the pages, then takes the "unsynced" mark away and syncs the header.
  void markSynced();
  void sync();
  // A leaf page of a tag: how many entries it holds, and the next leaf (0 after the
  // last). Throws Error(Corrupt) when the page is no leaf of the tag.
  int leafEntries(int tag, std::uint32_t page, std::uint32_t* nextLeaf);
  // Every non-empty leaf of a tag in key order, handed to visit(page, entries, count).
  // Leaves not kept in memory are read in runs of pages that follow one another in
  // the file and are not kept (a walk of a whole tag would push out the pages that
  // searches use); each is checked as page() checks it. The walk is bounded by the
  // file's pages: a chain that loops throws Error(Corrupt).
  template <class Visit>
  void walkLeaves(int tag, Visit&& visit) {
    LeafRun run;
    for (std::uint32_t no = firstLeaf(tag), steps = 0; no != 0;) {
      if (++steps > pageCount_) throw corrupt();
      const unsigned char* p = leafPage(tag, no, run);
      const int count = leafCount(p);
      if (count > 0) visit(no, p + kEntriesAt, count);
      no = nextLeafOf(p);
    }
  }

  // Writes the whole file anew (in place: the file keeps its identity) with these
  // tags; entries[i] holds counts[i] sorted entries of tag i. The generation moves
  // past previous. The pages are synced before the header that makes them valid,
  // and the header after. Returns nothing; throws Error(Io).
  static void rewrite(int fd, std::uint32_t layoutHash, std::vector<TagInfo> tags,
                      const std::vector<const unsigned char*>& entries, const std::vector<std::size_t>& counts,
                      std::uint32_t indexedCount, std::uint64_t previousGeneration, const State& state);
  // Reads just the generation of an open descriptor (0 when not ours).
  static std::uint64_t generationOf(int fd);
  // The checksum a tag page carries (its own field left out), for tools that mend or
  // inspect pages.
  static std::uint64_t pageChecksum(const unsigned char* page);
  // The damage error of this file (Kind::Corrupt, naming it).
  Error corrupt() const;
  std::uint32_t pageCount() const { return pageCount_; }

 private:
  struct Page {
    std::vector<unsigned char, pagememory::Allocator<unsigned char>> bytes;  // kPage of them
  };
  // Pages kept in memory (32 MB): every page of a tag over a million records.
  static constexpr std::size_t kKeptPages = 8192;
  const unsigned char* page(std::uint32_t no);
  // Pages read ahead by walkLeaves.
  struct LeafRun {
    std::vector<unsigned char> bytes;
    std::uint32_t first = 0, count = 0;
  };
  static constexpr std::size_t kEntriesAt = 32;  // a tag page's head
  std::uint32_t firstLeaf(int tag);  // 0 for a tag without leaves
  const unsigned char* leafPage(int tag, std::uint32_t no, LeafRun& run);
  static int leafCount(const unsigned char* p);
  static std::uint32_t nextLeafOf(const unsigned char* p);
  void evict();
  void keepDirect(std::uint32_t no, unsigned char* bytes);
  unsigned char* writablePage(std::uint32_t no);  // cached copy to change, then putPage
  void putPage(std::uint32_t no);  // changed: written at endWrite
  // The changed pages in the order of the file, pages that follow one another in one
  // write.
  void writeDirtyPages();
  // The journal entries made by this write (the whole page when it was made anew).
  void writeJournalEntries();
  // The odd generation of the write under way, once, before its first page.
  void markWriting();
  // Bytes of the header page written at `at`, kept in headerImage_.
  void writeHeaderBytes(const unsigned char* data, std::size_t size, std::size_t at);
  std::uint32_t newPage(int tag, unsigned char type);
  int leafCapacity(int tag) const;
  int innerCapacity(int tag) const;
  void checkPage(const unsigned char* p, std::uint32_t no) const;
  std::uint32_t descend(int tag, const unsigned char* target, std::size_t len, bool inclusive,
                        std::vector<std::pair<std::uint32_t, int>>* path);
  void insertInner(int tag, std::vector<std::pair<std::uint32_t, int>>& path, std::size_t level,
                   const unsigned char* sep, std::uint32_t child);
  void writeHeader();
  // The tag directory (roots, heights, checksum) and build number as the last header
  // write of this object left them in the file.
  bool directoryAsWritten() const;
  void noteDirectoryWritten();

  // Enters the changes noted by journal() into the journal page, at generation gen;
  // false when there were none.
  bool fillJournal(std::uint64_t gen);

  int fd_ = -1;
  std::string name_;  // of the file, for messages
  // The header page mapped by mapHeader() for readGeneration() (null where the file
  // system's mappings may miss writes, or when it could not be mapped).
  const unsigned char* headerMap_ = nullptr;
  bool writable_ = false;
  bool unsynced_ = false;
  std::uint64_t journalStart_ = 0, journalFrom_ = 0;
  std::uint32_t journalCount_ = 0;
  std::vector<std::uint32_t> journalPending_;
  std::uint64_t gen_ = 0;
  std::uint64_t build_ = 0;
  std::uint32_t indexed_ = 0;
  std::uint32_t pageCount_ = 0;
  std::uint32_t layoutHash_ = 0;
  std::vector<TagInfo> tags_;
  std::uint32_t dirSum_ = 0;                // the directory's checksum (names, expressions, widths)
  std::vector<unsigned char> headerBytes_;  // the header page being written
  std::vector<unsigned char> headerImage_;  // the header page as the file holds it...
  bool headerKnown_ = false;                // ... when known (a failed write: not)
  std::vector<std::uint32_t> directoryWritten_;  // each tag's root and height, as last written
  std::uint32_t dirSumWritten_ = 0;
  std::uint64_t buildWritten_ = 0;
  bool directoryKnown_ = false;  // the three above hold (reset whenever the header is read)
  std::vector<std::pair<std::size_t, std::size_t>> headerParts_;  // stretches of a header write
  std::vector<std::pair<std::uint32_t, int>> insertPath_;          // the inner pages an insert went through
  std::vector<unsigned char*> dirtyBytes_;                           // the pages writeDirtyPages seals, in its order
  bool oddWritten_ = false;                 // the write under way has marked the file
  State state_;
  std::unordered_map<std::uint32_t, Page> cache_;
  std::vector<unsigned char*> direct_;  // the bytes of each cached page, by page number
  std::array<std::uint32_t, 8> recent_{};  // the pages last handed out: never evicted
  std::size_t recentAt_ = 0;
  std::vector<std::vector<unsigned char, pagememory::Allocator<unsigned char>>> spare_;  // memory of pages given up
  std::uint32_t lastNo_ = 0;  // the page last handed out, and where it is
  const unsigned char* lastPage_ = nullptr;
  bool writing_ = false;
  bool current_ = false;              // see assumeCurrent()
  std::uint64_t writeFrom_ = 0;        // the generation the write under way started from
  std::vector<unsigned char> journalPage_;  // the journal page...
  std::uint64_t journalKeptAt_ = 0;         // ... as of this generation
  bool journalKept_ = false;                // ... read whole from the file since then
  bool journalWhole_ = false;               // made anew by the write under way
  std::uint32_t journalFirst_ = 0, journalNew_ = 0;  // the entries it made: first count, how many
  std::vector<std::uint32_t> dirty_;  // pages changed by the write under way
};

// The record number of an entry whose key is keyWidth bytes (big-endian, after the key).
inline std::uint32_t entryRecno(const unsigned char* e, int keyWidth) {
  return (std::uint32_t(e[keyWidth]) << 24) | (std::uint32_t(e[keyWidth + 1]) << 16) |
         (std::uint32_t(e[keyWidth + 2]) << 8) | std::uint32_t(e[keyWidth + 3]);
}

std::uint32_t fnv1a(const void* data, std::size_t size, std::uint32_t seed = 2166136261u);
// The check of a record kept in the index header.
inline std::uint32_t recordCheck(const unsigned char* rec, std::size_t size) { return fnv1a(rec, size) | 1u; }

}  // namespace xbase
