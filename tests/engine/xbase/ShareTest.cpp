// Two workstations on an office's file server: one folder of a share mounted twice
// (two SMB sessions of the cifs client), named by WS1 and WS2. Processes append,
// open, lock and die through the two mounts (and through one mount), and the engine
// keeps its promises: every committed record there once, tags in step, no read-only
// open and no false damage during another's append, locks honoured.
//
// Skipped where WS1 and WS2 are not set (the office-share tool sets them in its
// virtual machine: office-share run -- build/bin/test_xbase --gtest_filter='Share.*').

#include "engine/xbase/IoCounters.h"
#include "engine/xbase/OfdLock.h"
#include "engine/xbase/ShareMount.h"
#include "tests/engine/xbase/XbaseTestSupport.h"
#include "tests/engine/xbase/failunlock/RefusedUnlocks.h"

#include <chrono>
#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace xbase {
namespace {

// A line of the run's report (flushed: children are forked).
void note(const char* format, ...) __attribute__((format(printf, 1, 2)));
void note(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fflush(stdout);
}

// The two mounts of one share; a fresh folder on it for one test, removed afterwards.
struct ShareFolder {
  std::string ws1, ws2;  // the same folder seen through each mount
  std::string skip;      // why the test cannot run here; empty when it can

  ShareFolder() {
    const char* a = std::getenv("WS1");
    const char* b = std::getenv("WS2");
    if (!a || !b || !*a || !*b) {
      skip = "no share mounted twice here: WS1 and WS2 must name two mounts of one share "
             "(the office-share tool sets them)";
      return;
    }
    std::string t = std::string(a) + "/qv-share-XXXXXX";
    if (!mkdtemp(t.data())) throw std::runtime_error("cannot make a folder on " + std::string(a));
    ws1 = t;
    ws2 = std::string(b) + t.substr(std::strlen(a));
    struct stat st {};
    if (::stat(ws2.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      throw std::runtime_error("WS1 and WS2 are not the same folder: " + ws2 + " is missing");
  }
  ~ShareFolder() {
    // The client closes its handles a moment after the files are closed; until then
    // the folder cannot go.
    for (int attempt = 0; !ws1.empty() && attempt < 50; ++attempt) {
      std::error_code failed;
      std::filesystem::remove_all(ws1, failed);
      if (!failed) break;
      usleep(100 * 1000);
    }
  }
  // The file system of WS1, as the report of a run shows it.
  static std::string kind() {
    struct statfs s {};
    const char* a = std::getenv("WS1");
    if (!a || statfs(a, &s) != 0) return "?";
    if (s.f_type == 0xFF534D42 || s.f_type == 0xFE534D42) return "cifs";
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(s.f_type));
    return buf;
  }
  std::string on(int mount, const std::string& name) const { return (mount == 1 ? ws1 : ws2) + "/" + name; }
};

#define SKIP_WITHOUT_SHARE(folder)                       \
  if (!(folder).skip.empty()) GTEST_SKIP() << (folder).skip; \
  note("share (%s): %s and %s\n", ShareFolder::kind().c_str(), (folder).ws1.c_str(), (folder).ws2.c_str())

// A pipe between the test and its children.
struct Pipe {
  int fds[2];
  Pipe() {
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
  }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  void send(std::uint32_t v) { (void)!write(fds[1], &v, sizeof v); }
  bool receive(std::uint32_t& v) { return read(fds[0], &v, sizeof v) == sizeof v; }
};

// Starts fn in a child process; an exception is written to stderr (the run's report
// shows it) and ends the child with 99.
pid_t startChild(const std::function<int()>& fn) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int rc = 97;
    try {
      rc = fn();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child %d: %s\n", int(getpid()), e.what());
      rc = 99;
    }
    std::fflush(nullptr);
    _exit(rc);
  }
  return pid;
}
int waitChild(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A table with a memo, as the registers keep them; CODE names each record.
void makeTable(const std::string& path) {
  auto t = Table::create(path, {{"CODE", FieldType::Character, 10, 0},
                                {"NAME", FieldType::Character, 30, 0},
                                {"NOTE", FieldType::Memo, 10, 0}});
  t->buildTags({{"CODE", "CODE", false}, {"NAME", "NAME+CODE", false}});
}
std::string codeOf(char who, std::uint32_t i) {
  char b[16];
  std::snprintf(b, sizeof b, "%c%06u", who, i);
  return b;
}
std::string noteOf(const std::string& code) { return "note of " + code + std::string(40, '.'); }

// Appends n records through path, each posted with its memo; sends each number once
// committed.
int appendRecords(const std::string& path, char who, std::uint32_t n, CommitLevel level, Pipe* done,
                  bool whole = false) {
  auto t = Table::open(path, OpenMode::Shared);
  if (t->readOnly()) throw std::runtime_error("opened read-only: " + t->readOnlyReason());
  t->setCommitLevel(level);
  Cursor c(t);
  for (std::uint32_t i = 1; i <= n; ++i) {
    if (whole) c.appendOnPost();  // written whole at the unlock
    else c.append();
    const std::string code = codeOf(who, i);
    c.setString("CODE", code);
    c.setString("NAME", std::string("name ") + who);
    c.setMemo("NOTE", noteOf(code));
    c.unlockRecord();
    if (done) done->send(i);
  }
  return 0;
}

// Everything a reader sees of the table: every record, its memo, and both tags.
struct Contents {
  std::uint32_t physical = 0, deleted = 0;
  std::map<std::string, int> codes;  // how often each code is there
  int badMemos = 0, tagWalks[2] = {0, 0}, tagOutOfOrder = 0;
};
Contents readAll(const std::string& path) {
  auto t = Table::open(path, OpenMode::Shared);
  EXPECT_FALSE(t->readOnly()) << t->readOnlyReason();
  EXPECT_TRUE(t->hasIndexFile());
  for (const std::string& w : t->warnings()) ADD_FAILURE() << "warning: " << w;
  Contents out;
  out.physical = t->recordCount();
  Cursor c(t);
  for (std::uint32_t r = 1; r <= out.physical; ++r) {
    c.go(r);
    if (c.deleted()) {
      ++out.deleted;
      continue;
    }
    const std::string code = c.getTrimmed("CODE");
    ++out.codes[code];
    if (c.getMemo("NOTE") != noteOf(code)) ++out.badMemos;
  }
  for (int order = 1; order <= 2; ++order) {
    c.setOrder(order);
    std::string previous;
    for (c.first(); !c.eof(); c.next()) {
      ++out.tagWalks[order - 1];
      const std::string key = order == 1 ? c.getString("CODE") : c.getString("NAME") + c.getString("CODE");
      if (key < previous) ++out.tagOutOfOrder;
      previous = key;
    }
  }
  return out;
}

TEST(Share, AppendsOfTwoProcessesAreAllThereOnceWithTheirMemosAndTagsInStep) {
  struct Case {
    int first, second;  // the mounts the two appenders work through
    CommitLevel level;
    bool firstWhole, secondWhole;  // each appends a record written whole at its post
  };
  const Case cases[] = {{1, 2, CommitLevel::Normal, false, false}, {1, 2, CommitLevel::Full, false, false},
                        {1, 1, CommitLevel::Full, false, false},   {1, 2, CommitLevel::Normal, true, false},
                        {1, 2, CommitLevel::Full, true, true}};
  const std::uint32_t n = 150;
  for (const Case& k : cases) {
    ShareFolder dir;
    SKIP_WITHOUT_SHARE(dir);
    SCOPED_TRACE(std::string("mounts ") + std::to_string(k.first) + " and " + std::to_string(k.second) +
                 (k.level == CommitLevel::Full ? ", full commit" : ", normal commit") +
                 (k.firstWhole ? ", first whole" : "") + (k.secondWhole ? ", second whole" : ""));
    makeTable(dir.on(1, "T.DBF"));
    Pipe go;
    auto appender = [&](int mount, char who, bool whole) {
      return startChild([&, mount, who, whole] {
        std::uint32_t x;
        go.receive(x);
        return appendRecords(dir.on(mount, "T.DBF"), who, n, k.level, nullptr, whole);
      });
    };
    const auto start = std::chrono::steady_clock::now();
    pid_t a = appender(k.first, 'A', k.firstWhole);
    pid_t b = appender(k.second, 'B', k.secondWhole);
    go.send(1);
    go.send(1);
    EXPECT_EQ(waitChild(a), 0);
    EXPECT_EQ(waitChild(b), 0);
    note("2 x %u appends: %lld ms\n", n,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count()));
    for (int reader : {2, 1}) {
      SCOPED_TRACE("read through mount " + std::to_string(reader));
      const Contents got = readAll(dir.on(reader, "T.DBF"));
      EXPECT_EQ(got.physical, 2 * n);
      EXPECT_EQ(got.deleted, 0u);
      EXPECT_EQ(got.codes.size(), std::size_t(2 * n));
      for (char who : {'A', 'B'})
        for (std::uint32_t i = 1; i <= n; ++i) {
          auto it = got.codes.find(codeOf(who, i));
          EXPECT_TRUE(it != got.codes.end() && it->second == 1) << codeOf(who, i);
        }
      EXPECT_EQ(got.badMemos, 0);
      EXPECT_EQ(got.tagWalks[0], int(2 * n));
      EXPECT_EQ(got.tagWalks[1], int(2 * n));
      EXPECT_EQ(got.tagOutOfOrder, 0);
    }
  }
}

