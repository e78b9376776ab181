// The group send walk with its requests on a worker thread: the same counting,
// early ends and marks as the walk on the UI thread, the requests made in order off
// the UI thread, the UI thread's event loop kept running, and the user's stop taken
// before the next request.

#include "sms/EntryGroupInBackground.h"
#include "sms/SmsRules.h"
#include "tests/sms/SmsServiceFixture.h"
#include "core/lib/ProgramEnd.h"
#include "tests/frontdesk/calllog/OwnTestProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace {

const QString CR = QStringLiteral("\r");

// More entries than are handed to the worker at once, so hand-overs repeat.
constexpr int kEntries = 2600;

class EntryGroupInBackgroundTest : public SmsServiceTest {
 protected:
  std::unique_ptr<MunjaneService> logic;
  // What the worker was asked to send, in order.
  std::mutex sentMutex;
  std::vector<int> sentEntries;
  std::vector<int> sentAttempts;
  QStringList sentTexts;
  std::set<std::thread::id> sendThreads;
  std::atomic<int> sendCount{0};

  void SetUp() override {
    SmsServiceTest::SetUp();
    logic = std::make_unique<MunjaneService>(host, *http);
    logic->Recipients = numbers(kEntries);
    for (int i = 1; i <= kEntries; ++i) logic->Recipients.entry(i).Name = QStringLiteral("회원%1").arg(i);
  }

  // A send whose outcome for each entry number is outcomeOf(entry); Accepted when
  // not given.
  std::function<EntrySendResult(int, const SmsEntry&, const QString&, int)> recordingSend(
      std::function<EntrySendResult(int)> outcomeOf = {}) {
    return [this, outcomeOf](int number, const SmsEntry&, const QString& text, int attempt) {
      {
        std::lock_guard<std::mutex> lock(sentMutex);
        sentEntries.push_back(number);
        sentAttempts.push_back(attempt);
        sentTexts << text;
        sendThreads.insert(std::this_thread::get_id());
      }
      ++sendCount;
      return outcomeOf ? outcomeOf(number) : EntrySendResult{};
    };
  }
  EntryGroupRun run(const std::function<EntrySendResult(int, const SmsEntry&, const QString&, int)>& send,
                    const QString& message = QStringLiteral(".NAME님 안녕하세요")) {
    return RunEntryGroupInBackground(*logic, message, true, send);
  }
  std::vector<int> marked() const {
    std::vector<int> out;
    for (int i = 1; i <= logic->Recipients.Count; ++i)
      if (logic->Recipients.entry(i).Mark == "x") out.push_back(i);
    return out;
  }
  static std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  }
};

TEST_F(EntryGroupInBackgroundTest, EveryEntryInOrderOffTheUiThreadWithRefusalsCounted) {
  logic->Recipients.entry(3).Mark = "x";
  logic->Recipients.entry(1500).Mark = "*";
  logic->Recipients.Excluded = 1;
  logic->Recipients.Duplicates = 1;
  const std::set<int> refused{2, 1024, 1025, kEntries};
  const EntryGroupRun r = run(recordingSend([&](int n) {
    return refused.count(n) ? EntrySendResult{EntrySendOutcome::Refused, "no"} : EntrySendResult{};
  }));
  std::vector<int> expected = range(1, kEntries);
  expected.erase(std::find(expected.begin(), expected.end(), 1500));
  expected.erase(std::find(expected.begin(), expected.end(), 3));
  EXPECT_EQ(sentEntries, expected);
  EXPECT_EQ(sentAttempts, range(1, kEntries - 2));
  ASSERT_EQ(sendThreads.size(), 1u);
  EXPECT_NE(*sendThreads.begin(), std::this_thread::get_id());
  EXPECT_EQ(sentTexts.value(0), QStringLiteral("회원1님 안녕하세요"));
  EXPECT_EQ(sentTexts.value(kEntries - 3), QStringLiteral("회원%1님 안녕하세요").arg(kEntries));
  EXPECT_EQ(r.stop, EntryGroupRun::Stop::None);
  EXPECT_EQ(r.attempts, kEntries - 2);
  EXPECT_EQ(r.errors, 4);
  EXPECT_EQ(r.accepted, kEntries - 6);
  EXPECT_EQ(int(r.acceptedEntries.size()), kEntries - 6);
  // A walk that went to its end marks nothing.
  EXPECT_EQ(marked(), std::vector<int>{3});
  EXPECT_EQ(logic->Recipients.Excluded, 1);
  EXPECT_EQ(host.recipientChanges, 0);
  EXPECT_EQ(host.progressTotal, kEntries);
  ASSERT_FALSE(host.positions.empty());
  EXPECT_EQ(host.positions.front(), 1);
  EXPECT_EQ(host.positions.back(), kEntries);
}

