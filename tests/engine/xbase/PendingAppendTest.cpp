// Appends not yet posted: their blank records count at once, and their keys reach
// every tag by whichever way the append ends (posted, let go, its appender gone, or
// more appends under way than the index lists).

#include "engine/xbase/OfdLock.h"
#include "tests/engine/xbase/XbaseTestSupport.h"

#include <fcntl.h>

#include <algorithm>
#include <memory>
#include <signal.h>

namespace xbase {
namespace {

using test::TempFolder;

// CODE C8, KIND C4 with a tag over each: KIND is often left blank.
std::shared_ptr<Table> kindTable(const TempFolder& dir) {
  auto t = Table::create(dir.file("P.DBF"), {{"CODE", FieldType::Character, 8, 0}, {"KIND", FieldType::Character, 4, 0}});
  t->buildTags({{"CODE", "CODE", false}, {"KIND", "KIND+CODE", false}, {"BLANK", "KIND", false}});
  t.reset();
  return Table::open(dir.file("P.DBF"), OpenMode::Shared);
}

// Records of each tag in its order, read by a table of its own (as another
// workstation would).
std::vector<std::vector<std::uint32_t>> tagOrders(const std::string& path) {
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  std::vector<std::vector<std::uint32_t>> out;
  for (int order = 1; order <= 3; ++order) {
    c.setOrder(order);
    out.emplace_back();
    for (c.first(); !c.eof(); c.next()) out.back().push_back(c.recno());
  }
  return out;
}

TEST(PendingAppend, PostedWithItsKeysAsTheyAreAndBlankKeysToo) {
  TempFolder dir;
  auto t = kindTable(dir);
  Cursor c(t);
  // KIND stays blank: the tags over it get the blank key of a posted record.
  const struct {
    const char* code;
    const char* kind;
  } rows[] = {{"b", ""}, {"a", "X"}, {"c", ""}};
  for (const auto& row : rows) {
    c.append();
    c.setString("CODE", row.code);
    c.setString("KIND", row.kind);
    c.unlockRecord();
  }
  const auto orders = tagOrders(dir.file("P.DBF"));
  EXPECT_EQ(orders[0], (std::vector<std::uint32_t>{2, 1, 3}));
  EXPECT_EQ(orders[1], (std::vector<std::uint32_t>{1, 3, 2}));
  EXPECT_EQ(orders[2], (std::vector<std::uint32_t>{1, 3, 2}));
  c.setOrder("BLANK");
  EXPECT_TRUE(c.seek(""));
  EXPECT_EQ(c.recno(), 1u);
  EXPECT_EQ(c.keyCount(), 3u);
}

TEST(PendingAppend, BlankRecordsLetGoOrLeftByADeadAppenderReachEveryTag) {
  TempFolder dir;
  auto t = kindTable(dir);
  {
    Cursor c(t);
    c.append();
    c.setString("CODE", "a");
    c.unlockRecord();
    c.append();  // let go without a post: a blank record kept on purpose
    c.unlockRecord();
  }
  {
    Cursor c(t);
    c.append();  // its cursor goes away while holding it
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    auto own = Table::open(dir.file("P.DBF"), OpenMode::Shared);
    Cursor c(own);
    c.append();
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  close(ready[0]);
  close(ready[1]);
  {
    // Meanwhile others see its blank record in record order, held by its appender.
    auto other = Table::open(dir.file("P.DBF"), OpenMode::Shared);
    Cursor c(other);
    EXPECT_EQ(c.recordCount(), 4u);
    c.go(4);
    EXPECT_FALSE(c.eof());
    EXPECT_FALSE(c.deleted());
    EXPECT_FALSE(c.tryLockRecord());
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  {
    Cursor c(t);  // the next writer settles the dead appender's record
    c.append();
    c.setString("CODE", "b");
    c.unlockRecord();
  }
  Cursor c(t);
  c.go(4);
  EXPECT_TRUE(c.deleted());
  // Blank records first (by record number), the dead one hidden.
  const auto orders = tagOrders(dir.file("P.DBF"));
  EXPECT_EQ(orders[0], (std::vector<std::uint32_t>{2, 3, 1, 5}));
  EXPECT_EQ(orders[1], (std::vector<std::uint32_t>{2, 3, 1, 5}));
  EXPECT_EQ(orders[2], (std::vector<std::uint32_t>{1, 2, 3, 5}));
}

TEST(PendingAppend, MoreAppendsUnderWayThanTheIndexListsAllEndInEveryTag) {
  TempFolder dir;
  auto t = kindTable(dir);
  // Forty cursors each hold an append at once: more than the index lists.
  const int n = 40;
  std::vector<std::unique_ptr<Cursor>> cursors;
  for (int i = 0; i < n; ++i) {
    cursors.push_back(std::make_unique<Cursor>(t));
    cursors.back()->append();
  }
  EXPECT_EQ(t->recordCount(), std::uint32_t(n));
  // Every third is let go blank, the others posted in reverse.
  for (int i = n - 1; i >= 0; --i) {
    Cursor& c = *cursors[std::size_t(i)];
    if (i % 3 != 0) {
      char code[16];
      std::snprintf(code, sizeof code, "k%03d", i);
      c.setString("CODE", code);
      c.setString("KIND", i % 2 ? "ODD" : "");
    }
    c.unlockRecord();
  }
  cursors.clear();
  const auto orders = tagOrders(dir.file("P.DBF"));
  for (const auto& order : orders) {
    std::vector<std::uint32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::uint32_t> all(n);
    for (int i = 0; i < n; ++i) all[std::size_t(i)] = std::uint32_t(i + 1);
    EXPECT_EQ(sorted, all);  // every record once
  }
  Cursor c(t);
  c.setOrder("CODE");
  for (int i = 0; i < n; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "k%03d", i);
    EXPECT_EQ(c.seek(code), i % 3 != 0) << code;
    if (i % 3 != 0) {
      EXPECT_EQ(c.recno(), std::uint32_t(i + 1));
    }
  }
}

// How many keys each tag holds of the visible records, counted from its leaf pages
// (an entry left behind for a record counts too), by a table of its own; a table that
// finds its index unsound (an entry that does not match its record, say) builds it
// anew and says so: that is counted as -1.
std::vector<long> tagKeyCounts(const std::string& path) {
  auto t = Table::open(path, OpenMode::Shared);
  if (!t->warnings().empty()) return {-1};
  Cursor c(t);
  std::vector<long> out;
  for (int order = 1; order <= 3; ++order) {
    c.setOrder(order);
    out.push_back(long(c.keyCount()));
  }
  return out;
}

// However its blank record came to have keys or none (an index built anew while it was
// held, more appends under way than the index lists), a posted append leaves exactly
// one key per tag: its own.
TEST(PendingAppend, APostedAppendLeavesOneKeyPerTagWhateverHappenedWhileItWasHeld) {
  enum class Meanwhile { Nothing, IndexBuiltAnew, MoreAppendsThanListed };
  const struct {
    const char* name;
    Meanwhile meanwhile;
  } cases[] = {
      {"nothing else", Meanwhile::Nothing},
      {"the index built anew after another program changed a key", Meanwhile::IndexBuiltAnew},
      {"more appends under way than the index lists", Meanwhile::MoreAppendsThanListed},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TempFolder dir;
    const std::string path = dir.file("P.DBF");
    auto t = kindTable(dir);
    {
      Cursor first(t);
      first.append();
      first.setString("CODE", "a");
      first.setString("KIND", "X");
      first.unlockRecord();
    }
    const int held = k.meanwhile == Meanwhile::MoreAppendsThanListed ? 40 : 1;
    std::vector<std::unique_ptr<Cursor>> cursors;
    for (int i = 0; i < held; ++i) {
      cursors.push_back(std::make_unique<Cursor>(t));
      cursors.back()->append();
    }
    if (k.meanwhile == Meanwhile::IndexBuiltAnew) {
      // Another program gives record 1 another code in place: its key no longer
      // matches, so the next writer builds the index anew (with the held blank record).
      const int fd = ::open(path.c_str(), O_RDWR);
      ASSERT_GE(fd, 0);
      unsigned char head[12];
      ASSERT_EQ(pread(fd, head, sizeof head, 0), ssize_t(sizeof head));
      const off_t headerLength = off_t(head[8] | (head[9] << 8));
      ASSERT_EQ(pwrite(fd, "z", 1, headerLength + 1), 1);
      ::close(fd);
    }
    for (int i = held - 1; i >= 0; --i) {
      Cursor& c = *cursors[std::size_t(i)];
      char code[16];
      std::snprintf(code, sizeof code, "k%03d", i);
      c.setString("CODE", code);
      c.setString("KIND", i % 2 ? "ODD" : "");
      c.unlockRecord();
    }
    cursors.clear();
    const long records = held + 1;
    EXPECT_EQ(tagKeyCounts(path), (std::vector<long>{records, records, records}));
    Cursor c(t);
    c.setOrder("CODE");
    for (int i = 0; i < held; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "k%03d", i);
      EXPECT_TRUE(c.seek(code)) << code;
    }
    EXPECT_EQ(c.seek("z"), k.meanwhile == Meanwhile::IndexBuiltAnew);
  }
}

// Whether another process could take the file lock and these record locks now.
int freeInChild(const std::string& path, const std::vector<std::uint32_t>& records) {
  return test::inChild([&] {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    int taken = ofd::tryLock(fd, kFileLockByte, 1, ofd::LockType::Write) ? 1 : 0;
    for (std::uint32_t r : records) taken += ofd::tryLock(fd, kRecordLockBase + r, 1, ofd::LockType::Write) ? 1 : 0;
    return taken;
  });
}

TEST(PendingAppend, UnlockAfterAPostLetsGoOfTheFileLockAndEveryRecordLock) {
  TempFolder dir;
  auto t = kindTable(dir);
  const std::string path = dir.file("P.DBF");
  for (CommitLevel level : {CommitLevel::Normal, CommitLevel::Full}) {
    t->setCommitLevel(level);
    Cursor c(t);
    c.append();
    c.setString("CODE", "one");
    c.unlockRecord();  // posted and let go
    const std::uint32_t first = c.recno();
    EXPECT_EQ(freeInChild(path, {first}), 2);
    // Two records held: both go, and the file lock.
    c.append();
    c.setString("CODE", "two");
    c.post();
    const std::uint32_t second = c.recno();
    c.go(first);
    c.lockRecord();
    c.setString("KIND", "K");
    EXPECT_EQ(freeInChild(path, {first, second}), 1);  // the file lock only
    c.unlockRecord();
    EXPECT_EQ(freeInChild(path, {first, second}), 3);
  }
}

// A cursor that appends in a loop without unlockRecord() holds the lock of the record
// it stands on, not of every record it appended: the earlier ones are free to any
// other process. A record the caller locked itself stays held; a blank one let go
// gets its keys.
TEST(PendingAppend, AppendsInALoopHoldOnlyTheLatestAppendsLock) {
  TempFolder dir;
  auto t = kindTable(dir);
  const std::string path = dir.file("P.DBF");
  Cursor c(t);
  const std::uint32_t n = 300;
  std::vector<std::uint32_t> earlier;
  for (std::uint32_t i = 1; i <= n; ++i) {
    c.append();
    c.setString("CODE", "k" + std::to_string(i));
    c.post();
    if (i < n) earlier.push_back(i);
  }
  EXPECT_TRUE(c.locked());
  // How many of the earlier records another process finds locked (an exit status
  // holds no more than 255).
  const int held = test::inChild([&] {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    int n = 0;
    for (std::uint32_t r : earlier) n += ofd::tryLock(fd, kRecordLockBase + r, 1, ofd::LockType::Write) ? 0 : 1;
    return std::min(n, 255);
  });
  EXPECT_EQ(held, 0);
  EXPECT_EQ(freeInChild(path, {n}), 1);  // the latest is held, the file lock free

  // Locked by the caller on purpose: kept through the next append.
  c.lockRecord();
  c.append();
  c.setString("CODE", "kept");
  c.post();
  EXPECT_EQ(freeInChild(path, {n, n + 1}), 1);

  // Appended and left blank: let go at the next append with its keys.
  c.append();
  const std::uint32_t blank = c.recno();
  c.append();
  c.setString("CODE", "last");
  EXPECT_EQ(freeInChild(path, {n + 1, blank}), 3);  // the file lock, the one before and the blank one
  EXPECT_EQ(freeInChild(path, {n}), 1);             // still the caller's
  c.unlockRecord();
  EXPECT_EQ(freeInChild(path, {n, n + 1, blank, blank + 1}), 5);
  for (const auto& order : tagOrders(path)) EXPECT_EQ(order.size(), std::size_t(blank + 1));
}

}  // namespace
}  // namespace xbase