TEST(Share, OpensThroughOneMountWhileTheOtherAppendsAreSound) {
  ShareFolder dir;
  SKIP_WITHOUT_SHARE(dir);
  makeTable(dir.on(1, "T.DBF"));
  Pipe progress;
  pid_t appender = startChild([&] { return appendRecords(dir.on(1, "T.DBF"), 'A', 1000000, CommitLevel::Normal, &progress); });
  std::uint32_t at = 0;
  while (at < 5 && progress.receive(at)) {
  }
  int readOnly = 0, failed = 0, noIndex = 0, warned = 0;
  std::string why;
  const int opens = 200;
  const std::uint64_t readsBefore = ioCounts().tableReads;
  for (int i = 0; i < opens; ++i) {
    try {
      auto t = Table::open(dir.on(2, "T.DBF"), OpenMode::Shared);
      if (t->readOnly()) ++readOnly, why = t->readOnlyReason();
      if (!t->hasIndexFile()) ++noIndex;
      if (!t->warnings().empty()) ++warned, why = t->warnings().front();
    } catch (const Error& e) {
      ++failed;
      why = e.what();
    }
  }
  const double readsPerOpen = double(ioCounts().tableReads - readsBefore) / opens;
  kill(appender, SIGKILL);
  int status = 0;
  waitpid(appender, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the appender stopped by itself (its error is above)";
  note("%d opens during appends: %d read-only, %d failed, %d without index, %d with warnings\n", opens,
              readOnly, failed, noIndex, warned);
  // An opening looks at the table a few times at most while the appender keeps
  // writing, then once with it held off: not look after look until it pauses.
  const std::uint64_t quietBefore = ioCounts().tableReads;
  (void)Table::open(dir.on(2, "T.DBF"), OpenMode::Shared);
  const std::uint64_t quiet = ioCounts().tableReads - quietBefore;
  note("table reads per opening: %.1f during appends, %llu without\n", readsPerOpen, static_cast<unsigned long long>(quiet));
  EXPECT_LE(readsPerOpen, 10.0 * double(quiet));
  EXPECT_EQ(readOnly, 0) << why;
  EXPECT_EQ(failed, 0) << why;
  EXPECT_EQ(noIndex, 0) << why;
  EXPECT_EQ(warned, 0) << why;
  // The appender was at work all along.
  std::uint32_t last = 0;
  close(progress.fds[1]);
  progress.fds[1] = open("/dev/null", O_WRONLY);
  while (progress.receive(last)) at = last;
  EXPECT_GT(at, 5u);
}

// An unlock the client refuses (as it does for a lock it kept and never handed to the
// server) is let go of at the server all the same, through a new lock channel, while
// every other lock of the process stays held for the other workstation.
TEST(Share, AnUnlockTheClientRefusesIsLetGoOfWhileTheOtherLocksStayHeld) {
  int refusedRuns = 0;
  for (int nth = 1; nth < 100; ++nth) {
    ShareFolder dir;
    SKIP_WITHOUT_SHARE(dir);
    SCOPED_TRACE("unlock " + std::to_string(nth) + " refused");
    test::TempFolder scratch;
    if (!test::refusedUnlockRun(scratch.path, dir.on(1, "T.DBF"), dir.on(2, "T.DBF"), nth)) break;
    ++refusedRuns;
  }
  EXPECT_GE(refusedRuns, 10);
}

TEST(Share, ARecordLockHeldThroughOneMountMakesTheOtherWaitItsMinuteThenFail) {
  const int mounts[][2] = {{1, 2}, {1, 1}};  // holder, waiter
  for (const auto& m : mounts) {
    ShareFolder dir;
    SKIP_WITHOUT_SHARE(dir);
    SCOPED_TRACE("holder through mount " + std::to_string(m[0]) + ", waiter through mount " + std::to_string(m[1]));
    makeTable(dir.on(1, "T.DBF"));
    ASSERT_EQ(test::inChild([&] { return appendRecords(dir.on(1, "T.DBF"), 'A', 2, CommitLevel::Normal, nullptr); }), 0);
    Pipe locked, release;
    pid_t holder = startChild([&] {
      auto t = Table::open(dir.on(m[0], "T.DBF"), OpenMode::Shared);
      Cursor c(t);
      c.go(1);
      c.lockRecord();
      locked.send(1);
      std::uint32_t x;
      release.receive(x);
      return 0;
    });
    std::uint32_t x;
    ASSERT_TRUE(locked.receive(x));
    auto t = Table::open(dir.on(m[1], "T.DBF"), OpenMode::Shared);
    Cursor c(t);
    ASSERT_EQ(c.lockTimeout(), 60000);  // the wait every lock of the program has
    c.go(1);
    const auto start = std::chrono::steady_clock::now();
    try {
      c.lockRecord();
      ADD_FAILURE() << "took the lock of a record another process holds";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), Error::Kind::Locked) << e.what();
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    note("waited %lld ms for a held record lock\n", static_cast<long long>(waited.count()));
    EXPECT_GE(waited.count(), 60000);
    EXPECT_LT(waited.count(), 75000);
    // Another record is free meanwhile, and the lock is free once its holder lets go.
    c.go(2);
    EXPECT_TRUE(c.tryLockRecord());
    c.unlockRecord();
    release.send(1);
    EXPECT_EQ(waitChild(holder), 0);
    c.go(1);
    EXPECT_TRUE(c.tryLockRecord());
    c.unlockRecord();
  }
}

