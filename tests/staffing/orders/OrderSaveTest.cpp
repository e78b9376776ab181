/*
 * Saves staffing orders into temporary data folders and reads the tables back to check what was
 * stored, what was refused and what stayed untouched. Most tests share one path: build an input,
 * pass it through the fixture's save, then reopen the tables with fresh data sets and compare
 * rows, counts or raw bytes. A fixed clock makes order numbers predictable, and roster points
 * start from known values so that a double credit shows up as a wrong sum. Lock tests hold a
 * record or the order-number lock while a save runs, then repeat the save after release. The last
 * group starts probe processes and lets them compete for the same member or the same order.
 */
#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Prompter.h"
#include "staffing/orders/OrderNumber.h"
#include "staffing/orders/OrderSave.h"
#include "staffing/orders/OrderSheet.h"
#include "tests/ByteLockHolder.h"
#include "tests/TempDir.h"
#include "tests/staffing/orders/OrderTestFixture.h"
#include "tests/staffing/orders/ProbeHold.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ordertest::HeldRecord;
using ordertest::WaitForLine;

using Opener = void (*)(const QString&, DataSet&, bool, bool);

// The visible rows of a table, each as field -> trimmed text, in record order.
std::vector<std::map<std::string, QString>> Rows(const QString& folder, Opener open) {
  DataSet ds;
  open(folder, ds, false, false);
  std::vector<std::map<std::string, QString>> rows;
  xbase::Cursor& c = ds.cursor();
  // Order 0 walks the table by record number instead of through an index, so the result does not
  // depend on any key.
  c.setOrder(0);
  for (c.first(); !c.eof(); c.next()) {
    std::map<std::string, QString> row;
    for (const auto& f : ds.table().fields()) row[f.name] = ds.trimmed(f.name.c_str());
    rows.push_back(row);
  }
  return rows;
}

// The row whose field has the value (fails the test when there is not exactly one).
std::map<std::string, QString> Row(const QString& folder, Opener open, const char* field, const QString& value) {
  // Collects all matches before judging, because a duplicate row is as much a failure here as a
  // missing one. Tests that look up a member by number alone therefore rely on that member having
  // a single row in the table.
  std::vector<std::map<std::string, QString>> hits;
  for (auto& r : Rows(folder, open))
    if (r[field] == value) hits.push_back(r);
  EXPECT_EQ(hits.size(), 1u) << field << "=" << value.toStdString();
  // The count check above does not stop the test, so an empty map is returned when nothing
  // matched; later lookups then give empty strings and fail as ordinary comparisons instead of
  // reading past the vector.
  return hits.empty() ? std::map<std::string, QString>{} : hits[0];
}

// Matches on day and member together, since a member can have a roster row on more than one
// business day. A missing row is reported as a failure, and -1 is returned because no test expects
// it as a sum.
double RosterPoints(const QString& folder, const QString& day, const QString& member) {
  for (auto& r : Rows(folder, OpenAttendanceTable))
    if (r["PJG00"] == day && r["PJG01"] == member) return r["PJG11"].toDouble();
  ADD_FAILURE() << "no roster row " << member.toStdString();
  return -1;
}

// Holds one data folder with its order tables open, in the way a single workstation would. The
// status texts used throughout are 접수 (received), 진행 (in progress), 완료 (completed) and 취소
// (cancelled); 교체 marks a replaced line.
class OrderSaveTest : public ::testing::Test {
 protected:
  // The folder has to be made before roster rows are added or tables opened. The clock stands at
  // 07:30:00.005 on 14 March 2026, which is where the number 260314-073000005 in the tests comes
  // from. Both members start with 1.0 points, so a credit can be told apart from an overwrite.
  void SetUp() override {
    ordertest::MakeDataFolder(dir.path());
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(7, 30, 0, 5))));
    prompter::install(std::make_unique<ScriptedPrompter>());
    ordertest::AddRosterRows(dir.path(), ordertest::kDay, {"M000000001", "M000000002"}, 1.0);
    OpenOrderTable(dir.path(), orders, true);
    OpenDayOrderTable(dir.path(), dayOrders, false);
  }
  // Removes the clock and prompter installed for the test, including a clock that a test body put
  // in later, so that the fixed time does not carry over into the next test.
  void TearDown() override {
    appclock::install(nullptr);
    prompter::install(nullptr);
  }
  // The input is passed by reference because a save writes back into it: tests read the order
  // number, the status and numberClaimed from it afterwards. Lock tests pass 300 ms so that a held
  // lock makes the save fail quickly; otherwise -1 is handed on unchanged.
  OrderSaveResult save(OrderInput& o, int lockTimeoutMs = -1) {
    OrderSaveOptions opt;
    opt.lockTimeoutMs = lockTimeoutMs;
    return SaveOrder(dir.path(), o, orders, dayOrders, opt);
  }
  // Takes the counts in the order PJD, PJDS, PJPS, PJSS, PJH. The roster table PJG is left out
  // because its rows are put there by the fixture and not by a save. One order with two members
  // gives 1, 1, 2, 1, 2.
  void expectCounts(size_t pjd, size_t pjds, size_t pjps, size_t pjss, size_t pjh) {
    EXPECT_EQ(Rows(dir.path(), OpenOrderTable).size(), pjd);
    EXPECT_EQ(Rows(dir.path(), OpenDayOrderTable).size(), pjds);
    EXPECT_EQ(Rows(dir.path(), OpenMemberHistoryTable).size(), pjps);
    EXPECT_EQ(Rows(dir.path(), OpenSiteHistoryTable).size(), pjss);
    EXPECT_EQ(Rows(dir.path(), OpenOrderLineTable).size(), pjh);
  }

  // Declared before the data sets on purpose: members are destroyed in reverse order, so the
  // tables are closed before the folder object goes away.
  TempDir dir;
  DataSet orders, dayOrders;
};

