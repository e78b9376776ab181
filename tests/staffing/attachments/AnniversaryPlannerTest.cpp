/*
 * Checks how anniversary lines get into and out of the year planner tables. PlannerLineText builds
 * the text of a line, PlannerDayOf turns a recorded solar or lunar date into the solar day it
 * falls on, and PostPlannerLine adds ("A") or deletes ("D") the line on that day. The tests post
 * through add and remove, then read the stored row back with day(), which opens the table afresh.
 * Each test has its own temporary folders and a fixed clock.
 */
#include "staffing/attachments/AnniversaryPlanner.h"

#include "core/data/YearPlanner.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/LunarCalendar.h"
#include "core/lib/Paths.h"
#include "tests/TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class AnniversaryPlanner : public ::testing::Test {
 protected:
  // Program folder and clock are set for the whole process, so TearDown has to put both back
  // before the temporary folders go.
  void SetUp() override {
    paths::setProgramFolder(program.path());
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
  }
  void TearDown() override {
    appclock::install(nullptr);
    paths::setProgramFolder({});
  }

  // The calendar defaults to solar (양); lunar dates pass 음.
  bool add(const QString& date, const QString& content, const QString& note, const QString& name,
           const QString& calendar = QStringLiteral("양")) {
    return PostPlannerLine("A", date, content, note, name, calendar, data.path());
  }
  bool remove(const QString& date, const QString& content, const QString& note, const QString& name,
              const QString& calendar = QStringLiteral("양")) {
    return PostPlannerLine("D", date, content, note, name, calendar, data.path());
  }

  // The defaults stand for a day without a row. Should a date have several rows, the texts are
  // those of the last one, so rows is what reveals a duplicate.
  struct Day {
    bool exists = false;
    QString lunar, memo, str1;
    int rows = 0;  // live rows of that date
  };
  // Expects the solar day as yyyy.MM.dd, because its first four characters choose the year's
  // table. For a lunar date pass the result of PlannerDayOf, not the recorded date.
  Day day(const QString& date) {
    Day d;
    DataSet planner;
    OpenYearPlannerTable(data.path(), planner, false, false, date.left(4).toInt());
    xbase::Cursor& c = planner.cursor();
    // Order 0 walks the records in table order instead of by an index, so a second row for the
    // same date is counted as well.
    c.setOrder(0);
    for (c.first(); !c.eof(); c.next()) {
      if (planner.text("DATE") != date) continue;
      ++d.rows;
      d.exists = true;
      d.lunar = planner.text("LUNAR");
      // The memo holds CP949 bytes and must be decoded before it can be compared with the Korean
      // texts.
      const std::string m = c.getMemo("MEMO1");
      d.memo = cp949::decode(QByteArray(m.data(), static_cast<qsizetype>(m.size())));
      d.str1 = planner.trimmed("STR1");
    }
    return d;
  }

  TempDir program;
  TempDir data;
};

}  // namespace

// Parts are trimmed first, so a note of blanks counts as none and brings no slash. In the last
// case the name is six syllables, 12 bytes in CP949; the 10 that fit leave five.
TEST_F(AnniversaryPlanner, LineTextWithAndWithoutNote) {
  EXPECT_EQ(PlannerLineText(QStringLiteral(" 생일 "), QStringLiteral("  "), QStringLiteral("홍길동 ")),
            QStringLiteral("(생일)홍길동"));
  EXPECT_EQ(PlannerLineText(QStringLiteral("결혼기념일"), QStringLiteral("케이크"), QStringLiteral("김철수")),
            QStringLiteral("(결혼기념일/케이크)김철수"));
  // Parts are cut to their stored widths (name 10 bytes), without splitting Hangul.
  EXPECT_EQ(PlannerLineText(QStringLiteral("생일"), QString(), QStringLiteral("가나다라마바")),
            QStringLiteral("(생일)가나다라마"));
}

TEST_F(AnniversaryPlanner, AddsLinesToTheDayWithItsLunarDate) {
  ASSERT_TRUE(add("2026.05.05", QStringLiteral("생일"), "", QStringLiteral("홍길동")));
  ASSERT_TRUE(add("2026.05.05", QStringLiteral("제사"), QStringLiteral("큰집"), QStringLiteral("김철수")));
  const Day d = day("2026.05.05");
  // The second line joins the row the first one made. The memo separates lines with CR LF, STR1
  // holds the same lines separated by commas.
  EXPECT_EQ(d.rows, 1);
  EXPECT_EQ(d.memo, QStringLiteral("(생일)홍길동\r\n(제사/큰집)김철수"));
  EXPECT_EQ(d.str1, QStringLiteral("(생일)홍길동,(제사/큰집)김철수"));
  bool leap = false;
  EXPECT_EQ(d.lunar, ConvertLunarSolar("2026.05.05", leap, "N"));
  // Without this the comparison above would also pass if both sides held the mark for no date.
  EXPECT_NE(d.lunar, lunar::kNoDate);
}

