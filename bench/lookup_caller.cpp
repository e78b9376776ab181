// Caller lookup against 10,000 sites, 2,000 teams and 100,000 members: a number
// found only among the last members, and one found nowhere. Prints the median and
// worst time per lookup and the ratio to a plain memmem scan over the same
// search-text bytes held in memory.
//
//   bench_lookup [--small]   (--small: a tenth of the records)

#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "frontdesk/CallerLookup.h"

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

template <typename F>
Figures timeIt(int runs, F&& f) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    auto a = Clock::now();
    f();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return {t[t.size() / 2], t.back()};
}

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
  const int runs = small ? 30 : 20;
  TCallerData data;
  lookup.LookupCaller(lastMember, "", data);
  if (data.Mode != "P") { std::printf("lookup failed: %s\n", qPrintable(data.Mode)); return 1; }
  Figures found = timeIt(runs, [&] { lookup.LookupCaller(lastMember, "", data); });
  Figures none = timeIt(runs, [&] { lookup.LookupCaller(nowhere, "", data); });

  // Reference: memmem over every search text held in memory, once per query the
  // lookup runs (the full and the stripped number for each of the three tables).
  volatile std::size_t hits = 0;
  auto scan = [&](const std::string& needle) {
    for (const std::string& t : texts)
      if (memmem(t.data(), t.size(), needle.data(), needle.size())) hits = hits + 1;
  };
  const std::string n1 = nowhere.toStdString(), n2 = CallerLookup::StripAreaCode(nowhere).toStdString();
  Figures ref = timeIt(runs, [&] { scan(n1); scan(n2); });

  std::printf("records: %d sites, %d teams, %d members\n", nSites, nTeams, nMembers);
  std::printf("found among the last members: median %.2f ms, worst %.2f ms\n", found.median, found.worst);
  std::printf("found nowhere:                median %.2f ms, worst %.2f ms\n", none.median, none.worst);
  std::printf("memmem over the search texts in memory: median %.2f ms\n", ref.median);
  std::printf("ratio lookup/memmem (nowhere): %.2f (aim: median under 10 ms, within 5x)\n",
              ref.median > 0 ? none.median / ref.median : 0.0);
  return 0;
}
