/*
 * Generates random calls day by day, oldest first, and appends them to the old call log. One
 * seeded generator makes every choice, so adding, dropping or moving a draw changes all the calls
 * after it. The people in the report supply the known callers, which is why they must be filled in
 * before this runs; without them each call comes from an unknown number.
 */
#include "tools/datafolder/DemoCallHistory.h"

#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/PhoneNumbers.h"

#include <QDate>
#include <QDateTime>

namespace {

constexpr quint32 kSeed = 20240601;
constexpr int kDays = 400;  // days of calls up to yesterday

struct Call {
  QString date, time, tele, seri, name, mode, line, data, memo, buff, snum;
};

// Leaves the row unlocked but not committed; the caller commits once after the last call.
void append(DataSet& log, const Call& call) {
  xbase::Cursor& c = log.cursor();
  c.append();
  log.setText("CIDDATE", call.date);
  log.setText("CIDTIME", call.time);
  log.setText("CIDTELE", call.tele);
  log.setText("CIDSERI", call.seri);
  log.setText("CIDNAME", call.name);
  log.setText("CIDMODE", call.mode);
  log.setText("CIDLINE", call.line);
  log.setText("CIDDATA", call.data);
  log.setText("CIDMEMO", call.memo);
  log.setText("CIDBUFF", call.buff);
  log.setText("CIDSTAT", QStringLiteral("T"));
  log.setText("CIDSNUM", call.snum);
  c.unlockRecord();
}

}  // namespace

void AddDemoCallHistory(const QString& folder, const QStringList& tables, DemoReport& report) {
  if (!tables.contains(QLatin1String("KVCID.DBF"))) return;
  DataSet log;
  try {
    OpenOldCallLogTable(folder, log, false);
    const QDate today = appclock::get().today();
    // Used only for its random numbers. The time of day is fixed, so two runs on one date start
    // alike.
    FixedClock rng(QDateTime(today, QTime(9, 0)), kSeed);
    const char* kinds[] = {"현장", "팀", "회원"};
    int serial = 0;
    for (int back = kDays; back >= 1; --back) {
      const QDate day = today.addDays(-back);
      // Gives 2 to 8 calls, and 6 to 12 on a Monday.
      const int calls = 2 + int(rng.random(7)) + (day.dayOfWeek() == 1 ? 4 : 0);  // Mondays are busy
      int minute = 7 * 60 + int(rng.random(40));
      for (int i = 0; i < calls; ++i) {
        // Each gap is 10 to 59 minutes, so the calls of a day are in rising order of time and the
        // first comes at 07:10 or later.
        minute += 10 + int(rng.random(50));
        if (minute >= 20 * 60) break;
        Call call;
        call.date = day.toString(QStringLiteral("yyyy.MM.dd"));
        call.time = QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
        call.line = QStringLiteral("회선1x%1").arg(1 + int(rng.random(2)));
        // About seven calls in ten come from known people. The empty list is tested first because
        // the index drawn below needs at least one person.
        if (!report.people.isEmpty() && rng.random(10) < 7) {
          const DemoPerson& p = report.people[int(rng.random(quint32(report.people.size())))];
          call.tele = p.phone;
          call.seri = p.number;
          call.name = p.name;
          call.mode = p.kind;
          const int kind = p.kind == QLatin1String("S") ? 0 : p.kind == QLatin1String("T") ? 1 : 2;
          call.memo = QStringLiteral("[%1] %2").arg(QString::fromUtf8(kinds[kind]), p.name);
        } else {
          // The sum stays within 30000000 to 89999999, so the number has 11 digits, such as
          // 01030000000.
          const QString digits = QStringLiteral("010%1").arg(30000000 + rng.random(60000000));
          call.tele = FormatPhoneNumber(digits);
          call.mode = QStringLiteral("N");
        }
        // The digits of the number as shown, without separators: 010-3000-0000 gives 01030000000.
        for (QChar ch : call.tele)
          if (ch.isDigit()) call.data += ch;
        call.buff = rng.random(20) == 0 ? QStringLiteral("B") : QString();
        // The serial runs on across days, which keeps the value unique within the run: the first
        // call of a day might be c240601-000000001, and the next day does not start again at 1.
        call.snum = QStringLiteral("c%1-%2").arg(day.toString(QStringLiteral("yyMMdd"))).arg(++serial, 9, 10, QLatin1Char('0'));
        append(log, call);
      }
    }
    log.cursor().commit();
  } catch (const xbase::Error& e) {
    report.failed << QStringLiteral("KVCID.DBF: %1").arg(QString::fromStdString(e.what()));
  }
}
