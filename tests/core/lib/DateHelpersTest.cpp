/*
 * Checks the helpers that read, complete and calculate with dates and times typed as text. Much of
 * what they return depends on the current day, which they take from appclock, so the fixture
 * installs a fixed clock and removes it afterwards. The tests are mostly tables of input and
 * expected result, and the odd inputs matter most: empty masks, half-typed text and impossible
 * days each have a defined answer that callers get instead of an error.
 */
#include "core/lib/Clock.h"
#include "core/lib/DateHelpers.h"

#include <gtest/gtest.h>

#include <ostream>

// Failure messages show texts, not UTF-16 code units.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// The literals hold Korean and full-width characters, so they must be decoded as UTF-8.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// "Today" is Saturday 15 June 2024, 10:30.
class DateHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2024, 6, 15), QTime(10, 30))));
  }
  void TearDown() override { appclock::install(nullptr); }
  // Must stay the same day as the clock set in SetUp, because TextToDate's fallback is compared
  // with it.
  const QDate today{2024, 6, 15};
};

TEST_F(DateHelpers, TextToDate) {
  // Two kinds of bad day are kept apart: up to 31 it is cut to the month's last day (2023.02.30
  // gives the 28th), while 0 or 32 makes the whole text unreadable and gives today.
  const struct { const char* text; QDate want; const char* why; } cases[] = {
      {"2024.12.31", QDate(2024, 12, 31), "plain date"},
      {"2023.02.30", QDate(2023, 2, 28), "day past the month's end: its last day"},
      {"2024.02.30", QDate(2024, 2, 29), "leap year"},
      {"2100.02.29", QDate(2100, 2, 28), "2100 is no leap year"},
      {"2000.02.30", QDate(2000, 2, 29), "2000 is a leap year"},
      {"2023.02.5", QDate(2023, 2, 5), "one-digit day is not taken as past the month's end"},
      {"2023.01.4 ", QDate(2023, 1, 4), "trailing blank"},
      {"2024. 3. 7", QDate(2024, 3, 7), "blanks for leading zeros"},
      {"2024.13.01", QDate(2024, 6, 15), "month 13: today"},
      {"2024.00.10", QDate(2024, 6, 15), "month 0: today"},
      {"2024.01.00", QDate(2024, 6, 15), "day 0: today"},
      {"2024.01.32", QDate(2024, 6, 15), "day 32: today"},
      {"0000.01.01", QDate(2024, 6, 15), "year 0: today"},
      {"", QDate(2024, 6, 15), "empty: today"},
      {"    .  .  ", QDate(2024, 6, 15), "empty date mask: today"},
      {"2024.0", QDate(2024, 6, 15), "half-typed: today"},
      {"abcd.ef.gh", QDate(2024, 6, 15), "letters: today"},
      {"２０２４.０１.０１", QDate(2024, 6, 15), "full-width digits are not read: today"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToDate(q(c.text)), c.want) << c.text << ": " << c.why;
    // TextToDate hides a failure by returning today, so ParseDateText must be empty exactly there.
    // A text naming today itself would give the same date without failing, hence the second
    // condition.
    EXPECT_EQ(ParseDateText(q(c.text)).has_value(), c.want != today || QString(c.text) == "2024.06.15") << c.text;
  }
}

