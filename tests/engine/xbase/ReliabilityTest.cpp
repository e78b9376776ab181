// Faults found by trying the engine from outside: opens beside an appender, damaged
// memo words, damaged tables that must stay untouched, indexes of other tables,
// files we may not write, typed fields, header lengths and abandoned appends.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include "engine/xbase/OfdLock.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace xbase {
namespace {

using test::inChild;
using test::TempFolder;

// Builds small tables in temporary folders, harms their bytes, permissions or writing processes,
// and checks through cursors and fresh opens what the engine accepts, refuses or repairs. The
// tests share no state: codeTable makes files whose layout and contents follow from its arguments,
// so a test can patch a byte at a computed offset and predict what the other records still hold.
// File damage is done by reading a file into a string, changing it and writing it back, and such
// strings often serve later as the bytes the engine must leave alone. Tests with a second process
// fork a child and learn of its progress through a pipe or its exit code.
std::vector<TagDef> codeTag() { return {{"CODE", "CODE", false}}; }

// CODE C8, NAME C10, NOTE M; rows "c0000001".."c<rows>" with a memo each.
void codeTable(const std::string& path, int rows, const std::string& prefix = "c", bool tags = true) {
  auto t = Table::create(path, {{"CODE", FieldType::Character, 8, 0},
                                {"NAME", FieldType::Character, 10, 0},
                                {"NOTE", FieldType::Memo, 10, 0}});
  // The tags are built while the table is still empty, so the appends below have to keep the index
  // in step. With tags false the table is left without one, for tests that only look at the DBF
  // and DBT.
  if (tags) t->buildTags(codeTag());
  Cursor c(t);
  for (int i = 1; i <= rows; ++i) {
    char code[16];
    // One prefix letter and seven digits fill the 8 characters of CODE exactly, so "c" and 1 give
    // "c0000001" with no trailing blanks to allow for in a seek.
    std::snprintf(code, sizeof code, "%s%07d", prefix.c_str(), i);
    c.append();
    c.setString("CODE", code);
    // Names come out of row order and repeat after 13 rows: rows 1, 2 and 3 get "c7", "c1" and
    // "c8".
    c.setString("NAME", prefix + std::to_string(i * 7 % 13));
    c.setMemo("NOTE", "memo of " + std::string(code));
    c.post();
  }
  c.unlockRecord();
}

// The opener rule: an index that cannot be trusted is built anew.
std::shared_ptr<Table> openAsTheOpenersDo(const std::string& path) {
  auto t = Table::open(path, OpenMode::Shared);
  if (t->hasIndexFile()) return t;
  // Our own shared open must end first, or it would stand in the way of the exclusive one. The
  // exclusive table on the next line is a temporary that goes at the end of its statement, which
  // clears the way for the last shared open.
  t.reset();
  Table::open(path, OpenMode::Exclusive)->buildTags(codeTag());
  return Table::open(path, OpenMode::Shared);
}

// Every record found through the tag by its own key.
void expectEveryRecordFound(const std::shared_ptr<Table>& t) {
  Cursor byNumber(t), byKey(t);
  byKey.setOrder("CODE");
  std::uint32_t n = 0;
  for (byNumber.first(); !byNumber.eof(); byNumber.next(), ++n) {
    const std::string key = byNumber.getString("CODE");
    ASSERT_TRUE(byKey.seek(key)) << key;
    EXPECT_EQ(byKey.recno(), byNumber.recno()) << key;
  }
  // The seeks prove that no key is missing; this count proves that none is left over. A stale or
  // doubled entry in the tag would make the walk longer than the table.
  std::uint32_t walked = 0;
  for (byKey.first(); !byKey.eof(); byKey.next()) ++walked;
  EXPECT_EQ(walked, n);
}

// ---- opening beside an appender ---------------------------------------------------

TEST(Reliability, OpeningWhileAnotherProcessAppendsNeverOpensReadOnly) {
  for (CommitLevel level : {CommitLevel::Normal, CommitLevel::Full}) {
    SCOPED_TRACE(level == CommitLevel::Full ? "full commit" : "normal commit");
    TempFolder dir;
    const std::string path = dir.file("A.DBF");
    codeTable(path, 1);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
      try {
        auto t = Table::open(path, OpenMode::Shared);
        t->setCommitLevel(level);
        Cursor c(t);
        // The loop has no end: the child appends until it is killed. Each unlock also posts the
        // record, as no post is called here.
        for (int i = 0;; ++i) {
          c.append();
          c.setString("CODE", "a" + std::to_string(i));
          c.unlockRecord();
          // The signal goes out after the sixth append, so the parent starts its opens with the
          // appender in full swing rather than still opening the table.
          if (i == 5) (void)!write(ready[1], "x", 1);
        }
      } catch (...) {
      }
      _exit(1);  // never back into the test runner
    }
    // The appender goes however this test ends (a failed assertion or a throw too).
    struct StopAppender {
      pid_t pid;
      ~StopAppender() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    } stopAppender{pid};
    char x;
    ASSERT_EQ(read(ready[0], &x, 1), 1);
    int readOnly = 0;
    std::string reason;
    // Counted before and after the 2000 opens: a larger count at the end shows that appends really
    // ran between them, without which zero read-only opens would prove nothing.
    const std::uint32_t before = Table::open(path, OpenMode::Shared)->recordCount();
    for (int i = 0; i < 2000; ++i) {
      auto t = Table::open(path, OpenMode::Shared);
      if (t->readOnly()) {
        ++readOnly;
        reason = t->readOnlyReason();
      }
    }
    const std::uint32_t after = Table::open(path, OpenMode::Shared)->recordCount();
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(readOnly, 0) << reason;
    EXPECT_GT(after, before);  // the appender was at work all along
  }
}

