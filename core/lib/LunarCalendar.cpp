/*
 * Converts between solar and lunar dates by counting days over a table with one row per lunar
 * year, which holds the solar date of lunar New Year and the months of 30 days. Solar to lunar
 * uses up the days since New Year month by month, while lunar to solar adds up the months before
 * the date. Both take the months from walkMonths, so they agree on where a leap month stands. The
 * text functions check and parse their input before calling these, whereas the cycle and zodiac
 * names need only the year number.
 */
#include "core/lib/LunarCalendar.h"

#include "core/lib/DateHelpers.h"

namespace lunar {
namespace {

// The row is found by its distance from the first row's year, so the table must list its years in
// ascending order without gaps.
const YearRow* rowOf(int year) {
  if (kYearRowCount == 0) return nullptr;
  const int index = year - kYearRows[0].year;
  if (index < 0 || index >= kYearRowCount) return nullptr;
  return &kYearRows[index];
}

QDate newYearOf(const YearRow& row) { return QDate(row.year, row.newYearMonth, row.newYearDay); }

// Returns 0 for a month the year does not have, which toSolar takes as its sign to refuse the
// date. Month 3, for example, is tested at bit 2.
int lengthIn(const YearRow& row, int month, bool leap) {
  if (month < 1 || month > 12) return 0;
  if (leap) {
    if (row.leapMonth != month) return 0;
    return (row.longMonths >> 12) & 1 ? 30 : 29;
  }
  return (row.longMonths >> (month - 1)) & 1 ? 30 : 29;
}

int daysIn(const YearRow& row) {
  int days = 0;
  for (int m = 1; m <= 12; ++m) days += lengthIn(row, m, false);
  if (row.leapMonth) days += lengthIn(row, row.leapMonth, true);
  return days;
}

// Calls visit(month, leap, length) for the months of a year in calendar order (a leap
// month right after the month it follows) until visit returns true.
template <typename Visit>
void walkMonths(const YearRow& row, Visit visit) {
  for (int m = 1; m <= 12; ++m) {
    if (visit(m, false, lengthIn(row, m, false))) return;
    // A leapMonth of 0 matches no month here, since m starts at 1.
    if (m == row.leapMonth && visit(m, true, lengthIn(row, m, true))) return;
  }
}

QString lunarText(const LunarDate& date) {
  return QString::asprintf("%04d.%02d.%02d", date.year, date.month, date.day);
}

// In C++ the remainder of a negative value is negative: for year 1, -3 % 60 is -3, which becomes
// 57 here and stays usable as an index.
int positiveMod(int value, int divisor) { return ((value % divisor) + divisor) % divisor; }

}  // namespace

std::optional<LunarDate> toLunar(const QDate& solar) {
  if (!solar.isValid()) return std::nullopt;
  // A solar day before lunar New Year still belongs to the previous lunar year, so both years are
  // tried.
  for (int year : {solar.year() - 1, solar.year()}) {
    const YearRow* row = rowOf(year);
    if (!row) continue;
    qint64 offset = newYearOf(*row).daysTo(solar);
    // Past this check the offset lies within the year's days, so the walk below always reaches a
    // month that holds it and fills the result.
    if (offset < 0 || offset >= daysIn(*row)) continue;
    LunarDate result;
    result.year = year;
    walkMonths(*row, [&](int month, bool leap, int length) {
      if (offset < length) {
        result.month = month;
        result.leap = leap;
        // The offset counts from 0: with a first month of 29 days, offset 29 leaves 0 for the next
        // month, which gives its day 1.
        result.day = int(offset) + 1;
        return true;
      }
      offset -= length;
      return false;
    });
    return result;
  }
  return std::nullopt;
}

std::optional<QDate> toSolar(const LunarDate& date) {
  const YearRow* row = rowOf(date.year);
  if (!row) return std::nullopt;
  const int length = lengthIn(*row, date.month, date.leap);
  if (length == 0 || date.day < 1 || date.day > length) return std::nullopt;
  int offset = 0;
  walkMonths(*row, [&](int month, bool leap, int monthDays) {
    if (month == date.month && leap == date.leap) return true;
    offset += monthDays;
    return false;
  });
  // New Year is itself day 1, hence the minus one.
  return newYearOf(*row).addDays(offset + date.day - 1);
}

int monthLength(int year, int month, bool leap) {
  const YearRow* row = rowOf(year);
  return row ? lengthIn(*row, month, leap) : 0;
}

int leapMonth(int year) {
  const YearRow* row = rowOf(year);
  return row ? row->leapMonth : 0;
}

}  // namespace lunar

