// A post writes only over the bytes its cursor read. Another program's or another
// workstation's change in between is refused with a conflict naming the table and the
// record, and nothing is written; records moved by another program's pack are found
// again by key (or reported gone) before anything is written to a record number.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include <sys/stat.h>

namespace xbase {
namespace {

using test::code;
using test::pythonDbfReady;
using test::runPython;
using test::TempFolder;
using test::unfound;

// CODE C8 (tag CODE), NAME C10 (tag NAME), MOBILE C13, NOTE memo; records
// k00001..k<rows>, NAME n<i>, MOBILE 010-<i>.
void makeMembers(const std::string& path, int rows) {
  auto t = Table::create(path, {{"CODE", FieldType::Character, 8, 0},
                                {"NAME", FieldType::Character, 10, 0},
                                {"MOBILE", FieldType::Character, 13, 0},
                                {"NOTE", FieldType::Memo, 10, 0}});
  t->buildTags({{"CODE", "CODE", false}, {"NAME", "NAME", false}});
  Cursor c(t);
  for (int i = 1; i <= rows; ++i) {
    c.append();
    c.setString("CODE", code(i));
    c.setString("NAME", "n" + std::to_string(i));
    c.setString("MOBILE", "010-" + std::to_string(i));
    c.post();
  }
  c.unlockRecord();
}

std::uintmax_t sizeOf(const std::string& path) { return std::filesystem::file_size(path); }

// The record with this CODE, read by a fresh opener: "<recno> <NAME> <MOBILE>", or
// "none".
std::string stored(const std::string& path, const std::string& key) {
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  c.setOrder("CODE");
  if (!c.seek(key, false)) return "none";
  return std::to_string(c.recno()) + " " + c.getTrimmed("NAME") + " " + c.getTrimmed("MOBILE");
}

// How many records hold this CODE (read in record order).
int copies(const std::string& path, const std::string& key) {
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  int n = 0;
  for (c.first(); !c.eof(); c.next()) n += c.getTrimmed("CODE") == key ? 1 : 0;
  return n;
}

TEST(PostConflict, AChangeMadeElsewhereAfterTheReadIsNeverOverwritten) {
  const bool python = pythonDbfReady();
  enum Writer { Python, PythonKeepTime, OtherWorkstation, OtherDeletes };
  const struct {
    const char* what;
    Writer writer;
    bool lockFirst;  // the cursor holds the record's lock before the other change
    const char* field;
    const char* value;
    const char* after;  // the record as a fresh opener then reads it
  } cases[] = {
      {"python3-dbf changes the mobile", Python, false, "MOBILE", "010-999", "300 n300 010-999"},
      {"python3-dbf changes the mobile, time put back", PythonKeepTime, false, "MOBILE", "010-999",
       "300 n300 010-999"},
      {"python3-dbf changes the name while the cursor holds the lock", Python, true, "NAME", "other",
       "300 other 010-300"},
      {"another workstation changes the mobile", OtherWorkstation, false, "MOBILE", "010-777", "300 n300 010-777"},
      {"another workstation deletes the record", OtherDeletes, false, "", "", "300 n300 010-300"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if ((k.writer == Python || k.writer == PythonKeepTime) && !python) {
      std::cout << "skipped without python3-dbf: " << k.what << "\n";
      continue;
    }
    TempFolder dir;
    const std::string path = dir.file("PJP.DBF");
    makeMembers(path, 600);
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    c.setOrder("CODE");
    ASSERT_TRUE(c.seek(code(300)));
    if (k.lockFirst) c.lockRecord();

    switch (k.writer) {
      case Python:
      case PythonKeepTime:
        runPython("set " + path + " 300 " + k.field + " " + k.value +
                  (k.writer == PythonKeepTime ? " keep-time" : ""));
        break;
      case OtherWorkstation:
      case OtherDeletes: {
        auto other = Table::open(path, OpenMode::Shared);
        Cursor o(other);
        o.go(300);
        if (k.writer == OtherDeletes) {
          o.remove();
        } else {
          o.setString(k.field, k.value);
          o.post();
        }
        break;
      }
    }
    const std::string tableBytes = test::readFile(path);
    const std::uintmax_t memoSize = sizeOf(dir.file("PJP.DBT"));

    c.setString("MOBILE", "010-ours");
    c.setMemo("NOTE", "a note typed here");
    try {
      c.post();
      ADD_FAILURE() << "the post was not refused";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), Error::Kind::Conflict);
      const std::string said = e.what();
      EXPECT_NE(said.find("PJP.DBF"), std::string::npos) << said;
      EXPECT_NE(said.find("300"), std::string::npos) << said;
      EXPECT_NE(said.find("저장하지 않았습니다"), std::string::npos) << said;
    }
    // Nothing written: neither the record nor its memo; the typed changes still pend.
    EXPECT_EQ(test::readFile(path), tableBytes);
    EXPECT_EQ(sizeOf(dir.file("PJP.DBT")), memoSize);
    EXPECT_TRUE(c.modified());
    EXPECT_THROW(c.unlockRecord(), Error);  // tried again: refused again
    c.cancel();
    c.unlockRecord();
    EXPECT_FALSE(c.modified());
    if (k.writer == OtherDeletes) {
      EXPECT_EQ(stored(path, code(300)), "none");
    } else {
      EXPECT_EQ(stored(path, code(300)), k.after);
    }
    EXPECT_EQ(unfound(Table::open(path, OpenMode::Shared)), "");
  }
}

// What is no conflict: the cursor's own posts one after another, a change of another
// record, a change read under the lock before the cursor changes the record (a counter
// taken up by one, as number counters are), a record appended and posted twice.
TEST(PostConflict, ChangesOnTopOfWhatTheCursorReadAreWritten) {
  TempFolder dir;
  const std::string path = dir.file("PJP.DBF");
  makeMembers(path, 50);
  auto t = Table::open(path, OpenMode::Shared);
  auto other = Table::open(path, OpenMode::Shared);
  Cursor c(t), o(other);

  c.go(10);
  c.setString("MOBILE", "010-a");
  c.post();
  c.setString("MOBILE", "010-b");
  c.post();
  EXPECT_EQ(stored(path, code(10)), "10 n10 010-b");

  o.go(11);
  o.setString("NAME", "elsewhere");
  o.post();
  c.setString("NAME", "mine");
  c.post();
  EXPECT_EQ(stored(path, code(10)), "10 mine 010-b");
  EXPECT_EQ(stored(path, code(11)), "11 elsewhere 010-11");

  // The counter: read again under the lock, then taken up by one.
  c.go(20);
  o.go(20);
  o.setString("MOBILE", "1");
  o.post();
  c.lockRecord();
  EXPECT_EQ(c.getTrimmed("MOBILE"), "1");
  c.setString("MOBILE", std::to_string(std::stoi(c.getTrimmed("MOBILE")) + 1));
  c.unlockRecord();
  EXPECT_EQ(stored(path, code(20)), "20 n20 2");

  c.append();
  c.setString("CODE", "new");
  c.post();
  c.setString("NAME", "added");
  c.setMemo("NOTE", "memo");
  c.unlockRecord();
  EXPECT_EQ(stored(path, "new"), "51 added ");  // no mobile
  EXPECT_EQ(unfound(t), "");
}

// Another program packs the table under a cursor: the record it stands on is found
// again by its key, in index order and in record order, whether the cursor locked it
// before the pack or not; the post lands on the record it read, never on the record
// that took its old number.
TEST(RecordsMoved, APostAfterAnotherProgramsPackLandsOnItsOwnRecord) {
  if (!pythonDbfReady()) GTEST_SKIP() << "python3-dbf is not installed";
  const struct {
    const char* what;
    int order;  // 0: record order
    bool lockFirst;
  } cases[] = {
      {"index order", 1, false},
      {"record order", 0, false},
      {"index order, locked before the pack", 1, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TempFolder dir;
    const std::string path = dir.file("PJP.DBF");
    makeMembers(path, 600);
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    c.setOrder(k.order);
    c.go(400);
    ASSERT_EQ(c.getTrimmed("CODE"), code(400));
    if (k.lockFirst) c.lockRecord();

    runPython("pack " + path + " 100 10");  // records 100..109 go: code(400) is now record 390

    c.setString("MOBILE", "010-ours");
    c.unlockRecord();
    EXPECT_EQ(c.recno(), 390u);
    EXPECT_EQ(stored(path, code(400)), "390 n400 010-ours");
    EXPECT_EQ(stored(path, code(410)), "400 n410 010-410");  // the record that took number 400
    EXPECT_EQ(copies(path, code(400)), 1);
    EXPECT_EQ(t->recordCount(), 590u);
    EXPECT_EQ(unfound(Table::open(path, OpenMode::Shared)), "");
  }
}

// The record the cursor stands on was packed away: its post is refused as gone, and
// nothing is written; a refresh leaves it (end of file); a lock after the pack finds
// the cursor's own record again by key.
TEST(RecordsMoved, ARecordPackedAwayIsReportedGoneAndOthersAreFoundAgain) {
  if (!pythonDbfReady()) GTEST_SKIP() << "python3-dbf is not installed";
  TempFolder dir;
  const std::string path = dir.file("PJP.DBF");
  makeMembers(path, 600);
  auto t = Table::open(path, OpenMode::Shared);
  Cursor gone(t), refreshed(t), locked(t);
  gone.setOrder("CODE");
  ASSERT_TRUE(gone.seek(code(105)));
  refreshed.go(106);
  locked.setOrder("NAME");
  ASSERT_TRUE(locked.seek("n450"));

  runPython("pack " + path + " 100 10");
  const std::string after = test::readFile(path);

  gone.setString("MOBILE", "010-ours");
  try {
    gone.post();
    ADD_FAILURE() << "the post of a record packed away was not refused";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::Conflict);
    EXPECT_NE(std::string(e.what()).find("PJP.DBF"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::readFile(path), after);
  gone.cancel();

  refreshed.refresh();
  EXPECT_TRUE(refreshed.eof());

  locked.lockRecord();
  EXPECT_EQ(locked.recno(), 440u);
  EXPECT_EQ(locked.getTrimmed("CODE"), code(450));
  locked.setString("MOBILE", "010-locked");
  locked.unlockRecord();
  EXPECT_EQ(stored(path, code(450)), "440 n450 010-locked");
  EXPECT_EQ(stored(path, code(460)), "450 n460 010-460");
  EXPECT_EQ(unfound(Table::open(path, OpenMode::Shared)), "");
}

}  // namespace
}  // namespace xbase
