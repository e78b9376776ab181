// A lock the kernel refuses to let go of (the cifs client of a share does so for a
// lock it kept for this machine but never handed to the server): the save that lets
// go of it has written everything and says so, the lock keeps nobody out afterwards,
// and every other lock the process holds keeps the others out as before. (The same
// through two mounts of a share: ShareTest.cpp.)

#include "tests/engine/xbase/failunlock/RefusedUnlocks.h"

namespace xbase {
namespace {

TEST(UnlockRefused, TheSaveSucceedsTheLockIsFreedAndTheOtherLocksStayHeld) {
  // Each unlock the probe makes in turn is the refused one, until one run makes fewer.
  int refusedRuns = 0;
  for (int nth = 1; nth < 100; ++nth) {
    SCOPED_TRACE("unlock " + std::to_string(nth) + " refused");
    test::TempFolder dir;
    if (!test::refusedUnlockRun(dir.path, dir.file("T.DBF"), dir.file("T.DBF"), nth)) break;
    ++refusedRuns;
  }
  // The probe makes a few unlocks per post: each of them was the refused one once.
  EXPECT_GE(refusedRuns, 10);
}

}  // namespace
}  // namespace xbase
