#include "core/data/LockedWrite.h"

#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"
#include "engine/xbase/OfdLock.h"
#include "engine/xbase/Table.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

using xbase::Cursor;
using xbase::FieldType;
using xbase::OpenMode;
using xbase::Table;

namespace {

class LockedWrite : public ::testing::Test {
 protected:
  void SetUp() override { makeTable(QStringLiteral("W")); }

  // A table of two records, A1 and A2, with memos, in a folder of its own.
  void makeTable(const QString& folder) {
    table.reset();
    QDir(dir.path()).mkpath(folder);
    base = folder + QStringLiteral("/W");
    path = dir.file(base + QStringLiteral(".DBF")).toStdString();
    {  // created exclusive, closed before the shared open
      auto t = Table::create(path, {{"CODE", FieldType::Character, 6, 0},
                                    {"NAME", FieldType::Character, 10, 0},
                                    {"NOTE", FieldType::Memo, 10, 0}});
      Cursor c(t);
      for (const char* code : {"A1", "A2"}) {
        c.append();
        c.setString("CODE", code);
        c.setString("NAME", std::string("name ") + code);
        c.setMemo("NOTE", std::string("memo ") + code);
        c.post();
      }
      c.unlockRecord();
    }
    table = Table::open(path, OpenMode::Shared);
  }

  // What a second workstation reads: the table opened afresh.
  std::string nameOnDisk(std::uint32_t recno) {
    auto other = Table::open(path, OpenMode::Shared);
    Cursor o(other);
    o.go(recno);
    return o.getTrimmed("NAME");
  }
  bool deletedOnDisk(std::uint32_t recno) {
    auto other = Table::open(path, OpenMode::Shared);
    Cursor o(other);
    o.go(recno);
    return o.deleted();
  }
  // The memo file's next-free word damaged: a write that needs a memo block is refused.
  void damageMemoHeader() {
    std::string dbt = dir.read(base + ".DBT").toStdString();
    dbt[0] = dbt[1] = dbt[2] = dbt[3] = '\xFF';
    dir.write(base + ".DBT", QByteArray::fromStdString(dbt));
  }
  // The record's lock is free when another cursor of the table can take it.
  bool lockFree(std::uint32_t recno) {
    Cursor b(table);
    b.go(recno);
    const bool took = b.tryLockRecord();
    if (took) b.unlockRecord();
    return took;
  }