TEST_F(AnniversaryPlanner, RemovesExactlyOneLineAndNothingInsideOtherLines) {
  // "(생일)홍길" is part of "(생일)홍길동": only the line itself may go.
  ASSERT_TRUE(add("2026.06.01", QStringLiteral("생일"), "", QStringLiteral("홍길동")));
  ASSERT_TRUE(add("2026.06.01", QStringLiteral("생일"), "", QStringLiteral("홍길")));
  ASSERT_TRUE(add("2026.06.01", QStringLiteral("생일"), "", QStringLiteral("홍길")));
  ASSERT_TRUE(add("2026.06.01", QStringLiteral("Party"), "", "Kim"));

  // Two lines match exactly; one goes, the other stays, and the remaining lines keep their order.
  ASSERT_TRUE(remove("2026.06.01", QStringLiteral("생일"), "", QStringLiteral("홍길")));
  EXPECT_EQ(day("2026.06.01").memo, QStringLiteral("(생일)홍길동\r\n(생일)홍길\r\n(Party)Kim"));

  // Letter case of a-z does not matter; a line that is not there changes nothing.
  ASSERT_TRUE(remove("2026.06.01", QStringLiteral("PARTY"), "", "kim"));
  // Removing a line that is not there still returns true, so success does not mean that something
  // was deleted.
  ASSERT_TRUE(remove("2026.06.01", QStringLiteral("생일"), "", QStringLiteral("없는사람")));
  EXPECT_EQ(day("2026.06.01").memo, QStringLiteral("(생일)홍길동\r\n(생일)홍길"));
  // STR1 must follow the memo on removal too, not just when lines are added.
  EXPECT_EQ(day("2026.06.01").str1, QStringLiteral("(생일)홍길동,(생일)홍길"));

  // The last lines gone, the day loses its row.
  ASSERT_TRUE(remove("2026.06.01", QStringLiteral("생일"), "", QStringLiteral("홍길")));
  ASSERT_TRUE(remove("2026.06.01", QStringLiteral("생일"), "", QStringLiteral("홍길동")));
  EXPECT_FALSE(day("2026.06.01").exists);
  // A new line starts a fresh row (the deleted one stays deleted).
  ASSERT_TRUE(add("2026.06.01", QStringLiteral("생일"), "", QStringLiteral("홍길동")));
  EXPECT_EQ(day("2026.06.01").rows, 1);
}

// A year without a planner table has nothing to remove: no table (nor its memo and
// index files) is made for it.
TEST_F(AnniversaryPlanner, RemovingFromAMissingYearCreatesNoTable) {
  // Returns true although the year has no table: nothing to remove counts as done.
  ASSERT_TRUE(remove("2031.01.02", QStringLiteral("생일"), "", QStringLiteral("홍길동")));
  for (const char* file : {"TIME/KV2031.DBF", "TIME/KV2031.DBT", "TIME/KV2031.NSX"})
    EXPECT_FALSE(QFileInfo::exists(data.file(file))) << file;
  EXPECT_FALSE(YearPlannerTableExists(data.path(), 2031));
  // A year that has its table is still looked into.
  ASSERT_TRUE(add("2031.01.02", QStringLiteral("생일"), "", QStringLiteral("홍길동")));
  EXPECT_TRUE(YearPlannerTableExists(data.path(), 2031));
  ASSERT_TRUE(remove("2031.01.02", QStringLiteral("생일"), "", QStringLiteral("홍길동")));
  EXPECT_FALSE(day("2031.01.02").memo.contains(QStringLiteral("홍길동")));
}

