#pragma once
// A DBF table (dBASE III layout, optional .DBT memo file) with its compound index
// file <table>.NSX. One Table is one open file pair; any number of Cursors work on it.
//
// Usage of a table opener:
//   auto t = xbase::Table::open(path, xbase::OpenMode::Shared);
//   if (!t->hasIndexFile()) {                 // missing, foreign or unusable index
//     t.reset();
//     auto x = xbase::Table::open(path, xbase::OpenMode::Exclusive);
//     x->buildTags(tags);                     // replaces the index file
//     x.reset();
//     t = xbase::Table::open(path, xbase::OpenMode::Shared);
//   }
//   t->setCommitLevel(full ? CommitLevel::Full : CommitLevel::Normal);
//   xbase::Cursor c(t);  c.setOrder(1);
//
// Sharing. Tables are shared between processes through Linux open-file-description
// locks (F_OFD_SETLK) on agreed bytes far beyond the end of the .DBF file:
//   kOpenLockByte     read lock while open shared, write lock while open exclusive
//   kFileLockByte     write lock while appending, changing the header or the index
//   kRecordLockBase+n write lock of record n
//   kIndexHolderByte  (kFileLockByte+0x01) read lock while a writer under full
//                     commit has index changes not yet synced (see IndexFile.h)
//   kNumberLockByte   (kFileLockByte+0x0F) the number lock: taken by whoever checks
//                     that a new management number is free and writes the record
//                     that takes it (orders in PJDS.DBF, members, sites, teams, tax
//                     documents, cash receipts in their own tables; see
//                     core/data/NumberLock.h); the engine itself never uses it
// Each Cursor locks through its own descriptor, so two cursors of one process
// exclude each other. A lock waits up to lockTimeout() (60 s by default), then
// throws Error(Kind::Locked, kLockFailureMessage).
//
// Visibility. Every navigation that leaves the records already read (first, last,
// go, seek, skip/next past the records read ahead, refresh) re-reads the record count
// of the header and the index generation (once each), so appends and changes of other
// processes are seen without reopening, in index order too. Records read ahead by a
// record-order scan are used for at most 50 ms. A forward walk of a tag reads ahead
// where its records follow one another in the file, and steps from the entry it
// stands on without reading the generation again for the same 50 ms (held
// exclusively: for as long as it likes), while nothing in this process changed the
// index. Index pages are kept while the
// generation stays the same: a seek reads each tree level at most once, then the
// record. ioCounts() (IoCounters.h) counts what is read and synced. A table held
// exclusively changes only through its own cursors: its index navigations read
// neither the count nor the generation again.
//
// Bad input. A table whose header or records cannot be fully understood (record
// count larger than the file, a truncated record, unknown field types, a header
// length that does not end the field list, a memo file of another kind or whose
// next free block lies past its end) opens read-only: what can be read is readable,
// writes throw Error(Kind::General, readOnlyReason()). warnings() lists what was
// found, in Korean. A table opened read-only writes nothing at all: not its index
// file either (an index of ours is used as it stands; one that needs repair is not
// used), and buildTags() refuses. The size is measured after the header, and
// measured again under the file lock when the two disagree, so that an append of
// another process never makes a sound table look truncated.
// A header that claims more than kMaxRecords records, or whose last record was never
// written (a hole of zero bytes), is refused with Error(Kind::Corrupt) before
// anything is read, indexed or allocated for those records; so is a hole among the
// records (the file system is asked for the first one: one question at opening). A
// delete flag other than a blank or "*" in the first or last record is damage
// (read-only); anywhere else it is found by whoever indexes the records (the index's
// catch-up of records appended behind its back, at opening too, and a build of the
// tags), which throws Error(Kind::Corrupt) naming the table at the first such record,
// before anything is written or memory taken for the records the header claims.
//
// A lock that fails for another reason than another holder (a write lock through a
// file we may not write) fails at once with Error(Kind::Io) and its reason; an
// exclusive open of a file we may not write says so (Kind::Io).
//
// Index file. Our own format (see IndexFile.h). An index file that is not ours, was
// written for another layout or an older format, or was made for another table
// is never trusted as it stands: hasIndexFile() is false until buildTags() replaces
// it. One of ours whose checks of record 1 and of the last record it covers fail
// (changed by another DBF program, or made for another table of the same layout) is
// built anew from its own tags by the opener that may write it, beside the old file,
// and put in place under the file lock; processes that hold the old file move to the
// new one at their next navigation, so nobody has to close the table. (A reader that
// may not write distrusts it. A file server that replaces no file others hold open,
// as SMB servers do, has it written anew in place instead: readers wait for it.) An index of ours left behind by a process killed
// half-way, or behind the table's records, is repaired (every tag rebuilt or the
// missing records added) by the next process that takes the file lock; no other
// process reads it meanwhile. Every rebuild of a damaged or distrusted index is
// listed in warnings().
//
// Changes of other programs anywhere in the table. Every write of ours leaves the
// table's stamp (its size and time of change, one fstat) in the index header with the
// index write that goes with it, under the file lock. (On a network file system the
// size and time are asked of the server, and every write to the table goes through a
// descriptor opened for it, past the client's cache, and closed right after; the
// descriptors that hold the table open never write and carry flags no other program
// uses, so that no other program's open on the PC shares their handle at the server.
// An SMB server keeps the time of change of a handle that has written back until
// seconds later or its close, and meanwhile another program's change of a record in
// place does not move it; a closed handle's time is final at once, and another
// program's change shows at its close, or about two seconds after its write while it
// holds the file open. Setting the time ourselves would stop every other program's
// change from moving it while the handle that set it stays open.
// tests/engine/xbase/share_time_probe.py shows what the server reports either way.)
// A stamp the index does not
// know means that another DBF program changed the table since: found at opening, at
// each write (before it changes anything), by
// changesSince() (the lists' refresh) and by a seek that finds nothing (one file
// system call each), it has the index built anew beside the old one (listed in
// warnings()), after which every record is found by its current key. A seek or walk
// that meets an entry whose record no longer has its key at a generation that no
// writer of ours moved (another program's change that left the time as it was) has
// the index built anew too, and the walk taken again: it never answers with a
// neighbour of the record sought. Processes of ours on other workstations move the
// stamp with the index, so their writes are never taken for another program's. (A file
// server may show another program's time of change only seconds after its write: the
// change is then noticed at the next look after that. An index made before stamps
// were kept knows none: it is built anew once, without a word.)
//
// Appends. append() gives the next record number at once and writes a blank record
// that other processes see, locked, until it is posted: it counts, and go() and
// record order reach it; it enters the index order with its keys when posted (or let
// go blank; see IndexFile.h for the pending appends). A post takes its record off the
// pending list in the index write that follows the record's own write, so a record
// still listed whose appender is gone never had its post completed, and its caller
// never heard of success. An appender that dies before its post, or in the middle of
// it (the record written in part, or whole but without its keys), leaves such a
// record; the next process that writes (or opens the table) puts it back to blank
// and marks it deleted, so that it is hidden like any deleted record (it still counts
// in recordCount()) and what the post left of it is never indexed or shown from then
// on (before, record order may reach it, as it reaches any held append). A blank
// record beyond those the index covers that nobody holds (an appender that died
// before its index write) is marked deleted too; one there that is not blank is
// another DBF program's append and stays as it is. A record appended and let go
// without a post stays as it is. Tables without an index file keep such records as
// they are.

