#pragma once
// Inner state of an open table, shared by its cursors. Not part of the public API.

#include "engine/xbase/Cursor.h"
#include "engine/xbase/DbfHeader.h"
#include "engine/xbase/IndexFile.h"
#include "engine/xbase/KeyMaker.h"
#include "engine/xbase/MemoFile.h"
#include "engine/xbase/Table.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace xbase {

// Memo texts for expressions over memo fields; an unreadable memo reads as empty.
class TableMemoReader : public MemoReader {
 public:
  explicit TableMemoReader(const MemoFile& memo) : memo_(memo) {}
  void readMemo(std::uint32_t block, std::string& out) const override;

 private:
  const MemoFile& memo_;
};

// Field names, looked up without regard to case and without allocating.
class FieldNames {
 public:
  void build(const std::vector<FieldDef>& fields);  // the first of two equal names wins
  int find(std::string_view name) const;            // -1 when absent

 private:
  static std::uint32_t hash(std::string_view name);
  static bool same(std::string_view a, std::string_view b);
  std::vector<int> slots_;  // a power of two long; -1 empty
  const std::vector<FieldDef>* fields_ = nullptr;
};

class TableImpl {
 public:
  TableImpl();
  ~TableImpl();

  std::string path, memoPath, indexPath;
  OpenMode mode = OpenMode::Shared;
  int fd = -1;
  bool writable = false;
  DbfLayout layout;
  int recLen = 0;
  std::uint32_t hdrLen = 0;
  std::uint32_t count = 0;          // usable records, last read
  std::uint64_t fileRecords = 0;    // complete records in the file, last measured
  std::string readOnlyReason;
  std::vector<std::string> warnings;
  MemoFile memo;
  TableMemoReader memoReader{memo};
  std::string memoProblem;          // why memos cannot be read (empty when they can)
  std::unique_ptr<IndexFile> index; // null without a usable index
  std::vector<std::unique_ptr<KeyMaker>> keys;
  FieldNames fieldNames;
  const std::uint64_t id;           // tells the handles of this open table from others
  CommitLevel commit = CommitLevel::Normal;
  int lockTimeout = 60000;
  std::uint64_t localGen = 0;       // changes made through this process
  std::uint32_t layoutHash = 0;
  std::uint64_t tableFile = 0, indexFile = 0;  // identities of the open files
  std::uint64_t countGeneration = ~0ULL;       // index generation the count was read at
  std::shared_ptr<class KeyRanks> keyRanks;    // places of keys (made when first asked)

  void openFiles(const std::string& path, OpenMode mode, int waitMs = 0);
  std::uint32_t refreshCount();
  void readRecord(std::uint32_t recno, unsigned char* out) const;
  // Reads up to n records from first on; returns how many were read.
  std::uint32_t readRecords(std::uint32_t first, std::uint32_t n, unsigned char* out) const;
  void writeRecord(std::uint32_t recno, const unsigned char* rec);
  // A new last record with the end-of-file mark after it, and the count of n records
  // in the header, in one write to the table file (writeTable).
  void writeAppended(std::uint32_t n, const unsigned char* rec);
  // Every record starts with its delete flag, a blank or "*"; any other byte (the
  // zeros of a stretch never written) is damage, refused with Error(Kind::Corrupt)
  // naming the table.
  static bool soundFlag(unsigned char flag) { return flag == ' ' || flag == '*'; }
  Error damagedRecord(std::uint32_t recno) const;
  // Reads the records from..to (in large reads) and throws damagedRecord() for the
  // first whose delete flag is not sound; nothing else is kept of them.
  void requireSoundFlags(std::uint32_t from, std::uint32_t to) const;
  void writeCount(std::uint32_t n);
  void countBytes(std::uint32_t n, unsigned char out[7]) const;  // the header's date and count
  void requireWritable() const;
  int field(std::string_view name) const;  // throws NotFound
  void sync();           // everything: table, memo and index files
  void syncCommitted();  // what a full commit must keep: the table file

  // Index writes (file lock held): under full commit the index is marked unsynced
  // first (once; synced) and this table holds kIndexHolderByte until it closes,
  // when the last holder syncs the index and takes the mark away.
  void beginIndexWrite();
  void releaseIndexHold();
  bool holdingIndex = false;
  // An unsynced mark that no writer holds: changes may have been lost in a crash
  // (file lock held by the caller).
  bool unsyncedAndAbandoned();

