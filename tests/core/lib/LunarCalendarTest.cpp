/*
 * Checks solar and lunar date conversion on two levels: text functions that take a mode and a leap
 * flag they can change, and typed functions that carry the leap flag inside the date and answer
 * with an empty optional when there is no result. Hand-picked dates pin down month borders, range
 * ends and bad input. The year table behind the conversion is then tested for consistency with
 * itself, and a walk over two centuries of days ties both levels together. The last test covers
 * the names given to lunar years.
 */
#include "core/lib/Clock.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/LunarCalendar.h"

#include <gtest/gtest.h>

#include <ostream>

// Failure messages show texts, not UTF-16 code units.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Decodes the literal as UTF-8, which the Hangul and Hanja names below need to compare equal.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Mode "N": solar to lunar (the leap flag is the result's); "R": lunar to solar (the
// leap flag is left as it was).
struct ConversionCase {
  const char* text;
  const char* mode;
  // "0000.00.00" is the answer for rejected input, so a row that wants it expects a refusal, not a
  // date.
  const char* want;
  // Value of the flag before the call. Where it differs from leapAfter, the row proves that the
  // function writes the flag; where a rejected row has true on both sides, it proves that the flag
  // was left alone.
  bool leapBefore;
  bool leapAfter;
  const char* why;
};

// Lunar to solar has to count a leap month that lies before the date. In 2012 the third month
// starts on 22 March; its 30 days lead to 21 April and the 30 days of the leap third month to 21
// May, which is the fourth month's first day. A day 30 that the month lacks falls back to its last
// day, but day 0, day 31 and months 0 and 13 are refused.
const ConversionCase kConversions[] = {
    // The leap third month of 2012.
    {"2012.04.20", "N", "2012.03.30", true, false, "last day of the ordinary third month"},
    {"2012.04.21", "N", "2012.03.01", false, true, "first day of the leap third month"},
    {"2012.05.20", "N", "2012.03.30", false, true, "last day of the leap third month (30 days)"},
    {"2012.05.21", "N", "2012.04.01", true, false, "fourth month after the leap month"},
    {"2012.04.01", "R", "2012.05.21", false, false, "the leap month's days are counted"},
    {"2012.03.01", "R", "2012.03.22", true, true, "lunar to solar neither reads nor writes the flag"},
    // Lunar 2015 ends with a 29-day twelfth month; Seollal 2016 fell on 8 February.
    {"2016.02.07", "N", "2015.12.29", false, false, "last day of lunar 2015, reached from the year before"},
    {"2016.02.08", "N", "2016.01.01", false, false, "Seollal 2016"},
    {"2015.12.30", "R", "2016.02.07", false, false, "no 30th in lunar 2015's twelfth month: its last day"},
    // Rows of the table: lunar date of 1 January and solar New Year.
    {"1902.01.01", "N", "1901.11.22", false, false, "1902: lunar date of 1 January"},
    {"1984.01.01", "N", "1983.11.29", false, false, "1984: lunar date of 1 January"},
    {"2012.01.01", "N", "2011.12.08", false, false, "2012: lunar date of 1 January"},
    {"1902.01.01", "R", "1902.02.08", false, false, "1902: New Year"},
    {"1984.01.01", "R", "1984.02.02", false, false, "1984: New Year"},
    {"2012.01.01", "R", "2012.01.23", false, false, "2012: New Year"},
    // 1984: leap tenth month.
    {"1984.11.23", "N", "1984.10.01", false, true, "1984 leap tenth month"},
    {"1984.12.22", "N", "1984.11.01", false, false, "1984 eleventh month"},
    {"1984.11.01", "R", "1984.12.22", false, false, "1984 eleventh month counts the leap tenth"},
    // Recent leap months and holidays.
    {"2020.05.22", "N", "2020.04.30", false, false, "2020 fourth month"},
    {"2020.05.23", "N", "2020.04.01", false, true, "2020 leap fourth month"},
    {"2023.03.22", "N", "2023.02.01", false, true, "2023 leap second month"},
    {"2023.04.19", "N", "2023.02.29", false, true, "2023 leap second month (29 days), last day"},
    {"2023.04.20", "N", "2023.03.01", true, false, "2023 third month"},
    {"2025.07.25", "N", "2025.06.01", false, true, "2025 leap sixth month"},
    {"2025.06.01", "R", "2025.06.25", false, false, "2025 ordinary sixth month"},
    {"2024.01.01", "R", "2024.02.10", false, false, "Seollal 2024"},
    {"2025.01.01", "R", "2025.01.29", false, false, "Seollal 2025"},
    {"2026.01.01", "R", "2026.02.17", false, false, "Seollal 2026"},
    {"2024.08.15", "R", "2024.09.17", false, false, "Chuseok 2024"},
    {"2025.08.15", "R", "2025.10.06", false, false, "Chuseok 2025"},
    {"2017.01.01", "N", "2016.12.04", false, false, "a year beyond the old table"},
    // 2017: the published calendar has a 29-day first and a 30-day second month, ICU the
    // other way round; the published one holds.
    {"2017.02.25", "N", "2017.01.29", false, false, "2017: last day of the first month"},
    {"2017.02.26", "N", "2017.02.01", false, false, "2017: second month begins (ICU: 01.30)"},
    {"2017.03.27", "N", "2017.02.30", false, false, "2017: the second month has 30 days"},
    {"2017.03.28", "N", "2017.03.01", false, false, "2017: third month"},
    {"2017.02.01", "R", "2017.02.26", false, false, "2017: second month, lunar to solar"},
    {"2017.01.30", "R", "2017.02.25", false, false, "2017: no 30th in the first month: its last day"},
    {"2017.06.24", "N", "2017.05.01", false, true, "2017 leap fifth month"},
    // 1987: leap sixth month.
    {"1987.07.25", "N", "1987.06.30", false, false, "1987 sixth month"},
    {"1987.07.26", "N", "1987.06.01", false, true, "1987 leap sixth month"},
    {"1987.08.24", "N", "1987.07.01", true, false, "1987 seventh month"},
    // Range ends.
    {"1901.01.01", "N", "1900.11.11", false, false, "first solar day: lunar year 1900"},
    {"1901.02.19", "N", "1901.01.01", false, false, "New Year 1901"},
    {"1901.01.01", "R", "1901.02.19", false, false, "first lunar day asked for"},
    {"2100.12.31", "N", "2100.12.01", false, false, "last solar day"},
    {"2100.12.29", "R", "2101.01.28", false, false, "last lunar day: its solar day lies in 2101"},
    {"1900.12.31", "N", "0000.00.00", true, true, "before the range; flag unchanged"},
    {"2101.01.01", "N", "0000.00.00", true, true, "after the range"},
    {"1900.12.01", "R", "0000.00.00", false, false, "lunar year before the range"},
    {"2101.01.01", "R", "0000.00.00", false, false, "lunar year after the range"},
    // Invalid input.
    {"2012.13.01", "R", "0000.00.00", false, false, "lunar month 13"},
    {"2012.00.10", "R", "0000.00.00", false, false, "lunar month 0"},
    {"2012.05.31", "R", "0000.00.00", false, false, "lunar day 31"},
    {"2012.05.00", "R", "0000.00.00", false, false, "lunar day 0"},
    {"2012.02.30", "R", "2012.03.21", false, false, "day 30 of a 29-day month: its last day"},
    {"2012.02.29", "R", "2012.03.21", false, false, "day 29 of that month"},
    {"2012.13.01", "N", "0000.00.00", true, true, "solar month 13"},
    {"2012.02.30", "N", "2012.02.08", false, false, "solar day past the month's end: its last day"},
    {"2012.01.32", "N", "0000.00.00", false, false, "solar day 32"},
    {"", "N", "0000.00.00", true, true, "empty text"},
    {"    .  .  ", "N", "0000.00.00", false, false, "empty date mask"},
    {"20a2.05.01", "N", "0000.00.00", false, false, "letters in the year"},
    {"2012", "R", "0000.00.00", false, false, "year only"},
    {"2012.4", "N", "0000.00.00", false, false, "half-typed"},
    {"2012.05.21", "n", "2012.07.10", false, false, "any mode but \"N\" converts lunar to solar"},
};