// Two cursors of one process contend for a record while the client may keep the
// process's locks to itself; another workstation opening the table afterwards must
// still find every lock held.
TEST(Share, LocksOfTwoCursorsOfOneProcessStayHeldForTheOtherMount) {
  ShareFolder dir;
  SKIP_WITHOUT_SHARE(dir);
  makeTable(dir.on(1, "T.DBF"));
  ASSERT_EQ(test::inChild([&] { return appendRecords(dir.on(1, "T.DBF"), 'A', 2, CommitLevel::Normal, nullptr); }), 0);
  Pipe ready, release;
  pid_t holder = startChild([&] {
    auto t = Table::open(dir.on(1, "T.DBF"), OpenMode::Shared);
    Cursor a(t), b(t);
    a.go(1);
    a.lockRecord();
    b.go(1);
    if (b.tryLockRecord()) throw std::runtime_error("the second cursor took the first one's record lock");
    b.go(2);
    b.setString("NAME", "changed");
    b.post();  // the file lock, and the record lock of a post
    ready.send(1);
    std::uint32_t x;
    release.receive(x);
    a.unlockRecord();  // a lock the client lost fails here
    return 0;
  });
  std::uint32_t x;
  ASSERT_TRUE(ready.receive(x));
  auto t = Table::open(dir.on(2, "T.DBF"), OpenMode::Shared);
  Cursor c(t);
  c.setLockTimeout(2000);
  c.go(1);
  EXPECT_FALSE(c.tryLockRecord());
  EXPECT_THROW(c.lockRecord(), Error);
  c.go(2);
  EXPECT_EQ(c.getTrimmed("NAME"), "changed");
  EXPECT_TRUE(c.tryLockRecord());
  c.unlockRecord();
  release.send(1);
  EXPECT_EQ(waitChild(holder), 0);
}

