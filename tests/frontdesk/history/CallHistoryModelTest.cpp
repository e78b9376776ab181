// The all-calls list over real logs: every call of both logs is a row in the place
// the CIDDATE tag gives it (the older log first), deleted calls are no rows, rows are
// found through the tag without reading the records behind them, and a call that
// another process records joins the list at the next load.

#include "engine/xbase/Cursor.h"
#include "engine/xbase/IoCounters.h"
#include "engine/xbase/Table.h"
#include "frontdesk/history/CallHistoryModel.h"
#include "tests/frontdesk/history/CallHistoryFixture.h"

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

using namespace callhistory;

namespace {

class AllCallsModelTest : public CallHistoryTest {
 protected:
  void SetUp() override {
    CallHistoryTest::SetUp();
    // Older log: 450 calls written in neither record nor date order, over several
    // index pages; every tenth record deleted. Current log: 30 calls, one deleted.
    QList<TestCall> calls;
    for (int i = 0; i < 450; ++i) {
      const int k = (i * 97) % 450;
      calls.append({QString("2024.%1.%2").arg(1 + k / 40, 2, 10, QLatin1Char('0')).arg(1 + k % 28, 2, 10, QLatin1Char('0')),
                    QString("%1:%2").arg(k % 24, 2, 10, QLatin1Char('0')).arg(k % 60, 2, 10, QLatin1Char('0')), {}, {}, "N",
                    {}, QString("o%1").arg(i)});
    }
    AppendCalls(older, calls);
    QList<TestCall> now;
    for (int i = 0; i < 30; ++i)
      now.append({"2026.03.02", QString("%1:00").arg(23 - i % 24, 2, 10, QLatin1Char('0')), {}, {}, "N", {}, QString("c%1").arg(i)});
    AppendCalls(current, now);
    for (quint32 r = 10; r <= 450; r += 10) remove(older, r);
    remove(current, 7);
  }
  static void remove(DataSet& t, quint32 recno) {
    xbase::Cursor& c = t.cursor();
    c.go(recno);
    c.remove();
    c.commit();
  }
  // The calls of both logs as a walk of the CIDDATE tag reaches them, older log first.
  std::vector<CallRef> walked() {
    std::vector<CallRef> out;
    for (CallLogKind kind : {CallLogKind::Older, CallLogKind::Current}) {
      xbase::Cursor& c = log(kind).cursor();
      c.setOrder("CIDDATE");
      for (c.first(); !c.eof(); c.next()) out.push_back({kind, c.recno()});
    }
    return out;
  }
};

TEST_F(AllCallsModelTest, EveryLiveCallOfBothLogsIsARowInItsPlace) {
  const std::vector<CallRef> want = walked();
  ASSERT_EQ(want.size(), std::size_t(405 + 29));
  CallHistoryModel model(CallHistoryModel::Layout::AllCalls);
  model.setTables(&older, &current);
  model.loadAll();
  ASSERT_EQ(model.rowCount(), 405 + 29);
  EXPECT_EQ(model.callCount(CallLogKind::Older), 405u);
  EXPECT_EQ(model.callCount(CallLogKind::Current), 29u);
  for (int row = 0; row < model.rowCount(); ++row) ASSERT_EQ(model.refAt(row), want[std::size_t(row)]) << row;
  // The first row is the oldest call; a row's number is its place in the whole list.
  EXPECT_EQ(model.cell(0, 1), "2024.01.01 00:00");
  struct Case {
    int row;
    QString number, log;
  };
  for (const Case& c : {Case{0, "     1", "D"}, Case{199, "   200", "D"}, Case{200, "   201", "D"}, Case{404, "   405", "D"},
                        Case{405, "   406", "T"}, Case{433, "   434", "T"}}) {
    EXPECT_EQ(model.cell(c.row, 0), c.number) << c.row;
    EXPECT_EQ(model.cell(c.row, 12), c.log) << c.row;
    EXPECT_EQ(model.cell(c.row, 13), QString::number(want[std::size_t(c.row)].recno)) << c.row;
  }
  EXPECT_EQ(model.cell(405, 1), "2026.03.02 00:00");
  // No deleted call is a row.
  for (int row = 0; row < model.rowCount(); ++row) EXPECT_FALSE(at(log(model.refAt(row).log), model.refAt(row).recno).deleted) << row;

  // A row found from its call, also where no row near it was shown yet.
  CallHistoryModel fresh(CallHistoryModel::Layout::AllCalls);
  fresh.setTables(&older, &current);
  fresh.loadAll();
  for (int row : {0, 317, 404, 405, 433}) EXPECT_EQ(fresh.rowOf(want[std::size_t(row)]), row) << row;
  EXPECT_EQ(fresh.rowOf({CallLogKind::Older, 10}), -1);  // deleted: no row
  EXPECT_EQ(fresh.rowOf({CallLogKind::Current, 99}), -1);
}

TEST_F(AllCallsModelTest, RowsAreFoundWithoutReadingTheirRecords) {
  CallHistoryModel model(CallHistoryModel::Layout::AllCalls);
  model.setTables(&older, &current);
  model.loadAll();
  const xbase::IoCounts before = xbase::ioCounts();
  for (int row = 200; row < 400; ++row) model.refAt(row);  // one block of rows
  const xbase::IoCounts found = xbase::ioCounts() - before;
  EXPECT_LT(found.tableReads, 10u);  // headers only, never the 200 records
  model.cell(250, 1);
  EXPECT_GE((xbase::ioCounts() - before).tableReads, found.tableReads + 1);  // shown: read
}

TEST_F(AllCallsModelTest, ACallRecordedByAnotherProcessJoinsAtTheNextLoad) {
  CallHistoryModel model(CallHistoryModel::Layout::AllCalls);
  model.setTables(&older, &current);
  model.loadAll();
  const int rows = model.rowCount();
  const std::string path = QFile::encodeName(home.file("KVCIDT.DBF")).toStdString();
  const pid_t pid = fork();
  if (pid == 0) {
    int rc = 1;
    try {
      auto t = xbase::Table::open(path, xbase::OpenMode::Shared);
      xbase::Cursor c(t);
      c.append();
      c.setString("CIDDATE", "2026.03.05");
      c.setString("CIDTIME", "10:21");
      c.setString("CIDSNUM", "from-elsewhere");
      c.commit();
      c.unlockRecord();
      c.go(1);  // and the oldest current call goes
      c.remove();
      c.commit();
      rc = 0;
    } catch (...) {
    }
    _exit(rc);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  model.loadAll();
  ASSERT_EQ(model.rowCount(), rows);  // one more, one less
  EXPECT_EQ(model.cell(rows - 1, 8), "from-elsewhere");
  EXPECT_EQ(model.cell(rows - 1, 0), QString::number(rows).rightJustified(6));
  const std::vector<CallRef> want = walked();
  for (int row = 0; row < model.rowCount(); ++row) ASSERT_EQ(model.refAt(row), want[std::size_t(row)]) << row;
}

}  // namespace
