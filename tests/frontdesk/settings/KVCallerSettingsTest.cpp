// The caller-ID log window's 설정 command: the settings window opened modally over a
// real log window with loopback serial links and loopback telephone controls; what
// OK changes at once, what Cancel leaves alone, and calls arriving meanwhile.
#include "core/ui/xEdit.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "frontdesk/settings/KVCallerSet.h"
#include "frontdesk/settings/KtCallerPanel.h"
#include "tests/frontdesk/calllog/KVCallerMainFixture.h"
#include "tests/frontdesk/devices/LoopbackTelephones.h"
#include "tools/cidsim/CidFrames.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <map>

namespace {

class KVCallerSettingsTest : public CallLogFolderTest, protected LoopbackTelephones {
 protected:
  std::unique_ptr<TFormKVCallerMain> window;
  QPushButton button;
  std::map<QString, LoopbackSerialLink*> links;

  void TearDown() override {
    window.reset();
    CallLogFolderTest::TearDown();
  }

  // The log window as the main bar starts it: settings read, devices opened.
  TFormKVCallerMain& make() {
    auto ports = [this](const QString& name) {
      auto l = std::make_unique<LoopbackSerialLink>(name);
      links[name] = l.get();
      return l;
    };
    window = std::make_unique<TFormKVCallerMain>(nullptr, ports, loopbackControls());
    window->CallLogTable = &table;
    window->CallerButton = &button;
    window->OnLookupCaller = [](const QString& n, const QString&, TCallerData& c) {
      c.Mode = "N";
      if (n == "0212345678") c = siteCaller();
    };
    window->LoadCallLog();
    window->LoadCallerSettings();
    window->OpenDevices(false);
    window->show();
    return *window;
  }
  void storeKt(const QString& id, const QString& password) {
    TelephoneLogins l;
    l.ktUsed = true;
    l.ktUserId = id;
    l.ktPassword = password;
    ASSERT_TRUE(WriteTelephoneLogins(l));
  }
  // Clicks 설정; inside runs while the settings window is open (and should close it).
  void openSettings(const std::function<void(TFormKVCallerSet&)>& inside) {
    bool ran = false;
    QTimer::singleShot(0, window.get(), [&] {
      auto* f = window->findChild<TFormKVCallerSet*>();
      if (f) {
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->isModal());
        inside(*f);
        ran = true;
        if (f->isVisible()) f->hide();  // never leave the test waiting on a modal loop
      }
    });
    window->AdvSmoothButton1Set->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(window->findChild<TFormKVCallerSet*>(), nullptr);  // freed after use
  }
  LoopbackSerialLink* link(int n) {
    auto it = links.find(QStringLiteral("COM%1").arg(n));
    return it == links.end() ? nullptr : it->second;
  }
  QByteArray frame(int model, int line, const QByteArray& number) {
    return cidsim::callFrame(model, line, number, appclock::get().now());
  }
};

}  // namespace

