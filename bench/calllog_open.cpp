// Opening the caller-ID log window on a call log of 1,000 calls and on one of
// 1,000,000 calls: the time from opening the table and the window to the last
// call shown in the grid (painted, selected, in view). Prints the median of a few
// openings for each size and their ratio, which should stay under 3: the grid
// reads only what it shows. Also the time to scroll up through 10,000 calls.
//
//   bench_calllog [--small]   (--small: 100,000 calls instead of 1,000,000)

#include "bench/BenchTiming.h"
#include "core/data/DataSet.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "bench/CallLogFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One opening: the main bar opens the table, the window takes it and loads the
// log; done when the last row is painted in view.
double openOnce(const QString& folder, int expectedLast, double* scrollMs = nullptr) {
  const auto t0 = Clock::now();
  DataSet log;
  OpenCallLogTable(folder, log, false);
  TFormKVCallerMain window(nullptr, SerialLinkFactory{});
  window.CallLogTable = &log;
  window.SetupCallGrid();
  window.LoadCallLog();
  window.show();
  QTableView* grid = window.AdvStringGrid1;
  const int last = window.callLogModel()->rowCount() - 1;
  for (;;) {
    QApplication::processEvents();
    const QModelIndex at = window.callLogModel()->index(last, 1);
    if (last >= 0 && grid->viewport()->rect().intersects(grid->visualRect(at)) && grid->currentIndex() == at) break;
  }
  const auto t1 = Clock::now();
  const QString shown = window.callLogModel()->cell(last, 13);
  if (shown.toInt() != expectedLast) std::fprintf(stderr, "bench_calllog: last call shown is record %s\n", qPrintable(shown));
  if (scrollMs) {
    // The user drags the grid to its top again and again.
    const auto s0 = Clock::now();
    while (window.callLogModel()->rowCount() < 10000 && window.callLogModel()->canFetchOlder()) {
      grid->scrollToTop();
      QApplication::processEvents();
    }
    *scrollMs = std::chrono::duration<double, std::milli>(Clock::now() - s0).count();
  }
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double measure(int calls, QTemporaryDir& home) {
  const QString folder = home.filePath(QString::number(calls));
  QDir().mkpath(folder);
  const auto f0 = Clock::now();
  fillCallLog(folder, calls);
  { DataSet first; OpenCallLogTable(folder, first, false); }  // builds the tags
  const double fillMs = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) runs.push_back(openOnce(folder, calls));
  const double m = median(runs);
  double scrollMs = 0;
  openOnce(folder, calls, &scrollMs);
  std::printf("  %9d calls: open to last call shown %8.1f ms median of 5 (worst %.1f; table made in %.0f ms)\n", calls,
              m, *std::max_element(runs.begin(), runs.end()), fillMs);
  std::printf("  %9d calls: scrolled up through %d calls in %.1f ms\n", calls, std::min(calls, 10000), scrollMs);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool small = argc > 1 && std::string(argv[1]) == "--small";
  QTemporaryDir home;
  paths::setProgramFolder(home.path());
  QDir().mkpath(home.filePath("LOG"));
  QFile ini(home.filePath("LOG/KVCALLER.INI"));
  ini.open(QIODevice::WriteOnly);
  ini.write("[SET]\r\nCIDP1=N\r\n");
  ini.close();

  std::printf("bench_calllog: caller-ID log window, open to last call shown\n");
  const double reference = measure(1000, home);
  const int big = small ? 100000 : 1000000;
  const double large = measure(big, home);
  bench::ratio("open to last call shown, " + std::to_string(big) + " calls", large, "the same on 1,000 calls",
               reference, 3);
  return 0;
}