TEST(Reliability, ATableReallyTruncatedStillOpensReadOnlyWithItsReason) {
  TempFolder dir;
  const std::string path = dir.file("A.DBF");
  codeTable(path, 3, "c", false);
  std::string b = test::readFile(path);
  // The header takes 129 bytes and the three records 3 * 29 = 87. Cutting 10 bytes reaches into
  // record 3 but not record 2, so two whole records remain although the header still says 3.
  b.resize(b.size() - 10);  // the last record cut and no end mark
  test::writeFile(path, b);
  auto t = Table::open(path, OpenMode::Shared);
  EXPECT_TRUE(t->readOnly());
  EXPECT_NE(t->readOnlyReason().find("헤더의 레코드 수(3)"), std::string::npos) << t->readOnlyReason();
  EXPECT_EQ(t->recordCount(), 2u);
}

// ---- the memo file's next free block -----------------------------------------------

TEST(Reliability, MemoWordPastTheEndOpensReadOnlyAndOtherMemosStayIntact) {
  // The first word is the largest 32-bit number, where adding a block would wrap to 0. The second
  // looks like an ordinary block number but lies far past the end of a file with three short
  // memos.
  for (std::uint32_t word : {0xFFFFFFFFu, 100u}) {
    SCOPED_TRACE(word);
    TempFolder dir;
    const std::string path = dir.file("M.DBF");
    codeTable(path, 3);
    std::string dbt = test::readFile(dir.file("M.DBT"));
    // The word is stored low byte first: 100 becomes the bytes 100, 0, 0, 0.
    for (int i = 0; i < 4; ++i) dbt[std::size_t(i)] = char((word >> (8 * i)) & 0xFF);
    test::writeFile(dir.file("M.DBT"), dbt);
    // Taken after the damage is written, so the comparisons at the end also catch an engine that
    // quietly repairs the memo word.
    const std::string dbf = test::readFile(path), nsx = test::readFile(dir.file("M.NSX"));

    auto t = Table::open(path, OpenMode::Shared);
    EXPECT_TRUE(t->readOnly());
    EXPECT_NE(t->readOnlyReason().find("다음 빈 블록 번호(" + std::to_string(word) + ")"), std::string::npos)
        << t->readOnlyReason();
    Cursor c(t);
    c.go(2);
    // Reading follows the record's own block pointer and has no need of the damaged word, so old
    // memos must stay readable while writes are refused.
    EXPECT_EQ(c.getMemo("NOTE"), "memo of c0000002");
    EXPECT_THROW(c.setMemo("NOTE", "new"), Error);
    EXPECT_THROW(c.append(), Error);
    c.cancel();
    t.reset();
    EXPECT_EQ(test::readFile(dir.file("M.DBT")), dbt);
    EXPECT_EQ(test::readFile(path), dbf);
    EXPECT_EQ(test::readFile(dir.file("M.NSX")), nsx);
  }
}

