// Prints ICU's Korean (dangi) lunar date of every solar day in a range, one line a day:
//   YYYY MM DD  lunarYear lunarMonth leap(0/1) lunarDay
// Used only by make_lunar_table.py; not part of the program.
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FIRST_YEAR LAST_YEAR\n", argv[0]);
    return 2;
  }
  const int firstYear = std::atoi(argv[1]);
  const int lastYear = std::atoi(argv[2]);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::TimeZone> utc(icu::TimeZone::createTimeZone("UTC"));
  icu::GregorianCalendar greg(*utc, status);
  std::unique_ptr<icu::Calendar> dangi(icu::Calendar::createInstance(*utc, icu::Locale("ko_KR@calendar=dangi"), status));
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "ICU: %s\n", u_errorName(status));
    return 1;
  }
  greg.clear();
  greg.set(firstYear, UCAL_JANUARY, 1, 12, 0, 0);
  for (;;) {
    const int y = greg.get(UCAL_YEAR, status);
    if (y > lastYear) break;
    const int m = greg.get(UCAL_MONTH, status) + 1;
    const int d = greg.get(UCAL_DATE, status);
    dangi->setTime(greg.getTime(status), status);
    // Dangi years count from 2333 BC: extended year 4333 is the lunar year 2000.
    const int ly = dangi->get(UCAL_EXTENDED_YEAR, status) - 2333;
    const int lm = dangi->get(UCAL_MONTH, status) + 1;
    const int leap = dangi->get(UCAL_IS_LEAP_MONTH, status);
    const int ld = dangi->get(UCAL_DATE, status);
    if (U_FAILURE(status)) {
      std::fprintf(stderr, "ICU: %s at %04d-%02d-%02d\n", u_errorName(status), y, m, d);
      return 1;
    }
    std::printf("%04d %02d %02d %04d %02d %d %02d\n", y, m, d, ly, lm, leap, ld);
    greg.add(UCAL_DATE, 1, status);
  }
  return 0;
}
