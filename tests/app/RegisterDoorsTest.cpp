// The main bar's record hooks and caller button through its doors to the registers,
// filled here by stub doors that record what they were handed: by kind, an empty
// door, a door that fails, and the caller-ID log window's commands reaching them
// through the real start-up windows.
#include "app/CallerWiring.h"
#include "app/MainQuorvela.h"
#include "app/StartupWindows.h"
#include "core/lib/PhoneNumbers.h"
#include "frontdesk/popups/KVCallerBig.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "frontdesk/popups/KVCallerYN.h"
#include "frontdesk/consultation/KVFront.h"
#include "frontdesk/popups/KVQuickPrt.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class DoorsTest : public ::testing::Test, protected TestEnvironment {
 protected:
  std::vector<QStringList> doorCalls;
  void fill(TFormMainQuorvela& bar) {
    bar.doors.ShowSite = [this](const QString& t, const QString& no, const QString& s) {
      doorCalls.push_back({"ShowSite", t, no, s});
    };
    bar.doors.NewSiteWithPhone = [this](const QString& t, const QString& s) {
      doorCalls.push_back({"NewSiteWithPhone", t, s});
    };
    bar.doors.ShowTeam = [this](const QString& t, const QString& no) { doorCalls.push_back({"ShowTeam", t, no}); };
    bar.doors.ShowMember = [this](const QString& t, const QString& no) { doorCalls.push_back({"ShowMember", t, no}); };
    bar.doors.ShowConsultation = [this](const QString& no, const QString& name, const QString& t) {
      doorCalls.push_back({"ShowConsultation", no, name, t});
    };
  }
};

TEST_F(DoorsTest, RecordHooksGoThroughTheDoorByKind) {
  TFormMainQuorvela bar;
  fill(bar);
  struct Case {
    const char* kind;
    QStringList expected;  // empty: no door
  } cases[] = {{"S", {"ShowSite", "02-777-5861", "         7", "c-1"}},
               {"T", {"ShowTeam", "02-777-5861", "         7"}},
               {"P", {"ShowMember", "02-777-5861", "         7"}},
               {"N", {}},
               {"", {}},
               {"C", {}}};
  for (const Case& c : cases) {
    doorCalls.clear();
    // Date and line are not used.
    EXPECT_TRUE(bar.ShowCustomer("2026.03.05", "02-777-5861", "         7", c.kind, QStringLiteral("회선1x1"), "c-1"))
        << c.kind;
    if (c.expected.isEmpty()) EXPECT_TRUE(doorCalls.empty()) << c.kind;
    else EXPECT_EQ(doorCalls, std::vector<QStringList>{c.expected}) << c.kind;
  }
  doorCalls.clear();
  EXPECT_TRUE(bar.NewCustomer("010-5550-2468", QStringLiteral("회선1x1"), "c-2"));
  EXPECT_TRUE(bar.OpenConsultation("         7", QStringLiteral("한빛건설"), "02-777-5861"));
  EXPECT_EQ(doorCalls, (std::vector<QStringList>{{"NewSiteWithPhone", "010-5550-2468", "c-2"},
                                                 {"ShowConsultation", "         7", QStringLiteral("한빛건설"),
                                                  "02-777-5861"}}));
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(DoorsTest, AnEmptyDoorIsToldAndAFailingDoorToo) {
  TFormMainQuorvela bar;
  EXPECT_FALSE(bar.ShowCustomer("", "02-777-5861", "         7", "T", "", ""));
  EXPECT_FALSE(bar.OpenConsultation("", "", ""));
  EXPECT_EQ(prompts->texts("ok"), (QStringList{TFormMainQuorvela::registerUnavailableMessage(QStringLiteral("팀(소속)등록")),
                                               TFormMainQuorvela::registerUnavailableMessage(QStringLiteral("상담내역"))}));
  bar.doors.NewSiteWithPhone = [](const QString&, const QString&) { throw std::runtime_error("PJS.DBF is locked"); };
  EXPECT_FALSE(bar.NewCustomer("010-5550-2468", "", ""));
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("현장(거래처)등록 창을 여는 중에 문제가 발생하였습니다.")));
  EXPECT_TRUE(prompts->lastText().endsWith("PJS.DBF is locked"));
}

