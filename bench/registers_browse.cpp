// The site and team registers browsed record by record (PageDown), each record shown
// in the real window (fields, memo, picture look-up, document look-up, counter and
// the grid of its rows), beside the same rows read by a plain seek on the grid's
// narrowing tag in the same run:
//   - 10,000 sites with 1,000,000 order-history rows (100 each, PJSS02);
//   - 1,000 teams over 100,000 members (100 each, PJP51).
// Figures: time per record shown, and its ratio to the seek that reads the same rows
// (aim: under 4 times: besides the rows the window shows the record's fields and memo,
// looks for its picture and documents, and updates its counter).
//
// The case timed is the user paging through a register just opened: every record from
// the first to the last in a process that has done nothing else with the tables (the
// register shown after the program's main bar, untimed); the per-record time of the
// whole walk, beside the seeks in a fresh process of their own. Each round runs in a
// fresh process (bench/FreshProcess.h), the walk and the seeks taken in turns; medians
// of the rounds.
//
//   bench_registers [--small]   (--small: a tenth of the rows)

#include "bench/BenchTiming.h"
#include "bench/FreshProcess.h"
#include "bench/ProgramShown.h"
#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJTeam.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using bench::cp;

using Clock = std::chrono::steady_clock;

std::string number10(int i) {
  char no[16];
  std::snprintf(no, sizeof no, "%10d", i);
  return no;
}

void fill(const QString& folder, int sites, int teams, int perRecord) {
  // The registers log their saves: they open the event log with their tables.
  xbase::Table::create((folder + "/KVEVENT.DBF").toStdString(), catalog::eventLogTable().fields);
  {
    auto t = xbase::Table::create((folder + "/PJS.DBF").toStdString(), catalog::siteTable().fields);
    xbase::Cursor c(t);
    for (int i = 1; i <= sites; ++i) {
      c.append();
      c.setString("KVM05", number10(i));
      c.setString("KVM01", cp(QStringLiteral("현장 %1").arg(i)));
      c.setString("KVM07", "2025.01.01");
      c.setString("PJS02", "010-1234-5678");
      c.unlockRecord();
    }
  }
  {
    auto t = xbase::Table::create((folder + "/PJSS.DBF").toStdString(), catalog::siteHistoryTable().fields);
    xbase::Cursor c(t);
    // Appended day by day, so one site's rows lie far apart in the file.
    for (int day = 0; day < perRecord; ++day)
      for (int i = 1; i <= sites; ++i) {
        c.append();
        char order[32];
        std::snprintf(order, sizeof order, "25%04d-%09d", day, i);
        c.setString("PJSS01", order);
        c.setString("PJSS02", number10(i));
        c.setString("PJSS03", cp(QStringLiteral("완료")));
        c.setString("PJSS05", "2025.01.01");
        c.unlockRecord();
      }
  }
  {
    auto t = xbase::Table::create((folder + "/PJT.DBF").toStdString(), catalog::teamTable().fields);
    xbase::Cursor c(t);
    for (int i = 1; i <= teams; ++i) {
      c.append();
      c.setString("PJT01", number10(i));
      c.setString("PJT02", cp(QStringLiteral("%1팀").arg(i)));
      c.unlockRecord();
    }
  }
  {
    auto t = xbase::Table::create((folder + "/PJP.DBF").toStdString(), catalog::memberTable().fields);
    xbase::Cursor c(t);
    int n = 0;
    for (int k = 0; k < perRecord; ++k)
      for (int i = 1; i <= teams; ++i) {
        c.append();
        c.setString("PJP01", number10(++n));
        c.setString("PJP03", cp(QStringLiteral("멤버%1").arg(n)));
        c.setString("PJP51", cp(QStringLiteral("%1팀").arg(i)));
        c.unlockRecord();
      }
  }
}

