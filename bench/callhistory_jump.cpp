// The all-calls window on 2,000,000 calls (an older log KVCID.DBF of 1,999,000 calls
// and a current log KVCIDT.DBF of 1,000), its scroll bar standing for every call:
//   - baseline: the window opened until its newest call is shown (painted, selected,
//     in view);
//   - the jump: in the open window, one Ctrl+Home until the oldest call is shown
//     (aim: within 3 times the baseline);
//   - and back: one Ctrl+End until the newest call is shown again.
// Medians of a few runs, each on a window opened anew; the first opening in the
// process (it reads the delete flag of every call once) is printed apart.
//
//   bench_callhistory_jump [--small]   (--small: 200,000 calls instead of 2,000,000)

#include "bench/CallLogFixture.h"
#include "core/data/DataSet.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "frontdesk/history/CallHistoryModel.h"
#include "frontdesk/history/KVCallerAll.h"

#include <QApplication>
#include <QDir>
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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  const bool small = argc > 1 && std::string(argv[1]) == "--small";
  const int calls = small ? 200000 : 2000000;
  QTemporaryDir home;
  paths::setProgramFolder(home.path());
  QDir().mkpath(home.filePath("LOG"));
  const QString folder = home.filePath("data");
  QDir().mkpath(folder);

  std::printf("bench_callhistory_jump: the all-calls window on %d calls\n", calls);
  const auto f0 = Clock::now();
  fillCallLog(folder, calls - 1000, catalog::oldCallLogTable(), 0);
  fillCallLog(folder, 1000, catalog::callLogTable(), 0);
  {
    DataSet a, b;  // the tags are built on the first open
    OpenOldCallLogTable(folder, a, false);
    OpenCallLogTable(folder, b, false);
  }
  std::printf("  logs made and indexed in %.0f ms\n", msSince(f0));

  // The first opening in the process reads the delete flag of every call; later ones
  // find the count kept and read only what changed since.
  const Run first = runOnce(folder, calls);
  std::vector<Run> runs;
  for (int i = 0; i < 5; ++i) runs.push_back(runOnce(folder, calls));
  auto median = [&runs](double Run::*field) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(r.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double open = median(&Run::open), jump = median(&Run::jump), back = median(&Run::back);
  std::printf("  first opening, newest call shown              %9.1f ms  = %.2f x a later opening; its Ctrl+Home %.1f ms\n",
              first.open, open > 0 ? first.open / open : 0, first.jump);
  std::printf("  window opened, newest call shown              %9.1f ms (baseline)\n", open);
  std::printf("  Ctrl+Home, oldest call shown                  %9.1f ms  = %.2f x the baseline (aim < 3)\n", jump,
              open > 0 ? jump / open : 0);
  std::printf("  Ctrl+End, newest call shown again             %9.1f ms  = %.2f x the baseline\n", back,
              open > 0 ? back / open : 0);
  return 0;
}
