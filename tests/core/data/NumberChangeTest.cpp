/*
 * Tests changing a site's management number, one at a time with ApplyNumberChange and in a run
 * with RunNumberChangeAuto. A change writes the site record, adds a line to the event log and then
 * calls back to move the related history and order rows. If the log or the callback fails, the old
 * number is put back where it is still free. The tests hold real file locks, start second
 * processes or swap the callback to reach each failure, then compare the site numbers, related
 * rows and log lines on disk.
 */
#include "core/data/NumberChange.h"

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "tests/core/data/SiteFixture.h"

#include <QDateTime>
#include <QProcess>

using namespace sitefixture;

namespace {

// Records what a run reports and can stop it at a chosen step. The counter goes up before the
// comparison, so the first step is 1 and a cancelAt of 0 matches none.
class CountingProgress : public NumberRunProgress {
 public:
  // A position or total still at -1 means begin was not called.
  int position = -1, total = -1, steps = 0;
  int cancelAt = 0;  // step that answers "stop" (0: never)
  void begin(int p, int t) override {
    position = p;
    total = t;
  }
  bool step() override { return ++steps != cancelAt; }
};

// Five sites, numbered 1 to 5 in records 1 to 5, with related rows in two other tables. The
// fixture keeps the site and event tables open as a window would, while the helpers open the files
// afresh to see what was really written.
class NumberChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::setProgramFolder(program.path());
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30))));
    createTables(data.path());
    OpenSiteTable(data.path(), sites, false, false);
    OpenEventLogTable(data.path(), events, false, false);
    DataSet history, orders;
    OpenSiteHistoryTable(data.path(), history, false, false);
    OpenOrderTable(data.path(), orders, false, false);
    // Each site gets one history row and two order rows, which is why a complete set reads (1, 2)
    // in the tests. The order rows of site i are records 2i - 1 and 2i, so site 2 owns 3 and 4.
    for (int i = 1; i <= 5; ++i) {
      addSite(sites, QString::number(i), QStringLiteral("현장%1").arg(i));
      addRow(history, "PJSS02", QString::number(i));
      addRow(orders, "PJD11", QString::number(i));
      addRow(orders, "PJD11", QString::number(i));
    }
    // Short timeouts let the tests that hold a lock fail quickly instead of waiting for it.
    sites.cursor().setLockTimeout(200);
    events.cursor().setLockTimeout(200);
    p.Table = &sites;
    p.EventTable = &events;
    p.NumberField = "KVM05";
    // The default callback moves the related rows through carry, which also counts its calls.
    // Tests that need another outcome replace it before the change.
    p.OnChanged = [this](const QString& o, const QString& n) { return carry(o, n); };
  }
  void TearDown() override {
    appclock::install(nullptr);
    paths::setProgramFolder({});
  }

  // Related rows: (PJSS, PJD) holding the number.
  std::pair<int, int> related(const QString& number) {
    // Counts from the files, so (0, 0) for the old number and (1, 2) for the new one together mean
    // that every row moved.
    return {rowsWith(data.path(), OpenSiteHistoryTable, "PJSS02", number),
            rowsWith(data.path(), OpenOrderTable, "PJD11", number)};
  }
  // Gives the first order row in record order that holds the number, or 0 when none does, since
  // record numbers start at 1. The field is read untrimmed, so the number must be in its padded
  // form.
  std::uint32_t orderRowOf(const QString& number) {
    DataSet orders;
    OpenOrderTable(data.path(), orders, false, false);
    orders.cursor().setOrder(0);
    for (orders.cursor().first(); !orders.cursor().eof(); orders.cursor().next())
      if (orders.text("PJD11") == num(number)) return orders.cursor().recno();
    return 0;
  }
  // The old number goes in as the record stores it, the new one as a user would type it. The
  // second field stays empty in both.
  NumberChangeResult change(std::uint32_t recno, const QString& oldNumber, const QString& newNumber) {
    return ApplyNumberChange(p, {recno, num(oldNumber), {}, newNumber, {}});
  }

  TempDir program, data;
  DataSet sites, events;
  // Takes its folder from data, so data must be declared, and thereby constructed, before it.
  CarryOver carry{data.path()};
  // Holds pointers to sites and events and a callback that uses carry. Declared last, it is
  // destroyed before them.
  TLibProcChange p;
};

