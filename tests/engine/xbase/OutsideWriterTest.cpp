// Tables changed by another DBF program while workstations hold them open: the index
// that no longer matches is built anew without anyone closing the table, and every
// workstation finds every record by its current key.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include <csignal>
#include <cstdio>
#include <poll.h>

namespace xbase {
namespace {

using test::code;
using test::pythonDbfReady;
using test::rebuiltSaid;
using test::runPython;
using test::TempFolder;
using test::unfound;

// python3-dbf sets CODE of the first and of the last record.
void changeWithPython(const std::string& table, const std::string& first, const std::string& last) {
  runPython("change " + table + " CODE " + first + " " + last);
}

// python3-dbf sets FIELD of record recno; keepTime puts the file's time of change back.
void setWithPython(const std::string& table, std::uint32_t recno, const std::string& field, const std::string& value,
                   bool keepTime = false) {
  runPython("set " + table + " " + std::to_string(recno) + " " + field + " " + value + (keepTime ? " keep-time" : ""));
}

// CODE C8, NAME C10, tag CODE; records k00001..k<rows>.
void makeTable(const std::string& path, int rows) {
  test::makeCodeTable(path, rows, {{"CODE", "CODE", false}});
}

// A second workstation: a child process that holds the table open (having read
// through its index) until told to go on, then checks what it finds.
class Holder {
 public:
  // before runs once the holder is open, before it says it is ready.
  Holder(const std::string& path, CommitLevel level, std::function<int(const std::shared_ptr<Table>&)> after,
         std::function<void(const std::shared_ptr<Table>&)> before = {}) {
    if (pipe(ready_) != 0 || pipe(go_) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      int rc = 97;
      try {
        auto t = Table::open(path, OpenMode::Shared);
        t->setCommitLevel(level);
        Cursor c(t);
        c.setOrder("CODE");
        if (!t->hasIndexFile() || !c.seek(code(2))) _exit(96);
        // A change of its own first, so that a full-commit holder holds the index.
        c.lockRecord();
        c.setString("NAME", "held");
        c.unlockRecord();
        if (before) before(t);
        char b = 'r';
        if (write(ready_[1], &b, 1) != 1 || read(go_[0], &b, 1) != 1) _exit(95);
        rc = after(t);
      } catch (...) {
        rc = 99;
      }
      _exit(rc);
    }
    char b = 0;
    pollfd p{ready_[0], POLLIN, 0};
    ready = poll(&p, 1, 60000) == 1 && read(ready_[0], &b, 1) == 1 && b == 'r';
  }
  // Lets it go on; its exit status.
  int finish() {
    char b = 'g';
    if (write(go_[1], &b, 1) != 1) return -2;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~Holder() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {ready_[0], ready_[1], go_[0], go_[1]}) close(fd);
  }
  bool ready = false;

 private:
  pid_t pid_ = -1;
  int ready_[2] = {-1, -1}, go_[2] = {-1, -1};
};

TEST(OutsideWriter, TableChangedByAnotherDbfProgramWhileHeldIsFoundEverywhere) {
  if (!pythonDbfReady()) GTEST_SKIP() << "python3-dbf is not installed";
  for (CommitLevel level : {CommitLevel::Normal, CommitLevel::Full}) {
    SCOPED_TRACE(level == CommitLevel::Full ? "holder at full commit" : "holder at normal commit");
    TempFolder dir;
    const std::string path = dir.file("PJD.DBF");
    const int rows = 600;  // several index pages
    makeTable(path, rows);
    Holder holder(path, level, [&](const std::shared_ptr<Table>& t) {
      if (!unfound(t).empty()) return 1;
      // It goes on writing: its append reaches the index the others use.
      Cursor c(t);
      c.append();
      c.setString("CODE", "zheld");
      c.unlockRecord();
      return unfound(t).empty() ? 0 : 2;
    });
    ASSERT_TRUE(holder.ready);
    changeWithPython(path, "zfirst", "alast");

    auto t = Table::open(path, OpenMode::Shared);  // a third workstation opens it
    ASSERT_TRUE(t->hasIndexFile()) << (t->warnings().empty() ? "" : t->warnings().back());
    ASSERT_FALSE(t->readOnly()) << t->readOnlyReason();
    EXPECT_EQ(unfound(t), "");
    Cursor c(t);
    c.setOrder("CODE");
    EXPECT_TRUE(c.seek("zfirst"));
    EXPECT_EQ(c.recno(), 1u);
    EXPECT_TRUE(c.seek("alast"));
    EXPECT_EQ(c.recno(), std::uint32_t(rows));
    EXPECT_FALSE(c.seek(code(1), false));
    EXPECT_TRUE(rebuiltSaid(t)) << "the rebuild is not among the warnings";

    EXPECT_EQ(holder.finish(), 0);  // the holder found every record, also after its append
    EXPECT_TRUE(c.seek("zheld"));
    EXPECT_EQ(c.recno(), std::uint32_t(rows + 1));
    EXPECT_EQ(unfound(t), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("PJD.NSX.new")));
  }
}

