// The KT and LG U+ panels of the caller-ID settings window through the loopback
// controls (and the unavailable ones), and the plain rules behind them.
#include "core/ui/xEdit.h"
#include "frontdesk/settings/KtCallerPanel.h"
#include "frontdesk/settings/LgCenPanel.h"
#include "frontdesk/settings/TelephonePanels.h"
#include "tests/frontdesk/settings/CallerSetFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <vector>

namespace {

QString two(int k) { return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')); }

}  // namespace

// ---- plain rules -----------------------------------------------------------------

TEST(TelephonePanels, LgLoginResults) {
  // The expected values of one server answer. statusText is compared whole, so the blanks inside
  // it count: an empty answer still gives the failure text with two blanks between the brackets.
  struct Case {
    QString text;
    bool success;
    QString statusText;
    QString extension;
  };
  // STATUS decides success: 1 and 200 succeed, the rest fail. For -1 and -2 a fixed reason
  // replaces MSG, so "no account" shows as 계정없음; other failures show MSG itself. The expected
  // extensions are EXTEN without its first five characters: "sip:0123401" gives "123401" and
  // "0701234560" gives "34560", while the three characters of "101" leave nothing.
  const std::vector<Case> cases = {
      {"STATUS:1|EXTEN:sip:0123401|CALLERID:07012340001|DOMAIN:x|MSG:OK", true,
       "로그인 성공함 전화번호(07012340001)  내선번호(123401)", "123401"},
      {"STATUS:200|EXTEN:0701234560|CALLERID:07012345678|MSG:OK", true,
       "로그인 성공함 전화번호(07012345678)  내선번호(34560)", "34560"},
      {"STATUS:0|EXTEN:12345678901|CALLERID:070|MSG:인증 실패", false, "로그인 실패함 ( 인증 실패 )", "678901"},
      {"STATUS:-1|MSG:no account", false, "로그인 실패함 ( 계정없음 )", ""},
      {"STATUS:-2|MSG:bad password", false, "로그인 실패함 ( 패스워드 오류 )", ""},
      // Compared as a number: "00" and words sort after "0" as texts, yet are no success.
      {"STATUS:00|MSG:zero", false, "로그인 실패함 ( zero )", ""},
      {"STATUS:OK|MSG:word", false, "로그인 실패함 ( word )", ""},
      {"STATUS:|MSG:empty", false, "로그인 실패함 ( empty )", ""},
      {"MSG:no status at all", false, "로그인 실패함 ( no status at all )", ""},
      {"", false, "로그인 실패함 (  )", ""},
      // A short EXTEN field gives an empty extension.
      {"STATUS:1|EXTEN:101|CALLERID:070", true, "로그인 성공함 전화번호(070)  내선번호()", ""},
      // Extra bars, a key inside another key's name, keys in any case.
      {"||status: 1 ||XCALLERID:999|callerid:0701112222||MSG:|", true, "로그인 성공함 전화번호(0701112222)  내선번호()",
       ""},
  };
  // The checks are EXPECT, so one failing row does not stop the rows after it.
  for (const Case& c : cases) {
    // The rows share the same check lines, so the input text is added to a failure message to tell
    // which row it came from.
    SCOPED_TRACE(qPrintable(c.text));
    const LgLoginResult r = ParseLgLoginResult(c.text);
    EXPECT_EQ(r.success, c.success);
    EXPECT_EQ(r.statusText, c.statusText);
    EXPECT_EQ(r.extension, c.extension);
  }
}

// One TLGCen goes through all the events in turn, so each expectation builds on what the earlier
// events left in it. The order of the calls matters.
TEST(TelephonePanels, LgRingAndChannelEvents) {
  TLGCen line;
  line.LoggedIn = line.InUse = true;
  ApplyLgRing(line, "ISDIAL:0|CALLERID:0212345678|CHANNEL:SIP/1|UNIQUEID:77");
  EXPECT_EQ(line.IsDial, "0");
  // The area code is padded with blanks to four places: 0212345678 becomes "02  -1234-5678" and,
  // further down, 0318886042 becomes "031 -888-6042". The mobile number 01055502468 gets no
  // padding.
  EXPECT_EQ(line.PartyNumber, "02  -1234-5678");
  EXPECT_TRUE(line.Ringing);
  // More than 19 fields: every one is read (CALLERID comes last here).
  QString many = "ISDIAL:1";
  // arg replaces both %1 marks, giving |X0:0 up to |X24:24. With ISDIAL in front and CALLERID
  // behind there are 27 fields, and the caller is the 27th.
  for (int i = 0; i < 25; ++i) many += QStringLiteral("|X%1:%1").arg(i);
  many += "|CALLERID:01055502468";
  ApplyLgRing(line, many);
  EXPECT_EQ(line.IsDial, "1");
  EXPECT_EQ(line.PartyNumber, "010-5550-2468");
  // A field whose key only contains CALLERID is not the caller.
  ApplyLgRing(line, "RECHANNEL:x|INEXTEN_CALLERID:999");
  // The number is still the one of the ring before. An event without a CALLERID key of its own
  // does not clear it, and a search for the bare text would have given 999 here.
  EXPECT_EQ(line.PartyNumber, "010-5550-2468");
  // The other party is taken from CALLER1ID, not from CALLER2ID. The list also moves the line from
  // ringing to connected.
  ApplyLgChannelList(line, "CHANNELLIST:2|CALLER1ID:0318886042|CALLER2ID:07012340001");
  EXPECT_EQ(line.PartyNumber, "031 -888-6042");
  EXPECT_FALSE(line.Ringing);
  EXPECT_TRUE(line.Connected);
  ApplyLgChannelOut(line);
  EXPECT_FALSE(line.Connected);
  // Ringing was already cleared by the channel list, so this checks that the end of a channel does
  // not set it again.
  EXPECT_FALSE(line.Ringing);
}

// LgRowOf turns a line number and a line state into captions, hints and enabled flags. The state
// is built up step by step here, and the row is computed again after each step because a view does
// not follow later changes to s.
TEST(TelephonePanels, RowsAreDrawnFromTheirState) {
  TLGCen s;
  LgRowView v = LgRowOf(3, s);
  // The line number is written with two digits, 3 as "03". The word before it depends on the
  // state: 회선 when not in use, 실패 when in use but not logged in, 성공 when logged in.
  EXPECT_EQ(v.useCaption, "회선03");
  EXPECT_FALSE(v.loggedIn);
  s.InUse = true;
  s.StatusText = "로그인 실패함 ( 계정없음 )";
  v = LgRowOf(3, s);
  EXPECT_EQ(v.useCaption, "실패03");
  EXPECT_EQ(v.useHint, "로그인 실패함 ( 계정없음 )");
  // A line without a log-in carries no party at all, which is different from an empty party text.
  EXPECT_FALSE(v.party.has_value());
  // StatusText keeps the failure message of the step before, so the change to 성공03 below has to
  // come from the LoggedIn flag.
  s.LoggedIn = true;
  s.Ringing = true;
  s.IsDial = "0";
  s.PartyNumber = "02  -1234-5678";
  v = LgRowOf(3, s);
  EXPECT_EQ(v.useCaption, "성공03");
  EXPECT_TRUE(v.loggedIn);
  // value_or turns a missing caption into an empty text, so the comparison fails plainly instead
  // of reading an optional that holds nothing.
  EXPECT_EQ(v.rejectCaption.value_or(""), "거부");
  EXPECT_TRUE(v.rejectEnabled);
  EXPECT_FALSE(v.holdEnabled);
  s.Ringing = false;
  s.Connected = true;
  // With both flags set, the captions name the action that ends the state: 해지 for a held call and
  // 종료 for a running recording.
  s.OnHold = s.Recording = true;
  v = LgRowOf(3, s);
  EXPECT_EQ(v.party.value_or(""), "02  -1234-5678");
  EXPECT_EQ(v.holdCaption.value_or(""), "해지");
  EXPECT_EQ(v.recordCaption.value_or(""), "종료");
  // Rejecting belongs to the ringing phase, so it is disabled once the call is connected, just as
  // hold was disabled while it rang.
  EXPECT_FALSE(v.rejectEnabled);
}

// PlanLgForward decides from plain values what to send for one line. A plan with action None
// carries a problem text and empty codes, so a rejected input leaves nothing to send.
TEST(TelephonePanels, ForwardingPlans) {
  // A fixed time makes the filled start predictable. Year, month, day and hour are used and the
  // minutes dropped, so 10:20 on 5 March 2026 gives "2026030510".
  const QDateTime now(QDate(2026, 3, 5), QTime(10, 20));
  struct Case {
    const char* name;
    QString target;
    int mode;
    QString start;
    LgForwardStep::Action action;
    // The code is the mode less one, so modes 1 to 4 give "0" to "3"; mode 0 is the release and
    // has none. filled is set when the start had to be supplied and stays empty when a valid one
    // was given.
    QString code, sentTarget, sentStart, filled;
    QString problem;  // part of it
  };
  using A = LgForwardStep::Action;
  // A single "_" counts as empty for both target and start. The release row gets a filled start
  // although it sends none. "2026O30510" has the right length but a letter O in place of a zero,
  // so a check of the length alone would let it pass.
  const std::vector<Case> cases = {
      {"unconditional, start filled with the hour", "010-9999 8888", 1, "", A::On, "0", "01099998888", "2026030510",
       "2026030510", ""},
      {"no answer, start given", "0212345678", 2, "2026031209", A::On, "1", "0212345678", "2026031209", "", ""},
      {"busy", "0212345678", 3, "2026031223", A::On, "2", "0212345678", "2026031223", "", ""},
      {"simultaneous ring, stored placeholder start", "0212345678", 4, "_", A::On, "3", "0212345678", "2026030510",
       "2026030510", ""},
      {"release needs no target", "", 0, "", A::Off, "", "", "", "2026030510", ""},
      {"no target", "", 1, "2026031209", A::None, "", "", "", "", "회선02: 착신전환할 번호가 없습니다."},
      {"the stored placeholder target", "_", 1, "2026031209", A::None, "", "", "", "", "착신전환할 번호가 없습니다"},
      {"a target with letters", "010-CALL-ME", 1, "2026031209", A::None, "", "", "", "", "번호가 올바르지 않습니다"},
      {"30 February", "0212345678", 1, "2026023012", A::None, "", "", "", "", "착신시작일시가 올바르지 않습니다 (2026023012)"},
      {"hour 24", "0212345678", 1, "2026030524", A::None, "", "", "", "", "2026030524"},
      {"too short", "0212345678", 1, "20260305", A::None, "", "", "", "", "20260305"},
      {"letters", "0212345678", 1, "2026O30510", A::None, "", "", "", "", "2026O30510"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LgForwardStep s = PlanLgForward(2, c.target, c.mode, c.start, now);
    EXPECT_EQ(s.action, c.action);
    EXPECT_EQ(s.modeCode, c.code);
    EXPECT_EQ(s.target, c.sentTarget);
    EXPECT_EQ(s.start, c.sentStart);
    EXPECT_EQ(s.filledStart, c.filled);
    // Every text contains the empty text, so a row that expects no problem needs this exact
    // comparison; with contains alone it would pass whatever problem came back.
    if (c.problem.isEmpty()) EXPECT_EQ(s.problem, "");
    else EXPECT_TRUE(s.problem.contains(c.problem)) << qPrintable(s.problem);
  }
}

TEST(TelephonePanels, KtTexts) {
  EXPECT_EQ(KtPanelResultText(200), "서버로 요청성공함");
  EXPECT_EQ(KtPanelResultText(301), "다른 위치에서 로그인");
  EXPECT_EQ(KtPanelResultText(402), "비밀번호 오류횟수 초과(5회 제한)");
  EXPECT_EQ(KtPanelResultText(505), "인증키 타입이 틀릴 경우");
  // 406 lies between the known codes 405 and 407 and still gets the general text, so codes are
  // matched one by one and not by range. Negative codes end there too.
  EXPECT_EQ(KtPanelResultText(406), "기타 요청 실패");
  EXPECT_EQ(KtPanelResultText(-1), "기타 요청 실패");
  EXPECT_EQ(KtConnectText(1), "서버 접속 성공");
  EXPECT_EQ(KtConnectText(0), "서버 접속 중");
}

// ---- the KT panel ----------------------------------------------------------------

TEST_F(CallerSetTest, KtLogInResultsAndEvents) {
  // The steps below share one window and one control and depend on their order: a refused log-in,
  // a log-in elsewhere, a success, the events that end it, and the log-out.
  TFormKVCallerSet& f = open();
  KtCallerPanel& p = *f.ktPanel();
  // On show: logged-out state, the window's own control logged out.
  EXPECT_EQ(kt->logouts, 1);
  EXPECT_TRUE(p.ButtonLogin->isEnabled());
  EXPECT_FALSE(p.ButtonLogout->isEnabled());
  EXPECT_FALSE(p.ButtonSettings->isEnabled());
  EXPECT_FALSE(p.ButtonForceOut->isEnabled());
  EXPECT_EQ(p.LabelConnectQook->text(), "");

  // With an empty ID the panel answers by itself and does not call the control, as the empty list
  // of logins shows.
  p.xEditKTID->SetText("");
  p.xEditKTPW->SetText("pw");
  p.ButtonLogin->click();
  EXPECT_EQ(p.LabelConnectQook->text(), "로그인에 필요한 정보가 충분치 않습니다.");
  EXPECT_TRUE(kt->logins.isEmpty());

  const std::vector<std::pair<int, QString>> codes = {{401, "미등록 아이디로 로그인"},   {402, "비밀번호 오류횟수 초과(5회 제한)"},
                                                      {405, "비밀번호 오류"},            {407, "접속 IP 오류"},
                                                      {500, "기타(https/http 요청실패)"}, {504, "인증키 비활성"},
                                                      {999, "기타 요청 실패"}};
  p.xEditKTID->SetText(" office ");
  for (const auto& [code, text] : codes) {
    // The fake answers the next log-in with this code. None of the codes in the list logs the
    // panel in or offers the forced log-out, which waits for 301.
    kt->forcedLoginResult = code;
    p.ButtonLogin->click();
    EXPECT_EQ(p.LabelConnectQook->text(), text) << code;
    EXPECT_FALSE(p.ButtonForceOut->isEnabled()) << code;
    EXPECT_FALSE(p.loggedIn());
  }
  // This stops the test if nothing was recorded, because back() on an empty list is undefined.
  ASSERT_FALSE(kt->logins.isEmpty());
  EXPECT_EQ(kt->logins.back().type, 1);
  EXPECT_EQ(kt->logins.back().applicationKey, kKtApplicationKey);
  EXPECT_EQ(kt->logins.back().userId, "office");  // trimmed
  EXPECT_EQ(kt->logins.back().password, "pw");

  kt->forcedLoginResult = 301;
  p.ButtonLogin->click();
  EXPECT_EQ(p.LabelConnectQook->text(), "다른 위치에서 로그인");
  EXPECT_TRUE(p.ButtonForceOut->isEnabled());
  // The button becomes usable after 301, but pressing it just shows a prompt that the function is
  // not offered.
  p.ButtonForceOut->click();
  EXPECT_TRUE(prompts().lastText().contains("강제아웃 기능은 제공되지 않습니다"));

  // Success: the fake raises connect 1 and log-in 200 while it answers 200.
  kt->forcedLoginResult = 200;
  p.ButtonLogin->click();
  EXPECT_TRUE(p.loggedIn());
  // The connect event raised during the log-in has its own text, "서버 접속 성공". The label shows the
  // text of the answer instead, so the result is written after the events.
  EXPECT_EQ(p.LabelConnectQook->text(), "서버로 요청성공함");
  EXPECT_FALSE(p.ButtonLogin->isEnabled());
  EXPECT_TRUE(p.ButtonSettings->isEnabled());
  EXPECT_TRUE(p.ButtonLogout->isEnabled());
  p.ButtonSettings->click();
  EXPECT_EQ(kt->settingsShown, 1);
  p.ButtonJoin->click();
  EXPECT_EQ(kt->joins, QStringList{kKtApplicationKey});

  emit kt->connectEvent(0);
  EXPECT_EQ(p.LabelConnectQook->text(), "서버 접속 중");
  emit kt->connectEvent(1);
  EXPECT_EQ(p.LabelConnectQook->text(), "서버 접속 성공");
  // An event can end a log-in without any click: 400 replaces the label and clears the logged-in
  // state.
  kt->raiseLoginEvent(400);
  EXPECT_EQ(p.LabelConnectQook->text(), "다른곳에서 로그인함");
  EXPECT_FALSE(p.loggedIn());
  // Events and log-in answers have separate texts for the same number. As an answer 401 means an
  // unregistered ID; as an event it means a forced log-out over the key.
  kt->raiseLoginEvent(401);
  EXPECT_EQ(p.LabelConnectQook->text(), "인증키 차단으로 인한 강제 로그아웃");
  kt->raiseLoginEvent(300);
  EXPECT_EQ(p.LabelConnectQook->text(), "로그아웃");
  kt->raiseLoginEvent(302);
  EXPECT_EQ(p.LabelConnectQook->text(), "로그아웃");

  // The events above ended the log-in. It is raised again so that ButtonLogout is enabled, since
  // click() on a disabled Qt button does nothing.
  kt->raiseLoginEvent(200);
  // The log-outs are counted from here because showing the window has already caused one.
  const int before = kt->logouts;
  p.ButtonLogout->click();
  EXPECT_EQ(kt->logouts, before + 1);
  EXPECT_TRUE(p.ButtonLogin->isEnabled());
  EXPECT_FALSE(p.ButtonLogout->isEnabled());
  EXPECT_FALSE(p.ButtonSettings->isEnabled());
  EXPECT_FALSE(p.ButtonForceOut->isEnabled());
}

TEST_F(CallerSetTest, ClosingLogsTheKtControlOutOnlyWhenLoggedIn) {
  TFormKVCallerSet& f = open();
  f.ButtonCancel->click();
  EXPECT_EQ(kt->logouts, 1);  // the one of the show
  // The first window is destroyed before the next one opens, so f must not be used from here on.
  form.reset();

  TFormKVCallerSet& g = open();
  g.ktPanel()->xEditKTID->SetText("office");
  g.ktPanel()->xEditKTPW->SetText("pw");
  g.ktPanel()->ButtonLogin->click();
  // Without a real log-in the closing below would have nothing to log out and would prove nothing.
  ASSERT_TRUE(kt->loggedIn());
  g.ButtonCancel->click();
  EXPECT_FALSE(kt->loggedIn());
  // One log-out comes from showing this window and one from closing it while logged in.
  EXPECT_EQ(kt->logouts, 2);
}

TEST_F(CallerSetTest, UnavailableControlsSayWhy) {
  // An empty TelephoneControls supplies no controls. The window then answers with the texts of the
  // unavailable ones, which the test reads from those classes so that it follows a change of
  // wording.
  form = std::make_unique<TFormKVCallerSet>(nullptr, TelephoneControls{});
  form->show();
  KtCallerPanel& k = *form->ktPanel();
  k.xEditKTID->SetText("office");
  k.xEditKTPW->SetText("pw");
  k.ButtonLogin->click();
  EXPECT_EQ(k.LabelConnectQook->text(), UnavailableKtCallerControl().unavailableText());
  k.ButtonJoin->click();
  EXPECT_EQ(prompts().lastText(), UnavailableKtCallerControl().unavailableText());
  // The button stays disabled without a log-in and would ignore click(), so it is enabled by hand
  // to reach its handler.
  k.ButtonSettings->setEnabled(true);
  // The prompt of ButtonJoin had the same text. Clearing the list makes sure that the next text
  // comes from ButtonSettings.
  prompts().asked.clear();
  k.ButtonSettings->click();
  EXPECT_EQ(prompts().lastText(), UnavailableKtCallerControl().unavailableText());

  LgCenPanel& lg = *form->lgPanel();
  lg.CheckBoxLGCenU[0]->setChecked(true);
  lg.CheckBoxLGCenU[4]->setChecked(true);
  lg.xEditLGCenID[0]->SetText("07012340001");
  lg.ButtonLogin->click();
  const QString why = UnavailableLgUplusControl(1).unavailableText();
  EXPECT_EQ(lg.CheckBoxLGCenU[0]->toolTip(), why);
  EXPECT_EQ(lg.CheckBoxLGCenU[4]->toolTip(), why);
  EXPECT_EQ(lg.CheckBoxLGCenU[0]->text(), "실패01");
  EXPECT_EQ(lg.CheckBoxLGCenU[1]->text(), "회선02");
  EXPECT_TRUE(lg.ButtonLogin->isEnabled());  // nothing was sent
  EXPECT_FALSE(lg.ButtonForward->isEnabled());
}

// ---- the LG U+ panel ---------------------------------------------------------------

TEST_F(CallerSetTest, LgLogInSendsNumbersWithoutBlanksAndDashes) {
  TFormKVCallerSet& f = open();
  LgCenPanel& p = *f.lgPanel();
  for (FakeLgUplusControl* c : lg) EXPECT_TRUE(c->calls.isEmpty());  // the show's log-out sends nothing
  EXPECT_FALSE(p.ButtonLogout->isEnabled());
  EXPECT_FALSE(p.ButtonForward->isEnabled());

  p.CheckBoxLGCenU[0]->setChecked(true);
  p.xEditLGCenID[0]->SetText("070 1234-0001");
  p.xEditLGCenPW[0]->SetText("p w-1");
  p.CheckBoxLGCenU[2]->setChecked(true);
  p.xEditLGCenID[2]->SetText("070-1234-0003");
  p.xEditLGCenPW[2]->SetText("pw3");
  lg[2]->setPassword("07012340001", "pw-1");
  lg[2]->setPassword("07012340003", "other");
  lg[0]->setPassword("07012340001", "pw-1");
  lg[0]->extension = "sip:0123401";
  p.ButtonLogin->click();

  // The size is asserted first because the next lines index into the list.
  ASSERT_EQ(lg[0]->calls.size(), 1);
  EXPECT_EQ(lg[0]->calls[0].member, LgUplusControl::Login);
  // Blanks and dashes are taken out of the password as well as the number: "p w-1" is sent as
  // "pw-1".
  EXPECT_EQ(lg[0]->calls[0].arguments, (QStringList{"07012340001", "pw-1", ""}));
  EXPECT_EQ(lg[2]->calls[0].arguments, (QStringList{"07012340003", "pw3", ""}));
  EXPECT_TRUE(lg[1]->calls.isEmpty());
  EXPECT_EQ(p.CheckBoxLGCenU[0]->text(), "성공01");
  EXPECT_EQ(p.CheckBoxLGCenU[0]->toolTip(), "로그인 성공함 전화번호(07012340001)  내선번호(123401)");
  EXPECT_EQ(p.xEditLGCenNE[0]->Text(), "123401");
  EXPECT_EQ(p.CheckBoxLGCenU[2]->text(), "실패03");
  EXPECT_EQ(p.CheckBoxLGCenU[2]->toolTip(), "로그인 실패함 ( 패스워드 오류 )");
  EXPECT_EQ(p.CheckBoxLGCenU[1]->text(), "회선02");
  EXPECT_FALSE(p.ButtonLogin->isEnabled());
  EXPECT_TRUE(p.ButtonLogout->isEnabled());
  EXPECT_TRUE(p.ButtonForward->isEnabled());
  EXPECT_TRUE(p.ButtonCall->isEnabled());
  EXPECT_TRUE(p.ButtonPickUp->isEnabled());

  // A later result of STATUS 0 fails the line and shows the message.
  lg[0]->raiseLoginResult("STATUS:0|MSG:세션 만료");
  EXPECT_EQ(p.CheckBoxLGCenU[0]->text(), "실패01");
  EXPECT_EQ(p.CheckBoxLGCenU[0]->toolTip(), "로그인 실패함 ( 세션 만료 )");
  EXPECT_FALSE(p.ButtonForward->isEnabled());
  lg[0]->raiseLoginResult("STATUS:200|EXTEN:sip:0123401|CALLERID:07012340001");

  // 걸기 on this desk's line, the number without blanks and dashes.
  p.ComboBoxLGCenLine->setCurrentIndex(0);
  p.xEditLGCenCall->SetText("010-5550 2468");
  p.ButtonCall->click();
  EXPECT_EQ(lg[0]->calls.back().member, LgUplusControl::Dial);
  EXPECT_EQ(lg[0]->calls.back().arguments, (QStringList{"01055502468", "", ""}));
  // On a desk line that is not logged in: told, nothing sent.
  p.ComboBoxLGCenLine->setCurrentIndex(2);
  const int sent = lg[2]->calls.size();
  p.ButtonCall->click();
  EXPECT_EQ(lg[2]->calls.size(), sent);
  EXPECT_TRUE(prompts().lastText().contains("회선03"));

  // 당겨받기: any ringing phone, or one line's extension, on this desk's line.
  p.ComboBoxLGCenLine->setCurrentIndex(0);
  p.ComboBoxLGCenPickUp->setCurrentIndex(0);
  p.ButtonPickUp->click();
  EXPECT_EQ(lg[0]->calls.back().member, LgUplusControl::PickUp);
  EXPECT_EQ(lg[0]->calls.back().arguments, QStringList{""});
  p.ComboBoxLGCenPickUp->setCurrentIndex(1);
  p.ButtonPickUp->click();
  EXPECT_EQ(lg[0]->calls.back().arguments, QStringList{"123401"});

  // 로그아웃: every line in use, logged in or not.
  p.ButtonLogout->click();
  EXPECT_EQ(lg[0]->calls.back().member, LgUplusControl::Logout);
  EXPECT_EQ(lg[2]->calls.back().member, LgUplusControl::Logout);
  EXPECT_TRUE(lg[1]->calls.isEmpty());
  // After the log-out the line is still ticked but not logged in, and that state is captioned 실패.
  EXPECT_EQ(p.CheckBoxLGCenU[0]->text(), "실패01");
  EXPECT_TRUE(p.ButtonLogin->isEnabled());
  EXPECT_FALSE(p.ButtonForward->isEnabled());
}

TEST_F(CallerSetTest, LgNoLineTickedIsTold) {
  TFormKVCallerSet& f = open();
  f.lgPanel()->ButtonLogin->click();
  EXPECT_EQ(prompts().lastText(), "로그인할 회선의 사용여부를 선택하세요.");
  for (FakeLgUplusControl* c : lg) EXPECT_TRUE(c->calls.isEmpty());
  EXPECT_TRUE(f.lgPanel()->ButtonLogin->isEnabled());
}

TEST_F(CallerSetTest, LgCallsRingConnectHoldRecordAndEnd) {
  TFormKVCallerSet& f = open();
  LgCenPanel& p = *f.lgPanel();
  for (int k : {2, 5}) {
    p.CheckBoxLGCenU[std::size_t(k - 1)]->setChecked(true);
    p.xEditLGCenID[std::size_t(k - 1)]->SetText(QStringLiteral("0701234000%1").arg(k));
  }
  p.ButtonLogin->click();
  const std::size_t i = 1;  // line 02: the buttons act on every line
  EXPECT_FALSE(p.SpeedButtonLGCenTE[i]->isEnabled());

  // An outgoing call: the row shows 발신, and clicking it sends nothing.
  lg[i]->raiseRing("ISDIAL:1|CALLERID:0212345678|EXTEN:x");
  EXPECT_EQ(p.xEditLGCenTE[i]->Text(), "02  -1234-5678");
  EXPECT_EQ(p.SpeedButtonLGCenTE[i]->text(), "발신");
  EXPECT_TRUE(p.SpeedButtonLGCenTE[i]->isEnabled());
  // The button is enabled for an outgoing call too, so the handler itself has to hold back the
  // reject. The unchanged count shows that it does.
  const int before = lg[i]->calls.size();
  p.SpeedButtonLGCenTE[i]->click();
  EXPECT_EQ(lg[i]->calls.size(), before);

  // An incoming call with extra bars and fields: 거부 rejects it.
  lg[i]->raiseRing("|ISDIAL:0||CALLERID:01055502468|CHANNEL:SIP/2|UNIQUEID:9|");
  EXPECT_EQ(p.xEditLGCenTE[i]->Text(), "010-5550-2468");
  EXPECT_EQ(p.SpeedButtonLGCenTE[i]->text(), "거부");
  p.SpeedButtonLGCenTE[i]->click();
  EXPECT_EQ(lg[i]->calls.back().member, LgUplusControl::Reject);
  EXPECT_FALSE(p.SpeedButtonLGCenHG[i]->isEnabled());

  // Connected: hold and recording on this line.
  lg[i]->raiseChannelList("CHANNELLIST:2|CALLER1ID:0318886042|CALLER2ID:07012340002");
  EXPECT_EQ(p.xEditLGCenTE[i]->Text(), "031 -888-6042");
  EXPECT_FALSE(p.SpeedButtonLGCenTE[i]->isEnabled());
  EXPECT_TRUE(p.SpeedButtonLGCenHG[i]->isEnabled());
  EXPECT_EQ(p.SpeedButtonLGCenHG[i]->text(), "보류");
  p.SpeedButtonLGCenHG[i]->click();
  EXPECT_EQ(lg[i]->calls.back().member, LgUplusControl::Hold);
  EXPECT_EQ(p.SpeedButtonLGCenHG[i]->text(), "보류");  // the caption follows at the next redraw
  p.SpeedButtonLGCenRC[i]->click();
  EXPECT_EQ(lg[i]->calls.back().member, LgUplusControl::RecordStart);
  // The clicks above changed the stored state but not the buttons; this call redraws the rows from
  // that state.
  p.RefreshLinePanel();
  EXPECT_EQ(p.SpeedButtonLGCenHG[i]->text(), "해지");
  EXPECT_EQ(p.SpeedButtonLGCenRC[i]->text(), "종료");
  // The same button now takes the hold off, because the handler goes by the state of the line. The
  // recording button works alike.
  p.SpeedButtonLGCenHG[i]->click();
  EXPECT_EQ(lg[i]->calls.back().member, LgUplusControl::Unhold);
  p.SpeedButtonLGCenRC[i]->click();
  EXPECT_EQ(lg[i]->calls.back().member, LgUplusControl::RecordStop);
  EXPECT_TRUE(lg[4]->members().indexOf(LgUplusControl::Hold) < 0);  // only its own line

  lg[i]->raiseChannelOut("CHANNEL:SIP/2");
  EXPECT_FALSE(p.SpeedButtonLGCenHG[i]->isEnabled());
  EXPECT_FALSE(p.SpeedButtonLGCenRC[i]->isEnabled());
  EXPECT_FALSE(p.SpeedButtonLGCenTE[i]->isEnabled());
  EXPECT_EQ(p.xEditLGCenTE[i]->Text(), "031 -888-6042");  // kept until the next call

  // A line that is not logged in shows nothing of its events.
  lg[2]->raiseRing("ISDIAL:0|CALLERID:0212345678");
  EXPECT_EQ(p.xEditLGCenTE[2]->Text(), "");
  EXPECT_FALSE(p.SpeedButtonLGCenTE[2]->isEnabled());
}

TEST_F(CallerSetTest, ForwardingWithNoLineAndWithSomeLines) {
  TFormKVCallerSet& f = open();
  LgCenPanel& p = *f.lgPanel();
  // No line logged in: nothing is sent, and the message says so.
  p.ForwardClick();
  // ForwardClick is called directly because ButtonForward is disabled without a log-in and would
  // ignore a click. The handler therefore has to check for logged-in lines itself.
  EXPECT_EQ(prompts().lastText(), "로그인된 회선이 없어 착신전환을 하지 않았습니다.");
  for (FakeLgUplusControl* c : lg) EXPECT_TRUE(c->calls.isEmpty());

  for (int k = 1; k <= 4; ++k) {
    p.CheckBoxLGCenU[std::size_t(k - 1)]->setChecked(true);
    p.xEditLGCenID[std::size_t(k - 1)]->SetText(QStringLiteral("0701234000%1").arg(k));
  }
  p.ButtonLogin->click();
  // Logged in, but no line has a target: nothing forwarded, told why.
  for (int k = 1; k <= 4; ++k) p.ComboBoxLGCenFW[std::size_t(k - 1)]->setCurrentIndex(1);
  p.ButtonForward->click();
  // The reasons of the single lines follow this opening in the same message, so the start and one
  // reason are checked apart.
  EXPECT_TRUE(prompts().lastText().startsWith("착신전환을 하지 않았습니다.")) << qPrintable(prompts().lastText());
  EXPECT_TRUE(prompts().lastText().contains("회선04: 착신전환할 번호가 없습니다."));
  // The lists are no longer empty after the log-in, so the test looks for the Forward call itself;
  // indexOf gives -1 when it is missing.
  for (FakeLgUplusControl* c : lg) EXPECT_LT(c->members().indexOf(LgUplusControl::Forward), 0);

  // Line 1 unconditional with an empty start; 2 released; 3 a start that is no hour;
  // 4 busy with its start.
  p.xEditLGCenFT[0]->SetText("010-9999-8888");
  p.xEditLGCenFD[0]->SetText("");
  p.ComboBoxLGCenFW[1]->setCurrentIndex(0);
  p.xEditLGCenFT[2]->SetText("0212345678");
  p.xEditLGCenFD[2]->SetText("2026023012");
  p.xEditLGCenFT[3]->SetText("02-1234-5678");
  p.ComboBoxLGCenFW[3]->setCurrentIndex(3);
  p.xEditLGCenFD[3]->SetText("2026030600");
  p.ButtonForward->click();
  EXPECT_EQ(lg[0]->calls.back().member, LgUplusControl::Forward);
  // The first argument is "1" to forward and "0" to release, followed by the mode code, the target
  // and the start. A release leaves the rest empty.
  EXPECT_EQ(lg[0]->calls.back().arguments, (QStringList{"1", "0", "01099998888", "2026030510", "", ""}));
  // The start that was filled in is also written back to the box, so the user sees the hour that
  // was sent.
  EXPECT_EQ(p.xEditLGCenFD[0]->Text(), "2026030510");
  EXPECT_EQ(lg[1]->calls.back().arguments, (QStringList{"0", "", "", "", "", ""}));
  EXPECT_LT(lg[2]->members().indexOf(LgUplusControl::Forward), 0);
  EXPECT_EQ(lg[3]->calls.back().arguments, (QStringList{"1", "2", "0212345678", "2026030600", "", ""}));
  EXPECT_TRUE(lg[4]->calls.isEmpty());
  const QString said = prompts().lastText();
  EXPECT_TRUE(said.startsWith("착신전환 처리되었습니다")) << qPrintable(said);
  EXPECT_TRUE(said.contains("회선03: 착신시작일시가 올바르지 않습니다 (2026023012)")) << qPrintable(said);
  EXPECT_FALSE(said.contains("회선01"));
}
