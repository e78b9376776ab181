// Opening the caller-ID log window on a call log of 1,000 calls and on one of
// 1,000,000 calls: the time from opening the table and the window to the last call
// shown in the grid (painted, selected, in view), and the ratio of the two, which
// should stay under 3: the grid reads only what it shows. Also the time to scroll up
// through 10,000 calls.
//
// The case timed is the one a user meets: the window's first opening in a process
// that has done nothing else with the log (the program's main bar shown before it,
// untimed). Each round runs in a fresh process (bench/FreshProcess.h), the large log
// and the small one taken in turns; medians of the rounds. An opening again in the
// round's process is printed beside.
//
//   bench_calllog [--small]   (--small: 100,000 calls instead of 1,000,000)

#include "bench/BenchTiming.h"
#include "bench/FreshProcess.h"
#include "bench/ProgramShown.h"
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
#include <QFileInfo>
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

// One round in a fresh process (see bench/FreshProcess.h): the program's main bar
// shown (untimed), then the window's first opening on the folder's log; with
// "scroll", the scroll up through 10,000 calls after it.
int runRound(const bench::Round& round) {
  const QString folder = QString::fromStdString(round.args.at(0));
  paths::setProgramFolder(QFileInfo(folder).absolutePath());
  bench::showProgramWindow();
  const int calls = std::stoi(round.args.at(1));
  double scrollMs = 0;
  const double first = openOnce(folder, calls, round.args.size() > 2 ? &scrollMs : nullptr);
  bench::roundDone({first, openOnce(folder, calls), scrollMs});
  return 0;
}

std::string makeLog(int calls, QTemporaryDir& home) {
  const QString folder = home.filePath(QString::number(calls));
  QDir().mkpath(folder);
  const auto f0 = Clock::now();
  fillCallLog(folder, calls);
  { DataSet first; OpenCallLogTable(folder, first, false); }  // builds the tags
  std::printf("  %9d calls: table made in %.0f ms\n", calls,
              std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
  return folder.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  bench::headless();
  QApplication app(argc, argv);
  if (const auto code = bench::runRoundAsked(argc, argv, runRound)) return *code;
  const bool small = app.arguments().contains("--small");
  const int rounds = 7;
  QTemporaryDir home;
  paths::setProgramFolder(home.path());
  QDir().mkpath(home.filePath("LOG"));
  QFile ini(home.filePath("LOG/KVCALLER.INI"));
  ini.open(QIODevice::WriteOnly);
  ini.write("[SET]\r\nCIDP1=N\r\n");
  ini.close();

  std::printf("bench_calllog: caller-ID log window, open to last call shown; medians of %d rounds, each in a fresh "
              "process\n",
              rounds);
  const int big = small ? 100000 : 1000000;
  const std::string reference = makeLog(1000, home), large = makeLog(big, home);
  const auto m = bench::freshInTurns(rounds, {"open", {large, std::to_string(big), "scroll"}},
                                     {"open", {reference, "1000"}});
  bench::ratio("first opening to last call shown, " + std::to_string(big) + " calls", m.figure[0],
               "the same on 1,000 calls", m.baseline[0], 3);
  std::printf("    (opened again in that process: %.1f ms, on 1,000 calls %.1f ms)\n", m.figure.at(1),
              m.baseline.at(1));
  std::printf("  %9d calls: scrolled up through %d calls in %.1f ms\n", big, std::min(big, 10000), m.figure.at(2));
  return 0;
}
