// The tax-document register on a table of 200,000 documents, each figure beside the
// engine's plain filtered count of the same table measured in the same run:
//   - the register opened (tables, settings, list) until its last row is current and
//     painted in view, against what it cannot spare: two counts of every document
//     (cursor.filteredCount(); the opening reads the table twice, once for a free
//     selection code among the documents' marks and once for the rows in order) and
//     the same register opened over no documents (aim: under 1.5 times);
//   - the quick search for a text found once and for one found nowhere, against the
//     count of the same "$" condition (aim: under 2 times).
//
// The case timed is the one a user waits for: the register's first opening and the
// first search in a process that has done nothing else with the table (the window
// after the program's main bar, untimed). Each round runs in a fresh process
// (bench/FreshProcess.h), figure and reference taken in turns, each the first of its
// process; medians of the rounds in milliseconds. The same case again in the round's
// process is printed beside.
//
//   bench_tax [--small]   (--small: 20,000 documents)

#include "bench/BenchTiming.h"
#include "bench/FreshProcess.h"
#include "bench/ProgramShown.h"
#include "billing/tax/KVTaxMain.h"
#include "billing/tax/TaxListModel.h"
#include "billing/tax/TaxSearch.h"
#include "billing/tax/TaxTables.h"
#include "core/data/DataSet.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::cp;


const char* const kNames[] = {"한빛건설(주)", "대성산업개발", "푸른조경", "미래물류(주)", "서울푸드시스템",
                              "동방설비", "새한인테리어", "청솔빌딩관리", "우리상사", "제일기계"};