// A save holds its locks (a record's, and a lock through a descriptor of its own as
// the number lock is taken) while cursors of the same table come and go, as the
// check that a number is free opens and closes one: the other workstation must find
// every lock still held. (The cifs client gives a descriptor opened on a file this
// machine has open with the same flags the other's handle on the server, and the
// close of one lets go, at the server, of every lock held through that handle.)
TEST(Share, LocksStayHeldWhileOtherDescriptorsOfTheTableOpenAndClose) {
  ShareFolder dir;
  SKIP_WITHOUT_SHARE(dir);
  makeTable(dir.on(1, "T.DBF"));
  ASSERT_EQ(test::inChild([&] { return appendRecords(dir.on(1, "T.DBF"), 'A', 3, CommitLevel::Normal, nullptr); }), 0);
  Pipe ready, release;
  pid_t holder = startChild([&] {
    const std::string path = dir.on(1, "T.DBF");
    auto t = Table::open(path, OpenMode::Shared);
    Cursor a(t);
    a.go(1);
    a.lockRecord();
    const int own = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ofd::lock(own, kNumberLockByte, 1, ofd::LockType::Write, 5000);
    for (int i = 0; i < 3; ++i) {  // a check's cursor, and another table object
      Cursor passing(t);
      passing.setOrder(1);
      passing.seek("A000002", false);
      auto again = Table::open(path, OpenMode::Shared);
    }
    ready.send(1);
    std::uint32_t x;
    release.receive(x);
    ofd::unlock(own, kNumberLockByte, 1);
    ::close(own);
    a.unlockRecord();
    return 0;
  });
  std::uint32_t x;
  ASSERT_TRUE(ready.receive(x));
  const std::string path = dir.on(2, "T.DBF");
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  c.go(1);
  const bool recordTaken = c.tryLockRecord();
  const int own = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  const bool numberTaken = ofd::tryLock(own, kNumberLockByte, 1, ofd::LockType::Write);
  note("held through mount 1 while its cursors came and went: record lock %s, number lock %s through mount 2\n",
       recordTaken ? "TAKEN" : "refused", numberTaken ? "TAKEN" : "refused");
  EXPECT_FALSE(recordTaken) << "the record lock was let go at the server";
  EXPECT_FALSE(numberTaken) << "the number lock was let go at the server";
  if (recordTaken) c.unlockRecord();
  if (numberTaken) ofd::unlock(own, kNumberLockByte, 1);
  release.send(1);
  EXPECT_EQ(waitChild(holder), 0);
  // Let go of by their holder: free for the other workstation.
  c.go(1);
  EXPECT_TRUE(c.tryLockRecord());
  c.unlockRecord();
  EXPECT_TRUE(ofd::tryLock(own, kNumberLockByte, 1, ofd::LockType::Write));
  ofd::unlock(own, kNumberLockByte, 1);
  ::close(own);
}