TEST_F(DoorsTest, CallerButtonShowsTheLogWindowOrOpensTheLastCall) {
  TFormMainQuorvela bar;
  fill(bar);
  int shown = 0;
  bar.showCallerWindow = [&] { ++shown; };
  // Still "발신자표시": only the log window comes up.
  bar.SpeedButtonCallerClick({"02-777-5861", "7", "S", "L", "c-1"});
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(doorCalls.empty());
  // After a known caller: its record, the number padded.
  bar.SpeedButtonCaller->setText(QStringLiteral("02-777-5861\n한빛건설"));
  bar.SpeedButtonCallerClick({"02-777-5861", " 7", "S", "L", "c-1"});
  // After a caller who was not found: a new site with the telephone and the serial.
  bar.SpeedButtonCallerClick({"010-5550-2468", "", "N", "L", "c-2"});
  EXPECT_EQ(doorCalls, (std::vector<QStringList>{{"ShowSite", "02-777-5861", "         7", "c-1"},
                                                 {"NewSiteWithPhone", "010-5550-2468", "c-2"}}));
  EXPECT_EQ(shown, 1);
}

TEST_F(DoorsTest, TheLogWindowReachesTheDoorsThroughTheStartUpWindows) {
  const QString data = home.file("data");
  home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n");
  home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDP1=N\r\nSCRON=N\r\nBIGON=Y\r\n");
  CreateDataFolder(data);
  StartupWindows windows;
  TFormMainQuorvela* bar = windows.mainBar();
  fill(*bar);
  bar->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  auto* caller = windows.find<TFormKVCallerMain>();
  ASSERT_NE(caller, nullptr);
  ASSERT_NE(windows.find<TFormKVCallerBig>(), nullptr);
  ASSERT_NE(windows.find<TFormKVCallerYN>(), nullptr);
  ASSERT_NE(windows.find<TFormKVQuickPrt>(), nullptr);
  // A call of nobody: the log window's 신규A opens a new site with its telephone and serial.
  caller->RecordCall(1, 1, {}, "2026.03.05 10:20", "01055502468", {}, {});
  ASSERT_EQ(caller->callLogModel()->rowCount(), 1);
  const QString serial = caller->callLogModel()->cell(0, 7);
  caller->AdvSmoothButton1NewClick();
  caller->AdvSmoothButton1FroClick();
  // The big pop-up came up for the call (BIGON), and its F3 starts the same new site.
  auto* big = windows.find<TFormKVCallerBig>();
  EXPECT_TRUE(big->isVisible());
  QTest::keyClick(big, Qt::Key_F3);
  // The main bar's button now shows the caller and opens the same call.
  bar->SpeedButtonCaller->click();
  const QString tele = FormatPhoneNumber("01055502468");
  EXPECT_EQ(doorCalls, (std::vector<QStringList>{{"NewSiteWithPhone", tele, serial},
                                                 {"ShowConsultation", QString(10, QLatin1Char(' ')), "", tele},
                                                 {"NewSiteWithPhone", tele, serial},
                                                 {"NewSiteWithPhone", tele, serial}}));
  // A memo saved in the pop-up is copied into the log window's memo pane.
  BigCallerRequest known;
  known.CallCustomerNumber = "7";
  known.CallMode = "S";
  known.Number = "02-777-5861";
  big->ShowRequest(known);
  QTest::keyClicks(big->MemoCall, "memo");
  QTest::keyClick(big, Qt::Key_F11);
  EXPECT_EQ(caller->MemoCall->toPlainText(), big->MemoCall->toPlainText());
  EXPECT_TRUE(caller->MemoCall->toPlainText().contains("memo"));
  big->close();
  bar->close();
}

TEST_F(DoorsTest, TheConsultationDoorShowsTheRegisterPrefilledWithTheCaller) {
  const QString data = home.file("data");
  home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n");
  home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDP1=N\r\nSCRON=N\r\n");
  CreateDataFolder(data);
  StartupWindows windows;
  TFormMainQuorvela* bar = windows.mainBar();
  ASSERT_TRUE(bar->doors.ShowConsultation);  // filled beside its window
  bar->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  auto* caller = windows.find<TFormKVCallerMain>();
  auto* front = windows.find<TFormKVFront>();
  ASSERT_NE(front, nullptr);
  caller->RecordCall(1, 1, {}, "2026.03.05 10:20", "01055502468", {}, {});
  caller->AdvSmoothButton1FroClick();  // 상담 [F4]
  EXPECT_TRUE(front->isVisible());
  EXPECT_EQ(front->CallerNumber, QString(10, QLatin1Char(' ')));
  EXPECT_EQ(front->CallerName, "");
  EXPECT_EQ(front->CallerTele, FormatPhoneNumber("01055502468"));
  EXPECT_TRUE(prompts->texts("ok").isEmpty()) << prompts->lastText().toStdString();
  front->close();
  bar->close();
}

}  // namespace