// The numbers before any change; a refused or put-back change must leave exactly these.
const QStringList kStart = {"1", "2", "3", "4", "5"};

}  // namespace

TEST_F(NumberChangeTest, SingleChangeWritesLogsAndCarriesOver) {
  // The blanks around 20 are typed input: they are trimmed before the number is aligned to the
  // field, so they neither count towards its length nor reach the table.
  const NumberChangeResult r = change(2, "2", " 20 ");
  EXPECT_EQ(r.outcome, NumberChangeOutcome::Changed) << r.message.toStdString();
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "20", "3", "4", "5"}));
  sites.cursor().go(2);
  EXPECT_EQ(sites.text("KVM05"), "        20");  // right-aligned in 10
  EXPECT_EQ(related("20"), std::make_pair(1, 2));
  EXPECT_EQ(related("2"), std::make_pair(0, 0));
  EXPECT_EQ(eventLines(data.path()), QStringList({QStringLiteral("ONE 변경 2 20")}));
  EXPECT_EQ(carry.calls, 1);
}

TEST_F(NumberChangeTest, SecondFieldChangesWithTheNumberAndReachesOnChangedEx) {
  p.SecondField = "KVM01";
  NumberChangeEvent seen;
  int plain = 0;
  // Counts calls, so that the test can show the plain callback is left out once OnChangedEx is
  // set.
  p.OnChanged = [&](const QString&, const QString&) {
    ++plain;
    return CarryOverResult::done();
  };
  p.OnChangedEx = [&](const NumberChangeEvent& e) {
    seen = e;
    return CarryOverResult::done();
  };
  sites.cursor().go(3);
  // Read untrimmed, because the old value handed to the change and reported to the callback is the
  // field as stored.
  const QString oldName = sites.text("KVM01");
  const NumberChangeResult r = ApplyNumberChange(p, {3, num("3"), oldName, "30", QStringLiteral("새현장")});
  ASSERT_EQ(r.outcome, NumberChangeOutcome::Changed) << r.message.toStdString();
  EXPECT_EQ(plain, 0);  // OnChangedEx instead of OnChanged
  EXPECT_EQ(seen.OldNumber, num("3"));
  EXPECT_EQ(seen.OldSecond, oldName);
  // Both numbers reach the callback in padded form, while the new second value arrives as it was
  // given, without padding.
  EXPECT_EQ(seen.NewNumber, num("30"));
  EXPECT_EQ(seen.NewSecond, QStringLiteral("새현장"));
  EXPECT_TRUE(seen.SecondUsed);
  sites.cursor().go(3);
  EXPECT_EQ(sites.trimmed("KVM01"), QStringLiteral("새현장"));
}

