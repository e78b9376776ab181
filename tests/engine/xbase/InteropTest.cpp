// Tables written by the engine read in python3-dbf and python3-dbfread, and tables
// written by python3-dbf read in the engine (Korean text and memos included).

#include "tests/engine/xbase/XbaseTestSupport.h"

#include <cstdio>

namespace xbase {
namespace {

using test::cp949;
using test::runInterop;
using test::TempFolder;
using test::utf8;

// Passes tables between the engine and two Python libraries in both directions. One test writes a
// table through a cursor and has the script compare it with a text file of expected values; the
// other reads a table the script wrote, then indexes and extends it and lets the script read it
// back. The expected text has one line per live record, with tabs between fields. Where Python or
// its modules are missing, the tests skip instead of failing.
bool pythonReady() {
  // The cheap file check comes first, so no shell is started without an interpreter. system gives
  // 0 only if both imports work.
  return access("/usr/bin/python3", X_OK) == 0 &&
         system("/usr/bin/python3 -c 'import dbf, dbfread' >/dev/null 2>&1") == 0;
}

TEST(Interop, EngineTablesReadInPythonLibraries) {
  if (!pythonReady()) GTEST_SKIP() << "python3-dbf or python3-dbfread is not installed";
  TempFolder dir;
  struct Row { const char* name; double amount; const char* day; bool ok; std::string memo; };
  std::vector<Row> rows = {{"홍길동", 1234.5, "20240131", true, "첫 줄\r\n둘째 줄 뷁"},
                           {"ABC 상사", -7.25, "19991201", false, ""},
                           {"꿳쓰", 0, "", false, std::string(700, 'x')},
                           {"지운 자료", 1, "20000101", false, "gone"}};
  {
    auto t = Table::create(dir.file("E.DBF"), {{"NAME", FieldType::Character, 12, 0},
                                               {"AMOUNT", FieldType::Numeric, 10, 2},
                                               {"DAY", FieldType::Date, 8, 0},
                                               {"OK", FieldType::Logical, 1, 0},
                                               {"NOTE", FieldType::Memo, 10, 0}});
    Cursor c(t);
    for (const Row& r : rows) {
      c.append();
      // Literals here are UTF-8 while the table holds CP949, so text is converted on the way in,
      // and back with utf8 when read.
      c.setString("NAME", cp949(r.name));
      c.setNumber("AMOUNT", r.amount);
      c.setDate("DAY", r.day);
      c.setLogical("OK", r.ok);
      c.setMemo("NOTE", cp949(r.memo));
      c.post();
    }
    c.remove();  // the last one is deleted
    c.unlockRecord();
    // A memo changed after the first write.
    c.go(2);
    c.lockRecord();
    c.setMemo("NOTE", cp949("나중에 쓴 메모"));
    c.unlockRecord();
    // Keeps rows in step with the table, because the expected text is built from it.
    rows[1].memo = "나중에 쓴 메모";
  }
  std::string expected;
  // Stops one short: the last row was deleted and must not be seen by the readers.
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    const Row& r = rows[i];
    char amount[32];
    // Two decimals, as AMOUNT is declared: 1234.5 becomes 1234.50.
    std::snprintf(amount, sizeof amount, "%.2f", r.amount);
    std::string memo;
    // Line breaks are written as visible escapes, so a memo stays on its record's line.
    for (char ch : r.memo) memo += ch == '\r' ? std::string("\\r") : ch == '\n' ? std::string("\\n") : std::string(1, ch);
    expected += std::string(r.name) + "\t" + amount + "\t" + r.day + "\t" + (r.ok ? "T" : "F") + "\t" + memo + "\n";
  }
  test::writeFile(dir.file("expected.txt"), expected);
  std::string out;
  int rc = runInterop("read " + dir.file("E.DBF") + " " + dir.file("expected.txt"), out);
  // Exit code 77 from the script means skip; any other non-zero code is a failure.
  if (rc == 77) GTEST_SKIP() << out;
  EXPECT_EQ(rc, 0) << out;
}

TEST(Interop, PythonDbfTablesReadInTheEngine) {
  if (!pythonReady()) GTEST_SKIP() << "python3-dbf or python3-dbfread is not installed";
  TempFolder dir;
  std::string out;
  int rc = runInterop("write " + dir.file("P.DBF"), out);
  if (rc == 77) GTEST_SKIP() << out;
  ASSERT_EQ(rc, 0) << out;
  {
    auto t = Table::open(dir.file("P.DBF"), OpenMode::Shared);
    EXPECT_FALSE(t->readOnly()) << t->readOnlyReason();
    Cursor c(t);
    c.first();
    ASSERT_FALSE(c.eof());
    EXPECT_EQ(utf8(c.getTrimmed("NAME")), "홍길동");
    EXPECT_DOUBLE_EQ(c.getNumber("AMOUNT"), 1234.5);
    EXPECT_EQ(c.getDate("DAY"), "20240131");
    EXPECT_TRUE(c.getLogical("OK"));
    EXPECT_EQ(utf8(c.getMemo("NOTE")), "첫 줄\r\n둘째 줄 뷁");
    c.next();
    EXPECT_EQ(utf8(c.getTrimmed("NAME")), "ABC 상사");
    EXPECT_DOUBLE_EQ(c.getNumber("AMOUNT"), -7.25);
    EXPECT_FALSE(c.getLogical("OK"));
    EXPECT_EQ(c.getMemo("NOTE"), "");
    c.next();
    EXPECT_EQ(utf8(c.getTrimmed("NAME")), "꿳쓰");
    // A blank date comes back as its eight spaces, not as an empty string.
    EXPECT_EQ(c.getDate("DAY"), "        ");
    EXPECT_EQ(c.getMemo("NOTE"), std::string(700, 'x'));
    c.next();
    EXPECT_TRUE(c.eof());
    // The engine indexes it and appends to it; python reads it back.
  }
  {
    // buildTags needs an exclusive open, which is why the shared table above is closed by its
    // block first.
    auto x = Table::open(dir.file("P.DBF"), OpenMode::Exclusive);
    x->buildTags({{"NAME", "NAME", false}});
    Cursor w(x);
    w.setOrder(1);
    // One character is enough, as a seek matches the start of a key.
    EXPECT_TRUE(w.seek(cp949("꿳")));
    w.append();
    w.setString("NAME", cp949("추가"));
    w.setMemo("NOTE", cp949("추가 메모"));
    // Writes the new record. AMOUNT, DAY and OK were never set, so they stay blank in the file.
    w.unlockRecord();
  }
  test::writeFile(dir.file("expected.txt"),
                  "홍길동\t1234.50\t20240131\tT\t첫 줄\\r\\n둘째 줄 뷁\n"
                  "ABC 상사\t-7.25\t19991201\tF\t\n"
                  "꿳쓰\t0.00\t\tF\t" + std::string(700, 'x') + "\n"
                  "추가\t\t\t\t추가 메모\n");  // blank number and logical read as empty
  // Keeps output of the write run out of this run's failure message.
  out.clear();
  rc = runInterop("read " + dir.file("P.DBF") + " " + dir.file("expected.txt"), out);
  EXPECT_EQ(rc, 0) << out;
}

}  // namespace
}  // namespace xbase
