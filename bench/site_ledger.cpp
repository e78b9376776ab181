// The site ledger's two long commands, each beside its reference measured in the same
// run:
//   1. a multi-select stamping every one of 10,000 sites (SelectByCondition) with the
//      table at full commit, beside the same writes at the normal level with one
//      sync at the end (aim: under 3 times: the run is one pass, its stamps synced
//      once, plus the search for a free selection code and the count of the table);
//   2. an automatic renumbering (RunNumberChangeAuto with the site carrier) of 1,000
//      sites with 3 orders, 6 order lines, 2 roster and 2 history rows each, and 24
//      bill files of 5,000 records, beside what no implementation can spare: a plain
//      read of those 24 files once per site (they have no index), and a write in each
//      file one site's change touches, synced together, once per site (each site's
//      change reaches the disk before the next begins, so that a crash never leaves
//      a site's new number without its orders and bills). Aim: under 3 times; the
//      rest pays for the site's own record and change-log line, the seeks and
//      locks in the five staffing tables, and the records written (with their
//      index keys) and put back if a later table refuses.
//
// The case timed is the one a user meets: each command run once, as the first of its
// kind in the process; commands of this length (seconds) are timed once, their
// references after them.
//
//   bench_siteledger [--small]   (--small: a tenth of the sites)

#include "bench/BenchTiming.h"
#include "core/data/DataSet.h"
#include "core/data/NumberChange.h"
#include "core/data/RecordSelection.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "staffing/ledger/SiteNumberChange.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

std::string number10(int i) {
  char no[16];
  std::snprintf(no, sizeof no, "%10d", i);
  return no;
}

void makeTable(const QString& folder, const xbase::TableDef& def, const char* field, int sites, int perSite) {
  auto t = xbase::Table::create((folder + "/" + QString::fromStdString(def.fileName)).toStdString(), def.fields);
  xbase::Cursor c(t);
  for (int k = 0; k < perSite; ++k)
    for (int i = 1; i <= sites; ++i) {
      c.append();
      c.setString(field, number10(i));
      c.unlockRecord();
    }
}

void makeSites(const QString& folder, int sites) {
  auto t = xbase::Table::create((folder + "/PJS.DBF").toStdString(), catalog::siteTable().fields);
  xbase::Cursor c(t);
  for (int i = 1; i <= sites; ++i) {
    c.append();
    c.setString("KVM05", number10(i));
    c.setString("KVM01", "SITE");
    c.unlockRecord();
  }
}

class Quiet : public NumberRunProgress {
 public:
  void begin(int, int) override {}
  bool step() override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
  QTemporaryDir dir;
  const QString folder = dir.path();
  paths::setProgramFolder(folder);

  // 1. Multi-select stamping.
  const int stampSites = small ? 1000 : 10000;
  makeSites(folder, stampSites);
  double full = 0, normal = 0;
  {
    DataSet sites;
    OpenSiteTable(folder, sites, false);
    QString code;
    int marked = 0, inUse = 0;
    QString active;
    sites.table().setCommitLevel(xbase::CommitLevel::Full);
    auto t0 = Clock::now();
    SelectByCondition(sites, "KVM99", ".T.", code, marked, active, inUse);
    full = seconds(t0);
    sites.table().setCommitLevel(xbase::CommitLevel::Normal);
    sites.cursor().clearFilter();
    t0 = Clock::now();
    xbase::Cursor& c = sites.cursor();
    for (c.first(); !c.eof(); c.next()) {
      c.lockRecord();
      c.setString("KVM99", "0001");
      c.unlockRecord();
    }
    sites.table().flush();
    normal = seconds(t0);
  }
  bench::ratio("multi-select stamping " + std::to_string(stampSites) + " sites, full commit", full,
               "one pass, one sync", normal, 3, "s");