// Follows one order into all six tables. The input mixes a normal line, a blank one, a replaced
// one and a member without a roster row, so that the tables end up with different numbers of rows.
TEST_F(OrderSaveTest, NewOrderReadBackFromEveryTable) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  o.lines.insert(o.lines.begin() + 1, OrderLineInput{});  // a line without member is skipped
  o.lines.push_back(ordertest::Line("M000000009", QStringLiteral("박영희")));  // no roster row
  // After the insertion above the grid is member 1, blank, member 2, member 9, so index 3 is the
  // member without a roster row.
  o.lines[3].replaced = true;
  // Head count 0 is read back from PJD31, so index 3 lands in PJD34, where the blank is expected
  // as 0.
  o.headCounts[3] = "   ";
  const OrderSaveResult r = save(o);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  // Date and time of the fixed clock down to the millisecond: 26-03-14, then 07:30:00 and 005.
  const QString no = "260314-073000005";
  EXPECT_EQ(o.orderNo, no);
  EXPECT_EQ(o.orderStatus, QStringLiteral("진행"));

  auto d = Row(dir.path(), OpenOrderTable, "PJD01", no);
  EXPECT_EQ(d["PJD02"], "2026.03.14");
  EXPECT_EQ(d["PJD03"], "07:30");
  EXPECT_EQ(d["PJD04"], QStringLiteral("진행"));
  EXPECT_EQ(d["PJD08"], "17:00");
  EXPECT_EQ(d["PJD11"], "S000000001");
  EXPECT_EQ(d["PJD12"], QStringLiteral("한빛건설 현장"));
  EXPECT_EQ(d["PJD17"], QStringLiteral("안전화 지참"));
  EXPECT_EQ(d["PJD21"], QStringLiteral("청년"));
  EXPECT_EQ(d["PJD26"], QStringLiteral("목공"));
  EXPECT_EQ(d["PJD31"], "2");
  EXPECT_EQ(d["PJD34"], "0");  // blank count
  EXPECT_EQ(d["PJD46"], "1");

  auto ds = Row(dir.path(), OpenDayOrderTable, "PJDS01", no);
  EXPECT_EQ(ds["PJDS04"], QStringLiteral("진행"));
  EXPECT_EQ(ds["PJDS07"], "2026.03.14");
  EXPECT_EQ(ds["PJDS10"], ordertest::kDay);
  EXPECT_EQ(ds["PJDS12"], QStringLiteral("한빛건설 현장"));
  EXPECT_EQ(ds["PJDS13"], QStringLiteral("강남"));

  auto ss = Row(dir.path(), OpenSiteHistoryTable, "PJSS01", no);
  EXPECT_EQ(ss["PJSS02"], "S000000001");
  EXPECT_EQ(ss["PJSS03"], QStringLiteral("진행"));
  EXPECT_EQ(ss["PJSS17"], QStringLiteral("안전화 지참"));

  auto ps = Row(dir.path(), OpenMemberHistoryTable, "PJPS02", "M000000009");
  EXPECT_EQ(ps["PJPS01"], no);
  // The replaced flag set on grid index 3 shows up in the member history here and in PJH09 of the
  // order line below.
  EXPECT_EQ(ps["PJPS04"], QStringLiteral("교체"));
  EXPECT_EQ(ps["PJPS05"], "2026.03.14");
  EXPECT_EQ(ps["PJPS06"], "08:00");
  EXPECT_EQ(ps["PJPS08"], "17:00");
  EXPECT_EQ(ps["PJPS12"], QStringLiteral("한빛건설 현장"));

  auto h1 = Row(dir.path(), OpenOrderLineTable, "PJH21", "M000000001");
  EXPECT_EQ(h1["PJH01"], no);
  EXPECT_EQ(h1["PJH04"], QStringLiteral("진행"));
  EXPECT_EQ(h1["PJH09"], "");
  EXPECT_EQ(h1["PJH13"], "A");
  EXPECT_EQ(h1["PJH22"], QStringLiteral("홍길동"));
  EXPECT_EQ(h1["PJH50"], "01");
  EXPECT_EQ(h1["PJH51"], "9.5");
  EXPECT_EQ(h1["PJH58"], "N");
  EXPECT_EQ(h1["PJH25"], "T001");
  auto h2 = Row(dir.path(), OpenOrderLineTable, "PJH21", "M000000002");
  EXPECT_EQ(h2["PJH50"], "03");  // position in the grid, the blank line counted
  EXPECT_EQ(h2["PJH58"], "Y");
  auto h9 = Row(dir.path(), OpenOrderLineTable, "PJH21", "M000000009");
  EXPECT_EQ(h9["PJH09"], QStringLiteral("교체"));

  auto g1 = Row(dir.path(), OpenAttendanceTable, "PJG01", "M000000001");
  EXPECT_EQ(g1["PJG07"], no);
  EXPECT_EQ(g1["PJG12"], "S000000001");
  EXPECT_EQ(g1["PJG14"], "2026.03.14");
  EXPECT_EQ(g1["PJG17"], "17:00");
  EXPECT_EQ(g1["PJG18"], QStringLiteral("진행"));
  EXPECT_EQ(g1["PJG19"], "2026.03.14");
  // 005 goes with a member who is on an order in progress; the tests for cancelled and replaced
  // lines expect 001 in the same field.
  EXPECT_EQ(g1["PJG77"], "005");
  EXPECT_EQ(g1["PJG11"], "1.0");  // not completed: no points yet
  // The member without a roster row got history and line but no roster row.
  EXPECT_EQ(Rows(dir.path(), OpenAttendanceTable).size(), 2u);
  // Four grid lines give three history rows and three order lines, because the blank one is
  // skipped while member 9 is stored even without a roster row.
  expectCounts(1, 1, 3, 1, 3);
}

