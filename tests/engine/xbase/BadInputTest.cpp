// Files from elsewhere that are not clean: what can be read is read, the rest is
// reported, and nothing is written over what was not understood.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include <cstring>

namespace xbase {
namespace {

using test::TempFolder;

// A small clean table: fields A C4, N N3; records "aaaa  1", "bbbb  2", "cccc  3".
std::string cleanTable(const TempFolder& dir, const std::string& name = "B.DBF") {
  {
    auto t = Table::create(dir.file(name), {{"A", FieldType::Character, 4, 0}, {"N", FieldType::Numeric, 3, 0}});
    Cursor c(t);
    for (int i = 0; i < 3; ++i) {
      c.append();
      c.setString("A", std::string(4, char('a' + i)));
      c.setNumber("N", i + 1);
      c.post();
    }
    c.unlockRecord();
  }
  return test::readFile(dir.file(name));
}

std::vector<std::string> names(const std::shared_ptr<Table>& t) {
  std::vector<std::string> out;
  Cursor c(t);
  for (c.first(); !c.eof(); c.next()) out.push_back(c.getString("A"));
  return out;
}

constexpr std::size_t kHeader = 32 + 2 * 32 + 1;
constexpr std::size_t kRecord = 8;

TEST(BadInput, TableOfDamagedFiles) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> spoil;
    std::vector<std::string> readable;
    bool readOnly;
  };
  std::vector<Case> cases = {
      {"count larger than the file", [](std::string b) { b[4] = 9; return b; }, {"aaaa", "bbbb", "cccc"}, true},
      {"truncated last record", [](std::string b) { b.resize(kHeader + 2 * kRecord + 3); return b; },
       {"aaaa", "bbbb"}, true},
      {"missing end mark", [](std::string b) { b.pop_back(); return b; }, {"aaaa", "bbbb", "cccc"}, false},
      {"count smaller than the file", [](std::string b) { b[4] = 1; return b; }, {"aaaa"}, true},
      {"one unfinished append after the count", [](std::string b) { b[4] = 2; return b; }, {"aaaa", "bbbb"}, false},
      {"unknown field type", [](std::string b) { b[32 + 32 + 11] = 'Q'; return b; }, {"aaaa", "bbbb", "cccc"}, true},
      {"record length not the sum of the widths", [](std::string b) { b[32 + 16] = 3; return b; }, {"aaa", "bbb", "ccc"}, true},
      {"last delete flag neither blank nor *", [](std::string b) { b[kHeader + 2 * kRecord] = 'X'; return b; },
       {"aaaa", "bbbb", "cccc"}, true},
      {"first delete flag a zero byte", [](std::string b) { b[kHeader] = 0; return b; }, {"aaaa", "bbbb", "cccc"}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempFolder dir;
    const std::string clean = cleanTable(dir);
    const std::string spoiled = k.spoil(clean);
    test::writeFile(dir.file("B.DBF"), spoiled);
    auto t = Table::open(dir.file("B.DBF"), OpenMode::Shared);
    std::vector<std::string> got;
    Cursor c(t);
    for (c.first(); !c.eof(); c.next()) got.push_back(c.getTrimmed("A"));
    EXPECT_EQ(got, k.readable);
    EXPECT_EQ(t->readOnly(), k.readOnly) << t->readOnlyReason();
    if (k.readOnly) {
      EXPECT_FALSE(t->readOnlyReason().empty());
      EXPECT_THROW(c.append(), Error);
      c.first();
      EXPECT_THROW(c.setString("A", "zz"), Error);
      EXPECT_EQ(test::readFile(dir.file("B.DBF")), spoiled);  // nothing written
    }
  }
}

// A header that claims records the file never held (a sparse file of the size its
// count implies takes a few hundred KB on the disk): refused before anything reads,
// indexes or allocates for them, by every way of opening it.
TEST(BadInput, HeaderClaimingMoreRecordsThanSaneIsRefusedAtOnce) {
  struct Case {
    const char* what;
    std::uint32_t count;
    const char* says;
  };
  const Case cases[] = {
      {"4,294,967,295 records", 0xFFFFFFFFu, "헤더의 레코드 수(4294967295)가 테이블이 담을 수 있는 수를 넘어"},
      {"more than a table may hold", kMaxRecords + 1, "가 테이블이 담을 수 있는 수를 넘어"},
      {"records never written", 3000000u, "헤더의 레코드 수(3000000)만큼의 레코드가 파일에 쓰여 있지 않아"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempFolder dir;
    cleanTable(dir);
    {
      auto x = Table::open(dir.file("B.DBF"), OpenMode::Exclusive);
      x->buildTags({{"A", "A", false}});
    }
    const std::string nsx = test::readFile(dir.file("B.NSX"));
    std::string b = test::readFile(dir.file("B.DBF"));
    for (int i = 0; i < 4; ++i) b[4 + i] = char((k.count >> (8 * i)) & 0xFF);
    test::writeFile(dir.file("B.DBF"), b);
    const std::string head = b.substr(0, kHeader + 3 * kRecord);
    // As long as the count says, without the records: a hole.
    ASSERT_EQ(truncate(dir.file("B.DBF").c_str(), off_t(kHeader + std::uint64_t(k.count) * kRecord + 1)), 0);
    for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
      try {
        Table::open(dir.file("B.DBF"), mode);
        ADD_FAILURE() << "opened";
      } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Corrupt);
        EXPECT_NE(std::string(e.what()).find(k.says), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(test::readFile(dir.file("B.NSX")), nsx);  // nothing indexed
    std::ifstream in(dir.file("B.DBF"), std::ios::binary);
    std::string again(head.size(), '\0');
    in.read(again.data(), std::streamsize(again.size()));
    EXPECT_EQ(again, head);  // nothing written
  }
}

// A sound table whose keys do not fit in the memory the process may use: the index
// build fails with the engine's error, not an exception of its own. (Its records are
// written out: a header whose records were never written is refused at opening.)
TEST(BadInput, IndexBuildBeyondMemoryFailsWithTheEnginesError) {
#ifdef QV_ADDRESS_SANITIZER
  GTEST_SKIP() << "an address limit leaves AddressSanitizer no room for its own maps";
#endif
  TempFolder dir;
  const std::string path = dir.file("M.DBF");
  const std::uint32_t records = 100000;
  int recLen = 0;
  {
    auto t = Table::create(path, {{"CODE", FieldType::Character, 240, 0}});
    recLen = t->recordLength();
  }
  std::string b = test::readFile(path);
  b.pop_back();  // the end mark
  for (int i = 0; i < 4; ++i) b[4 + i] = char((records >> (8 * i)) & 0xFF);
  b.reserve(b.size() + std::size_t(records) * std::size_t(recLen) + 1);
  std::string rec(std::size_t(recLen), ' ');
  for (std::uint32_t i = 0; i < records; ++i) {
    const std::string code = "k" + std::to_string(i);
    rec.replace(1, code.size(), code);
    b += rec;
  }
  b += '\x1A';
  test::writeFile(path, b);
  const int rc = test::inChild([&] {
    // Room for the program, not for a hundred thousand keys of 244 bytes.
    if (!test::limitAddressSpace(12 * 1024)) return 90;
    try {
      auto t = Table::open(path, OpenMode::Exclusive);
      if (t->readOnly()) return 91;
      t->buildTags({{"CODE", "CODE", false}});
      return 92;  // built after all
    } catch (const Error& e) {
      const bool memory = std::string(e.what()).find("메모리") != std::string::npos;
      return e.kind() == Error::Kind::Corrupt && memory ? 0 : 93;
    } catch (...) {
      return 94;  // an exception that is not the engine's
    }
  });
  EXPECT_EQ(rc, 0);
}

TEST(BadInput, NotADbfFileAtAll) {
  TempFolder dir;
  for (const std::string& bytes : {std::string(), std::string("hello"), std::string(200, '\x03'), std::string(40, '\0')}) {
    test::writeFile(dir.file("X.DBF"), bytes);
    try {
      Table::open(dir.file("X.DBF"), OpenMode::Shared);
      ADD_FAILURE() << "opened garbage";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), Error::Kind::Corrupt);
    }
  }
  EXPECT_THROW(Table::open(dir.file("NONE.DBF"), OpenMode::Shared), Error);
}