// The timers that watch a table for changes (changesSince) notice the other
// program's change, though the table's size, count and date stay the same, and the
// workstation that watches finds the records by their new keys at once.
TEST(OutsideWriter, ChangeByAnotherDbfProgramCountsAsAChange) {
  if (!pythonDbfReady()) GTEST_SKIP() << "python3-dbf is not installed";
  TempFolder dir;
  const std::string path = dir.file("PJD.DBF");
  makeTable(path, 300);
  auto t = Table::open(path, OpenMode::Shared);
  std::vector<std::uint32_t> changed;
  ChangeMark mark, now;
  t->changesSince(ChangeMark{}, changed, mark);
  EXPECT_TRUE(t->changesSince(mark, changed, now));  // nothing changed
  EXPECT_TRUE(changed.empty());
  mark = now;

  const auto size = std::filesystem::file_size(path);
  changeWithPython(path, "zfirst", "alast");
  ASSERT_EQ(std::filesystem::file_size(path), size);
  EXPECT_FALSE(t->changesSince(mark, changed, now));
  EXPECT_TRUE(changed.empty());
  Cursor c(t);
  c.setOrder("CODE");
  EXPECT_TRUE(c.seek("zfirst"));
  EXPECT_EQ(c.recno(), 1u);
  EXPECT_TRUE(c.seek("alast"));
  EXPECT_EQ(c.recno(), 300u);
  EXPECT_EQ(unfound(t), "");

  // Quiet again afterwards; a change of our own is known with its record.
  mark = now;
  EXPECT_TRUE(t->changesSince(mark, changed, now));
  EXPECT_TRUE(changed.empty());
  mark = now;
  c.go(5);
  c.lockRecord();
  c.setString("NAME", "ours");
  c.unlockRecord();
  EXPECT_TRUE(t->changesSince(mark, changed, now));
  EXPECT_EQ(changed, (std::vector<std::uint32_t>{5}));
}

