#pragma once
// Solar/lunar date conversion over the published Korean lunar calendar (Korea Astronomy
// and Space Science Institute), for the years 1901 to 2100.
//
// Text functions work on "YYYY.MM.DD" texts; a lunar date in a leap month is written
// with the number of the month it follows and reported through the is-leap flag.
// Anything outside the covered years, or not a date, converts to "0000.00.00".

#include <QDate>
#include <QString>
#include <optional>

namespace lunar {

// Years a date text may carry for a conversion (solar years for solar to lunar, lunar
// years for lunar to solar). The calendar's year spinner uses the same range.
constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2100;

// The result of a conversion that fails.
inline constexpr char kNoDate[] = "0000.00.00";

// One lunar year of the generated table (LunarTable.cpp).
struct YearRow {
  short year;
  unsigned char newYearMonth;   // solar month and day of lunar New Year (month 1, day 1)
  unsigned char newYearDay;
  unsigned char leapMonth;      // the month followed by a leap month, 0 for none
  unsigned short longMonths;    // 30-day months: bit m-1 for month m, bit 12 for the leap month
};
extern const YearRow kYearRows[];
extern const int kYearRowCount;

struct LunarDate {
  int year = 0;
  int month = 0;   // 1-12; a leap month carries the number of the month it follows
  int day = 0;     // 1-30
  bool leap = false;
  friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

// The lunar date of a solar day; nothing for a day outside the table (lunar years 1900
// to 2100, so solar 1 January 1901 to 31 December 2100 are all covered).
std::optional<LunarDate> toLunar(const QDate& solar);
// The solar day of a lunar date; nothing for a year outside the table, a month outside
// 1-12, a leap month the year does not have, or a day beyond the month's length.
std::optional<QDate> toSolar(const LunarDate& lunar);

// Days of a lunar month (29 or 30), 0 when the year has no such month.
int monthLength(int year, int month, bool leap);
// The month followed by the year's leap month, 0 for none (also outside the table).
int leapMonth(int year);

}  // namespace lunar

// Converts a date text. Mode "N": solar to lunar; is-leap becomes true when the lunar
// date lies in a leap month, false otherwise. Any other mode (callers pass "R"): lunar
// to solar, always of the ordinary month; is-leap is neither read nor written.
// A day past the end of its month is taken as the month's last day (as TextToDate does
// for solar dates). A text whose year lies outside 1901-2100 or that is not a date gives
// "0000.00.00" and leaves is-leap unchanged.
QString ConvertLunarDate(const QString& dateText, bool& isLeap, const QString& mode);
// The same conversion, for callers that have no calendar window at hand.
QString ConvertLunarSolar(const QString& dateText, bool& isLeap, const QString& mode);

// Sexagenary-cycle name of the lunar year of a lunar date text (its first four
// characters), e.g. "갑자(甲子)년" for 1984; empty for a year below 1 ("0000.00.00").
QString GetCycleName(const QString& lunarDateText);
// Zodiac animal of that year, e.g. "쥐" for 1984; empty for a year below 1.
QString GetZodiacName(const QString& lunarDateText);
