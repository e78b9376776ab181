// A post cut short by the death of its process (SIGKILL, a power cut) in the middle of
// writing its record: the caller never heard of success, so whatever the write left
// of the record is not shown. The next process that writes or opens the table puts
// the record back to blank and marks it deleted; every complete record stays findable.

#include "tests/engine/xbase/XbaseTestSupport.h"
#include "tests/engine/xbase/probe/StartProbe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

namespace xbase {
namespace {

using test::TempFolder;

constexpr int kRecordLength = 19;  // the delete flag, CODE C8, NAME C10

// The bytes a post writes for record CODE k<i>, NAME n<i>.
std::string postedRecord(int i) {
  std::string r = " " + test::code(i);
  r.resize(9, ' ');
  r += "n" + std::to_string(i);
  r.resize(kRecordLength, ' ');
  return r;
}

std::string recordInFile(const std::string& path, std::uint32_t recno) {
  const std::string b = test::readFile(path);
  const std::size_t header = std::size_t(static_cast<unsigned char>(b[8])) | std::size_t(static_cast<unsigned char>(b[9])) << 8;
  return b.substr(header + std::size_t(recno - 1) * kRecordLength, kRecordLength);
}

// Runs the post probe appending records first..last to the table, under the torn-write
// library with these settings (QV_TORN_...=...); the probe's wait status.
int runTornProbe(const std::string& path, int first, int last, const char* level, std::vector<std::string> env) {
  const pid_t pid = probe::startUnderPreload(QV_POST_PROBE, {path, std::to_string(first), std::to_string(last), level},
                                             QV_TORN_WRITE, std::move(env));
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

void writeExpected(const std::string& path, int records) {
  std::ofstream out(path);
  for (int i = 1; i <= records; ++i) out << test::code(i) << "\tn" << i << "\n";
}

// Record `recno` is deleted, blank behind its flag, and no key of any tag leads to it;
// records 1..complete are found by their keys.
void expectOnlyCompleteRecords(const std::shared_ptr<Table>& t, std::uint32_t recno, int complete) {
  Cursor c(t);
  c.go(recno);
  EXPECT_TRUE(c.deleted());
  EXPECT_EQ(c.recordBytes(), "*" + std::string(kRecordLength - 1, ' '));
  EXPECT_EQ(test::unfound(t), "");
  for (const char* tag : {"CODE", "NAME"}) {
    Cursor byKey(t);
    byKey.setOrder(tag);
    int walked = 0;
    for (byKey.first(); !byKey.eof(); byKey.next()) {
      EXPECT_NE(byKey.recno(), recno) << tag;
      ++walked;
    }
    EXPECT_EQ(walked, complete) << tag;
  }
  Cursor byName(t);
  byName.setOrder("NAME");
  for (int i = 1; i <= complete; ++i) {
    ASSERT_TRUE(byName.seek("n" + std::to_string(i) + " ")) << i;
    EXPECT_EQ(byName.recno(), std::uint32_t(i));
  }
}

TEST(TornPost, APostKilledInItsRecordWriteLeavesNoHalfWrittenRecord) {
  const bool python = test::pythonDbfReady();
  // Cut after part of CODE, after CODE whole (NAME still blank: a record that looks
  // complete), and after the whole record (its keys never written).
  const struct {
    const char* level;
    int keep;
  } cases[] = {{"normal", 5}, {"normal", 9}, {"normal", kRecordLength},
               {"full", 5},   {"full", 9},   {"full", kRecordLength}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.level) + " commit, " + std::to_string(k.keep) + " bytes written");
    TempFolder dir;
    const std::string path = dir.file("T.DBF");
    test::makeCodeTable(path, 3, {{"CODE", "CODE", false}, {"NAME", "NAME", false}});
    // Appends k00004..k00008 and dies writing the third of them, record 6.
    const int status = runTornProbe(path, 4, 8, k.level,
                                    {"QV_TORN_FILE=T.DBF", "QV_TORN_SIZE=" + std::to_string(kRecordLength),
                                     "QV_TORN_NTH=3", "QV_TORN_KEEP=" + std::to_string(k.keep)});
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // The cut-short write is in the file as the kill left it.
    std::string torn = postedRecord(6).substr(0, std::size_t(k.keep));
    torn.resize(kRecordLength, ' ');
    ASSERT_EQ(recordInFile(path, 6), torn);

    auto t = Table::open(path, OpenMode::Shared);
    EXPECT_FALSE(t->readOnly()) << t->readOnlyReason();
    ASSERT_TRUE(t->hasIndexFile());
    EXPECT_EQ(t->recordCount(), 6u);
    expectOnlyCompleteRecords(t, 6, 5);
    Cursor c(t);
    c.setOrder("CODE");
    EXPECT_FALSE(c.seek(test::code(6)));
    if (python) {
      // Another DBF program sees the record deleted: the five complete records only.
      writeExpected(dir.file("expected.txt"), 5);
      test::runPython("read " + path + " " + dir.file("expected.txt"));
    }
    // The table takes appends again, found by their keys.
    c.append();
    c.setString("CODE", test::code(7));
    c.setString("NAME", "n7");
    c.unlockRecord();
    EXPECT_TRUE(c.seek(test::code(7)));
    EXPECT_EQ(c.recno(), 7u);
  }
}

TEST(TornPost, AnIndexHeaderCutShortBetweenItsPiecesIsRepairedByTheNextOpener) {
  // The header of the index is written in pieces, the one holding the generation
  // last. A post whose keys made a tag's tree grow a level changes the tag's root in
  // the directory, further down the header page, and the page count: killed between
  // those pieces, the header must still be read (and the index repaired, as after any
  // write cut short), not thrown away.
  TempFolder dir;
  const std::string path = dir.file("T.DBF");
  test::makeCodeTable(path, 3, {{"CODE", "CODE", false}, {"NAME", "NAME", false}});
  // The first write to the header page beyond its head: the directory's part.
  const int status = runTornProbe(path, 4, 1200, "normal",
                                  {"QV_TORN_FILE=T.NSX", "QV_TORN_FROM=300", "QV_TORN_TO=4096", "QV_TORN_NTH=1",
                                   "QV_TORN_KEEP=4096"});
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  auto t = Table::open(path, OpenMode::Shared);
  std::string warnings;
  for (const std::string& w : t->warnings()) warnings += w + "\n";
  ASSERT_TRUE(t->hasIndexFile()) << warnings;
  EXPECT_TRUE(test::rebuiltSaid(t)) << warnings;
  const std::uint32_t n = t->recordCount();
  ASSERT_GT(n, 100u);
  // The post under way when the process died is the last record: it never completed.
  Cursor last(t);
  last.go(n);
  EXPECT_TRUE(last.deleted());
  EXPECT_EQ(test::unfound(t), "");
  Cursor byName(t);
  byName.setOrder("NAME");
  std::uint32_t walked = 0;
  for (byName.first(); !byName.eof(); byName.next()) ++walked;
  EXPECT_EQ(walked, n - 1);
}

// In `path` (records k00001..k00003): record 4 appended by a process that wrote part
// of a post into it and died before the post reached the index, after another change
// of its own brought the index in line with the table (an even generation, the
// table's stamp as the index knows it): that change found the table changed (the
// write came a tick of the clock after the append) and built the index anew, which
// gave the held record the keys of what it held.
void leaveTornPendingRecord(const std::string& path) {
  test::makeCodeTable(path, 3, {{"CODE", "CODE", false}, {"NAME", "NAME", false}});
  const int rc = test::inChild([&] {
    auto t = Table::open(path, OpenMode::Shared);
    Cursor appender(t);
    appender.append();  // record 4, held and listed as pending
    usleep(30000);
    const std::string torn = " k00" + std::string(kRecordLength - 4, ' ');
    const std::string b = test::readFile(path);
    const off_t header = off_t(static_cast<unsigned char>(b[8])) | off_t(static_cast<unsigned char>(b[9])) << 8;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || pwrite(fd, torn.data(), torn.size(), header + 3 * kRecordLength) != ssize_t(torn.size())) return 2;
    ::close(fd);
    Cursor other(t);
    other.go(1);
    other.setString("NAME", "n1");
    other.unlockRecord();
    _exit(0);  // dies holding the append (no cursor lets it go)
  });
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(recordInFile(path, 4).substr(0, 5), " k00 ");
}