// One record changed by another DBF program anywhere in the table, with a second
// workstation holding the table (it watches for changes as lists do), this one holding
// it too (it may write at once), and a third opening it afterwards: each finds the
// record by its new key at the first look (the holder at its next refresh, this one
// at its next write or seek, the third at opening), none by its old key, and the
// other field reads as changed.
TEST(OutsideWriter, OneRecordChangedByAnotherDbfProgramIsNoticedEverywhere) {
  if (!pythonDbfReady()) GTEST_SKIP() << "python3-dbf is not installed";
  const int rows = 600;
  enum Op { Set, Delete, Append };
  const struct {
    const char* what;
    Op op;
    std::uint32_t recno;  // the record changed (the one appended)
    const char* field;
    const char* value;
    bool appendAtOnce;  // this workstation appends right after the change
  } cases[] = {
      {"a middle record's key", Set, 300, "CODE", "zmiddle", false},
      {"a middle record's other field", Set, 300, "NAME", "changed", false},
      {"the last record's key, then an own append", Set, rows, "CODE", "zlast", true},
      {"a middle record's key, then an own append", Set, 301, "CODE", "amiddle", true},
      {"a middle record deleted", Delete, 300, "CODE", "", false},
      {"a record appended", Append, rows + 1, "CODE", "kadded", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TempFolder dir;
    const std::string path = dir.file("PJD.DBF");
    makeTable(path, rows);
    const bool key = std::string(k.field) == "CODE";
    const std::string old = k.op == Append ? std::string("none") : code(int(k.recno));
    const std::uint32_t ownRecno = std::uint32_t(rows + (k.op == Append ? 2 : 1));
    // What a workstation must find once it has noticed the change.
    auto sound = [&](const std::shared_ptr<Table>& t) -> std::string {
      Cursor c(t);
      c.setOrder("CODE");
      if (k.op == Delete) {
        if (c.seek(old, false)) return "the deleted record is found";
      } else if (key) {
        if (!c.seek(k.value) || c.recno() != k.recno) return "not found by its new key";
        if (c.seek(old, false)) return "found by its old key";
      } else {
        if (!c.seek(old) || c.recno() != k.recno) return "not found by its key";
        if (c.getTrimmed(k.field) != k.value) return "the other field reads " + c.getTrimmed(k.field);
      }
      if (k.appendAtOnce && (!c.seek("zown") || c.recno() != ownRecno)) return "the own append is not found";
      return unfound(t);
    };
    ChangeMark mark;
    Holder holder(
        path, CommitLevel::Normal,
        [&](const std::shared_ptr<Table>& t) {
          std::vector<std::uint32_t> changed;
          ChangeMark now;
          if (t->changesSince(mark, changed, now)) return 3;  // its refresh took nothing for a change
          return sound(t).empty() ? 0 : 4;
        },
        [&](const std::shared_ptr<Table>& t) {
          std::vector<std::uint32_t> changed;
          t->changesSince(ChangeMark{}, changed, mark);
        });
    ASSERT_TRUE(holder.ready);
    auto own = Table::open(path, OpenMode::Shared);
    Cursor mine(own);
    mine.setOrder("CODE");
    ASSERT_TRUE(mine.seek(code(2)));

    switch (k.op) {
      case Set: setWithPython(path, k.recno, k.field, k.value); break;
      case Delete: runPython("delete " + path + " " + std::to_string(k.recno)); break;
      case Append: runPython("append " + path + " " + k.field + " " + k.value); break;
    }
    if (k.appendAtOnce) {
      mine.append();
      mine.setString("CODE", "zown");
      mine.unlockRecord();
    }
    EXPECT_EQ(sound(own), "") << "this workstation";
    auto third = Table::open(path, OpenMode::Shared);
    ASSERT_TRUE(third->hasIndexFile());
    EXPECT_EQ(sound(third), "") << "a third workstation";
    EXPECT_EQ(holder.finish(), 0) << "the holder (3: its refresh saw no change, 4: it does not find the records)";
  }
}

// Another program changed a record's key and put the file's time back as it was (the
// table looks untouched). A seek that meets the record under its old key notices that
// the record no longer has it: it is not found there, no neighbour is taken for it,
// the index is built anew, and the record is found by its new key.
TEST(OutsideWriter, ASeekThatMeetsAChangedRecordMendsTheIndex) {
  if (!pythonDbfReady()) GTEST_SKIP() << "python3-dbf is not installed";
  TempFolder dir;
  const std::string path = dir.file("PJD.DBF");
  makeTable(path, 600);
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  c.setOrder("CODE");
  ASSERT_TRUE(c.seek(code(300)));
  setWithPython(path, 300, "CODE", "k00299x", true);
  EXPECT_FALSE(c.seek(code(300), false));
  EXPECT_TRUE(c.eof());
  EXPECT_TRUE(c.seek("k00299x"));
  EXPECT_EQ(c.recno(), 300u);
  EXPECT_TRUE(c.seek(code(299)));
  EXPECT_EQ(c.recno(), 299u);
  EXPECT_EQ(unfound(t), "");
  EXPECT_TRUE(rebuiltSaid(t)) << "the rebuild is not among the warnings";
}

}  // namespace
}  // namespace xbase
