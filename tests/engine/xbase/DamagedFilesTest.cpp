// Damaged files made on purpose: a table whose header claims records that were never
// written, an index whose leaf chain loops or leaves its tag, a memo without its end
// mark. Each gets the engine's damage error (Kind::Corrupt) naming the file, at once,
// and nothing is written; an index is built anew by whoever may write it.
// Each check runs in a child that an alarm stops, so that a hang fails the test.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include "engine/xbase/IndexFile.h"
#include "engine/xbase/MemoFile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>

namespace xbase {
namespace {

using test::TempFolder;

std::uint32_t get32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
  return v;
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// Writes bytes at an offset of an existing file (beyond its end: a hole before them).
void writeAt(const std::string& path, std::uint64_t at, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), off_t(at)), ssize_t(bytes.size()));
  ::close(fd);
}

// A child that may run for at most a minute (a hang is a failure, not a wait).
int bounded(const std::function<int()>& fn) {
  return test::inChild([&] {
    alarm(60);
    return fn();
  });
}

// What Table::open says: 0 and the message when it throws the damage error, else 1.
int openRefused(const std::string& path, OpenMode mode, std::string* said) {
  try {
    Table::open(path, mode);
    return 1;
  } catch (const Error& e) {
    *said = e.what();
    return e.kind() == Error::Kind::Corrupt ? 0 : 2;
  }
}

// CODE C8; tag CODE; records a1, a2, a3. The header is 65 bytes, a record 9.
constexpr std::size_t kHeader = 32 + 32 + 1, kRecord = 9;
void threeRecords(const std::string& path) {
  auto t = Table::create(path, {{"CODE", FieldType::Character, 8, 0}});
  t->buildTags({{"CODE", "CODE", false}});
  Cursor c(t);
  for (const char* code : {"a1", "a2", "a3"}) {
    c.append();
    c.setString("CODE", code);
    c.post();
  }
  c.unlockRecord();
}

// A header raised to 999,999,999 records over a sparse file whose last record is
// written and the rest never were (9 GB apparent, a few KB on the disk): refused by
// Table::open at once, whether an index covers the first records or there is none,
// with nothing indexed, allocated or written.
TEST(DamagedFiles, SparseTableClaimingABillionRecordsIsRefusedAtOpen) {
  for (bool withIndex : {true, false}) {
    SCOPED_TRACE(withIndex ? "with its index" : "without an index");
    TempFolder dir;
    const std::string path = dir.file("S.DBF");
    threeRecords(path);
    if (!withIndex) std::filesystem::remove(dir.file("S.NSX"));
    const std::uint32_t claimed = 999999999;
    std::string head = test::readFile(path).substr(0, kHeader + 3 * kRecord);
    put32(head, 4, claimed);
    writeAt(path, 0, head);
    writeAt(path, kHeader + std::uint64_t(claimed - 1) * kRecord, " zzzzzzzz\x1A");
    const std::uint64_t size = std::filesystem::file_size(path);
    const std::string nsx = withIndex ? test::readFile(dir.file("S.NSX")) : "";
    for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
      const int rc = bounded([&] {
        std::string said;
        const int r = openRefused(path, mode, &said);
        if (r != 0) return 10 + r;
        return said.find("S.DBF") != std::string::npos && said.find("의 삭제 표시가") != std::string::npos ? 0 : 20;
      });
      EXPECT_EQ(rc, 0) << (mode == OpenMode::Shared ? "shared" : "exclusive");
    }
    std::ifstream in(path, std::ios::binary);
    std::string again(head.size(), '\0');
    in.read(again.data(), std::streamsize(again.size()));
    EXPECT_EQ(again, head);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(std::filesystem::exists(dir.file("S.NSX")), withIndex);
    if (withIndex) EXPECT_TRUE(test::readFile(dir.file("S.NSX")) == nsx) << "the index was written";
  }
}