namespace xbase {
namespace {

// An append whose appender lives is never taken for a dead appender's: writers through
// another cursor of its table, through the same table opened again in its process, and
// an opener leave its record as it is, and its post then gives it its keys, once.
TEST(PendingAppend, ALiveAppendIsNeverSettledByWritersOrOpenersOfItsOwnProcess) {
  struct Case {
    const char* what;
    bool sameTable;  // the writers use the appender's table, else one opened again
  };
  for (const Case& c : {Case{"another cursor of its table", true}, Case{"the table opened again", false}}) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    auto t = kindTable(dir);
    const std::string path = dir.file("P.DBF");
    Cursor appender(t);
    appender.append();  // record 1, held and blank on the disk
    appender.setString("CODE", "live");
    auto again = c.sameTable ? t : Table::open(path, OpenMode::Shared);
    for (int i = 0; i < 2; ++i) {
      Cursor w(again);
      w.append();
      w.setString("CODE", "w" + std::to_string(i));
      w.unlockRecord();
      Cursor other(again);
      other.go(2);
      other.setString("KIND", "K" + std::to_string(i));
      other.unlockRecord();
    }
    {
      auto opener = Table::open(path, OpenMode::Shared);
      Cursor seen(opener);
      seen.go(1);
      EXPECT_FALSE(seen.deleted());
      EXPECT_FALSE(seen.tryLockRecord());  // still its appender's
    }
    appender.unlockRecord();
    auto fresh = Table::open(path, OpenMode::Shared);
    Cursor r(fresh);
    r.go(1);
    EXPECT_FALSE(r.deleted());
    EXPECT_EQ(r.getString("CODE"), "live    ");
    r.setOrder("CODE");
    ASSERT_TRUE(r.seek("live"));
    EXPECT_EQ(r.recno(), 1u);
    // One key per record in every tag: none left behind by a record taken for dead.
    for (auto order : tagOrders(path)) {
      std::sort(order.begin(), order.end());
      EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 3}));
    }
  }
}

}  // namespace
}  // namespace xbase

