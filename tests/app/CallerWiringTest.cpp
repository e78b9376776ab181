// The main bar connecting the caller-ID log window at each show.
#include "app/CallerWiring.h"
#include "app/MainQuorvela.h"
#include "app/StartupWindows.h"
#include "core/data/DataSet.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Table.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The environment is a base class, so the program folder and the scripted prompter are in place
// before SetUp runs and outlast the windows a test makes. Each test gets a fresh fixture, so
// tables it removes or replaces do not reach the next one.
class CallerWiringTest : public ::testing::Test, protected TestEnvironment {
 protected:
  QString data;

  void SetUp() override {
    data = home.file("data");
    home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n");
    // No caller-ID box: the intake opens no port.
    home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDP1=N\r\n");
    CreateDataFolder(data);
  }
  // Several rounds, because an event may post others as it is handled. The count is fixed, so this
  // cannot hang, but it does not wait for a timer due later.
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(CallerWiringTest, EachShowConnectsTheWindowAndReopensTheTables) {
  StartupWindows windows;
  TFormMainQuorvela* bar = windows.mainBar();
  CallerWiring* wiring = windows.callerWiring();
  ASSERT_NE(wiring, nullptr);
  bar->show();
  settle();
  EXPECT_TRUE(wiring->callLog().isOpen());
  EXPECT_TRUE(wiring->sites().isOpen());
  EXPECT_TRUE(wiring->teams().isOpen());
  EXPECT_TRUE(wiring->members().isOpen());
  EXPECT_TRUE(bar->callerButton()->isEnabled());
  auto* caller = windows.find<TFormKVCallerMain>();
  ASSERT_NE(caller, nullptr);
  EXPECT_TRUE(caller->isVisible());
  // These two are callbacks: the check is that the wiring has set them, not what they return.
  EXPECT_TRUE(caller->OnLookupCaller);
  EXPECT_TRUE(caller->OnCustomerExists);

  // Shown again from the tray: the tables are closed and opened again, not reopened while open.
  bar->hide();
  bar->show();
  settle();
  EXPECT_TRUE(wiring->members().isOpen());
  // The second show must not have brought up a message box, which the prompter would have noted
  // under "ok".
  EXPECT_TRUE(prompts->texts("ok").isEmpty()) << prompts->lastText().toStdString();

  // Every register the log window opens is wired; a caller of no kind opens nothing.
  EXPECT_TRUE(caller->OnShowCustomer("", "010-1234-5678", "        12", "N", "", ""));
  EXPECT_TRUE(prompts->texts("ok").isEmpty()) << prompts->lastText().toStdString();
  bar->close();
}

TEST_F(CallerWiringTest, CallLogOfAnotherLayoutDisablesTheCallerButton) {
  // A call log whose CIDSNUM is numeric.
  for (const char* f : {"KVCIDT.DBF", "KVCIDT.DBT", "KVCIDT.NSX"}) QFile::remove(data + "/" + f);
  // Starts from the catalog's own fields, so the new table differs from the expected layout in
  // CIDSNUM alone. The old memo and index files went with the table, so none of them is left
  // beside the new one.
  std::vector<xbase::FieldDef> fields = catalog::callLogTable().fields;
  for (xbase::FieldDef& f : fields)
    if (f.name == "CIDSNUM") f = {"CIDSNUM", xbase::FieldType::Numeric, 10, 0};
  xbase::Table::create((data + "/KVCIDT.DBF").toStdString(), fields);
  StartupWindows windows;
  TFormMainQuorvela* bar = windows.mainBar();
  bar->show();
  settle();
  // Compared as a whole list: the message must come exactly once, with no other beside it.
  EXPECT_EQ(prompts->texts("ok"), QStringList{CallerWiring::versionMismatchMessage()});
  EXPECT_FALSE(bar->callerButton()->isEnabled());
  EXPECT_FALSE(windows.callerWiring()->callLog().isOpen());
  // The member table itself is unchanged, yet it stays closed too: a call log of the wrong layout
  // holds back more than the log.
  EXPECT_FALSE(windows.callerWiring()->members().isOpen());
  EXPECT_TRUE(windows.find<TFormKVCallerMain>()->isVisible());
  bar->close();
}

TEST_F(CallerWiringTest, MissingStaffingTableIsNamedAndCallsAreStillRecorded) {
  // Removed before the bar is shown, since showing it is what opens the tables.
  QFile::remove(data + "/PJT.DBF");
  StartupWindows windows;
  TFormMainQuorvela* bar = windows.mainBar();
  bar->show();
  settle();
  CallerWiring* wiring = windows.callerWiring();
  // Only the removed table may be listed; a second name would fail the comparison as well.
  EXPECT_EQ(wiring->missingTables(), QStringList{"PJT.DBF"});
  EXPECT_FALSE(wiring->teams().isOpen());
  auto* caller = windows.find<TFormKVCallerMain>();
  EXPECT_TRUE(caller->MemoCID_L->toPlainText().contains("PJT.DBF"));
  // Handed straight to the window, as no port is open in this fixture.
  caller->RecordCall(1, 1, "", "2026.12.12 10:00", "01012345678", "", "");
  settle();
  // A reference to the wiring's own open table, so the record is read through the same DataSet the
  // program holds.
  DataSet& log = wiring->callLog();
  log.cursor().setOrder(0);
  log.cursor().last();
  EXPECT_EQ(log.trimmed("CIDDATA"), "01012345678");
  // The folder was made without the demo office, so no caller is found for the number; the demo
  // member's call in CallEndToEnd gets "P" here instead.
  EXPECT_EQ(log.trimmed("CIDMODE"), "N");
  bar->close();
}

}  // namespace