#include "engine/xbase/Error.h"
#include "engine/xbase/Schema.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

enum class OpenMode { Shared, Exclusive };
enum class CommitLevel {
  Normal,  // writes reach the operating system before a call returns
  Full     // a record written by post()/commit()/unlockRecord() reaches the disk (fsync)
           // before the call returns (a blank append() is synced with its post). Only
           // what cannot be rebuilt is synced at each write: the table file, and the
           // memo file before a record points into it. The index is synced when the
           // table closes; a crash before leaves a mark that has it rebuilt.
};

inline constexpr std::int64_t kOpenLockByte = 0x7FFF0000LL;
inline constexpr std::int64_t kFileLockByte = 0x7FFF0001LL;
inline constexpr std::int64_t kRecordLockBase = 0x80000000LL;  // + record number
inline constexpr std::int64_t kIndexHolderByte = kFileLockByte + 0x01;
inline constexpr std::int64_t kNumberLockByte = kFileLockByte + 0x0F;
static_assert(kNumberLockByte < kRecordLockBase);
// The most records a table may claim (as dBASE): a header that claims more is damaged.
inline constexpr std::uint32_t kMaxRecords = 1000000000;

class TableImpl;

// What a reader knew of a table's records at one moment (see Table::changesSince).
struct ChangeMark {
  std::uint64_t generation = 0;  // of the index file
  std::uint64_t journal = 0;     // the index's journal (a rebuilt index starts another)
  std::uint32_t count = 0;       // records then
  std::uint64_t tableFile = 0, indexFile = 0;  // which files (device and inode; the index's build number)
  std::uint64_t tableStamp = 0;  // the table file's size and time of change
  bool valid() const { return journal != 0; }
};

