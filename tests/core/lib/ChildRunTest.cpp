// Work done in a child process: however the child behaves (hangs, dies by a signal,
// sends more than its bound, closes its pipe and goes on) and however the caller's
// side ends (its sink refusing or throwing), the call comes back with what happened
// and the child is gone, reaped, not left running or as a zombie.
#include "core/lib/ChildRun.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using childrun::Outcome;

// Work that first sends the child's process id, then does the rest.
template <class Rest>
childrun::Work sendingItsId(Rest rest) {
  return [rest](int fd) {
    const pid_t me = ::getpid();
    if (!childrun::writeAll(fd, reinterpret_cast<const char*>(&me), sizeof me)) return false;
    return rest(fd);
  };
}

// What the parent received: the child's id and the bytes after it.
struct Received {
  QByteArray bytes;
  childrun::Sink sink() {
    return [this](const char* p, qsizetype n) {
      bytes.append(p, n);
      return true;
    };
  }
  pid_t child() const {
    pid_t id = 0;
    if (bytes.size() >= qsizetype(sizeof id)) std::memcpy(&id, bytes.constData(), sizeof id);
    return id;
  }
  QByteArray answer() const { return bytes.mid(sizeof(pid_t)); }
};

// True when no process of that id is left, not even a zombie waiting to be reaped
// (kill() still reaches a zombie). One that is left is ended here, so that a failing
// test leaves no process behind holding its output open.
bool gone(pid_t id) {
  if (id <= 0) return false;
  if (::kill(id, 0) != 0 && errno == ESRCH) return true;
  ::kill(id, SIGKILL);
  ::waitpid(id, nullptr, 0);
  return false;
}

[[noreturn]] void hangForGood() {
  for (;;) ::pause();
}

TEST(ChildRun, EachWayAChildEndsIsToldAndTheChildIsReaped) {
  const struct {
    const char* what;
    childrun::Work work;
    Outcome outcome;
    QByteArray answer;
  } cases[] = {
      {"answers", sendingItsId([](int fd) { return childrun::writeAll(fd, "sheet", 5); }), Outcome::Answered, "sheet"},
      {"says its work failed", sendingItsId([](int fd) {
         childrun::writeAll(fd, "half", 4);
         return false;
       }),
       Outcome::Failed, "half"},
      {"throws", sendingItsId([](int) -> bool { throw std::runtime_error("damaged"); }), Outcome::Failed, ""},
      {"aborts", sendingItsId([](int) -> bool { std::abort(); }), Outcome::Killed, ""},
      {"is killed", sendingItsId([](int fd) {
         childrun::writeAll(fd, "part", 4);
         ::raise(SIGKILL);
         return true;
       }),
       Outcome::Killed, "part"},
      {"hangs", sendingItsId([](int) -> bool { hangForGood(); }), Outcome::TimedOut, ""},
      {"closes its pipe and hangs", sendingItsId([](int fd) -> bool {
         ::close(fd);
         hangForGood();
       }),
       Outcome::TimedOut, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Received got;
    EXPECT_EQ(childrun::run({.waitMs = 500}, c.work, got.sink()), c.outcome);
    ASSERT_NE(got.child(), 0);
    EXPECT_EQ(got.answer(), c.answer);
    EXPECT_TRUE(gone(got.child()));
  }
}

TEST(ChildRun, AnAnswerPastItsBoundIsRefusedAndNotHandedOn) {
  constexpr qint64 kBound = 100 * 1024;
  Received got;
  const Outcome o = childrun::run({.waitMs = 5000, .maxAnswerBytes = kBound},
                                  sendingItsId([](int fd) {
                                    const std::string block(64 * 1024, 'x');
                                    for (int i = 0; i < 64; ++i)
                                      if (!childrun::writeAll(fd, block.data(), qint64(block.size()))) return false;
                                    return true;
                                  }),
                                  got.sink());
  EXPECT_EQ(o, Outcome::Refused);
  EXPECT_LE(got.bytes.size(), kBound);
  EXPECT_TRUE(gone(got.child()));
}

TEST(ChildRun, TheChildIsStoppedHoweverTheCallersSideEnds) {
  // The sink refuses after the child's id: the child, still sending, is stopped.
  {
    Received got;
    const Outcome o = childrun::run(
        {.waitMs = 5000}, sendingItsId([](int fd) -> bool {
          for (;;)
            if (!childrun::writeAll(fd, "more", 4)) return false;
        }),
        [&](const char* p, qsizetype n) {
          got.bytes.append(p, n);
          return got.bytes.size() < qsizetype(sizeof(pid_t));
        });
    EXPECT_EQ(o, Outcome::Refused);
    EXPECT_TRUE(gone(got.child()));
  }
  // The sink throws: the exception goes on to the caller, the child does not stay.
  {
    Received got;
    EXPECT_THROW(childrun::run({.waitMs = 5000}, sendingItsId([](int) -> bool { hangForGood(); }),
                               [&](const char* p, qsizetype n) -> bool {
                                 got.bytes.append(p, n);
                                 if (got.bytes.size() >= qsizetype(sizeof(pid_t))) throw std::runtime_error("stop");
                                 return true;
                               }),
                 std::runtime_error);
    EXPECT_TRUE(gone(got.child()));
  }
}

}  // namespace
