#pragma once
// A cursor: a current record, an order, an optional scope and filter, and a record
// buffer for changes. Any number of cursors may work on one Table; each has its own
// position and its own locks (see Table.h).
//
// Visibility: deleted records are hidden from every view (navigation, seek, counts
// other than Table::recordCount()). A filter hides records for which it is not true.
// A scope limits an index order to keys between top and bottom (prefix compare).
//
// Positioning: first/last/next/prior/skip move in the current order. Running past
// the end puts the cursor at EOF (recno() = recordCount() + 1, an empty record
// buffer); running before the first record sets BOF and stays on the first record,
// as xBase does. go(n) positions on record n whatever the order, filter or scope
// (deleted records included; deleted() tells); go() to a number outside
// 1..recordCount() puts the cursor at EOF.
//
// Seek (index order only; Error(Kind::General) in record order): the key is the
// encoded key bytes of the tag (see keyText/keyNumber below); a shorter key is a
// prefix. seek() lands on the first visible record whose key starts with the given
// key and returns true. Otherwise it returns false and lands, with soft seek, on the
// first visible record whose key is greater (EOF when there is none) and, without
// soft seek, at EOF. Under an active filter or scope, "visible" includes passing
// them: the seek lands on the first record at or after the key that also passes the
// filter, and found is true only when that record's key still starts with the key.
//
// Changes: set*() writes into the record buffer of the current record. post()
// writes the buffer and every tag's key; it locks the record for the duration of the
// write when the cursor does not hold its lock. unlockRecord() posts pending changes
// first. Navigating with pending changes posts them first. A failed post leaves the
// record and its keys as they were, and the changes pending until cancel(). Pending
// changes wait for their record's lock once: a post tried again (explicitly, by
// navigating, or by the destructor, which drops what it cannot post) only gets what
// is left of the lock timeout since the first try, so one change never waits longer
// than the timeout in all. Text is CP949 bytes, cut to the field width.
// Numbers are written right-aligned with the field's decimals; a number that does
// not fit the field throws Error(Kind::General) and changes nothing. Text for a
// typed field must be of its type (N a number that fits, D a real YYYYMMDD date, L
// one of T F Y N ?; a blank always fits), else Error(Kind::General) and no change.

#include "engine/xbase/Error.h"
#include "engine/xbase/Table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

class CursorImpl;

class Cursor {
 public:
  explicit Cursor(std::shared_ptr<Table> table);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  Table& table();

  // Order: 0 = record-number order, 1..n = the tags in their order.
  // setOrder(name) throws Error(Kind::NotFound) for an unknown tag. Changing the
  // order keeps the current record.
  void setOrder(int order);
  void setOrder(const std::string& tagName);
  int order() const;
  std::string orderName() const;  // empty for record order
  // Width of the current tag's key in bytes (0 in record order).
  int keyWidth() const;
  bool numericKey() const;  // the current tag's key is a number

  // Navigation.
  void first();
  void last();
  void next();
  void prior();
  void skip(long n);
  void go(std::uint32_t recno);
  // Re-reads the header and drops what was read ahead (the position is kept).
  void refresh();
  bool bof() const;
  bool eof() const;
  std::uint32_t recno() const;
  bool deleted() const;
  std::uint32_t recordCount();  // physical count, deleted records included

  // Seek in the current tag (see above). keyText pads nothing: a key shorter than
  // the tag's width is a prefix. keyNumber encodes a number for a numeric tag.
  bool seek(std::string_view key, bool soft = true);
  bool seekNumber(double value, bool soft = true);
  bool found() const;  // the result of the last seek

  // Scope on the current tag (prefix compare against the key bytes); cleared by
  // setOrder(). An empty top or bottom leaves that end open.
  void setScope(std::string_view top, std::string_view bottom);
  void clearScope();

  // Filter: an xBase expression (see Expression.h). Throws Error(Kind::Syntax) on a
  // bad expression; the filter in force then stays as it was. The position is kept
  // (call first() or last() to move onto a visible record).
  void setFilter(const std::string& expression);
  void clearFilter();
  const std::string& filter() const;
  // Visible records (not deleted, passing filter and scope) in the current order.
  // Moves nothing.
  std::uint32_t filteredCount();

