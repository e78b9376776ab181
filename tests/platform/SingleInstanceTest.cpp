/*
 * Checks that a program folder has one running instance and that a later start hands over to it
 * and ends. Most tests start a probe program as separate processes and follow it through the lines
 * it prints: "primary" for the instance, "secondary delivered" for a start that handed over,
 * "handover" when the instance was told. Each test has a temporary folder of its own, so the locks
 * of different tests do not meet.
 */
#include <atomic>
#include <thread>

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/SingleInstance.h"
#include "tests/TempDir.h"

namespace {

// Waits until the process has printed a line starting with prefix.
bool waitForLine(QProcess& p, const QByteArray& prefix, QByteArray& seen, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    // Output is added to what the caller already holds, so a line that arrives in two reads is
    // still found, and so is one that came along with an earlier match.
    seen += p.readAllStandardOutput();
    for (const QByteArray& line : seen.split('\n'))
      if (line.startsWith(prefix)) return true;
    // A process that has ended can still have unread output, so giving up early needs both
    // conditions.
    if (p.state() == QProcess::NotRunning && !p.bytesAvailable()) return false;
    p.waitForReadyRead(100);
  }
  return false;
}

struct Probe {
  QProcess p;
  QByteArray out;
  void start(const QString& folder, int listenDelay = 0) {
    p.start(QV_SINGLE_INSTANCE_PROBE, {folder, QString::number(listenDelay)});
    p.waitForStarted();
  }
  // A test that stops at a failed ASSERT can leave its probe running. It is ended here, before the
  // temporary folder declared ahead of it is removed.
  ~Probe() {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished();
    }
  }
};

}  // namespace

TEST(SingleInstance, SecondStartHandsOverAndExitsZero) {
  TempDir program;
  Probe first;
  first.start(program.path());
  // Only after this line is the first process sure to hold the lock; started earlier, the second
  // could win it.
  ASSERT_TRUE(waitForLine(first.p, "primary", first.out)) << first.out.toStdString();

  Probe second;
  second.start(program.path());
  ASSERT_TRUE(second.p.waitForFinished(10000));
  EXPECT_EQ(second.p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.p.exitCode(), 0);
  EXPECT_EQ(second.p.readAllStandardOutput().trimmed(), "secondary delivered");

  EXPECT_TRUE(waitForLine(first.p, "handover", first.out)) << first.out.toStdString();
  EXPECT_TRUE(first.p.waitForFinished(10000));
}

TEST(SingleInstance, SecondStartWhileTheFirstIsStillStartingWaitsForIt) {
  TempDir program;
  Probe first;
  first.start(program.path(), 1500);  // holds the lock, listens only after 1.5 s
  ASSERT_TRUE(waitForLine(first.p, "primary", first.out));
  Probe second;
  second.start(program.path());
  ASSERT_TRUE(second.p.waitForFinished(10000));
  EXPECT_EQ(second.p.exitCode(), 0);
  EXPECT_EQ(second.p.readAllStandardOutput().trimmed(), "secondary delivered");
  EXPECT_TRUE(waitForLine(first.p, "handover", first.out)) << first.out.toStdString();
}

TEST(SingleInstance, StartsAtOnceMakeExactlyOneInstance) {
  TempDir program;
  std::vector<std::unique_ptr<Probe>> probes;
  for (int i = 0; i < 4; ++i) {
    // Started directly and not through start(), which waits for each process, so that the four
    // starts overlap as far as possible.
    probes.push_back(std::make_unique<Probe>());
    // The one that becomes the instance waits for the other three.
    probes.back()->p.start(QV_SINGLE_INSTANCE_PROBE, {program.path(), "300", "3"});
  }
  int primaries = 0, delivered = 0;
  for (auto& probe : probes) {
    ASSERT_TRUE(probe->p.waitForFinished(15000));
    EXPECT_EQ(probe->p.exitCode(), 0);
    const QByteArray out = probe->p.readAllStandardOutput();
    if (out.startsWith("primary")) ++primaries;
    if (out.startsWith("secondary delivered")) ++delivered;
  }
  // 1 + 3 accounts for all four probes: nobody ended without either becoming the instance or
  // delivering.
  EXPECT_EQ(primaries, 1);
  EXPECT_EQ(delivered, 3);
}

TEST(SingleInstance, ProgramFoldersAreSeparateAndALockDiesWithItsProcess) {
  TempDir a, b;
  Probe first;
  first.start(a.path());
  ASSERT_TRUE(waitForLine(first.p, "primary", first.out));
  // Another program folder runs an instance of its own.
  SingleInstance other(b.path());
  EXPECT_TRUE(other.acquire());
  SingleInstance same(a.path());
  EXPECT_FALSE(same.acquire());
  // An empty error tells a lock held by another instance from a lock that could not be taken for
  // some other reason.
  EXPECT_TRUE(same.lockError().isEmpty());
  // A killed instance leaves its lock and socket files behind; the next start takes over.
  first.p.kill();
  // kill() does not wait. The process has to be gone before the same object tries for the lock
  // again.
  first.p.waitForFinished();
  EXPECT_TRUE(same.acquire());
  EXPECT_TRUE(same.listen());
}

TEST(SingleInstance, HandOverInsideOneProcess) {
  TempDir program;
  SingleInstance running(program.path());
  ASSERT_TRUE(running.acquire());
  ASSERT_TRUE(running.listen());
  QSignalSpy spy(&running, &SingleInstance::handOverReceived);
  // A client in a thread of its own, as a second process would be.
  std::atomic<bool> delivered{false};
  // handOver() blocks its thread, while the running instance needs this one for its event loop,
  // which spy.wait() keeps going.
  std::thread client([&] {
    SingleInstance second(program.path());
    delivered = !second.acquire() && second.handOver(5000);
  });
  EXPECT_TRUE(spy.wait(5000));
  // The wait above is an EXPECT so that this line is reached even on failure: destroying a thread
  // that was not joined would end the whole test program.
  client.join();
  EXPECT_TRUE(delivered);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(SingleInstance::handOverMessage().size(), 5);
  EXPECT_EQ(SingleInstance::handOverMessage().at(4), '\0');
}

TEST(SingleInstance, NothingRunningMeansNoDelivery) {
  TempDir program;
  SingleInstance lone(program.path());
  QElapsedTimer t;
  t.start();
  // Nobody listens, so the call must keep trying for about its 600 ms. This patience is what lets
  // a second start outlast a first one that is not listening yet.
  EXPECT_FALSE(lone.handOver(600));
  EXPECT_GE(t.elapsed(), 500);
}
