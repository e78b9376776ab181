// The lock wait hook: told when a lock waits, between tries and at the end, with the
// time-out and its message unchanged; work run by the hook may release the lock or
// wait for another lock itself.

#include "engine/xbase/LockWaitHook.h"
#include "tests/engine/xbase/XbaseTestSupport.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace xbase {
namespace {

using test::TempFolder;
using namespace std::chrono_literals;

// Makes a table of three records, CIDSNUM "s0" to "s2". The cursor lets go of its record before
// the table is returned, so the tests can lock records through cursors of their own.
std::shared_ptr<Table> smallLog(const TempFolder& dir) {
  auto t = Table::create(dir.file("KVCIDT.DBF"), test::callLogFields());
  Cursor c(t);
  for (int i = 0; i < 3; ++i) {
    c.append();
    c.setString("CIDSNUM", "s" + std::to_string(i));
    c.post();
  }
  c.unlockRecord();
  return t;
}

struct Told {
  ofd::WaitPhase phase;
  std::chrono::milliseconds elapsed;
};

// Installs a hook for one test and puts the previous one back.
class HookScope {
 public:
  // setWaitHook hands back the hook it replaces, which the destructor installs again, so scopes
  // can nest.
  explicit HookScope(ofd::WaitHook hook) : previous_(ofd::setWaitHook(std::move(hook))) {}
  ~HookScope() { ofd::setWaitHook(std::move(previous_)); }

 private:
  ofd::WaitHook previous_;
};

TEST(LockWaitHook, TimeOutKeepsItsMessageAndTheHookHearsBeginWaitingEnd) {
  TempFolder dir;
  auto t = smallLog(dir);
  Cursor holder(t), waiter(t);
  holder.go(2);
  holder.lockRecord();
  std::vector<Told> told;
  // Declared after the vector it captures by reference, so the hook is taken out before the vector
  // is destroyed.
  HookScope scope([&](ofd::WaitPhase p, std::chrono::milliseconds e) { told.push_back({p, e}); });
  waiter.setLockTimeout(400);
  waiter.go(2);
  const auto start = std::chrono::steady_clock::now();
  try {
    waiter.lockRecord();
    ADD_FAILURE() << "took a record another cursor holds";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), Error::Kind::Locked);
    EXPECT_STREQ(e.what(), "Record Lock Failure. May be locked by another user or task.");
  }
  // 20 ms of slack below the 400 ms time-out.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 380ms);
  // Begin, at least one Waiting and End; stopping here also keeps front() and back() off an empty
  // vector.
  ASSERT_GE(told.size(), 3u);
  EXPECT_EQ(told.front().phase, ofd::WaitPhase::Begin);
  EXPECT_EQ(told.back().phase, ofd::WaitPhase::End);
  EXPECT_GE(told.back().elapsed, 380ms);
  // Leaves out the first and last entries; with exactly three told, only i = 1 is checked.
  for (std::size_t i = 1; i + 1 < told.size(); ++i) {
    EXPECT_EQ(told[i].phase, ofd::WaitPhase::Waiting) << i;
    EXPECT_GE(told[i].elapsed, told[i - 1].elapsed) << i;
  }
}

TEST(LockWaitHook, NotCalledWhenTheLockIsFree) {
  TempFolder dir;
  auto t = smallLog(dir);
  int calls = 0;
  HookScope scope([&](ofd::WaitPhase, std::chrono::milliseconds) { ++calls; });
  Cursor c(t);
  c.go(1);
  c.lockRecord();
  c.unlockRecord();
  EXPECT_EQ(calls, 0);
}

// No second thread is involved: the holder lets go from inside the waiter's own lockRecord(),
// through the hook.
TEST(LockWaitHook, WorkRunByTheHookMayReleaseTheLockAndTheWaiterTakesIt) {
  TempFolder dir;
  auto t = smallLog(dir);
  Cursor holder(t), waiter(t);
  holder.go(2);
  holder.lockRecord();
  int waits = 0;
  bool ended = false;
  HookScope scope([&](ofd::WaitPhase p, std::chrono::milliseconds e) {
    if (p == ofd::WaitPhase::End) ended = true;
    if (p == ofd::WaitPhase::Waiting && ++waits == 1) EXPECT_LT(e, 1000ms);
    // locked() keeps later Waiting calls from releasing the record again.
    if (p == ofd::WaitPhase::Waiting && e >= 100ms && holder.locked()) holder.unlockRecord();
  });
  waiter.setLockTimeout(5000);
  waiter.go(2);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(waiter.lockRecord());
  // Well under the 5000 ms time-out, so the lock was taken because of the release at about 100 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);
  EXPECT_TRUE(waiter.locked());
  EXPECT_TRUE(ended);
  waiter.unlockRecord();
}

TEST(LockWaitHook, AWaitInsideTheHookIsToldAsANestedWait) {
  TempFolder dir;
  auto t = smallLog(dir);
  Cursor holder(t), outer(t), inner(t);
  holder.go(2);
  holder.lockRecord();
  holder.go(3);
  holder.lockRecord();
  std::vector<std::pair<int, ofd::WaitPhase>> told;
  int depth = 0;
  bool innerTried = false;
  std::string innerError;
  HookScope scope([&](ofd::WaitPhase p, std::chrono::milliseconds e) {
    if (p == ofd::WaitPhase::Begin) ++depth;
    // Waiting calls are left out because their number depends on timing. Recording after the
    // increment and before the decrement gives the Begin and End of one wait the same depth.
    if (p != ofd::WaitPhase::Waiting) told.emplace_back(depth, p);
    if (p == ofd::WaitPhase::End) --depth;
    if (p == ofd::WaitPhase::Waiting && depth == 1 && !innerTried && e >= 50ms) {
      // Set before the inner wait, which calls this same hook again.
      innerTried = true;
      inner.setLockTimeout(150);
      inner.go(3);
      // Caught here so that the inner time-out does not unwind through the outer wait.
      try {
        inner.lockRecord();
      } catch (const Error& error) {
        innerError = error.what();
      }
    }
  });
  // Longer than the inner wait, which starts at about 50 ms and lasts 150 ms, so the inner End
  // comes before the outer one.
  outer.setLockTimeout(500);
  outer.go(2);
  EXPECT_THROW(outer.lockRecord(), Error);
  EXPECT_TRUE(innerTried);
  EXPECT_EQ(innerError, "Record Lock Failure. May be locked by another user or task.");
  const std::vector<std::pair<int, ofd::WaitPhase>> expected = {{1, ofd::WaitPhase::Begin},
                                                                 {2, ofd::WaitPhase::Begin},
                                                                 {2, ofd::WaitPhase::End},
                                                                 {1, ofd::WaitPhase::End}};
  EXPECT_EQ(told, expected);
  // Both waits ended by throwing, yet each Begin was matched by an End.
  EXPECT_EQ(depth, 0);
}

}  // namespace
}  // namespace xbase
