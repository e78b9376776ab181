// Order entry with lines, the dispatch roster and the site search over the demo
// office, grabbed as pictures. With QV_SCREENSHOT_DIR set (run under a real X
// server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb) they are saved there as PNG files
// to be looked at.

#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "core/ui/xEdit.h"
#include "staffing/orders/OrderNumber.h"
#include "staffing/orders/PJOrderData.h"
#include "staffing/orders/PJOrderPart.h"
#include "staffing/orders/PJOrderSite.h"
#include "tests/Screenshot.h"
#include "tests/TestEnvironment.h"
#include "tests/staffing/orders/OrderTestFixture.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoAttendance.h"
#include "tools/datafolder/DemoOffice.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh demo folder with the clock fixed at 09:40 on 14 March 2026,
// members clocked in for that day and one saved order that occupies members 2 and 5.
class OrderScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    const DataFolderReport r = CreateDataFolder(env.home.path());
    ASSERT_TRUE(r.ok());
    AddDemoOffice(env.home.path(), r.created);
    ClockInMembers(env.home.path(), ordertest::kDay);
    // Installed before the order is numbered and saved, so the pictures show the same times on
    // each run.
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(9, 40))));
    // Two members already out on an order: the roster shows them busy.
    DataSet orders, dayOrders;
    OpenOrderTable(env.home.path(), orders, true);
    OpenDayOrderTable(env.home.path(), dayOrders, false);
    OrderInput busy = ordertest::SampleOrder(NewOrderNumber(dayOrders));
    // Member numbers in the demo office are right-justified to ten characters, so "2" becomes nine
    // blanks and a 2; a bare "2" would be a different text.
    busy.lines = {ordertest::Line(QStringLiteral("2").rightJustified(10), QStringLiteral("황정숙")),
                  ordertest::Line(QStringLiteral("5").rightJustified(10), QStringLiteral("최광수"))};
    ASSERT_TRUE(SaveOrder(env.home.path(), busy, orders, dayOrders).ok());
  }
  // The installed clock outlives the fixture object, so it is taken out here; otherwise later
  // tests in the process would still read 09:40.
  void TearDown() override { appclock::install(nullptr); }
  TestEnvironment env;
};

TEST_F(OrderScreens, OrderEntryRosterAndSiteSearch) {
  TFormPJOrderData w;
  w.EntryMode = "ADD";
  w.BusinessDay = ordertest::kDay;
  w.SiteNo = "1";
  // The window opens its dialogs through this hook. The replacement shows the dialog without a
  // modal loop, works it as a user would and hands back its result, so the test cannot block
  // waiting for a person.
  w.ExecDialog = [this](QDialog& d) {
    d.show();
    if (auto* roster = qobject_cast<TFormPJOrderPart*>(&d)) {
      roster->AdvSmoothButtonArea[10]->click();
      // Six rows are ticked, while the entry is expected to hold five lines afterwards.
      for (int row : {0, 1, 2, 3, 5, 8}) roster->SetTicked(row, true);
      keepScreenshot(*roster, "order-roster.png", 300);
      roster->BitBtnSaveOk->click();
    } else if (auto* site = qobject_cast<TFormPJOrderSite*>(&d)) {
      site->EditData->SetText(QStringLiteral("0"));
      site->SearchSites();
      keepScreenshot(*site, "order-site-search.png", 300);
      site->PickLine(0);
    }
    // A dialog that accepted its choice has already closed; one still open is rejected so that its
    // result is a definite refusal.
    if (d.isVisible()) d.reject();
    return d.result();
  };
  w.show();
  w.PickMembers();
  ASSERT_EQ(w.LineCount(), 5);
  w.AdvOfficeRadioButton[1]->click();
  QAbstractItemModel* m = w.AdvStringGrid1->model();
  // The boxes are set through the model with the check state role, the same path a click in the
  // grid view takes.
  m->setData(m->index(1, 7), Qt::Checked, Qt::CheckStateRole);
  m->setData(m->index(3, 6), Qt::Checked, Qt::CheckStateRole);
  w.xEditD17->SetText(QStringLiteral("안전화 지참, 점심 제공"));
  keepScreenshot(w, "order-entry.png", 300);
  w.SearchSite();
  w.close();
}

}  // namespace