// What one workstation has saved, the other finds at once, with the table held open
// as a window holds it: by number (seek), in a walk of the tag (a list), in the record
// count, and among the changes since its last look (a board's refresh); a change of
// an existing record too.
TEST(Share, ARecordSavedThroughOneMountIsFoundAtOnceThroughTheOther) {
  ShareFolder dir;
  SKIP_WITHOUT_SHARE(dir);
  makeTable(dir.on(1, "T.DBF"));
  ASSERT_EQ(test::inChild([&] { return appendRecords(dir.on(1, "T.DBF"), 'A', 3, CommitLevel::Normal, nullptr); }), 0);
  const std::uint32_t n = 25;
  auto t = Table::open(dir.on(2, "T.DBF"), OpenMode::Shared);
  Cursor byCode(t);
  byCode.setOrder("CODE");
  ChangeMark mark;
  std::vector<std::uint32_t> changed;
  t->changesSince(ChangeMark{}, changed, mark);
  Pipe saved, looked;
  pid_t writer = startChild([&] {
    auto w = Table::open(dir.on(1, "T.DBF"), OpenMode::Shared);
    Cursor c(w);
    std::uint32_t x;
    for (std::uint32_t i = 1; i <= n; ++i) {
      if (i % 5 == 0) {  // a change of record 1 instead of a new record
        c.go(1);
        c.setString("NAME", "renamed " + std::to_string(i));
        c.commit();
        c.unlockRecord();
      } else {
        c.append();
        c.setString("CODE", codeOf('B', i));
        c.setString("NAME", "name B");
        c.setMemo("NOTE", noteOf(codeOf('B', i)));
        c.unlockRecord();
      }
      saved.send(i);
      if (!looked.receive(x)) return 3;
    }
    return 0;
  });
  int missedSeek = 0, missedCount = 0, missedChange = 0, missedWalk = 0, missedName = 0;
  std::uint32_t records = 3;
  for (std::uint32_t i = 1; i <= n; ++i) {
    std::uint32_t got = 0;
    if (!saved.receive(got) || got != i) break;
    ChangeMark now;
    const bool known = t->changesSince(mark, changed, now);
    if (i % 5 == 0) {
      byCode.seek(codeOf('A', 1), false);
      if (byCode.eof() || byCode.getTrimmed("NAME") != "renamed " + std::to_string(i)) ++missedName;
      if (known && std::find(changed.begin(), changed.end(), 1u) == changed.end()) ++missedChange;
    } else {
      ++records;
      if (!byCode.seek(codeOf('B', i), false) || byCode.getMemo("NOTE") != noteOf(codeOf('B', i))) ++missedSeek;
      if (now.count != records) ++missedChange;
    }
    if (t->recordCount() != records) ++missedCount;
    std::uint32_t walked = 0;
    for (byCode.first(); !byCode.eof(); byCode.next()) ++walked;
    if (walked != records) ++missedWalk;
    mark = now;
    looked.send(i);
  }
  EXPECT_EQ(waitChild(writer), 0);
  note("%u saves through mount 1 looked for at once through mount 2: missed %d by number, %d changed names, %d in "
       "the count, %d in the walk, %d among the changes\n",
       n, missedSeek, missedName, missedCount, missedWalk, missedChange);
  EXPECT_EQ(missedSeek, 0);
  EXPECT_EQ(missedName, 0);
  EXPECT_EQ(missedCount, 0);
  EXPECT_EQ(missedWalk, 0);
  EXPECT_EQ(missedChange, 0);
}