// Pins down which mark wins when a replaced line belongs to a cancelled order. In the order line
// (PJH09) the cancellation covers the replacement, whereas the member history and the roster keep
// 교체 for the replaced member.
TEST_F(OrderSaveTest, CancelledOrderMarksEveryLine) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  o.lines[1].replaced = true;
  o.checkedStatus = QStringLiteral("취소");
  ASSERT_TRUE(save(o).ok());
  EXPECT_EQ(Row(dir.path(), OpenOrderLineTable, "PJH21", "M000000001")["PJH09"], QStringLiteral("취소"));
  EXPECT_EQ(Row(dir.path(), OpenOrderLineTable, "PJH21", "M000000002")["PJH09"], QStringLiteral("취소"));
  EXPECT_EQ(Row(dir.path(), OpenMemberHistoryTable, "PJPS02", "M000000001")["PJPS04"], "");
  EXPECT_EQ(Row(dir.path(), OpenMemberHistoryTable, "PJPS02", "M000000002")["PJPS04"], QStringLiteral("교체"));
  EXPECT_EQ(Row(dir.path(), OpenAttendanceTable, "PJG01", "M000000001")["PJG18"], QStringLiteral("취소"));
  EXPECT_EQ(Row(dir.path(), OpenAttendanceTable, "PJG01", "M000000002")["PJG18"], QStringLiteral("교체"));
  EXPECT_EQ(Row(dir.path(), OpenAttendanceTable, "PJG01", "M000000002")["PJG77"], "001");
}

// The flag works per line: the replaced member goes to 001 on the roster although the order stays
// in progress, and the other member keeps 005.
TEST_F(OrderSaveTest, ReplacedLineOfAnOpenOrderIsOffTheRoster) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  o.lines[0].replaced = true;
  ASSERT_TRUE(save(o).ok());
  auto g = Row(dir.path(), OpenAttendanceTable, "PJG01", "M000000001");
  EXPECT_EQ(g["PJG77"], "001");
  EXPECT_EQ(g["PJG18"], QStringLiteral("교체"));
  EXPECT_EQ(Row(dir.path(), OpenAttendanceTable, "PJG01", "M000000002")["PJG77"], "005");
}

// Points may be credited once per completed line however often the order is saved. The sums start
// from the fixture's 1.0: member 1 gets 9.5 and reaches 10.5, member 2 gets 2.0 and reaches 3.0. A
// save that simply added again would show 20.0 for member 1.
TEST_F(OrderSaveTest, CompletedOrderSavedAgainCountsPointsOnce) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  o.checkedStatus = QStringLiteral("완료");
  ASSERT_TRUE(save(o).ok());
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 10.5);
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000002"), 3.0);
  EXPECT_EQ(Row(dir.path(), OpenOrderLineTable, "PJH21", "M000000001")["PJH09"], QStringLiteral("완료"));
  EXPECT_EQ(Row(dir.path(), OpenMemberHistoryTable, "PJPS02", "M000000001")["PJPS04"], "");

  // Opened again from the board and saved twice more, once with a shorter day.
  OrderInput again = ordertest::SampleOrder(o.orderNo);
  // REP marks a change to an order that is already stored; with this mode a number that is not in
  // the table is answered with NotFound.
  again.entryMode = "REP";
  again.orderStatus = QStringLiteral("완료");
  again.checkedStatus = QStringLiteral("완료");
  ASSERT_TRUE(save(again).ok());
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 10.5);
  // Only the difference to the earlier credit may reach the roster: 10.5 - 9.5 + 8.0 = 9.0. Member
  // 2 is unchanged and stays at 3.0.
  again.lines[0].points = "   8.0";
  ASSERT_TRUE(save(again).ok());
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 9.0);
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000002"), 3.0);

  // Cancelled: the completed lines' points are taken back; completed again: once.
  again.checkedStatus = QStringLiteral("취소");
  // Takes back the 8.0 credited last, not the original 9.5: 9.0 - 8.0 = 1.0, which is the starting
  // value.
  ASSERT_TRUE(save(again).ok());
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 1.0);
  again.checkedStatus = QStringLiteral("완료");
  ASSERT_TRUE(save(again).ok());
  // The second save finds the order already completed, so the total stays at 1.0 + 8.0 = 9.0.
  ASSERT_TRUE(save(again).ok());
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 9.0);
  // Six saves of one order still leave one header and two lines, so rows are rewritten in place
  // and not appended.
  expectCounts(1, 1, 2, 1, 2);
}

// Moves an order to the next business day while completing it. The credit must follow the new day:
// the 15th receives 9.5, and the first day keeps its 1.0 because the order was only in progress
// there. The unchanged counts show that the order moved and was not copied.
TEST_F(OrderSaveTest, LaterBusinessDayUpdatesThatDaysRoster) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  ASSERT_TRUE(save(o).ok());
  ordertest::AddRosterRows(dir.path(), "2026.03.15", {"M000000001"});
  OrderInput later = o;
  later.entryMode = "REP";
  later.businessDay = "2026.03.15";
  later.checkedStatus = QStringLiteral("완료");
  ASSERT_TRUE(save(later).ok());
  EXPECT_EQ(Row(dir.path(), OpenDayOrderTable, "PJDS01", o.orderNo)["PJDS10"], "2026.03.15");
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), "2026.03.15", "M000000001"), 9.5);
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 1.0);
  expectCounts(1, 1, 2, 1, 2);
}

// A change must not turn into an insert when the order is missing. The message has to name the
// number so that the user can tell which order was meant.
TEST_F(OrderSaveTest, ChangingAMissingOrderWritesNothing) {
  OrderInput o = ordertest::SampleOrder("260101-000000000");
  o.entryMode = "REP";
  const OrderSaveResult r = save(o);
  EXPECT_EQ(r.outcome, OrderSaveOutcome::NotFound);
  EXPECT_TRUE(r.message.contains("260101-000000000"));
  expectCounts(0, 0, 0, 0, 0);
}

