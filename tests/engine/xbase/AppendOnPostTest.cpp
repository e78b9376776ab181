// A new record appended at its post: nothing of it is in the file before, and the
// post writes it whole, with the count and its keys, in one step.

#include "engine/xbase/OfdLock.h"
#include "tests/engine/xbase/XbaseTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>

#include <set>

namespace xbase {
namespace {

using test::TempFolder;

// CODE C8, KIND C4, NOTE memo; tags over CODE and KIND+CODE.
void makeTable(const std::string& path) {
  auto t = Table::create(path, {{"CODE", FieldType::Character, 8, 0},
                                {"KIND", FieldType::Character, 4, 0},
                                {"NOTE", FieldType::Memo, 10, 0}});
  t->buildTags({{"CODE", "CODE", false}, {"KIND", "KIND+CODE", false}});
}

// What another workstation sees: the count, and the codes in each tag's order.
struct Seen {
  std::uint32_t count = 0;
  std::vector<std::string> byCode, byKind;
};
Seen seenElsewhere(const std::string& path) {
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  Seen s;
  s.count = c.recordCount();
  c.setOrder("CODE");
  for (c.first(); !c.eof(); c.next()) s.byCode.push_back(c.getTrimmed("CODE"));
  c.setOrder("KIND");
  for (c.first(); !c.eof(); c.next()) s.byKind.push_back(c.getTrimmed("CODE"));
  return s;
}

// Whether another process can take this record's lock now.
bool freeElsewhere(const std::string& path, std::uint32_t recno) {
  return test::inChild([&] {
           const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
           return ofd::tryLock(fd, kRecordLockBase + recno, 1, ofd::LockType::Write) ? 1 : 0;
         }) == 1;
}

TEST(AppendOnPost, NothingIsInTheFileUntilThePostWritesItWholeWithItsKeys) {
  TempFolder dir;
  const std::string path = dir.file("T.DBF");
  makeTable(path);
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  c.append();  // an earlier record, the usual way
  c.setString("CODE", "b");
  c.setString("KIND", "Y");
  c.unlockRecord();
  const auto sizeBefore = std::filesystem::file_size(path);

  c.appendOnPost();
  EXPECT_EQ(c.recno(), 0u);
  EXPECT_FALSE(c.eof());
  EXPECT_TRUE(c.locked());
  EXPECT_EQ(c.getTrimmed("CODE"), "");
  c.setString("CODE", "a");
  c.setString("KIND", "Z");
  c.setMemo("NOTE", "메모 한 줄");
  EXPECT_EQ(seenElsewhere(path).count, 1u);
  EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);

