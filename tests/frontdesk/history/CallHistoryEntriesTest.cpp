// The caller-ID log window's pop-up entries &3 전체보기, &5 통화량집계 and &7 일괄삭제:
// each opens its window modally with the 3-second re-read stopped, and &7 reloads
// the log window's grid afterwards.

#include "frontdesk/history/KVCallerAll.h"
#include "frontdesk/calllog/KVCallerComp.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "frontdesk/history/KVCallerSum.h"
#include "core/ui/xEdit.h"
#include "tests/frontdesk/history/CallHistoryFixture.h"
#include "tests/frontdesk/calllog/KVCallerMainFixture.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

// Opens the history windows through the log window's own menu actions and looks at each while it
// is modal. SetUp puts three calls on three days into the log and starts the re-read timer;
// runEntry triggers an action, checks that the timer is stopped, runs the test's inspection and
// closes the window. The tests then check that the timer is as it was before and, after a bulk
// delete, that the grid shows what is left.
class CallHistoryEntriesTest : public CallLogFolderTest {
 protected:
  std::unique_ptr<TFormKVCallerMain> window;

  void SetUp() override {
    CallLogFolderTest::SetUp();
    callhistory::MakeLog(home.path(), CallLogKind::Older);
    settings("CIDP1=N\r\nADDNO=Y\r\n");
    callhistory::AppendCalls(table, {{"2026.03.01", "08:00"}, {"2026.03.02", "08:00"}, {"2026.03.03", "08:00"}});
    window = std::make_unique<TFormKVCallerMain>(nullptr, SerialLinkFactory{});
    window->CallLogTable = &table;
    window->OnShowCustomer = [](const QString&, const QString&, const QString&, const QString&, const QString&,
                                const QString&) { return true; };
    window->OnLookupCaller = [](const QString&, const QString&, TCallerData& c) { c.Mode = "N"; };
    window->LoadCallLog();
    // Started here so that stopping and restarting can be observed.
    window->TimerNetwork->start();
  }
  void TearDown() override {
    // The window points to the base fixture's table, so it has to go before the base tears that
    // down.
    window.reset();
    CallLogFolderTest::TearDown();
  }

  // Runs the entry; while its window is open, inspect(window) is called and the
  // window is closed unless inspect did.
  template <class W>
  bool runEntry(QAction* entry, const std::function<void(W&)>& inspect) {
    bool seen = false;
    // Queued before the trigger, because trigger() does not return while the modal window is open;
    // the lambda runs inside that window's event loop.
    QTimer::singleShot(0, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<W*>(top); w && w->isVisible()) {
          seen = true;
          EXPECT_TRUE(w->isModal());
          EXPECT_FALSE(window->TimerNetwork->isActive()) << "the re-read stops while the window is open";
          inspect(*w);
          // Without this the modal loop would not end and the test would hang. An inspection that
          // pressed OK may have closed the window already.
          if (w->isVisible()) w->reject();
        }
    });
    entry->trigger();
    return seen;
  }
};

TEST_F(CallHistoryEntriesTest, TheThreeEntriesAreConnected) {
  for (QAction* a : {window->PopUpAll, window->PopUpSum, window->PopUpCmp}) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(CallHistoryEntriesTest, AllCallsGetsTheHooksAndTheAreaCodeOption) {
  const bool seen = runEntry<TFormKVCallerAll>(window->PopUpAll, [](TFormKVCallerAll& w) {
    EXPECT_TRUE(bool(w.OnShowCustomer));
    EXPECT_TRUE(bool(w.OnLookupCaller));
    // Comes from ADDNO=Y in the settings written by SetUp.
    EXPECT_EQ(w.AreaCodeOption, "Y");
    EXPECT_EQ(w.model()->rowCount(), 3);
  });
  EXPECT_TRUE(seen);
  EXPECT_TRUE(window->TimerNetwork->isActive());
}

TEST_F(CallHistoryEntriesTest, TotalsWindowOpensWithTheReReadStopped) {
  EXPECT_TRUE(runEntry<TFormKVCallerSum>(window->PopUpSum, [](TFormKVCallerSum& w) { EXPECT_EQ(w.Year, 2026); }));
  EXPECT_TRUE(window->TimerNetwork->isActive());
}

TEST_F(CallHistoryEntriesTest, BulkDeleteWorksOnTheCurrentLogAndReloadsTheGrid) {
  ASSERT_EQ(window->callLogModel()->rowCount(), 3);
  const bool seen = runEntry<TFormKVCallerComp>(window->PopUpCmp, [](TFormKVCallerComp& w) {
    EXPECT_EQ(w.TableChoice, "T");
    // Both ends of the range count: 03.01 and 03.02 are deleted, and 03.03 is the one row left.
    w.xEditFrom->SetText("2026.03.01");
    w.xEditTo->SetText("2026.03.02");
    w.BitBtnOK->click();
  });
  EXPECT_TRUE(seen);
  EXPECT_EQ(window->callLogModel()->rowCount(), 1);
  EXPECT_EQ(window->callLogModel()->cell(0, 1), "2026.03.03 08:00");
  EXPECT_TRUE(window->TimerNetwork->isActive());
}

TEST_F(CallHistoryEntriesTest, AStoppedReReadStaysStopped) {
  // The entry must restore the timer's earlier state, not simply start it afterwards.
  window->TimerNetwork->stop();
  runEntry<TFormKVCallerSum>(window->PopUpSum, [](TFormKVCallerSum&) {});
  EXPECT_FALSE(window->TimerNetwork->isActive());
}

}  // namespace