// Changes refused before anything is written: nothing changes, nothing is logged,
// nothing is carried over.
TEST_F(NumberChangeTest, RefusedChangesTouchNothing) {
  // Record 1 loses its number to serve the blank old number case, so the expected list starts with
  // an empty entry.
  sites.cursor().go(1);
  sites.cursor().lockRecord();
  sites.setText("KVM05", "");  // a site without a number
  sites.cursor().unlockRecord();
  struct Case {
    const char* what;
    std::uint32_t recno;
    QString oldNumber;
    QString newNumber;
    QString filter;  // the window's filter while changing
    QString expected;
  };
  // The filter case shows site 2 alone, yet number 4 still counts as taken. 가나다라마1 has six
  // characters but 5 x 2 + 1 = 11 bytes, so length is measured in bytes. Record 2 holds 2, so a
  // caller claiming 7 has an outdated view, and record 99 lies past the five that exist.
  const std::vector<Case> cases = {
      {"taken", 2, "2", "3", "", QStringLiteral("이미 존재")},
      {"taken behind the window's filter", 2, "2", "4", QStringLiteral("KVM01 = \"현장2\""),
       QStringLiteral("이미 존재")},
      {"blank new", 2, "2", "   ", "", QStringLiteral("변경후 고유번호가 공백")},
      {"eleven characters", 2, "2", "12345678901", "", QStringLiteral("10자리를 넘으므로")},
      {"eleven bytes of Hangul", 2, "2", QStringLiteral("가나다라마1"), "", QStringLiteral("10자리를 넘으므로")},
      {"blank old", 1, "", "9", "", QStringLiteral("변경전 고유번호가 공백")},
      {"record changed meanwhile", 2, "7", "9", "", QStringLiteral("다른 곳에서 바뀌었거나")},
      {"record past the end", 99, "2", "9", "", QStringLiteral("다른 곳에서 바뀌었거나")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases share one table, so each sets or clears the filter; otherwise the filtered case would
    // carry over into those after it.
    if (c.filter.isEmpty())
      sites.cursor().clearFilter();
    else
      sites.cursor().setFilter(cp949::encode(c.filter).toStdString());
    const NumberChangeResult r =
        ApplyNumberChange(p, {c.recno, c.oldNumber.isEmpty() ? QString() : num(c.oldNumber), {}, c.newNumber, {}});
    EXPECT_EQ(r.outcome, NumberChangeOutcome::Refused);
    EXPECT_TRUE(r.message.contains(c.expected)) << r.message.toStdString();
    EXPECT_EQ(siteNumbers(data.path()), QStringList({"", "2", "3", "4", "5"}));
    EXPECT_TRUE(eventLines(data.path()).isEmpty());
    // Zero calls over all the cases so far, as carry is not reset between them.
    EXPECT_EQ(carry.calls, 0);
  }
}

// CheckNewNumber has to look through the number tag while the window stands elsewhere in another
// order. It returns an empty text when the number can be used and the reason when it cannot.
TEST_F(NumberChangeTest, TheDialogCheckLeavesTheWindowsOrderAlone) {
  sites.cursor().setOrder("KVM01");
  sites.cursor().go(4);
  EXPECT_TRUE(CheckNewNumber(sites, "KVM05", "3").contains(QStringLiteral("이미 존재")));
  EXPECT_TRUE(CheckNewNumber(sites, "KVM05", " ").contains(QStringLiteral("공백")));
  EXPECT_TRUE(CheckNewNumber(sites, "KVM05", "12345678901").contains(QStringLiteral("10자리")));
  EXPECT_TRUE(CheckNewNumber(sites, "KVM05", "30").isEmpty());
  // Numbers are compared as text, not by value: ten digits with leading zeros differ from a 3
  // padded with blanks, so both may exist.
  EXPECT_TRUE(CheckNewNumber(sites, "KVM05", "0000000003").isEmpty());  // "3" is "         3"
  EXPECT_EQ(sites.cursor().orderName(), "KVM01");
  EXPECT_EQ(sites.cursor().recno(), 4u);
}

// The record's own write failing (locked by another workstation) leaves no log line.
TEST_F(NumberChangeTest, OwnWriteFailingIsNotLogged) {
  // Record locks sit at kRecordLockBase plus the record number, so this holds the lock of site
  // record 2, the one the change must write.
  LockHolder holder(data.file("PJS.DBF"), xbase::kRecordLockBase + 2);
  ASSERT_TRUE(holder.locked());
  const NumberChangeResult r = change(2, "2", "20");
  EXPECT_EQ(r.outcome, NumberChangeOutcome::Refused);
  EXPECT_TRUE(r.message.contains("Record Lock Failure")) << r.message.toStdString();
  EXPECT_TRUE(eventLines(data.path()).isEmpty());
  EXPECT_EQ(siteNumbers(data.path()), kStart);
  // The callback runs after the record's own write, so a failure there must leave it uncalled.
  EXPECT_EQ(carry.calls, 0);
}

// A callback stopped by another process's lock: the old number comes back, no table is
// split, the log says so; once the lock is gone the same change completes.
TEST_F(NumberChangeTest, CallbackStoppedByAnotherProcessPutsTheNumberBack) {
  // Finds the row to lock while it still holds the old number; the change would have to rewrite
  // it.
  const std::uint32_t row = orderRowOf("2");
  // Record 0 does not exist, so without this check the lock could cover nothing and the change
  // would go through.
  ASSERT_NE(row, 0u);
  {
    LockHolder holder(data.file("PJD.DBF"), xbase::kRecordLockBase + row);
    ASSERT_TRUE(holder.locked());
    const NumberChangeResult r = change(2, "2", "20");
    EXPECT_EQ(r.outcome, NumberChangeOutcome::PutBack);
    EXPECT_TRUE(r.message.contains(QStringLiteral("관련자료에 옮기지 못했습니다"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("잠겨 있습니다")));
    EXPECT_TRUE(r.message.contains(QStringLiteral("[ 2 ](으)로 되돌렸습니다")));
    EXPECT_EQ(siteNumbers(data.path()), kStart);
    // The full (1, 2) under the old number and (0, 0) under the new one show that neither related
    // table was left half moved.
    EXPECT_EQ(related("2"), std::make_pair(1, 2));
    EXPECT_EQ(related("20"), std::make_pair(0, 0));
    // The first log line is kept and a second one with the numbers swapped records the way back.
    EXPECT_EQ(eventLines(data.path()), QStringList({QStringLiteral("ONE 변경 2 20"), QStringLiteral("ONE 복원 20 2")}));
  }
  // The holder went out of scope with the block above and its lock went with it, so the same call
  // can now finish.
  const NumberChangeResult again = change(2, "2", "20");
  EXPECT_EQ(again.outcome, NumberChangeOutcome::Changed) << again.message.toStdString();
  EXPECT_EQ(related("20"), std::make_pair(1, 2));
  EXPECT_EQ(related("2"), std::make_pair(0, 0));
  // Two lines from the failed attempt and one from this change.
  EXPECT_EQ(eventLines(data.path()).size(), 3);
}

// The callback fails and meanwhile another record took the freed number: the message
// says which record holds which number.
TEST_F(NumberChangeTest, NumberThatCannotBePutBackIsNamed) {
  // When the callback runs, site 2 already holds 20, so number 2 is free to be taken. Giving it to
  // site 5 and then reporting failure means that putting it back would create a duplicate.
  p.OnChanged = [this](const QString& oldNumber, const QString&) {
    DataSet other;  // another workstation gives site 5 the freed number
    OpenSiteTable(data.path(), other, false, false);
    other.cursor().go(5);
    other.cursor().lockRecord();
    other.setText("KVM05", oldNumber);
    other.cursor().unlockRecord();
    return CarryOverResult::failed(QStringLiteral("디스크에 빈 곳이 없습니다."));
  };
  const NumberChangeResult r = change(2, "2", "20");
  EXPECT_EQ(r.outcome, NumberChangeOutcome::Split);
  // The user has to sort this out by hand, so the message must give the cause, both records and
  // both numbers.
  for (const QString& part : {QStringLiteral("디스크에 빈 곳이 없습니다."), QStringLiteral("되돌리지도 못했습니다"),
                              QStringLiteral("레코드 5번"), QStringLiteral("레코드 2번"),
                              QStringLiteral("새 번호 [ 20 ]"), QStringLiteral("변경전 번호 [ 2 ]")})
    EXPECT_TRUE(r.message.contains(part)) << part.toStdString() << "\n" << r.message.toStdString();
  // Site 2 keeps 20 and site 5 keeps the number it took. With nothing put back, the log has no
  // restore line either.
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "20", "3", "4", "2"}));
  EXPECT_EQ(eventLines(data.path()), QStringList({QStringLiteral("ONE 변경 2 20")}));
}