  // Field access. Names are case-insensitive; an unknown name throws
  // Error(Kind::NotFound). At EOF every field reads as blank. Loops read through
  // handles (field(), see Table.h): resolved once, no name lookup per read, and
  // view() allocates nothing.
  Field field(std::string_view name) const;  // Error(Kind::NotFound) when absent
  // The stored bytes of the current record (blanks kept; viewTrimmed without
  // trailing blanks), valid until the cursor moves or the record changes.
  std::string_view view(const Field& field) const;
  std::string_view viewTrimmed(const Field& field) const;
  std::string_view view(std::string_view field) const;
  std::string getString(const Field& field) const;
  std::string getTrimmed(const Field& field) const;
  double getNumber(const Field& field) const;
  std::string getDate(const Field& field) const;
  bool getLogical(const Field& field) const;
  std::string getMemo(const Field& field) const;
  void setString(const Field& field, std::string_view value);
  void setNumber(const Field& field, double value);
  void setDate(const Field& field, std::string_view yyyymmdd);
  void setLogical(const Field& field, bool value);
  void setMemo(const Field& field, std::string_view text);

  std::string getString(std::string_view field) const;      // raw bytes, blanks kept
  std::string getTrimmed(std::string_view field) const;     // trailing blanks removed
  double getNumber(std::string_view field) const;           // blank reads as 0
  std::string getDate(std::string_view field) const;        // "YYYYMMDD" or blank
  bool getLogical(std::string_view field) const;            // T/t/Y/y
  // Error(Kind::Corrupt) when the memo cannot be read: its pointer lies past the end
  // of the memo file or is not a number.
  std::string getMemo(std::string_view field) const;
  // The whole record as stored (delete flag first).
  std::string recordBytes() const;

  // Changes.
  void lockRecord();    // waits up to the lock timeout; Error(Locked) on failure
  bool tryLockRecord(); // no wait
  void unlockRecord();  // posts pending changes first
  bool locked() const;  // this cursor holds the current record's lock
  void setString(std::string_view field, std::string_view value);
  void setNumber(std::string_view field, double value);
  void setDate(std::string_view field, std::string_view yyyymmdd);
  void setLogical(std::string_view field, bool value);
  void setMemo(std::string_view field, std::string_view text);
  bool modified() const;
  void cancel();  // drops pending changes
  // Appends a blank record and positions on it, holding its lock. The record counts
  // at once (other processes see a blank, locked record until it is posted, in index
  // order once posted; see Table.h for an appender that dies first). The lock that
  // an earlier append() of this cursor took is let go here (a record left blank is
  // let go as unlockRecord() does), unless the caller locked that record itself
  // (lockRecord() or tryLockRecord() on it): a loop of appends holds one record lock.
  void append();
  // Starts a new record that the next post (post(), commit(), unlockRecord(), or a
  // move, as for any change) appends whole: the record with what was set, the count
  // and its keys in one step, so that no other process ever meets it blank and a
  // program that stops before the post leaves nothing behind. Until then the record is
  // not in the table: recno() is 0, locked() is true (nobody else can reach it), and
  // cancel() or remove() drops it. After the post the cursor stands on it, holding its
  // lock as after append(), unless the post was unlockRecord()'s. A post that fails
  // leaves nothing saved (a record written without its keys is marked deleted again)
  // and the new record pending; only a sync that fails under full commit comes after
  // the record is complete, and leaves the cursor on it, as a post's does.
  void appendOnPost();
  void post();
  void commit();  // post(), then flush to disk under CommitLevel::Full
  // Marks the current record deleted (locks it for the write when not held).
  void remove();

  // Lock wait of this cursor in milliseconds (the table's by default).
  void setLockTimeout(int milliseconds);
  int lockTimeout() const;

  // Places in the current tag, for lists that stand for a whole tag (index order
  // only; Error(Kind::General) in record order). The keys counted are those of the
  // visible records within the scope, in the tag's order, as first()/next() reach
  // them. Without a filter and on a tag that is not unique, they read the tag's leaf
  // pages and the delete flags of the records (once, then only what changed since),
  // never the records behind the keys; otherwise they walk the records.
  //   keyCount(): how many keys.
  //   goKey(n): moves to the n-th key (0-based); false and EOF past the last.
  //   keyIndex(): the place of the current record among the keys; -1 at EOF, on a
  //   deleted record or one outside the scope.
  //   keyRecords(n, count): the record numbers of the keys n, n+1, ... (fewer at the
  //   end); moves nothing.
  std::uint32_t keyCount();
  bool goKey(std::uint32_t n);
  std::int64_t keyIndex();
  std::vector<std::uint32_t> keyRecords(std::uint32_t n, std::uint32_t count);

 private:
  std::unique_ptr<CursorImpl> impl_;
};

// Key encoders for seek() and setScope().
// Text: the CP949 bytes as given (the tag pads with blanks to its width).
// Number: 8 bytes that sort like the numbers.
std::string numberKey(double value);

}  // namespace xbase
