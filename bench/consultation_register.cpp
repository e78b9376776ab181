// The consultation register over 100,000 consultations with memos.
//
// Figures, every one beside a reference on the same table; each is the table opened,
// the view's rows found (counted and ordered) and the screen of rows a grid shows
// first read:
//   open      the register's in-progress view (tag 1, the last screen) against a
//             plain scan: the table file read once in 512 KB blocks;
//   search 1  the quick search on customer, telephone and title (a telephone
//             fragment) against the plain scan;
//   search 4  the quick search in the consultation texts against reading every
//             memo once (aim: 1.5x);
//   scope     a multi-condition selection (date range, consultant, title) against
//             the plain scan.
// The aim is under 3x the reference for all but the memo search. The same opening
// and search through the windows, painted, are printed after them.
//
// The case timed is the one a user waits for: the first opening, search or selection
// in a process that has done nothing else with the table. Each round runs in a fresh
// process (bench/FreshProcess.h), figure and reference taken in turns, each the first
// of its process (the windows after the program's main bar, untimed); medians of the
// rounds. The same case again in the round's process is printed beside.
//
//   bench_consultation [--small] [--keep]   (--small: 20,000 consultations; --keep: the
//   table's folder is kept and named)

#include "bench/BenchTiming.h"
#include "bench/FreshProcess.h"
#include "bench/ProgramShown.h"
#include "core/data/DataSet.h"
#include "core/data/SearchText.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "frontdesk/consultation/ConsultationFilters.h"
#include "frontdesk/consultation/ConsultationListModel.h"
#include "frontdesk/consultation/KVFront.h"
#include "frontdesk/consultation/KVFrontScope.h"
#include "frontdesk/consultation/KVFrontSeek.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;
constexpr int kScreenRows = 30;  // rows a grid shows at once

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

std::string bytes(const QString& s) { return cp949::encode(s).toStdString(); }

// 100,000 consultations over four years, added in the order they happened; two in
// five still in progress; memos of one to six lines.
void fill(const QString& folder, int count) {
  const QString path = folder + "/KVFRONT.DBF";
  std::mt19937 rng(24);
  const char* consultants[] = {"김실장", "이과장", "박대리", "최팀장", "정사원"};
  const char* titles[] = {"인력요청", "단가문의", "작업취소", "결제문의", "근무문의", "기타 문의", "보험 문의"};
  const char* words[] = {"오전", "현장", "안전화", "지참", "일당", "정산", "철근공", "목수", "작업", "연락",
                         "요청", "확인", "문자", "발송", "방문", "예정", "주차", "조식", "제공", "완료"};
  {
    auto t = xbase::Table::create(QFile::encodeName(path).toStdString(), catalog::consultationTable().fields);
    xbase::Cursor c(t);
    QDateTime at(QDate(2022, 1, 3), QTime(8, 30));
    for (int i = 0; i < count; ++i) {
      at = at.addSecs(60 + rng() % 1200);
      if (at.time().hour() >= 19) at = QDateTime(at.date().addDays(1), QTime(8, 30));
      c.append();
      const QString info = QStringLiteral("고객%1 건설").arg(rng() % 20000);
      const QString title = QString::fromUtf8(titles[rng() % 7]);
      // Every 400th caller has a number the quick search below looks for.
      const QString mobile = i % 400 == 7 ? QStringLiteral("010-5550-1%1").arg(i % 1000, 3, 10, QLatin1Char('0'))
                                          : QStringLiteral("010-%1-%2").arg(2000 + rng() % 8000).arg(rng() % 10000, 4, 10, QLatin1Char('0'));
      const QString tel = rng() % 3 == 0 ? QStringLiteral("02  -%1-%2").arg(200 + rng() % 800).arg(rng() % 10000, 4, 10, QLatin1Char('0')) : QString();
      QString memo;
      const int lines = 1 + rng() % 6;
      for (int l = 0; l < lines; ++l) {
        if (l) memo += "\r\n";
        for (int w = 0; w < 4 + int(rng() % 6); ++w) memo += QString::fromUtf8(words[rng() % 20]) + " ";
      }
      if (i % 500 == 3) memo += QStringLiteral("\r\n고소작업차 필요");  // a rare word
      auto set = [&c](const char* f, const QString& v) { c.setString(f, bytes(v)); };
      set("KVFRONT01", at.date().toString("yyyy.MM.dd"));
      set("KVFRONT02", at.time().toString("HH:mm"));
      set("KVFRONT03", QString::fromUtf8(consultants[rng() % 5]));
      set("KVFRONT04", info);
      set("KVFRONT05", tel);
      set("KVFRONT06", title);
      set("KVFRONT10", QString::number(rng() % 5000).rightJustified(10));
      set("KVFRONT12", mobile);
      if (rng() % 5 >= 2) {
        set("KVFRONT07", at.date().toString("yyyy.MM.dd"));
        set("KVFRONT09", QString::fromUtf8(consultants[rng() % 5]));
        set("KVFRONT77", QStringLiteral("완료"));
      }
      set("KVFRONT65", ConsultationSearchText(info, title, tel, mobile));
      set("KVFRONT99", "good");
      c.setMemo("KVFRONT88", bytes(memo));
      c.post();
      c.unlockRecord();
    }
  }
  DataSet built;
  OpenConsultationTable(folder, built, false);  // builds the tags once
}