namespace xbase {
namespace {

// Another process appends record after record (the call log's way) while this one
// looks at the newest record as a call log's re-read does, taking no file lock: a
// record it meets blank is always held by its appender. One it could lock while still
// blank would be taken for one a dead appender left, and never looked at again.
TEST(PendingAppend, ABlankRecordAnotherProcessIsAppendingIsAlwaysHeld) {
  TempFolder dir;
  kindTable(dir).reset();
  const std::string path = dir.file("P.DBF");
  const int appends = 20000;
  const pid_t appender = test::startAppender(path, appends, false);
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  int blanksSeen = 0, freeBlanks = 0;
  std::uint32_t at = 0;
  test::watchNewestRecord(appender, c, [&](std::uint32_t n) {
    if (!c.getTrimmed("CODE").empty()) return;
    ++blanksSeen;
    if (!c.tryLockRecord()) return;
    c.go(n);
    if (c.getTrimmed("CODE").empty()) ++freeBlanks, at = n;
    c.unlockRecord();
  });
  std::printf("blank newest records seen: %d, of them free to lock while blank: %d\n", blanksSeen, freeBlanks);
  EXPECT_EQ(freeBlanks, 0) << "record " << at << " was blank and not held while its appender was at work";
  EXPECT_EQ(c.recordCount(), std::uint32_t(appends));
}

}  // namespace
}  // namespace xbase