// Spoils one field at a time and checks both the refusal and the part of the message that tells
// the user where to look. Positions in messages count from 1, so headCounts[0] is reported as
// 인원(1) and dispatched[2] as 파견(3).
TEST_F(OrderSaveTest, BadInputIsRefusedAndNothingStored) {
  struct Case {
    const char* name;
    std::function<void(OrderInput&)> spoil;
    QString expected;  // part of the message
  };
  // The cases sit just outside the accepted ranges where there is one: counts go up to 9999, so
  // 12345 is refused, and points up to 999.9, so 1000.0 is refused. 2026.02.30 has the right shape
  // but is not a calendar date, and 2026.03. with blanks is a half-typed date, which is not
  // treated as empty.
  const Case cases[] = {
      {"count not a number", [](OrderInput& o) { o.headCounts[0] = "abc"; }, QStringLiteral("인원(1)")},
      {"count negative", [](OrderInput& o) { o.headCounts[5] = "-2"; }, QStringLiteral("인원에는 0부터 9999")},
      {"count too wide", [](OrderInput& o) { o.dispatched[2] = "12345"; }, QStringLiteral("파견(3)")},
      {"dispatched not a number", [](OrderInput& o) { o.dispatched[5] = "1.5"; }, QStringLiteral("특기파견")},
      {"points not a number", [](OrderInput& o) { o.lines[0].points = "9,5"; }, QStringLiteral("1번째 줄(홍길동)의 포인트")},
      {"points negative", [](OrderInput& o) { o.lines[1].points = "-1.0"; }, QStringLiteral("2번째 줄(김철수)의 포인트")},
      {"points too wide", [](OrderInput& o) { o.lines[1].points = "1000.0"; }, QStringLiteral("999.9")},
      {"start not a date", [](OrderInput& o) { o.lines[0].start = "2026.02.30 08:00"; }, QStringLiteral("시작일시")},
      {"end minutes", [](OrderInput& o) { o.lines[0].end = "2026.03.14 17:75"; }, QStringLiteral("종료일시")},
      {"member twice", [](OrderInput& o) { o.lines[1].memberNo = o.lines[0].memberNo; }, QStringLiteral("두 번")},
      {"unknown status", [](OrderInput& o) { o.checkedStatus = "대기"; }, QStringLiteral("접수상태")},
      {"no number", [](OrderInput& o) { o.orderNo = "  "; }, QStringLiteral("접수번호")},
      {"order date", [](OrderInput& o) { o.D02 = "2026.13.01"; }, QStringLiteral("접수날짜(2026.13.01)")},
      {"start time", [](OrderInput& o) { o.D06 = "8:0 "; }, QStringLiteral("시작시간")},
      {"end date half typed", [](OrderInput& o) { o.D07 = "2026.03.  "; }, QStringLiteral("종료날짜")},
      {"end time past 24:00", [](OrderInput& o) { o.D08 = "24:30"; }, QStringLiteral("종료시간")},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh sample, so the spoiled field is the only reason for a refusal
    // and nothing leaks from one case to the next.
    OrderInput o = ordertest::SampleOrder("260314-073000005");
    c.spoil(o);
    const OrderSaveResult r = save(o);
    EXPECT_EQ(r.outcome, OrderSaveOutcome::Invalid) << c.name;
    EXPECT_TRUE(r.message.contains(c.expected)) << c.name << ": " << r.message.toStdString();
  }
  expectCounts(0, 0, 0, 0, 0);
  // Blank counts and 24:00 are fine.
  OrderInput o = ordertest::SampleOrder("260314-073000005");
  // This part calls the check directly and stores nothing; an empty text means that the input is
  // accepted. Date and time masks without digits count as blank, unlike the half-typed date above,
  // and 24:00 is the last valid time while 24:30 is refused.
  o.headCounts = {};
  o.lines[0].end = "2026.03.14 24:00";
  o.D05 = "    .  .  ";
  o.D06 = "  :  ";
  o.D08 = "24:00";
  EXPECT_EQ(CheckOrderInput(o), "");
}

// A record lock held by another process stops the save before anything is written;
// saving again once the lock is gone saves the whole order without doubled lines or
// points.
TEST_F(OrderSaveTest, SaveStoppedByALockCompletesWhenRepeated) {
  // Three members, so that the locked roster row lies between two free ones. A save that wrote row
  // by row would already have credited member 1 before reaching the lock.
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  o.lines.push_back(ordertest::Line("M000000003", QStringLiteral("이영수"), "   4.0"));
  ordertest::AddRosterRows(dir.path(), ordertest::kDay, {"M000000003"}, 0.0);
  o.checkedStatus = QStringLiteral("완료");
  {
    HeldRecord lock(dir.path(), "PJG", 2);  // the roster row of the second member
    ASSERT_TRUE(lock.ok);
    const OrderSaveResult r = save(o, 300);
    EXPECT_EQ(r.outcome, OrderSaveOutcome::Failed);
    EXPECT_TRUE(r.message.contains(o.orderNo)) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("출근부(PJG)")));
    EXPECT_TRUE(r.message.contains(xbase::kLockFailureMessage));
    EXPECT_TRUE(r.message.contains(QStringLiteral("아무것도 저장되지 않았습니다")));
    // The number must not count as taken after a failed save, because the same input is saved
    // again below as a new order.
    EXPECT_FALSE(o.numberClaimed);
    // Member 1's row was free, so the unchanged 1.0 shows that no credit went ahead of the lock
    // failure.
    EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 1.0);
    expectCounts(0, 0, 0, 0, 0);
  }
  ASSERT_TRUE(save(o).ok());
  expectCounts(1, 1, 3, 1, 3);
  // Sums after one successful save: 1.0 + 9.5, 1.0 + 2.0, and 0.0 + 4.0 for the member added with
  // no points.
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 10.5);
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000002"), 3.0);
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000003"), 4.0);
}