TEST_F(DateHelpers, DateTextAndParts) {
  EXPECT_EQ(DateToText(QDate(2024, 3, 7)), q("2024.03.07"));
  EXPECT_EQ(DateToText(QDate(987, 12, 25)), q("0987.12.25"));
  EXPECT_EQ(DateToText(QDate()), q("    .  .  "));
  EXPECT_EQ(NextDayText(q("2024.02.28")), q("2024.02.29"));
  EXPECT_EQ(NextDayText(q("2023.12.31")), q("2024.01.01"));
  // The day is cut to 28 February first and then moved on by one, which gives 1 March.
  EXPECT_EQ(NextDayText(q("2023.02.30")), q("2023.03.01"));
  EXPECT_EQ(NextDayText(q("garbage")), q("2024.06.16"));
  EXPECT_EQ(YearOfDate(QDate(2024, 3, 7)), 2024);
  EXPECT_EQ(MonthOfDate(QDate(2024, 3, 7)), 3);
  EXPECT_EQ(DayOfDate(QDate(2024, 3, 7)), 7);
  // Each part is read up to its first non-digit, so "1x" is month 1, and the blank before 9 is
  // skipped.
  const DateTextFields f = ReadDateTextFields(q("2024.1x. 9"));
  EXPECT_EQ(f.year, 2024);
  EXPECT_EQ(f.month, 1);
  EXPECT_EQ(f.day, 9);
}

TEST_F(DateHelpers, WeekdayName) {
  const char* want[] = {"일", "월", "화", "수", "목", "금", "토"};
  // 16 June 2024 is a Sunday, so i = 0 meets the first name and the seven days cover the whole
  // list.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(WeekdayName(QDate(2024, 6, 16).addDays(i)), q(want[i])) << i;
  EXPECT_EQ(WeekdayName(QDate(1901, 1, 1)), q("화"));
  EXPECT_EQ(WeekdayName(QDate()), QString());
}