TEST_F(NumberChangeTest, CallbackThatThrowsCountsAsFailed) {
  // An exception from the callback is treated like a returned failure: it does not reach the
  // caller, its text goes into the message and the number goes back.
  p.OnChanged = [](const QString&, const QString&) -> CarryOverResult { throw std::runtime_error("memo file busy"); };
  const NumberChangeResult r = change(3, "3", "30");
  EXPECT_EQ(r.outcome, NumberChangeOutcome::PutBack);
  EXPECT_TRUE(r.message.contains("memo file busy"));
  EXPECT_EQ(siteNumbers(data.path()), kStart);
}

// The change log cannot be written: the number goes back, nothing is carried over.
TEST_F(NumberChangeTest, ChangeLogThatCannotBeWrittenPutsTheNumberBack) {
  // Appending to the log needs the table's file lock, which is held here for the whole test.
  LockHolder holder(data.file("KVEVENT.DBF"), xbase::kFileLockByte);
  ASSERT_TRUE(holder.locked());
  const NumberChangeResult r = change(2, "2", "20");
  EXPECT_EQ(r.outcome, NumberChangeOutcome::PutBack);
  EXPECT_TRUE(r.message.contains(QStringLiteral("변경기록(KVEVENT.DBF)을 남길 수 없으므로")))
      << r.message.toStdString();
  // The put-back cannot be logged while the lock is held, so the message must report that as well
  // as the first failure.
  EXPECT_TRUE(r.message.contains(QStringLiteral("되돌린 내용을 변경기록에 남기지 못했습니다")));
  EXPECT_EQ(siteNumbers(data.path()), kStart);
  // The log line comes before the callback, so no related row has moved when the number goes back.
  EXPECT_EQ(carry.calls, 0);
}