// Here the lock is on an order line and not on the roster. Crediting the roster first and then
// failing on the line would leave points without a completed line, and the repeated save would
// credit them again.
TEST_F(OrderSaveTest, LineLockedDuringACompletionWritesNothingAndCountsOnceLater) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  ASSERT_TRUE(save(o).ok());  // in progress: lines 1 and 2 exist
  // Copied after the first save, so it carries the number and status which that save wrote back.
  OrderInput done = o;
  done.entryMode = "REP";
  done.checkedStatus = QStringLiteral("완료");
  {
    HeldRecord lock(dir.path(), "PJH", 2);  // the second member's line
    ASSERT_TRUE(lock.ok);
    const OrderSaveResult r = save(done, 300);
    EXPECT_EQ(r.outcome, OrderSaveOutcome::Failed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("오더 멤버내역(PJH)")));
    // Nothing written: no credit and the order still in progress.
    EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 1.0);
    EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000002"), 1.0);
    EXPECT_EQ(Row(dir.path(), OpenOrderTable, "PJD01", o.orderNo.trimmed())["PJD04"], QStringLiteral("진행"));
  }
  ASSERT_TRUE(save(done).ok());
  // Saved a second time on purpose: the failed attempt and the two good ones together may credit
  // only once, giving 10.5 and 3.0.
  ASSERT_TRUE(save(done).ok());
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 10.5);
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000002"), 3.0);
  expectCounts(1, 1, 2, 1, 2);
}

// Two processes saving new orders with their clocks standing at the same
// millisecond: every order gets a number of its own.
TEST(OrderSaveProcesses, SameMillisecondOnTwoWorkstations) {
  // Does not use the fixture: the orders are saved by probe processes that receive their time as
  // an argument, so a clock installed here would not reach them.
  TempDir dir;
  ordertest::MakeDataFolder(dir.path());
  {  // build the index files once, before both start
    DataSet a, b, c, d, e, f;
    OpenOrderTable(dir.path(), a, false);
    OpenDayOrderTable(dir.path(), b, false);
    OpenMemberHistoryTable(dir.path(), c, false);
    OpenSiteHistoryTable(dir.path(), d, false);
    OpenAttendanceTable(dir.path(), e, false);
    OpenOrderLineTable(dir.path(), f, false);
  }
  const int perProcess = 15;
  // Both probes get this same instant, so their time-based numbers would collide unless the saves
  // settle who gets which number.
  const QString at = QString::number(QDateTime(QDate(2026, 3, 14), QTime(9, 0)).toMSecsSinceEpoch());
  QProcess one, two;
  one.start(QV_ORDER_SAVE_PROBE, {"save", dir.path(), QString::number(perProcess), at});
  two.start(QV_ORDER_SAVE_PROBE, {"save", dir.path(), QString::number(perProcess), at});
  ASSERT_TRUE(one.waitForFinished(120000));
  ASSERT_TRUE(two.waitForFinished(120000));
  EXPECT_EQ(one.exitCode(), 0) << one.readAllStandardError().toStdString();
  EXPECT_EQ(two.exitCode(), 0) << two.readAllStandardError().toStdString();
  QSet<QString> printed;
  for (QProcess* p : {&one, &two})
    for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
      if (!line.trimmed().isEmpty()) printed.insert(QString::fromUtf8(line.trimmed()));
  // Duplicates collapse in a set, so 30 entries mean that each of the 2 x 15 saves printed a
  // different number.
  EXPECT_EQ(printed.size(), 2 * perProcess);
  QSet<QString> dayNumbers, orderNumbers;
  auto days = Rows(dir.path(), OpenDayOrderTable);
  auto ords = Rows(dir.path(), OpenOrderTable);
  for (auto& r : days) dayNumbers.insert(r["PJDS01"]);
  for (auto& r : ords) orderNumbers.insert(r["PJD01"]);
  EXPECT_EQ(days.size(), size_t(2 * perProcess));
  EXPECT_EQ(ords.size(), size_t(2 * perProcess));
  // Together with the row counts, equal sets show that each printed number is stored exactly once
  // in both tables. A number reported but not stored, or stored twice, would break one of the
  // checks.
  EXPECT_EQ(dayNumbers, printed);
  EXPECT_EQ(orderNumbers, printed);
  EXPECT_EQ(Rows(dir.path(), OpenOrderLineTable).size(), size_t(2 * perProcess));
}


// ---- two dispatchers at once ------------------------------------------------------

// Every record of the six order tables, as bytes, to tell that nothing was written.
std::vector<std::string> AllRecords(const QString& folder) {
  std::vector<std::string> all;
  for (Opener open : {OpenOrderTable, OpenDayOrderTable, OpenMemberHistoryTable, OpenSiteHistoryTable,
                      OpenAttendanceTable, OpenOrderLineTable}) {
    DataSet ds;
    open(folder, ds, false, false);
    xbase::Cursor& c = ds.cursor();
    c.setOrder(0);
    for (c.first(); !c.eof(); c.next()) all.push_back(c.recordBytes());
    // Marks the end of a table, so that a record cannot pass from the end of one table to the
    // start of the next without the lists differing.
    all.push_back("|");
  }
  return all;
}

// Stands for a window opening a stored order. The business day is filled in before loading, and
// the result is what later saves are compared against when they decide whether the order has
// changed since. A failed load is reported but does not end the test.
OrderInput Loaded(const QString& folder, DataSet& orders, const QString& orderNo) {
  OrderInput o;
  o.orderNo = orderNo;
  o.businessDay = ordertest::kDay;
  EXPECT_TRUE(LoadOrder(folder, orders, o)) << orderNo.toStdString();
  return o;
}

// The files of the order's tables, each as a digest of its bytes.
std::map<QString, QByteArray> TableBytes(const QString& folder) {
  // Stricter than comparing records: the patterns take each file with the table's base name, so
  // headers and indexes count too. PJD.* does not match PJDS files because the dot follows the
  // base name directly, hence the separate entries.
  std::map<QString, QByteArray> digests;
  for (const QString& name : QDir(folder).entryList({"PJD.*", "PJDS.*", "PJPS.*", "PJSS.*", "PJG.*", "PJH.*"},
                                                    QDir::Files)) {
    QFile f(QDir(folder).filePath(name));
    // A file that cannot be read is left out of the map, so it shows as a difference if it was
    // readable in the other snapshot.
    if (f.open(QIODevice::ReadOnly)) digests[name] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
  }
  return digests;
}