TEST(LunarCalendar, ConversionTable) {
  for (const ConversionCase& c : kConversions) {
    // A fresh copy per row, because the call may overwrite it and the table is const.
    bool leap = c.leapBefore;
    EXPECT_EQ(ConvertLunarDate(q(c.text), leap, q(c.mode)), q(c.want)) << c.text << " " << c.mode << ": " << c.why;
    EXPECT_EQ(leap, c.leapAfter) << c.text << " " << c.mode << ": " << c.why;
    // The second function gets its own copy, so it starts from the row's flag and not from what
    // the first call left behind. Its text is compared, its final flag is not.
    bool leap2 = c.leapBefore;
    EXPECT_EQ(ConvertLunarSolar(q(c.text), leap2, q(c.mode)), q(c.want)) << c.text;
  }
}

// Sets the clock to a day far from the dates converted. Both a refused and a valid date must give
// the same answers as in the table above, so nothing of the current date may slip in to replace a
// bad month.
TEST(LunarCalendar, DoesNotDependOnToday) {
  appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(1950, 3, 3), QTime(9, 0))));
  bool leap = false;
  EXPECT_EQ(ConvertLunarDate(q("2012.13.01"), leap, q("N")), q("0000.00.00"));
  EXPECT_EQ(ConvertLunarDate(q("2012.05.21"), leap, q("N")), q("2012.04.01"));
  // The clock outlives this test, so the fixed one is taken out again. The checks above are EXPECT
  // and not ASSERT, which would return on failure and skip this line.
  appclock::install(nullptr);
}

