// The call-history windows on a call log of 1,000,000 calls (the older log
// KVCID.DBF, beside a current log of 1,000 calls), each figure beside a plain
// record-order scan of the same older log measured in the same run:
//   - the all-calls window opened until the last call is shown (aim: within 3 times
//     its opening on 1,000 calls in all);
//   - a member's history of 50 calls (aim: under 0.05 scans);
//   - the yearly count of one year (aim: under 1 scan).
// Medians of a few runs.
//
//   bench_callhistory [--small]   (--small: 100,000 calls instead of 1,000,000)

#include "bench/BenchTiming.h"
#include "bench/CallLogFixture.h"
#include "core/data/DataSet.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Cursor.h"
#include "frontdesk/history/CallHistoryModel.h"
#include "frontdesk/history/CallVolume.h"
#include "frontdesk/history/KVCallerAll.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(const std::function<double()>& run, int times) {
  std::vector<double> v;
  for (int i = 0; i < times; ++i) v.push_back(run());
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A folder with an older log of `older` calls (member 12 in every memberEvery-th)
// and a current log of `current` calls; tags built.
QString makeFolder(QTemporaryDir& home, const QString& name, int older, int current, int memberEvery) {
  const QString folder = home.filePath(name);
  QDir().mkpath(folder);
  fillCallLog(folder, older, catalog::oldCallLogTable(), memberEvery);
  fillCallLog(folder, current, catalog::callLogTable(), 0);
  DataSet a, b;
  OpenOldCallLogTable(folder, a, false);
  OpenCallLogTable(folder, b, false);
  return folder;
}

// The plain scan: every record of the older log in record order.
double scanOnce(const QString& folder, int* count) {
  const auto t0 = Clock::now();
  DataSet log;
  OpenOldCallLogTable(folder, log, false);
  xbase::Cursor& c = log.cursor();
  c.setOrder(0);
  int n = 0;
  for (c.first(); !c.eof(); c.next()) ++n;
  *count = n;
  return msSince(t0);
}

// The window from its creation to the last call painted, selected and in view.
double openWindowOnce(const QString& folder, const QString& expectedSerial) {
  const auto t0 = Clock::now();
  TFormKVCallerAll window;
  window.DataFolder = folder;
  window.show();
  QTableView* grid = window.AdvStringGrid1;
  const int last = window.model()->rowCount() - 1;
  for (;;) {
    QApplication::processEvents();
    const QModelIndex at = window.model()->index(last, 1);
    if (last >= 0 && grid->viewport()->rect().intersects(grid->visualRect(at)) && grid->currentIndex() == at) break;
  }
  const double ms = msSince(t0);
  if (window.model()->cell(last, 8) != expectedSerial)
    std::fprintf(stderr, "bench_callhistory: last call shown is %s\n", qPrintable(window.model()->cell(last, 8)));
  window.reject();
  return ms;
}

double historyOnce(const QString& folder, int* rows) {
  const auto t0 = Clock::now();
  DataSet older, current;
  OpenOldCallLogTable(folder, older, false);
  OpenCallLogTable(folder, current, false);
  CallHistoryModel model(CallHistoryModel::Layout::Customer);
  model.setTables(&older, &current);
  model.loadCustomer(QStringLiteral("12"), QStringLiteral("P"));
  for (int r = 0; r < model.rowCount(); ++r) model.cell(r, 1);  // every row read, as the grid shows them
  *rows = model.rowCount();
  const double ms = msSince(t0);
  model.setTables(nullptr, nullptr);
  return ms;
}

double yearOnce(const QString& folder, int year, qint64* total) {
  const auto t0 = Clock::now();
  DataSet older;
  OpenOldCallLogTable(folder, older, false);
  CallCounts counts;
  counts.Year = year;
  CountCallsOfYear(older, counts, [](int, int) { return true; });  // with the progress count, as the window does
  *total = counts.yearTotal();
  return msSince(t0);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool small = argc > 1 && std::string(argv[1]) == "--small";
  const int big = small ? 100000 : 1000000;
  QTemporaryDir home;
  paths::setProgramFolder(home.path());
  QDir().mkpath(home.filePath("LOG"));

  std::printf("bench_callhistory: call history on an older log of %d calls\n", big);
  const auto f0 = Clock::now();
  const QString small1000 = makeFolder(home, "small", 500, 500, 0);
  const QString large = makeFolder(home, "large", big, 1000, big / 50);
  std::printf("  logs made and indexed in %.0f ms\n", msSince(f0));

  int scanned = 0;
  const double scan = median([&] { return scanOnce(large, &scanned); }, 3);
  std::printf("  plain record-order scan of %d calls          %9.1f ms (reference)\n", scanned, scan);

  const double open1000 = median([&] { return openWindowOnce(small1000, QStringLiteral("b000000499")); }, 5);
  const double openBig = median([&] { return openWindowOnce(large, QStringLiteral("b000000999")); }, 5);
  bench::ratio("all-calls window, " + std::to_string(big + 1000) + " calls, last call shown", openBig,
               "the same on 1,000 calls", open1000, 3);

  int rows = 0;
  const double history = median([&] { return historyOnce(large, &rows); }, 5);
  bench::ratio("member 12's history, " + std::to_string(rows) + " calls", history, "plain scan", scan, 0.05);

  qint64 total = 0;
  const int countedYear = small ? 2016 : 2020;
  const double year = median([&] { return yearOnce(large, countedYear, &total); }, 3);
  bench::ratio("yearly count of " + std::to_string(countedYear) + ", " + std::to_string(total) + " calls counted",
               year, "plain scan", scan, 1);
  return 0;
}