// The table is opened while its memo file is still sound, so the check made at opening passes and
// the refusal has to come from the post itself.
TEST(Reliability, MemoWordDamagedWhileOpenRefusesTheWriteAndKeepsEverything) {
  TempFolder dir;
  const std::string path = dir.file("M.DBF");
  codeTable(path, 3);
  auto t = Table::open(path, OpenMode::Shared);
  ASSERT_FALSE(t->readOnly());
  std::string dbt = test::readFile(dir.file("M.DBT"));
  dbt[0] = dbt[1] = dbt[2] = dbt[3] = '\xFF';
  test::writeFile(dir.file("M.DBT"), dbt);
  const std::string dbf = test::readFile(path);
  Cursor c(t);
  c.go(1);
  c.lockRecord();
  // A plain field is changed along with the memo to show that the post is refused as a whole: the
  // DBF must not take the new NAME when the memo cannot be stored.
  c.setString("NAME", "changed");
  c.setMemo("NOTE", "would wrap");
  try {
    c.post();
    ADD_FAILURE() << "a memo went to block 4294967295";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::Corrupt);
  }
  // Drops the refused edits before the unlock, which would otherwise try to post them again.
  c.cancel();
  c.unlockRecord();
  EXPECT_EQ(test::readFile(dir.file("M.DBT")), dbt);
  EXPECT_EQ(test::readFile(path), dbf);
  for (std::uint32_t r = 1; r <= 3; ++r) {
    c.go(r);
    EXPECT_EQ(c.getMemo("NOTE"), "memo of c000000" + std::to_string(r));
  }
}

// Unlike a word past the end, a word that is too small leaves the table writable. Following it
// would put the new memo over the header or over older memos, so the neighbours of record 2 are
// read back as well.
TEST(Reliability, MemoWordBeforeTheEndSendsTheMemoToTheEnd) {
  TempFolder dir;
  const std::string path = dir.file("M.DBF");
  codeTable(path, 3);
  std::string dbt = test::readFile(dir.file("M.DBT"));
  dbt[0] = 0;  // next free block 0: the header itself
  dbt[1] = dbt[2] = dbt[3] = 0;
  test::writeFile(dir.file("M.DBT"), dbt);
  auto t = Table::open(path, OpenMode::Shared);
  ASSERT_FALSE(t->readOnly()) << t->readOnlyReason();
  Cursor c(t);
  c.go(2);
  c.lockRecord();
  c.setMemo("NOTE", "fresh");
  c.unlockRecord();
  EXPECT_EQ(c.getMemo("NOTE"), "fresh");
  for (std::uint32_t r : {1u, 3u}) {
    c.go(r);
    EXPECT_EQ(c.getMemo("NOTE"), "memo of c000000" + std::to_string(r));
  }
}

// ---- damaged tables stay as they are --------------------------------------------------

