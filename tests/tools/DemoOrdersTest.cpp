// The demo's orders: saved as order entry saves them, with the day's clocked-in
// members on them, so that the dispatch roster shows busy and credited members.

#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "staffing/orders/DispatchRoster.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoOffice.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks that the demo's orders, order lines and attendance rows tell the same story. The fixture
// fixes the clock, creates the data folder and then adds the office, which needs the list of
// tables just created. The test reads the orders into a map of statuses and the lines into a map
// from member to order, and then follows every roster row through both maps to find what it should
// show.
class DemoOrdersTest : public ::testing::Test, protected TestEnvironment {
 protected:
  void SetUp() override {
    // The clock must stand before any data is made: the test reads the roster of 2026.03.14 and
    // expects times of that day.
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(15, 0))));
    folder = home.file("data");
    const DataFolderReport r = CreateDataFolder(folder);
    ASSERT_TRUE(r.ok());
    const DemoReport demo = AddDemoOffice(folder, r.created);
    ASSERT_TRUE(demo.failed.isEmpty()) << demo.failed.join('\n').toStdString();
  }
  // Takes the fixed clock out again, so that later tests don't go on living at 15:00 on that day.
  void TearDown() override { appclock::install(nullptr); }
  QString folder;
};

TEST_F(DemoOrdersTest, OrdersOfTheDayWithTheirMembersOnTheRoster) {
  // order number -> status, and the members of its lines with their marks.
  std::map<QString, QString> status;
  {
    DataSet orders;
    OpenOrderTable(folder, orders, false);
    for (orders.cursor().first(); !orders.cursor().eof(); orders.cursor().next())
      status[orders.trimmed("PJD01")] = orders.trimmed("PJD04");
  }
  ASSERT_EQ(status.size(), 4u);
  std::multiset<QString> statuses;
  for (const auto& [no, s] : status) statuses.insert(s);
  // A multiset keeps the two orders that share a status apart, and the order numbers don't matter.
  EXPECT_EQ(statuses, (std::multiset<QString>{"완료", "진행", "접수", "접수"}));

  std::map<QString, QString> lineOrder;  // member -> order
  {
    DataSet lines;
    OpenOrderLineTable(folder, lines, false);
    for (lines.cursor().first(); !lines.cursor().eof(); lines.cursor().next()) {
      const QString member = lines.trimmed("PJH21");
      // The map holds one order per member, so a second line would silently replace the first if
      // this were not checked.
      EXPECT_EQ(lineOrder.count(member), 0u) << "each member on one demo order";
      lineOrder[member] = lines.trimmed("PJH01");
    }
  }
  ASSERT_EQ(lineOrder.size(), 7u);

  DataSet roster;
  OpenAttendanceTable(folder, roster, false);
  const std::vector<RosterRow> rows = ListRoster(roster, "2026.03.14", RosterFilter{});
  ASSERT_EQ(rows.size(), 50u);
  int busy = 0, credited = 0;
  for (const RosterRow& row : rows) {
    // The keys were stored trimmed, so the roster's member number has to be trimmed to match.
    const auto on = lineOrder.find(row.memberNo.trimmed());
    if (on == lineOrder.end()) {
      // Of the 50 rows, 43 belong to members without an order, and these must be neither busy nor
      // credited.
      EXPECT_FALSE(RosterRowBusy(row)) << row.memberNo.toStdString();
      EXPECT_EQ(row.points, 0.0);
      continue;
    }
    EXPECT_EQ(row.orderNo.trimmed(), on->second);
    const QString s = status[on->second];
    EXPECT_EQ(row.status, s);
    EXPECT_EQ(RosterRowBusy(row), s != "완료");
    busy += RosterRowBusy(row);
    if (s == "완료") {
      EXPECT_EQ(row.end, "2026.03.14 12:00");
      EXPECT_GT(row.points, 0.0) << "credited once the order completed";
      ++credited;
    }
  }
  // The seven members with an order split into five on open orders and two on the completed one.
  EXPECT_EQ(busy, 5);
  EXPECT_EQ(credited, 2);
}

}  // namespace
