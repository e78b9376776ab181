// Screenshots of the site and team registers over the demo office, for a person to
// look at. Run by hand under a display:
//   QV_SCREENSHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x1024x24" \
//     build/bin/test_staffing --gtest_also_run_disabled_tests --gtest_filter='SiteTeamScreens.*'

#include "core/ui/KoreanFonts.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/xEdit.h"
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJTeam.h"
#include "tests/TestEnvironment.h"
#include "tests/Screenshot.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoOffice.h"
#include "tools/datafolder/DemoSiteHistory.h"
#include "tools/datafolder/DemoSiteTeamRecords.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fills a folder with demo data, opens the two register windows over it and keeps a picture of
// each state: a site shown, a new site, a site being changed, and the team window. The steps share
// one site window, so each entry is cancelled before the next begins. The DISABLED_ prefix keeps
// the test out of ordinary runs.
class SiteTeamScreens : public ::testing::Test, protected TestEnvironment {};

TEST_F(SiteTeamScreens, DISABLED_SiteAndTeamRegisters) {
  const QString out = qEnvironmentVariable("QV_SCREENSHOT_DIR");
  ASSERT_FALSE(out.isEmpty()) << "QV_SCREENSHOT_DIR names the folder for the pictures";
  QDir().mkpath(out);
  // Comes before the first window is made, so that its Korean text is drawn with the substitutes
  // from the start.
  registerKoreanFontSubstitutes();
  const DataFolderReport made = CreateDataFolder(home.path());
  DemoReport demo = AddDemoOffice(home.path(), made.created);
  AddDemoSiteHistory(home.path(), made.created, demo);
  demo.failed << AddDemoSiteTeamRecords(home.path(), demo);
  ASSERT_TRUE(demo.failed.isEmpty()) << demo.failed.join("\n").toStdString();

  TFormPJSite site;
  site.show();
  QTest::qWait(300);
  // Points into demo.people, which must stay unchanged while the pointer is in use.
  const DemoPerson* first = nullptr;
  for (const DemoPerson& p : demo.people)
    if (p.kind == "S" && !first) first = &p;
  ASSERT_TRUE(first);
  site.ShowRecord(first->phone, first->number);
  QTest::qWait(200);
  EXPECT_GT(site.gridModel()->rowCount(), 0);
  keepScreenshot(site, "site.png");
  site.NewRecordWithPhone("0212345678");
  QTest::qWait(100);
  keepScreenshot(site, "site-new.png");
  // The answer is queued before CancelClick, because the question whether to give up the entry is
  // answered from this list during the call.
  prompts->yesNoAnswers = {true};
  site.CancelClick();
  site.EditClick();
  QTest::qWait(100);
  keepScreenshot(site, "site-edit.png");
  prompts->yesNoAnswers = {true};
  site.CancelClick();
  site.hide();

  TFormPJTeam team;
  team.show();
  QTest::qWait(300);
  EXPECT_GT(team.gridModel()->rowCount(), 0);
  keepScreenshot(team, "team.png");
  team.hide();
}

}  // namespace