TEST(Reliability, DamagedTableOpenedReadOnlyLeavesEveryFileUnchanged) {
  struct Case {
    const char* what;
    std::function<void(std::string& dbf, std::string& nsx)> spoil;
  };
  // 32 bytes of file header, 32 for each of three fields and one closing byte: 129. Offsets in the
  // cases count from the same layout, so 32 + 32 + 11 is the type byte of the second field, NAME.
  const std::size_t hdr = 32 + 3 * 32 + 1;
  const std::vector<Case> cases = {
      {"header length 65535", [](std::string& b, std::string&) { b[8] = b[9] = '\xFF'; }},
      {"header length one byte too many", [&](std::string& b, std::string&) { b[8] = char(hdr + 1); }},
      {"count larger than the file", [](std::string& b, std::string&) { b[4] = 50; }},
      {"unknown field type", [](std::string& b, std::string&) { b[32 + 32 + 11] = 'Q'; }},
      {"count larger and an index left half-written",
       [](std::string& b, std::string& x) {
         // Only the low byte of the record count changes, from 20 to 50; the file still holds 20
         // records.
         b[4] = 50;
         x[16] |= 1;  // an odd generation: its writer died
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempFolder dir;
    const std::string path = dir.file("D.DBF");
    codeTable(path, 20);
    std::string dbf = test::readFile(path), nsx = test::readFile(dir.file("D.NSX"));
    k.spoil(dbf, nsx);
    // Both files are written back even where a case spoils just one, and the spoiled strings are
    // then the reference for the comparison at the end.
    test::writeFile(path, dbf);
    test::writeFile(dir.file("D.NSX"), nsx);
    const std::string dbt = test::readFile(dir.file("D.DBT"));
    {
      auto t = Table::open(path, OpenMode::Shared);
      EXPECT_TRUE(t->readOnly());
      EXPECT_FALSE(t->readOnlyReason().empty());
      Cursor c(t);
      // The walks go both ways and, where the index was accepted, through the tag too: reading a
      // damaged table must end normally and write nothing.
      for (c.first(); !c.eof(); c.next()) c.getString("CODE");
      for (c.last(); !c.eof() && !c.bof(); c.prior()) c.getString("CODE");
      if (t->hasIndexFile()) {
        c.setOrder(1);
        for (c.first(); !c.eof(); c.next()) c.getString("CODE");
        c.seek("c0000005");
      }
      // The walks leave the cursor past an end, so it is put back on a record before the edits
      // that have to be refused.
      c.go(1);
      EXPECT_THROW(c.append(), Error);
      EXPECT_THROW(c.setString("NAME", "x"), Error);
      EXPECT_THROW(c.remove(), Error);
      EXPECT_THROW(t->zap(), Error);
      // Neither a refresh nor a flush may write to the files, even though both are allowed on a
      // read-only table.
      c.refresh();
      t->flush();
    }
    {
      // The shared table went with its block, so this open has the files to itself. Building tags
      // is the path by which a bad index gets replaced, and it must not run on damaged records.
      auto x = Table::open(path, OpenMode::Exclusive);
      EXPECT_THROW(x->buildTags(codeTag()), Error);
    }
    EXPECT_EQ(test::readFile(path), dbf);
    EXPECT_EQ(test::readFile(dir.file("D.NSX")), nsx);
    EXPECT_EQ(test::readFile(dir.file("D.DBT")), dbt);
  }
}

// ---- indexes of other tables -----------------------------------------------------------

TEST(Reliability, IndexCopiedFromAnotherTableOfTheSameLayoutIsRebuilt) {
  struct Case {
    const char* what;
    int sourceRows;
  };
  // With 20 records on both sides a comparison of counts cannot tell the copied index from the
  // right one; 12 and 30 cover an index that looks too old or too new.
  for (const Case& k : {Case{"same record count", 20}, Case{"fewer records", 12}, Case{"more records", 30}}) {
    SCOPED_TRACE(k.what);
    TempFolder dir;
    codeTable(dir.file("MINE.DBF"), 20, "m");
    codeTable(dir.file("OTHER.DBF"), k.sourceRows, "o");
    std::filesystem::copy_file(dir.file("OTHER.NSX"), dir.file("MINE.NSX"),
                               std::filesystem::copy_options::overwrite_existing);
    auto t = openAsTheOpenersDo(dir.file("MINE.DBF"));
    ASSERT_TRUE(t->hasIndexFile());
    expectEveryRecordFound(t);
    Cursor c(t);
    c.setOrder(1);
    // A key of the other table must be gone, not merely outnumbered by the right ones.
    EXPECT_FALSE(c.seek("o0000001"));
    // Writes keep it right.
    c.append();
    c.setString("CODE", "m9999999");
    c.unlockRecord();
    expectEveryRecordFound(t);
  }
}

// The saved index knows 10 records while the table has grown to 15. It is put back with the table
// closed, and a plain open is used instead of openAsTheOpenersDo, so the opening itself has to
// bring the five missing keys in.
TEST(Reliability, OwnIndexSavedSomeRecordsAgoIsBroughtUpToDate) {
  TempFolder dir;
  const std::string path = dir.file("MINE.DBF");
  codeTable(path, 10, "m");
  const std::string saved = test::readFile(dir.file("MINE.NSX"));
  {
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    for (int i = 0; i < 5; ++i) {
      c.append();
      c.setString("CODE", "n" + std::to_string(i));
      c.unlockRecord();
    }
  }
  test::writeFile(dir.file("MINE.NSX"), saved);
  auto t = Table::open(path, OpenMode::Shared);
  ASSERT_TRUE(t->hasIndexFile()) << (t->warnings().empty() ? "" : t->warnings().back());
  expectEveryRecordFound(t);
}

// ---- files we may not write -------------------------------------------------------------

// In a child process: the table's files as someone who may read but not write them
// (a user without rights when the tests run as root).
void becomeReadOnlyUser(const TempFolder& dir) {
  if (geteuid() == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
  }
  (void)dir;
}

TEST(Reliability, LockOnAFileWeMayNotWriteFailsAtOnceWithItsReason) {
  TempFolder dir;
  const std::string path = dir.file("R.DBF");
  codeTable(path, 2);
  chmod(dir.path.c_str(), 0755);
  for (const char* f : {"R.DBF", "R.DBT", "R.NSX"}) chmod(dir.file(f).c_str(), 0444);
  // Runs in a child because the rights given up cannot be regained. The parent sees just the exit
  // code, so each check returns its own number and 0 means that all passed.
  int rc = inChild([&] {
    becomeReadOnlyUser(dir);
    auto t = Table::open(path, OpenMode::Shared);
    if (!t->readOnly() || t->readOnlyReason().find("쓸 권한이 없습니다") == std::string::npos) return 2;
    Cursor c(t);
    c.setOrder(1);
    if (!c.seek("c0000002")) return 3;
    const auto start = std::chrono::steady_clock::now();
    try {
      c.lockRecord();
      return 4;
    } catch (const Error& e) {
      if (e.kind() != Error::Kind::Io) return 5;
      // Compared with 0, not npos: the message has to begin with this text.
      if (std::string(e.what()).find("잠금을 걸 수 없습니다: 파일을 쓰기용으로 열 수 없어") != 0) return 6;
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return 7;  // the wait is 60 s
    try {
      Table::open(path, OpenMode::Exclusive);
      return 8;
    } catch (const Error& e) {
      // This process still holds the table open as shared, so "in use by others" would be an easy
      // wrong answer. The error has to name the missing right instead.
      if (e.kind() == Error::Kind::Exclusive) return 9;
      if (std::string(e.what()).find("쓸 권한이 없어 단독으로 열 수 없습니다") == std::string::npos) return 10;
    }
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

// ---- typed fields ------------------------------------------------------------------------

TEST(Reliability, TypedFieldsTakeOnlyTheirType) {
  TempFolder dir;
  auto t = Table::create(dir.file("T.DBF"), {{"N", FieldType::Numeric, 6, 2},
                                             {"D", FieldType::Date, 8, 0},
                                             {"L", FieldType::Logical, 1, 0},
                                             {"C", FieldType::Character, 8, 0}});
  Cursor c(t);
  c.append();
  c.setString("N", "1.50");
  c.setDate("D", "20240229");
  c.setString("L", "T");
  c.post();
  // The whole record as bytes, against which each case is compared after a refusal and again after
  // the record is put back.
  const std::string stored = c.recordBytes();
  struct Case {
    const char* field;
    const char* value;
    bool viaSetDate;
    bool accepted;
  };
  // Dates are checked against the calendar: 20230229 is refused since 2023 is no leap year, while
  // 20000229 passes since 2000 divides by 400. Blank values pass for the number, date and logical
  // fields, meaning no value.
  const Case cases[] = {
      {"N", "12abc", false, false},   {"N", "1.2.3", false, false}, {"N", "-", false, false},
      {"N", "1,234", false, false},   {"N", "1234567", false, false},  // wider than the field
      {"N", "-12.5", false, true},    {"N", " 42 ", false, true},   {"N", "", false, true},
      {"N", "      ", false, true},
      {"D", "hello", true, false},    {"D", "20261345", true, false}, {"D", "20230229", false, false},
      {"D", "2024010", true, false},  {"D", "20240101", false, true},  {"D", "20000229", true, true},
      {"D", "", true, true},          {"D", "        ", false, true},
      {"L", "X", false, false},       {"L", "TT", false, false},    {"L", "y", false, true},
      {"L", "?", false, true},        {"L", "", false, true},
      {"C", "12abc", false, true},    {"C", "20261345", true, true},  // text and dates in text fields
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.field) + " <- \"" + k.value + "\"");
    c.go(1);
    c.lockRecord();
    try {
      if (k.viaSetDate) c.setDate(k.field, k.value);
      else c.setString(k.field, k.value);
      // Reached only if the setter did not throw, so it fails for a value that should have been
      // refused.
      EXPECT_TRUE(k.accepted);
      c.post();
      // Only trailing blanks are taken off, because values are expected back as typed: " 42 "
      // returns as " 42", "-12.5" gains no second decimal and "y" stays lower case.
      std::string shown = k.value;
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      EXPECT_EQ(c.getTrimmed(k.field), shown);
    } catch (const Error& e) {
      EXPECT_FALSE(k.accepted) << e.what();
      EXPECT_EQ(e.kind(), Error::Kind::General);
      // A refused setter must leave no pending edit behind, so the post that follows has nothing
      // to write.
      EXPECT_FALSE(c.modified());
      c.post();
      EXPECT_EQ(c.recordBytes(), stored);
    }
    // Put the record back as it was.
    c.cancel();
    c.setString("N", "1.50");
    c.setDate("D", "20240229");
    c.setString("L", "T");
    c.setString("C", "");
    c.unlockRecord();
    EXPECT_EQ(c.recordBytes(), stored);
  }
}

// ---- header length and memo pointers ------------------------------------------------------

TEST(Reliability, HeaderLengthMustEndTheFieldList) {
  struct Case {
    const char* what;
    int delta;       // added to the header length
    char padding;    // written in the bytes added (inserted before the records)
    bool insert;     // the records moved along with the header length
    bool readOnly;
    const char* says;  // the reason given (the header of 3 fields ends at 129)
  };
  const Case cases[] = {
      {"one byte too many", 1, 0, false, true, "필드 목록의 끝(129)과 헤더 길이(130) 사이에 필드가 아닌 자료가 있습니다."},
      {"one byte too few", -1, 0, false, true, "필드 목록이 헤더 길이(128)를 넘어 이어집니다."},
      {"two bytes of zero padding", 2, 0, true, false, ""},
      {"padding that is not zero", 2, ' ', true, true, "필드 목록의 끝(129)과 헤더 길이(131) 사이에 필드가 아닌 자료가 있습니다."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempFolder dir;
    const std::string path = dir.file("H.DBF");
    codeTable(path, 3, "c", false);
    std::string b = test::readFile(path);
    // Each byte passes through an unsigned type first. The low byte of 129 would be -127 as a
    // signed char and spoil the sum.
    const std::size_t hdr = std::size_t(std::uint8_t(b[8])) | (std::size_t(std::uint8_t(b[9])) << 8);
    const std::size_t len = std::size_t(int(hdr) + k.delta);
    b[8] = char(len & 0xFF);
    b[9] = char(len >> 8);
    // Moving the records along keeps the stated header length pointing at the first of them.
    // Without the insertion, a length of 130 claims the first byte of record 1 as part of the
    // header.
    if (k.insert) b.insert(hdr, std::string(std::size_t(k.delta), k.padding));
    test::writeFile(path, b);
    auto t = Table::open(path, OpenMode::Shared);
    EXPECT_EQ(t->readOnly(), k.readOnly) << t->readOnlyReason();
    if (k.readOnly) {
      EXPECT_NE(t->readOnlyReason().find("헤더 길이"), std::string::npos) << t->readOnlyReason();
      EXPECT_NE(t->readOnlyReason().find(k.says), std::string::npos) << t->readOnlyReason() << "\n" << k.says;
    } else {
      Cursor c(t);
      c.go(2);
      // Reading record 2 shows that records are found by the stated length: with two bytes of
      // padding it starts at 131 + 29 = 160.
      EXPECT_EQ(c.getString("CODE"), "c0000002");
      EXPECT_EQ(c.getMemo("NOTE"), "memo of c0000002");
    }
  }
}

TEST(Reliability, MemoPointerThatIsNoNumberIsDamageOnThatField) {
  TempFolder dir;
  const std::string path = dir.file("P.DBF");
  codeTable(path, 2, "c", false);
  std::string b = test::readFile(path);
  const std::size_t hdr = 32 + 3 * 32 + 1, rl = 1 + 8 + 10 + 10;
  // Each record has 1 flag byte, then 8 for CODE and 10 for NAME, so the pointer starts 19 bytes
  // in: 129 + 29 + 19 = 177. Exactly 10 bytes are copied, which leaves out the literal's closing
  // zero.
  std::memcpy(&b[hdr + rl + 19], "  12ab    ", 10);  // record 2's pointer
  test::writeFile(path, b);
  auto t = Table::open(path, OpenMode::Shared);
  // The damage belongs to one field of one record, so the table stays writable and the other
  // values stay readable; only getMemo on that record throws.
  EXPECT_FALSE(t->readOnly());
  Cursor c(t);
  c.go(1);
  EXPECT_EQ(c.getMemo("NOTE"), "memo of c0000001");
  c.go(2);
  EXPECT_EQ(c.getString("CODE"), "c0000002");
  try {
    c.getMemo("NOTE");
    ADD_FAILURE() << "a damaged pointer read as an empty memo";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::Corrupt);
    EXPECT_NE(std::string(e.what()).find("NOTE"), std::string::npos);
  }
}

// ---- appends left unfinished --------------------------------------------------------------

TEST(Reliability, AppendOfAProcessKilledBeforeItsPostBecomesADeletedRecord) {
  TempFolder dir;
  const std::string path = dir.file("K.DBF");
  codeTable(path, 3);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    c.append();
    (void)!write(ready[1], "x", 1);
    // Keeps the child alive with its append unposted and its lock held until the parent kills it.
    pause();
    _exit(0);
  }
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  close(ready[0]);
  close(ready[1]);
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  // While its appender lives, the record is blank, live and locked.
  c.go(4);
  EXPECT_FALSE(c.deleted());
  EXPECT_EQ(c.getTrimmed("CODE"), "");
  EXPECT_FALSE(c.tryLockRecord());
  // SIGKILL gives the child no chance to clean up, so the blank record stays in the file while the
  // system drops its locks. Waiting for the child makes sure they are gone before the next writer
  // comes.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  // The next writer settles it.
  Cursor w(t);
  w.append();
  w.setString("CODE", "c0000005");
  w.unlockRecord();
  c.go(4);
  EXPECT_TRUE(c.deleted());
  // The abandoned record is marked and not removed: record 4 still counts, and the new record
  // becomes number 5.
  EXPECT_EQ(c.recordCount(), 5u);
  c.setOrder(1);
  c.first();
  EXPECT_EQ(c.getString("CODE"), "c0000001");  // no blank record first in index order
  std::uint32_t visible = 0;
  for (c.first(); !c.eof(); c.next()) ++visible;
  // Five records less the deleted one: the walk through the tag passes over it.
  EXPECT_EQ(visible, 4u);
}

TEST(Reliability, AbandonedAppendFoundAtOpenAndBlankRecordsMadeOnPurposeStay) {
  TempFolder dir;
  const std::string path = dir.file("K.DBF");
  codeTable(path, 2);
  // A blank record appended and let go on purpose stays a live record.
  {
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    c.append();
    c.unlockRecord();
    // Record 4 is still held when the block ends, but here the cursor's destructor runs, so it
    // counts as let go and not as abandoned.
    c.append();  // and one whose cursor goes away while holding it
  }
  int rc = inChild([&] {
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    c.append();
    // Ends the process without running destructors, which is what sets record 5 apart from record
    // 4. The return below is never reached and only gives the lambda its result type.
    _exit(0);  // dies before its post
    return 0;
  });
  ASSERT_EQ(rc, 0);
  auto t = Table::open(path, OpenMode::Shared);  // opening settles it
  Cursor c(t);
  c.go(3);
  EXPECT_FALSE(c.deleted());
  c.go(4);
  EXPECT_FALSE(c.deleted());
  // No write has happened since the child died, so the deletion mark on record 5 can only come
  // from the opening, while the equally blank records 3 and 4 stay live.
  c.go(5);
  EXPECT_TRUE(c.deleted());
}

}  // namespace
}  // namespace xbase