// A field of one open table, resolved once (Table::field, Cursor::field) and read or
// written through any cursor of that table without looking its name up again. A
// handle used with another table (another Table object, even of the same file) is
// refused with Error(Kind::General); a default handle is refused too.
class Field {
 public:
  Field() = default;
  bool valid() const { return table_ != 0; }
  int index() const { return index_; }  // in Table::fields()
  FieldType type() const { return type_; }
  int width() const { return width_; }

 private:
  friend class Table;
  friend class CursorImpl;
  std::uint64_t table_ = 0;  // TableImpl::id of the table it was made for
  int index_ = -1;
  int width_ = 0;
  FieldType type_ = FieldType::Character;
};

class Table {
 public:
  // Opens an existing table. Throws Error(Kind::NotFound) when the file is missing,
  // Error(Kind::Exclusive) when it is held exclusively by someone else (or, for an
  // exclusive open, when anyone else has it open), Error(Kind::Corrupt) when it is no
  // DBF file at all. waitMs > 0 waits that long (as for a lock) for the other holder
  // to go before Error(Kind::Exclusive): a shared open for an exclusive holder (who
  // may be building the index), an exclusive open for everyone else to close.
  static std::shared_ptr<Table> open(const std::string& path, OpenMode mode, int waitMs = 0);
  // Creates a new table (and its .DBT when a field is a memo) and opens it
  // exclusively. Refuses to replace an existing file (Error(Kind::General)).
  // Field names are upper-cased ASCII, at most 10 characters.
  static std::shared_ptr<Table> create(const std::string& path, const std::vector<FieldDef>& fields);

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::string& path() const;
  OpenMode mode() const;
  const std::vector<FieldDef>& fields() const;
  int fieldIndex(std::string_view name) const;  // -1 when absent; case ignored
  // A handle of the field; Error(Kind::NotFound) when the table has no such field.
  Field field(std::string_view name) const;
  bool owns(const Field& field) const;  // made for this table
  int recordLength() const;

  // The physical record count (deleted records included), re-read from the header.
  std::uint32_t recordCount();

  void setCommitLevel(CommitLevel level);
  CommitLevel commitLevel() const;
  // Default lock wait of this table's cursors, in milliseconds (60000 by default).
  void setLockTimeout(int milliseconds);
  int lockTimeout() const;

  // Index.
  bool hasIndexFile() const;              // an index file of ours that matches the table
  std::string indexPath() const;          // <table>.NSX beside the table
  std::vector<std::string> tagNames() const;  // in order; order 1 is the first
  std::vector<TagDef> tags() const;
  // Builds the index file anew with these tags (exclusive open only; replaces any
  // existing file). Throws Error(Kind::Syntax) on a bad key expression.
  void buildTags(const std::vector<TagDef>& tags);

  // What other processes (and this one) changed since `since`: `changed` lists the
  // records among its first since.count that were posted, deleted or marked deleted
  // meanwhile (records after since.count are new), and `now` becomes the mark of the
  // table as it is. False when that cannot be told (no index file, a default mark,
  // the index rebuilt or another file in its place, more changes than the index
  // keeps note of): the caller then reads every record again; `now` is set all the
  // same. A table whose stamp (size and time of change) is not the one the last
  // writer of ours left in the index was changed by another DBF program: false, and
  // the index is built anew (see above). `now` may be the mark given as `since`.
  // Costs a few small reads and a file system call when nothing changed.
  bool changesSince(const ChangeMark& since, std::vector<std::uint32_t>& changed, ChangeMark& now);

  // Removes every record (exclusive open only); the memo file and index are emptied.
  void zap();

  // Read-only state and what was found while opening.
  bool readOnly() const;
  const std::string& readOnlyReason() const;
  const std::vector<std::string>& warnings() const;

  // Flushes everything written to the disk.
  void flush();

  TableImpl& impl() { return *impl_; }

 private:
  explicit Table(std::unique_ptr<TableImpl> impl);
  std::unique_ptr<TableImpl> impl_;
};

}  // namespace xbase
