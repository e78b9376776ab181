#pragma once
// Date and time texts of the system: dates "YYYY.MM.DD" (an empty date is the mask
// "    .  .  "), times "HH:MM" or "HH:MM:SS". Parts of texts are read leniently (blanks
// and stray characters read as 0), so half-typed input never fails. "Today" and "now"
// come from appclock::get().

#include <QDate>
#include <QString>
#include <optional>

// The empty date as it stands in tables and masked fields.
inline constexpr char kEmptyDateText[] = "    .  .  ";

// The numbers of a "YYYY.MM.DD" text: year from characters 1-4, month from 6-7, day
// from 9-10, each read leniently (blanks, stray characters or nothing give 0).
struct DateTextFields {
  int year = 0;
  int month = 0;
  int day = 0;
};
DateTextFields ReadDateTextFields(const QString& text);

// The date as "YYYY.MM.DD"; an invalid date gives the empty date mask.
QString DateToText(const QDate& date);

// The date of "YYYY.MM.DD" (year: characters 1-4, month: 6-7, day: 9-10). A day past the
// month's end becomes its last day (2023.02.30 is 28 February). Nothing when the year,
// month or day is 0, the month is above 12 or the day is 32 or more.
std::optional<QDate> ParseDateText(const QString& text);
// As ParseDateText, but today where that gives nothing.
QDate TextToDate(const QString& text);

// The day after the text's date, as "YYYY.MM.DD".
QString NextDayText(const QString& text);

int YearOfDate(const QDate& date);
int MonthOfDate(const QDate& date);
int DayOfDate(const QDate& date);

// One syllable of "일월화수목금토" (Sunday "일" ... Saturday "토"); empty for an invalid date.
QString WeekdayName(const QDate& date);

// The number of days of the text's month as two characters ("31", "28", "29", "30");
// empty when the month (characters 6-7) is not 1 to 12.
QString DaysInMonthText(const QString& text);

// Completes a typed date: "년"/"월" and "-"/"/" become ".", "일" is dropped, and month
// and day without a year get the current year (3.7 -> YYYY.03.07, 24.12.25 ->
// 2024.12.25, 2024.3.7 -> 2024.03.07). A text that cannot be completed to ten
// characters comes back exactly as given. No calendar check is made.
QString NormalizeDateText(const QString& text);

// The time from "from" to "to" as "HH:MM:SS", across midnight when "to" is earlier;
// "12:00:00" when either text, trimmed, is shorter than 4 characters.
QString ElapsedTimeText(const QString& from, const QString& to);
// A + B and A - B as "HH:MM:SS"; hours are not wrapped at 24 (20:00 + 10:00 is
// "30:00:00"). A negative difference is written with a leading "-".
QString AddTimeText(const QString& a, const QString& b);
QString SubtractTimeText(const QString& a, const QString& b);

// Minutes from date A, time A to date B, time B. Dates are "YYYY.MM.DD" (when date A has
// ten characters) or "MM.DD": those get the current year, the previous year for A when
// B sorts before A (a span over New Year), and both the previous year when B would
// otherwise lie after today. Times are "HH:MM".
qint64 MinutesBetweenTimes(const QString& dateA, const QString& timeA, const QString& dateB,
                           const QString& timeB);