// Two workstations give two records the same new number at the same moment: the check
// and the write happen under the table's number lock, so one of them is refused.
TEST_F(NumberChangeTest, TwoProcessesCannotGiveTwoRecordsOneNumber) {
  // The test lets go of its own tables first, leaving the two probe processes to compete with each
  // other alone.
  sites.close();
  events.close();
  // A moment 1500 milliseconds ahead, handed to both probes, leaves time for both processes to be
  // up before it arrives.
  const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
  QProcess one, two;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUORVELA_HOME", program.path());
  for (QProcess* probe : {&one, &two}) probe->setProcessEnvironment(env);
  one.start(QV_NUMBER_CHANGE_PROBE, {data.path(), "1", "1", "50", start, "400"});
  two.start(QV_NUMBER_CHANGE_PROBE, {data.path(), "2", "2", "50", start, "400"});
  QStringList outcomes;
  for (QProcess* probe : {&one, &two}) {
    ASSERT_TRUE(probe->waitForFinished(30000));
    EXPECT_EQ(probe->exitCode(), 0) << probe->readAllStandardError().toStdString();
    outcomes << QString::fromUtf8(probe->readAllStandardOutput()).trimmed();
  }
  // Either process may win. Sorting puts "changed" before "refused", so the checks below do not
  // depend on which one did.
  outcomes.sort();
  ASSERT_EQ(outcomes.size(), 2);
  EXPECT_EQ(outcomes[0], "changed");
  EXPECT_TRUE(outcomes[1].startsWith("refused") && outcomes[1].contains(QStringLiteral("이미 존재")))
      << outcomes[1].toStdString();
  EXPECT_EQ(siteNumbers(data.path()).count("50"), 1);
  // The refused process must leave no log line, so one line stands for the one change made.
  EXPECT_EQ(eventLines(data.path()).size(), 1);
}

// --- automatic renumbering ---------------------------------------------------------

TEST_F(NumberChangeTest, AutoFromTheThirdOfFiveReachesTheEnd) {
  // Order 0 walks by record number, so renumbering a record does not change which one comes next.
  sites.cursor().setOrder(0);
  sites.cursor().go(3);
  CountingProgress progress;
  // The run starts at the cursor's record and counts up from the given number, keeping its leading
  // zeros: 00010, 00011, 00012 for records 3, 4 and 5.
  const NumberRunResult r = RunNumberChangeAuto(p, "00010", progress);
  EXPECT_EQ(r.outcome, NumberRunOutcome::EndOfData) << r.message.toStdString();
  EXPECT_TRUE(r.message.contains(QStringLiteral("자료의 마지막에 도달하였습니다")));
  EXPECT_EQ(r.changed, 3);
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "2", "00010", "00011", "00012"}));
  // A run writes one ALL line with its first old and new number before the usual ONE line of each
  // change.
  EXPECT_EQ(eventLines(data.path()),
            QStringList({QStringLiteral("ALL 자동 3 00010"), QStringLiteral("ONE 변경 3 00010"),
                         QStringLiteral("ONE 변경 4 00011"), QStringLiteral("ONE 변경 5 00012")}));
  EXPECT_EQ(related("00011"), std::make_pair(1, 2));
  EXPECT_EQ(carry.calls, 3);
  // The progress starts at the position of the first record, 3 of 5, and steps once for each
  // record handled.
  EXPECT_EQ(progress.position, 3);
  EXPECT_EQ(progress.total, 5);
  EXPECT_EQ(progress.steps, 3);
  EXPECT_EQ(sites.cursor().recno(), 5u);
}