TEST_F(AnniversaryPlanner, DaysOfAwkwardDates) {
  // Gives an empty text when the lunar date cannot be converted, the same answer PlannerDayOf
  // gives for a day it cannot place.
  auto solarOf = [](int y, int m, int d, bool leapMonth = false) {
    const auto s = lunar::toSolar({y, m, d, leapMonth});
    return s ? s->toString("yyyy.MM.dd") : QString();
  };
  // A lunar month of 29 days in 2026, for day 30.
  int shortMonth = 0;
  // The month is searched for instead of written down, and the loop stops at the first one found.
  // The assertion after it keeps the day 30 case from running with month 0.
  for (int m = 1; m <= 12 && !shortMonth; ++m)
    if (lunar::monthLength(2026, m, false) == 29) shortMonth = m;
  ASSERT_NE(shortMonth, 0);
  // The month is padded to two digits: month 2 would give 2026.02.30.
  const QString day30 = QString("2026.%1.30").arg(shortMonth, 2, 10, QLatin1Char('0'));

  struct Case {
    QString date, calendar, day;
  };
  const Case cases[] = {
      {"2026.02.29", QStringLiteral("양"), "2026.02.28"},  // no 29 February in 2026
      {"2028.02.29", QStringLiteral("양"), "2028.02.29"},
      {"2026.03.07", "  ", "2026.03.07"},                  // calendar not given: solar
      {"2026.01.01", QStringLiteral("음"), solarOf(2026, 1, 1)},
      {day30, QStringLiteral("음"), solarOf(2026, shortMonth, 29)},  // day 30 it lacks: its last day
      {"2025.12.20", QStringLiteral("음"), solarOf(2025, 12, 20)},   // falls in January 2026
      {"1850.01.01", QStringLiteral("음"), ""},                      // outside the lunar table
      {"2026.13.01", QStringLiteral("양"), ""},
      {"    .  .  ", QStringLiteral("양"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PlannerDayOf(c.date, c.calendar), c.day) << c.date.toStdString();
  // The expected lunar days come from the same calendar functions, so this confirms separately
  // that the December case really crosses into the next year.
  EXPECT_TRUE(solarOf(2025, 12, 20).startsWith("2026."));
  // A leap month is not recorded with an anniversary: the ordinary month is meant.
  const int leap = lunar::leapMonth(2025);
  // Zero means a year without a leap month, and then the check below would test nothing.
  ASSERT_NE(leap, 0);
  EXPECT_EQ(PlannerDayOf(QString("2025.%1.10").arg(leap, 2, 10, QLatin1Char('0')), QStringLiteral("음")),
            solarOf(2025, leap, 10, false));
}

// The table is chosen by the solar year, here 2026 for a date recorded in 2025, so no 2025 table
// may appear. Removal takes the recorded lunar date as well and must convert it the same way to
// find the line.
TEST_F(AnniversaryPlanner, LunarLinesGoToTheTableOfTheirSolarDay) {
  const QString solar = PlannerDayOf("2025.12.20", QStringLiteral("음"));
  ASSERT_TRUE(solar.startsWith("2026."));
  ASSERT_TRUE(add("2025.12.20", QStringLiteral("제사"), "", QStringLiteral("홍길동"), QStringLiteral("음")));
  EXPECT_EQ(day(solar).memo, QStringLiteral("(제사)홍길동"));
  EXPECT_FALSE(QFileInfo(data.file("TIME/KV2025.DBF")).exists());
  ASSERT_TRUE(remove("2025.12.20", QStringLiteral("제사"), "", QStringLiteral("홍길동"), QStringLiteral("음")));
  EXPECT_FALSE(day(solar).exists);

  // 29 February in a year without it: added and removed on 28 February.
  ASSERT_TRUE(add("2026.02.29", QStringLiteral("생일"), "", QStringLiteral("윤달생")));
  EXPECT_EQ(day("2026.02.28").memo, QStringLiteral("(생일)윤달생"));
  ASSERT_TRUE(remove("2026.02.29", QStringLiteral("생일"), "", QStringLiteral("윤달생")));
  EXPECT_FALSE(day("2026.02.28").exists);
}

// The error text must name the refused date. An empty day read as a year would give 0, so a table
// under either spelling of year zero would show that the refusal came too late.
TEST_F(AnniversaryPlanner, RefusesDatesItCannotPlace) {
  QString error;
  EXPECT_FALSE(PostPlannerLine("A", "1850.01.01", QStringLiteral("생일"), "", QStringLiteral("홍길동"),
                               QStringLiteral("음"), data.path(), &error));
  EXPECT_TRUE(error.contains("1850.01.01"));
  EXPECT_FALSE(QFileInfo(data.file("TIME/KV0.DBF")).exists());
  EXPECT_FALSE(QFileInfo(data.file("TIME/KV0000.DBF")).exists());
}

TEST_F(AnniversaryPlanner, ALockedDayFailsAndStaysAsItWas) {
  ASSERT_TRUE(add("2026.07.07", QStringLiteral("생일"), "", QStringLiteral("홍길동")));
  // A second data set on the same table plays the other user. It finds the day's row and holds its
  // record lock while the delete is tried.
  DataSet other;
  OpenYearPlannerTable(data.path(), other, false, false, 2026);
  ASSERT_TRUE(other.cursor().seek("2026.07.07"));
  other.cursor().lockRecord();
  // The lock must surface as an exception and not as a false result, which is what a date that
  // cannot be placed gives.
  EXPECT_THROW(PostPlannerLine("D", "2026.07.07", QStringLiteral("생일"), "", QStringLiteral("홍길동"),
                               QStringLiteral("양"), data.path(), nullptr, 100),
               xbase::Error);
  // Once the lock is released, the read shows that the failed delete left the line whole.
  other.cursor().unlockRecord();
  EXPECT_EQ(day("2026.07.07").memo, QStringLiteral("(생일)홍길동"));
}
