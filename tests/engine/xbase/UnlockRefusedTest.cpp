// A lock the kernel refuses to let go of (the cifs client of a share does so for a
// lock it kept for this machine but never handed to the server): the save that lets
// go of it has written everything and says so, the lock keeps nobody out afterwards,
// and every other lock the process holds keeps the others out as before.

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

namespace xbase {
namespace {

using test::TempFolder;

// The unlock probe appending records first..last to the table under the failing-unlock
// library, its output going to files in `dir`; the probe's pid.
pid_t startUnlockProbe(const TempFolder& dir, const std::string& path, int first, int last, int nth) {
  std::vector<std::string> env = {"LD_PRELOAD=" QV_FAILING_UNLOCK, "QV_UNLOCK_FILE=T.DBF",
                                  "QV_UNLOCK_NTH=" + std::to_string(nth)};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {QV_UNLOCK_PROBE, path, std::to_string(first), std::to_string(last),
                                   dir.file("go")};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, dir.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, QV_UNLOCK_PROBE, &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  return failed ? -1 : pid;
}

// What the probe printed once it said it, or once it ended.
std::string probeSaid(const TempFolder& dir, pid_t pid, bool* ended) {
  *ended = false;
  for (int waited = 0; waited < 30000; waited += 10) {
    const std::string out = test::readFile(dir.file("out"));
    if (out.find('\n') != std::string::npos) return out;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      *ended = true;
      return test::readFile(dir.file("out"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "(nothing in 30 s)";
}

TEST(UnlockRefused, TheSaveSucceedsTheLockIsFreedAndTheOtherLocksStayHeld) {
  // Each unlock the probe makes in turn is the refused one, until one run makes fewer.
  int refusedRuns = 0;
  for (int nth = 1; nth < 100; ++nth) {
    SCOPED_TRACE("unlock " + std::to_string(nth) + " refused");
    TempFolder dir;
    const std::string path = dir.file("T.DBF");
    test::makeCodeTable(path, 3, {{"CODE", "CODE", false}, {"NAME", "NAME", false}});
    const pid_t probe = startUnlockProbe(dir, path, 4, 8, nth);
    ASSERT_GT(probe, 0);
    bool ended = false;
    const std::string said = probeSaid(dir, probe, &ended);
    const bool refused = test::readFile(dir.file("err")).find("refused unlock") != std::string::npos;
    EXPECT_EQ(said, "posted\n");
    EXPECT_FALSE(ended);
    if (!ended) {
      // While the probe holds record 1 and keeps the table open, another process is
      // refused both; every lock it let go of is free.
      const int fd = ::open(path.c_str(), O_RDWR);
      ASSERT_GE(fd, 0);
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
      test::writeFile(dir.file("go"), "");
    }
    int status = 0;
    if (!ended) waitpid(probe, &status, 0);
    // Every record was posted whole and is found by its keys.
    auto t = Table::open(path, OpenMode::Shared);
    EXPECT_EQ(t->recordCount(), 8u);
    EXPECT_EQ(test::unfound(t), "");
    Cursor c(t);
    c.setOrder("NAME");
    for (int i = 1; i <= 8; ++i) {
      EXPECT_TRUE(c.seek("n" + std::to_string(i) + " ")) << i;
      EXPECT_EQ(c.getString("CODE"), test::code(i) + "  ") << i;  // CODE is 8 wide
    }
    if (!refused) break;
    ++refusedRuns;
  }
  // The probe makes a few unlocks per post: each of them was the refused one once.
  EXPECT_GE(refusedRuns, 10);
}

}  // namespace
}  // namespace xbase
