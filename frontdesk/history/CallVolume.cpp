/*
 * Tallies one year's calls from a date-ordered table cursor into a month by day grid.
 * CountCallsOfYear sets order and scope, drops repeats of the number just seen, and checks the
 * month and day before they index the grid. Day cell and column 32 rise together, so yearTotal
 * only adds twelve cells. The caller must set Year first, because clearing leaves it alone.
 */
#include "frontdesk/history/CallVolume.h"

#include <QDate>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Gives -1 for short or non-digit text, below every range the callers test: "2024.0x.15" at 5
// gives -1.
int twoDigits(const std::string& s, std::size_t at) {
  if (s.size() < at + 2) return -1;
  const char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

void CallCounts::clear() { std::memset(Counts, 0, sizeof Counts); }

qint64 CallCounts::yearTotal() const {
  qint64 total = 0;
  for (int m = 1; m <= 12; ++m) total += Counts[m][32];
  return total;
}

bool CallCounts::busiestDay(int* month, int* day) const {
  int best = 0, bm = 0, bd = 0;
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 31; ++d)
      if (Counts[m][d] > best) {
        best = Counts[m][d];
        bm = m;
        bd = d;
      }
  if (best <= 0) return false;
  if (month) *month = bm;
  if (day) *day = bd;
  return true;
}

QString CountKeyCode(int n) {
  if (n >= 1 && n <= 9) return QString::number(n);
  return QString(QChar(u'A' + (n - 10)));
}

bool CountCallsOfYear(DataSet& olderLog, CallCounts& counts, const std::function<bool(int, int)>& progress) {
  counts.clear();
  xbase::Cursor& c = olderLog.cursor();
  const std::string year = QString::number(counts.Year).rightJustified(4, QLatin1Char('0')).toStdString();
  c.setOrder("CIDDATE");
  c.setScope(year + ".01.01", year + ".12.31");
  // Lifts the scope on return, stop or exception alike. Its destructor swallows errors, since one
  // thrown during unwinding would end the program.
  struct ScopeEnd {
    xbase::Cursor& c;
    ~ScopeEnd() {
      try {
        c.clearScope();
      } catch (...) {
      }
    }
  } scopeEnd{c};

  // Progress goes by the day of the year reached: counting the year's calls first
  // would walk them twice.
  const QDate first(counts.Year, 1, 1);
  const int days = first.isValid() ? first.daysInYear() : 365;
  auto dayReached = [&](const std::string& date) {
    const QDate month(counts.Year, std::clamp(twoDigits(date, 5), 1, 12), 1);
    if (!month.isValid()) return 1;
    return QDate(counts.Year, month.month(), std::clamp(twoDigits(date, 8), 1, month.daysInMonth())).dayOfYear();
  };
  if (progress && !progress(0, days)) return false;
  const xbase::Field dateField = c.field("CIDDATE"), teleField = c.field("CIDTELE");
  // Not empty, so that a first call with a blank number still counts.
  std::string previous = "xxxxxx";
  std::string date;
  int done = 0;
  for (c.first(); !c.eof(); c.next()) {
    date.assign(c.view(dateField));
    // Reports at every 256th record read, repeats included.
    if (progress && (++done & 255) == 0 && !progress(dayReached(date), days)) return false;
    const std::string_view tele = c.viewTrimmed(teleField);
    if (tele == previous) continue;
    // Set before the date check, so a call with a bad date still hides a repeat after it.
    previous.assign(tele);
    if (date.size() < 10 || date[4] != '.' || date[7] != '.') continue;
    const int m = twoDigits(date, 5), d = twoDigits(date, 8);
    if (m < 1 || m > 12 || d < 1 || d > 31) continue;
    ++counts.Counts[m][d];
    ++counts.Counts[m][32];
  }
  if (progress) progress(days, days);
  return true;
}