// A record saved and, right after, saved again through the same cursor, as a send
// marks a receipt and then writes the service's answer: the second save finds the
// record as the first left it, and so does every reader on this PC. (The client may
// keep pages of the table read before the first save, which its write through a
// descriptor of its own does not reach.) Each round opens the table afresh.
TEST(Share, ARecordSavedAgainRightAfterItsSaveIsFoundAsThatSaveLeftIt) {
  ShareFolder dir;
  SKIP_WITHOUT_SHARE(dir);
  makeTable(dir.on(1, "T.DBF"));
  ASSERT_EQ(test::inChild([&] { return appendRecords(dir.on(1, "T.DBF"), 'A', 20, CommitLevel::Normal, nullptr); }), 0);
  const int rounds = 20;
  int refused = 0, unseen = 0;
  std::string why;
  for (int round = 0; round < rounds; ++round) {
    const std::uint32_t r = std::uint32_t(1 + round % 20);
    const std::string mark = "mark " + std::to_string(round), answer = "answer " + std::to_string(round);
    {
      auto t = Table::open(dir.on(1, "T.DBF"), OpenMode::Shared);
      Cursor c(t);
      c.go(r);
      c.lockRecord();
      c.setString("NAME", mark);
      c.post();
      c.setString("NAME", answer);
      try {
        c.post();
      } catch (const Error& e) {
        ++refused;
        why = e.what();
        c.cancel();
      }
      c.unlockRecord();
    }
    auto t = Table::open(dir.on(1, "T.DBF"), OpenMode::Shared);
    Cursor c(t);
    c.go(r);
    if (c.getTrimmed("NAME") != answer) ++unseen, why = "record " + std::to_string(r) + " reads " + c.getTrimmed("NAME");
  }
  note("%d records saved twice in a row: %d second saves refused, %d answers not read back\n", rounds, refused, unseen);
  EXPECT_EQ(refused, 0) << why;
  EXPECT_EQ(unseen, 0) << why;
}

