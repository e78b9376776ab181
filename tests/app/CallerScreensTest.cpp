// The caller-ID log window and its big pop-up over the demo office, as the program
// puts them together: a call from a demo site, then 크게보기 on its row. With
// QV_SCREENSHOT_DIR set (run under a real X server, e.g. xvfb-run with
// QT_QPA_PLATFORM=xcb) the pictures are saved there as PNG files.
#include "app/MainQuorvela.h"
#include "app/StartupWindows.h"
#include "core/lib/TextHelpers.h"
#include "frontdesk/popups/KVCallerBig.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "tests/Screenshot.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoOffice.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

TEST(CallerScreens, ADemoSiteCallsAndIsShownBig) {
  TestEnvironment env;
  const QString data = env.home.file("data");
  env.home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n");
  env.home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDP1=N\r\nSCRON=N\r\n");
  const DataFolderReport created = CreateDataFolder(data);
  const DemoReport demo = AddDemoOffice(data, created.created);
  ASSERT_TRUE(demo.failed.isEmpty()) << demo.failed.join("; ").toStdString();
  DemoPerson site;
  for (const DemoPerson& p : demo.people)
    if (p.kind == "S") {
      site = p;
      break;
    }
  ASSERT_FALSE(site.phone.isEmpty());

  StartupWindows windows;
  windows.mainBar()->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  auto* caller = windows.find<TFormKVCallerMain>();
  auto* big = windows.find<TFormKVCallerBig>();
  const QString digits = DigitsOnly(site.phone);
  caller->RecordCall(1, 1, {}, "2026.03.05 10:20", digits, {}, {});
  const int row = caller->callLogModel()->rowCount() - 1;
  ASSERT_GE(row, 0);
  EXPECT_EQ(caller->callLogModel()->cell(row, 4), site.name);
  caller->AdvStringGrid1->setCurrentIndex(caller->callLogModel()->index(row, 1));
  keepScreenshot(*caller, "app-caller-log.png");
  caller->PopUpBig->trigger();
  ASSERT_TRUE(big->isVisible());
  EXPECT_FALSE(big->shownPicture().isNull());  // the first demo site has a picture
  EXPECT_TRUE(big->SpeedButtonInfo->isEnabled());
  keepScreenshot(*big, "app-caller-big.png");
  big->close();
  windows.mainBar()->close();
}

}  // namespace
