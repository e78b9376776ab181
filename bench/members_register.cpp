// The member register moving from member to member over a large office: 100,000
// members and an order history PJPS.DBF of 1,000,000 rows (a tenth with --small).
// Each move to the next member shows the record, its history (found through the
// PJPS02 tag and put in order-number order) and its counter. Reference, measured in
// the same run: the history narrowed by the filter "PJPS02 = <number>" over PJPS.DBF
// in PJPS01 order and walked, as a filtered view shows it. Both are timed in a process
// of their own (bench/FreshProcess.h) after the register was shown (its showing, the
// first in that process, is printed): the moves are what the user does there all day,
// so the figures are the median and the worst of 200 moves. Then, in the same
// process, a member changed and saved until the register shows it again, beside the
// same change through the engine alone.

#include "bench/BenchTiming.h"
#include "bench/FreshProcess.h"
#include "bench/ProgramShown.h"
#include "bench/MembersBench.h"

#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "core/ui/DataSetGridModel.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Expression.h"
#include "engine/xbase/Table.h"
#include "core/ui/xEdit.h"
#include "staffing/registers/PJPart.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); }

void createEmpty(const QString& folder, const xbase::TableDef& def) {
  const QString path = folder + "/" + QString::fromStdString(def.fileName);
  if (!QFile::exists(path)) xbase::Table::create(path.toStdString(), def.fields);
}

// Order lines spread over the members: about ten per member, in order-number order
// as the order save appends them.
void fillHistory(const QString& folder, int rows, int members) {
  auto table = xbase::Table::create((folder + "/PJPS.DBF").toStdString(), catalog::memberHistoryTable().fields);
  xbase::Cursor c(table);
  std::mt19937 rng(7);
  const std::string site = cp949::encode(QStringLiteral("한빛건설 역삼현장")).toStdString();
  for (int i = 0; i < rows; ++i) {
    c.append();
    char order[20], member[16];
    const int day = i / 3000;  // about 3,000 lines a day
    std::snprintf(order, sizeof order, "%02d%02d%02d-%09d", 20 + day / 336, 1 + day / 28 % 12, 1 + day % 28, i % 1000000000);
    std::snprintf(member, sizeof member, "%10d", 1 + int(rng() % unsigned(members)));
    c.setString("PJPS01", order);
    c.setString("PJPS02", member);
    c.setString("PJPS03", cp949::encode(QStringLiteral("완료")).toStdString());
    c.setString("PJPS05", "2025.03.01");
    c.setString("PJPS06", "08:00");
    c.setString("PJPS07", "2025.03.01");
    c.setString("PJPS08", "17:00");
    c.setString("PJPS12", site);
    c.unlockRecord();
  }
}

}  // namespace

void MakeRegisterTables(const QString& folder, int members, bool small) {
  const int rows = small ? 100000 : 1000000;
  const auto filling = Clock::now();
  fillHistory(folder, rows, members);
  createEmpty(folder, catalog::eventLogTable());
  createEmpty(folder, catalog::documentTable());
  createEmpty(folder, catalog::teamTable());
  createEmpty(folder, catalog::ageClassTable());
  createEmpty(folder, catalog::skillTable());
  DataSet history;
  OpenMemberHistoryTable(folder, history, false);  // builds its tags once
  std::printf("member history: %d rows (made in %.1f s)\n", rows, msSince(filling) / 1000.0);
}

