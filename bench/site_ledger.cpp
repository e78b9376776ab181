// The site ledger's two long commands, each beside its reference measured in the same
// run:
//   1. a multi-select stamping every one of 10,000 sites (SelectByCondition) with the
//      table at full commit (a sync per record), beside the same writes at the
//      normal level with one sync at the end;
//   2. an automatic renumbering (RunNumberChangeAuto with the site carrier) of 1,000
//      sites with 3 orders, 6 order lines, 2 roster and 2 history rows each, and 24
//      bill files of 5,000 records, beside a plain read of those 24 files once per
//      site (the part no index can spare).
//
//   bench_siteledger [--small]   (--small: a tenth of the sites)

#include "core/data/DataSet.h"
#include "core/data/NumberChange.h"
#include "core/data/RecordSelection.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "staffing/SiteNumberChange.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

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
  std::printf("multi-select stamping %d sites, full commit:   %8.3f s\n", stampSites, full);
  std::printf("same writes, one sync at the end (baseline): %8.3f s   ratio %.1f\n", normal,
              normal > 0 ? full / normal : 0.0);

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
  double read = 0;
  {
    const QStringList files = QDir(f2 + "/BILL").entryList({"*.DBF"}, QDir::Files);
    const auto t0 = Clock::now();
    long hits = 0;
    for (int s = 1; s <= runSites; ++s) {
      const std::string key = number10(s);
      for (const QString& f : files) {
        auto t = xbase::Table::open((f2 + "/BILL/" + f).toStdString(), xbase::OpenMode::Shared);
        xbase::Cursor c(t);
        for (c.first(); !c.eof(); c.next())
          if (c.getString("BCMS01") == key) ++hits;
      }
    }
    read = seconds(t0);
    if (hits < 0) std::printf("%ld\n", hits);
  }
  std::printf("automatic run, %d of %d sites, %d bill files x %d:  %8.3f s\n", changed, runSites, billFiles,
              billRecords, run);
  std::printf("plain read of the bill files once per site (baseline): %8.3f s   ratio %.2f\n", read,
              read > 0 ? run / read : 0.0);
  return 0;
}