TEST(TornPost, ATornPostOfADeadAppenderIsSettledByTheOpenerOrTheNextWriter) {
  for (bool opening : {true, false}) {
    SCOPED_TRACE(opening ? "settled by the opener" : "settled by the next writer");
    TempFolder dir;
    const std::string path = dir.file("T.DBF");
    leaveTornPendingRecord(path);
    if (HasFatalFailure()) return;
    std::shared_ptr<Table> t;
    if (opening) {
      t = Table::open(path, OpenMode::Shared);
    } else {
      // Opened while the record is still held (by a stand-in for its appender): the
      // opener leaves it; the first write after the holder is gone settles it.
      int ready[2], go[2];
      ASSERT_EQ(pipe(ready), 0);
      ASSERT_EQ(pipe(go), 0);
      const pid_t holder = fork();
      if (holder == 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = kRecordLockBase + 4;
        fl.l_len = 1;
        if (fcntl(fd, F_OFD_SETLK, &fl) != 0) _exit(1);
        (void)!write(ready[1], "x", 1);
        char x;
        (void)!read(go[0], &x, 1);
        _exit(0);
      }
      char x;
      ASSERT_EQ(read(ready[0], &x, 1), 1);
      t = Table::open(path, OpenMode::Shared);
      {
        Cursor c(t);
        c.go(4);
        EXPECT_FALSE(c.deleted());  // its holder still lives
      }
      (void)!write(go[1], "x", 1);
      waitpid(holder, nullptr, 0);
      for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
      Cursor w(t);
      w.go(2);
      w.setString("NAME", "n2");
      w.unlockRecord();
    }
    expectOnlyCompleteRecords(t, 4, 3);
    Cursor c(t);
    c.setOrder("CODE");
    c.seek("k00", true);
    ASSERT_FALSE(c.eof());
    EXPECT_EQ(c.recno(), 1u);  // the half-written key leads nowhere
    // Another workstation sees the same.
    expectOnlyCompleteRecords(Table::open(path, OpenMode::Shared), 4, 3);
    if (test::pythonDbfReady()) {
      // The index holds exactly the entries of the table's records (no key of what
      // the record held is left behind): after another DBF program writes a record
      // again as it was, the index is found to agree and kept.
      t.reset();
      test::runPython("set " + path + " 1 NAME n1");
      auto after = Table::open(path, OpenMode::Shared);
      EXPECT_FALSE(test::rebuiltSaid(after));
      expectOnlyCompleteRecords(after, 4, 3);
    }
  }
}

}  // namespace
}  // namespace xbase