int RunRegisterRound(const QString& folder, int members, bool small) {
  const int moves = 200;
  DataSet history;
  OpenMemberHistoryTable(folder, history, false);
  bench::showProgramWindow();

  // The register, shown at the first member in number order.
  const auto opening = Clock::now();
  TFormPJPart window;
  window.show();
  window.MoveFirst();
  QCoreApplication::processEvents();
  const double shown = msSince(opening);
  if (window.StaticTextRec->text() != QStringLiteral("1 / %1").arg(members)) {
    std::fprintf(stderr, "bench_members: the register shows \"%s\"\n", qPrintable(window.StaticTextRec->text()));
    return 1;
  }

  std::vector<double> ours;
  std::size_t shownRows = 0;
  for (int i = 0; i < moves; ++i) {
    const auto a = Clock::now();
    window.MoveNext();
    ours.push_back(msSince(a));
    shownRows += std::size_t(window.historyModel()->rowCount());
  }
  std::sort(ours.begin(), ours.end());
  const QString counter = window.StaticTextRec->text();

  // The same moves with the history found by the filter over PJPS.DBF.
  std::vector<double> filtered;
  std::size_t filteredRows = 0;
  const int reference = small ? 20 : 5;
  for (int i = 0; i < reference; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%10d", 2 + i);
    const auto a = Clock::now();
    xbase::Cursor c(history.sharedTable());
    c.setOrder("PJPS01");
    c.setFilter("PJPS02 = " + xbase::literal(number));
    for (c.first(); !c.eof(); c.next()) ++filteredRows;
    filtered.push_back(msSince(a));
  }
  std::sort(filtered.begin(), filtered.end());
  std::fprintf(stderr, "move to the next member: %.1f history rows each over %d moves (at \"%s\"); the filter: %.1f rows each\n",
               double(shownRows) / moves, moves, qPrintable(counter), double(filteredRows) / reference);

  // A member changed and saved, until the register shows it again (its fields, its
  // history and its counter, as stored): 비고 typed, 저장. Beside it, in turns, the
  // same change made through the engine alone, committed as the register commits.
  DataSet plain;
  OpenMemberTable(folder, plain, true);
  const int saves = small ? 21 : 41;
  int typed = 0;
  bool notShown = false;
  const auto [save, change] = bench::medianPairMs(
      saves,
      [&] {
        window.EditRecord();
        const QString remark = QStringLiteral("비고 %1").arg(++typed);
        window.xEditPJP11->SetText(remark);
        if (!window.SaveRecord() || window.xEditPJP11->Text().trimmed() != remark ||
            window.shown().entry.remarks.trimmed() != remark)
          notShown = true;
      },
      [&] {
        xbase::Cursor& c = plain.cursor();
        c.go(window.shown().recno);
        c.lockRecord();
        c.setString("PJP11", bench::cp(QStringLiteral("비고 %1").arg(typed)));
        c.commit();
        c.unlockRecord();
      });
  if (notShown) {
    std::fprintf(stderr, "bench_members: a saved member was not shown again as typed\n");
    return 1;
  }
  window.hide();
  bench::roundDone({ours[ours.size() / 2], ours.back(), filtered[filtered.size() / 2], shown, save, change});
  return 0;
}

void ReportRegisterRound(const std::vector<double>& round) {
  const double ourMedian = round.at(0), ourWorst = round.at(1), filterMedian = round.at(2), shown = round.at(3);
  std::printf("register shown at its first member in a fresh process: %.1f ms\n", shown);
  std::printf("move to the next member with its history and counter: median %.2f ms, worst %.2f ms\n", ourMedian,
              ourWorst);
  std::printf("history by the filter PJPS02 = … over PJPS.DBF: median %.1f ms\n", filterMedian);
  bench::ratio("move to the next member, median", ourMedian, "history by the filter", filterMedian, 0.1);
  // The worst move may meet a page of the history read from the disk or a pause of
  // the machine: it still stays well under one filter pass.
  bench::ratio("move to the next member, worst", ourWorst, "history by the filter", filterMedian, 0.5);
  // The office's slowest step: from a save to the record shown again. The save
  // checks the number and the record as loaded, commits (a sync of the table), writes
  // the change-log line and the memo file, and the register reads the member, its
  // history and its counter again; beside it, the change through the engine alone,
  // committed the same way. The aim is what a user takes for at once: a tenth of a
  // second.
  const double save = round.at(4), change = round.at(5);
  bench::limit("member saved and shown again in the register, median", save, "the change through the engine", change,
               100, "ms");
}