  // 2. Automatic renumbering with bill files.
  QTemporaryDir dir2;
  const QString f2 = dir2.path();
  const int runSites = small ? 100 : 1000;
  const int billRecords = 5000;
  const int billFiles = 24;
  makeSites(f2, runSites);
  makeTable(f2, catalog::orderTable(), "PJD11", runSites, 3);
  makeTable(f2, catalog::dayOrderTable(), "PJDS11", runSites, 3);
  makeTable(f2, catalog::orderLineTable(), "PJH11", runSites, 6);
  makeTable(f2, catalog::attendanceTable(), "PJG12", runSites, 2);
  makeTable(f2, catalog::siteHistoryTable(), "PJSS02", runSites, 2);
  makeTable(f2, catalog::eventLogTable(), "KVEVENT01", 0, 0);
  QDir(f2).mkpath("BILL");
  for (int m = 0; m < billFiles; ++m) {
    char name[32];
    std::snprintf(name, sizeof name, "/BILL/B%04d%02d.DBF", 2025 + m / 12, m % 12 + 1);
    auto t = xbase::Table::create((f2 + name).toStdString(), {{"BCMS01", xbase::FieldType::Character, 10, 0},
                                                              {"BCMS02", xbase::FieldType::Numeric, 12, 0}});
    xbase::Cursor c(t);
    for (int r = 0; r < billRecords; ++r) {
      c.append();
      c.setString("BCMS01", number10(r % runSites + 1));
      c.unlockRecord();
    }
  }
  double run = 0;
  int changed = 0;
  {
    DataSet sites, events;
    OpenSiteTable(f2, sites, false);
    OpenEventLogTable(f2, events, false);
    SiteCarryOptions o;
    o.dataFolder = f2;
    SiteNumberCarrier carrier(o);
    TLibProcChange p;
    p.Table = &sites;
    p.EventTable = &events;
    p.NumberField = "KVM05";
    p.OnChanged = [&carrier](const QString& a, const QString& b) { return carrier.Carry(a, b); };
    sites.cursor().setOrder(0);
    sites.cursor().first();
    Quiet progress;
    const auto t0 = Clock::now();
    const NumberRunResult r = RunNumberChangeAuto(p, QString::number(runSites + 100000), progress);
    run = seconds(t0);
    changed = r.changed;
  }
  const QStringList bills = QDir(f2 + "/BILL").entryList({"*.DBF"}, QDir::Files);
  double read = 0;
  {
    const auto t0 = Clock::now();
    long hits = 0;
    for (int s = 1; s <= runSites; ++s) {
      const std::string key = number10(s);
      for (const QString& f : bills) {
        auto t = xbase::Table::open((f2 + "/BILL/" + f).toStdString(), xbase::OpenMode::Shared);
        xbase::Cursor c(t);
        for (c.first(); !c.eof(); c.next())
          if (c.getString("BCMS01") == key) ++hits;
      }
    }
    read = seconds(t0);
    if (hits < 0) std::printf("%ld\n", hits);
  }
  // What one site's change must wait for at the least: a byte written in every file it
  // changes (the bill files and the five staffing tables), all synced together.
  QStringList written;
  for (const QString& f : bills) written << f2 + "/BILL/" + f;
  for (const char* f : {"PJSS.DBF", "PJD.DBF", "PJDS.DBF", "PJG.DBF", "PJH.DBF"}) written << f2 + "/" + f;
  double syncs = 0;
  {
    const auto t0 = Clock::now();
    std::vector<int> fds;
    for (const QString& f : written) fds.push_back(::open(QFile::encodeName(f).constData(), O_RDWR | O_CLOEXEC));
    for (int s = 1; s <= runSites; ++s) {
      for (int fd : fds) {
        char flag = 0;
        if (::pread(fd, &flag, 1, 0) == 1 && ::pwrite(fd, &flag, 1, 0) != 1) std::printf("write failed\n");
      }
      std::vector<std::thread> threads;
      for (int fd : fds) threads.emplace_back([fd] { ::fdatasync(fd); });
      for (std::thread& t : threads) t.join();
    }
    for (int fd : fds) ::close(fd);
    syncs = seconds(t0);
  }
  std::printf("  automatic renumbering of %d of %d sites with %d bill files of %d records\n", changed, runSites,
              billFiles, billRecords);
  std::printf("  %-52s %10.2f s\n", "plain read of the bill files once per site", read);
  std::printf("  %-52s %10.2f s\n", "the files a site changes synced together, per site", syncs);
  bench::ratio("automatic renumbering run", run, "read and synced once per site", read + syncs, 3, "s");
  return changed == runSites ? 0 : 1;
}