// Proves the rows against each other: a New Year plus the lengths of that year's months must land
// on the next row's New Year. A wrong month length or leap month therefore shows up in the year
// where it stands.
TEST(LunarCalendar, TableIsContinuous) {
  // 1900 to 2100 inclusive makes 201 rows. ASSERT, because the loop below indexes the table by
  // this count.
  ASSERT_EQ(lunar::kYearRowCount, 201);
  EXPECT_EQ(lunar::kYearRows[0].year, 1900);
  for (int i = 0; i < lunar::kYearRowCount; ++i) {
    const lunar::YearRow& row = lunar::kYearRows[i];
    const QDate newYear(row.year, row.newYearMonth, row.newYearDay);
    // ASSERT, since comparing or adding days to an invalid date would only produce misleading
    // follow-up failures.
    ASSERT_TRUE(newYear.isValid()) << row.year;
    EXPECT_GE(newYear, QDate(row.year, 1, 21)) << row.year;
    EXPECT_LE(newYear, QDate(row.year, 2, 20)) << row.year;
    EXPECT_LE(row.leapMonth, 12) << row.year;
    // Bits 0 to 12 may be used, thirteen in all, which is the number of months in a leap year.
    EXPECT_EQ(row.longMonths >> 13, 0) << row.year;
    if (row.leapMonth == 0) {
      // A year without a leap month has twelve months, so the thirteenth bit must stay clear.
      EXPECT_EQ((row.longMonths >> 12) & 1, 0) << row.year;
    }
    int days = 0;
    for (int m = 1; m <= 12; ++m) days += lunar::monthLength(row.year, m, false);
    // Without a leap month this asks for leap month 0, which must count as 0 days; 29 or 30 extra
    // days would miss the next New Year.
    days += lunar::monthLength(row.year, row.leapMonth, true);
    // Months have 29 or 30 days: six of each make 354, and a thirteenth month brings the sum to
    // 383 or more.
    EXPECT_TRUE(days == 353 || days == 354 || days == 355 || days == 383 || days == 384 || days == 385)
        << row.year << " has " << days << " days";
    // The last row has no successor, so its length is held only by the check above.
    if (i + 1 < lunar::kYearRowCount) {
      const lunar::YearRow& next = lunar::kYearRows[i + 1];
      EXPECT_EQ(next.year, row.year + 1);
      // For example, 10 February 2024 plus 354 days is 29 January 2025, and that plus 384 days,
      // with the leap sixth month, is 17 February 2026.
      EXPECT_EQ(newYear.addDays(days), QDate(next.year, next.newYearMonth, next.newYearDay)) << row.year;
    }
  }
}

// A leap month of 0 means that the year has none. Questions outside the table, or for a month that
// does not exist, are answered with 0 too, so a caller can add up lengths without checking first.
TEST(LunarCalendar, LeapMonthsOfRecentYears) {
  const struct { int year; int leap; } cases[] = {
      {2012, 3}, {2014, 9}, {2017, 5}, {2020, 4}, {2023, 2}, {2025, 6}, {2028, 5}, {2033, 11},
      {2052, 8}, {2055, 6}, {2077, 4}, {2021, 0}, {2024, 0}};
  for (const auto& c : cases) EXPECT_EQ(lunar::leapMonth(c.year), c.leap) << c.year;
  EXPECT_EQ(lunar::monthLength(2012, 3, true), 30);
  EXPECT_EQ(lunar::monthLength(2012, 4, true), 0);  // no leap fourth month in 2012
  EXPECT_EQ(lunar::monthLength(2012, 13, false), 0);
  EXPECT_EQ(lunar::monthLength(2101, 1, false), 0);
  EXPECT_EQ(lunar::leapMonth(1899), 0);
}

// Unlike the text form, the typed form can name a day in a leap month, and it refuses a day the
// month lacks instead of moving to the last one: 30 January of lunar 2017 is empty here but
// 2017.02.25 in text.
TEST(LunarCalendar, TypedConversionWithLeapMonth) {
  EXPECT_EQ(lunar::toSolar({2012, 3, 1, true}), QDate(2012, 4, 21));
  EXPECT_EQ(lunar::toSolar({2020, 4, 1, true}), QDate(2020, 5, 23));
  EXPECT_EQ(lunar::toSolar({2012, 4, 1, true}), std::nullopt);   // 2012 has no leap fourth month
  EXPECT_EQ(lunar::toSolar({2017, 1, 30, false}), std::nullopt);  // 29-day month
  EXPECT_EQ(lunar::toSolar({1899, 1, 1, false}), std::nullopt);
  EXPECT_EQ(lunar::toLunar(QDate(1900, 1, 30)), std::nullopt);  // before the table's first New Year
  // The last lunar day of 2100 falls on 28 January 2101, so this is the first day outside.
  EXPECT_EQ(lunar::toLunar(QDate(2101, 1, 29)), std::nullopt);  // after its last day
  EXPECT_EQ(lunar::toLunar(QDate()), std::nullopt);
  const lunar::LunarDate leap{2023, 2, 29, true};
  EXPECT_EQ(lunar::toLunar(QDate(2023, 4, 19)), leap);
}

