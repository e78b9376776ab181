/*
 * Turns date and time texts into numbers and back, filling in or limiting what is incomplete
 * instead of failing. Parts are cut out at fixed character positions and read by lenientInt();
 * dates then pass the range checks of ParseDateText(), and times become seconds, which
 * secondsToTime() writes out again. NormalizeDateText() stands apart: it only moves characters, so
 * its result may still name a day that does not exist. Wherever a date or a year has to be
 * supplied, it comes from the installed clock through today().
 */
#include "core/lib/DateHelpers.h"

#include "core/lib/Clock.h"

#include <limits>

namespace {

// QChar::isDigit() would also accept the digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A number read from part of a date or time text: blanks and stray characters are
// skipped, reading stops at ".", a leading "-" counts; no digits read as 0.
int lenientInt(const QString& text) {
  QString t = text.trimmed();
  const int dot = t.indexOf(QLatin1Char('.'));
  if (dot >= 0) t.truncate(dot);
  QString kept;
  for (int i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    // The sign counts only in first place after trimming: "-5" gives -5, but "3-5" gives 35.
    if (isAsciiDigit(c) || (i == 0 && c == QLatin1Char('-'))) kept += c;
  }
  if (kept.isEmpty() || kept == QLatin1String("-")) return 0;
  bool ok = false;
  const qlonglong value = kept.toLongLong(&ok);
  // Only digits and a sign are left here, so a failed conversion means overflow; the result stops
  // at the int limit on that side.
  if (!ok) return kept.startsWith(QLatin1Char('-')) ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(value);
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; both callers check it first.
int daysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Two digits with a leading "0"; longer numbers keep their first two digits.
QString pad2(qint64 value) { return QString::number(value).rightJustified(2, QLatin1Char('0'), true); }

QString fourDigitYear(int year) { return QString::number(year).rightJustified(4, QLatin1Char('0')); }

QDate today() { return appclock::get().today(); }

// "HH:MM" or "HH:MM:SS" as seconds; a five-character text has no seconds.
qint64 timeToSeconds(QString text) {
  if (text.size() == 5) text += QLatin1String(":00");
  return qint64(lenientInt(text.mid(0, 2))) * 3600 + qint64(lenientInt(text.mid(3, 2))) * 60 +
         lenientInt(text.mid(6, 2));
}

QString secondsToTime(qint64 total) {
  const bool negative = total < 0;
  // The sign is taken off first because division and remainder of a negative total would give
  // negative parts: -5400 becomes 5400, then "-01:30:00".
  if (negative) total = -total;
  return (negative ? QStringLiteral("-") : QString()) + pad2(total / 3600) + QLatin1Char(':') +
         pad2(total % 3600 / 60) + QLatin1Char(':') + pad2(total % 60);
}

}  // namespace

QString DateToText(const QDate& date) {
  if (!date.isValid()) return QString::fromLatin1(kEmptyDateText);
  return fourDigitYear(date.year()) + QLatin1Char('.') + pad2(date.month()) + QLatin1Char('.') + pad2(date.day());
}

DateTextFields ReadDateTextFields(const QString& text) {
  return {lenientInt(text.mid(0, 4)), lenientInt(text.mid(5, 2)), lenientInt(text.mid(8, 2))};
}

std::optional<QDate> ParseDateText(const QString& text) {
  const auto [year, month, parsedDay] = ReadDateTextFields(text);
  int day = parsedDay;
  if (year <= 0 || month <= 0 || day <= 0 || month > 12 || day >= 32) return std::nullopt;
  // The month was checked above, so the table lookup is in range. 2024.02.31 becomes 29 February,
  // while a day of 32 has already been refused.
  day = qMin(day, daysInMonth(year, month));
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  return date;
}

QDate TextToDate(const QString& text) { return ParseDateText(text).value_or(today()); }

// A text that holds no date counts as today and so gives tomorrow; 2024.12.31 gives 2025.01.01.
QString NextDayText(const QString& text) { return DateToText(TextToDate(text).addDays(1)); }

int YearOfDate(const QDate& date) { return date.year(); }
int MonthOfDate(const QDate& date) { return date.month(); }
int DayOfDate(const QDate& date) { return date.day(); }

QString WeekdayName(const QDate& date) {
  if (!date.isValid()) return QString();
  static const QString kNames = QStringLiteral("일월화수목금토");
  // The remainder moves Sunday from 7 to 0, the first syllable, and leaves Monday to Saturday at 1
  // to 6.
  return kNames.mid(date.dayOfWeek() % 7, 1);  // dayOfWeek: Monday 1 ... Sunday 7
}

QString DaysInMonthText(const QString& text) {
  const int month = lenientInt(text.mid(5, 2));
  if (month < 1 || month > 12) return QString();
  // A blank year reads as 0, which the leap rule accepts, so February without a year gives "29".
  return QString::number(daysInMonth(lenientInt(text.mid(0, 4)), month));
}

QString NormalizeDateText(const QString& text) {
  QString s = text.trimmed();
  s.replace(QStringLiteral("년"), QStringLiteral("."));
  s.replace(QStringLiteral("월"), QStringLiteral("."));
  s.remove(QStringLiteral("일"));
  s.replace(QLatin1Char('-'), QLatin1Char('.'));
  s.replace(QLatin1Char('/'), QLatin1Char('.'));
  // Measured after the separators are unified and before any branch changes s: "2024년3월7일" is
  // "2024.3.7" by now, so n is 8.
  const int n = s.size();
  const QString year = fourDigitYear(today().year());
  // dotAt and part count characters from 1.
  auto dotAt = [&s](int pos) { return pos <= s.size() && s.at(pos - 1) == QLatin1Char('.'); };
  auto part = [&s](int from, int to) { return s.mid(from - 1, to - from + 1); };

  // The length and the places of the dots together tell which parts are short. "3.15" has its dot
  // second and gets a zero before the month; "12.5" has it third and gets one before the day;
  // "2024.12" gets the first of the month.
  if (n == 3 && dotAt(2)) {
    s = year + ".0" + part(1, 1) + ".0" + part(3, 3);
  } else if (n == 4 && dotAt(2)) {
    s = year + ".0" + s;
  } else if (n == 4 && dotAt(3)) {
    s = year + "." + part(1, 3) + "0" + part(4, 4);
  } else if (n == 5 && dotAt(3)) {
    s = year + "." + s;
  } else if (n == 7 && dotAt(5)) {
    s = s + ".01";
  } else if (n == 8 && dotAt(5) && dotAt(8)) {
    s = s + "01";
  } else if (n == 8 && dotAt(3) && dotAt(6)) {
    s = "20" + s;
  } else if (n == 8 && dotAt(5) && dotAt(7)) {
    s = part(1, 4) + ".0" + part(6, 6) + ".0" + part(8, 8);
  } else if (n == 9 && dotAt(5) && dotAt(7)) {
    s = part(1, 4) + ".0" + part(6, 6) + "." + part(8, 9);
  } else if (n == 9 && dotAt(5) && dotAt(8)) {
    s = part(1, 8) + "0" + part(9, 9);
  }
  // Ten characters that met no branch, such as "2024/12/25", come back with dots. Any other length
  // returns the caller's text, untrimmed and with its own separators.
  return s.size() == 10 ? s : text;
}

QString ElapsedTimeText(const QString& from, const QString& to) {
  if (from.trimmed().size() < 4 || to.trimmed().size() < 4) return QStringLiteral("12:00:00");
  const qint64 start = timeToSeconds(from);
  qint64 end = timeToSeconds(to);
  // From 23:30 to 00:15 is 84600 to 900; a day added makes 87300, and the difference is 2700
  // seconds, "00:45:00". Equal times give zero, not a full day.
  if (end < start) end += 86400;  // the span crosses midnight
  return secondsToTime(end - start);
}

QString AddTimeText(const QString& a, const QString& b) { return secondsToTime(timeToSeconds(a) + timeToSeconds(b)); }

QString SubtractTimeText(const QString& a, const QString& b) {
  return secondsToTime(timeToSeconds(a) - timeToSeconds(b));
}

qint64 MinutesBetweenTimes(const QString& dateA, const QString& timeA, const QString& dateB,
                           const QString& timeB) {
  QString fullA = dateA;
  QString fullB = dateB;
  // Only date A's length decides; date B is expected in the same form.
  if (dateA.size() != 10) {  // "MM.DD" without a year
    const QDate now = today();
    const QString thisYear = fourDigitYear(now.year()) + QLatin1Char('.');
    const QString lastYear = fourDigitYear(now.year() - 1) + QLatin1Char('.');
    if (dateA < dateB) {
      // Comparing as text orders "MM.DD" correctly because both parts have two digits. On
      // 2025.01.05 a span from 12.28 to 12.30 would end in the future, so both dates go to 2024.
      const QString& year = TextToDate(thisYear + dateB) > now ? lastYear : thisYear;
      fullA = year + dateA;
      fullB = year + dateB;
    } else if (dateB < dateA) {
      fullA = lastYear + dateA;
      fullB = thisYear + dateB;
    } else {
      // The same day on both sides: the year cannot change the result.
      fullA = fullB = thisYear + dateA;
    }
  }
  qint64 minutes = (qint64(lenientInt(timeB.mid(0, 2))) * 60 + lenientInt(timeB.mid(3, 2))) -
                   (qint64(lenientInt(timeA.mid(0, 2))) * 60 + lenientInt(timeA.mid(3, 2)));
  // The time difference may be negative until the days are added: 12.31 23:50 to 01.01 00:10 is 10
  // - 1430 = -1420, plus 1440, which is 20 minutes.
  if (fullA != fullB) minutes += TextToDate(fullA).daysTo(TextToDate(fullB)) * 1440;
  return minutes;
}
