// The caller-ID log window's hooks, wired by the start-up list, opening the site and
// team registers: a known site with its phone highlighted and the call linked at its
// save, a new site for an unknown caller, a team.
#include "app/CallerWiring.h"
#include "app/MainQuorvela.h"
#include "app/StartupWindows.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/ui/xEdit.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJTeam.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class RegisterHooksTest : public ::testing::Test, protected TestEnvironment {
 protected:
  QString data;
  void SetUp() override {
    data = home.file("data");
    home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n");
    home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDP1=N\r\n");
    CreateDataFolder(data);
    auto add = [](DataSet& t, std::initializer_list<std::pair<const char*, QString>> fields) {
      t.cursor().append();
      for (const auto& f : fields) t.setText(f.first, f.second);
      t.cursor().unlockRecord();
      t.cursor().commit();
    };
    DataSet sites, teams, calls;
    OpenSiteTable(data, sites, false);
    add(sites, {{"KVM05", "         5"}, {"KVM01", QStringLiteral("한빛건설")}, {"KVM27", "02  -333-4444"}});
    OpenTeamTable(data, teams, false);
    add(teams, {{"PJT01", "         7"}, {"PJT02", QStringLiteral("강남1팀")}, {"PJT05", "010-2222-3333"}});
    OpenCallLogTable(data, calls, false);
    add(calls, {{"CIDSNUM", "q10"}, {"CIDTELE", "010-9999-0000"}, {"CIDMODE", "N"}});
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(RegisterHooksTest, CallsOpenTheSiteAndTeamRegisters) {
  StartupWindows windows;
  TFormMainQuorvela* bar = windows.mainBar();
  bar->show();
  settle();
  auto* caller = windows.find<TFormKVCallerMain>();
  auto* site = windows.find<TFormPJSite>();
  auto* team = windows.find<TFormPJTeam>();
  ASSERT_TRUE(caller && site && team);
  EXPECT_FALSE(site->isVisible());

  // A known site: shown, its main telephone highlighted.
  EXPECT_TRUE(caller->OnShowCustomer("", "023334444", "         5", "S", "", "q10"));
  EXPECT_TRUE(site->isVisible());
  EXPECT_EQ(site->edit("KVM01")->Text(), QStringLiteral("한빛건설"));
  EXPECT_EQ(site->highlightedField(), "KVM27");
  EXPECT_EQ(site->pendingCallSerial(), "q10");

  // An unknown caller: a new site with the mobile filled; its save links the call.
  EXPECT_TRUE(caller->OnNewCustomerA("01099990000", "", "q10"));
  EXPECT_EQ(site->mode(), RegisterAction::Add);
  EXPECT_EQ(site->edit("PJS02")->Text(), "010-9999-0000");
  site->edit("KVM01")->SetText(QStringLiteral("새 거래처"));
  ASSERT_TRUE(site->SaveClick());
  DataSet calls;
  OpenCallLogTable(data, calls, false);
  calls.cursor().setOrder("CIDSNUM");
  ASSERT_TRUE(calls.cursor().seek("q10", false));
  EXPECT_EQ(calls.text("CIDSERI"), "         6");
  EXPECT_EQ(calls.trimmed("CIDNAME"), QStringLiteral("새 거래처"));
  EXPECT_EQ(calls.text("CIDMODE"), "S");

  // A team.
  EXPECT_TRUE(caller->OnShowCustomer("", "010-2222-3333", "         7", "T", "", "q11"));
  EXPECT_TRUE(team->isVisible());
  EXPECT_EQ(team->edit("PJT02")->Text(), QStringLiteral("강남1팀"));
  EXPECT_EQ(team->highlightedField(), "PJT05");
  EXPECT_TRUE(team->showMember);  // its members open in the member register
  EXPECT_TRUE(prompts->texts("ok").isEmpty()) << prompts->lastText().toStdString();
  site->close();
  team->close();
  bar->close();
}

}  // namespace
