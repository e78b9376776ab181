#pragma once
// The trial of a lock the kernel refuses to let go of: the unlock probe appends and
// posts records under the failing-unlock library while it holds the lock of record 1,
// with each of its unlocks refused in turn, and another process looks at the table
// and its locks meanwhile.

#include "engine/xbase/OfdLock.h"
#include "tests/engine/xbase/XbaseTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xbase::test {

// The unlock probe appending records first..last to the table at `path`, its unlock
// `nth` refused, its output going to files in `scratch`; the probe's pid.
inline pid_t startUnlockProbe(const std::string& scratch, const std::string& path, int first, int last, int nth) {
  std::vector<std::string> env = {"LD_PRELOAD=" QV_FAILING_UNLOCK, "QV_UNLOCK_FILE=T.DBF",
                                  "QV_UNLOCK_NTH=" + std::to_string(nth)};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {QV_UNLOCK_PROBE, path, std::to_string(first), std::to_string(last),
                                   scratch + "/go"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, (scratch + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, (scratch + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, QV_UNLOCK_PROBE, &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  return failed ? -1 : pid;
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

// One run of the trial: a table of records 1..3 made at `make` (T.DBF), the probe
// appending 4..8 through `probePath`, this process looking through `lookPath` (the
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
