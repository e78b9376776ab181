// Screenshots of the consultation register and its quick search over the demo
// office, for a person to look at. Run by hand under a display:
//   QV_SCREENSHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x1024x24" \
//     build/bin/test_frontdesk --gtest_also_run_disabled_tests --gtest_filter='KVFrontScreens.*'

#include "core/ui/KoreanFonts.h"
#include "core/ui/xEdit.h"
#include "frontdesk/consultation/ConsultationListModel.h"
#include "frontdesk/consultation/KVFront.h"
#include "frontdesk/consultation/KVFrontComp.h"
#include "frontdesk/consultation/KVFrontScope.h"
#include "frontdesk/consultation/KVFrontSeek.h"
#include "frontdesk/consultation/KVFrontSet.h"
#include "frontdesk/consultation/KVFrontSort.h"
#include "tests/frontdesk/consultation/ConsultationFixture.h"
#include "tests/Screenshot.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoConsultations.h"
#include "tools/datafolder/DemoOffice.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

namespace {

class KVFrontScreens : public ConsultationTest {};

TEST_F(KVFrontScreens, DISABLED_RegisterAndQuickSearch) {
  const QString out = qEnvironmentVariable("QV_SCREENSHOT_DIR");
  ASSERT_FALSE(out.isEmpty()) << "QV_SCREENSHOT_DIR names the folder for the pictures";
  QDir().mkpath(out);
  registerKoreanFontSubstitutes();
  // The table the fixture left is removed before the folder creator runs, so the demo entries go
  // into the table made by that run.
  QFile::remove(home.file("KVFRONT.DBF"));
  const DataFolderReport made = CreateDataFolder(home.path());
  const DemoReport demo = AddDemoOffice(home.path(), made.created);
  QStringList failed;
  ASSERT_GT(AddDemoConsultations(home.path(), made.created, demo.people, &failed), 30) << failed.join("\n").toStdString();

  // The window is declared before the dialogs that point to it. Locals are destroyed in reverse
  // order, so the dialogs go first.
  TFormKVFront w;
  w.show();
  // The wait runs the event loop, without which the window would not be painted in time for the
  // picture.
  QTest::qWait(300);
  ASSERT_GT(w.listModel()->rowCount(), 30);
  keepScreenshot(w, "register.png");
  w.NewClick();
  QTest::qWait(100);
  keepScreenshot(w, "register-new.png");
  // The register goes back to view mode here, so the dialogs below do not open over a half-typed
  // entry.
  w.CancelClick();

  TFormKVFrontSeek d(&w);
  d.show();
  QTest::qWait(200);
  d.SetSearchItem(3);
  d.xEditData->SetText(QStringLiteral("지참"));
  d.Search();
  QTest::qWait(200);
  // More than one match is needed for the picture, because a single match is chosen at once and
  // leaves no list on screen.
  EXPECT_GT(d.listModel()->rowCount(), 1);
  keepScreenshot(d, "quick-search.png");
  d.reject();

  // The small dialogs.
  TFormKVFrontScope scope(&w);
  scope.show();
  QTest::qWait(100);
  keepScreenshot(scope, "scope.png");
  scope.reject();
  TFormKVFrontComp comp(&w);
  comp.show();
  QTest::qWait(100);
  keepScreenshot(comp, "bulk-delete.png");
  comp.reject();
  TFormKVFrontSort sort(&w);
  // The sort dialog works on the register's own table, so the pointer is set before the dialog is
  // shown.
  sort.Table = &w.table();
  sort.show();
  QTest::qWait(100);
  keepScreenshot(sort, "sort.png");
  sort.accept();
  TFormKVFrontSet set(&w);
  set.show();
  QTest::qWait(100);
  keepScreenshot(set, "settings.png");
  set.reject();
  w.close();
}

}  // namespace
