// The site register's doors to the order windows and lists, wired by the start-up
// list: "오더접수" shows the board and opens order entry for the site (closing it
// reads the board's list again), a history row opens that order's members, F7 and F6
// open the site list and sort dialog on the register's own table, the team register
// its own.
#include "app/StartupWindows.h"
#include "core/data/StaffingOpeners.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/xEdit.h"
#include "staffing/orders/CellGridModel.h"
#include "staffing/orders/PJOrder.h"
#include "staffing/orders/PJOrderData.h"
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJSiteAll.h"
#include "staffing/orders/PJSiteOrder.h"
#include "staffing/search/PJSiteSort.h"
#include "staffing/registers/PJTeam.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class OrderBoardWiring : public ::testing::Test, protected TestEnvironment {
 protected:
  void SetUp() override {
    CreateDataFolder(home.path());
    auto add = [](DataSet& t, std::initializer_list<std::pair<const char*, QString>> fields) {
      t.cursor().append();
      for (const auto& f : fields) t.setText(f.first, f.second);
      t.cursor().unlockRecord();
      t.cursor().commit();
    };
    DataSet sites, teams, history, lines;
    OpenSiteTable(home.path(), sites, false);
    add(sites, {{"KVM05", "         5"}, {"KVM01", QStringLiteral("한빛건설")}, {"PJS41", QStringLiteral("강남")}});
    OpenTeamTable(home.path(), teams, false);
    add(teams, {{"PJT01", "         7"}, {"PJT02", QStringLiteral("강남1팀")}});
    OpenSiteHistoryTable(home.path(), history, false);
    add(history, {{"PJSS01", "260314-070000001"}, {"PJSS02", "         5"}, {"PJSS03", QStringLiteral("완료")}});
    OpenOrderLineTable(home.path(), lines, false);
    add(lines, {{"PJH01", "260314-070000001"}, {"PJH22", QStringLiteral("홍길동")}, {"PJH21", "         1"}});
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Runs fn on the modal window that the next command opens, then closes it.
  template <class W>
  static QPointer<QWidget> onModal(std::function<void(W*)> fn, bool* seen) {
    QTimer::singleShot(0, [fn, seen] {
      auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
      *seen = w != nullptr;
      if (w) fn(w);
      if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    return {};
  }
};

TEST_F(OrderBoardWiring, SiteRegisterOpensTheBoardTheOrderLinesAndTheLists) {
  StartupWindows windows;
  auto* site = windows.find<TFormPJSite>();
  auto* team = windows.find<TFormPJTeam>();
  auto* board = windows.find<TFormPJOrder>();
  auto* siteOrders = windows.find<TFormPJSiteOrder>();
  ASSERT_TRUE(site && team && board && siteOrders);
  EXPECT_FALSE(board->isVisible());
  site->show();
  settle();
  ASSERT_TRUE(site->ShowRecord(QString(), "         5"));

  // "오더접수": the board shown, order entry for the site opened under the board.
  site->OrderClick();
  settle();
  EXPECT_TRUE(board->isVisible());
  ASSERT_EQ(board->openEntryNames(), QStringList{"OrderData"});
  auto* entry = board->findChild<TFormPJOrderData*>("OrderData");
  QWidget* opened = entry;
  if (!opened)
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "OrderData") opened = w;
  ASSERT_TRUE(opened);
  auto* data = qobject_cast<TFormPJOrderData*>(opened);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->EntryMode, "ADD");
  EXPECT_EQ(data->SiteNo.trimmed(), "5");
  EXPECT_EQ(data->BusinessDay, board->businessDay());
  // Closing order entry reads the board's list again.
  const int loads = board->loadCount();
  data->close();
  settle();
  EXPECT_EQ(board->loadCount(), loads + 1);

  // A history row: that order's members.
  site->DBGrid1->setCurrentIndex(site->gridModel()->index(0, 0));
  emit site->DBGrid1->doubleClicked(site->gridModel()->index(0, 0));
  settle();
  EXPECT_TRUE(siteOrders->isVisible());
  EXPECT_EQ(siteOrders->orderNo(), "260314-070000001");
  ASSERT_EQ(siteOrders->MemberCount(), 1);
  EXPECT_EQ(siteOrders->model()->text(0, 1).trimmed(), QStringLiteral("홍길동"));
  siteOrders->close();

  // F7 and F6 on the register's own table.
  bool seen = false;
  onModal<TFormPJSiteAll>([](TFormPJSiteAll* list) { EXPECT_EQ(list->model()->rowCount(), 1); }, &seen);
  site->AllClick();
  EXPECT_TRUE(seen);
  seen = false;
  onModal<TFormPJSiteSort>([](TFormPJSiteSort* sort) { sort->PickItem(3); }, &seen);
  site->SortClick();
  EXPECT_TRUE(seen);
  EXPECT_EQ(site->reg().table().cursor().orderName(), "KVM01");
  site->close();

  team->show();
  settle();
  seen = false;
  onModal<TFormPJTeamAll>([](TFormPJTeamAll* list) { EXPECT_EQ(list->model()->rowCount(), 1); }, &seen);
  team->AllClick();
  EXPECT_TRUE(seen);
  seen = false;
  onModal<TFormPJTeamSort>([](TFormPJTeamSort* sort) { sort->PickItem(2); }, &seen);
  team->SortClick();
  EXPECT_TRUE(seen);
  EXPECT_EQ(team->reg().table().cursor().orderName(), "PJT02");
  team->close();
  board->close();
}

}  // namespace