QString ConvertLunarDate(const QString& dateText, bool& isLeap, const QString& mode) {
  const QString noDate = QString::fromLatin1(lunar::kNoDate);
  const QString head = dateText.left(4);
  const DateTextFields fields = ReadDateTextFields(dateText);
  // The text comparison goes character by character, so a short head such as "20" passes it; the
  // numeric check of the parsed year is needed as well.
  if (head < QString::number(lunar::kFirstYear) || head > QString::number(lunar::kLastYear) ||
      fields.year < lunar::kFirstYear || fields.year > lunar::kLastYear)
    return noDate;

  if (mode == QLatin1String("N")) {  // solar to lunar
    const std::optional<QDate> solar = ParseDateText(dateText);
    if (!solar) return noDate;
    const std::optional<lunar::LunarDate> result = lunar::toLunar(*solar);
    if (!result) return noDate;
    isLeap = result->leap;
    return lunar::lunarText(*result);
  }

  // Lunar to solar, always of the ordinary month.
  if (fields.month < 1 || fields.month > 12 || fields.day < 1 || fields.day > 30) return noDate;
  lunar::LunarDate date{fields.year, fields.month, fields.day, false};
  // Day 30 of a 29-day month becomes 29. A year without a row gives length 0, and toSolar then
  // returns nothing.
  date.day = qMin(date.day, lunar::monthLength(date.year, date.month, false));
  const std::optional<QDate> solar = lunar::toSolar(date);
  return solar ? DateToText(*solar) : noDate;
}

QString ConvertLunarSolar(const QString& dateText, bool& isLeap, const QString& mode) {
  return ConvertLunarDate(dateText, isLeap, mode);
}

QString GetCycleName(const QString& lunarDateText) {
  const int year = ReadDateTextFields(lunarDateText).year;
  if (year < 1) return QString();
  static const QString kStems = QStringLiteral("갑을병정무기경신임계");
  static const QString kStemsHanja = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
  static const QString kBranches = QStringLiteral("자축인묘진사오미신유술해");
  static const QString kBranchesHanja = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
  // Year 4 starts a cycle. 60 is a multiple of both 10 and 12, so one remainder serves both lists:
  // 2024 gives 40, hence stem 0 and branch 4, "갑진(甲辰)년".
  const int k = lunar::positiveMod(year - 4, 60);
  return kStems.mid(k % 10, 1) + kBranches.mid(k % 12, 1) + QLatin1Char('(') + kStemsHanja.mid(k % 10, 1) +
         kBranchesHanja.mid(k % 12, 1) + QStringLiteral(")년");
}

QString GetZodiacName(const QString& lunarDateText) {
  const int year = ReadDateTextFields(lunarDateText).year;
  if (year < 1) return QString();
  static const QString kAnimals[12] = {
      QStringLiteral("쥐"), QStringLiteral("소"),     QStringLiteral("호랑이"), QStringLiteral("토끼"),
      QStringLiteral("용"), QStringLiteral("뱀"),     QStringLiteral("말"),     QStringLiteral("양"),
      QStringLiteral("원숭이"), QStringLiteral("닭"), QStringLiteral("개"),     QStringLiteral("돼지")};
  return kAnimals[lunar::positiveMod(year - 4, 12)];
}
