// The member list, the quick search and the address search on large tables, each
// beside a plain record-order scan of the same table:
//   - 100,000 members: the list's rows read and moved to the last row, in number order
//     and in name order (aim: under one scan); the list window opened and moved to its
//     last row (aim: under three scans);
//   - a quick search found nowhere and one found once (aim: under three scans);
//   - an address search found nowhere in a ZIPCODE.DBF of 1,000,000 rows (aim: under
//     three scans of that table);
//   - the member register's move to the next member with its history and counter,
//     over a history of 1,000,000 rows, and a member saved until the register shows
//     it again (members_register.cpp).
//
// The case timed is the one a user waits for: the first listing, window, search in a
// process that has done nothing else (the tables opened, untimed, as the register has
// them open; for the window, the program's main bar shown before it, untimed). Each round runs in a fresh process (bench/FreshProcess.h), the figure
// and its baseline, the first plain scan in a fresh process, taken in turns; figures
// are the medians of the rounds in milliseconds. The same case run again in the
// round's process (a re-listing, which finds what the first one kept) is printed
// beside each figure. The register's moves are timed in a process of their own,
// after the register was shown (moves are what the user does there all day).
//
//   bench_members [--small] [--keep]   (--small: a tenth of the rows; --keep: the tables'
//   folder is kept and named, so that one round can be run again by hand, e.g. under
//   callgrind: bench_members --round list <folder> PJP01)

#include "bench/BenchTiming.h"
#include "bench/FreshProcess.h"
#include "bench/ProgramShown.h"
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
#include <tuple>
#include <vector>

namespace {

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
void plainScan(DataSet& data, const char* field) {
  volatile std::size_t bytes = 0;
  xbase::Cursor c(data.sharedTable());
  c.setOrder(0);
  for (c.first(); !c.eof(); c.next()) bytes = bytes + c.getString(field).size();
}

double msSince(Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); }

// The first time of f in this process and a second one.
template <typename F>
void firstAndAgain(F&& f) {
  auto a = Clock::now();
  f();
  const double first = msSince(a);
  a = Clock::now();
  f();
  bench::roundDone({first, msSince(a)});
}

