// Writes of several buffers as one stretch of a file, and writes through a descriptor of their own.

#include "engine/xbase/FileIo.h"

#include "tests/engine/xbase/XbaseTestSupport.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>

namespace xbase {
namespace {

using test::TempFolder;

// Three pages 'a', 'b', 'c' written at `at` by a child process whose files may not
// grow past `limit` bytes; its exit status: 0 written, 1 refused with Io and the
// reason, 2 otherwise.
int writeThreePages(const std::string& path, off_t at, rlim_t limit) {
  return test::inChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    std::string pages[3] = {std::string(4096, 'a'), std::string(4096, 'b'), std::string(4096, 'c')};
    iovec parts[3];
    for (int i = 0; i < 3; ++i) parts[i] = {pages[i].data(), pages[i].size()};
    try {
      fileio::writeAllv(fd, parts, 3, at, "인덱스 파일");
    } catch (const Error& e) {
      // Said in Korean, the reason included (never the system's English text).
      const std::string said = e.what();
      return e.kind() == Error::Kind::Io && said == "인덱스 파일에 쓸 수 없습니다: 파일 크기 한도를 넘었습니다." ? 1 : 2;
    }
    return 0;
  });
}

TEST(FileIo, PartsAreWrittenInTheirOrderAndAWriteCutShortGoesOnOrFails) {
  TempFolder dir;
  const std::string whole = std::string(4096, 'a') + std::string(4096, 'b') + std::string(4096, 'c');
  const struct {
    off_t at;
    rlim_t limit;
    int status;
    std::size_t kept;  // bytes of the three pages in the file
  } cases[] = {
      {0, RLIM_INFINITY, 0, 3 * 4096},
      {100, 100 + 3 * 4096, 0, 3 * 4096},   // just fits
      {0, 6000, 1, 6000},                   // cut inside the second page: the rest refused
      {4096, 4096 + 4096, 1, 4096},         // cut between two pages
  };
  int i = 0;
  for (const auto& k : cases) {
    const std::string path = dir.file("W" + std::to_string(i++) + ".NSX");
    EXPECT_EQ(writeThreePages(path, k.at, k.limit), k.status) << path;
    const std::string bytes = test::readFile(path);
    ASSERT_EQ(bytes.size(), std::size_t(k.at) + k.kept) << path;
    EXPECT_EQ(bytes.substr(std::size_t(k.at)), whole.substr(0, k.kept)) << path;
  }
}

