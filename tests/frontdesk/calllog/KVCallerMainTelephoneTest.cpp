// The telephone-company services through the caller-ID log window: KT calls and
// text messages, nine LG U+ lines, the services started by OpenDevices. The loopback
// controls stand in for the telephone companies' own.
#include "core/lib/PhoneNumbers.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "frontdesk/settings/TelephoneSettings.h"
#include "tests/frontdesk/calllog/KVCallerMainFixture.h"
#include "tests/frontdesk/devices/LoopbackTelephones.h"

#include <QApplication>
#include <QBrush>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The one number the fixture's lookup knows: it answers with siteCaller(), while other numbers
// keep mode "N" and an empty customer name.
const QString kSite = QStringLiteral("0227775861");

// Tests store the log-ins, call start(), then raise events on the loopback controls kt and lg. The
// events are handled before raise returns, so the results can be read at once from the call log
// table, the grid model, the two panes and the caller button. Record numbers count from 1, grid
// rows from 0: record 2 of a fresh log sits in row 1.
class KVCallerMainTelephoneTest : public CallLogFolderTest, protected LoopbackTelephones {
 protected:
  std::unique_ptr<TFormKVCallerMain> window;
  QPushButton button;
  QStringList lookups;                  // number|option
  std::function<void()> duringLookup;   // runs once inside the next lookup

  void TearDown() override {
    // The window holds the addresses of the table and the button, so it goes before the base class
    // takes the folder and its table down.
    window.reset();
    CallLogFolderTest::TearDown();
  }

  // The table, button and lookup are set before LoadCallLog, which needs the table. The settings
  // are not loaded here: a test stores its log-ins first and then calls start().
  TFormKVCallerMain& make(TelephoneControls controls) {
    window = std::make_unique<TFormKVCallerMain>(nullptr, SerialLinkFactory{}, std::move(controls));
    window->CallLogTable = &table;
    window->CallerButton = &button;
    window->OnLookupCaller = [this](const QString& n, const QString& option, TCallerData& c) {
      lookups << n + QLatin1Char('|') + option;
      // The hook is emptied before it runs. An event raised inside it leads to a lookup of its
      // own, which would otherwise run the hook again without end.
      if (auto f = std::exchange(duringLookup, nullptr)) f();
      c.Mode = "N";
      if (n == kSite) c = siteCaller();
    };
    window->LoadCallLog();
    return *window;
  }
  TFormKVCallerMain& make() { return make(loopbackControls()); }

  // KVUSER.INI with KT and/or the LG U+ lines given (line k: 070-1234-000k).
  void storeLogins(bool ktOn, QList<int> lgLines = {}) {
    // Both services are written each time, so storeLogins(false) switches KT and LG U+ off
    // together. Line k fills slot k - 1: {2, 5} sets slots 1 and 4 with the passwords pw2 and pw5.
    // A failed ASSERT in this helper ends only the helper, not the calling test.
    TelephoneLogins l;
    l.ktUsed = ktOn;
    l.ktUserId = QStringLiteral("office");
    l.ktPassword = QStringLiteral("pw");
    l.lgUsed = !lgLines.isEmpty();
    for (int k : lgLines) {
      LgLineLogin& line = l.lines[std::size_t(k - 1)];
      line.inUse = true;
      line.lineNumber = QStringLiteral("070-1234-000%1").arg(k);
      line.password = QStringLiteral("pw%1").arg(k);
    }
    ASSERT_TRUE(WriteTelephoneLogins(l));
  }
  // The window reads its settings and opens its devices, as the main bar does.
  void start() {
    // The settings come first because OpenDevices uses the log-ins last loaded, not those in the
    // file at that moment.
    window->LoadCallerSettings();
    window->OpenDevices(false);
  }

