// The member quick search, the member list and the address dialog over the demo
// office, grabbed as pictures. With QV_SCREENSHOT_DIR set (run under a real X
// server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb) the pictures are saved there as
// PNG files to be looked at.

#include "core/data/StaffingOpeners.h"
#include "core/lib/Paths.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/xEdit.h"
#include "staffing/registers/PJPart.h"
#include "staffing/search/QuickSeek.h"
#include "staffing/registers/RecordList.h"
#include "staffing/search/ZipSeek.h"
#include "tests/Screenshot.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoOffice.h"
#include "tools/zipsample/ZipSample.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a complete data folder with the demo office and a postcode sample for each test. A fatal
// failure in SetUp keeps the test body from running on a half-made folder.
class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    const DataFolderReport r = CreateDataFolder(env.home.path());
    ASSERT_TRUE(r.ok());
    // Takes the list of tables just created, so sample rows go into new tables.
    AddDemoOffice(env.home.path(), r.created);
    ASSERT_TRUE(WriteZipSample(env.home.path(), env.home.path()).ok());
  }
  TestEnvironment env;
};

TEST_F(Screens, MemberQuickSearch) {
  TFormPJPartSeek dialog;
  dialog.show();
  QCoreApplication::processEvents();
  dialog.xEditData->SetText(QStringLiteral("반장"));
  // The text has to match several members: a single hit would close the dialog and leave nothing
  // to grab.
  QTest::keyClick(dialog.xEditData, Qt::Key_Return);
  ASSERT_TRUE(dialog.isVisible());
  EXPECT_GT(dialog.model()->rowCount(), 1) << dialog.LabelMsg->text().toStdString();
  keepScreenshot(dialog, "member-quick-search.png", 300);
  dialog.reject();
}

TEST_F(Screens, MemberList) {
  DataSet members;
  OpenMemberTable(env.home.path(), members, false);
  members.cursor().first();
  // Moves to the fifth record before the list gets the table, so the list opens away from its
  // first row.
  members.cursor().skip(4);
  TFormPJPartAll list;
  list.SetTable(&members);
  list.show();
  keepScreenshot(list, "member-list.png", 300);
  list.reject();
}

TEST_F(Screens, AddressDialog) {
  TFormZipSeek dialog;
  // The page and the first search text are set before show(), because the dialog searches as it
  // opens: the rows are counted below without RunSearch(). The second page is filled by calling
  // RunSearch() directly.
  dialog.RoadPage = true;
  dialog.InitialSearch = QStringLiteral("서울");
  dialog.show();
  EXPECT_GT(dialog.rowCount(), 10);
  keepScreenshot(dialog, "address-road.png", 300);
  dialog.PageControl->setCurrentIndex(1);
  dialog.xEditData->SetText(QStringLiteral("경기"));
  dialog.RunSearch();
  keepScreenshot(dialog, "address-lot.png", 300);
  dialog.reject();
}

TEST_F(Screens, MemberRegister) {
  TFormPJPart w;
  w.show();
  w.ShowRecord(QString(), QStringLiteral("1"));
  // isVisibleTo() asks whether the picture would show if the window does, so the check does not
  // depend on the window really being on the screen.
  EXPECT_TRUE(w.ImagePhoto->isVisibleTo(&w));
  EXPECT_FALSE(w.Memo1->toPlainText().isEmpty());
  keepScreenshot(w, "member-register-demo.png", 300);
  w.close();
}

}  // namespace
