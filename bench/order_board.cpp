// The order board and the site list on large tables, each beside a plain record-order
// scan of the same table:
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
//
// The case timed is the one a user waits for: the board's first rows and the site
// list's first opening in a process that has done nothing else with these tables (the
// tables opened, and for the window the program's main bar shown, untimed). Each
// round runs in a fresh process (bench/FreshProcess.h), the figure and its baseline
// taken in turns, the baseline scans being each the first in a fresh process too;
// figures are the medians of the rounds in milliseconds. The board built again in
// the round's process is printed beside its figure.
//
//   bench_orders [--small] [--keep]   (--small: a tenth of the rows; --keep: the
//   tables' folder is kept and named, so a round can be run again by hand)

#include "bench/BenchTiming.h"
#include "bench/FreshProcess.h"
#include "bench/ProgramShown.h"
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

void plainScan(DataSet& data, const char* field) {
  volatile std::size_t bytes = 0;
  xbase::Cursor c(data.sharedTable());
  c.setOrder(0);
  for (c.first(); !c.eof(); c.next()) bytes = bytes + c.getString(field).size();
}

double msSince(Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); }

// One round in a fresh process (see bench/FreshProcess.h); the tables are opened
// untimed, as the window that asks has them open.
int runRound(const bench::Round& round) {
  const QString folder = QString::fromStdString(round.args.at(0));
  paths::setProgramFolder(folder);
  if (round.name == "scan") {
    DataSet table;
    if (round.args.at(1) == "PJD04") OpenOrderTable(folder, table, false);
    else OpenSiteTable(folder, table, false);
    auto a = Clock::now();
    plainScan(table, round.args[1].c_str());
    const double first = msSince(a);
    a = Clock::now();
    plainScan(table, round.args[1].c_str());
    bench::roundDone({first, msSince(a)});
  } else if (round.name == "board") {
    DataSet orderTable, lineTable;
    OpenOrderTable(folder, orderTable, false);
    OpenOrderLineTable(folder, lineTable, false);
    const OrderBoardCodes codes;
    std::size_t listed = 0;
    auto a = Clock::now();
    listed = LoadOrderBoardRows(orderTable, lineTable, codes, QStringLiteral("전체")).size();
    const double first = msSince(a);
    a = Clock::now();
    LoadOrderBoardRows(orderTable, lineTable, codes, QStringLiteral("전체"));
    const double again = msSince(a);
    if (listed != std::size_t(std::stoi(round.args.at(1)))) {
      std::fprintf(stderr, "bench_orders: the board listed %zu rows\n", listed);
      return 1;
    }
    bench::roundDone({first, again});
  } else if (round.name == "sites") {
    // The site list window over the folder's sites: opened at its first rows, moved to
    // its last row, read again in name order.
    bench::showProgramWindow();
    DataSet siteTable;
    OpenSiteTable(folder, siteTable, false);
    siteTable.cursor().setOrder("KVM05");
    siteTable.cursor().first();
    auto a = Clock::now();
    TFormPJSiteAll list;
    list.SetTable(&siteTable);
    list.show();
    const double open = msSince(a);
    a = Clock::now();
    list.GoToRow(list.model()->rowCount() - 1);
    const QString counter = list.counterText();
    const double last = msSince(a);
    a = Clock::now();
    siteTable.cursor().setOrder("KVM01");
    list.Refresh();
    const double order = msSince(a);
    list.hide();  // closing writes the layout and position files: not part of opening
    const int sites = std::stoi(round.args.at(1));
    if (counter != (sites ? QStringLiteral("%1 / %1").arg(sites) : counter)) {
      std::fprintf(stderr, "bench_orders: the site list shows \"%s\"\n", qPrintable(counter));
      return 1;
    }
    bench::roundDone({open, last, order});
  } else {
    std::fprintf(stderr, "bench_orders: no round \"%s\"\n", round.name.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench::headless();
  QApplication app(argc, argv);
  if (const auto code = bench::runRoundAsked(argc, argv, runRound)) return *code;
  const bool small = app.arguments().contains("--small");
  const int orders = small ? 20000 : 200000, open = small ? 100 : 1000, sites = small ? 1000 : 10000;
  const int rounds = 11;
  QTemporaryDir dir;
  if (app.arguments().contains("--keep")) {
    dir.setAutoRemove(false);
    std::printf("bench_orders: the tables stay in %s\n", qPrintable(dir.path()));
  }
  paths::setProgramFolder(dir.path());
  fillOrders(dir.path(), orders, open);
  fillSites(dir.path(), sites);
  // The same window over a site table with no sites: what making and showing it costs
  // whatever the table holds.
  QTemporaryDir none;
  xbase::Table::create((none.path() + "/PJS.DBF").toStdString(), catalog::siteTable().fields);
  {
    DataSet a, b, c, d;  // the tags are built on the first open
    OpenOrderTable(dir.path(), a, false);
    OpenOrderLineTable(dir.path(), b, false);
    OpenSiteTable(dir.path(), c, false);
    OpenSiteTable(none.path(), d, false);
  }
  const std::string folder = dir.path().toStdString();
  std::printf("orders: %d (%d open), sites: %d; each figure the median of %d rounds, each round in a fresh process\n",
              orders, open, sites, rounds);

  const auto board = bench::freshInTurns(rounds, {"board", {folder, std::to_string(open)}}, {"scan", {folder, "PJD04"}});
  bench::ratio("first order board rows (" + std::to_string(open) + " rows)", board.figure[0],
               "first plain scan of PJD.DBF", board.baseline[0], 3);
  std::printf("    (the same again in that process: %.2f ms)\n", board.figure.at(1));

  const auto list = bench::freshInTurns(rounds, {"sites", {folder, std::to_string(sites)}},
                                        {"sites", {none.path().toStdString(), "0"}});
  const auto siteScan = bench::fresh(rounds, {"scan", {folder, "KVM05"}});
  bench::ratio("site list opened at its first rows", list.figure[0], "the same over no sites", list.baseline[0], 2);
  bench::ratio("site list moved to its last row", list.figure.at(1), "first plain scan of PJS.DBF", siteScan[0], 1);
  bench::ratio("site list read again in name order", list.figure.at(2), "first plain scan of PJS.DBF", siteScan[0], 3);
  paths::setProgramFolder({});
  return 0;
}