  QString pane(QPlainTextEdit* p) { return p->toPlainText(); }
  int rows() { return window->callLogModel()->rowCount(); }
  int selectedRow() { return window->AdvStringGrid1->currentIndex().row(); }
  QString memo(quint32 recno) {
    // This moves the cursor of the table the window also uses; the memo is read from whichever
    // record the cursor stands on.
    table.cursor().go(recno);
    return CallMemoText(table);
  }
  QVariant background(int row, int column) {
    CallLogModel* m = window->callLogModel();
    return m->data(m->index(row, column), Qt::BackgroundRole);
  }
  // Plays another workstation: a second DataSet on the same folder, opened on first use, so the
  // window under test is told nothing of the record. The record is committed before it is
  // unlocked, so that nobody finds it half filled. The serial "o" plus the number keeps it
  // distinct from the "q" serials of the telephone services.
  quint32 otherAppends(DataSet& other, const QString& time, const QString& tele) {
    if (!other.isOpen()) OpenCallLogTable(home.path(), other, false);
    xbase::Cursor& c = other.cursor();
    c.append();
    other.setText("CIDDATE", "2026.03.05");
    other.setText("CIDTIME", time);
    other.setText("CIDTELE", tele);
    other.setText("CIDMODE", "N");
    other.setText("CIDSTAT", "T");
    other.setText("CIDSNUM", "o" + tele);
    c.commit();
    c.unlockRecord();
    return c.recno();
  }
};

}  // namespace

