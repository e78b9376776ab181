// The consultation register over 100,000 consultations with memos.
//
// Figures (median of 7 runs each), every one beside a reference measured in the same
// run on the same table; each is the table opened, the view's rows found (counted and
// ordered) and the screen of rows a grid shows first read:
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
//   bench_consultation [--small] [--keep]   (--small: 20,000 consultations; --keep: the
//   table's folder is kept and named)

#include "bench/BenchTiming.h"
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

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double timed(const std::function<void()>& f, int runs) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto a = Clock::now();
    f();
    t.push_back(ms(a, Clock::now()));
  }
  return median(t);
}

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

void report(const char* name, double value, const char* reference, double base, double aim) {
  bench::ratio(name, value, reference, base, aim);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool small = app.arguments().contains("--small");
  const int count = small ? 20000 : 100000;
  QTemporaryDir home;
  if (app.arguments().contains("--keep")) {
    home.setAutoRemove(false);
    std::printf("bench_consultation: the table stays in %s\n", qPrintable(home.path()));
  }
  paths::setProgramFolder(home.path());
  prompter::install(std::make_unique<ScriptedPrompter>());
  IniFile(home.filePath("LOG/KVSTRING.INI")).writeString("KVFrontx2", "FRONT77", "NOT");

  const auto f0 = Clock::now();
  fill(home.path(), count);
  std::printf("bench_consultation: %d consultations made in %.1f s (%.1f MB table)\n", count,
              ms(f0, Clock::now()) / 1000.0, QFileInfo(home.filePath("KVFRONT.DBF")).size() / 1e6);

  const double scan = timed([&] { plainScan(home.path()); }, kRuns);
  const double memos = timed([&] { readEveryMemo(home.path()); }, kRuns);

  // The data work of each command: the view's rows found and the screen of rows the
  // grid shows first read, as the register and its quick search do it.
  auto view = [&](const QString& filter, int order, bool fromEnd, int* found) {
    DataSet t;
    OpenConsultationTable(home.path(), t, false);
    t.cursor().setOrder(order);
    if (!filter.isEmpty()) t.cursor().setFilter(bytes(filter));
    ConsultationListModel model;
    model.reload(&t);
    const int rows = model.rowCount();
    for (int i = 0; i < kScreenRows && i < rows; ++i) model.text(fromEnd ? rows - 1 - i : i, "KVFRONT04");
    *found = rows;
  };
  int rows = 0, found1 = 0, found4 = 0, selected = 0;
  const QString inProgress = consultation::inProgressFilter();
  const QString seek1 = consultation::seekFilter(1, "5550-1", 0, QString());
  const QString seek4 = consultation::seekFilter(4, QStringLiteral("고소작업차"), 0, QString());
  TGetData d;
  d.CF01 = "Y";
  d.FF01 = "2023.01.01";
  d.TF01 = "2023.12.31";
  d.CF03 = "Y";
  d.FF03 = QStringLiteral("김실장");
  d.CF06 = "Y";
  d.FF06 = QStringLiteral("문의");
  const QString scopeFilter = kvfrontscope::filterOf(d);
  const double open = timed([&] { view(inProgress, 1, true, &rows); }, kRuns);
  const double search1 = timed([&] { view(seek1, 1, false, &found1); }, kRuns);
  const double search4 = timed([&] { view(seek4, 1, false, &found4); }, kRuns);
  const double scope = timed([&] { view(scopeFilter, 1, true, &selected); }, kRuns);
  std::printf("in-progress view %d, search 1 found %d, search 4 found %d, selection %d\n", rows, found1, found4,
              selected);
  report("open", open, "plain scan", scan, 3);
  report("search 1", search1, "plain scan", scan, 3);
  report("search 4", search4, "every memo read once", memos, 1.5);
  report("scope", scope, "plain scan", scan, 3);

  // The same seen by the user: the window shown until its last entry is in view, a
  // quick search until its list is painted. Windows add a constant of their own
  // (fonts, painting), whatever the table holds.
  auto shown = [&](bool expectRows) {
    std::vector<double> shows;
    for (int i = 0; i < kRuns; ++i) {
      TFormKVFront w;
      const auto a = Clock::now();
      w.show();
      QApplication::processEvents();
      shows.push_back(ms(a, Clock::now()));
      const int n = w.listModel()->rowCount();
      if (expectRows && (n == 0 || w.currentRecno() != w.listModel()->recordAt(n - 1)))
        std::fprintf(stderr, "bench_consultation: the register is not on its last entry\n");
      w.close();
    }
    return median(shows);
  };
  const double windowShown = shown(true);
  // The same window over an empty register: what showing costs whatever the table.
  QTemporaryDir empty;
  QFile::copy(home.filePath("LOG/KVSTRING.INI"), empty.filePath("KVSTRING.INI"));
  xbase::Table::create(QFile::encodeName(empty.filePath("KVFRONT.DBF")).toStdString(), catalog::consultationTable().fields);
  paths::setProgramFolder(empty.path());
  const double emptyShown = shown(false);
  paths::setProgramFolder(home.path());
  std::vector<double> dialogSearches;
  for (int i = 0; i < kRuns; ++i) {
    TFormKVFrontSeek s;
    s.show();
    QApplication::processEvents();
    s.SetSearchItem(0);
    s.xEditData->SetText("5550-1");
    const auto a = Clock::now();
    s.Search();
    QApplication::processEvents();
    dialogSearches.push_back(ms(a, Clock::now()));
    s.reject();
  }
  std::printf("%-10s %9.1f ms   (window shown and painted)   empty register %9.1f ms\n", "open", windowShown,
              emptyShown);
  std::printf("%-10s %9.1f ms   (quick search window, list painted)\n", "search 1", median(dialogSearches));
  return 0;
}
