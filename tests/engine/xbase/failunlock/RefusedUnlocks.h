#pragma once
// The trial of a lock the kernel refuses to let go of: the unlock probe appends and
// posts records under the failing-unlock library while it holds the lock of record 1,
// with each of its unlocks refused in turn, and another process looks at the table
// and its locks meanwhile.

#include "engine/xbase/OfdLock.h"
#include "tests/engine/xbase/XbaseTestSupport.h"
#include "tests/engine/xbase/probe/StartProbe.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace xbase::test {

// The unlock probe appending records first..last to the table at `path`, its unlock
// `nth` refused, its output going to files in `scratch`; the probe's pid.
inline pid_t startUnlockProbe(const std::string& scratch, const std::string& path, int first, int last, int nth) {
  return probe::startUnderPreload(QV_UNLOCK_PROBE, {path, std::to_string(first), std::to_string(last), scratch + "/go"},
                                  QV_FAILING_UNLOCK, {"QV_UNLOCK_FILE=T.DBF", "QV_UNLOCK_NTH=" + std::to_string(nth)},
                                  scratch + "/out", scratch + "/err");
}

// What the probe printed once it said it, or once it ended.
inline std::string probeSaid(const std::string& scratch, pid_t pid, bool* ended) {
  *ended = false;
  for (int waited = 0; waited < 60000; waited += 10) {
    const std::string out = readFile(scratch + "/out");
    if (out.find('\n') != std::string::npos) return out;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      *ended = true;
      return readFile(scratch + "/out");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "(nothing in 60 s)";
}

// One run of the trial: a table T.DBF of records 1..3 made at `probePath`, the probe
// appending 4..8 through it, this process looking through `lookPath` (the
// same file, through another mount of a share or the same path). False when the
// probe made fewer than `nth` unlocks (none was refused).
inline bool refusedUnlockRun(const std::string& scratch, const std::string& probePath, const std::string& lookPath,
                             int nth) {
  makeCodeTable(probePath, 3, {{"CODE", "CODE", false}, {"NAME", "NAME", false}});
  const pid_t probe = startUnlockProbe(scratch, probePath, 4, 8, nth);
  EXPECT_GT(probe, 0);
  if (probe <= 0) return false;
  bool ended = false;
  const std::string said = probeSaid(scratch, probe, &ended);
  const bool refused = readFile(scratch + "/err").find("refused unlock") != std::string::npos;
  EXPECT_EQ(said, "posted\n");
  EXPECT_FALSE(ended);
  if (!ended) {
    // While the probe holds record 1 and keeps the table open, another process is
    // refused both; every lock it let go of is free.
    const int fd = ::open(lookPath.c_str(), O_RDWR);
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
      EXPECT_FALSE(ofd::tryLock(fd, kRecordLockBase + 1, 1, ofd::LockType::Write));
      EXPECT_FALSE(ofd::tryLock(fd, kOpenLockByte, 1, ofd::LockType::Write));
      std::vector<std::int64_t> freed = {kFileLockByte};
      for (std::int64_t r = 4; r <= 8; ++r) freed.push_back(kRecordLockBase + r);
      for (std::int64_t at : freed) {
        EXPECT_TRUE(ofd::tryLock(fd, at, 1, ofd::LockType::Write)) << "byte " << at;
        ofd::unlock(fd, at, 1);
      }
      ofd::forget(fd);
      ::close(fd);
    }
    writeFile(scratch + "/go", "");
    int status = 0;
    waitpid(probe, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  // Every record was posted whole and is found by its keys.
  auto t = Table::open(lookPath, OpenMode::Shared);
  EXPECT_EQ(t->recordCount(), 8u);
  EXPECT_EQ(unfound(t), "");
  Cursor c(t);
  c.setOrder("NAME");
  for (int i = 1; i <= 8; ++i) {
    EXPECT_TRUE(c.seek("n" + std::to_string(i) + " ")) << i;
    EXPECT_EQ(c.getString("CODE"), code(i) + "  ") << i;  // CODE is 8 wide
  }
  return refused;
}

}  // namespace xbase::test
