// The member list, the quick search and the address search on large tables, each
// beside a plain record-order scan of the same table measured in the same run:
//   - 100,000 members: the list opened and moved to its last row, in number order and
//     in name order (aim: under one scan);
//   - a quick search found nowhere and one found once (aim: under three scans);
//   - an address search found nowhere in a ZIPCODE.DBF of 1,000,000 rows (aim: under
//     three scans of that table);
//   - the member register's move to the next member with its history and counter,
//     over a history of 1,000,000 rows (members_register.cpp).
// Figures are medians of several runs in milliseconds.
//
//   bench_members [--small]   (--small: a tenth of the rows)

#include "bench/BenchTiming.h"
#include "bench/MembersBench.h"
#include "core/data/DataSet.h"
#include "core/data/OrderedRecords.h"
#include "core/data/SearchText.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/ui/DataSetGridModel.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "staffing/search/PostCodeSearch.h"
#include "staffing/search/QuickSeekSearch.h"
#include "staffing/registers/RecordList.h"
#include "staffing/registers/RegisterColumns.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using bench::medianMs;
using bench::cp;

using Clock = std::chrono::steady_clock;

const char* const kSurnames[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오", "서", "신"};
const char* const kGiven[] = {"민수", "영호", "정훈", "성민", "재현", "동욱", "상철", "광수", "영수", "진우",
                              "순자", "영희", "미숙", "경자", "정숙", "은주", "혜진", "수정", "종민", "대현"};

void fillMembers(const QString& folder, int n) {
  auto table = xbase::Table::create((folder + "/PJP.DBF").toStdString(), catalog::memberTable().fields);
  xbase::Cursor c(table);
  std::mt19937 rng(11);
  for (int i = 1; i <= n; ++i) {
    c.append();
    char no[16];
    std::snprintf(no, sizeof no, "%10d", i);
    const QString name = QString::fromUtf8(kSurnames[rng() % std::size(kSurnames)]) +
                         QString::fromUtf8(kGiven[rng() % std::size(kGiven)]);
    const QString mobile = QStringLiteral("010-%1-%2").arg(2000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0'));
    const QString line1 = QStringLiteral("서울 강남구 역삼동");
    const QString line2 = QStringLiteral("%1-%2 %3호").arg(i % 700).arg(i % 40).arg(101 + i % 500);
    c.setString("PJP01", no);
    c.setString("PJP02", "2025.01.01");
    c.setString("PJP03", cp(name));
    c.setString("PJP05", cp(mobile));
    c.setString("PJP32", cp(line1));
    c.setString("PJP33", cp(line2));
    c.setString("KVM55", cp(MemberSearchText("2025.01.01", name, QString(), QString(), mobile, QString())));
    c.setString("KVM66", cp(AddressSearchText(line1, line2)));
    c.unlockRecord();
  }
  // One member with a name no other has.
  c.go(std::uint32_t(n / 2));
  c.setString("PJP03", cp(QStringLiteral("유일무이")));
  c.setString("KVM55", cp(MemberSearchText("2025.01.01", QStringLiteral("유일무이"), QString(), QString(), QString(), QString())));
  c.unlockRecord();
}

void fillPostCodes(const QString& folder, int n) {
  QDir().mkpath(folder + "/ZIPCODE");
  auto table = xbase::Table::create((folder + "/ZIPCODE/ZIPCODE.DBF").toStdString(), catalog::roadPostcodeTable().fields);
  xbase::Cursor c(table);
  const QStringList gu = {"강남구", "서초구", "송파구", "마포구", "영등포구", "구로구", "광진구", "노원구"};
  for (int i = 0; i < n; ++i) {
    c.append();
    const QString g = gu[i % gu.size()];
    const QString road = QStringLiteral("길%1로").arg(i % 997);
    c.setString("ZIPCODE", cp(QStringLiteral("%1-%2").arg(100 + i % 900).arg(i / 900 % 1000, 3, 10, QLatin1Char('0'))));
    c.setString("ETC", cp(QStringLiteral("서울특별시 %1 %2 %3").arg(g, road).arg(i % 300)));
    c.setString("SIDO", cp(QStringLiteral("서울특별시")));
    c.setString("GUGUN", cp(g));
    c.setString("DNAME", cp(road));
    c.setString("DDD", "02");
    c.unlockRecord();
  }
}

// A plain pass over the table in record order, reading one field of each record.
double scanMs(DataSet& data, const char* field, int runs) {
  volatile std::size_t bytes = 0;
  return medianMs(runs, [&] {
    xbase::Cursor c(data.sharedTable());
    c.setOrder(0);
    for (c.first(); !c.eof(); c.next()) bytes = bytes + c.getString(field).size();
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
  const int members = small ? 10000 : 100000, codes = small ? 100000 : 1000000;
  const int runs = 7;
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  fillMembers(dir.path(), members);
  fillPostCodes(dir.path(), codes);

  DataSet table;
  OpenMemberTable(dir.path(), table, false);
  const double scan = scanMs(table, "PJP01", runs);
  std::printf("members: %d; plain record-order scan: %.1f ms\n", members, scan);

  for (const char* tag : {"PJP01", "PJP03"}) {
    // The list's rows alone: the record numbers in order, the last row and its counter.
    table.cursor().setOrder(tag);
    table.cursor().first();
    DataSetGridModel model;
    model.setColumns(MemberListColumns());
    int rows = 0;
    volatile std::size_t bytes = 0;
    const auto [rowsMs, scanNear] = bench::medianPairMs(
        runs,
        [&] {
          model.setDataSet(&table);
          rows = model.rowCount();
          table.cursor().go(model.recordAt(rows - 1));
        },
        [&] {
          xbase::Cursor c(table.sharedTable());
          c.setOrder(0);
          for (c.first(); !c.eof(); c.next()) bytes = bytes + c.getString("PJP01").size();
        });
    bench::ratio(std::string("list rows read and moved to the last, order ") + tag + " (" + std::to_string(rows) +
                     " rows)",
                 rowsMs, "plain scan, taken in turns", scanNear, 1);

    // The whole window: created, shown over the table, moved to its last row.
    QString counter;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      table.cursor().first();
      const auto a = Clock::now();
      TFormPJPartAll list;
      list.SetTable(&table);
      list.show();
      list.GoToRow(list.model()->rowCount() - 1);
      counter = list.counterText();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
      list.hide();  // closing writes the layout and position files: not part of opening
    }
    std::sort(times.begin(), times.end());
    const double ms = times[times.size() / 2];
    bench::ratio(std::string("list window opened and moved to its last row, order ") + tag + " (\"" +
                     qPrintable(counter) + "\")",
                 ms, "plain scan", scan, 3);
  }

  DataSet seekTable;
  OpenMemberTable(dir.path(), seekTable, false);
  QuickSeekSearch search(MemberSeekTable(), seekTable);
  search.start(QuickSeekState(), 0, QString());
  struct Q {
    const char* what;
    QString text;
  };
  for (const Q& q : {Q{"found nowhere", QStringLiteral("없는사람")}, Q{"found once", QStringLiteral("유일무이")}}) {
    QuickSeekSearch::Outcome outcome{};
    const double ms = medianMs(runs, [&] { outcome = search.run(q.text, 0, false, false); });
    bench::ratio(std::string("quick search ") + q.what + " (" +
                     (outcome == QuickSeekSearch::Outcome::Chosen     ? "chosen"
                      : outcome == QuickSeekSearch::Outcome::NotFound ? "not found"
                                                                      : "other") +
                     ")",
                 ms, "plain scan", scan, 3);
  }

  DataSet zip;
  OpenRoadPostcodeTable(dir.path(), zip, false);
  const double zipScan = scanMs(zip, "ZIPCODE", 3);
  std::size_t found = 1;
  const double zipMs = medianMs(3, [&] { found = SearchPostCodes(zip, true, QStringLiteral("없는주소")).size(); });
  std::printf("post codes: %d; plain record-order scan: %.1f ms\n", codes, zipScan);
  bench::ratio("address search found nowhere (" + std::to_string(found) + " rows)", zipMs, "plain scan", zipScan, 3);

  RunRegisterBenchmark(dir.path(), members, small);
  paths::setProgramFolder({});
  return 0;
}