  TempDir dir;
  QString base;  // the table's files without their extension, inside dir
  std::string path;
  std::shared_ptr<Table> table;
  int held = -1;  // a descriptor holding the table's file lock, as another process would
};

TEST_F(LockedWrite, ASuccessfulWriteIsCommittedAndTheLockLetGo) {
  Cursor c(table);
  c.go(2);
  c.lockRecord();
  WriteLocked(c, [&] { c.setString("NAME", "new name"); });
  EXPECT_FALSE(c.locked());
  EXPECT_FALSE(c.modified());
  EXPECT_EQ(nameOnDisk(2), "new name");
  EXPECT_EQ(nameOnDisk(1), "name A1");
  EXPECT_TRUE(lockFree(2));
}

TEST_F(LockedWrite, ARemovalThroughTheWriteMarksTheRecordDeleted) {
  Cursor c(table);
  c.go(1);
  c.lockRecord();
  WriteLocked(c, [&] { c.remove(); });
  EXPECT_TRUE(deletedOnDisk(1));
  EXPECT_FALSE(deletedOnDisk(2));
  EXPECT_TRUE(lockFree(1));
}

// Each way a write can fail: the first error reaches the caller, the record stays as it
// was on disk and in the cursor, and the lock is let go.
TEST_F(LockedWrite, AFailedWriteLeavesTheRecordAsItWasAndLetsTheLockGo) {
  struct Case {
    const char* what;
    std::function<void(Cursor&)> write;
    std::string message;
  };
  const Case cases[] = {
      {"the write throws after a change",
       [](Cursor& c) {
         c.setString("NAME", "half");
         throw std::runtime_error("stopped by the caller");
       },
       "stopped by the caller"},
      {"the engine refuses a value",
       [](Cursor& c) {
         c.setString("NAME", "half");
         c.setString("NOSUCH", "x");
       },
       ""},
      {"the memo file refuses the commit",
       [this](Cursor& c) {
         c.setString("NAME", "half");
         c.setMemo("NOTE", "a longer memo that needs a block");
         damageMemoHeader();  // the commit refuses to write
       },
       ""},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    makeTable(QStringLiteral("case%1").arg(++n));
    const QByteArray before = dir.read(base + ".DBF");
    Cursor c(table);
    c.go(2);
    c.lockRecord();
    bool thrown = false;
    try {
      WriteLocked(c, [&] { k.write(c); });
    } catch (const std::exception& e) {
      thrown = true;
      if (!k.message.empty()) EXPECT_EQ(std::string(e.what()), k.message);
    }
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(c.locked());
    EXPECT_FALSE(c.modified());
    EXPECT_EQ(c.getTrimmed("NAME"), "name A2");
    EXPECT_EQ(dir.read(base + ".DBF"), before);
    EXPECT_EQ(nameOnDisk(2), "name A2");
    EXPECT_TRUE(lockFree(2));
  }
}

TEST_F(LockedWrite, AnAppendedRecordIsKeptWhenItsWriteSucceeds) {
  Cursor c(table);
  c.append();
  const std::uint32_t added = c.recno();
  WriteAppended(c, [&] { c.setString("NAME", "added"); });
  EXPECT_EQ(nameOnDisk(added), "added");
  EXPECT_FALSE(deletedOnDisk(added));
  EXPECT_TRUE(lockFree(added));
}

// The appended record goes and its lock is let go; the records beside it stay, also the
// one a write looked at before failing.
TEST_F(LockedWrite, AnAppendedRecordWhoseWriteFailsIsRemovedAndItsLockLetGo) {
  struct Case {
    const char* what;
    bool movesAway;
  };
  int n = 0;
  for (const Case k : {Case{"the write stops on the appended record", false},
                       Case{"the write moved the cursor to another record first", true}}) {
    SCOPED_TRACE(k.what);
    makeTable(QStringLiteral("append%1").arg(++n));
    Cursor c(table);
    c.append();
    const std::uint32_t added = c.recno();
    EXPECT_THROW(WriteAppended(c,
                               [&] {
                                 c.setString("NAME", "half");
                                 if (k.movesAway) c.go(1);
                                 throw std::runtime_error("stopped");
                               }),
                 std::runtime_error);
    EXPECT_FALSE(c.locked());
    EXPECT_TRUE(deletedOnDisk(added));
    for (std::uint32_t r : {1u, 2u}) {
      EXPECT_FALSE(deletedOnDisk(r)) << r;
      EXPECT_EQ(nameOnDisk(r), r == 1 ? "name A1" : "name A2");
      EXPECT_TRUE(lockFree(r)) << r;
    }
    EXPECT_TRUE(lockFree(added));
    // Nothing of it is seen by a reader of the table.
    Cursor all(table);
    int seen = 0;
    for (all.first(); !all.eof(); all.next()) ++seen;
    EXPECT_EQ(seen, 2);
  }
}

TEST_F(LockedWrite, ANewRecordIsWrittenWholeAndItsNumberGiven) {
  Cursor c(table);
  const std::uint32_t added = WriteNewRecord(c, [&] {
    c.setString("CODE", "N1");
    c.setString("NAME", "new one");
    c.setMemo("NOTE", "new memo");
  });
  EXPECT_EQ(added, 3u);
  EXPECT_EQ(c.recno(), 3u);
  EXPECT_FALSE(c.locked());
  EXPECT_EQ(nameOnDisk(3), "new one");
  EXPECT_TRUE(lockFree(3));
  auto other = Table::open(path, OpenMode::Shared);
  Cursor o(other);
  EXPECT_EQ(o.recordCount(), 3u);
  o.go(3);
  EXPECT_EQ(o.getMemo("NOTE"), "new memo");
}

// Each way the write of a new record can fail: the first error reaches the caller and
// nothing of the record reaches the files.
TEST_F(LockedWrite, ANewRecordWhoseWriteFailsLeavesTheFilesAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void(Cursor&)> write;
  };
  const Case cases[] = {
      {"the write throws after a change",
       [](Cursor& c) {
         c.setString("NAME", "half");
         throw std::runtime_error("stopped by the caller");
       }},
      {"the engine refuses a value",
       [](Cursor& c) {
         c.setString("NAME", "half");
         c.setString("NOSUCH", "x");
       }},
      {"the memo file refuses the post",
       [this](Cursor& c) {
         c.setString("NAME", "half");
         c.setMemo("NOTE", "a longer memo that needs a block");
         damageMemoHeader();
       }},
      {"another process holds the file lock all the while",
       [this](Cursor& c) {
         c.setString("NAME", "half");
         c.setLockTimeout(100);
         held = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
         ASSERT_TRUE(xbase::ofd::tryLock(held, xbase::kFileLockByte, 1, xbase::ofd::LockType::Write));
       }},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    makeTable(QStringLiteral("new%1").arg(++n));
    const QByteArray dbf = dir.read(base + ".DBF");
    Cursor c(table);
    EXPECT_ANY_THROW(WriteNewRecord(c, [&] { k.write(c); }));
    if (held >= 0) {
      xbase::ofd::forget(held);  // its lock goes with it
      ::close(held);
      held = -1;
    }
    EXPECT_FALSE(c.modified());
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(dir.read(base + ".DBF"), dbf);
    auto other = Table::open(path, OpenMode::Shared);
    EXPECT_EQ(Cursor(other).recordCount(), 2u);
    // Nothing of it comes later either: the next new record is record 3, whole.
    EXPECT_EQ(WriteNewRecord(c, [&] { c.setString("NAME", "next"); }), 3u);
    EXPECT_EQ(nameOnDisk(3), "next");
  }
}

}  // namespace
