// Damaged files made on purpose: a table whose header claims records that were never
// written. It gets the engine's damage error (Kind::Corrupt) naming the file, at once,
// and nothing is written.
// Each check runs in a child that an alarm stops, so that a hang fails the test.

#include "tests/engine/xbase/XbaseTestSupport.h"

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

}  // namespace
}  // namespace xbase
