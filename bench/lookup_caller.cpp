// Caller lookup against 10,000 sites, 2,000 teams and 100,000 members: a number
// found only among the last members, and one found nowhere. Prints the median and
// worst time per lookup beside a plain memmem scan, measured in the same run, over
// the same search-text bytes held in memory (each number the lookup searches for,
// in every text), and the first lookup after another workstation changed members.
//
// The case timed is a call arriving at the running program: the lookups once the
// search texts are held (the first lookup of the process reads them and is printed
// apart, as is the first after another workstation's changes); the median and the
// worst of many lookups, taken in turns with the reference.
//
//   bench_lookup [--small]   (--small: a tenth of the records)

#include "bench/BenchTiming.h"
#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "frontdesk/calllog/CallerLookup.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Writes n records with a search text each straight through the engine (no index
// yet: the openers build the tags, as on a first start).
void fill(const QString& folder, const xbase::TableDef& def, int n, const char* numberField, const char* nameField,
          std::string (*searchText)(int), std::vector<std::string>& texts) {
  auto table = xbase::Table::create((folder + "/" + QString::fromStdString(def.fileName)).toStdString(), def.fields);
  xbase::Cursor c(table);
  for (int i = 1; i <= n; ++i) {
    c.append();
    char no[16];
    std::snprintf(no, sizeof no, "%10d", i);
    c.setString(numberField, no);
    c.setString(nameField, "NAME" + std::to_string(i));
    std::string s = searchText(i);
    c.setString("KVM55", s);
    texts.push_back(std::move(s));
    c.unlockRecord();
  }
}

std::string siteText(int i) { return "2026.01.01SITE" + std::to_string(i) + ",02" + std::to_string(20000000 + i); }
std::string teamText(int i) { return "2026.01.01TEAM" + std::to_string(i) + ",031" + std::to_string(3000000 + i); }
std::string memberText(int i) {
  return "2026.01.01MEMBER" + std::to_string(i) + ",010" + std::to_string(40000000 + i) + ",02" +
         std::to_string(50000000 + i);
}

struct Figures {
  double median, worst;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
  const int nSites = small ? 1000 : 10000, nTeams = small ? 200 : 2000, nMembers = small ? 10000 : 100000;
  QTemporaryDir dir;
  std::vector<std::string> texts;
  fill(dir.path(), catalog::siteTable(), nSites, "KVM05", "KVM01", siteText, texts);
  fill(dir.path(), catalog::teamTable(), nTeams, "PJT01", "PJT02", teamText, texts);
  fill(dir.path(), catalog::memberTable(), nMembers, "PJP01", "PJP04", memberText, texts);

  DataSet sites, teams, members;
  OpenSiteTable(dir.path(), sites, false);
  OpenTeamTable(dir.path(), teams, false);
  OpenMemberTable(dir.path(), members, false);
  for (DataSet* d : {&sites, &teams, &members}) d->cursor().setOrder(0);
  CallerLookup lookup(sites, teams, members);

  const QString lastMember = "010" + QString::number(40000000 + nMembers - 3);
  const QString nowhere = "0319999999";
  const int runs = small ? 30 : 50;
  TCallerData data;
  auto first = Clock::now();
  lookup.LookupCaller(lastMember, "", data);  // the texts are read the first time
  const double firstMs = std::chrono::duration<double, std::milli>(Clock::now() - first).count();
  if (data.Mode != "P") { std::printf("lookup failed: %s\n", qPrintable(data.Mode)); return 1; }

  // Reference: memmem over every search text held in memory for each number the
  // lookup looks for (the number, and the number without its area code when that
  // differs).
  volatile std::size_t hits = 0;
  auto scan = [&](const QString& number) {
    std::vector<std::string> needles{number.toStdString()};
    const std::string stripped = CallerLookup::StripAreaCode(number).toStdString();
    if (stripped != needles[0]) needles.push_back(stripped);
    for (const std::string& needle : needles)
      for (const std::string& t : texts)
        if (memmem(t.data(), t.size(), needle.data(), needle.size())) hits = hits + 1;
  };
  Figures found{}, none{}, refFound{}, refNone{};
  // In turns, so that both meet the same load of the machine.
  std::vector<double> f, n, rf, rn;
  for (int i = 0; i < runs; ++i) {
    auto a = Clock::now();
    lookup.LookupCaller(lastMember, "", data);
    f.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    a = Clock::now();
    scan(lastMember);
    rf.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    a = Clock::now();
    lookup.LookupCaller(nowhere, "", data);
    n.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    a = Clock::now();
    scan(nowhere);
    rn.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
  }
  auto figures = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return Figures{v[v.size() / 2], v.back()};
  };
  found = figures(f);
  none = figures(n);
  refFound = figures(rf);
  refNone = figures(rn);

  // Another workstation (another open of the file) changes 100 members; the next
  // lookup reads those records only.
  {
    auto other = xbase::Table::open(members.path().toStdString(), xbase::OpenMode::Shared);
    xbase::Cursor c(other);
    const xbase::Field text = c.field("KVM55");
    for (int i = 0; i < 100; ++i) {
      c.go(std::uint32_t(i * 997 % nMembers + 1));
      c.lockRecord();
      c.setString(text, memberText(nMembers + 1 + i));
      c.unlockRecord();
    }
  }
  auto a = Clock::now();
  lookup.LookupCaller("010" + QString::number(40000000 + nMembers + 50), "", data);
  const double afterChanges = std::chrono::duration<double, std::milli>(Clock::now() - a).count();
  if (data.Mode != "P") { std::printf("changed member not found\n"); return 1; }

  std::printf("records: %d sites, %d teams, %d members\n", nSites, nTeams, nMembers);
  std::printf("first lookup (search texts read into memory): %.2f ms\n", firstMs);
  bench::ratio("found among the last members, median", found.median, "memmem over the texts in memory",
               refFound.median, 1.5);
  bench::limit("found among the last members, median", found.median, "memmem", refFound.median, 5, "ms");
  bench::limit("found among the last members, worst", found.worst, "memmem", refFound.median, 10, "ms");
  bench::ratio("found nowhere, median", none.median, "memmem over the texts in memory", refNone.median, 1.5);
  bench::limit("found nowhere, median", none.median, "memmem", refNone.median, 5, "ms");
  bench::limit("found nowhere, worst", none.worst, "memmem", refNone.median, 10, "ms");
  std::printf("first lookup after another workstation changed 100 members: %.2f ms\n", afterChanges);
  return 0;
}