// The share as it is mounted here: a table opens at the client's defaults, and is
// refused, naming the option, under an option that gives up sharing (run with
// CIFS_OPTS=nobrl, for example).
TEST(Share, ATableIsRefusedExactlyWhenTheMountGivesUpSharing) {
  ShareFolder dir;
  SKIP_WITHOUT_SHARE(dir);
  std::string options;
  if (FILE* mounts = std::fopen("/proc/mounts", "re")) {
    char device[512], point[512], type[64], opts[2048];
    const std::string ws1 = std::filesystem::canonical(std::getenv("WS1")).string();
    while (std::fscanf(mounts, "%511s %511s %63s %2047s %*[^\n]", device, point, type, opts) == 4)
      if (point == ws1) options = opts;
    std::fclose(mounts);
  }
  ASSERT_FALSE(options.empty()) << "WS1 is not a mount point";
  const std::string why = sharemount::unsafeOption(options);
  note("share mount (%s): %s\n", options.c_str(), why.empty() ? "tables open" : why.c_str());
  try {
    Table::create(dir.on(2, "T.DBF"), {{"CODE", FieldType::Character, 10, 0}}).reset();
    Table::open(dir.on(1, "T.DBF"), OpenMode::Shared);
    EXPECT_EQ(why, "") << "a table opened on a mount that gives up sharing";
  } catch (const Error& e) {
    EXPECT_NE(why, "") << e.what();
    EXPECT_EQ(e.kind(), Error::Kind::Io);
    EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
  }
}

TEST(Share, AWriterKilledThroughOneMountLeavesEverythingItCommitted) {
  ShareFolder dir;
  SKIP_WITHOUT_SHARE(dir);
  makeTable(dir.on(1, "T.DBF"));
  Pipe committed;
  pid_t writer = startChild([&] { return appendRecords(dir.on(1, "T.DBF"), 'A', 1000000, CommitLevel::Full, &committed); });
  std::uint32_t last = 0;
  while (last < 120 && committed.receive(last)) {
  }
  kill(writer, SIGKILL);
  waitChild(writer);
  // Whatever else reached the pipe before the kill was committed too.
  close(committed.fds[1]);
  committed.fds[1] = open("/dev/null", O_WRONLY);
  for (std::uint32_t v; committed.receive(v);) last = v;
  ASSERT_GE(last, 120u);
  note("writer killed after %u commits\n", last);

  auto t = Table::open(dir.on(2, "T.DBF"), OpenMode::Shared);
  EXPECT_FALSE(t->readOnly()) << t->readOnlyReason();
  ASSERT_TRUE(t->hasIndexFile());
  Cursor c(t);
  c.setOrder("CODE");
  int missing = 0;
  for (std::uint32_t i = 1; i <= last; ++i) {
    const std::string code = codeOf('A', i);
    if (!c.seek(code, false) || c.deleted() || c.getMemo("NOTE") != noteOf(code)) ++missing;
  }
  EXPECT_EQ(missing, 0);
  // And the table takes the next writer's records.
  Cursor w(t);
  w.append();
  w.setString("CODE", "B000001");
  w.unlockRecord();
  EXPECT_TRUE(c.seek("B000001", false));
}

