// Several processes on one table: locks, visibility without reopening, exclusive
// opens, and a process killed while appending.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace xbase {
namespace {

using test::inChild;
using test::TempFolder;

std::shared_ptr<Table> callLog(const TempFolder& dir, int rows) {
  {
    auto t = Table::create(dir.file("KVCIDT.DBF"), test::callLogFields());
    t->buildTags(test::callLogTags());
    Cursor c(t);
    for (int i = 0; i < rows; ++i) {
      c.append();
      char d[16], s[32];
      std::snprintf(d, sizeof d, "2024.01.%02d", i % 28 + 1);
      std::snprintf(s, sizeof s, "s%06d", i);
      c.setString("CIDDATE", d);
      c.setString("CIDTIME", "10:00");
      c.setString("CIDSNUM", s);
      c.post();
    }
    c.unlockRecord();
  }
  return Table::open(dir.file("KVCIDT.DBF"), OpenMode::Shared);
}

// A pipe to let a child say when it holds its lock.
struct Signal {
  int fds[2];
  Signal() { if (pipe(fds) != 0) throw std::runtime_error("pipe"); }
  ~Signal() { close(fds[0]); close(fds[1]); }
  void send() { char c = 1; (void)!write(fds[1], &c, 1); }
  void wait() { char c; (void)!read(fds[0], &c, 1); }
};

TEST(Sharing, RecordLockOfAnotherProcessFailsWithTheMessageAfterTheWait) {
  TempFolder dir;
  auto t = callLog(dir, 3);
  Signal locked, done;
  pid_t pid = fork();
  if (pid == 0) {
    auto ct = Table::open(dir.file("KVCIDT.DBF"), OpenMode::Shared);
    Cursor c(ct);
    c.go(2);
    c.lockRecord();
    locked.send();
    done.wait();
    _exit(0);
  }
  locked.wait();
  Cursor c(t);
  c.setLockTimeout(1000);
  c.go(2);
  auto start = std::chrono::steady_clock::now();
  try {
    c.lockRecord();
    ADD_FAILURE() << "locked a record another process holds";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::Locked);
    EXPECT_STREQ(e.what(), "Record Lock Failure. May be locked by another user or task.");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  // Another record is free; a change of record 2 waits for the lock as well.
  c.go(3);
  EXPECT_NO_THROW(c.lockRecord());
  c.unlockRecord();
  c.go(2);
  c.setString("CIDNAME", "x");
  EXPECT_THROW(c.post(), Error);
  c.cancel();
  done.send();
  waitpid(pid, nullptr, 0);
  EXPECT_NO_THROW(c.lockRecord());  // the lock went with the process
}

// A change of a record another process holds waits the lock timeout once: trying it
// again, by navigating or by letting the cursor go, does not wait a second time.
TEST(Sharing, AChangeOfAHeldRecordWaitsTheTimeoutOnceInAll) {
  TempFolder dir;
  auto t = callLog(dir, 3);
  Signal locked, done;
  pid_t pid = fork();
  if (pid == 0) {
    auto ct = Table::open(dir.file("KVCIDT.DBF"), OpenMode::Shared);
    Cursor c(ct);
    c.go(2);
    c.lockRecord();
    locked.send();
    done.wait();
    _exit(0);
  }
  locked.wait();
  const auto record2 = [&] {
    Cursor check(t);
    check.go(2);
    return check.recordBytes();
  };
  const std::string before = record2();
  using Ms = std::chrono::milliseconds;
  const int timeout = 1000;
  struct Case {
    const char* name;
    std::function<void(Cursor&)> change, after;  // the change, then what tries it again
  };
  const auto setName = [](Cursor& c) { c.setString("CIDNAME", "changed"); };
  const Case cases[] = {
      {"post, then next", [&](Cursor& c) { setName(c); c.post(); }, [](Cursor& c) { c.next(); }},
      {"unlockRecord, then go", [&](Cursor& c) { setName(c); c.unlockRecord(); }, [](Cursor& c) { c.go(1); }},
      {"commit, then post again", [&](Cursor& c) { setName(c); c.commit(); }, [](Cursor& c) { c.post(); }},
      {"remove, then first", [](Cursor& c) { c.remove(); }, [](Cursor& c) { c.first(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = std::make_unique<Cursor>(t);
    c->setLockTimeout(timeout);
    c->go(2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(k.change(*c), Error);
    EXPECT_GE(std::chrono::steady_clock::now() - start, Ms(timeout - 100));
    try {
      k.after(*c);
      ADD_FAILURE() << "the change went through while the record is held";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), Error::Kind::Locked);
    }
    c.reset();  // the destructor tries once more
    EXPECT_LT(std::chrono::steady_clock::now() - start, Ms(timeout + timeout / 2));
    EXPECT_EQ(record2(), before);
  }
  // Changes kept after a failed post go through once the holder lets go.
  Cursor c(t);
  c.setLockTimeout(timeout);
  c.go(2);
  setName(c);
  EXPECT_THROW(c.post(), Error);
  done.send();
  waitpid(pid, nullptr, 0);
  c.post();
  Cursor check(t);
  check.go(2);
  EXPECT_EQ(check.getTrimmed("CIDNAME"), "changed");
}

// Within one process, locks belong to the cursor (or table) that took them and go
// with it.
TEST(Sharing, LocksOfOneProcessBelongToTheirCursorAndGoWithIt) {
  TempFolder dir;
  {
    auto t = callLog(dir, 3);
    auto a = std::make_unique<Cursor>(t);
    Cursor b(t);
    b.setLockTimeout(0);
    a->go(2);
    a->lockRecord();
    b.go(2);
    EXPECT_FALSE(b.tryLockRecord());
    EXPECT_THROW(b.lockRecord(), Error);
    b.go(3);
    EXPECT_TRUE(b.tryLockRecord());  // another record is free
    b.unlockRecord();
    a.reset();  // the cursor goes with its lock
    b.go(2);
    EXPECT_TRUE(b.tryLockRecord());
    b.unlockRecord();
    // Another open of the same file in this process is another holder as well.
    auto second = Table::open(dir.file("KVCIDT.DBF"), OpenMode::Shared);
    Cursor c(second);
    c.go(2);
    b.lockRecord();
    EXPECT_FALSE(c.tryLockRecord());
    b.unlockRecord();
    EXPECT_TRUE(c.tryLockRecord());
    c.unlockRecord();
    EXPECT_THROW(Table::open(dir.file("KVCIDT.DBF"), OpenMode::Exclusive), Error);
  }
  // Every table and cursor gone: nothing of theirs is held any more.
  EXPECT_NO_THROW(Table::open(dir.file("KVCIDT.DBF"), OpenMode::Exclusive));
}

TEST(Sharing, AnotherProcessesAppendsAndChangesAreSeenWithoutReopening) {
  TempFolder dir;
  auto t = callLog(dir, 5);
  Cursor c(t);
  c.setOrder("CIDDATE");
  c.last();
  const std::uint32_t before = c.recordCount();
  int rc = inChild([&] {
    auto ct = Table::open(dir.file("KVCIDT.DBF"), OpenMode::Shared);
    Cursor w(ct);
    w.append();
    w.setString("CIDDATE", "2099.12.31");
    w.setString("CIDSNUM", "late");
    w.commit();
    w.unlockRecord();
    w.go(1);
    w.lockRecord();
    w.setString("CIDNAME", "changed");
    w.unlockRecord();
    return 0;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(c.recordCount(), before + 1);
  c.last();  // in index order
  EXPECT_EQ(c.recno(), before + 1);
  EXPECT_EQ(c.getTrimmed("CIDSNUM"), "late");
  c.setOrder("CIDSNUM");
  EXPECT_TRUE(c.seek("late"));
  c.go(1);
  EXPECT_EQ(c.getTrimmed("CIDNAME"), "changed");
  // The call-log refresh: go to the known count, then walk on in date order.
  c.setOrder("CIDDATE");
  c.go(before);
  c.next();
  EXPECT_EQ(c.recno(), before + 1);
}

TEST(Sharing, ExclusiveOpenIsRefusedWhileOthersHaveTheTableOpen) {
  TempFolder dir;
  auto t = callLog(dir, 1);
  int rc = inChild([&] {
    try {
      Table::open(dir.file("KVCIDT.DBF"), OpenMode::Exclusive);
    } catch (const Error& e) {
      return e.kind() == Error::Kind::Exclusive ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(rc, 0);
  t.reset();
  auto x = Table::open(dir.file("KVCIDT.DBF"), OpenMode::Exclusive);
  rc = inChild([&] {
    try {
      Table::open(dir.file("KVCIDT.DBF"), OpenMode::Shared);
    } catch (const Error& e) {
      return e.kind() == Error::Kind::Exclusive ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(rc, 0);
}

TEST(Sharing, TwoProcessesAppendingTogetherLoseNothing) {
  TempFolder dir;
  callLog(dir, 0);
  auto writer = [&](char who) {
    return [&, who] {
      auto ct = Table::open(dir.file("KVCIDT.DBF"), OpenMode::Shared);
      Cursor w(ct);
      for (int i = 0; i < 300; ++i) {
        w.append();
        char s[32];
        std::snprintf(s, sizeof s, "%c%05d", who, i);
        w.setString("CIDSNUM", s);
        w.setString("CIDDATE", s);
        w.unlockRecord();
      }
      return 0;
    };
  };
  pid_t a = fork();
  if (a == 0) _exit(writer('a')());
  int rc = inChild(writer('b'));
  int st = 0;
  waitpid(a, &st, 0);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(WEXITSTATUS(st), 0);
  auto t = Table::open(dir.file("KVCIDT.DBF"), OpenMode::Shared);
  EXPECT_EQ(t->recordCount(), 600u);
  Cursor c(t);
  c.setOrder("CIDSNUM");
  std::uint32_t n = 0;
  std::string prev;
  for (c.first(); !c.eof(); c.next(), ++n) {
    EXPECT_LT(prev, c.getString("CIDSNUM"));
    prev = c.getString("CIDSNUM");
  }
  EXPECT_EQ(n, 600u);
  EXPECT_TRUE(c.seek("a00299"));
  EXPECT_TRUE(c.seek("b00000"));
}

TEST(Sharing, ProcessKilledWhileAppendingLeavesEveryCompleteRecordFindable) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    TempFolder dir;
    callLog(dir, 10);
    Signal started;
    pid_t pid = fork();
    if (pid == 0) {
      auto ct = Table::open(dir.file("KVCIDT.DBF"), OpenMode::Shared);
      Cursor w(ct);
      for (int i = 0;; ++i) {
        w.append();
        char s[32];
        std::snprintf(s, sizeof s, "k%07d", i);
        w.setString("CIDSNUM", s);
        w.setString("CIDDATE", "2024.02.01");
        w.unlockRecord();
        if (i == 20) started.send();
      }
    }
    started.wait();
    std::this_thread::sleep_for(std::chrono::microseconds(300 + round * 997));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    auto t = Table::open(dir.file("KVCIDT.DBF"), OpenMode::Shared);
    EXPECT_FALSE(t->readOnly()) << t->readOnlyReason();
    std::string warnings;
    for (const std::string& w : t->warnings()) warnings += w + "\n";
    ASSERT_TRUE(t->hasIndexFile()) << warnings;
    Cursor c(t);
    const std::uint32_t n = c.recordCount();
    ASSERT_GT(n, 30u);
    c.setOrder("CIDSNUM");
    // Every record whose post completed is found through its tag; the last one may
    // be the record of an append that was cut short, which the open marked deleted.
    std::uint32_t abandoned = 0;
    for (std::uint32_t r = 11; r <= n; ++r) {
      Cursor byNumber(t);
      byNumber.go(r);
      std::string key = byNumber.getString("CIDSNUM");
      if (byNumber.deleted()) {
        EXPECT_EQ(byNumber.recordBytes().substr(1), std::string(std::size_t(t->recordLength() - 1), ' '));
        EXPECT_GE(r + 1, n) << "deleted record in the middle";
        ++abandoned;
        continue;
      }
      EXPECT_NE(key.find_first_not_of(' '), std::string::npos) << "a blank record left visible at " << r;
      ASSERT_TRUE(c.seek(key)) << key;
      EXPECT_EQ(c.recno(), r);
    }
    EXPECT_LE(abandoned, 1u);
    std::uint32_t walked = 0;
    for (c.first(); !c.eof(); c.next()) ++walked;
    EXPECT_EQ(walked, n - abandoned);
    // The table takes appends again.
    c.append();
    c.setString("CIDSNUM", "after");
    c.unlockRecord();
    EXPECT_TRUE(c.seek("after"));
  }
}

}  // namespace
}  // namespace xbase
