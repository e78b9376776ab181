// Pictures of the call-history windows over the demo office, for a person to look
// at. Run by hand under a display:
//   QV_SCREENSHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x1024x24" \
//     build/bin/test_frontdesk --gtest_also_run_disabled_tests --gtest_filter='CallHistoryScreens.*'

#include "core/lib/Paths.h"
#include "core/ui/KoreanFonts.h"
#include "core/ui/xEdit.h"
#include "frontdesk/history/KVCallerAll.h"
#include "frontdesk/calllog/KVCallerComp.h"
#include "frontdesk/history/KVCallerSum.h"
#include "frontdesk/history/KVTel.h"
#include "tests/TempDir.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoOffice.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

void save(QWidget& w, const QString& name) {
  settle();
  const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
  QDir().mkpath(dir);
  ASSERT_TRUE(w.grab().save(QDir(dir).filePath(name)));
}

TEST(CallHistoryScreens, DISABLED_SaveScreenshots) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("QV_SCREENSHOT_DIR"));
  TempDir home;
  paths::setProgramFolder(home.path());
  registerKoreanFontSubstitutes();
  const DataFolderReport made = CreateDataFolder(home.path());
  const DemoReport demo = AddDemoOffice(home.path(), made.created);
  ASSERT_TRUE(demo.failed.isEmpty()) << demo.failed.join("\n").toStdString();

  {
    TFormKVCallerAll w;
    w.show();
    save(w, "KVCallerAll.png");
    QTest::keyClick(w.AdvStringGrid1, Qt::Key_Home, Qt::ControlModifier);  // the oldest call
    save(w, "KVCallerAllOldest.png");
  }
  {
    TFormKVCallerSum w;
    w.show();
    settle();
    w.PreviousYearClick();  // a whole year of demo calls
    save(w, "KVCallerSum.png");
  }
  {
    TFormKVCallerComp w;
    w.TableChoice = "A";
    w.show();
    w.xEditFrom->SetText("2024.01.01");
    save(w, "KVCallerComp.png");
  }
  {
    TFormKVTel w;
    const DemoPerson& member = demo.people.last();
    w.HistoryCustomerNumber = member.number;
    w.HistoryMode = member.kind;
    w.show();
    save(w, "KVTel.png");
  }
  paths::setProgramFolder({});
}

}  // namespace
