// Order entry on the start-up list and its links: the roster's 멤버관리 shows the
// member register at the line's member.

#include "app/StartupWindows.h"
#include "core/lib/BusinessDay.h"
#include "core/data/StaffingOpeners.h"
#include "core/ui/xEdit.h"
#include "sms/KVSmsMunjane.h"
#include "staffing/orders/PJOrderData.h"
#include "staffing/orders/PJOrderPart.h"
#include "staffing/orders/PJOrderSite.h"
#include "staffing/registers/PJPart.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoAttendance.h"
#include "tools/datafolder/DemoOffice.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Gives each test a demo office in its own data folder, with KVUSER.INI pointing to it. The tests
// create StartupWindows in their bodies, so the folder and both INI files are in place before any
// window exists.
class OrderEntryWiringTest : public ::testing::Test, protected TestEnvironment {
 protected:
  void SetUp() override {
    data = home.file("data");
    home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n");
    home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDP1=N\r\n");
    const DataFolderReport r = CreateDataFolder(data);
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(AddDemoOffice(data, r.created).failed.isEmpty());
    // The same day on which the roster test opens its order.
    ASSERT_EQ(ClockInMembers(data, "2026.03.14").added, 50);
  }
  QString data;
};

TEST_F(OrderEntryWiringTest, HiddenInstancesAtTheirPlaces) {
  StartupWindows windows;
  const auto& all = windows.all();
  // Gives the index in the list, or the list's size for a window that is not in it, so a missing
  // group SMS window fails the "comes before" check.
  auto place = [&](QWidget* w) { return std::find(all.begin(), all.end(), w) - all.begin(); };
  auto* entry = windows.find<TFormPJOrderData>();
  auto* site = windows.find<TFormPJOrderSite>();
  auto* roster = windows.find<TFormPJOrderPart>();
  ASSERT_TRUE(entry && site && roster);
  EXPECT_LT(place(windows.find<TFormKVSmsMunjane>()), place(entry));
  EXPECT_EQ(place(site), place(entry) + 1);
  EXPECT_EQ(place(roster), place(entry) + 2);
  // The casts give the braced list a single element type; three different pointer types would not
  // compile in this loop.
  for (QWidget* w : {static_cast<QWidget*>(entry), static_cast<QWidget*>(site), static_cast<QWidget*>(roster)})
    EXPECT_FALSE(w->isVisible());
  // Checks only that the hook is set; it is not called here.
  EXPECT_TRUE(windows.orderEntryHooks().ShowMember);
  // The order board reads its list again when order entry closes while it is shown.
  EXPECT_TRUE(windows.orderEntryHooks().RefreshOrders);
  EXPECT_TRUE(windows.orderEntryHooks().OrderBoardShown);
}

TEST_F(OrderEntryWiringTest, RosterShowsTheMemberRegisterAtTheMember) {
  StartupWindows windows;
  auto* members = windows.find<TFormPJPart>();
  ASSERT_NE(members, nullptr);
  QPointer<TFormPJOrderData> entry = windows.openOrderEntry("ADD", {}, "2026.03.14", "1");
  ASSERT_TRUE(entry);
  QString shownMember;
  // Stands in for the modal run: the dialog is shown, worked and rejected in one call, so
  // PickMembers() returns without anyone having to answer it.
  entry->ExecDialog = [&](QDialog& d) {
    d.show();
    if (auto* roster = qobject_cast<TFormPJOrderPart*>(&d)) {
      roster->AdvSmoothButtonArea[10]->click();
      roster->AdvStringGrid1->setCurrentIndex(roster->AdvStringGrid1->model()->index(3, 2));
      // The expected number is taken from the roster's own row 3, the line just made current, so
      // the test does not rely on the order of the demo members.
      shownMember = roster->rows()[3].memberNo;
      roster->SpeedButtonPart->click();
    }
    d.reject();
    return d.result();
  };
  entry->PickMembers();
  // Several passes, because handling one event may post another.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(members->isVisible());
  EXPECT_EQ(members->xEditPJP01->Text(), shownMember);
  EXPECT_TRUE(prompts->texts("ok").isEmpty()) << prompts->lastText().toStdString();
  entry->close();
  members->close();
}

TEST_F(OrderEntryWiringTest, OpenedOnTheBoardsBusinessDay) {
  // Written before the windows are created; ReadBusinessDay() then yields 2026.03.14 whatever day
  // the test is run.
  home.write("LOG/KVSTRING.INI", "[PjOrder]\r\nSetDate=2026.03.14\r\n");
  StartupWindows windows;
  QPointer<TFormPJOrderData> added = windows.openOrderEntry("ADD", QString(), ReadBusinessDay(), QString());
  ASSERT_TRUE(added);
  EXPECT_TRUE(added->isVisible());
  EXPECT_EQ(added->order().entryMode, "ADD");
  EXPECT_EQ(added->order().businessDay, "2026.03.14");
  // No order number was passed in, so the one found here was given while opening.
  EXPECT_FALSE(added->order().orderNo.trimmed().isEmpty());

  // A demo order opened for change, by its number.
  QString orderNo;
  {
    // This table object lives only in the inner block, so it is gone before the order is opened
    // for change.
    DataSet orders;
    OpenOrderTable(data, orders, false);
    orders.cursor().first();
    ASSERT_FALSE(orders.cursor().eof()) << "the demo has orders";
    orderNo = orders.trimmed("PJD01");
  }
  // The new order's window is still open at this point, so two order entries exist side by side.
  QPointer<TFormPJOrderData> changed = windows.openOrderEntry("REP", orderNo, ReadBusinessDay(), QString());
  ASSERT_TRUE(changed);
  EXPECT_TRUE(changed->orderLoaded());
  EXPECT_EQ(changed->order().orderNo.trimmed(), orderNo);
  EXPECT_TRUE(prompts->texts("ok").isEmpty()) << prompts->lastText().toStdString();
  added->close();
  changed->close();
}

}  // namespace
