/*
 * Appends a few past orders for each site in the report, with day, hours, status and remark drawn
 * from a seeded generator. The site numbers come from report.people, so the sites have to be
 * written before this runs. Rows are committed together after the last site.
 */
#include "tools/datafolder/DemoSiteHistory.h"

#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"

#include <QDate>
#include <QDateTime>

namespace {
constexpr quint32 kSeed = 20250301;
}  // namespace

void AddDemoSiteHistory(const QString& folder, const QStringList& tables, DemoReport& report) {
  if (!tables.contains(QLatin1String("PJSS.DBF"))) return;
  const char* remarks[] = {"", "안전화 지참", "오전 8시 집합", "점심 제공", "주차 불가", ""};
  const char* states[] = {"완료", "완료", "완료", "취소"};
  DataSet history;
  try {
    OpenSiteHistoryTable(folder, history, false);
    const QDate today = appclock::get().today();
    // Nine o'clock is fixed so that the generator is built from the date and seed alone, whatever
    // the time of the run.
    FixedClock rng(QDateTime(today, QTime(9, 0)), kSeed);
    xbase::Cursor& c = history.cursor();
    for (const DemoPerson& p : report.people) {
      if (p.kind != QLatin1String("S")) continue;
      // Two to seven orders a site.
      const int orders = 2 + int(rng.random(6));
      for (int i = 0; i < orders; ++i) {
        // One to 120 days back; the extra day keeps today out.
        const QDate day = today.addDays(-int(rng.random(120)) - 1);
        const int hour = 6 + int(rng.random(3));
        // Day, hour, minute and a five-digit number: 10 June 2025, 7, 42 and 123 give
        // "250610-074200123". The work then runs from 08:00 to 17:00, one and ten hours after the
        // order's hour.
        const QString order = day.toString(QStringLiteral("yyMMdd")) +
                              QStringLiteral("-%1%2%3").arg(hour, 2, 10, QLatin1Char('0'))
                                  .arg(int(rng.random(60)), 2, 10, QLatin1Char('0'))
                                  .arg(int(rng.random(60000)), 5, 10, QLatin1Char('0'));
        c.append();
        history.setText("PJSS01", order);
        history.setText("PJSS02", p.number);
        // Three of the four entries are the completed state, so about one order in four is
        // cancelled.
        history.setText("PJSS03", QString::fromUtf8(states[rng.random(4)]));
        history.setText("PJSS05", day.toString(QStringLiteral("yyyy.MM.dd")));
        history.setText("PJSS06", QStringLiteral("%1:00").arg(hour + 1, 2, 10, QLatin1Char('0')));
        history.setText("PJSS07", day.toString(QStringLiteral("yyyy.MM.dd")));
        history.setText("PJSS08", QStringLiteral("%1:00").arg(hour + 10, 2, 10, QLatin1Char('0')));
        history.setText("PJSS17", QString::fromUtf8(remarks[rng.random(6)]));
        c.unlockRecord();
      }
    }
    c.commit();
  } catch (const xbase::Error& e) {
    report.failed << QStringLiteral("PJSS.DBF: ") + QString::fromUtf8(e.what());
  }
}