// The same damage written out (zero bytes on the disk, no hole to find): found by the
// index's catch-up when the table opens, or by the build of its tags, before anything
// is written.
TEST(DamagedFiles, ZeroRecordsWrittenOutAreRefusedByTheIndexer) {
  for (bool withIndex : {true, false}) {
    SCOPED_TRACE(withIndex ? "an index covering the first three" : "tags built afresh");
    TempFolder dir;
    const std::string path = dir.file("Z.DBF");
    threeRecords(path);
    if (!withIndex) std::filesystem::remove(dir.file("Z.NSX"));
    std::string b = test::readFile(path);
    b.pop_back();  // the end mark
    b += std::string(4 * kRecord, '\0') + " zzzzzzzz\x1A";
    put32(b, 4, 8);
    test::writeFile(path, b);
    const std::string nsx = withIndex ? test::readFile(dir.file("Z.NSX")) : "";
    const int rc = bounded([&] {
      std::string said;
      if (withIndex) {
        if (openRefused(path, OpenMode::Shared, &said) != 0) return 10;
      } else {
        auto x = Table::open(path, OpenMode::Exclusive);
        try {
          x->buildTags({{"CODE", "CODE", false}});
          return 11;
        } catch (const Error& e) {
          if (e.kind() != Error::Kind::Corrupt) return 12;
          said = e.what();
        }
      }
      return said.find("Z.DBF") != std::string::npos && said.find("레코드 4의") != std::string::npos ? 0 : 20;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(test::readFile(path) == b) << "the table was written";
    if (withIndex) EXPECT_TRUE(test::readFile(dir.file("Z.NSX")) == nsx) << "the index was written";
    else EXPECT_FALSE(std::filesystem::exists(dir.file("Z.NSX")));
  }
}

// ---- index leaf chains ------------------------------------------------------------

// L.DBF: CODE C8 (k00001..k03000), NAME C10, NOTE memo; tags CODE and NAME.
constexpr int kRows = 3000;
std::string code(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "k%05d", i);
  return b;
}
void keyedTable(const std::string& path) {
  auto t = Table::create(path, {{"CODE", FieldType::Character, 8, 0},
                                {"NAME", FieldType::Character, 10, 0},
                                {"NOTE", FieldType::Memo, 10, 0}});
  t->buildTags({{"CODE", "CODE", false}, {"NAME", "NAME", false}});
  Cursor c(t);
  for (int i = 1; i <= kRows; ++i) {
    c.append();
    c.setString("CODE", code(i));
    c.setString("NAME", "n" + std::to_string(kRows - i));
    c.post();
  }
  c.unlockRecord();
}

// The leaves of one tag in chain order, read from the file's bytes.
struct Leaves {
  std::vector<std::uint32_t> pages;
};
constexpr std::size_t kPage = IndexFile::kPage;
Leaves leavesOf(const std::string& nsx, std::uint32_t tag) {
  const std::uint32_t pageCount = get32(nsx, 28);
  std::uint32_t first = 0;
  for (std::uint32_t p = IndexFile::kFirstTagPage; p < pageCount; ++p) {
    const std::size_t at = std::size_t(p) * kPage;
    if (nsx[at] == 1 && get32(nsx, at + 12) == tag && get32(nsx, at + 8) == 0) first = p;
  }
  Leaves l;
  for (std::uint32_t p = first; p != 0 && l.pages.size() <= pageCount; p = get32(nsx, std::size_t(p) * kPage + 4))
    l.pages.push_back(p);
  return l;
}
// Points a leaf's next (at 4) or previous (at 8) leaf elsewhere, its checksum made right.
void relink(std::string& nsx, std::uint32_t page, std::size_t field, std::uint32_t to) {
  const std::size_t at = std::size_t(page) * kPage;
  put32(nsx, at + field, to);
  const std::uint64_t sum = IndexFile::pageChecksum(reinterpret_cast<const unsigned char*>(&nsx[at]));
  for (int i = 0; i < 8; ++i) nsx[at + 24 + std::size_t(i)] = char((sum >> (8 * i)) & 0xFF);
}

// Keys met by a walk (at most `cap` steps), forward or backward.
std::vector<std::string> walk(Cursor& c, bool forward, int cap) {
  std::vector<std::string> keys;
  if (forward) {
    for (c.first(); !c.eof() && int(keys.size()) < cap; c.next()) keys.push_back(c.getTrimmed("CODE"));
  } else {
    for (c.last(); !c.bof() && !c.eof() && int(keys.size()) < cap; c.prior()) keys.push_back(c.getTrimmed("CODE"));
  }
  return keys;
}
bool everyCodeOnce(std::vector<std::string> keys, bool forward) {
  if (!forward) std::reverse(keys.begin(), keys.end());
  if (keys.size() != std::size_t(kRows)) return false;
  for (int i = 0; i < kRows; ++i)
    if (keys[std::size_t(i)] != code(i + 1)) return false;
  return true;
}

struct ChainDamage {
  const char* what;
  bool forward;  // the walk that meets it
  std::function<void(std::string&, const Leaves& code, const Leaves& name)> spoil;
};
std::vector<ChainDamage> chainDamages() {
  return {
      {"the last leaf leads back to the first", true,
       [](std::string& b, const Leaves& l, const Leaves&) { relink(b, l.pages.back(), 4, l.pages.front()); }},
      {"a middle leaf leads back two leaves", true,
       [](std::string& b, const Leaves& l, const Leaves&) { relink(b, l.pages[5], 4, l.pages[3]); }},
      {"the last leaf leads into the other tag", true,
       [](std::string& b, const Leaves& l, const Leaves& other) { relink(b, l.pages.back(), 4, other.pages.front()); }},
      {"the first leaf's previous is the last", false,
       [](std::string& b, const Leaves& l, const Leaves&) { relink(b, l.pages.front(), 8, l.pages.back()); }},
      {"a middle leaf's previous leads forward two leaves", false,
       [](std::string& b, const Leaves& l, const Leaves&) { relink(b, l.pages[3], 8, l.pages[5]); }},
  };
}

// A workstation that may write: the damage is found, the index built anew (said in
// warnings(), naming the file), and the walk meets every record once, in order.
TEST(DamagedFiles, LeafChainThatLoopsOrLeavesItsTagIsRebuiltAndWalksEnd) {
  for (const ChainDamage& k : chainDamages()) {
    SCOPED_TRACE(k.what);
    TempFolder dir;
    const std::string path = dir.file("L.DBF");
    keyedTable(path);
    std::string nsx = test::readFile(dir.file("L.NSX"));
    const Leaves codes = leavesOf(nsx, 0), names = leavesOf(nsx, 1);
    ASSERT_GE(codes.pages.size(), 8u);
    k.spoil(nsx, codes, names);
    test::writeFile(dir.file("L.NSX"), nsx);
    const std::string dbf = test::readFile(path);
    const int rc = bounded([&] {
      auto t = Table::open(path, OpenMode::Shared);
      Cursor c(t);
      c.setOrder("CODE");
      if (!everyCodeOnce(walk(c, k.forward, 3 * kRows), k.forward)) return 10;
      bool told = false;
      for (const std::string& w : t->warnings()) told = told || (w.find("L.NSX") != std::string::npos && w.find("다시 만들었습니다") != std::string::npos);
      if (!told) return 11;
      if (!everyCodeOnce(walk(c, !k.forward, 3 * kRows), !k.forward)) return 12;
      return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(test::readFile(path) == dbf) << "the table was written";
    EXPECT_FALSE(test::readFile(dir.file("L.NSX")) == nsx) << "the index was not built anew";
  }
}

// A reader that may not write the table (here: its memo file is missing, so it opens
// read-only and uses the index as it stands): the walk stops with the damage error
// naming the index file, and the index stays as it was.
TEST(DamagedFiles, LeafChainThatLoopsStopsAReadOnlyWalkWithTheDamageError) {
  for (const ChainDamage& k : chainDamages()) {
    SCOPED_TRACE(k.what);
    TempFolder dir;
    const std::string path = dir.file("L.DBF");
    keyedTable(path);
    std::filesystem::remove(dir.file("L.DBT"));
    std::string nsx = test::readFile(dir.file("L.NSX"));
    k.spoil(nsx, leavesOf(nsx, 0), leavesOf(nsx, 1));
    test::writeFile(dir.file("L.NSX"), nsx);
    const int rc = bounded([&] {
      auto t = Table::open(path, OpenMode::Shared);
      if (!t->readOnly() || !t->hasIndexFile()) return 10;
      Cursor c(t);
      c.setOrder("CODE");
      try {
        walk(c, k.forward, 3 * kRows);
        return 11;
      } catch (const Error& e) {
        if (e.kind() != Error::Kind::Corrupt) return 12;
        return std::string(e.what()).find("L.NSX") != std::string::npos ? 0 : 13;
      }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(test::readFile(dir.file("L.NSX")) == nsx) << "the index was written";
  }
}

// ---- memos ------------------------------------------------------------------------

// M.DBF: CODE C4, NOTE memo; record 1's memo "hello" in block 1 of M.DBT.
void memoTable(const TempFolder& dir) {
  auto t = Table::create(dir.file("M.DBF"), {{"CODE", FieldType::Character, 4, 0}, {"NOTE", FieldType::Memo, 10, 0}});
  Cursor c(t);
  c.append();
  c.setString("CODE", "a");
  c.setMemo("NOTE", "hello");
  c.unlockRecord();
}

// What a read of record 1's memo gives: the text, or "!" and the damage error's text.
std::string readMemo(const TempFolder& dir) {
  auto t = Table::open(dir.file("M.DBF"), OpenMode::Shared);
  Cursor c(t);
  c.go(1);
  try {
    return c.getMemo("NOTE");
  } catch (const Error& e) {
    return std::string(e.kind() == Error::Kind::Corrupt ? "!" : "?") + e.what();
  }
}

// An index file cut short (emptied by another program, a copy over it) while this
// process holds it open and has read it: the next look at it, a seek or an append,
// ends in an error or an index built anew, never in the end of the process.
TEST(DamagedFiles, IndexFileCutShortUnderAnOpenTableEndsNoProcess) {
  const struct {
    const char* name;
    off_t keep;  // bytes of the index file left
    bool append;
  } cases[] = {
      {"emptied, then a seek", 0, false},
      {"emptied, then an append", 0, true},
      {"cut inside its header, then a seek", 12, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TempFolder dir;
    const std::string path = dir.file("C.DBF");
    {
      auto t = Table::create(path, {{"CODE", FieldType::Character, 8, 0}});
      t->buildTags({{"CODE", "CODE", false}});
      Cursor c(t);
      for (const char* code : {"a", "b", "c"}) {
        c.append();
        c.setString("CODE", code);
        c.unlockRecord();
      }
    }
    const std::string indexPath = dir.file("C.NSX");
    const int status = test::inChild([&] {
      auto t = Table::open(path, OpenMode::Shared);
      Cursor c(t);
      c.setOrder(1);
      if (!c.seek("b")) return 2;
      if (::truncate(indexPath.c_str(), k.keep) != 0) return 3;
      try {
        if (k.append) {
          c.append();
          c.setString("CODE", "d");
          c.unlockRecord();
        } else {
          c.seek("c");
        }
      } catch (const Error&) {
        return 0;  // refused with the damage: as good as built anew
      }
      return 0;
    });
    EXPECT_EQ(status, 0);  // -1: the process was ended by a signal
  }
}

TEST(DamagedFiles, MemoWithoutItsEndMarkIsDamage) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dbt)> spoil;
    const char* reads;  // the text, or the start of the damage error ("!")
  };
  const Case cases[] = {
      {"2 GB sparse memo file, no end mark",
       [](const std::string& dbt) {
         writeAt(dbt, kMemoBlock, "hello" + std::string(kMemoBlock - 5, '\0'));
         ASSERT_EQ(truncate(dbt.c_str(), off_t(2) << 30), 0);
       },
       "!메모 파일(M.DBT)의 블록 1에서 시작하는 메모가 끝 표시 없이 16777216바이트를 넘습니다"},
      {"the memo runs to the end of the file",
       [](const std::string& dbt) {
         writeAt(dbt, kMemoBlock, "hello there");
         ASSERT_EQ(truncate(dbt.c_str(), off_t(kMemoBlock + 11)), 0);
       },
       "!메모 파일(M.DBT)의 블록 1에서 시작하는 메모가 끝 표시 없이 파일 끝까지"},
      {"one end mark is enough", [](const std::string& dbt) { writeAt(dbt, kMemoBlock, "hi\x1A\x00"); }, "hi"},
      {"sound", [](const std::string&) {}, "hello"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempFolder dir;
    memoTable(dir);
    k.spoil(dir.file("M.DBT"));
    const std::string dbf = test::readFile(dir.file("M.DBF"));
    const std::uint64_t dbtSize = std::filesystem::file_size(dir.file("M.DBT"));
    const int rc = bounded([&] {
#ifndef QV_ADDRESS_SANITIZER
      // Room for the program and a bounded memo, not for a memo file read whole.
      if (!test::limitAddressSpace(512 * 1024)) return 90;
#endif
      const std::string got = readMemo(dir);
      return got.rfind(k.reads, 0) == 0 ? 0 : 10;
    });
    EXPECT_EQ(rc, 0) << readMemo(dir);
    EXPECT_TRUE(test::readFile(dir.file("M.DBF")) == dbf) << "the table was written";
    EXPECT_EQ(std::filesystem::file_size(dir.file("M.DBT")), dbtSize);
  }
}

// The writer keeps to the same bound: the longest memo is written and read back, a
// longer one is refused when it is set, and nothing reaches the files.
TEST(DamagedFiles, MemoLongerThanTheBoundIsNotWritten) {
  TempFolder dir;
  memoTable(dir);
  auto t = Table::open(dir.file("M.DBF"), OpenMode::Shared);
  Cursor c(t);
  c.go(1);
  c.lockRecord();
  const std::string dbf = test::readFile(dir.file("M.DBF"));
  const std::uint64_t dbtSize = std::filesystem::file_size(dir.file("M.DBT"));
  try {
    c.setMemo("NOTE", std::string(kMaxMemoLength + 1, 'x'));
    ADD_FAILURE() << "a memo past the bound was taken";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::General);
  }
  EXPECT_FALSE(c.modified());
  c.unlockRecord();
  EXPECT_TRUE(test::readFile(dir.file("M.DBF")) == dbf) << "the table was written";
  EXPECT_EQ(std::filesystem::file_size(dir.file("M.DBT")), dbtSize);
  EXPECT_EQ(c.getMemo("NOTE"), "hello");

  const std::string longest(kMaxMemoLength, 'y');
  c.lockRecord();
  c.setMemo("NOTE", longest);
  c.unlockRecord();
  EXPECT_TRUE(c.getMemo("NOTE") == longest);
}

}  // namespace
}  // namespace xbase