  c.unlockRecord();
  EXPECT_EQ(c.recno(), 2u);
  EXPECT_EQ(c.getTrimmed("CODE"), "a");
  const Seen after = seenElsewhere(path);
  EXPECT_EQ(after.count, 2u);
  EXPECT_EQ(after.byCode, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(after.byKind, (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(freeElsewhere(path, 2));

  auto other = Table::open(path, OpenMode::Shared);
  Cursor o(other);
  o.go(2);
  EXPECT_EQ(o.getMemo("NOTE"), "메모 한 줄");
  o.setOrder("CODE");
  EXPECT_TRUE(o.seek("a"));
  EXPECT_EQ(o.recno(), 2u);
}

// Every way a pending new record ends: written (held or not) or dropped.
TEST(AppendOnPost, EachWayOfEndingTheNewRecord) {
  const struct {
    const char* name;
    std::function<void(Cursor&)> end;
    bool written, held;
  } cases[] = {
      {"post", [](Cursor& c) { c.post(); }, true, true},
      {"commit", [](Cursor& c) { c.commit(); }, true, true},
      {"unlockRecord", [](Cursor& c) { c.unlockRecord(); }, true, false},
      {"a move", [](Cursor& c) { c.go(1); }, true, true},
      // The next new record lets go of this one's lock, as the next append() does.
      {"another new record (dropped after)",
       [](Cursor& c) {
         c.appendOnPost();
         c.cancel();
       },
       true, false},
      {"cancel", [](Cursor& c) { c.cancel(); }, false, false},
      {"remove", [](Cursor& c) { c.remove(); }, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TempFolder dir;
    const std::string path = dir.file("T.DBF");
    makeTable(path);
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    c.append();
    c.setString("CODE", "first");
    c.unlockRecord();

    c.appendOnPost();
    c.setString("CODE", "new");
    k.end(c);
    const Seen s = seenElsewhere(path);
    if (k.written) {
      EXPECT_EQ(s.count, 2u);
      EXPECT_EQ(s.byCode, (std::vector<std::string>{"first", "new"}));
      EXPECT_EQ(freeElsewhere(path, 2), !k.held);
    } else {
      EXPECT_EQ(s.count, 1u);
      EXPECT_EQ(s.byCode, (std::vector<std::string>{"first"}));
      EXPECT_TRUE(c.eof());
      // Nothing left pending: the next append takes record 2, and nothing posts later.
      c.appendOnPost();
      c.setString("CODE", "later");
      c.unlockRecord();
      EXPECT_EQ(c.recno(), 2u);
      EXPECT_EQ(seenElsewhere(path).byCode, (std::vector<std::string>{"first", "later"}));
    }
    c.unlockRecord();
    EXPECT_TRUE(freeElsewhere(path, 2));
  }
}

// The file lock taken elsewhere for longer than the post waits: the post fails with
// nothing written, and the same new record goes in once when tried again.
TEST(AppendOnPost, APostThatCannotHaveTheFileLockWritesNothingAndCanBeTriedAgain) {
  TempFolder dir;
  const std::string path = dir.file("T.DBF");
  makeTable(path);
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  c.setLockTimeout(200);
  c.appendOnPost();
  c.setString("CODE", "once");
  {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_TRUE(ofd::tryLock(fd, kFileLockByte, 1, ofd::LockType::Write));
    EXPECT_THROW(c.unlockRecord(), Error);
    EXPECT_EQ(seenElsewhere(path).count, 0u);
    EXPECT_EQ(c.recno(), 0u);
    EXPECT_EQ(c.getTrimmed("CODE"), "once");
    ofd::forget(fd);
    ::close(fd);
  }
  c.unlockRecord();
  const Seen s = seenElsewhere(path);
  EXPECT_EQ(s.count, 1u);
  EXPECT_EQ(s.byCode, (std::vector<std::string>{"once"}));
}

// Another process reading the newest record while new records go in never meets one
// blank: each is there whole or not at all.
TEST(AppendOnPost, AnotherProcessNeverMeetsANewRecordBlank) {
  TempFolder dir;
  const std::string path = dir.file("T.DBF");
  makeTable(path);
  const int appends = 5000;
  const pid_t appender = test::startAppender(path, appends, true);
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  int looks = 0, blanks = 0;
  std::uint32_t at = 0;
  const int status = test::watchNewestRecord(appender, c, [&](std::uint32_t n) {
    ++looks;
    if (c.getTrimmed("CODE") != test::code(int(n))) ++blanks, at = n;
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::printf("newest record looked at %d times\n", looks);
  EXPECT_EQ(blanks, 0) << "record " << at << " was met without its code";
  const Seen s = seenElsewhere(path);
  EXPECT_EQ(s.count, std::uint32_t(appends));
  EXPECT_EQ(s.byCode.size(), std::size_t(appends));
}

// Two processes adding at once: every record once, under its own number, in both tags.
TEST(AppendOnPost, TwoProcessesAddingAtOnceEachGetTheirOwnRecords) {
  TempFolder dir;
  const std::string path = dir.file("T.DBF");
  makeTable(path);
  const int each = 1500;
  auto add = [&](int from) {
    return [&, from] {
      auto t = Table::open(path, OpenMode::Shared);
      Cursor c(t);
      for (int i = from; i < from + each; ++i) {
        c.appendOnPost();
        c.setString("CODE", test::code(i));
        c.setString("KIND", i % 2 ? "odd" : "even");
        c.post();  // held, then let go at the next new record
      }
      c.unlockRecord();
      return 0;
    };
  };
  pid_t a = fork();
  if (a == 0) _exit(add(1)());
  pid_t b = fork();
  if (b == 0) _exit(add(1 + each)());
  int sa = 0, sb = 0;
  waitpid(a, &sa, 0);
  waitpid(b, &sb, 0);
  ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0);
  ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0);
  const Seen s = seenElsewhere(path);
  EXPECT_EQ(s.count, std::uint32_t(2 * each));
  ASSERT_EQ(s.byCode.size(), std::size_t(2 * each));
  for (int i = 1; i <= 2 * each; ++i) EXPECT_EQ(s.byCode[std::size_t(i - 1)], test::code(i));
  EXPECT_EQ(std::set<std::string>(s.byKind.begin(), s.byKind.end()).size(), std::size_t(2 * each));
}

// A program killed with its new record still pending leaves nothing behind.
TEST(AppendOnPost, AProgramKilledBeforeThePostLeavesNothing) {
  TempFolder dir;
  const std::string path = dir.file("T.DBF");
  makeTable(path);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    c.append();
    c.setString("CODE", "saved");
    c.unlockRecord();
    c.appendOnPost();
    c.setString("CODE", "pending");
    c.setMemo("NOTE", "쓰는 중");
    if (write(ready[1], "x", 1) != 1) _exit(98);
    pause();
    _exit(0);
  }
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);

  auto t = Table::open(path, OpenMode::Shared);
  EXPECT_TRUE(t->warnings().empty());
  const Seen s = seenElsewhere(path);
  EXPECT_EQ(s.count, 1u);
  EXPECT_EQ(s.byCode, (std::vector<std::string>{"saved"}));
}

// The record written but its keys refused (the index cannot grow: the process may
// write no file past the table's new end): the post fails, and the record is marked
// deleted again, so that nothing stands in the table as if saved.
TEST(AppendOnPost, ARecordWhoseKeysCannotBeWrittenIsMarkedDeletedAgain) {
  TempFolder dir;
  const std::string path = dir.file("T.DBF");
  makeTable(path);
  const std::uintmax_t tableSize = std::filesystem::file_size(path);
  ASSERT_GT(std::filesystem::file_size(dir.file("T.NSX")), tableSize + 512);
  const int rc = test::inChild([&] {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending us
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = rlim_t(tableSize + 256);
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return 2;
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    c.appendOnPost();
    c.setString("CODE", "nokeys");
    try {
      c.unlockRecord();
    } catch (const Error&) {
      return c.recno() == 0 && c.getTrimmed("CODE") == "nokeys" ? 0 : 3;  // still pending
    }
    return 4;  // written as if nothing went wrong
  });
  ASSERT_EQ(rc, 0);
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  ASSERT_EQ(c.recordCount(), 1u);
  c.go(1);
  EXPECT_TRUE(c.deleted());
  EXPECT_EQ(c.getTrimmed("CODE"), "nokeys");
  const Seen s = seenElsewhere(path);
  EXPECT_TRUE(s.byCode.empty());
}

// Another DBF program adds records and packs the table while a new record is pending:
// the new record goes after what is there at its post, and nothing of the other
// program's is overwritten.
TEST(AppendOnPost, AnotherProgramsAppendsAndPackBeforeThePostAreKept) {
  if (!test::pythonDbfReady()) GTEST_SKIP() << "python3-dbf is not installed";
  TempFolder dir;
  const std::string path = dir.file("T.DBF");
  makeTable(path);
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  for (const char* code : {"a1", "a2", "a3"}) {
    c.append();
    c.setString("CODE", code);
    c.unlockRecord();
  }
  c.appendOnPost();
  c.setString("CODE", "ours");
  test::runPython("append " + path + " CODE py1");
  test::runPython("pack " + path + " 1 1");  // a1 goes: the others move up
  test::runPython("append " + path + " CODE py2");
  c.unlockRecord();
  EXPECT_EQ(c.recno(), 5u);
  const Seen s = seenElsewhere(path);
  EXPECT_EQ(s.count, 5u);
  EXPECT_EQ(s.byCode, (std::vector<std::string>{"a2", "a3", "ours", "py1", "py2"}));
  auto again = Table::open(path, OpenMode::Shared);
  Cursor o(again);
  const char* const inOrder[] = {"a2", "a3", "py1", "py2", "ours"};
  for (std::uint32_t r = 1; r <= 5; ++r) {
    o.go(r);
    EXPECT_EQ(o.getTrimmed("CODE"), inOrder[r - 1]) << r;
  }
}

}  // namespace
}  // namespace xbase
