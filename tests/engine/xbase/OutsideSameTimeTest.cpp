// Another program's change that leaves the table's size and time of change as they
// were is noticed at the next opening at the latest; a data folder copied with new
// times opens without a rebuild or a warning while its tables are as their indexes say.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include <sys/stat.h>

namespace xbase {
namespace {

using test::code;
using test::pythonDbfReady;
using test::rebuiltSaid;
using test::runPython;
using test::TempFolder;
using test::unfound;

// CODE C8 (tag CODE), NAME C10 (tag NAME); records k00001..k<rows>.
void makeTable(const std::string& path, int rows) {
  test::makeCodeTable(path, rows, {{"CODE", "CODE", false}, {"NAME", "NAME", false}});
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// Five members renumbered in the middle by python3-dbf, the file's time put back: the
// size and the time are as before, and a fresh opener finds every new number (and
// none of the old), the holder's refresh counts it as a change, and the number order
// holds every record.
TEST(OutsideSameTime, RenumberedWithTheTimePutBackIsFoundAtTheNextOpen) {
  if (!pythonDbfReady()) GTEST_SKIP() << "python3-dbf is not installed";
  TempFolder dir;
  const std::string path = dir.file("PJP.DBF");
  makeTable(path, 600);
  auto holder = Table::open(path, OpenMode::Shared);
  std::vector<std::uint32_t> changed;
  ChangeMark mark, now;
  holder->changesSince(ChangeMark{}, changed, mark);

  const struct stat before = statOf(path);
  runPython("setmany " + path + " CODE keep-time 201 z00201 202 z00202 300 a00300 301 k00299x 450 m00450");
  const struct stat after = statOf(path);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  auto fresh = Table::open(path, OpenMode::Shared);
  ASSERT_TRUE(fresh->hasIndexFile());
  Cursor c(fresh);
  c.setOrder("CODE");
  const struct {
    const char* key;
    std::uint32_t recno;
  } renumbered[] = {{"z00201", 201}, {"z00202", 202}, {"a00300", 300}, {"k00299x", 301}, {"m00450", 450}};
  for (const auto& r : renumbered) {
    EXPECT_TRUE(c.seek(r.key)) << r.key;
    EXPECT_EQ(c.recno(), r.recno) << r.key;
    EXPECT_FALSE(c.seek(code(int(r.recno)), false)) << "old number of " << r.key;
  }
  EXPECT_EQ(unfound(fresh), "");
  EXPECT_TRUE(rebuiltSaid(fresh)) << "the rebuild is not among the warnings";
  EXPECT_FALSE(holder->changesSince(mark, changed, now)) << "the holder's refresh saw no change";
  EXPECT_EQ(unfound(holder), "");
}

// A data folder copied without its times (as a copy to another PC or a backup put
// back does): the tables are as their indexes say, so nothing is rebuilt or warned
// of, in the copy and in the original, and every record is found. A copy that another
// program then changed (time put back) is still noticed.
TEST(OutsideSameTime, ACopiedDataFolderOpensWithoutRebuildOrWarning) {
  const bool python = pythonDbfReady();
  for (bool changedInCopy : {false, true}) {
    SCOPED_TRACE(changedInCopy ? "the copy changed by python3-dbf, time put back" : "copied as is");
    if (changedInCopy && !python) {
      std::cout << "skipped without python3-dbf\n";
      continue;
    }
    TempFolder dir;
    std::filesystem::create_directory(dir.file("data"));
    const std::string original = dir.file("data/PJP.DBF");
    makeTable(original, 600);
    std::filesystem::copy(dir.file("data"), dir.file("copy"));  // new files, new times
    const std::string copy = dir.file("copy/PJP.DBF");
    const std::string index = dir.file("copy/PJP.NSX");
    const std::string indexBytes = test::readFile(index);
    if (changedInCopy) runPython("set " + copy + " 300 CODE a00300 keep-time");

    const ino_t indexFile = statOf(index).st_ino;
    auto t = Table::open(copy, OpenMode::Shared);
    ASSERT_TRUE(t->hasIndexFile());
    EXPECT_EQ(unfound(t), "");
    if (changedInCopy) {
      EXPECT_TRUE(rebuiltSaid(t));
      Cursor c(t);
      c.setOrder("CODE");
      EXPECT_TRUE(c.seek("a00300"));
      EXPECT_EQ(c.recno(), 300u);
      continue;
    }
    EXPECT_TRUE(t->warnings().empty()) << t->warnings().front();
    EXPECT_EQ(statOf(index).st_ino, indexFile) << "the index was built anew";
    EXPECT_EQ(test::readFile(index).size(), indexBytes.size());
    t.reset();
    // Quiet at the next opening too (the index took the copy's stamp), and the
    // original is untouched by all this.
    auto again = Table::open(copy, OpenMode::Shared);
    EXPECT_TRUE(again->warnings().empty()) << again->warnings().front();
    auto first = Table::open(original, OpenMode::Shared);
    EXPECT_TRUE(first->warnings().empty()) << first->warnings().front();
    EXPECT_EQ(unfound(first), "");
  }
}

}  // namespace
}  // namespace xbase
