// The site ledger on the start-up list: created hidden, reached from the main bar's
// tray menu, refreshed by the site register's saves, and jumping into the register.

#include "app/MainQuorvela.h"
#include "app/StartupWindows.h"
#include "core/data/StaffingOpeners.h"
#include "core/ui/DataSetGridModel.h"
#include "platform/TrayIcon.h"
#include "staffing/registers/PJSite.h"
#include "staffing/ledger/PjSiteRep.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

TEST(SiteLedgerEntry, TrayMenuShowsTheLedgerAndTheRegisterRefreshesIt) {
  TestEnvironment env;
  ASSERT_TRUE(CreateDataFolder(env.home.path()).ok());
  {
    DataSet sites;
    OpenSiteTable(env.home.path(), sites, false);
    for (const char* no : {"         1", "         2"}) {
      sites.cursor().append();
      sites.setText("KVM05", QString::fromLatin1(no));
      sites.setText("KVM01", QStringLiteral("현장"));
      sites.cursor().unlockRecord();
      sites.cursor().commit();
    }
  }
  StartupWindows windows;
  auto* ledger = windows.find<TFormPjSiteRep>();
  auto* site = windows.find<TFormPJSite>();
  ASSERT_NE(ledger, nullptr);
  ASSERT_NE(site, nullptr);
  EXPECT_FALSE(ledger->isVisible());
  QAction* entry = nullptr;
  for (QAction* a : windows.mainBar()->trayIcon()->menu()->actions())
    if (a->text() == QStringLiteral("현장관리대장")) entry = a;
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  ASSERT_TRUE(ledger->isVisible());
  EXPECT_EQ(ledger->model()->rowCount(), 2);

  // A site added elsewhere shows once the register reports a save.
  {
    DataSet sites;
    OpenSiteTable(env.home.path(), sites, false);
    sites.cursor().append();
    sites.setText("KVM05", QStringLiteral("         3"));
    sites.cursor().unlockRecord();
  }
  ASSERT_TRUE(site->sitesChanged);
  site->sitesChanged();
  EXPECT_EQ(ledger->model()->rowCount(), 3);

  // 상세정보[F7] shows the register on the ledger's site.
  ledger->GoToRow(1);
  QTest::keyClick(ledger->DBGrid1, Qt::Key_F7);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(site->isVisible());
  EXPECT_TRUE(site->OpenedByJump);
  site->close();
  ledger->close();
  EXPECT_FALSE(ledger->sites().isOpen());
}