void fill(const QString& folder, int n) {
  auto table = xbase::Table::create((folder + "/KVTAX.DBF").toStdString(), catalog::taxTable().fields);
  xbase::Cursor c(table);
  for (int i = 1; i <= n; ++i) {
    c.append();
    const QString number = taxdoc::NumberKey(QStringLiteral("1000-%1").arg(i, 5, 10, QLatin1Char('0')).right(10));
    const QString name = QString::fromUtf8(kNames[i % 10]) + (i == n / 2 ? QStringLiteral(" 유일") : QString());
    const QString bno = QStringLiteral("%1-%2-%3").arg(100 + i % 900).arg(i % 100, 2, 10, QLatin1Char('0')).arg(i % 100000, 5, 10, QLatin1Char('0'));
    c.setString("KVTAX01", cp(number));
    c.setString("KVTAX02", cp(QStringLiteral("2025.%1.%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'))));
    c.setString("KVTAX03", cp(taxdoc::PartyCodeKey(QString::number(i % 5000))));
    c.setString("KVTAX04", cp(bno));
    c.setString("KVTAX05", cp(name));
    c.setString("KVTAX21", cp(QStringLiteral("청구")));
    c.setString("KVTAX29", cp(i % 3 ? QStringLiteral("발행완료") : QStringLiteral("연동예정")));
    c.setNumber("KVTAX13", 10000.0 * (i % 100));
    c.setNumber("KVTAX14", 1000.0 * (i % 100));
    c.setNumber("KVTAX15", 11000.0 * (i % 100));
    c.setString("KVTAX65", cp(taxdoc::SearchKey(number, bno, name)));
    c.unlockRecord();
  }
  xbase::Table::create((folder + "/KVTAXB.DBF").toStdString(), catalog::taxItemTable().fields);
}

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); }

// One round in a fresh process (see bench/FreshProcess.h); times in milliseconds.
int runRound(const bench::Round& round) {
  const QString folder = QString::fromStdString(round.args.at(0));
  paths::setProgramFolder(folder);
  if (round.name == "count") {
    // The engine's count of every document, or of a search's condition.
    DataSet table;
    OpenTaxTable(folder, table, false);
    const std::string condition = round.args.size() > 1 ? BuildTaxSearch(QString::fromStdString(round.args[1]), 0).condition : std::string();
    std::uint32_t counted = 0;
    auto count = [&] {
      const auto a = Clock::now();
      if (!condition.empty()) table.cursor().setFilter(condition);
      counted = table.cursor().filteredCount();
      table.cursor().clearFilter();
      return msSince(a);
    };
    const double first = count();
    bench::roundDone({first, count(), double(counted)});
  } else if (round.name == "open") {
    // The register opened until its last row shows, after the program's main bar.
    bench::showProgramWindow();
    QString counter;
    auto opening = [&] {
      const auto a = Clock::now();
      TFormKVTaxMain w;
      w.show();
      QTableView* grid = w.DBGrid1;
      const int last = w.model()->rowCount() - 1;
      for (;;) {
        QApplication::processEvents();
        const QModelIndex at = w.model()->index(last, 1);
        if (last < 0 || (grid->currentIndex().row() == last && grid->viewport()->rect().intersects(grid->visualRect(at)))) break;
      }
      counter = w.counterText();
      const double t = msSince(a);
      w.hide();  // closing writes the layout and position files: not part of opening
      return t;
    };
    const double first = opening();
    const double again = opening();
    bench::roundDone({first, again});
  } else if (round.name == "search") {
    DataSet table;
    OpenTaxTable(folder, table, false);
    const TaxSearchQuery query = BuildTaxSearch(QString::fromStdString(round.args.at(1)), 0);
    TaxSearchResult r;
    auto search = [&] {
      const auto a = Clock::now();
      table.cursor().clearFilter();
      r = RunTaxSearch(table, query, {});
      return msSince(a);
    };
    const double first = search();
    bench::roundDone({first, search(), double(int(r.kind))});
  } else {
    std::fprintf(stderr, "bench_tax: no round \"%s\"\n", round.name.c_str());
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
  const int documents = small ? 20000 : 200000;
  const int rounds = 7;
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  fill(dir.path(), documents);
  { DataSet first; OpenTaxTable(dir.path(), first, false); OpenTaxItemTable(dir.path(), first, false); }  // tags
  // The same register over no documents: what making and showing the window costs.
  QTemporaryDir none;
  xbase::Table::create((none.path() + "/KVTAX.DBF").toStdString(), catalog::taxTable().fields);
  xbase::Table::create((none.path() + "/KVTAXB.DBF").toStdString(), catalog::taxItemTable().fields);
  { DataSet first; OpenTaxTable(none.path(), first, false); OpenTaxItemTable(none.path(), first, false); }
  const std::string folder = dir.path().toStdString(), empty = none.path().toStdString();
  std::printf("tax documents: %d; each figure the median of %d rounds, each round in a fresh process\n", documents,
              rounds);

  const auto open = bench::freshInTurns(rounds, {"open", {folder}}, {"count", {folder}});
  const std::vector<double> emptyOpen = bench::fresh(rounds, {"open", {empty}});
  std::printf("engine's first count of every document: %.1f ms (%d); register over no documents: %.1f ms\n",
              open.baseline[0], int(open.baseline.at(2)), emptyOpen[0]);
  bench::ratio("first opening of the register until its last row shows", open.figure[0],
               "two first counts and the register over no documents", 2 * open.baseline[0] + emptyOpen[0], 1.5);
  std::printf("    (opened again in that process: %.1f ms)\n", open.figure.at(1));

  const char* const kinds[] = {"not found", "chosen", "several"};  // TaxSearchResult::Kind
  for (const auto& [what, text] : {std::pair{"found once", "유일"}, std::pair{"found nowhere", "없는회사"}}) {
    const auto m = bench::freshInTurns(rounds, {"search", {folder, text}}, {"count", {folder, text}});
    const int kind = int(m.figure.at(2));
    bench::ratio(std::string("first quick search ") + what + " (" + (kind >= 0 && kind < 3 ? kinds[kind] : "?") + ", " +
                     std::to_string(int(m.baseline.at(2))) + " by the count)",
                 m.figure[0], "first count of the condition", m.baseline[0], 2);
    std::printf("    (again in that process: %.1f ms)\n", m.figure.at(1));
  }
  return 0;
}