TEST_F(KVCallerMainTelephoneTest, KtCallAndMessageAreRecordedListedAndShown) {
  make();
  storeLogins(true);
  start();
  ASSERT_TRUE(window->telephoneServices().ktLoggedIn());
  EXPECT_EQ(window->windowTitle(), QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: 서버요청성공"));

  kt->raiseCall(kSite, QStringLiteral("대표"), QStringLiteral("200"), QStringLiteral("17"));
  ASSERT_EQ(records(), 1u);
  EXPECT_EQ(field(1, "CIDSNUM"), "q17");
  EXPECT_EQ(field(1, "CIDSTAT"), "T");
  EXPECT_EQ(field(1, "CIDLINE"), QStringLiteral("대표"));
  const QString tele = FormatPhoneNumber(kSite);
  EXPECT_TRUE(pane(window->MemoCID_R).startsWith(QStringLiteral(" 수신번호 : ") + tele));
  EXPECT_EQ(button.text(), tele + QStringLiteral("\n한빛건설"));
  // Kept to prove later that the message pushes the call, unchanged, into the left pane. The
  // record count is kept for the same kind of comparison.
  const QString callPane = pane(window->MemoCID_R);
  const quint32 known = window->KnownRecordCount;

  // Drops the call's own lookup, so that the list compared below holds just the single one made
  // for the message.
  lookups.clear();
  kt->raiseMessage(kSite, QStringLiteral("대표"), QStringLiteral("내일 5명\n오전 7시"), QStringLiteral("55"));
  ASSERT_EQ(records(), 2u);
  // The memo is a customer line, a blank line and the message text. The message arrives with a
  // bare \n and is stored with \r\n; the pane's plain text has \n again, which is why the two
  // expected texts differ.
  const QString description = QStringLiteral(" 고 객 명: 한빛건설\r\n\r\n내일 5명\r\n오전 7시");
  EXPECT_EQ(field(2, "CIDSTAT"), "S");
  EXPECT_EQ(field(2, "CIDSNUM"), "q55");
  EXPECT_EQ(field(2, "CIDBUFF"), "");
  EXPECT_EQ(field(2, "CIDSERI"), "S-0001");
  EXPECT_EQ(memo(2), description);
  EXPECT_EQ(lookups, QStringList{kSite + QStringLiteral("|N")});

  // Its grid row: "S", lime green line, the description; selected at the bottom.
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(selectedRow(), 1);
  CallLogModel* m = window->callLogModel();
  EXPECT_EQ(m->cell(1, 1), QStringLiteral("2026.03.05 10:20"));
  EXPECT_EQ(m->cell(1, 3), QStringLiteral("대표"));
  EXPECT_EQ(m->cell(1, 10).trimmed(), "");  // CIDBUFF as stored: blank
  EXPECT_EQ(m->cell(1, 11), "S");
  EXPECT_EQ(m->cell(1, 12), description);
  EXPECT_EQ(m->cell(1, 13), "2");
  EXPECT_EQ(background(1, 3).value<QBrush>().color(), QColor(0x00, 0xFF, 0x00));
  EXPECT_NE(background(0, 3).value<QBrush>().color(), QColor(0x00, 0xFF, 0x00));  // the call's row

  // The panes: the message in front, the call behind; nothing popped up.
  EXPECT_EQ(pane(window->MemoCID_R), QStringLiteral(" 문자수신 : ") + tele +
                                         QStringLiteral("  ( 10:20 )\n\n 고 객 명: 한빛건설\n\n내일 5명\n오전 7시"));
  EXPECT_EQ(pane(window->MemoCID_L), callPane);
  EXPECT_EQ(button.text(), tele + QStringLiteral("\n한빛건설"));
  // A message is not a call: the last call in hand is still serial 17, although the message is now
  // the newest row.
  EXPECT_EQ(window->LastCallSerial, "q17");
  EXPECT_TRUE(prompts->asked.empty());

  // The window is free again and knows no more records than before: the re-read
  // lists nothing twice.
  EXPECT_FALSE(window->Busy());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(window->KnownRecordCount, known);
  window->TimerNetworkTimer();
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(window->KnownRecordCount, 2u);
  EXPECT_TRUE(pane(window->MemoCID_R).startsWith(QStringLiteral(" 문자수신 : ")));
}

TEST_F(KVCallerMainTelephoneTest, RepeatedMessageIsRecordedOnce) {
  make();
  storeLogins(true);
  start();
  // Both deliveries carry serial 56, and the second must leave no trace in the log, the grid or
  // the panes.
  for (int i = 0; i < 2; ++i)
    kt->raiseMessage(QStringLiteral("01055502468"), QStringLiteral("대표"), QStringLiteral("x"), QStringLiteral("56"));
  ASSERT_EQ(records(), 1u);
  EXPECT_EQ(field(1, "CIDSNUM"), "q56");
  EXPECT_EQ(field(1, "CIDMODE"), "N");
  EXPECT_EQ(rows(), 1);
  // This number is not known to the lookup, so the customer heading stays with nothing after it.
  EXPECT_EQ(memo(1), QStringLiteral(" 고 객 명: \r\n\r\nx"));
  EXPECT_EQ(pane(window->MemoCID_R), QStringLiteral(" 문자수신 : ") + FormatPhoneNumber("01055502468") +
                                         QStringLiteral("  ( 10:20 )\n\n 고 객 명: \n\nx"));
  EXPECT_EQ(pane(window->MemoCID_L), "");  // shown once: nothing pushed behind it
  EXPECT_FALSE(window->Busy());
}

TEST_F(KVCallerMainTelephoneTest, MessageAfterAnotherWorkstationsCallKeepsThatCallForTheReRead) {
  make();
  storeLogins(true);
  start();
  DataSet other;
  otherAppends(other, "10:19", "010-1111-2222");  // record 1, not re-read yet
  kt->raiseMessage(kSite, QStringLiteral("대표"), QStringLiteral("x"), QStringLiteral("57"));
  ASSERT_EQ(records(), 2u);
  EXPECT_EQ(field(2, "CIDSNUM"), "q57");
  // Two records but one row: the window lists its own message at once, yet must not count record 1
  // as seen, or the re-read below would pass over it.
  ASSERT_EQ(rows(), 1);

  const QString shown = pane(window->MemoCID_R);
  window->TimerNetworkTimer();
  ASSERT_EQ(rows(), 2);
  CallLogModel* m = window->callLogModel();
  // The earlier call is listed in its place; the message stays the one shown.
  EXPECT_EQ(m->cell(0, 2), "010-1111-2222");
  EXPECT_EQ(m->cell(1, 7), "q57");
  EXPECT_EQ(pane(window->MemoCID_R), shown);
  EXPECT_EQ(selectedRow(), 1);
  EXPECT_EQ(window->KnownRecordCount, 2u);

  // A further re-read with nothing new must leave the rows as they are.
  window->TimerNetworkTimer();
  EXPECT_EQ(rows(), 2);
}

TEST_F(KVCallerMainTelephoneTest, CallArrivingWhileAMessageIsRecordedFollowsIt) {
  make();
  storeLogins(true);
  start();
  // A KT call event delivered while the message's caller is looked up.
  duringLookup = [this] {
    EXPECT_TRUE(window->Busy());
    // The event comes in while raiseMessage is still on the stack. It is held back until the
    // message is finished, then recorded before raiseMessage returns, so the message becomes
    // record 1 and the call record 2.
    kt->raiseCall(QStringLiteral("01099998888"), QStringLiteral("대표"), QStringLiteral("200"), QStringLiteral("18"));
    EXPECT_EQ(records(), 0u);  // waits for the message
  };
  kt->raiseMessage(kSite, QStringLiteral("대표"), QStringLiteral("x"), QStringLiteral("58"));
  ASSERT_EQ(records(), 2u);
  EXPECT_EQ(field(1, "CIDSNUM"), "q58");
  EXPECT_EQ(field(2, "CIDSNUM"), "q18");
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(selectedRow(), 1);
  // The call was shown last and takes the right pane, moving the message to the left one.
  EXPECT_TRUE(pane(window->MemoCID_L).startsWith(QStringLiteral(" 문자수신 : ")));
  EXPECT_TRUE(pane(window->MemoCID_R).startsWith(QStringLiteral(" 수신번호 : ") + FormatPhoneNumber("01099998888")));
  EXPECT_FALSE(window->Busy());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(KVCallerMainTelephoneTest, NineLgLinesRingAtOnce) {
  make();
  storeLogins(false, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  start();
  ASSERT_TRUE(window->telephoneServices().lgActive());
  for (int k = 1; k <= 9; ++k)
    EXPECT_TRUE(pane(window->MemoCID_L).contains(QStringLiteral("LG U+ 로그인 성공함 전화번호(070-1234-000%1)").arg(k)));

  auto ring = [this](int k) {
    lg[std::size_t(k - 1)]->raiseRing(QStringLiteral("ISDIAL:0|CALLERID:0105555000%1|CHANNEL:SIP/%1").arg(k));
  };
  // Lines 2 to 9 ring while line 1's call is still being recorded.
  duringLookup = [&] {
    for (int k = 2; k <= 9; ++k) ring(k);
  };
  ring(1);
  ASSERT_EQ(records(), 9u);
  ASSERT_EQ(rows(), 9);
  CallLogModel* m = window->callLogModel();
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(field(quint32(k), "CIDLINE"), QStringLiteral("070-1234-000%1").arg(k));
    EXPECT_EQ(field(quint32(k), "CIDDATA"), QStringLiteral("0105555000%1").arg(k));
    EXPECT_EQ(m->cell(k - 1, 3), QStringLiteral("070-1234-000%1").arg(k));
  }
  EXPECT_EQ(selectedRow(), 8);
  EXPECT_TRUE(pane(window->MemoCID_R).startsWith(QStringLiteral(" 수신번호 : ") + FormatPhoneNumber("01055550009")));
  EXPECT_TRUE(pane(window->MemoCID_L).startsWith(QStringLiteral(" 수신번호 : ") + FormatPhoneNumber("01055550008")));
  EXPECT_FALSE(window->Busy());
}

TEST_F(KVCallerMainTelephoneTest, OpenDevicesStartsTheServicesSwitchedOn) {
  make();
  // Nothing switched on: nothing logs in.
  window->OpenDevices(false);
  EXPECT_TRUE(kt->logins.isEmpty());
  for (FakeLgUplusControl* line : lg) EXPECT_TRUE(line->calls.isEmpty());

  // The log-ins are read with the settings: stored now, used after LoadCallerSettings.
  storeLogins(true, {2, 5});
  window->OpenDevices(false);
  EXPECT_TRUE(kt->logins.isEmpty());
  window->LoadCallerSettings();
  window->OpenDevices(false);
  // OpenDevices has now run three times, but the first two runs had KT switched off in the loaded
  // settings, so there is one log-in.
  ASSERT_EQ(kt->logins.size(), 1);
  EXPECT_EQ(kt->logins[0].userId, "office");
  EXPECT_EQ(kt->logins[0].password, "pw");
  EXPECT_TRUE(kt->loggedIn());
  EXPECT_TRUE(lg[1]->loggedIn());
  EXPECT_TRUE(lg[4]->loggedIn());
  EXPECT_FALSE(lg[0]->loggedIn());
  // The port lines come first, then the log-ins.
  EXPECT_EQ(pane(window->MemoCID_L).split('\n').filter(QStringLiteral("LG U+ 로그인 성공함")),
            (QStringList{QStringLiteral("LG U+ 로그인 성공함 전화번호(070-1234-0002)"),
                         QStringLiteral("LG U+ 로그인 성공함 전화번호(070-1234-0005)")}));

  // Opened again: logged out first, then in again.
  window->OpenDevices(false);
  // Without the log-out in between, reopening would log in twice on the same control.
  EXPECT_EQ(kt->logouts, 1);
  EXPECT_EQ(kt->logins.size(), 2);
  EXPECT_EQ(lg[1]->members(), (QList<int>{16, 4, 16}));

  // Switched off: logged out, and its events are no longer recorded.
  storeLogins(false);
  window->LoadCallerSettings();
  window->OpenDevices(false);
  EXPECT_FALSE(kt->loggedIn());
  EXPECT_FALSE(lg[1]->loggedIn());
  // The controls can still raise events after the log-out, so this checks that the window ignores
  // them. No earlier event was raised in this test, hence zero records.
  kt->raiseCall(kSite, QStringLiteral("대표"), QStringLiteral("200"), QStringLiteral("19"));
  lg[1]->raiseRing(QStringLiteral("ISDIAL:0|CALLERID:01055550002"));
  EXPECT_EQ(records(), 0u);
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(KVCallerMainTelephoneTest, FailedKtLoginShowsInTheCaption) {
  make();
  // Must be set before start(), since the log-in happens inside OpenDevices.
  kt->forcedLoginResult = 405;
  storeLogins(true);
  start();
  EXPECT_FALSE(window->telephoneServices().ktLoggedIn());
  EXPECT_EQ(window->windowTitle(), QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: 비밀번호오류"));
  // An event of a service whose log-in failed is dropped, even though the control delivers it.
  kt->raiseMessage(kSite, QStringLiteral("대표"), QStringLiteral("x"), QStringLiteral("59"));
  EXPECT_EQ(records(), 0u);
}

TEST_F(KVCallerMainTelephoneTest, DefaultControlsTellTheUserTheServicesAreUnavailable) {
  // The variable is unset only while the window is constructed with its default controls, then put
  // back for the tests that follow. A null value means it was not set before, so it is left unset.
  const QByteArray saved = qgetenv("QUORVELA_TELEPHONE");
  qunsetenv("QUORVELA_TELEPHONE");
  window = std::make_unique<TFormKVCallerMain>(nullptr, SerialLinkFactory{});
  if (!saved.isNull()) qputenv("QUORVELA_TELEPHONE", saved);
  window->CallLogTable = &table;
  window->LoadCallLog();
  // Both services are switched on so that each has to report: one message for KT, then one for LG
  // U+, even though only one LG U+ line is in use.
  storeLogins(true, {1});
  start();
  EXPECT_FALSE(window->telephoneServices().ktLoggedIn());
  EXPECT_FALSE(window->telephoneServices().lgActive());
  EXPECT_EQ(window->windowTitle(), QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: 기타요청실패"));
  const QStringList told = prompts->texts("ok");
  ASSERT_EQ(told.size(), 2);
  EXPECT_TRUE(told[0].contains(QStringLiteral("KT")) && told[0].contains(QStringLiteral("사용할 수 없습니다")));
  EXPECT_TRUE(told[1].contains(QStringLiteral("LG U+")) && told[1].contains(QStringLiteral("사용할 수 없습니다")));
}