// Another workstation holds one member's roster row while an order received earlier
// is put in progress: the save is refused with the member named, and not one table
// changed, so nothing shows the order in progress in one table and received in
// another. Once the row is free, one save brings every table to "진행".
TEST_F(OrderSaveTest, RosterRowHeldElsewhereChangesNoTable) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  o.checkedStatus = QStringLiteral("접수");
  ASSERT_TRUE(save(o).ok());
  OrderInput going = Loaded(dir.path(), orders, o.orderNo);
  going.checkedStatus = QStringLiteral("진행");
  // Record numbers start at 1, so 0 can stand for not found and is ruled out before the number is
  // used for a lock.
  std::uint32_t row = 0;
  {
    DataSet roster;
    OpenAttendanceTable(dir.path(), roster, false);
    for (roster.cursor().first(); !roster.cursor().eof(); roster.cursor().next())
      if (roster.trimmed("PJG01") == "M000000002") row = roster.cursor().recno();
  }
  ASSERT_NE(row, 0u);
  // Taken after the roster data set has gone out of scope and before the lock is set, so only the
  // refused save lies between the two snapshots.
  const std::map<QString, QByteArray> before = TableBytes(dir.path());
  ASSERT_GE(before.size(), 6u);
  {
    // Locks the single byte that stands for this record, which is the lock base plus the record
    // number. Other roster rows stay free, so the save has to cope with one blocked row among
    // usable ones.
    ByteLockHolder holder(dir.file("PJG.DBF"), xbase::kRecordLockBase + row);
    ASSERT_TRUE(holder.locked()) << holder.error();
    const OrderSaveResult r = save(going, 300);
    EXPECT_EQ(r.outcome, OrderSaveOutcome::Failed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("아무것도 저장되지 않았습니다"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("출근부(PJG)")));
    EXPECT_TRUE(r.message.contains(QStringLiteral("M000000002")));
    EXPECT_EQ(TableBytes(dir.path()), before);
    // The input also stays at 접수; if it had moved on, the window would show a status that no table
    // holds.
    EXPECT_EQ(going.orderStatus, QStringLiteral("접수"));
  }
  const OrderSaveResult r = save(going);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  const QString number = o.orderNo.trimmed();
  EXPECT_EQ(Row(dir.path(), OpenOrderTable, "PJD01", number)["PJD04"], QStringLiteral("진행"));
  // Checks the same status in the history, the order line and the roster for both members, since
  // the point is that the tables agree after the retry.
  for (const char* member : {"M000000001", "M000000002"}) {
    SCOPED_TRACE(member);
    for (auto& h : Rows(dir.path(), OpenMemberHistoryTable))
      if (h["PJPS02"] == member) EXPECT_EQ(h["PJPS03"], QStringLiteral("진행"));
    for (auto& l : Rows(dir.path(), OpenOrderLineTable))
      if (l["PJH21"] == member) EXPECT_EQ(l["PJH04"], QStringLiteral("진행"));
    for (auto& g : Rows(dir.path(), OpenAttendanceTable))
      if (g["PJG01"] == member) {
        EXPECT_EQ(g["PJG07"], number);
        EXPECT_EQ(g["PJG18"], QStringLiteral("진행"));
      }
  }
}

// A member may be on one open order at a time, and both received and in progress count as open.
// The refusal has to name the member, the other order and its site, so that the dispatcher knows
// where the member is.
TEST_F(OrderSaveTest, MemberOnAnotherOpenOrderIsRefused) {
  OrderInput a = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  ASSERT_TRUE(save(a).ok());
  // Moves the time on so that the second order gets a number different from the first one.
  appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(9, 0))));
  const auto before = AllRecords(dir.path());

  // Another dispatcher puts member 1 on a second open order: refused, nothing written.
  for (const QString& status : {QStringLiteral("접수"), QStringLiteral("진행")}) {
    OrderInput b = ordertest::SampleOrder(NewOrderNumber(dayOrders));
    // Only member 1 is on this order, so the refusal can come from no one else.
    b.lines = {ordertest::Line("M000000001", QStringLiteral("홍길동"))};
    b.checkedStatus = status;
    const OrderSaveResult r = save(b);
    EXPECT_EQ(r.outcome, OrderSaveOutcome::MemberBusy) << status.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("홍길동(M000000001)"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(a.orderNo.trimmed())) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("한빛건설 현장")));
    EXPECT_EQ(b.orderStatus, QStringLiteral("접수")) << "a refused save leaves the status as it was";
    EXPECT_FALSE(b.numberClaimed);
  }
  EXPECT_EQ(AllRecords(dir.path()), before);

  // Marked, cancelled or completed, the line does not take the member: allowed, and
  // the roster keeps showing the first order.
  const struct {
    const char* name;
    QString status;
    bool replaced;
  } allowed[] = {{"replaced", QStringLiteral("진행"), true},
                 {"order cancelled", QStringLiteral("취소"), false},
                 {"order completed", QStringLiteral("완료"), false}};
  // Each of these orders carries 2.0 points for the same member, but only the completed one may
  // credit them: 1.0 + 2.0 = 3.0. In all three cases the roster row must go on pointing to the
  // first order, which still holds the member.
  for (const auto& c : allowed) {
    OrderInput b = ordertest::SampleOrder(NewOrderNumber(dayOrders));
    b.lines = {ordertest::Line("M000000001", QStringLiteral("홍길동"), "   2.0")};
    b.lines[0].replaced = c.replaced;
    b.checkedStatus = c.status;
    const OrderSaveResult r = save(b);
    EXPECT_TRUE(r.ok()) << c.name << ": " << r.message.toStdString();
    auto g = Row(dir.path(), OpenAttendanceTable, "PJG01", "M000000001");
    EXPECT_EQ(g["PJG07"], a.orderNo.trimmed()) << c.name;
    EXPECT_EQ(g["PJG18"], QStringLiteral("진행")) << c.name;
    EXPECT_EQ(g["PJG77"], "005") << c.name;
  }
  // Only the completed order's points reached the row.
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 3.0);
}