// Every solar day of the range converts to a lunar date and back; consecutive days give
// consecutive lunar dates.
TEST(LunarCalendar, RoundTripEveryDay) {
  // Empty on the first day, so the check for consecutive dates starts with the second.
  std::optional<lunar::LunarDate> previous;
  int leapDays = 0;
  for (QDate day(1901, 1, 1); day <= QDate(2100, 12, 31); day = day.addDays(1)) {
    const std::optional<lunar::LunarDate> l = lunar::toLunar(day);
    // ASSERT guards the dereference below and stops at the first bad day instead of reporting tens
    // of thousands.
    ASSERT_TRUE(l) << day.toString(Qt::ISODate).toStdString();
    ASSERT_EQ(lunar::toSolar(*l), day) << day.toString(Qt::ISODate).toStdString();
    if (previous) {
      // The leap flag is compared as well, since the third month and a leap third month share
      // their number.
      const bool nextDay = l->year == previous->year && l->month == previous->month && l->leap == previous->leap &&
                           l->day == previous->day + 1;
      // Accepts a change of month only after day 29 or 30. Which month follows is not looked at
      // here; the way back through toSolar settles that.
      const bool newMonth = l->day == 1 && (previous->day == 29 || previous->day == 30);
      ASSERT_TRUE(nextDay || newMonth) << day.toString(Qt::ISODate).toStdString();
    }
    if (l->leap) ++leapDays;

    // The text functions agree; a leap-month day cannot be asked for in text.
    bool leap = !l->leap;
    // The flag goes in as the opposite of the right answer, so a call that fails to set it is
    // caught by the next check.
    const QString lunarText = ConvertLunarDate(DateToText(day), leap, q("N"));
    ASSERT_EQ(leap, l->leap);
    ASSERT_EQ(lunarText, QString::asprintf("%04d.%02d.%02d", l->year, l->month, l->day));
    // 1 January to 18 February 1901 belong to lunar 1900, which the text form refuses on the way
    // back.
    if (!l->leap && l->year >= lunar::kFirstYear) {
      ASSERT_EQ(ConvertLunarDate(lunarText, leap, q("R")), DateToText(day)) << lunarText.toStdString();
    }
    previous = l;
  }
  // About 7 leap months in 19 years, 29 or 30 days each.
  EXPECT_GT(leapDays, 200 * 7 / 19 * 29 - 300);
  // Integer division gives 73 leap months, so the bounds are 73 * 29 - 300 = 1817 and 73 * 30 +
  // 300 = 2490. The wide margin still catches a flag that is stuck or lost.
  EXPECT_LT(leapDays, 200 * 7 / 19 * 30 + 300);
}

// The year is taken as written, with no conversion: 1984.01.01 is named after 1984, although that
// solar day lies in lunar 1983. Names repeat after 60 years and animals after 12, so 2012, 28
// years after the cycle's start in 1984, gets the fifth animal (28 mod 12 = 4), as does 2024 (40
// mod 12 = 4).
TEST(LunarCalendar, CycleAndZodiacNames) {
  const struct { const char* text; const char* cycle; const char* zodiac; } cases[] = {
      {"1984.01.01", "갑자(甲子)년", "쥐"},   {"1985.06.01", "을축(乙丑)년", "소"},
      {"2012.03.01", "임진(壬辰)년", "용"},   {"2024.12.30", "갑진(甲辰)년", "용"},
      {"2025.06.01", "을사(乙巳)년", "뱀"},   {"2043.01.01", "계해(癸亥)년", "돼지"},
      {"1900.11.11", "경자(庚子)년", "쥐"},   {"2100.12.29", "경신(庚申)년", "원숭이"},
      {"1987.06.01", "정묘(丁卯)년", "토끼"}, {"0000.00.00", "", ""},
      {"", "", ""},                           {"abcd", "", ""},
  };
  // Text without a usable year gives empty names. That includes "0000.00.00", so the result of a
  // refused conversion can be passed straight on.
  for (const auto& c : cases) {
    EXPECT_EQ(GetCycleName(q(c.text)), q(c.cycle)) << c.text;
    EXPECT_EQ(GetZodiacName(q(c.text)), q(c.zodiac)) << c.text;
  }
}

}  // namespace