// The table file read once in 512 KB blocks, every record's delete flag looked at.
long plainScan(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder + "/KVFRONT.DBF").constData(), O_RDONLY);
  std::vector<char> buf(512 * 1024);
  long live = 0;
  ssize_t n;
  while ((n = ::read(fd, buf.data(), buf.size())) > 0)
    for (ssize_t i = 0; i < n; i += 64) live += buf[std::size_t(i)] == ' ';
  ::close(fd);
  return live;
}

// Every memo read once, in record order.
long readEveryMemo(const QString& folder) {
  DataSet t;
  OpenConsultationTable(folder, t, false);
  xbase::Cursor& c = t.cursor();
  c.setOrder(0);
  long total = 0;
  for (c.first(); !c.eof(); c.next()) total += long(c.getMemo("KVFRONT88").size());
  return total;
}

// The data work of each command: the view's rows found and the screen of rows the
// grid shows first read, as the register and its quick search do it.
int view(const QString& folder, const QString& filter, int order, bool fromEnd) {
  DataSet t;
  OpenConsultationTable(folder, t, false);
  t.cursor().setOrder(order);
  if (!filter.isEmpty()) t.cursor().setFilter(bytes(filter));
  ConsultationListModel model;
  model.reload(&t);
  const int rows = model.rowCount();
  for (int i = 0; i < kScreenRows && i < rows; ++i) model.text(fromEnd ? rows - 1 - i : i, "KVFRONT04");
  return rows;
}

// The filter and order of each view.
struct View {
  QString filter;
  int order;
  bool fromEnd;
};
View viewNamed(const std::string& name) {
  if (name == "open") return {consultation::inProgressFilter(), 1, true};
  if (name == "search1") return {consultation::seekFilter(1, "5550-1", 0, QString()), 1, false};
  if (name == "search4") return {consultation::seekFilter(4, QStringLiteral("고소작업차"), 0, QString()), 1, false};
  TGetData d;
  d.CF01 = "Y";
  d.FF01 = "2023.01.01";
  d.TF01 = "2023.12.31";
  d.CF03 = "Y";
  d.FF03 = QStringLiteral("김실장");
  d.CF06 = "Y";
  d.FF06 = QStringLiteral("문의");
  return {kvfrontscope::filterOf(d), 1, true};
}