// The roster has one row per member and day, but points can come from several orders. Saving an
// older order again must correct its share of the points without taking the row back from the
// order the member is on now.
TEST_F(OrderSaveTest, ResavingAFinishedOrderKeepsTheMembersNextOrder) {
  // Morning order: completed. Afternoon order: member 1 in progress.
  OrderInput morning = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  morning.checkedStatus = QStringLiteral("완료");
  ASSERT_TRUE(save(morning).ok());
  appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(13, 0))));
  OrderInput afternoon = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  afternoon.lines = {ordertest::Line("M000000001", QStringLiteral("홍길동"))};
  afternoon.lines[0].start = "2026.03.14 13:00";
  afternoon.D12 = QStringLiteral("오후 현장");
  // Allowed because the completed morning order no longer holds the member. An order in progress
  // gives no points, so the total stays at 10.5.
  ASSERT_TRUE(save(afternoon).ok());
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 10.5);

  // The morning order is opened and saved again with a longer day: the roster row
  // keeps the afternoon order; only its points change.
  OrderInput again = Loaded(dir.path(), orders, morning.orderNo);
  // Swaps the morning credit of 9.5 for 10.0, so 10.5 becomes 11.0 while the remaining fields keep
  // the afternoon values.
  again.lines[0].points = "  10.0";
  ASSERT_TRUE(save(again).ok());
  auto g = Row(dir.path(), OpenAttendanceTable, "PJG01", "M000000001");
  EXPECT_EQ(g["PJG07"], afternoon.orderNo.trimmed());
  EXPECT_EQ(g["PJG13"], QStringLiteral("오후 현장"));
  EXPECT_EQ(g["PJG14"], "2026.03.14");
  EXPECT_EQ(g["PJG15"], "13:00");
  EXPECT_EQ(g["PJG18"], QStringLiteral("진행"));
  EXPECT_EQ(g["PJG77"], "005");
  EXPECT_EQ(g["PJG11"], "11.0");
  // Member 2 was on the morning order only: its row follows the morning order.
  EXPECT_EQ(Row(dir.path(), OpenAttendanceTable, "PJG01", "M000000002")["PJG18"], QStringLiteral("완료"));
}

// Two copies loaded from the same stored state stand for two windows. Whoever saves second would
// overwrite the other's work, so that save has to be refused as Changed.
TEST_F(OrderSaveTest, OrderChangedSinceLoadingIsRefused) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  ASSERT_TRUE(save(o).ok());
  OrderInput mine = Loaded(dir.path(), orders, o.orderNo);
  OrderInput theirs = Loaded(dir.path(), orders, o.orderNo);

  // The other window adds a line and saves first.
  ordertest::AddRosterRows(dir.path(), ordertest::kDay, {"M000000003"});
  theirs.lines.push_back(ordertest::Line("M000000003", QStringLiteral("이영수")));
  ASSERT_TRUE(save(theirs).ok());
  const auto stored = AllRecords(dir.path());

  mine.checkedStatus = QStringLiteral("완료");
  const OrderSaveResult r = save(mine);
  EXPECT_EQ(r.outcome, OrderSaveOutcome::Changed);
  EXPECT_TRUE(r.message.contains(o.orderNo.trimmed()));
  EXPECT_EQ(mine.orderStatus, QStringLiteral("진행"));
  EXPECT_EQ(AllRecords(dir.path()), stored) << "nothing written";
  // A refusal must not renew the copy's idea of the stored state, or a second click would
  // overwrite the other window's line.
  EXPECT_EQ(save(mine).outcome, OrderSaveOutcome::Changed) << "still refused";

  // A header change alone is a change too.
  OrderInput third = Loaded(dir.path(), orders, o.orderNo);
  // Both copies are loaded after the earlier changes, so each would be accepted on its own; only
  // the save of the first makes the second outdated.
  OrderInput fourth = Loaded(dir.path(), orders, o.orderNo);
  third.headCounts[0] = "5";
  ASSERT_TRUE(save(third).ok());
  EXPECT_EQ(save(fourth).outcome, OrderSaveOutcome::Changed);
  // The window that saved goes on saving.
  third.headCounts[0] = "6";
  // Its own save has to bring the copy up to date with what is now stored, otherwise a window
  // could save only once after loading.
  EXPECT_TRUE(save(third).ok());
  EXPECT_EQ(Row(dir.path(), OpenOrderTable, "PJD01", o.orderNo.trimmed())["PJD31"], "6");
}

// A save that failed on a lock wrote nothing, so the loaded copy still matches the tables and the
// retry must be accepted instead of being refused as Changed. The sums 10.5 and 3.0 show one
// credit per member.
TEST_F(OrderSaveTest, OwnUnfinishedSaveIsNoChangeFromElsewhere) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  ASSERT_TRUE(save(o).ok());
  OrderInput done = Loaded(dir.path(), orders, o.orderNo);
  done.checkedStatus = QStringLiteral("완료");
  {
    HeldRecord lock(dir.path(), "PJH", 2);
    ASSERT_TRUE(lock.ok);
    EXPECT_EQ(save(done, 300).outcome, OrderSaveOutcome::Failed);  // nothing written
  }
  const OrderSaveResult r = save(done);
  EXPECT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 10.5);
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000002"), 3.0);
}

// The order-number lock held by another workstation: the save writes nothing and
// says so; repeated once the lock is gone, it saves.
TEST_F(OrderSaveTest, SaveWaitingForTheOrderLockFailsCleanlyThenSaves) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  {
    QProcess holder;
    holder.start(QV_ORDER_SAVE_PROBE, {"holdnumber", dir.path()});
    // The save may start only after the probe has reported that it holds the lock; otherwise it
    // could slip in first and succeed.
    ASSERT_TRUE(WaitForLine(holder, "locked"));
    const OrderSaveResult r = save(o, 300);
    EXPECT_EQ(r.outcome, OrderSaveOutcome::Failed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("아무것도 저장되지 않았습니다"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(xbase::kLockFailureMessage));
    EXPECT_FALSE(o.numberClaimed);
    expectCounts(0, 0, 0, 0, 0);
    // Closing its input tells the probe to let go. Waiting for it to exit makes sure that the lock
    // is gone before the save is repeated.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
  }
  ASSERT_TRUE(save(o).ok());
  expectCounts(1, 1, 2, 1, 2);
}

