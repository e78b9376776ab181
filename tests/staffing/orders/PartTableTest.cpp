/*
 * Checks how minutes worked become points, also from dates and times, and the bounds of the array
 * of picked members.
 */
#include "staffing/orders/PartTable.h"

#include <gtest/gtest.h>

// Points start at 16 minutes, reach 1.0 at 41 and 1.5 at 75, then gain 0.5 every 30 minutes up to
// 10.0. So 555 is 75 plus 16 steps: 1.5 + 8.0 = 9.5.
TEST(PointsForTime, StepsOfTheTable) {
  struct Case { qint64 minutes; double points; };
  const Case cases[] = {{-30, 0.0}, {0, 0.0},   {15, 0.0},  {16, 0.5},  {40, 0.5},  {41, 1.0},
                        {74, 1.0},  {75, 1.5},  {104, 1.5}, {105, 2.0}, {134, 2.0}, {135, 2.5},
                        {554, 9.0}, {555, 9.5}, {584, 9.5}, {585, 10.0}, {900, 10.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PointsForMinutes(c.minutes), c.points) << c.minutes;
}

TEST(PointsForTime, AcrossMidnightAndBackwards) {
  EXPECT_DOUBLE_EQ(PointsForTime("2026.03.14", "22:00", "2026.03.15", "06:00"), 8.0);  // 480 minutes
  EXPECT_DOUBLE_EQ(PointsForTime("2026.03.14", "08:00", "2026.03.14", "17:00"), 9.0);  // 540 minutes
  // An end before its start earns nothing.
  EXPECT_DOUBLE_EQ(PointsForTime("2026.03.14", "17:00", "2026.03.14", "08:00"), 0.0);
}

TEST(PartArray, HoldsFortyMembersFromPlaceOne) {
  TPartArray picked;
  for (int i = 1; i <= 41; ++i) {
    TPartTable m;
    m.MemberNo = QString::number(i);
    // The 41st member is refused and must not disturb the 40 held.
    EXPECT_EQ(picked.add(m), i <= 40) << i;
  }
  EXPECT_EQ(picked.count(), 40);
  EXPECT_EQ(picked.at(1).MemberNo, "1");
  EXPECT_EQ(picked.at(40).MemberNo, "40");
  EXPECT_THROW(picked.at(0), std::out_of_range);
  EXPECT_THROW(picked.at(41), std::out_of_range);
}
