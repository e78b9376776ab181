// The tax-document register on a table of 200,000 documents, each figure beside the
// engine's plain filtered count of the same table measured in the same run:
//   - the register opened (tables, settings, list) until its last row is current and
//     painted in view, against what it cannot spare: two counts of every document
//     (cursor.filteredCount(); the opening reads the table twice, once for a free
//     selection code among the documents' marks and once for the rows in order) and
//     the same register opened over no documents (aim: under 1.5 times);
//   - the quick search for a text found once and for one found nowhere, against the
//     count of the same "$" condition (aim: under 2 times).
// Figures are medians of several runs in milliseconds.
//
//   bench_tax [--small]   (--small: 20,000 documents)

#include "bench/BenchTiming.h"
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

using bench::medianMs;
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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
  const int documents = small ? 20000 : 200000;
  const int runs = 5;
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  fill(dir.path(), documents);
  { DataSet first; OpenTaxTable(dir.path(), first, false); OpenTaxItemTable(dir.path(), first, false); }  // tags

  DataSet table;
  OpenTaxTable(dir.path(), table, false);
  std::uint32_t counted = 0;
  const double count = medianMs(runs, [&] {
    table.cursor().clearFilter();
    counted = table.cursor().filteredCount();
  });
  std::printf("tax documents: %d; engine's count of every document: %.1f ms (%u)\n", documents, count, counted);

  QString counter;
  auto opening = [&] {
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
    w.hide();  // closing writes the layout and position files: not part of opening
  };
  const double open = medianMs(runs, opening);
  // The same register over no documents: what making and showing the window costs.
  QTemporaryDir none;
  xbase::Table::create((none.path() + "/KVTAX.DBF").toStdString(), catalog::taxTable().fields);
  xbase::Table::create((none.path() + "/KVTAXB.DBF").toStdString(), catalog::taxItemTable().fields);
  paths::setProgramFolder(none.path());
  const double empty = medianMs(runs, opening);
  paths::setProgramFolder(dir.path());
  const QString shown = counter;
  opening();
  std::printf("register over no documents: %.1f ms (\"%s\")\n", empty, qPrintable(shown));
  bench::ratio("register opened until its last row shows (\"" + counter.toStdString() + "\")", open,
               "two counts and the register over no documents", 2 * count + empty, 1.5);

  struct Q {
    const char* what;
    QString text;
  };
  for (const Q& q : {Q{"found once", QStringLiteral("유일")}, Q{"found nowhere", QStringLiteral("없는회사")}}) {
    const TaxSearchQuery query = BuildTaxSearch(q.text, 0);
    std::uint32_t plain = 0;
    const double filterCount = medianMs(runs, [&] {
      table.cursor().setFilter(query.condition);
      plain = table.cursor().filteredCount();
      table.cursor().clearFilter();
    });
    TaxSearchResult r;
    const double search = medianMs(runs, [&] {
      table.cursor().clearFilter();
      r = RunTaxSearch(table, query, {});
    });
    bench::ratio(std::string("quick search ") + q.what + " (" +
                     (r.kind == TaxSearchResult::Kind::Chosen    ? "chosen"
                      : r.kind == TaxSearchResult::Kind::Several ? "several"
                                                                 : "not found") +
                     ", " + std::to_string(plain) + " by the count)",
                 search, "engine's count of the condition", filterCount, 2);
  }
  return 0;
}