TEST_F(DateHelpers, DaysInMonthText) {
  // Only year and month count, so "2024.1" is enough. Unlike TextToDate, a bad month gives empty
  // text and not today's month. 1900 and 2100 have 28 days in February, 2000 has 29.
  const struct { const char* text; const char* want; } cases[] = {
      {"2024.02.01", "29"}, {"2023.02.01", "28"}, {"2000.02.15", "29"}, {"1900.02.01", "28"},
      {"2100.02.01", "28"}, {"2024.04.30", "30"}, {"2024.12.01", "31"}, {"2024.1", "31"},
      {"2024.13.01", ""},   {"2024.00.01", ""},   {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DaysInMonthText(q(c.text)), q(c.want)) << c.text;
}

TEST_F(DateHelpers, NormalizeDateText) {
  // A missing year comes from the clock, a missing day becomes 01 and a two-digit year gets 20 in
  // front. Text that cannot be completed comes back unchanged, so a caller cannot take the result
  // for a valid date.
  const struct { const char* text; const char* want; } cases[] = {
      {"3.7", "2024.03.07"},           {"3.17", "2024.03.17"},         {"12.7", "2024.12.07"},
      {"12.17", "2024.12.17"},         {"2023.05", "2023.05.01"},      {"2023.05.", "2023.05.01"},
      {"24.12.25", "2024.12.25"},      {"2023.5.7", "2023.05.07"},     {"2023.5.17", "2023.05.17"},
      {"2023.05.7", "2023.05.07"},     {"2023.05.17", "2023.05.17"},   {"3월7일", "2024.03.07"},
      {"12월25일", "2024.12.25"},      {"2023년5월7일", "2023.05.07"}, {"2023-05-07", "2023.05.07"},
      {"2023/5/7", "2023.05.07"},      {"3-7", "2024.03.07"},          {"  3.7  ", "2024.03.07"},
      {" 2023.13.45 ", "2023.13.45"},  // no calendar check
      {"    .  .  ", "    .  .  "},    // cannot be completed: returned exactly as given
      {"2024.  .  ", "2024.  .01"},  // a year and a final "." (the day's blanks trimmed)    {"12월 25일", "12월 25일"},     {"", ""},
      {"abc", "abc"},                  {"3.", "3."},                   {"20240307", "20240307"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeDateText(q(c.text)), q(c.want)) << c.text;
}

TEST_F(DateHelpers, TimeTexts) {
  // Elapsed time adds a day when the end is before the start: 00:15 minus 23:30 is -1395 minutes,
  // plus 1440 is 45. Subtraction keeps the minus sign instead, and unreadable elapsed input gives
  // 12:00:00.
  const struct { const char* fn; const char* a; const char* b; const char* want; } cases[] = {
      {"elapsed", "23:30", "00:15", "00:45:00"},       // across midnight
      {"elapsed", "09:00:00", "17:30:15", "08:30:15"},
      {"elapsed", "10:00", "10:00", "00:00:00"},
      {"elapsed", "10:00:30", "10:00", "23:59:30"},
      {"elapsed", "abc", "10:00", "12:00:00"},         // shorter than 4 characters
      {"elapsed", "10:00", " 9 ", "12:00:00"},
      {"elapsed", "", "", "12:00:00"},
      {"elapsed", "  :  ", "10:00", "12:00:00"},       // empty time mask
      {"add", "20:00", "10:00", "30:00:00"},           // hours not wrapped
      {"add", "23:30", "01:00", "24:30:00"},
      {"add", "12:34:56", "00:00:04", "12:35:00"},
      {"add", "99:00", "10:00", "10:00:00"},           // 109 hours keep their first two digits
      {"add", "", "", "00:00:00"},
      {"sub", "10:00", "08:30", "01:30:00"},
      {"sub", "08:30", "10:00", "-01:30:00"},
      {"sub", "24:00:00", "00:00:01", "23:59:59"},
  };
  for (const auto& c : cases) {
    const QString a = q(c.a), b = q(c.b);
    // Any fn other than "elapsed" and "add" runs SubtractTimeText, so a misspelt name would test
    // the wrong function.
    const QString got = QString(c.fn) == "elapsed" ? ElapsedTimeText(a, b)
                        : QString(c.fn) == "add"   ? AddTimeText(a, b)
                                                   : SubtractTimeText(a, b);
    EXPECT_EQ(got, q(c.want)) << c.fn << " " << c.a << " " << c.b;
  }
}

TEST_F(DateHelpers, MinutesBetweenTimes) {
  // Dates without a year get the latest one that does not put them after today. With today at 15
  // June 2024, 12.31 is in 2023 and 01.01 in 2024, so 23:50 to 00:10 is 20 minutes.
  const struct { const char* da; const char* ta; const char* db; const char* tb; qint64 want; const char* why; } cases[] = {
      {"12.31", "23:50", "01.01", "00:10", 20, "over New Year"},
      {"06.14", "22:00", "06.15", "06:00", 480, "overnight this year"},
      {"06.15", "08:00", "06.15", "17:30", 570, "same day"},
      {"06.20", "08:00", "06.21", "08:00", 1440, "after today: last year's dates"},
      {"02.28", "12:00", "03.01", "12:00", 2880, "this year's 29 February counts"},
      {"2024.02.28", "12:00", "2024.03.01", "12:00", 2880, "full dates: 2024 has 29 February"},
      {"2024.06.15", "08:00", "2024.06.15", "07:00", -60, "end before start"},
      {"2023.12.31", "23:00", "2024.01.01", "01:00", 120, "full dates over New Year"},
      {"", "", "", "", 0, "nothing typed"},
      {"  .  ", "  :  ", "  .  ", "  :  ", 0, "empty masks"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MinutesBetweenTimes(q(c.da), q(c.ta), q(c.db), q(c.tb)), c.want) << c.da << " " << c.db << ": " << c.why;
}

TEST_F(DateHelpers, TodayComesFromTheClock) {
  // Replaces the fixture's clock halfway, which shows that the day is asked for at each call and
  // not remembered. On 2 January 2031, 12.31 belongs to 2030 and 01.01 to 2031, hence 120 minutes.
  appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2031, 1, 2), QTime(0, 5))));
  EXPECT_EQ(NormalizeDateText(q("3.7")), q("2031.03.07"));
  EXPECT_EQ(TextToDate(q("")), QDate(2031, 1, 2));
  EXPECT_EQ(MinutesBetweenTimes(q("12.31"), q("23:00"), q("01.01"), q("01:00")), 120);
}

}  // namespace
