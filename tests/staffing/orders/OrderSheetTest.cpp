// The rules of order entry's sheet: status radios, line marks, dispatched counts,
// picking, a new order's defaults and an order loaded back from the tables.

#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Prompter.h"
#include "staffing/orders/OrderNumber.h"
#include "staffing/orders/OrderSheet.h"
#include "tests/TempDir.h"
#include "tests/staffing/orders/OrderTestFixture.h"

#include <gtest/gtest.h>

namespace {

// The month is fixed to March 2026, the month of the sample order, so a case gives only day, hour
// and minute.
QDateTime At(int day, int hour, int minute) { return QDateTime(QDate(2026, 3, day), QTime(hour, minute)); }

// An order as the window holds it after loading: two unmarked lines, one replaced.
OrderInput Sheet(const QString& loaded) {
  OrderInput o = ordertest::SampleOrder("260314-073000005");
  o.entryMode = "REP";
  o.orderStatus = loaded;
  o.checkedStatus = loaded;
  o.lines.push_back(ordertest::Line("M000000003", QStringLiteral("이영수"), "   1.0"));
  o.lines[2].replaced = true;
  o.lines[2].end = "2026.03.14 09:00";
  o.lines[1].start.clear();
  o.lines[1].end.clear();
  return o;
}

// An end exactly at midnight stays on the same day as 24:00, while one minute or more past it
// moves to the next date. So 23:00 gives 24:00 on the 14th, but 23:30 gives 00:30 on the 15th. The
// last two cases carry that step over a year end and into 29 February of a leap year.
TEST(OrderSheet, StartPlusOneHour) {
  const struct {
    const char *date, *time, *endDate, *endTime;
  } cases[] = {
      {"2026.03.14", "08:15", "2026.03.14", "09:15"},
      {"2026.03.14", "23:00", "2026.03.14", "24:00"},
      {"2026.03.14", "23:30", "2026.03.15", "00:30"},
      {"2026.12.31", "23:59", "2027.01.01", "00:59"},
      {"2028.02.28", "23:45", "2028.02.29", "00:45"},
  };
  for (const auto& c : cases) {
    QString d, t;
    StartPlusOneHour(c.date, c.time, d, t);
    EXPECT_EQ(d, c.endDate) << c.time;
    EXPECT_EQ(t, c.endTime) << c.time;
  }
}

// A status radio chosen, by the loaded status: accepted or refused, the radio that
// stays checked and the message.
TEST(OrderSheet, StatusRadiosByLoadedStatus) {
  // In the cases below a received order may take any status. An order in progress cannot go back
  // to received, a completed one cannot go back to received or in progress, and a cancelled one
  // cannot go to in progress, though it may still be completed.
  const QString R = QStringLiteral("접수"), P = QStringLiteral("진행"), C = QStringLiteral("완료"),
                X = QStringLiteral("취소");
  const struct {
    QString loaded, chosen;
    bool accepted;
    QString checked, message;
  } cases[] = {
      {R, R, true, R, {}},
      {R, P, true, P, {}},
      {R, C, true, C, {}},
      {R, X, true, X, {}},
      {P, R, false, P, QStringLiteral("접수상태가 <진행>이므로 변경이 안됩니다")},
      {P, P, true, P, {}},
      {P, C, true, C, {}},
      {C, R, false, C, QStringLiteral("접수상태가 <완료>이므로 변경이 안됩니다")},
      {C, P, false, C, QStringLiteral("접수상태가 <완료>이므로 변경이 안됩니다")},
      {C, X, true, X, {}},
      {X, P, false, X, QStringLiteral("접수상태가 <취소>이므로 변경이 안됩니다")},
      {X, C, true, C, {}},
  };
  for (const auto& c : cases) {
    // A fresh order for each case, because an accepted choice rewrites times and points on the
    // order it is given.
    OrderInput o = Sheet(c.loaded);
    const StatusChoice s = ChooseOrderStatus(o, c.chosen, At(14, 10, 0));
    EXPECT_EQ(s.accepted, c.accepted) << c.loaded.toStdString() << "->" << c.chosen.toStdString();
    // After a refusal the radio falls back to the loaded status, which is also the one named in
    // the message.
    EXPECT_EQ(s.checked, c.checked) << c.loaded.toStdString() << "->" << c.chosen.toStdString();
    // The order's own checked status must agree with the returned one, since the save writes the
    // checked status and not the loaded one.
    EXPECT_EQ(o.checkedStatus, c.checked);
    EXPECT_EQ(s.message, c.message);
    EXPECT_EQ(o.orderStatus, c.loaded) << "the loaded status changes only with a save";
  }
}

TEST(OrderSheet, CompletionNeedsASite) {
  OrderInput o = Sheet(QStringLiteral("진행"));
  // An unassigned site arrives as ten blanks, not as an empty string, so the check has to look
  // past the padding.
  o.D11 = "          ";
  const StatusChoice s = ChooseOrderStatus(o, QStringLiteral("완료"), At(14, 10, 0));
  EXPECT_FALSE(s.accepted);
  EXPECT_EQ(s.message, QStringLiteral("현장이 미지정 상태이므로 완료가 안됩니다"));
  EXPECT_EQ(s.checked, QStringLiteral("진행"));
  EXPECT_EQ(o.lines[0].end, "2026.03.14 17:00") << "nothing of the completion was applied";
}

TEST(OrderSheet, InProgressFromABlankStart) {
  const struct {
    int hour, minute;
    const char *start, *endDate, *endTime;
  } cases[] = {{23, 30, "23:30", "2026.03.15", "00:30"}, {23, 0, "23:00", "2026.03.14", "24:00"},
               {8, 5, "08:05", "2026.03.14", "09:05"}};
  for (const auto& c : cases) {
    OrderInput o;
    // Opened at 07:00, hours before the status is chosen, so the start times expected below can
    // only come from the moment of the choice.
    StartNewOrder(o, {}, {}, At(14, 7, 0));
    // This is an empty date as an edit mask leaves it: separators without digits. It must count as
    // blank and be filled, not kept as text.
    o.D05 = "    .  .  ";
    o.lines = {ordertest::Line("M1", "가"), ordertest::Line("M2", "나")};
    o.lines[0].start.clear();
    // The same masked blank for a line, with date and time together.
    o.lines[0].end = "    .  .     :  ";
    o.lines[1].cancelled = true;
    o.lines[1].start.clear();
    // Choosing in progress takes the start from the clock and the end one hour later. At 23:30 the
    // order gets 23:30 on the 14th and an end of 00:30 on the 15th; at 23:00 the end is 24:00 on
    // the 14th.
    ASSERT_TRUE(ChooseOrderStatus(o, QStringLiteral("진행"), At(14, c.hour, c.minute)).accepted);
    EXPECT_EQ(o.D05, "2026.03.14");
    EXPECT_EQ(o.D06, c.start);
    EXPECT_EQ(o.D07, c.endDate) << c.start;
    EXPECT_EQ(o.D08, c.endTime) << c.start;
    EXPECT_EQ(o.lines[0].start, QStringLiteral("2026.03.14 %1").arg(c.start));
    EXPECT_EQ(o.lines[0].end, "") << "an end without a date is emptied";
    EXPECT_EQ(o.lines[1].start, "") << "a marked line keeps its cells";
  }
}

TEST(OrderSheet, OpeningAReceivedOrderEmptiesTimes) {
  OrderInput o = Sheet(QStringLiteral("접수"));
  // Choosing the status the order already has is what opening it amounts to. A received order has
  // not started, so the order's times and those of its unmarked lines are emptied.
  ASSERT_TRUE(ChooseOrderStatus(o, o.orderStatus, At(14, 10, 0)).accepted);
  EXPECT_EQ(o.D05, "");
  EXPECT_EQ(o.D08, "");
  EXPECT_EQ(o.lines[0].start, "");
  EXPECT_EQ(o.lines[0].end, "");
  EXPECT_EQ(o.lines[2].start, "2026.03.14 08:00") << "the replaced line keeps its times";
  EXPECT_EQ(o.lines[2].end, "2026.03.14 09:00");
}

TEST(OrderSheet, OpeningACompletedOrderSetsUnmarkedEndsAndPoints) {
  OrderInput o = Sheet(QStringLiteral("완료"));
  o.D06 = "08:00";
  o.D08 = "12:00";
  // The moment given is a day after the order, yet the ends below are 12:00 on the 14th: a
  // completed order takes line ends from its own end date and time, not from the clock.
  ASSERT_TRUE(ChooseOrderStatus(o, o.orderStatus, At(15, 10, 0)).accepted);
  // The line came in with an end of 17:00, so an unmarked line's end is overwritten even when it
  // already holds a time.
  EXPECT_EQ(o.lines[0].end, "2026.03.14 12:00");
  EXPECT_EQ(o.lines[0].points, "   4.0");  // 240 minutes
  EXPECT_EQ(o.lines[1].start, "2026.03.14 08:00") << "a start without a date gets the order's start";
  EXPECT_EQ(o.lines[1].points, "   4.0");
  EXPECT_EQ(o.lines[2].end, "2026.03.14 09:00") << "replaced: untouched";
  EXPECT_EQ(o.lines[2].points, "   1.0");
}

// Setting a mark ends the line at the moment given, 12:30. A cancelled line then earns nothing,
// while a replaced one keeps the points for the time worked. Taking a mark off an open order's
// line empties the end and zeroes the points; on a completed order the line gets the order's end
// back, so 08:00 to 17:00 is 540 minutes, or 9.0.
TEST(OrderSheet, LineMarks) {
  const QString P = QStringLiteral("진행"), C = QStringLiteral("완료");
  const struct {
    const char* name;
    QString loaded;
    int column;
    bool checked;
    bool startReplaced;
    QString end, points;
  } cases[] = {
      {"cancel", P, 8, true, false, "2026.03.14 12:30", "   0.0"},
      {"replace", P, 7, true, false, "2026.03.14 12:30", "   4.5"},  // 08:00-12:30: 270 min
      {"unreplace open", P, 7, false, true, "", "   0.0"},
      {"unreplace completed", C, 7, false, true, "2026.03.14 17:00", "   9.0"},  // 540 min
      {"uncancel open", P, 8, false, false, "", "   0.0"},
  };
  for (const auto& c : cases) {
    OrderInput o = ordertest::SampleOrder("260314-073000005");
    o.orderStatus = c.loaded;
    // A starting value that no case expects, so each result must have been written by the change
    // itself.
    o.lines[0].points = "   5.0";
    o.lines[0].replaced = c.startReplaced;
    // Only a case that takes the cancel mark off starts with the line cancelled; column 8 is the
    // cancel box and column 7 the replaced box.
    o.lines[0].cancelled = c.column == 8 && !c.checked;
    ChangeLineBox(o, 0, c.column, c.checked, At(14, 12, 30));
    EXPECT_EQ(o.lines[0].end, c.end) << c.name;
    EXPECT_EQ(o.lines[0].points, c.points) << c.name;
    // The box itself must end up as it was set, whichever of the two columns the case is for.
    EXPECT_EQ(c.column == 7 ? o.lines[0].replaced : o.lines[0].cancelled, c.checked) << c.name;
  }
}

TEST(OrderSheet, DispatchedCountsFollowMarksAndSkill) {
  OrderInput o = ordertest::SampleOrder("260314-073000005");
  // The first five places hold requested age classes and the sixth the requested skill. The first
  // class is repeated in the third place to show which of two equal requests gets the count.
  o.requests = {QStringLiteral("청년"), QStringLiteral("중년"), QStringLiteral("청년"), QString(), QString(),
                QStringLiteral("목공")};
  auto line = [](const char* no, const char* age) {
    OrderLineInput l = ordertest::Line(no, "x");
    l.ageClass = QString::fromUtf8(age);
    return l;
  };
  // The second class has a trailing blank and must still match its request. The last line has no
  // member number and is counted nowhere, so six lines give a total of five.
  o.lines = {line("M1", "청년"), line("M2", "중년 "), line("M3", "노년"), line("M4", ""), line("M5", "청년"),
             line("", "청년")};
  // The skill mark outranks the age class: M5 would match the first request, but is counted in the
  // sixth place with M3 and M4.
  o.lines[4].skill = true;
  // 청년 twice among the requests: on the first; 노년 and blank match none: skill line.
  EXPECT_EQ(CountDispatched(o), (std::array<int, 6>{1, 1, 0, 0, 0, 3}));
  // M1 was the only line counted in the first place, as M5 is on the skill line, so the count
  // drops to 0.
  ChangeLineBox(o, 0, 8, true, At(14, 9, 0));  // cancelled: counted no more
  EXPECT_EQ(o.dispatched[0], "0");
  ChangeLineBox(o, 1, 7, true, At(14, 9, 0));  // replaced
  EXPECT_EQ(o.dispatched[1], "0");
  // The 특기 box changes only itself: the counts stay as they are shown.
  const std::array<QString, 6> shown = o.dispatched;
  // Column 6 is the skill box.
  ChangeLineBox(o, 4, 6, false, At(14, 9, 0));
  EXPECT_FALSE(o.lines[4].skill);
  EXPECT_EQ(o.dispatched, shown);
  EXPECT_EQ(o.dispatched[5], "3");
  ChangeLineBox(o, 4, 6, true, At(14, 9, 0));
  EXPECT_TRUE(o.lines[4].skill);
  EXPECT_EQ(o.dispatched, shown);
  ChangeLineBox(o, 4, 6, false, At(14, 9, 0));
  // The next count takes the line as it is now: no longer on the skill line.
  ChangeLineBox(o, 0, 8, false, At(14, 9, 0));
  // M1 is back and M5 now goes by its age class, which makes two in the first place and leaves
  // only M3 and M4 in the sixth. M2 is still replaced and counted nowhere.
  EXPECT_EQ(o.dispatched[0], "2");
  EXPECT_EQ(o.dispatched[5], "2");
}

TEST(OrderSheet, PickingSkipsKnownMembersAndStopsAt99) {
  auto member = [](int n) {
    TPartTable m;
    // Numbers are padded to ten characters as in the tables; the names handed back for members
    // left out show them without the padding.
    m.MemberNo = QStringLiteral("%1").arg(n, 10);
    m.MemberName = QStringLiteral("멤버%1").arg(n);
    m.AgeClass = QStringLiteral("청년");
    m.SkillClass = QStringLiteral("목공");
    m.Area = QStringLiteral("강남");
    m.TeamName = QStringLiteral("일팀");
    m.TeamNo = QStringLiteral("T1");
    return m;
  };
  const struct {
    const char* name;
    QString status;
    int before;  // lines already on the order (members 1..before)
    std::vector<int> picked;
    int after;
    QStringList left;
    QString start;
  } cases[] = {
      {"two new", QStringLiteral("접수"), 0, {1, 2}, 2, {}, ""},
      {"one known", QStringLiteral("진행"), 1, {1, 2}, 2, {}, "2026.03.14 10:20"},
      {"full at 99", QStringLiteral("접수"), 97, {1, 98, 99, 100, 101}, 99,
       {QStringLiteral("멤버100(100)"), QStringLiteral("멤버101(101)")}, ""},
  };
  for (const auto& c : cases) {
    OrderInput o = ordertest::SampleOrder("260314-073000005");
    o.orderStatus = c.status;
    o.lines.clear();
    // Picks of up to 40 members at a time, as the roster hands them over.
    auto pick = [&](const std::vector<int>& numbers) {
      // One batch is always present, so an empty pick still makes a call with no members.
      std::vector<TPartArray> batches(1);
      for (int n : numbers) {
        // A batch takes 40 members, so the 97 of the last case go over as 40, 40 and 17, and the
        // limit of 99 must hold across calls.
        if (batches.back().full()) batches.emplace_back();
        batches.back().add(member(n));
      }
      QStringList left;
      for (const TPartArray& b : batches) left << AddPickedMembers(o, b, b.count(), At(14, 10, 20));
      return left;
    };
    std::vector<int> first;
    for (int i = 1; i <= c.before; ++i) first.push_back(i);
    // The lines already on the order are put there by the same picking, which must leave nobody
    // out.
    EXPECT_TRUE(pick(first).isEmpty());
    ASSERT_EQ(int(o.lines.size()), c.before) << c.name;
    const QStringList left = pick(c.picked);
    EXPECT_EQ(int(o.lines.size()), c.after) << c.name;
    EXPECT_EQ(left, c.left) << c.name;
    const OrderLineInput& last = o.lines.back();
    // Members picked for an order in progress start at the moment of picking, 10:20; on a received
    // order the start stays empty.
    EXPECT_EQ(last.start, c.start) << c.name;
    EXPECT_EQ(last.ageClass, QStringLiteral("청년"));
    EXPECT_EQ(last.teamNo, "T1");
    EXPECT_FALSE(last.skill || last.replaced || last.cancelled);
    // Every picked member has the age class of the first request, so that count must equal the
    // number of lines, 99 in the last case.
    EXPECT_EQ(o.dispatched[0], QString::number(c.after)) << c.name;
  }
}

TEST(OrderSheet, NewOrderDefaults) {
  OrderInput o;
  // Number and business day are set by the caller beforehand, and the defaults must leave them
  // alone.
  o.orderNo = "260314-073000005";
  o.businessDay = ordertest::kDay;
  std::vector<TAgeTable> types;
  // Six age classes for five places: the sixth is dropped, because the last place belongs to the
  // first skill.
  for (const char* n : {"20대", "30대", "40대", "50대", "60대", "70대"}) types.push_back({"c", QString::fromUtf8(n)});
  StartNewOrder(o, types, {{"목", QStringLiteral("목수")}}, At(14, 7, 30));
  EXPECT_EQ(o.entryMode, "ADD");
  EXPECT_EQ(o.orderNo, "260314-073000005");
  EXPECT_EQ(o.businessDay, ordertest::kDay);
  EXPECT_EQ(o.orderStatus, QStringLiteral("접수"));
  EXPECT_EQ(o.D02, "2026.03.14");
  EXPECT_EQ(o.D03, "07:30");
  EXPECT_EQ(o.requests[4], QStringLiteral("60대"));
  EXPECT_EQ(o.requests[5], QStringLiteral("목수"));
  EXPECT_EQ(o.headCounts[2], "0");
  EXPECT_EQ(o.dispatched[5], "0");
  OrderInput few;
  // With one age class and no skill, the places left over must be empty and nothing may be read
  // past the end of either list.
  StartNewOrder(few, {types[0]}, {}, At(14, 7, 30));
  EXPECT_EQ(few.requests[1], "") << "fewer request types than lines";
  EXPECT_EQ(few.requests[5], "") << "no skills";
}

TEST(OrderSheet, SavedOrderLoadsBack) {
  TempDir dir;
  ordertest::MakeDataFolder(dir.path());
  // Fixed before the order number is taken, so the test does not depend on the day it runs.
  appclock::install(std::make_unique<FixedClock>(At(14, 7, 30)));
  DataSet orders, dayOrders;
  OpenOrderTable(dir.path(), orders, true);
  OpenDayOrderTable(dir.path(), dayOrders, false);
  OrderInput o = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  o.lines[1].replaced = true;
  // A replaced line with no end checks that a blank time survives the trip through the tables.
  o.lines[1].end.clear();
  ASSERT_TRUE(SaveOrder(dir.path(), o, orders, dayOrders).ok());

  OrderInput back;
  // The number goes in trimmed and must come back exactly as it was saved, so the lookup may not
  // depend on padding.
  back.orderNo = o.orderNo.trimmed();
  back.businessDay = ordertest::kDay;
  ASSERT_TRUE(LoadOrder(dir.path(), orders, back));
  EXPECT_EQ(back.entryMode, "REP");
  EXPECT_EQ(back.orderNo, o.orderNo);
  // The sample has received as its loaded status and in progress as the chosen one; what comes
  // back shows that the save stored the chosen one.
  EXPECT_EQ(back.orderStatus, QStringLiteral("진행"));
  EXPECT_EQ(back.D05, "2026.03.14");
  EXPECT_EQ(back.D12, QStringLiteral("한빛건설 현장"));
  EXPECT_EQ(back.requests[1], QStringLiteral("중년"));
  EXPECT_EQ(back.headCounts[0], "2");
  EXPECT_EQ(back.dispatched[5], "1");
  ASSERT_EQ(back.lines.size(), 2u);
  // Compared without padding, since only the number itself matters here.
  EXPECT_EQ(back.lines[0].memberNo.trimmed(), "M000000001");
  EXPECT_EQ(back.lines[0].start, "2026.03.14 08:00");
  EXPECT_EQ(back.lines[0].points, "   9.5");
  EXPECT_TRUE(back.lines[1].skill);
  EXPECT_TRUE(back.lines[1].replaced);
  EXPECT_EQ(back.lines[1].end, "") << "a blank end loads blank";
  // Loading also keeps a picture of the stored rows in the order, with its lines, next to the
  // fields the user edits.
  EXPECT_TRUE(back.stored.known);
  EXPECT_EQ(back.stored.lines.size(), 2u);
  EXPECT_TRUE(back.stored == o.stored) << "the save keeps what it wrote";

  OrderInput missing;
  // An order number that was not saved: the load reports failure and adds no lines.
  missing.orderNo = "260101-000000000";
  EXPECT_FALSE(LoadOrder(dir.path(), orders, missing));
  EXPECT_TRUE(missing.lines.empty());
  appclock::install(nullptr);
}

}  // namespace
