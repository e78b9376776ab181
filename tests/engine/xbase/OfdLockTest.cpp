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

namespace xbase {
namespace {

// Whether another process could take a write lock on this byte now.
bool freeElsewhere(const std::string& path, std::int64_t byte) {
  return test::inChild([&] {
           const int own = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
           return ofd::tryLock(own, byte, 1, ofd::LockType::Write) ? 1 : 0;
         }) == 1;
}

// The kernel hears of the process's locks on a file through one descriptor of their
// own: a lock stays held for other processes as long as any descriptor of this one
// holds it, whatever other descriptors of the file open and close meanwhile, and goes
// when the last holder lets go of it or is forgotten.
TEST(OfdLock, ALockStaysHeldForOthersUntilItsLastHolderHereLetsGo) {
  TempFolder dir;
  const std::string path = dir.file("A.DBF");
  const int a = openFile(path), b = openFile(path);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ofd::remember(a);
  ofd::remember(b);
  // Two readers of one byte here: the first to let go leaves it held.
  ASSERT_TRUE(ofd::tryLock(a, 100, 1, ofd::LockType::Read));
  ASSERT_TRUE(ofd::tryLock(b, 100, 1, ofd::LockType::Read));
  ofd::unlock(a, 100, 1);
  EXPECT_FALSE(freeElsewhere(path, 100));
  ofd::unlock(b, 100, 1);
  EXPECT_TRUE(freeElsewhere(path, 100));
  // A lock outlives other descriptors of the file opened and closed meanwhile.
  ASSERT_TRUE(ofd::tryLock(a, 200, 1, ofd::LockType::Write));
  for (int i = 0; i < 3; ++i) {
    const int passing = openFile(path);
    ofd::remember(passing);
    EXPECT_FALSE(ofd::tryLock(passing, 200, 1, ofd::LockType::Write));
    ofd::forget(passing);
    ::close(passing);
  }
  EXPECT_FALSE(freeElsewhere(path, 200));
  // A pair let go of together leaves the lock of another descriptor between them.
  ASSERT_TRUE(ofd::tryLock(b, 250, 1, ofd::LockType::Write));
  ASSERT_TRUE(ofd::tryLock(a, 300, 1, ofd::LockType::Write));
  ofd::unlockPair(a, 200, 300);
  EXPECT_TRUE(freeElsewhere(path, 200));
  EXPECT_FALSE(freeElsewhere(path, 250));
  EXPECT_TRUE(freeElsewhere(path, 300));
  // A descriptor forgotten with a lock still listed lets go of it.
  ofd::forget(b);
  ::close(b);
  EXPECT_TRUE(freeElsewhere(path, 250));
  // One closed without forget() keeps no other descriptor of this process out.
  const int careless = openFile(path);
  ASSERT_TRUE(ofd::tryLock(careless, 400, 1, ofd::LockType::Write));
  ::close(careless);
  EXPECT_TRUE(ofd::tryLock(a, 400, 1, ofd::LockType::Write));
  ofd::unlock(a, 400, 1);
  EXPECT_TRUE(freeElsewhere(path, 400));
  ofd::forget(a);
  ::close(a);
}

TEST(OfdLock, AWriteLockThroughADescriptorOpenedReadOnlyIsAnError) {
  TempFolder dir;
  const std::string path = dir.file("A.DBF");
  const int writable = openFile(path);
  const int readOnly = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writable, 0);
  ASSERT_GE(readOnly, 0);
  ofd::remember(writable);
  ofd::remember(readOnly);
  ASSERT_TRUE(ofd::tryLock(writable, 100, 1, ofd::LockType::Read));  // the file's lock channel is open
  EXPECT_THROW(ofd::tryLock(readOnly, 200, 1, ofd::LockType::Write), Error);
  EXPECT_TRUE(ofd::tryLock(readOnly, 100, 1, ofd::LockType::Read));
  ofd::forget(readOnly);
  ofd::forget(writable);
  ::close(readOnly);
  ::close(writable);
  EXPECT_TRUE(freeElsewhere(path, 100));
}

}  // namespace
}  // namespace xbase