// One round in a fresh process (see bench/FreshProcess.h): the tables are opened
// untimed, as the register has them open when the user asks for the list or a search.
int runRound(const bench::Round& round) {
  const QString folder = QString::fromStdString(round.args.at(0));
  const std::string what = round.args.size() > 1 ? round.args[1] : std::string();
  paths::setProgramFolder(folder);
  if (round.name == "scan" || round.name == "zip-scan") {
    DataSet table;
    if (round.name == "scan") OpenMemberTable(folder, table, false);
    else OpenRoadPostcodeTable(folder, table, false);
    firstAndAgain([&] { plainScan(table, what.c_str()); });
  } else if (round.name == "list") {
    // The list's rows alone: the record numbers in order, the last row and its counter.
    DataSet table;
    OpenMemberTable(folder, table, false);
    table.cursor().setOrder(what);
    table.cursor().first();
    DataSetGridModel model;
    model.setColumns(MemberListColumns());
    firstAndAgain([&] {
      model.setDataSet(&table);
      table.cursor().go(model.recordAt(model.rowCount() - 1));
    });
  } else if (round.name == "window") {
    // The whole window: created, shown over the table, moved to its last row, the
    // program's main bar shown before (untimed).
    bench::showProgramWindow();
    DataSet table;
    OpenMemberTable(folder, table, false);
    table.cursor().setOrder(what);
    QString counter;
    firstAndAgain([&] {
      table.cursor().first();
      TFormPJPartAll list;
      list.SetTable(&table);
      list.show();
      list.GoToRow(list.model()->rowCount() - 1);
      counter = list.counterText();
      list.hide();  // closing writes the layout and position files: not part of opening
    });
    if (counter != QStringLiteral("%1 / %1").arg(table.table().recordCount())) {
      std::fprintf(stderr, "bench_members: the list window shows \"%s\"\n", qPrintable(counter));
      return 1;
    }
  } else if (round.name == "quick") {
    DataSet table;
    OpenMemberTable(folder, table, false);
    QuickSeekSearch search(MemberSeekTable(), table);
    search.start(QuickSeekState(), 0, QString());
    const QString text = QString::fromStdString(what);
    const auto expected = round.args.at(2) == "chosen" ? QuickSeekSearch::Outcome::Chosen
                                                        : QuickSeekSearch::Outcome::NotFound;
    QuickSeekSearch::Outcome outcome{};
    firstAndAgain([&] { outcome = search.run(text, 0, false, false); });
    if (outcome != expected) {
      std::fprintf(stderr, "bench_members: the quick search for %s did not end as expected\n", what.c_str());
      return 1;
    }
  } else if (round.name == "address") {
    DataSet zip;
    OpenRoadPostcodeTable(folder, zip, false);
    std::size_t found = 1;
    firstAndAgain([&] { found = SearchPostCodes(zip, true, QStringLiteral("없는주소")).size(); });
    if (found != 0) {
      std::fprintf(stderr, "bench_members: the address search found %zu rows\n", found);
      return 1;
    }
  } else if (round.name == "register") {
    return RunRegisterRound(folder, std::stoi(what), round.args.at(2) == "small");
  } else {
    std::fprintf(stderr, "bench_members: no round \"%s\"\n", round.name.c_str());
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
  const int members = small ? 10000 : 100000, codes = small ? 100000 : 1000000;
  const int rounds = 11;
  QTemporaryDir dir;
  if (app.arguments().contains("--keep")) {
    dir.setAutoRemove(false);
    std::printf("bench_members: the tables stay in %s\n", qPrintable(dir.path()));
  }
  paths::setProgramFolder(dir.path());
  fillMembers(dir.path(), members);
  fillPostCodes(dir.path(), codes);
  MakeRegisterTables(dir.path(), members, small);
  {
    DataSet table, zip;  // the tags are built on the first open
    OpenMemberTable(dir.path(), table, false);
    OpenRoadPostcodeTable(dir.path(), zip, false);
  }
  const std::string folder = dir.path().toStdString();
  auto fresh = [&](const char* name, std::vector<std::string> more) {
    std::vector<std::string> args{folder};
    args.insert(args.end(), more.begin(), more.end());
    return bench::freshInTurns(rounds, {name, args}, {"scan", {folder, "PJP01"}});
  };
  // The same case again in the round's process, printed beside its figure.
  auto again = [](const std::vector<double>& m) { std::printf("    (the same again in that process: %.2f ms)\n", m.at(1)); };

  std::printf("members: %d; each figure the median of %d rounds, each round in a fresh process\n", members, rounds);
  for (const char* tag : {"PJP01", "PJP03"}) {
    const auto rows = fresh("list", {tag});
    bench::ratio(std::string("first listing read and moved to its last row, order ") + tag, rows.figure[0],
                 "first plain scan", rows.baseline[0], 1);
    again(rows.figure);
    const auto window = fresh("window", {tag});
    bench::ratio(std::string("first list window opened and moved to its last row, order ") + tag,
                 window.figure[0], "first plain scan", window.baseline[0], 3);
    again(window.figure);
  }
  for (const auto& [what, text, outcome] : {std::tuple{"found nowhere", "없는사람", "not-found"},
                                            std::tuple{"found once", "유일무이", "chosen"}}) {
    const auto m = fresh("quick", {text, outcome});
    bench::ratio(std::string("first quick search ") + what, m.figure[0], "first plain scan", m.baseline[0], 3);
    again(m.figure);
  }

  std::printf("post codes: %d\n", codes);
  const auto zip = bench::freshInTurns(rounds, {"address", {folder}}, {"zip-scan", {folder, "ZIPCODE"}});
  bench::ratio("first address search found nowhere", zip.figure[0], "first plain scan", zip.baseline[0], 3);
  again(zip.figure);

  ReportRegisterRound(bench::runFresh({"register", {folder, std::to_string(members), small ? "small" : "full"}}));
  paths::setProgramFolder({});
  return 0;
}