// One round in a fresh process (see bench/FreshProcess.h): the first of its kind in
// the process; times in milliseconds, then what was found.
int runRound(const bench::Round& round) {
  const QString folder = QString::fromStdString(round.args.at(0));
  paths::setProgramFolder(folder);
  prompter::install(std::make_unique<ScriptedPrompter>());
  auto twice = [](const std::function<double()>& f, double found) {
    const double first = f();
    bench::roundDone({first, f(), found});
  };
  if (round.name == "scan") {
    twice([&] {
      const auto a = Clock::now();
      plainScan(folder);
      return ms(a, Clock::now());
    }, 0);
  } else if (round.name == "memos") {
    twice([&] {
      const auto a = Clock::now();
      readEveryMemo(folder);
      return ms(a, Clock::now());
    }, 0);
  } else if (round.name == "view") {
    const View v = viewNamed(round.args.at(1));
    int rows = 0;
    const double first = [&] {
      const auto a = Clock::now();
      rows = view(folder, v.filter, v.order, v.fromEnd);
      return ms(a, Clock::now());
    }();
    const auto a = Clock::now();
    view(folder, v.filter, v.order, v.fromEnd);
    bench::roundDone({first, ms(a, Clock::now()), double(rows)});
  } else if (round.name == "window") {
    // The register shown until its last entry is in view (the program's main bar shown
    // before, untimed); "expect" when the register has entries.
    bench::showProgramWindow();
    const bool expectRows = round.args.at(1) == "expect";
    auto shown = [&] {
      TFormKVFront w;
      const auto a = Clock::now();
      w.show();
      QApplication::processEvents();
      const double t = ms(a, Clock::now());
      const int n = w.listModel()->rowCount();
      if (expectRows && (n == 0 || w.currentRecno() != w.listModel()->recordAt(n - 1)))
        std::fprintf(stderr, "bench_consultation: the register is not on its last entry\n");
      w.close();
      return t;
    };
    twice(shown, 0);
  } else if (round.name == "dialog") {
    bench::showProgramWindow();
    twice([] {
      TFormKVFrontSeek s;
      s.show();
      QApplication::processEvents();
      s.SetSearchItem(0);
      s.xEditData->SetText("5550-1");
      const auto a = Clock::now();
      s.Search();
      QApplication::processEvents();
      const double t = ms(a, Clock::now());
      s.reject();
      return t;
    }, 0);
  } else {
    std::fprintf(stderr, "bench_consultation: no round \"%s\"\n", round.name.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (const auto code = bench::runRoundAsked(argc, argv, runRound)) return *code;
  const bool small = app.arguments().contains("--small");
  const int count = small ? 20000 : 100000;
  QTemporaryDir home;
  if (app.arguments().contains("--keep")) {
    home.setAutoRemove(false);
    std::printf("bench_consultation: the table stays in %s\n", qPrintable(home.path()));
  }
  paths::setProgramFolder(home.path());
  IniFile(home.filePath("LOG/KVSTRING.INI")).writeString("KVFrontx2", "FRONT77", "NOT");

  const auto f0 = Clock::now();
  fill(home.path(), count);
  std::printf("bench_consultation: %d consultations made in %.1f s (%.1f MB table); each figure the median of %d "
              "rounds, each round in a fresh process\n",
              count, ms(f0, Clock::now()) / 1000.0, QFileInfo(home.filePath("KVFRONT.DBF")).size() / 1e6, kRuns);
  const std::string folder = home.path().toStdString();

  struct Figure {
    const char* name;
    const char* view;
    bool memos;
    double aim;
  };
  std::vector<int> found;
  for (const Figure& f : {Figure{"first open", "open", false, 3}, Figure{"first search 1", "search1", false, 3},
                          Figure{"first search 4", "search4", true, 1.5}, Figure{"first scope", "scope", false, 3}}) {
    const auto m = bench::freshInTurns(kRuns, {"view", {folder, f.view}}, {f.memos ? "memos" : "scan", {folder}});
    bench::ratio(f.name, m.figure[0], f.memos ? "every memo read once, first in its process" : "first plain scan",
                 m.baseline[0], f.aim);
    std::printf("    (again in that process: %.1f ms; %d rows)\n", m.figure.at(1), int(m.figure.at(2)));
  }

  // The same seen by the user: the window shown until its last entry is in view, a
  // quick search until its list is painted. Windows add a constant of their own
  // (fonts, painting), whatever the table holds.
  const std::vector<double> windowShown = bench::fresh(kRuns, {"window", {folder, "expect"}});
  // The same window over an empty register: what showing costs whatever the table.
  QTemporaryDir empty;
  QDir().mkpath(empty.filePath("LOG"));
  QFile::copy(home.filePath("LOG/KVSTRING.INI"), empty.filePath("LOG/KVSTRING.INI"));
  xbase::Table::create(QFile::encodeName(empty.filePath("KVFRONT.DBF")).toStdString(), catalog::consultationTable().fields);
  const std::vector<double> emptyShown = bench::fresh(kRuns, {"window", {empty.path().toStdString(), "empty"}});
  const std::vector<double> dialog = bench::fresh(kRuns, {"dialog", {folder}});
  std::printf("%-10s %9.1f ms   (first window shown and painted)   empty register %9.1f ms\n", "open", windowShown[0],
              emptyShown[0]);
  std::printf("%-10s %9.1f ms   (first quick search window, list painted)\n", "search 1", dialog[0]);
  return 0;
}
