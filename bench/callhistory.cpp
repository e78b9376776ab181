// The call-history windows on a call log of 1,000,000 calls (the older log
// KVCID.DBF, beside a current log of 1,000 calls):
//   - the all-calls window opened until the last call is shown (aim: within 3 times
//     its opening on 1,000 calls in all);
//   - a member's history of 50 calls (aim: under 0.05 plain scans of the older log);
//   - the yearly count of one year (aim: under 1 plain scan).
//
// The case timed is the one a user waits for: the first opening, history or count in
// a process that has done nothing else with these logs (the tables of one file share
// what was counted, so a second opening in the same process counts only what
// changed). Each round runs in a fresh process (bench/FreshProcess.h), the program's
// main bar shown before a window (untimed); figure and baseline are taken in turns,
// each the first of its process; medians of the rounds. The same case run again in the
// round's process is printed beside.
//
//   bench_callhistory [--small] [--keep]   (--small: 100,000 calls instead of 1,000,000;
//   --keep: the logs' folder is kept and named, so a round can be run again by hand)

#include "bench/BenchTiming.h"
#include "bench/FreshProcess.h"
#include "bench/ProgramShown.h"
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
#include <QFileInfo>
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

// One round in a fresh process (see bench/FreshProcess.h): the first scan, window,
// history or count of the process, the program's main bar shown before a window.
int runRound(const bench::Round& round) {
  const QString folder = QString::fromStdString(round.args.at(0));
  QDir().mkpath(QFileInfo(folder).absolutePath() + "/LOG");
  paths::setProgramFolder(QFileInfo(folder).absolutePath());
  if (round.name == "scan") {
    int count = 0;
    const double first = scanOnce(folder, &count);
    bench::roundDone({first, scanOnce(folder, &count), double(count)});
  } else if (round.name == "window") {
    bench::showProgramWindow();
    const QString serial = QString::fromStdString(round.args.at(1));
    const double first = openWindowOnce(folder, serial);
    bench::roundDone({first, openWindowOnce(folder, serial)});
  } else if (round.name == "history") {
    int rows = 0;
    const double first = historyOnce(folder, &rows);
    bench::roundDone({first, historyOnce(folder, &rows), double(rows)});
  } else if (round.name == "year") {
    qint64 total = 0;
    const int year = std::stoi(round.args.at(1));
    const double first = yearOnce(folder, year, &total);
    bench::roundDone({first, yearOnce(folder, year, &total), double(total)});
  } else {
    std::fprintf(stderr, "bench_callhistory: no round \"%s\"\n", round.name.c_str());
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
  const int big = small ? 100000 : 1000000;
  const int rounds = 7;
  QTemporaryDir home;
  if (app.arguments().contains("--keep")) {
    home.setAutoRemove(false);
    std::printf("bench_callhistory: the logs stay in %s\n", qPrintable(home.path()));
  }
  paths::setProgramFolder(home.path());
  QDir().mkpath(home.filePath("LOG"));

  std::printf("bench_callhistory: call history on an older log of %d calls; each figure the median of %d rounds, "
              "each round in a fresh process\n",
              big, rounds);
  const auto f0 = Clock::now();
  const QString small1000 = makeFolder(home, "small", 500, 500, 0);
  const QString large = makeFolder(home, "large", big, 1000, big / 50);
  std::printf("  logs made and indexed in %.0f ms\n", msSince(f0));
  const std::string smallFolder = small1000.toStdString(), largeFolder = large.toStdString();

  const auto window = bench::freshInTurns(rounds, {"window", {largeFolder, "b000000999"}},
                                          {"window", {smallFolder, "b000000499"}});
  bench::ratio("first all-calls window, " + std::to_string(big + 1000) + " calls, last call shown", window.figure[0],
               "the same on 1,000 calls", window.baseline[0], 3);
  std::printf("    (opened again in that process: %.1f ms, on 1,000 calls %.1f ms)\n", window.figure.at(1),
              window.baseline.at(1));

  const int countedYear = small ? 2016 : 2020;
  const auto history = bench::freshInTurns(rounds, {"history", {largeFolder}}, {"scan", {largeFolder}});
  bench::ratio("first history of member 12, " + std::to_string(int(history.figure.at(2))) + " calls",
               history.figure[0], "first plain scan", history.baseline[0], 0.05);
  std::printf("    (again in that process: %.2f ms; the plain scan of %d calls again: %.1f ms)\n",
              history.figure.at(1), int(history.baseline.at(2)), history.baseline.at(1));
  const auto year = bench::freshInTurns(rounds, {"year", {largeFolder, std::to_string(countedYear)}},
                                        {"scan", {largeFolder}});
  bench::ratio("first yearly count of " + std::to_string(countedYear) + ", " +
                   std::to_string(qint64(year.figure.at(2))) + " calls counted",
               year.figure[0], "first plain scan", year.baseline[0], 1);
  std::printf("    (again in that process: %.1f ms)\n", year.figure.at(1));
  return 0;
}