// In the number order a renumbered record moves behind the others: the walk comes back
// to the first record and reports completion.
TEST_F(NumberChangeTest, AutoInNumberOrderStopsBackAtTheFirstRecord) {
  // Right-aligned, 00010 sorts behind 5 because a zero sorts after a blank. Once 3, 4 and 5 have
  // moved to the end, the record after the old place of 5 is the one with 00010, where the run
  // began.
  sites.cursor().setOrder("KVM05");
  sites.cursor().go(3);
  CountingProgress progress;
  const NumberRunResult r = RunNumberChangeAuto(p, "00010", progress);
  EXPECT_EQ(r.outcome, NumberRunOutcome::Completed) << r.message.toStdString();
  EXPECT_TRUE(r.message.startsWith(QStringLiteral("작업을 완료하였습니다.")));
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "2", "00010", "00011", "00012"}));
}

TEST_F(NumberChangeTest, AutoStopsBeforeANumberALaterRecordHolds) {
  // The added site is record 6. Records 1 and 2 become 10 and 11, then record 3 would need 12,
  // which record 6 still holds.
  addSite(sites, "12", QStringLiteral("현장12"));
  sites.cursor().setOrder(0);
  sites.cursor().go(1);
  CountingProgress progress;
  const NumberRunResult r = RunNumberChangeAuto(p, "10", progress);
  EXPECT_EQ(r.outcome, NumberRunOutcome::Duplicate);
  EXPECT_TRUE(r.message.contains(QStringLiteral("동일한 관리번호가 발견되어")));
  EXPECT_EQ(r.changed, 2);
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"10", "11", "3", "4", "5", "12"}));
  // The cursor stays on the record that could not be changed, so the user sees where the run
  // stopped.
  EXPECT_EQ(sites.cursor().recno(), 3u);
}

TEST_F(NumberChangeTest, AutoStopsWhereTheNextNumberOutgrowsTenCharacters) {
  sites.cursor().setOrder(0);
  sites.cursor().go(3);
  CountingProgress progress;
  // Records 3 and 4 take 9999999998 and 9999999999. The next number, 10000000000, has eleven
  // digits, so record 5 keeps its 5.
  const NumberRunResult r = RunNumberChangeAuto(p, "9999999998", progress);
  EXPECT_EQ(r.outcome, NumberRunOutcome::Overflow);
  EXPECT_TRUE(r.message.contains(QStringLiteral("[ 10000000000 ]"))) << r.message.toStdString();
  EXPECT_TRUE(r.message.contains(QStringLiteral("10자리를 넘으므로")));
  EXPECT_EQ(r.changed, 2);
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "2", "9999999998", "9999999999", "5"}));
  EXPECT_EQ(sites.cursor().recno(), 5u);
}

TEST_F(NumberChangeTest, AutoRefusesAFirstNumberOverTenCharacters) {
  sites.cursor().go(1);
  CountingProgress progress;
  const NumberRunResult r = RunNumberChangeAuto(p, "12345678901", progress);
  EXPECT_EQ(r.outcome, NumberRunOutcome::Refused);
  EXPECT_EQ(siteNumbers(data.path()), kStart);
  // The first number is checked before the run is logged, so not even the ALL line is there.
  EXPECT_TRUE(eventLines(data.path()).isEmpty());
}

TEST_F(NumberChangeTest, AutoStoppedByTheUser) {
  sites.cursor().setOrder(0);
  sites.cursor().go(2);
  CountingProgress progress;
  // The run asks before each change: step 1 lets record 2 become 20, and step 2 answers stop
  // before record 3 is touched.
  progress.cancelAt = 2;
  const NumberRunResult r = RunNumberChangeAuto(p, "20", progress);
  EXPECT_EQ(r.outcome, NumberRunOutcome::Cancelled);
  EXPECT_EQ(r.message, QStringLiteral("사용자가 작업을 중단시켰습니다."));
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "20", "3", "4", "5"}));
}

TEST_F(NumberChangeTest, AutoStopsAtABlankNumber) {
  // Record 4 is left without a number, in the middle of the run that starts at record 3.
  sites.cursor().go(4);
  sites.cursor().lockRecord();
  sites.setText("KVM05", "");
  sites.cursor().unlockRecord();
  sites.cursor().setOrder(0);
  sites.cursor().go(3);
  CountingProgress progress;
  const NumberRunResult r = RunNumberChangeAuto(p, "30", progress);
  EXPECT_EQ(r.outcome, NumberRunOutcome::Stopped);
  EXPECT_TRUE(r.message.contains(QStringLiteral("변경전 고유번호가 공백")));
  // The run does not skip the blank record and go on to 5. It stops there with the change to
  // record 3 kept.
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "2", "30", "", "5"}));
  EXPECT_EQ(sites.cursor().recno(), 4u);
}

