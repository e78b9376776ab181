// The all-calls window on 2,000,000 calls (an older log KVCID.DBF of 1,999,000 calls
// and a current log KVCIDT.DBF of 1,000), its scroll bar standing for every call:
//   - baseline: the window opened again until its newest call is shown (painted,
//     selected, in view), what opening costs once the process has counted the calls;
//   - the jump: in the open window, one Ctrl+Home until the oldest call is shown
//     (aim: within 3 times the baseline);
//   - and back: one Ctrl+End until the newest call is shown again.
//
// The case timed is the one a user meets: the jump in the window's first opening in a
// process that has done nothing else with the logs (that opening, which reads the
// delete flag of every call once, is printed). Each round runs in a fresh process
// (bench/FreshProcess.h), the program's main bar shown before (untimed); medians of
// the rounds.
//
//   bench_callhistory_jump [--small]   (--small: 200,000 calls instead of 2,000,000)

#include "bench/BenchTiming.h"
#include "bench/CallLogFixture.h"
#include "bench/FreshProcess.h"
#include "bench/ProgramShown.h"
#include "core/data/DataSet.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "frontdesk/history/CallHistoryModel.h"
#include "frontdesk/history/KVCallerAll.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Events run until the row is the current one, in view and painted.
void showUntil(TFormKVCallerAll& window, int row) {
  QTableView* grid = window.AdvStringGrid1;
  for (;;) {
    QApplication::processEvents();
    const QModelIndex at = window.model()->index(row, 1);
    if (grid->currentIndex().row() == row && grid->viewport()->rect().intersects(grid->visualRect(at))) break;
  }
}

void press(TFormKVCallerAll& window, int key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
  QApplication::sendEvent(window.AdvStringGrid1, &down);
}

void check(const QString& what, const QString& got, const QString& want) {
  if (got != want) std::fprintf(stderr, "bench_callhistory_jump: %s shows %s, not %s\n", qPrintable(what), qPrintable(got), qPrintable(want));
}

struct Run {
  double open = 0, jump = 0, back = 0;
};

Run runOnce(const QString& folder, int calls) {
  Run r;
  auto t0 = Clock::now();
  TFormKVCallerAll window;
  window.DataFolder = folder;
  window.show();
  const int last = window.model()->rowCount() - 1;
  showUntil(window, last);
  r.open = msSince(t0);
  if (last != calls - 1) std::fprintf(stderr, "bench_callhistory_jump: %d rows, not %d\n", last + 1, calls);
  check("the newest row", window.model()->cell(last, 8), QStringLiteral("b000000999"));

  t0 = Clock::now();
  press(window, Qt::Key_Home);
  showUntil(window, 0);
  r.jump = msSince(t0);
  check("the first row", window.model()->cell(0, 8), QStringLiteral("b000000000"));
  check("the first row's number", window.model()->cell(0, 0), QStringLiteral("     1"));

  t0 = Clock::now();
  press(window, Qt::Key_End);
  showUntil(window, last);
  r.back = msSince(t0);
  window.reject();
  return r;
}

// One round in a fresh process (see bench/FreshProcess.h): the program's main bar
// shown (untimed), then the window's first opening, its jump and its way back.
int runRound(const bench::Round& round) {
  const QString folder = QString::fromStdString(round.args.at(0));
  paths::setProgramFolder(QFileInfo(folder).absolutePath());
  bench::showProgramWindow();
  const Run first = runOnce(folder, std::stoi(round.args.at(1)));
  const Run again = runOnce(folder, std::stoi(round.args.at(1)));
  bench::roundDone({first.open, first.jump, first.back, again.open});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench::headless();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  if (const auto code = bench::runRoundAsked(argc, argv, runRound)) return *code;
  const bool small = app.arguments().contains("--small");
  const int calls = small ? 200000 : 2000000;
  const int rounds = 5;
  QTemporaryDir home;
  paths::setProgramFolder(home.path());
  QDir().mkpath(home.filePath("LOG"));
  const QString folder = home.filePath("data");
  QDir().mkpath(folder);

  std::printf("bench_callhistory_jump: the all-calls window on %d calls; medians of %d rounds, each in a fresh "
              "process\n",
              calls, rounds);
  const auto f0 = Clock::now();
  fillCallLog(folder, calls - 1000, catalog::oldCallLogTable(), 0);
  fillCallLog(folder, 1000, catalog::callLogTable(), 0);
  {
    DataSet a, b;  // the tags are built on the first open
    OpenOldCallLogTable(folder, a, false);
    OpenCallLogTable(folder, b, false);
  }
  std::printf("  logs made and indexed in %.0f ms\n", msSince(f0));

  const std::vector<double> m = bench::fresh(rounds, {"jump", {folder.toStdString(), std::to_string(calls)}});
  std::printf("  first opening, newest call shown              %9.1f ms\n", m.at(0));
  std::printf("  opened again, newest call shown               %9.1f ms (baseline)\n", m.at(3));
  bench::ratio("Ctrl+Home in the first opened window, oldest call shown", m.at(1), "an opening again", m.at(3), 3);
  std::printf("  Ctrl+End, newest call shown again             %9.1f ms  = %.2f x the baseline\n", m.at(2),
              m.at(3) > 0 ? m.at(2) / m.at(3) : 0);
  return 0;
}