TEST(BadInput, MemoPointerPastTheEndAndForeignMemoFiles) {
  TempFolder dir;
  {
    auto t = Table::create(dir.file("M.DBF"), {{"A", FieldType::Character, 4, 0}, {"NOTE", FieldType::Memo, 10, 0}});
    Cursor c(t);
    c.append();
    c.setMemo("NOTE", "good");
    c.post();
    c.append();
    c.setString("NOTE", "");
    c.post();
    c.unlockRecord();
  }
  // Record 2 points at block 999.
  std::string b = test::readFile(dir.file("M.DBF"));
  const std::size_t hdr = 32 + 64 + 1, rl = 15;
  std::memcpy(&b[hdr + rl + 5], "       999", 10);
  test::writeFile(dir.file("M.DBF"), b);
  {
    auto t = Table::open(dir.file("M.DBF"), OpenMode::Shared);
    EXPECT_FALSE(t->readOnly());
    Cursor c(t);
    c.go(1);
    EXPECT_EQ(c.getMemo("NOTE"), "good");
    c.go(2);
    try {
      c.getMemo("NOTE");
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), Error::Kind::Corrupt);
    }
    // A new memo goes to new blocks and repairs the pointer.
    c.lockRecord();
    c.setMemo("NOTE", "fresh");
    c.unlockRecord();
    EXPECT_EQ(c.getMemo("NOTE"), "fresh");
  }
  // A FoxPro memo file instead of the .DBT.
  std::filesystem::rename(dir.file("M.DBT"), dir.file("M.FPT"));
  auto t = Table::open(dir.file("M.DBF"), OpenMode::Shared);
  EXPECT_TRUE(t->readOnly());
  EXPECT_NE(t->readOnlyReason().find(".FPT"), std::string::npos);
  Cursor c(t);
  c.go(1);
  EXPECT_EQ(c.getTrimmed("A"), "");
  EXPECT_THROW(c.getMemo("NOTE"), Error);
}

TEST(BadInput, BytesThatAreNotCp949AreReturnedAsStored) {
  TempFolder dir;
  std::string b = cleanTable(dir);
  b[kHeader + 1] = '\xFF';
  b[kHeader + 2] = '\x80';
  test::writeFile(dir.file("B.DBF"), b);
  auto t = Table::open(dir.file("B.DBF"), OpenMode::Shared);
  Cursor c(t);
  c.first();
  EXPECT_EQ(c.getString("A"), std::string("\xFF\x80" "aa"));
}

}  // namespace
}  // namespace xbase