// ---- the same with two processes ----------------------------------------------------

class Dispatcher {
 public:
  // Runs one probe as a separate workstation and waits until it reports ready. Building both
  // dispatchers before calling go on either keeps them at the same starting point, so their saves
  // can really overlap.
  explicit Dispatcher(const QStringList& args) {
    p.start(QV_ORDER_SAVE_PROBE, args);
    ready = WaitForLine(p, "ready");
  }
  // Releases the waiting probe. It returns at once, so two dispatchers can be let go one right
  // after the other.
  void go() { p.write("go\n"); p.closeWriteChannel(); }
  // The ready line has already been read, so what remains on the output is the outcome word. A
  // probe that hangs gives timeout, which matches no expected outcome and fails the comparison.
  QString outcome() {
    if (!p.waitForFinished(60000)) return "timeout";
    return QString::fromUtf8(p.readAllStandardOutput().trimmed());
  }
  QString errors() { return QString::fromUtf8(p.readAllStandardError()); }
  QProcess p;
  // Stays false when the probe does not report ready; tests assert it first and print the probe's
  // error output.
  bool ready = false;
};

class OrderDispatchProcesses : public OrderSaveTest {
 protected:
  void SetUp() override {
    // Has to run first, since it creates the folder and opens the other two order tables; the four
    // opened below complete the set of six.
    OrderSaveTest::SetUp();
    // Index files built once, before the processes start.
    DataSet a, b, c, d;
    OpenMemberHistoryTable(dir.path(), a, false);
    OpenSiteHistoryTable(dir.path(), b, false);
    OpenAttendanceTable(dir.path(), c, false);
    OpenOrderLineTable(dir.path(), d, false);
  }
};

TEST_F(OrderDispatchProcesses, TwoDispatchersPutOneMemberOnTwoOrders) {
  const QString at = QString::number(QDateTime(QDate(2026, 3, 14), QTime(9, 0)).toMSecsSinceEpoch());
  // Five minutes apart, so the two orders do not compete for a number and the member is the only
  // thing in dispute.
  const QString later = QString::number(QDateTime(QDate(2026, 3, 14), QTime(9, 5)).toMSecsSinceEpoch());
  Dispatcher one({"new", dir.path(), at, "M000000001"});
  Dispatcher two({"new", dir.path(), later, "M000000001"});
  ASSERT_TRUE(one.ready && two.ready) << one.errors().toStdString() << two.errors().toStdString();
  one.go();
  two.go();
  QStringList outcomes{one.outcome(), two.outcome()};
  // Either process may win, so the outcomes are sorted and the test only requires one of each.
  outcomes.sort();
  EXPECT_EQ(outcomes, (QStringList{"MemberBusy", "Saved"})) << one.errors().toStdString() << two.errors().toStdString();
  // One order holds the member; the roster shows that order.
  const auto lines = Rows(dir.path(), OpenOrderLineTable);
  // Stops the test if the count is wrong, because the first line is read below to find out which
  // order won.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Rows(dir.path(), OpenOrderTable).size(), 1u);
  auto g = Row(dir.path(), OpenAttendanceTable, "PJG01", "M000000001");
  EXPECT_EQ(g["PJG07"], lines[0].at("PJH01"));
  EXPECT_EQ(g["PJG18"], QStringLiteral("진행"));
}

// Both windows load the order in progress and then complete it. The last argument is a head count
// that differs between them. Only one completion may go through, so member 1 ends at 1.0 + 9.5 =
// 10.5; crediting both would give 20.0.
TEST_F(OrderDispatchProcesses, TwoWindowsCompleteOneOrderPointsOnce) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  ASSERT_TRUE(save(o).ok());
  Dispatcher one({"edit", dir.path(), o.orderNo, QStringLiteral("완료"), "2"});
  Dispatcher two({"edit", dir.path(), o.orderNo, QStringLiteral("완료"), "3"});
  ASSERT_TRUE(one.ready && two.ready) << one.errors().toStdString() << two.errors().toStdString();
  one.go();
  two.go();
  QStringList outcomes{one.outcome(), two.outcome()};
  outcomes.sort();
  EXPECT_EQ(outcomes, (QStringList{"Changed", "Saved"}));
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 10.5);
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000002"), 3.0);
  EXPECT_EQ(Row(dir.path(), OpenOrderTable, "PJD01", o.orderNo.trimmed())["PJD04"], QStringLiteral("완료"));
}

TEST_F(OrderDispatchProcesses, OrderChangedByAnotherProcessIsRefused) {
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  ASSERT_TRUE(save(o).ok());
  // Loaded before the other process saves, which is what makes this copy outdated when it is saved
  // below.
  OrderInput mine = Loaded(dir.path(), orders, o.orderNo);
  Dispatcher other({"edit", dir.path(), o.orderNo, QStringLiteral("진행"), "7"});
  ASSERT_TRUE(other.ready) << other.errors().toStdString();
  other.go();
  ASSERT_EQ(other.outcome(), "Saved") << other.errors().toStdString();
  const auto stored = AllRecords(dir.path());
  mine.checkedStatus = QStringLiteral("완료");
  EXPECT_EQ(save(mine).outcome, OrderSaveOutcome::Changed);
  EXPECT_EQ(AllRecords(dir.path()), stored);
  auto d = Row(dir.path(), OpenOrderTable, "PJD01", o.orderNo.trimmed());
  // The 7 is the head count passed to the other process. It must survive the refused save, along
  // with the status and the uncredited 1.0 points.
  EXPECT_EQ(d["PJD31"], "7");
  EXPECT_EQ(d["PJD04"], QStringLiteral("진행"));
  EXPECT_DOUBLE_EQ(RosterPoints(dir.path(), ordertest::kDay, "M000000001"), 1.0);
}

}  // namespace