// Another DBF program (python3-dbf) changes records through one mount while our
// workstations hold the table through both. Writes of ours through the other mount
// (the server may set the time of change of its own accord seconds later) are never
// taken for another program's: the holder's index stays the file it was. The other
// program's change of a middle record's key is noticed at the holder's next refresh
// (through either mount),
// its change of the last record followed at once by an append of ours through that
// mount by the next refresh there (the server shows its time of change late), and a
// third opener finds every record by its current key. The index is built anew in
// place on a share (the server replaces no file that others hold open).
TEST(Share, AnotherDbfProgramsChangesThroughOneMountAreNoticedThroughTheOther) {
  ShareFolder dir;
  SKIP_WITHOUT_SHARE(dir);
  if (system("/usr/bin/python3 -c 'import dbf' 2>/dev/null") != 0) GTEST_SKIP() << "python3-dbf is not installed";
  std::string said;
  const std::string one = dir.on(1, "O.DBF"), two = dir.on(2, "O.DBF");
  makeTable(one);
  {
    auto t = Table::open(one, OpenMode::Shared);
    Cursor c(t);
    for (std::uint32_t i = 1; i <= 300; ++i) {
      c.append();
      c.setString("CODE", codeOf('a', i));
      c.setString("NAME", "n");
      c.unlockRecord();
    }
  }
  auto holder = Table::open(one, OpenMode::Shared);
  std::vector<std::uint32_t> changed;
  ChangeMark mark;
  holder->changesSince(ChangeMark{}, changed, mark);
  auto ours = Table::open(two, OpenMode::Shared);
  Cursor w(ours);
  w.go(5);
  w.lockRecord();
  w.setString("NAME", "ours");
  w.unlockRecord();
  w.append();
  w.setString("CODE", "b1");
  w.unlockRecord();
  struct stat before {};
  ASSERT_EQ(::stat(dir.on(1, "O.NSX").c_str(), &before), 0);
  sleep(3);  // past a server's delayed update of the time of change
  EXPECT_TRUE(holder->changesSince(mark, changed, mark)) << "our own writes were taken for another program's";
  EXPECT_EQ(changed, (std::vector<std::uint32_t>{5}));
  struct stat after {};
  ASSERT_EQ(::stat(dir.on(1, "O.NSX").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the index was built anew after writes of ours";

  ASSERT_EQ(test::runInterop("set " + two + " 150 CODE zmiddle", said), 0) << said;
  // A file server may show another program's time of change only seconds after it
  // wrote (SMB's delayed update): the holder's next refresh, 3 seconds on, sees it.
  sleep(3);
  EXPECT_FALSE(holder->changesSince(mark, changed, mark)) << "the holder's refresh saw no change";
  Cursor h(holder);
  h.setOrder("CODE");
  EXPECT_TRUE(h.seek("zmiddle"));
  EXPECT_EQ(h.recno(), 150u);
  EXPECT_FALSE(h.seek(codeOf('a', 150), false));

  // The same through the holder's own mount, as a tool run on the holder's PC.
  ASSERT_EQ(test::runInterop("set " + one + " 100 CODE zsamepc", said), 0) << said;
  sleep(3);
  EXPECT_FALSE(holder->changesSince(mark, changed, mark)) << "the holder's refresh saw no change through its own mount";
  EXPECT_TRUE(h.seek("zsamepc"));
  EXPECT_EQ(h.recno(), 100u);

  ChangeMark ourMark;
  ours->changesSince(ChangeMark{}, changed, ourMark);
  ASSERT_EQ(test::runInterop("set " + two + " 300 CODE zlast", said), 0) << said;
  w.append();
  w.setString("CODE", "b2");
  w.unlockRecord();
  sleep(3);
  EXPECT_FALSE(ours->changesSince(ourMark, changed, ourMark)) << "the refresh after the append saw no change";
  Cursor o(ours);
  o.setOrder("CODE");
  EXPECT_TRUE(o.seek("zlast"));
  EXPECT_EQ(o.recno(), 300u);

  auto third = Table::open(one, OpenMode::Shared);
  Cursor c(third);
  c.setOrder("CODE");
  int missing = 0;
  for (std::uint32_t r = 1; r <= 302; ++r) {
    Cursor byNumber(third);
    byNumber.go(r);
    if (!c.seek(byNumber.getString("CODE"), false) || c.recno() != r) ++missing;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_TRUE(c.seek("zlast"));
  EXPECT_EQ(c.recno(), 300u);
}

}  // namespace
}  // namespace xbase
