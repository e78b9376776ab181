// A member's call opens the member register at that member: through the caller-ID
// log window's OnShowCustomer and through the main bar's caller button, which shows
// the last caller. Other kinds still say their register is not available.

#include "app/CallerWiring.h"
#include "app/MainQuorvela.h"
#include "app/StartupWindows.h"
#include "core/ui/xEdit.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "staffing/registers/PJPart.h"
#include "staffing/registers/PJTeam.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoOffice.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class MemberCallTest : public ::testing::Test, protected TestEnvironment {
 protected:
  QString data;
  DemoReport demo;

  void SetUp() override {
    data = home.file("data");
    home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n");
    // No caller-ID box; the last call goes on the main bar's button.
    home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDP1=N\r\nTOPON=Y\r\n");
    const DataFolderReport r = CreateDataFolder(data);
    ASSERT_TRUE(r.ok());
    demo = AddDemoOffice(data, r.created);
    ASSERT_TRUE(demo.failed.isEmpty());
  }
  DemoPerson member(int index) const {
    int seen = 0;
    for (const DemoPerson& p : demo.people)
      if (p.kind == QLatin1String("P") && seen++ == index) return p;
    return {};
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(MemberCallTest, CallerButtonAfterAMembersCallOpensTheRegisterAtThatMember) {
  StartupWindows windows;
  TFormMainQuorvela* bar = windows.mainBar();
  bar->show();
  settle();
  auto* caller = windows.find<TFormKVCallerMain>();
  auto* members = windows.find<TFormPJPart>();
  ASSERT_NE(members, nullptr);
  EXPECT_FALSE(members->isVisible());

  // While the button shows "발신자표시" it brings the caller-ID log window.
  caller->hide();
  bar->callerButton()->click();
  EXPECT_TRUE(caller->isVisible());
  EXPECT_FALSE(members->isVisible());

  const DemoPerson who = member(7);
  ASSERT_FALSE(who.number.isEmpty());
  QString digits = who.phone;
  digits.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
  caller->RecordCall(1, 1, "", "2026.12.12 10:00", digits, "", "");
  settle();
  EXPECT_EQ(caller->LastCallMode, QStringLiteral("P"));
  EXPECT_NE(bar->callerButton()->text().trimmed(), QStringLiteral("발신자표시"));
  bar->callerButton()->click();
  settle();
  ASSERT_TRUE(members->isVisible());
  EXPECT_EQ(members->GroupBoxMode->title(), QStringLiteral("조회"));
  EXPECT_EQ(members->xEditPJP01->Text(), who.number);
  EXPECT_EQ(members->xEditPJP03->Text(), who.name);
  EXPECT_TRUE(prompts->texts("ok").isEmpty()) << prompts->lastText().toStdString();

  // The log window's own hook, for another member.
  const DemoPerson other = member(20);
  EXPECT_TRUE(caller->OnShowCustomer("", other.phone, other.number, "P", "", ""));
  EXPECT_EQ(members->xEditPJP03->Text(), other.name);
  // A team's call opens the team register.
  EXPECT_TRUE(caller->OnShowCustomer("", "", "         1", "T", "", ""));
  EXPECT_TRUE(windows.find<TFormPJTeam>()->isVisible());
  EXPECT_TRUE(prompts->texts("ok").isEmpty()) << prompts->lastText().toStdString();
  windows.find<TFormPJTeam>()->close();
  members->close();
  bar->close();
}

}  // namespace