TEST_F(EntryGroupInBackgroundTest, ARequestWithoutServiceOrAnswerEndsTheWalkThere) {
  struct Case {
    const char* name;
    EntrySendOutcome outcome;
    EntryGroupRun::Stop stop;
    int attempts;          // entries counted as sent to
    int unansweredEntry;
    QString markOf1200;    // nothing went: as it was; no answer: "?"
  };
  // Entry 1200 lies beyond the first hand-over; the other failures come before it.
  const Case cases[] = {
      {"not sent", EntrySendOutcome::NotSent, EntryGroupRun::Stop::NotSent, 1199, 0, " "},
      {"no answer", EntrySendOutcome::Unanswered, EntryGroupRun::Stop::Unanswered, 1200, 1200, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logic->Recipients = numbers(kEntries);
    host.recipientChanges = 0;
    sentEntries.clear();
    const EntryGroupRun r = run(recordingSend([&](int n) {
      if (n == 1200) return EntrySendResult{c.outcome, QStringLiteral("서버접속불능")};
      if (n == 7) return EntrySendResult{EntrySendOutcome::Refused, "no"};
      return EntrySendResult{};
    }));
    // Nothing is sent after the request that ended the walk.
    EXPECT_EQ(sentEntries, range(1, 1200));
    EXPECT_EQ(r.stop, c.stop);
    EXPECT_EQ(r.stopFailure, QStringLiteral("서버접속불능"));
    EXPECT_EQ(r.attempts, c.attempts);
    EXPECT_EQ(r.accepted, 1198);
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.unansweredEntry, c.unansweredEntry);
    // The entries the service took are marked "x"; the refused entry 7 is not, and the
    // one without an answer is set apart.
    std::vector<int> expected = range(1, 1199);
    expected.erase(std::find(expected.begin(), expected.end(), 7));
    EXPECT_EQ(marked(), expected);
    EXPECT_EQ(logic->Recipients.entry(1200).Mark, c.markOf1200);
    EXPECT_EQ(logic->Recipients.entry(7).Mark, " ");
    EXPECT_EQ(logic->Recipients.Excluded, int(expected.size()));
    EXPECT_EQ(host.recipientChanges, 1);
  }
}

TEST_F(EntryGroupInBackgroundTest, TheUsersStopEndsTheWalkBeforeTheNextRequest) {
  // The stop is pressed once 300 requests went; each request takes a moment, so the
  // walk is far from its end when the stop is seen.
  int sentWhenStopSeen = -1;
  host.stopAt = [&](int) {
    if (sentWhenStopSeen < 0 && sendCount >= 300) sentWhenStopSeen = sendCount;
    return sentWhenStopSeen >= 0;
  };
  const EntryGroupRun r = run(recordingSend([](int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return EntrySendResult{};
  }));
  ASSERT_GE(sentWhenStopSeen, 300);
  // At most the request under way when the stop was seen went after it.
  EXPECT_LE(int(sentEntries.size()), sentWhenStopSeen + 1);
  EXPECT_LT(int(sentEntries.size()), kEntries);
  EXPECT_EQ(r.stop, EntryGroupRun::Stop::User);
  EXPECT_EQ(r.attempts, int(sentEntries.size()));
  EXPECT_EQ(r.accepted, r.attempts);
  EXPECT_EQ(marked(), range(1, r.attempts));
  const QString report = EntryGroupReport(QStringLiteral("단체발송을 완료하였습니다"), r, logic->Recipients, true);
  EXPECT_TRUE(report.startsWith(QStringLiteral("단체발송을 중단하였습니다 ( %1 )").arg(r.attempts))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("%1개의 자료가 전송되었습니다").arg(r.attempts))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("사용자가 작업을 중단시켰습니다."))) << report.toStdString();
}

// Run by the test below in a process of its own: the program is told to end while the
// walk runs, which ends every event loop of the process, the walk's own included.
TEST_F(EntryGroupInBackgroundTest, DISABLED_TheProgramEndingMidWalk) {
  QTimer::singleShot(200, [] {
    programend::begin();
    QCoreApplication::exit(0);
  });
  const EntryGroupRun r = run(recordingSend([](int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return EntrySendResult{};
  }));
  EXPECT_GT(sendCount.load(), 0);
  EXPECT_LT(sendCount.load(), kEntries);
  EXPECT_EQ(r.stop, EntryGroupRun::Stop::User);
  EXPECT_EQ(r.attempts, int(sentEntries.size()));
  // The entries that went are marked, so that a repeat reaches only the rest.
  EXPECT_EQ(marked(), range(1, r.attempts));
  std::printf("walk ended after %d of %d\n", r.attempts, kEntries);
}

TEST(EntryGroupInBackgroundEnd, AWalkWhoseEventLoopsAreEndedStopsWhereItIs) {
  QProcess child;
  StartOwnTest(child, "EntryGroupInBackgroundTest.DISABLED_TheProgramEndingMidWalk", {});
  const bool ended = child.waitForFinished(30000);
  const QByteArray out = child.readAll();
  if (!ended) child.kill();
  ASSERT_TRUE(ended) << "the walk did not return: " << out.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("walk ended after")) << out.toStdString();
}

TEST_F(EntryGroupInBackgroundTest, AStopBeforeTheFirstEntrySendsNothing) {
  host.stopAt = [](int) { return true; };
  const EntryGroupRun r = run(recordingSend());
  EXPECT_TRUE(sentEntries.empty());
  EXPECT_EQ(r.stop, EntryGroupRun::Stop::User);
  EXPECT_EQ(r.attempts, 0);
  EXPECT_TRUE(marked().empty());
}

TEST_F(EntryGroupInBackgroundTest, TheUiThreadKeepsRunningItsEventsDuringASlowRequest) {
  logic->Recipients = numbers(3);
  // Each request takes longer than several progress intervals; a timer of the UI
  // thread must fire while the second one is under way.
  std::atomic<int> underWay{0};
  int seenUnderWay = 0;
  int ticks = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    if (underWay == 2) seenUnderWay = 2;
  });
  timer.start();
  const EntryGroupRun r = run([&](int n, const SmsEntry&, const QString&, int) {
    underWay = n;
    std::this_thread::sleep_for(std::chrono::milliseconds(6 * kProgressIntervalMs));
    return EntrySendResult{};
  });
  EXPECT_EQ(r.accepted, 3);
  EXPECT_EQ(seenUnderWay, 2);
  EXPECT_GE(ticks, 10);
  // The progress window followed the requests.
  EXPECT_NE(std::find(host.positions.begin(), host.positions.end(), 2), host.positions.end());
}

}  // namespace