  // Index upkeep. lockFd is the caller's own descriptor for the file lock. A table
  // opened read-only never writes its index: it waits for writers and uses what
  // they leave.
  void openIndex();
  // Before reading the index: waits for a writer, repairs what a dead writer left,
  // adds records appended without keys when the file lock is free (and, opening,
  // settles appends whose appender died).
  void syncIndex(int lockFd, int timeoutMs, bool opening = false);
  // The same with the file lock held by the caller. countNeeded: the caller takes a
  // new record number (else the count is read only when the generation moved).
  void syncIndexLocked(bool countNeeded = true);
  void bringIndexUpToDate(bool countNeeded = true);
  // Rebuilds every tag from the file's own definitions, in place (readers wait for
  // it) or, beside, into a new file put in the old one's place (readers go on with
  // the old file meanwhile and move to the new one at their next look: the old file
  // is marked retired). `why` (after the file's name, e.g. "의 헤더가 손상되어")
  // goes into warnings() as a rebuild; none for a rebuild nobody needs to hear of.
  void repairLocked(const char* why = nullptr, bool beside = false);
  void buildIndex(const std::vector<TagDef>& defs, const std::vector<std::uint32_t>& pending = {},
                  bool beside = false);
  void buildIndexNow(const std::vector<TagDef>& defs, const std::vector<std::uint32_t>& pending, bool beside);
  // Moves to the index file that replaced a retired one (file lock not needed).
  void adoptIndexFile();
  void replaceIndex(const std::vector<TagInfo>& infos, const std::vector<const unsigned char*>& entries,
                    const std::vector<std::size_t>& counts, std::uint32_t indexed, const IndexFile::State& state);
  void noteRebuilt(const char* why);
  // The table file's size and time of change, folded into one (never 0): one fstat
  // (on a network file system asked of the server, fileio::currentAttributes).
  // headerAsWritten: right after a write of ours, the header's bytes as we last read
  // and wrote them, rather than read again (a read less per write on a file server).
  std::uint64_t fileStamp(bool headerAsWritten = false);
  unsigned char headerSeen[8] = {};  // the header's first bytes as last read or written
  bool headerKnown = false;
  // A descriptor of the table file for reading and locking (the table's, a cursor's),
  // read-only where it may not be written when `orReadOnly`; -1 with errno when it
  // cannot be opened.
  int openDescriptor(bool orReadOnly = true) const;
  // After a write of ours to the table file (tableWritten): the stamp it then has.
  std::uint64_t stampOwnWrite();
  // Every write to the table file: stretches of bytes, each at its place, then the
  // file cut to `truncateTo` bytes when that is not negative. On a network file system
  // through a descriptor opened for the write and closed after it
  // (fileio::WriteThrough).
  struct Stretch {
    const void* data;
    std::size_t size;
    off_t at;
  };
  void writeTable(std::initializer_list<Stretch> stretches, off_t truncateTo = -1);
  // The header's date and count of n records, after `first` (when it has bytes), in
  // one write to the table file (writeTable); headerSeen then holds them as written.
  void writeCountAfter(std::uint32_t n, const Stretch& first);
  // On an SMB share, the table's size and time of change as the server gave them once
  // the last write's descriptor had closed (fileio::WriteThrough::close): the stamp
  // taken right after that write (fileStamp(true), with no other stamp between) uses
  // them instead of asking the server again.
  bool settledKnown = false;
  std::uint64_t settledSize = 0;
  timespec settledChanged {};
  // The table's time of change as the server last gave it to fileStamp (askedKnown:
  // it did), and as it was under the file lock: at the look that starts a locked
  // write (bringIndexUpToDate) or once a write of ours had closed. A write under the
  // same lock soon after takes it as the time before the write instead of asking the
  // server again (writeTable).
  bool askedKnown = false;
  timespec askedChanged {};
  bool lockedKnown = false;
  timespec lockedChanged {};
  std::chrono::steady_clock::time_point lockedAt {};
  bool onNetwork = false;     // the table lies on a network file system (fileio::onNetwork)
  bool onSmbShare = false;    // ... on an SMB share (fileio::onSmbShare)
  bool tableWritten = false;  // the table file written since its last stamp
  // IndexFile::endWrite, with the table's stamp when this write changed the table.
  void endIndexWrite(std::uint32_t indexedCount);
  // The index's own identity: the file (device, inode) and its build number.
  std::uint64_t indexIdentity() const;
  // Makes this index file the table's: its header mapped where the disk allows (the
  // generation read without a system call), its identity noted.
  void takeIndex(std::unique_ptr<IndexFile> idx);
  // An outside change: under the file lock, the index's stamp compared with the
  // table's again and the index built anew beside the old one when they differ.
  // True when it was built anew.
  bool mendAfterOutsideChange(int lockFd, int timeoutMs);
  // The same, after a comparison without the lock (a file system call).
  bool changedElsewhere(int lockFd, int timeoutMs);
  // An entry was found that does not match its record while the generation stayed
  // seenAt: the index is built anew when it still is at seenAt. True: walk again.
  bool mendStaleIndex(int lockFd, int timeoutMs, std::uint64_t seenAt);
  std::uint64_t repairs = 0;  // indexes built anew by repairLocked
  // Another program's change found, with the index still as the table says (it was
  // checked entry by entry and given the table's new stamp; see reconcileStamp).
  std::uint64_t restamps = 0;
  // Records may have changed places since a cursor read one (an index built anew here
  // or by another process, another program's change found): cursors then find their
  // record again by key before they trust its number (see Cursor.cpp). Cheap.
  std::uint64_t placesMark() const {
    return (repairs + restamps + adoptions) * 0x9E3779B97F4A7C15ULL ^ indexFile ^
           (index ? index->buildNumber() * 0xC2B2AE3D27D4EB4FULL : 0);
  }
  std::uint64_t adoptions = 0;  // index files of other processes moved to (adoptIndexFile)
  // The table's stamp is not the one in the index (file lock held, index header
  // current): the index is checked against every record; when it agrees (a copied
  // data folder, a change that left every key in place) it takes the new stamp
  // without a word, else it is built anew beside the old one (listed in warnings()).
  void reconcileStamp();
  // Every tag's entries are exactly the entries of the records it covers.
  bool indexAgreesWithTable();
  // The first and last entry of every tag still match their records (a few reads).
  bool edgesAgree();
  // The same, true when a page is damaged (the walks find and mend that).
  bool edgesAgreeOrDamaged();
  // The index's checks of record 1 and of its last record hold for this table.
  bool checksAgree();
  // Appends: a pending append whose record lock is free was abandoned: its appender
  // died before its post was complete (file lock held; see discardAppend).
  bool appendAbandoned(std::uint32_t recno);
  bool isBlank(const unsigned char* rec) const;
  // Records appended by this process's cursors that still hold them: never taken
  // for the leftovers of a dead appender (nor probed for it).
  std::vector<std::uint32_t> heldAppends;
  std::uint32_t blankCheck = 0;  // recordCheck() of a blank record (0: not worked out yet)
  void holdAppend(std::uint32_t recno) { heldAppends.push_back(recno); }
  void dropAppend(std::uint32_t recno) {
    heldAppends.erase(std::remove(heldAppends.begin(), heldAppends.end(), recno), heldAppends.end());
  }
  // Record recno (`rec`, as read) marked deleted: its flag written, or with `written`
  // the record's first bytes from `rec` in the same write (file lock held).
  void markDeleted(std::uint32_t recno, unsigned char* rec, std::size_t written = 1);
  // A pending append whose appender died: its record (`rec`, as read: blank, or what
  // a post cut short left in it) put back to blank and marked deleted; `rec` then
  // holds those bytes (file lock held).
  void discardAppend(std::uint32_t recno, unsigned char* rec);
  // Enters a record's keys in every tag (those already there stay); between
  // IndexFile::beginWrite and endWrite.
  void insertKeys(std::uint32_t recno, const unsigned char* rec);
  void settlePending();
  // Takes these records off the pending list (their appender is done with them).
  void clearPending(int lockFd, int timeoutMs, const std::vector<std::uint32_t>& recnos);
  void makeEntry(int tag, const unsigned char* rec, std::uint32_t recno, unsigned char* out) const;
};

// Locks the table's file lock through a descriptor for the life of the object.
class FileLockGuard {
 public:
  FileLockGuard(int fd, int timeoutMs);
  ~FileLockGuard();
  FileLockGuard(const FileLockGuard&) = delete;
  FileLockGuard& operator=(const FileLockGuard&) = delete;
  // The lock stays taken: the caller lets go of it.
  void keep() { fd_ = -1; }

 private:
  int fd_;
};

std::string siblingPath(const std::string& path, const std::string& ext);
// Why an index is built anew after another program changed its table (for warnings).
extern const char* const kChangedElsewhere;

}  // namespace xbase