TEST_F(KVCallerSettingsTest, OkChangesTheLogWindowAtOnce) {
  settings("CIDIS=7\r\nCIDP1=Y\r\nSCRIS=1\r\n");
  storeKt("oldid", "oldpw");
  make();
  ASSERT_TRUE(link(1) && link(1)->isOpen());
  ASSERT_FALSE(kt->logins.isEmpty());
  EXPECT_EQ(kt->logins.back().userId, "oldid");
  EXPECT_TRUE(window->AdvSmoothButton1Set->isEnabled());
  const int ktLogoutsBefore = kt->logouts;

  openSettings([&](TFormKVCallerSet& f) {
    EXPECT_FALSE(window->TimerNetwork->isActive());  // the re-read rests meanwhile
    EXPECT_TRUE(f.RadioButtonF7->isChecked());
    EXPECT_TRUE(f.CheckBoxCIDP[0]->isChecked());
    f.RadioButtonF4->click();
    f.CheckBoxCIDP[0]->setChecked(false);
    f.CheckBoxCIDP[1]->setChecked(true);
    f.xEditCIDN[1][0]->SetText(QStringLiteral("대표번호"));
    f.RadioButtonS2->click();
    f.CheckBoxChkNA->setChecked(true);
    f.xEditFldNA->SetText(QStringLiteral("접수"));
    f.CheckBoxMyCall->click();
    f.xEditMyCall->SetText("010-1234-5678");
    f.ktPanel()->CheckBoxQookOK->setChecked(true);
    f.ktPanel()->xEditKTID->SetText("newid");
    f.ktPanel()->xEditKTPW->SetText("newpw");
    f.ButtonSave->click();
  });

  // Model, ports, line names, layout, captions, the notifier and the KT log-in.
  EXPECT_EQ(window->settings().CIDIS, "4");
  EXPECT_EQ(window->devices().settings().model, "4");
  EXPECT_FALSE(link(1)->isOpen());
  ASSERT_TRUE(link(2));
  EXPECT_TRUE(link(2)->isOpen());
  EXPECT_EQ(window->settings().SCRIS, "2");
  EXPECT_EQ(window->width(), 477);
  EXPECT_EQ(window->AdvSmoothButton1New->text(), " 접수[F2]");
  EXPECT_EQ(window->AdvSmoothButton2New->text(), " 접수[F2]");
  EXPECT_TRUE(window->PopUpMyCall->isEnabled());
  EXPECT_EQ(window->settings().MYCALL, "010-1234-5678");
  EXPECT_EQ(kt->logins.back().userId, "newid");
  EXPECT_EQ(kt->logins.back().password, "newpw");
  EXPECT_TRUE(window->telephoneServices().ktLoggedIn());
  EXPECT_GT(kt->logouts, ktLogoutsBefore);  // the old log-in ended first
  EXPECT_TRUE(window->TimerNetwork->isActive());

  // A call on the new port, with the new line name.
  link(2)->inject(frame(4, 1, "0212345678"));
  ASSERT_EQ(records(), 1u);
  EXPECT_EQ(field(1, "CIDLINE"), "대표번호");
  EXPECT_EQ(field(1, "CIDNAME"), "한빛건설");
  EXPECT_EQ(window->callLogModel()->rowCount(), 1);
}

TEST_F(KVCallerSettingsTest, CancelLeavesTheLogWindowAsItWasButStoresTheLogins) {
  settings("CIDIS=7\r\nCIDP1=Y\r\n");
  storeKt("oldid", "oldpw");
  make();
  const int opens = link(1)->openCount();
  const int ktLogins = kt->logins.size();
  openSettings([&](TFormKVCallerSet& f) {
    f.RadioButtonF8->click();
    f.ktPanel()->xEditKTID->SetText("other");
    f.ButtonCancel->click();
  });
  EXPECT_EQ(window->settings().CIDIS, "7");
  EXPECT_EQ(link(1)->openCount(), opens);  // no reopening
  EXPECT_EQ(kt->logins.size(), ktLogins);
  EXPECT_EQ(window->telephoneServices().logins().ktUserId, "oldid");
  EXPECT_EQ(ReadTelephoneLogins().ktUserId, "other");  // [KT] is written at every close
  EXPECT_TRUE(window->TimerNetwork->isActive());
}

TEST_F(KVCallerSettingsTest, CallsArrivingWhileTheWindowIsOpenAreRecordedOnce) {
  settings("CIDIS=7\r\nCIDP1=Y\r\n");
  storeKt("office", "pw");
  make();
  ASSERT_TRUE(window->telephoneServices().ktLoggedIn());
  openSettings([&](TFormKVCallerSet& f) {
    // A call on the serial box and one of the KT service while the settings are open.
    link(1)->inject(frame(7, 1, "0212345678"));
    kt->raiseCall("01055502468", "0701234", "200", "777");
    EXPECT_EQ(records(), 2u);
    f.CheckBoxCIDSH->setChecked(false);
    f.ktPanel()->CheckBoxQookOK->setChecked(true);
    f.ButtonSave->click();
  });
  EXPECT_FALSE(window->settings().CIDSH);
  ASSERT_EQ(records(), 2u);
  EXPECT_EQ(field(1, "CIDDATA"), "0212345678");
  EXPECT_EQ(field(2, "CIDDATA"), "01055502468");
  EXPECT_EQ(window->callLogModel()->rowCount(), 2);
  // The service repeats its event after the new log-in: the call is not written again.
  kt->raiseCall("01055502468", "0701234", "200", "777");
  EXPECT_EQ(records(), 2u);
  // The port reopened with the same model keeps taking calls.
  link(1)->inject(frame(7, 2, "01012345678"));
  EXPECT_EQ(records(), 3u);
  window->TimerNetworkTimer();
  EXPECT_EQ(window->callLogModel()->rowCount(), 3);
}