// A callback stopped by another process's lock halfway through a run: the run stops at
// that record with its old number back; run again from there, it completes.
TEST_F(NumberChangeTest, AutoStoppedByACallbackResumesToCompletion) {
  sites.cursor().setOrder(0);
  sites.cursor().go(3);
  {
    // Locks the first order row of site 4, so record 3 goes through and the callback fails at
    // record 4.
    LockHolder holder(data.file("PJD.DBF"), xbase::kRecordLockBase + orderRowOf("4"));
    ASSERT_TRUE(holder.locked());
    CountingProgress progress;
    const NumberRunResult r = RunNumberChangeAuto(p, "00010", progress);
    EXPECT_EQ(r.outcome, NumberRunOutcome::PutBack) << r.message.toStdString();
    EXPECT_EQ(r.changed, 1);
    EXPECT_TRUE(r.message.contains(QStringLiteral("(여기까지 1건의 관리번호가 바뀌었습니다.)")));
    EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "2", "00010", "4", "5"}));
    // Sites on both sides of the stopping point still have all their related rows under the number
    // they now hold.
    EXPECT_EQ(related("4"), std::make_pair(1, 2));
    EXPECT_EQ(related("00010"), std::make_pair(1, 2));
    EXPECT_EQ(sites.cursor().recno(), 4u);
  }
  CountingProgress progress;
  // No move is needed before this second run, as the cursor still stands on record 4. It starts
  // with 00011, the number that was put back and is free again.
  const NumberRunResult r = RunNumberChangeAuto(p, "00011", progress);
  EXPECT_EQ(r.outcome, NumberRunOutcome::EndOfData) << r.message.toStdString();
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "2", "00010", "00011", "00012"}));
  for (const char* n : {"00010", "00011", "00012"}) EXPECT_EQ(related(n), std::make_pair(1, 2)) << n;
  // The log keeps the failed attempt: a change and its restore for number 4, then a new ALL line
  // for the second run, which starts from 4.
  EXPECT_EQ(eventLines(data.path()),
            QStringList({QStringLiteral("ALL 자동 3 00010"), QStringLiteral("ONE 변경 3 00010"),
                         QStringLiteral("ONE 변경 4 00011"), QStringLiteral("ONE 복원 00011 4"),
                         QStringLiteral("ALL 자동 4 00011"), QStringLiteral("ONE 변경 4 00011"),
                         QStringLiteral("ONE 변경 5 00012")}));
}

// A record locked by another workstation ends the run with the engine's message; no
// error escapes to the window.
TEST_F(NumberChangeTest, AutoStoppedByALockedRecordEndsCleanly) {
  sites.cursor().setOrder(0);
  sites.cursor().go(2);
  // Holds record 3, the second one in the run, so record 2 is already changed when the lock is met
  // and the message counts one change.
  LockHolder holder(data.file("PJS.DBF"), xbase::kRecordLockBase + 3);
  ASSERT_TRUE(holder.locked());
  CountingProgress progress;
  const NumberRunResult r = RunNumberChangeAuto(p, "20", progress);
  EXPECT_EQ(r.outcome, NumberRunOutcome::Stopped);
  EXPECT_TRUE(r.message.contains("Record Lock Failure")) << r.message.toStdString();
  EXPECT_TRUE(r.message.contains(QStringLiteral("(여기까지 1건의 관리번호가 바뀌었습니다.)")));
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "20", "3", "4", "5"}));
}

TEST_F(NumberChangeTest, PositionInViewFollowsOrderAndFilter) {
  sites.cursor().setOrder(0);
  sites.cursor().go(4);
  EXPECT_EQ(PositionInView(sites), 4);
  // The filter text is compared with CP949 data in the table, so it is encoded the same way first.
  sites.cursor().setFilter(cp949::encode(QStringLiteral("KVM01 <> \"현장2\"")).toStdString());
  sites.cursor().go(4);
  // With site 2 hidden, the visible records are 1, 3, 4 and 5, so record 4 moves from fourth to
  // third place.
  EXPECT_EQ(PositionInView(sites), 3);
}
