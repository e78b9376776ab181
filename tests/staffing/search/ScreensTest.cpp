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

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    const DataFolderReport r = CreateDataFolder(env.home.path());
    ASSERT_TRUE(r.ok());
    AddDemoOffice(env.home.path(), r.created);
    ASSERT_TRUE(WriteZipSample(env.home.path(), env.home.path()).ok());
  }
  void save(QWidget& w, const char* name) {
    QCoreApplication::processEvents();
    const QPixmap picture = w.grab();
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 300);
    const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) EXPECT_TRUE(picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(name)));
  }
  TestEnvironment env;
};

TEST_F(Screens, MemberQuickSearch) {
  TFormPJPartSeek dialog;
  dialog.show();
  QCoreApplication::processEvents();
  dialog.xEditData->SetText(QStringLiteral("반장"));
  QTest::keyClick(dialog.xEditData, Qt::Key_Return);
  ASSERT_TRUE(dialog.isVisible());
  EXPECT_GT(dialog.model()->rowCount(), 1) << dialog.LabelMsg->text().toStdString();
  save(dialog, "member-quick-search.png");
  dialog.reject();
}

TEST_F(Screens, MemberList) {
  DataSet members;
  OpenMemberTable(env.home.path(), members, false);
  members.cursor().first();
  members.cursor().skip(4);
  TFormPJPartAll list;
  list.SetTable(&members);
  list.show();
  save(list, "member-list.png");
  list.reject();
}

TEST_F(Screens, AddressDialog) {
  TFormZipSeek dialog;
  dialog.RoadPage = true;
  dialog.InitialSearch = QStringLiteral("서울");
  dialog.show();
  EXPECT_GT(dialog.rowCount(), 10);
  save(dialog, "address-road.png");
  dialog.PageControl->setCurrentIndex(1);
  dialog.xEditData->SetText(QStringLiteral("경기"));
  dialog.RunSearch();
  save(dialog, "address-lot.png");
  dialog.reject();
}

TEST_F(Screens, MemberRegister) {
  TFormPJPart w;
  w.show();
  w.ShowRecord(QString(), QStringLiteral("1"));
  EXPECT_TRUE(w.ImagePhoto->isVisibleTo(&w));
  EXPECT_FALSE(w.Memo1->toPlainText().isEmpty());
  save(w, "member-register-demo.png");
  w.close();
}

}  // namespace
