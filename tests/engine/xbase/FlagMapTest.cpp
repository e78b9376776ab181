// Delete flags read through a mapping of the table file: the first byte of each
// record, only as far as the file holds records, and a file cut short under the
// mapping ends the read, not the process.

#include "tests/engine/xbase/XbaseTestSupport.h"

#include "engine/xbase/FlagMap.h"

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace xbase {
namespace {

using test::TempFolder;

// A file of a header of hdr bytes and n records of recLen bytes; record r (1-based)
// starts with '*' when r is a multiple of 3, else with ' ', and is filled with 'x'.
std::string tableBytes(std::uint32_t hdr, int recLen, std::uint32_t n) {
  std::string b(hdr, 'h');
  for (std::uint32_t r = 1; r <= n; ++r) {
    b += r % 3 == 0 ? '*' : ' ';
    b.append(std::size_t(recLen - 1), 'x');
  }
  return b;
}

TEST(FlagMap, ReadsTheFirstByteOfEachRecordTheFileHolds) {
  struct Case {
    const char* what;
    std::uint32_t hdr;
    int recLen;
    std::uint32_t records;  // in the file
    std::uint32_t first, last;
    long held;  // records of first..last the file holds
  };
  const Case cases[] = {
      {"all of a small table", 97, 13, 50, 1, 50, 50},
      {"a stretch in the middle", 97, 13, 50, 20, 31, 12},
      {"records a page apart and wider than a page", 200, 4099, 40, 1, 40, 40},
      {"more asked than the file holds", 65, 642, 30, 10, 45, 21},
      {"all past the end", 65, 642, 30, 31, 40, 0},
      {"more than one window of the mapping", 161, 700, 60000, 1, 60000, 60000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempFolder dir;
    const std::string path = dir.file("F.DBF");
    test::writeFile(path, tableBytes(k.hdr, k.recLen, k.records));
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::vector<unsigned char> out(k.last - k.first + 1, 'z');
    const long held = flagmap::readFirstBytes(fd, k.hdr, k.recLen, k.first, k.last, out.data());
    ::close(fd);
    ASSERT_EQ(held, k.held);
    for (long i = 0; i < held; ++i) {
      const std::uint32_t r = k.first + std::uint32_t(i);
      ASSERT_EQ(out[std::size_t(i)], r % 3 == 0 ? '*' : ' ') << "record " << r;
    }
    for (std::size_t i = std::size_t(held); i < out.size(); ++i) EXPECT_EQ(out[i], 'z');  // left as it was
  }
}

TEST(FlagMap, AFileCutShortWhileItsFlagsAreReadEndsTheReadNotTheProcess) {
  TempFolder dir;
  const std::string path = dir.file("C.DBF");
  constexpr std::uint32_t kHdr = 161, kRecords = 100000;
  constexpr int kRecLen = 640;
  const std::string whole = tableBytes(kHdr, kRecLen, kRecords);
  test::writeFile(path, whole);
  // In a child: one thread cuts the file to its header and lengthens it again (the
  // records' bytes read as zeros then), over and over, while the other reads the
  // flags. Every read gives what the file held at that moment or gives up (-1); the
  // child lives to say how many gave up.
  const int code = test::inChild([&] {
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0) return 2;
    std::atomic<bool> stop{false};
    std::thread cutter([&] {
      while (!stop) {
        if (ftruncate(fd, kHdr) != 0) return;
        usleep(100);
        if (ftruncate(fd, off_t(whole.size())) != 0) return;
        usleep(300);
      }
    });
    std::vector<unsigned char> out(kRecords);
    int gaveUp = 0;
    bool wrong = false;
    for (int i = 0; i < 20000 && gaveUp < 3; ++i) {
      const long held = flagmap::readFirstBytes(fd, kHdr, kRecLen, 1, kRecords, out.data());
      if (held < 0) ++gaveUp;
      for (long r = 0; r < held && !wrong; ++r) {
        const unsigned char f = out[std::size_t(r)];
        wrong = f != 0 && f != ((r + 1) % 3 == 0 ? '*' : ' ');
      }
    }
    stop = true;
    cutter.join();
    ::close(fd);
    if (wrong) return 3;
    return gaveUp > 0 ? 0 : 4;
  });
  if (code == 4) GTEST_SKIP() << "no read met the file cut short on this machine";
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace xbase
