// Screenshots of the order board, a site's orders and the site list over the demo
// office with its orders, for a person to look at. Run by hand under a display:
//   QV_SCREENSHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x1024x24" \
//     build/bin/test_staffing --gtest_also_run_disabled_tests --gtest_filter='OrderBoardScreens.*'

#include "core/data/StaffingOpeners.h"
#include "core/ui/KoreanFonts.h"
#include "staffing/orders/CellGridModel.h"
#include "staffing/orders/PJOrder.h"
#include "staffing/registers/PJSiteAll.h"
#include "staffing/orders/PJSiteOrder.h"
#include "tests/TestEnvironment.h"
#include "tests/Screenshot.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoOffice.h"
#include "tools/datafolder/DemoOrderHistory.h"
#include "tools/datafolder/DemoSiteHistory.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OrderBoardScreens : public ::testing::Test, protected TestEnvironment {};

TEST_F(OrderBoardScreens, DISABLED_BoardSiteOrdersAndSiteList) {
  const QString out = qEnvironmentVariable("QV_SCREENSHOT_DIR");
  ASSERT_FALSE(out.isEmpty()) << "QV_SCREENSHOT_DIR names the folder for the pictures";
  QDir().mkpath(out);
  registerKoreanFontSubstitutes();
  const DataFolderReport made = CreateDataFolder(home.path());
  DemoReport demo = AddDemoOffice(home.path(), made.created);
  AddDemoSiteHistory(home.path(), made.created, demo);
  AddDemoOrderHistory(home.path(), made.created, demo);
  ASSERT_TRUE(demo.failed.isEmpty()) << demo.failed.join("\n").toStdString();

  TFormPJOrder board;
  board.show();
  QTest::qWait(300);
  EXPECT_GT(board.OrderCount(), 0);
  keepScreenshot(board, "order-board.png");
  const QString orderNo = board.rows().at(0).orderNo;
  board.hide();

  TFormPJSiteOrder lines;
  lines.show();
  lines.LoadOrderMembers(orderNo);
  QTest::qWait(200);
  EXPECT_GT(lines.MemberCount(), 0);
  keepScreenshot(lines, "site-orders.png");
  lines.hide();

  DataSet sites;
  OpenSiteTable(home.path(), sites, false, false);
  TFormPJSiteAll list;
  list.SetTable(&sites);
  list.show();
  QTest::qWait(300);
  keepScreenshot(list, "site-list.png");
  list.hide();
}

}  // namespace
