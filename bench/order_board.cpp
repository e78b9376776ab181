// The order board and the site list on large tables, each beside a plain record-order
// scan of the same table measured in the same run:
//   - LoadOrderBoardRows over 200,000 orders of which 1,000 are open, five member
//     lines each (aim: under 3 scans; the walk is one pass over PJD.DBF and a seek
//     into PJH.DBF per open order);
//   - the site list window over 10,000 sites: opened at its first rows, beside the
//     same window over no sites (aim: under 2 times: the rows add less than the
//     window's own making and painting); moved to the last row (no walk: the rows are
//     known; aim: under one scan); read again after a change of order (aim: under 3
//     scans: one pass reading the keys, their sort, and the grid's first screen read
//     again).
// The member list window over 100,000 members is measured by bench_members.
// Figures are medians of several runs in milliseconds.
//
//   bench_orders [--small]   (--small: a tenth of the rows)

#include "bench/BenchTiming.h"
#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/ui/DataSetGridModel.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "staffing/orders/OrderBoard.h"
#include "staffing/registers/PJSiteAll.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::medianMs;
using bench::cp;

using Clock = std::chrono::steady_clock;

std::string orderNo(int i) {
  char no[20];
  std::snprintf(no, sizeof no, "26%04d-%09d", 100 + i / 100000, i);
  return no;
}

// n orders, every (n / open)-th one open, the rest completed or cancelled; five lines
// for each open order.
void fillOrders(const QString& folder, int n, int open) {
  auto orders = xbase::Table::create((folder + "/PJD.DBF").toStdString(), catalog::orderTable().fields);
  auto lines = xbase::Table::create((folder + "/PJH.DBF").toStdString(), catalog::orderLineTable().fields);
  xbase::Cursor c(orders), l(lines);
  const int step = std::max(1, n / open);
  const std::string done = cp(QStringLiteral("완료")), cancelled = cp(QStringLiteral("취소")),
                    taken = cp(QStringLiteral("접수")), site = cp(QStringLiteral("한빛건설 현장")),
                    area = cp(QStringLiteral("강남")), name = cp(QStringLiteral("홍길동"));
  for (int i = 0; i < n; ++i) {
    const bool isOpen = i % step == step - 1;
    c.append();
    c.setString("PJD01", orderNo(i));
    c.setString("PJD04", isOpen ? taken : i % 7 == 0 ? cancelled : done);
    c.setString("PJD12", site);
    c.setString("PJD13", area);
    c.setString("PJD06", "08:00");
    c.setString("PJD08", "17:00");
    c.unlockRecord();
    if (!isOpen) continue;
    for (int k = 0; k < 5; ++k) {
      l.append();
      l.setString("PJH01", orderNo(i));
      l.setString("PJH22", name);
      l.unlockRecord();
    }
  }
}

void fillSites(const QString& folder, int n) {
  auto table = xbase::Table::create((folder + "/PJS.DBF").toStdString(), catalog::siteTable().fields);
  xbase::Cursor c(table);
  for (int i = 1; i <= n; ++i) {
    c.append();
    char no[16];
    std::snprintf(no, sizeof no, "%10d", i);
    c.setString("KVM05", no);
    c.setString("KVM01", cp(QStringLiteral("현장%1").arg((i * 7919) % n, 6, 10, QLatin1Char('0'))));
    c.setString("KVM07", cp(QStringLiteral("2025.%1.%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'))));
    c.setString("KVM32", cp(QStringLiteral("서울 강남구 역삼동")));
    c.unlockRecord();
  }
}

double scanMs(DataSet& data, const char* field, int runs) {
  volatile std::size_t bytes = 0;
  return medianMs(runs, [&] {
    xbase::Cursor c(data.sharedTable());
    c.setOrder(0);
    for (c.first(); !c.eof(); c.next()) bytes = bytes + c.getString(field).size();
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
  const int orders = small ? 20000 : 200000, open = small ? 100 : 1000, sites = small ? 1000 : 10000;
  const int runs = 7;
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  fillOrders(dir.path(), orders, open);
  fillSites(dir.path(), sites);

  DataSet orderTable, lineTable;
  OpenOrderTable(dir.path(), orderTable, false);
  OpenOrderLineTable(dir.path(), lineTable, false);
  const double orderScan = scanMs(orderTable, "PJD04", runs);
  std::printf("orders: %d (%d open); plain record-order scan of PJD.DBF: %.1f ms\n", orders, open, orderScan);
  const OrderBoardCodes codes;
  std::size_t listed = 0;
  const double boardMs = medianMs(runs, [&] {
    listed = LoadOrderBoardRows(orderTable, lineTable, codes, QStringLiteral("전체")).size();
  });
  bench::ratio("order board rows (" + std::to_string(listed) + " rows)", boardMs, "plain scan", orderScan, 3);

  DataSet siteTable;
  OpenSiteTable(dir.path(), siteTable, false);
  const double siteScan = scanMs(siteTable, "KVM05", runs);
  std::printf("sites: %d; plain record-order scan: %.1f ms\n", sites, siteScan);
  // The same window over a site table with no sites: what making and showing it costs
  // whatever the table holds.
  QTemporaryDir none;
  xbase::Table::create((none.path() + "/PJS.DBF").toStdString(), catalog::siteTable().fields);
  DataSet emptyTable;
  OpenSiteTable(none.path(), emptyTable, false);
  std::vector<double> openMs, emptyMs, lastMs, orderMs;
  QString counter;
  for (int i = 0; i < runs; ++i) {
    emptyTable.cursor().setOrder("KVM05");
    auto a = Clock::now();
    {
      TFormPJSiteAll list;
      list.SetTable(&emptyTable);
      list.show();
      emptyMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
      list.hide();
    }
    siteTable.cursor().setOrder("KVM05");
    siteTable.cursor().first();
    a = Clock::now();
    TFormPJSiteAll list;
    list.SetTable(&siteTable);
    list.show();
    openMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    a = Clock::now();
    list.GoToRow(list.model()->rowCount() - 1);
    counter = list.counterText();
    lastMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    a = Clock::now();
    siteTable.cursor().setOrder("KVM01");
    list.Refresh();
    orderMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    list.hide();
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double o = median(openMs), e = median(emptyMs), l = median(lastMs), c = median(orderMs);
  bench::ratio("site list opened at its first rows", o, "the same over no sites", e, 2);
  bench::ratio("site list moved to its last row (\"" + counter.toStdString() + "\")", l, "plain scan", siteScan, 1);
  bench::ratio("site list read again in name order", c, "plain scan", siteScan, 3);
  return 0;
}
