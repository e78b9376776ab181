/*
 * Enters a fixed plan of orders through the same calls order entry uses, so that the related
 * tables are filled by SaveOrder and not by hand. For each plan row it takes a number, starts the
 * order, applies the site and times, picks free members from the roster, sets the status and
 * saves. The steps depend on one another: the roster has to reflect the orders saved before, and
 * the status is chosen once the members are on the order.
 */
#include "tools/datafolder/DemoOrders.h"

#include "core/data/StaffingOpeners.h"
#include "core/lib/BusinessDay.h"
#include "core/lib/Clock.h"
#include "staffing/orders/ClassTables.h"
#include "staffing/orders/DispatchRoster.h"
#include "staffing/orders/OrderNumber.h"
#include "staffing/orders/OrderSheet.h"

#include <QDateTime>
#include <QSet>

namespace {

// One row of the plan. A null start or end leaves that date and time as StartNewOrder set them.
struct DemoOrder {
  int site;            // index among the demo's sites
  int members;         // taken from the free members of the roster, in its order
  QString status;
  const char* start;   // "HH:MM" on the business day, or nullptr
  const char* end;
  const char* remarks;
  int headCount;       // on the first request line
};

// Counts only the sites, so index 1 is the second site wherever it stands among teams and members.
// Gives an empty string when there are fewer sites.
QString siteNumberOf(const DemoReport& report, int index) {
  int seen = 0;
  for (const DemoPerson& p : report.people)
    if (p.kind == QLatin1String("S") && seen++ == index) return p.number.trimmed();
  return QString();
}

}  // namespace

void AddDemoOrders(const QString& folder, const QStringList& tables, DemoReport& report) {
  // Saving touches several tables, so nothing is written unless all four are new.
  for (const char* t : {"PJD.DBF", "PJDS.DBF", "PJH.DBF", "PJG.DBF"})
    if (!tables.contains(QLatin1String(t))) return;
  const DemoOrder plan[] = {
      {0, 2, kOrderCompleted, "07:00", "12:00", "오전 정리작업", 2},
      {1, 3, kOrderInProgress, "08:00", nullptr, "철근 운반, 안전화 지참", 3},
      {2, 2, kOrderReceived, nullptr, nullptr, "내일 오전 7시 현장 도착", 2},
      {3, 0, kOrderReceived, nullptr, nullptr, "인원 미정, 다시 연락 주기로 함", 4},
  };
  const QString day = DefaultBusinessDay();
  const QDateTime now = appclock::get().now();
  try {
    const std::vector<TAgeTable> requestTypes = LoadAgeClasses(folder);
    const std::vector<TTukTable> skills = LoadSkillClasses(folder);
    DataSet orders, dayOrders, roster;
    OpenDayOrderTable(folder, dayOrders, false);
    dayOrders.cursor().setOrder("PJDS01");
    OpenOrderTable(folder, orders, true);
    QSet<QString> used;
    for (const DemoOrder& d : plan) {
      OrderInput order;
      order.businessDay = day;
      order.orderNo = NewOrderNumber(dayOrders);
      StartNewOrder(order, requestTypes, skills, now);
      OrderSite site;
      if (FindOrderSite(folder, siteNumberOf(report, d.site), site)) ApplySite(order, site);
      order.headCounts[0] = QString::number(d.headCount);
      order.D17 = QString::fromUtf8(d.remarks);
      if (d.start) {
        order.D05 = day;
        order.D06 = QString::fromLatin1(d.start);
      }
      if (d.end) {
        order.D07 = day;
        order.D08 = QString::fromLatin1(d.end);
      }
      if (d.members > 0) {
        std::vector<RosterRow> rows;
        {
          // Read again for each order, because a save can change who is busy.
          OpenAttendanceTable(folder, roster, false, false);
          rows = ListRoster(roster, day, RosterFilter{});
          roster.close();
        }
        // Members of the demo's earlier orders stay off the later ones.
        std::vector<bool> ticked(rows.size(), false);
        int left = d.members;
        // Takes the first free members in roster order until left reaches 0; a short roster simply
        // gives fewer. The busy test alone isn't enough, since members of a completed order are
        // free again, so used keeps them out too.
        for (std::size_t i = 0; i < rows.size() && left > 0; ++i)
          if (!RosterRowBusy(rows[i]) && !used.contains(rows[i].memberNo.trimmed())) {
            ticked[i] = true;
            used.insert(rows[i].memberNo.trimmed());
            --left;
          }
        TPartArray picked;
        QString message;
        if (PickRosterRows(rows, ticked, picked, &message))
          AddPickedMembers(order, picked, picked.count(), now);
      }
      // Received orders keep the status they started with; for the others the change comes after
      // the members, so that it finds them on the order.
      if (d.status != kOrderReceived) ChooseOrderStatus(order, d.status, now);
      // The first order that can't be saved ends the plan; those saved before it stay.
      const OrderSaveResult r = SaveOrder(folder, order, orders, dayOrders);
      if (!r.ok()) {
        report.failed << QStringLiteral("PJD.DBF: %1").arg(r.message);
        break;
      }
    }
  } catch (const xbase::Error& e) {
    report.failed << QStringLiteral("PJD.DBF: %1").arg(QString::fromUtf8(e.what()));
  }
}