// Reads every grid row of each record by a seek on the narrowing tag.
double seekMs(DataSet& rows, const char* tag, const char* orderField, int records, bool team) {
  const auto a = Clock::now();
  xbase::Cursor c(rows.sharedTable());
  c.setOrder(tag);
  volatile std::size_t bytes = 0;
  for (int i = 1; i <= records; ++i) {
    std::string key = team ? cp(QStringLiteral("%1팀").arg(i)) : number10(i);
    key.resize(std::size_t(c.keyWidth()), ' ');
    for (bool found = c.seek(key, false); found && !c.eof() && c.getString(tag) == key; c.next())
      bytes = bytes + c.getString(orderField).size();
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
}

template <class Window>
double browseMs(Window& w, int records) {
  w.show();
  w.GoFirst();
  const auto a = Clock::now();
  for (int i = 1; i < records; ++i) w.MoveRecord(1);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - a).count();
  // A register that opened nothing moves in no time: that is no figure.
  const QString counter = w.StaticTextRec->text();
  if (!counter.startsWith(QString::number(records) + QStringLiteral(" / "))) {
    std::fprintf(stderr, "bench_registers: the register did not walk its %d records (counter \"%s\")\n", records,
                 counter.toUtf8().constData());
    std::exit(1);
  }
  w.hide();
  return ms;
}

// One round in a fresh process (see bench/FreshProcess.h): "browse <folder> <sites|teams>
// <records>" the register shown (after the program's main bar, untimed) and paged
// through, ms per record; "seek" the same rows read by seeks, ms per record.
int runRound(const bench::Round& round) {
  const QString folder = QString::fromStdString(round.args.at(0));
  paths::setProgramFolder(folder);
  const bool sites = round.args.at(1) == "sites";
  const int records = std::stoi(round.args.at(2));
  if (round.name == "browse") {
    bench::showProgramWindow();
    double shown = 0;
    if (sites) {
      TFormPJSite w;
      shown = browseMs(w, records);
    } else {
      TFormPJTeam w;
      shown = browseMs(w, records);
    }
    bench::roundDone({shown / (records - 1)});
  } else {
    DataSet rows;
    if (sites) OpenSiteHistoryTable(folder, rows, false);
    else OpenMemberTable(folder, rows, false);
    const double seek = sites ? seekMs(rows, "PJSS02", "PJSS01", records, false) : seekMs(rows, "PJP51", "PJP01", records, true);
    bench::roundDone({seek / records});
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench::headless();
  QApplication app(argc, argv);
  if (const auto code = bench::runRoundAsked(argc, argv, runRound)) return *code;
  const bool small = app.arguments().contains("--small");
  const int sites = small ? 1000 : 10000, teams = small ? 100 : 1000, perRecord = 100;
  const int rounds = 3;
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  std::printf("filling %d sites with %d history rows, %d teams with %d members ...\n", sites, sites * perRecord,
              teams, teams * perRecord);
  std::fflush(stdout);
  fill(dir.path(), sites, teams, perRecord);
  {
    // The index tags are built once, as the first opening does.
    DataSet s, h, t, m;
    OpenSiteTable(dir.path(), s, false);
    OpenSiteHistoryTable(dir.path(), h, false);
    OpenTeamTable(dir.path(), t, false);
    OpenMemberTable(dir.path(), m, false);
  }
  const std::string folder = dir.path().toStdString();
  std::printf("medians of %d rounds, each in a fresh process\n", rounds);
  const auto site = bench::freshInTurns(rounds, {"browse", {folder, "sites", std::to_string(sites)}},
                                        {"seek", {folder, "sites", std::to_string(sites)}});
  bench::ratio("sites: a record shown (PageDown)", site.figure[0], "seek on PJSS02 reading its rows", site.baseline[0], 4);
  const auto team = bench::freshInTurns(rounds, {"browse", {folder, "teams", std::to_string(teams)}},
                                        {"seek", {folder, "teams", std::to_string(teams)}});
  bench::ratio("teams: a record shown (PageDown)", team.figure[0], "seek on PJP51 reading its rows", team.baseline[0], 4);
  return 0;
}
