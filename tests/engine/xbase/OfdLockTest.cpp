// Byte-range locks between the descriptors of one process, with descriptors whose
// file is remembered from their open.

#include "engine/xbase/OfdLock.h"

#include "tests/engine/xbase/XbaseTestSupport.h"

#include <fcntl.h>
#include <unistd.h>

namespace xbase {
namespace {

using test::TempFolder;

int openFile(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644); }

TEST(OfdLock, RememberedDescriptorsOfOneFileExcludeEachOther) {
  TempFolder dir;
  const std::string path = dir.file("A.DBF");
  const int a = openFile(path), b = openFile(path);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ofd::remember(a);
  ofd::remember(b);
  ASSERT_TRUE(ofd::tryLock(a, 100, 1, ofd::LockType::Write));
  EXPECT_FALSE(ofd::tryLock(b, 100, 1, ofd::LockType::Write));
  EXPECT_FALSE(ofd::tryLock(b, 100, 1, ofd::LockType::Read));
  EXPECT_FALSE(ofd::wouldLock(b, 100, 1, ofd::LockType::Read));
  EXPECT_TRUE(ofd::tryLock(b, 101, 1, ofd::LockType::Write));  // another byte
  ofd::unlock(a, 100, 1);
  EXPECT_TRUE(ofd::tryLock(b, 100, 1, ofd::LockType::Write));
  ofd::forget(a);
  ofd::forget(b);
  ::close(a);
  ::close(b);
}

TEST(OfdLock, ADescriptorNumberUsedAgainForAnotherFileLocksThatFile) {
  TempFolder dir;
  const std::string first = dir.file("A.DBF"), second = dir.file("B.DBF");
  const int holder = openFile(first);
  ASSERT_GE(holder, 0);
  ofd::remember(holder);
  ASSERT_TRUE(ofd::tryLock(holder, 100, 1, ofd::LockType::Write));
  // A remembered descriptor of the first file, forgotten and closed ...
  const int gone = openFile(first);
  ASSERT_GE(gone, 0);
  ofd::remember(gone);
  EXPECT_FALSE(ofd::tryLock(gone, 100, 1, ofd::LockType::Write));
  ofd::forget(gone);
  ::close(gone);
  // ... whose number now serves the second file, with and without remember().
  const int fresh = openFile(second);
  ASSERT_GE(fresh, 0);
  const int reused = ::dup2(fresh, gone);
  ASSERT_EQ(reused, gone);
  if (fresh != gone) ::close(fresh);
  EXPECT_TRUE(ofd::tryLock(reused, 100, 1, ofd::LockType::Write));
  ofd::unlock(reused, 100, 1);
  ofd::remember(reused);
  EXPECT_TRUE(ofd::tryLock(reused, 100, 1, ofd::LockType::Write));
  // and the first file's lock still keeps out another descriptor of the first file.
  const int other = openFile(first);
  ASSERT_GE(other, 0);
  EXPECT_FALSE(ofd::tryLock(other, 100, 1, ofd::LockType::Write));
  ofd::forget(reused);
  ofd::forget(holder);
  ofd::forget(other);
  ::close(reused);
  ::close(holder);
  ::close(other);
}

TEST(OfdLock, APairLetGoOfTogetherKeepsEveryOtherLockOfTheDescriptor) {
  TempFolder dir;
  const std::string path = dir.file("A.DBF");
  const int fd = openFile(path), other = openFile(path);
  ASSERT_GE(fd, 0);
  ASSERT_GE(other, 0);
  ofd::remember(fd);
  ofd::remember(other);
  const std::int64_t a = 100, between = 150, b = 200;
  struct Case {
    bool holdBetween;
  } cases[] = {{false}, {true}};
  for (const Case& k : cases) {
    ASSERT_TRUE(ofd::tryLock(fd, a, 1, ofd::LockType::Write));
    ASSERT_TRUE(ofd::tryLock(fd, b, 1, ofd::LockType::Write));
    if (k.holdBetween) ASSERT_TRUE(ofd::tryLock(fd, between, 1, ofd::LockType::Write));
    ofd::unlockPair(fd, a, b);
    EXPECT_TRUE(ofd::wouldLock(other, a, 1, ofd::LockType::Write));
    EXPECT_TRUE(ofd::wouldLock(other, b, 1, ofd::LockType::Write));
    EXPECT_EQ(ofd::wouldLock(other, between, 1, ofd::LockType::Write), !k.holdBetween) << k.holdBetween;
    // The kernel agrees: a child process sees the same.
    const int seen = test::inChild([&] {
      const int own = openFile(path);
      return (ofd::tryLock(own, a, 1, ofd::LockType::Write) ? 1 : 0) + (ofd::tryLock(own, b, 1, ofd::LockType::Write) ? 2 : 0) +
             (ofd::tryLock(own, between, 1, ofd::LockType::Write) ? 4 : 0);
    });
    EXPECT_EQ(seen, k.holdBetween ? 3 : 7);
    ofd::unlock(fd, between, 1);
  }
  ofd::forget(fd);
  ofd::forget(other);
  ::close(fd);
  ::close(other);
}

}  // namespace
}  // namespace xbase