TEST(FileIo, ReasonsAreToldInKoreanForReadsAndWritesAlike) {
  const struct {
    int err;
    const char* write;
    const char* read;
  } cases[] = {
      {ENOSPC, "디스크 공간이 부족합니다", "시스템 오류 28"},
      {EFBIG, "파일 크기 한도를 넘었습니다", "시스템 오류 27"},
      {EIO, "디스크에 읽고 쓰는 중에 입출력 오류가 났습니다", "디스크에 읽고 쓰는 중에 입출력 오류가 났습니다"},
      {EACCES, "권한이 없습니다", "권한이 없습니다"},
      {ENOENT, "파일이나 폴더가 없습니다", "시스템 오류 2"},
      {EBADF, "파일이 쓰기용으로 열려 있지 않습니다", "시스템 오류 9"},  // a read never says "for writing"
      {EXDEV, "시스템 오류 18", "시스템 오류 18"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(fileio::reason(c.err), c.write);
    EXPECT_EQ(fileio::readReason(c.err), c.read);
  }
}

TEST(FileIo, AWriteThroughADescriptorOfItsOwnReachesTheHeldFileAndNeverOneInItsPlace) {
  TempFolder dir;
  const std::string path = dir.file("T.DBF");
  test::writeFile(path, "0123456789");
  const int held = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);

  // Past the cache, as on a network file system: a local disk takes this odd write as usual.
  fileio::WriteThrough through(path, held, fileio::WriteThrough::Where::Network, "테이블 파일");
  through.write("ab", 2, 4);
  through.close();
  EXPECT_EQ(test::readFile(path), "0123ab6789");
  char seen[10];
  ASSERT_EQ(pread(held, seen, 10, 0), 10);  // the held descriptor reads what was written
  EXPECT_EQ(std::string(seen, 10), "0123ab6789");

  // Another file put under the table's name: refused, and neither file written.
  ASSERT_EQ(::rename(path.c_str(), dir.file("OLD.DBF").c_str()), 0);
  test::writeFile(path, "other file");
  try {
    fileio::WriteThrough elsewhere(path, held, fileio::WriteThrough::Where::Local, "테이블 파일");
    ADD_FAILURE() << "a file put in the table's place was opened for writing";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::Io);
    EXPECT_EQ(std::string(e.what()), "테이블 파일이 다른 파일로 바뀌어 쓸 수 없습니다: T.DBF");
  }
  EXPECT_EQ(test::readFile(path), "other file");
  EXPECT_EQ(test::readFile(dir.file("OLD.DBF")), "0123ab6789");
  ::close(held);

  ::unlink(path.c_str());  // no file at all: the reason named
  try {
    fileio::WriteThrough gone(path, -1, fileio::WriteThrough::Where::Local, "테이블 파일");
    ADD_FAILURE() << "a missing file was opened for writing";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::Io);
    EXPECT_EQ(std::string(e.what()).rfind("테이블 파일에 쓸 수 없습니다: ", 0), 0u) << e.what();
  }
}

// The closing wait of a write through a descriptor of its own, on a local disk (whose
// time of change moves at the write itself, as a file server's does at the close):
// it hands on the file's size and time only when they had moved, from the time given
// as the one before the write or, none given, the one asked just before the close.
TEST(FileIo, AWriteThroughsCloseTellsTheFilesNewTimeOnlyWhenItMovedFromTheTimeBefore) {
  TempFolder dir;
  struct Case {
    const char* what;
    fileio::WriteThrough::Where where;
    bool giveBefore;  // the time before the write handed to close()
    bool told;        // close() tells the new size and time
  };
  const Case cases[] = {
      {"share, time before the write given", fileio::WriteThrough::Where::SmbShare, true, true},
      {"share, time asked before the close (moved already at the write)", fileio::WriteThrough::Where::SmbShare, false, false},
      {"other network: no wait", fileio::WriteThrough::Where::Network, true, false},
      {"local: no wait", fileio::WriteThrough::Where::Local, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string path = dir.file("T.DBF");
    test::writeFile(path, "0123456789");
    const timespec old[2] = {{1600000000, 0}, {1600000000, 0}};  // well before any write now
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    const int held = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    std::uint64_t sizeBefore = 0;
    timespec before {};
    ASSERT_TRUE(fileio::currentAttributes(held, sizeBefore, before));
    EXPECT_EQ(before.tv_sec, 1600000000);

    fileio::WriteThrough through(path, held, k.where, "테이블 파일");
    through.write("abcdef", 6, 8);  // the file grows to 14 bytes
    std::uint64_t size = 0;
    timespec changed {};
    EXPECT_EQ(through.close(&size, &changed, k.giveBefore ? &before : nullptr), k.told);
    struct stat st {};
    ASSERT_EQ(fstat(held, &st), 0);
    if (k.told) {
      EXPECT_EQ(size, 14u);
      EXPECT_EQ(changed.tv_sec, st.st_mtim.tv_sec);
      EXPECT_EQ(changed.tv_nsec, st.st_mtim.tv_nsec);
    } else {
      EXPECT_EQ(size, 0u);  // nothing handed on
    }
    EXPECT_EQ(test::readFile(path), "01234567abcdef");
    ::close(held);
    ::unlink(path.c_str());
  }
}

}  // namespace
}  // namespace xbase
