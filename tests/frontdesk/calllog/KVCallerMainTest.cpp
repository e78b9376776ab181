#include "core/lib/PhoneNumbers.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "sms/SmsServiceWindow.h"
#include "sms/TxSMS.h"
#include "tests/frontdesk/calllog/KVCallerMainFixture.h"
#include "tests/frontdesk/calllog/OwnTestProcess.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

const QString kAt = QStringLiteral("2026.03.05 10:20:31");

// An SMS service window that keeps what the job handed it.
struct FakeSmsWindow : SmsServiceWindow {
  QStringList lines;
  QString message, to, from;
  int shown = 0, sent = 0, unseen = 0;
  void setJobWidth(int) override {}
  void clearRecipientList() override { lines.clear(); }
  void addRecipientLine(const QString& l) override { lines << l; }
  void setRecipientLines(const QStringList& l) override { lines = l; }
  void setMessage(const QString& t) override { message = t; }
  void setRecipientBox(const QString& t) override { to = t; }
  void setSenderBox(const QString& t) override { from = t; }
  void setRecipients(const SmsRecipients&) override {}
  void setSecondMessage(const QString&, const QString&, const QString&) override {}
  void showWindow() override { ++shown; }
  void sendAutomatically() override { ++sent; }
  void sendWithoutShowing() override {
    ++sent;
    ++unseen;
  }
};

class KVCallerMainTest : public CallLogFolderTest {
 protected:
  std::unique_ptr<TFormKVCallerMain> window;
  QPushButton button;

  void TearDown() override {
    window.reset();
    smsservices::registerWindow("J", nullptr);
    CallLogFolderTest::TearDown();
  }
  TFormKVCallerMain& make() {
    window = std::make_unique<TFormKVCallerMain>(nullptr, SerialLinkFactory{});
    window->CallLogTable = &table;
    window->CallerButton = &button;
    window->OnLookupCaller = [](const QString& n, const QString&, TCallerData& c) {
      c.Mode = "N";
      if (n.startsWith("02")) c = siteCaller();
    };
    window->LoadCallLog();
    return *window;
  }
  void call(const QString& number, const QString& late = {}, const QString& serial = {}) {
    window->RecordCall(1, 1, {}, kAt, number, late, serial);
  }
  QString pane(QPlainTextEdit* p) { return p->toPlainText(); }
  int rows() { return window->callLogModel()->rowCount(); }
  int selectedRow() { return window->AdvStringGrid1->currentIndex().row(); }

  // Another workstation on the same data folder.
  quint32 otherAppends(DataSet& other, const QString& date, const QString& time, const QString& tele,
                       const QString& name = {}) {
    if (!other.isOpen()) OpenCallLogTable(home.path(), other, false);
    xbase::Cursor& c = other.cursor();
    c.append();
    other.setText("CIDDATE", date);
    other.setText("CIDTIME", time);
    other.setText("CIDTELE", tele);
    other.setText("CIDNAME", name);
    other.setText("CIDMODE", name.isEmpty() ? "N" : "S");
    other.setText("CIDMEMO", name.isEmpty() ? QString() : QStringLiteral(" 현장상호 : ") + name);
    other.setText("CIDSTAT", "T");
    other.setText("CIDSNUM", "o" + tele);
    c.commit();
    c.unlockRecord();
    return c.recno();
  }
};

TEST_F(KVCallerMainTest, LayoutFollowsTheSettings) {
  make();
  EXPECT_EQ(window->windowTitle(), QStringLiteral(" CID 수신내역"));
  EXPECT_EQ(window->size(), QSize(922, 225 + 232 + 34));
  EXPECT_TRUE(window->PanelMenu1->isVisibleTo(window.get()));
  EXPECT_FALSE(window->PanelMenu2->isVisibleTo(window.get()));
  EXPECT_EQ(window->AdvSmoothButton1New->text(), QStringLiteral(" 신규A[F2]"));
  EXPECT_EQ(window->AdvSmoothButton2Cop->text(), QStringLiteral(" 신규B[F3]"));
  EXPECT_EQ(window->currentPane(), window->MemoCID_R);
  EXPECT_FALSE(window->PopUpMyCall->isEnabled());
  EXPECT_EQ(window->PopUpMyCall->text(), QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 중지 상태입니다"));
  EXPECT_EQ(window->AdvStringGrid1->model()->columnCount(), 14);

  settings("CIDP1=N\r\nSCRIS=2\r\nMEMOFF=Y\r\nLINIS=06\r\nChkNA=Y\r\nFLDNA=현장등록하기\r\nOKCALL=Y\r\nMEMON=Y\r\n");
  window->LoadCallerSettings();
  EXPECT_EQ(window->size(), QSize(477, 156 + 60));
  EXPECT_FALSE(window->PanelMenu1->isVisibleTo(window.get()));
  EXPECT_TRUE(window->PanelMenu2->isVisibleTo(window.get()));
  EXPECT_EQ(window->AdvSmoothButton2New->text(), QStringLiteral(" 현장등록하[F2]"));  // five characters
  EXPECT_EQ(window->currentPane(), window->MemoCID_L);
  EXPECT_TRUE(window->PopUpMyCall->isEnabled());
  EXPECT_EQ(window->PopUpMyCall->text(), QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 실행 상태입니다"));
  EXPECT_EQ(window->PageControlCID->currentWidget(), window->TabSheetMemo);
}

TEST_F(KVCallerMainTest, PanesShowNewTextFromTheStartOfItsLines) {
  make();
  window->resize(420, 300);
  window->show();
  QApplication::processEvents();
  for (QPlainTextEdit* p : {window->MemoCID_L, window->MemoCID_R}) {
    SCOPED_TRACE(p->objectName().toStdString());
    p->setPlainText(QString(400, QLatin1Char('x')));
    QApplication::processEvents();
    QScrollBar* bar = p->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // New text: a call, or a line of the device log in the left pane.
    if (p == window->MemoCID_L) window->addServiceLogLine(QString(300, QLatin1Char('y')));
    else call("0227775861");
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
  }
}

TEST_F(KVCallerMainTest, LiveCallIsRecordedListedAndShown) {
  make();
  call("0227775861");
  ASSERT_EQ(records(), 1u);
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(selectedRow(), 0);
  CallLogModel* m = window->callLogModel();
  EXPECT_EQ(m->cell(0, 1), kAt);  // the date-time text as received
  EXPECT_EQ(m->cell(0, 4), QStringLiteral("한빛건설"));
  EXPECT_EQ(m->cell(0, 13), "1");
  const QString tele = FormatPhoneNumber("0227775861");
  EXPECT_EQ(pane(window->MemoCID_R), QStringLiteral(" 수신번호 : ") + tele + QStringLiteral("  ( 10:20 )\n\n") +
                                         QStringLiteral(" 현장번호 : S-0001\n 현장상호 : 한빛건설"));
  EXPECT_EQ(window->paneTextColor(window->MemoCID_R), QColor(Qt::blue));
  EXPECT_EQ(button.text(), tele + QStringLiteral("\n한빛건설"));
  EXPECT_EQ(window->LastCallTele, tele);
  EXPECT_EQ(window->LastCallCustomerNumber, "S-0001");
  EXPECT_EQ(window->LastCallMode, "S");
  EXPECT_EQ(window->LastCallLine, QStringLiteral("회선1x1"));
  EXPECT_EQ(window->LastCallSerial, m->cell(0, 7));
  EXPECT_TRUE(window->isVisible());  // SCRON

  // The next call: the previous pane takes the first, the colour switches.
  const QString first = pane(window->MemoCID_R);
  call("");
  EXPECT_EQ(pane(window->MemoCID_L), first);
  EXPECT_EQ(pane(window->MemoCID_R),
            QStringLiteral(" 발신자표시제한 : ---------  ( 10:20 )\n\n 등록 안된 곳에서 전화가 걸려왔습니다."));
  EXPECT_EQ(window->paneTextColor(window->MemoCID_R), QColor(Qt::red));
  EXPECT_EQ(button.text(), QStringLiteral("발신자표시제한\n"));
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(selectedRow(), 1);

  // Display only: black text, nothing else changes.
  window->ShowRowCall(0);
  EXPECT_EQ(window->paneTextColor(window->MemoCID_R), QColor(Qt::black));
  EXPECT_TRUE(pane(window->MemoCID_R).startsWith(QStringLiteral(" 수신번호 : ") + tele));
  EXPECT_EQ(button.text(), QStringLiteral("발신자표시제한\n"));
}

TEST_F(KVCallerMainTest, QuestionMarkAndTextMessageHeadlines) {
  make();
  call("?");
  EXPECT_TRUE(pane(window->MemoCID_R).startsWith(QStringLiteral(" 발신자표시제한 : ---------  ( 10:20 )")));
  window->ShowCall("C", {}, kAt, "01055502468", {}, "S", {}, "N", "LG", "q1", {}, "010-5550-2468", {});
  EXPECT_EQ(pane(window->MemoCID_R), QStringLiteral(" 문자수신 : ") + FormatPhoneNumber("01055502468") +
                                         QStringLiteral("  ( 10:20 )\n\n 등록 안된 곳에서 문자가 왔습니다."));
  EXPECT_EQ(button.text(), QStringLiteral("?\n"));  // a message puts nothing on the button
}

TEST_F(KVCallerMainTest, LateCallIsShownButNothingPopsUp) {
  settings("CIDP1=N\r\nOKCALL=Y\r\n");
  make();
  call("0227775861", "B");
  ASSERT_EQ(records(), 1u);
  EXPECT_EQ(field(1, "CIDBUFF"), "B");
  EXPECT_TRUE(pane(window->MemoCID_R).contains(QStringLiteral("한빛건설")));
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(prompts->asked.empty());  // no notice
  EXPECT_EQ(button.text(), "");
  EXPECT_EQ(window->paneTextColor(window->MemoCID_R), QColor(Qt::black));
}

TEST_F(KVCallerMainTest, KnownSerialOnlyChangesItsLateFlag) {
  make();
  call("0227775861", {}, "q55");
  const QString shown = pane(window->MemoCID_R);
  clock->advanceMs(60000);
  call("0299999999", "B", "q55");
  EXPECT_EQ(records(), 1u);
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(window->callLogModel()->cell(0, 10), "B");
  EXPECT_EQ(pane(window->MemoCID_R), shown);
}

TEST_F(KVCallerMainTest, AbsenceNoticeHandsTheJobToTheSmsService) {
  home.write("LOG/KVUSER.INI", "[SMS]\r\nSMS=5\r\n");
  settings("CIDP1=N\r\nOKCALL=Y\r\nMYCALL=010-9999-0000\r\n");
  FakeSmsWindow sms;
  smsservices::registerWindow("J", &sms);
  make();
  call("01055502468");  // nobody found
  EXPECT_EQ(sms.to, "010-9999-0000");
  EXPECT_EQ(sms.message, QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]"));
  EXPECT_EQ(sms.from, FormatPhoneNumber("01055502468"));
  ASSERT_EQ(sms.lines.size(), 1);
  EXPECT_TRUE(sms.lines[0].contains(QStringLiteral("알림이")));
  EXPECT_TRUE(sms.lines[0].contains("010-9999-0000"));
  EXPECT_EQ(sms.sent, 1);
  EXPECT_EQ(sms.unseen, 1);  // sent without the window coming up
  EXPECT_EQ(sms.shown, 0);

  call("0227775861");  // a known caller: the notice carries the name
  EXPECT_EQ(sms.message, QStringLiteral("한빛건설"));
  // The calling number as the services take it: the blanks of its area code go.
  EXPECT_EQ(FormatPhoneNumber("0227775861"), QStringLiteral("02  -2777-5861"));
  EXPECT_EQ(sms.from, "02-2777-5861");
  EXPECT_EQ(sms.sent, 2);

  call("");  // withheld: no number of the caller, the office's own sender stands
  EXPECT_EQ(sms.from, "");
  EXPECT_EQ(sms.sent, 3);

  call("0227775861", "B");  // late: no notice
  EXPECT_EQ(sms.sent, 3);
}

TEST_F(KVCallerMainTest, NoticeWithoutServiceTellsTheUser) {
  home.write("LOG/KVUSER.INI", "[SMS]\r\nSMS=5\r\n");
  settings("CIDP1=N\r\nOKCALL=Y\r\n");
  make();
  call("01055502468");
  EXPECT_EQ(prompts->texts("ok"), QStringList{TxSMS::unavailableMessage("5")});
  EXPECT_EQ(records(), 1u);
}

TEST_F(KVCallerMainTest, CallArrivingWhileAMessageIsOpenIsRecordedOnce) {
  home.write("LOG/KVUSER.INI", "[SMS]\r\nSMS=5\r\n");
  settings("CIDP1=N\r\nOKCALL=Y\r\n");
  make();
  // The first call's notice opens a message; meanwhile the second call arrives.
  asking->whileTold = [this] {
    EXPECT_TRUE(window->Busy());
    window->RecordCall(2, 1, {}, "2026.03.05 10:20:40", "0318886042", {}, {});
    // Written at once, not kept waiting for the message to close.
    EXPECT_EQ(records(), 2u);
  };
  call("0227775861");
  EXPECT_EQ(records(), 2u);
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(field(1, "CIDDATA"), "0227775861");
  EXPECT_EQ(field(2, "CIDDATA"), "0318886042");
  EXPECT_NE(field(1, "CIDSNUM"), field(2, "CIDSNUM"));
  // The second call was shown after the first: it is the last on the button.
  EXPECT_EQ(window->LastCallTele, FormatPhoneNumber("0318886042"));
  EXPECT_EQ(prompts->texts("ok").size(), 2);  // one notice each
  EXPECT_FALSE(window->Busy());
  // The re-read finds nothing new: no call is shown twice.
  window->TimerNetworkTimer();
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(prompts->texts("ok").size(), 2);
}

TEST_F(KVCallerMainTest, ReReadListsCallsOfOtherWorkstationsInTheirPlaceOnce) {
  make();
  call("0227775861");  // ours: record 1, 10:20
  DataSet other;
  otherAppends(other, "2026.03.05", "10:25", "010-1111-2222", QStringLiteral("동부팀"));
  // A workstation whose clock is behind: an earlier time, recorded later.
  otherAppends(other, "2026.03.05", "09:10", "010-3333-4444");
  window->TimerNetworkTimer();
  ASSERT_EQ(rows(), 3);
  CallLogModel* m = window->callLogModel();
  EXPECT_EQ(m->cell(0, 2), "010-3333-4444");
  EXPECT_EQ(m->cell(1, 8), "0227775861");
  EXPECT_EQ(m->cell(2, 2), "010-1111-2222");
  EXPECT_EQ(m->cell(2, 0), "   3");
  // The later call became the call in hand; the earlier one is only listed.
  EXPECT_EQ(selectedRow(), 2);
  EXPECT_EQ(window->LastCallTele, "010-1111-2222");
  EXPECT_TRUE(pane(window->MemoCID_R).contains("010-1111-2222"));
  EXPECT_TRUE(pane(window->MemoCID_L).contains(QStringLiteral("한빛건설")));
  EXPECT_EQ(window->KnownRecordCount, 3u);

  // Nothing new: nothing shown again.
  window->ShowRowCall(0);
  window->TimerNetworkTimer();
  EXPECT_EQ(rows(), 3);
  EXPECT_EQ(window->LastCallTele, "010-1111-2222");
  EXPECT_TRUE(pane(window->MemoCID_R).contains("010-3333-4444"));

  // Another workstation adds a call, then this one records before the next re-read:
  // the other's call is still found.
  otherAppends(other, "2026.03.05", "10:30", "010-5555-6666");
  window->RecordCall(1, 1, {}, "2026.03.05 10:31", "0318886042", {}, {});
  window->TimerNetworkTimer();
  ASSERT_EQ(rows(), 5);
  EXPECT_EQ(m->cell(3, 2), "010-5555-6666");
  EXPECT_EQ(m->cell(4, 8), "0318886042");
  EXPECT_EQ(window->KnownRecordCount, 5u);
  EXPECT_EQ(window->LastCallTele, FormatPhoneNumber("0318886042"));
  EXPECT_EQ(selectedRow(), 4);
  // The grid lists what the log lists afresh.
  QStringList grown;
  for (int r = 0; r < rows(); ++r) grown << m->cell(r, 7);
  window->LoadCallLog();
  QStringList loaded;
  for (int r = 0; r < rows(); ++r) loaded << m->cell(r, 7);
  EXPECT_EQ(loaded, grown);
}

// The other workstation's box rang 010-1111-2222 two seconds before this one's box
// rang 010-3333-4444; the re-read finds the other's call after ours was recorded.
TEST_F(KVCallerMainTest, AnEarlierCallOfAnotherLineNeverDisplacesTheCallRingingHere) {
  home.write("LOG/KVUSER.INI", "[SMS]\r\nSMS=5\r\n");
  settings("CIDP1=N\r\nBIGON=Y\r\nOKCALL=Y\r\nMYCALL=010-9999-0000\r\n");
  FakeSmsWindow sms;
  smsservices::registerWindow("J", &sms);
  make();
  QStringList popUps;
  window->OnShowBigCaller = [&](const BigCallerRequest& r) { popUps << r.CallTele; };
  DataSet other;
  otherAppends(other, "2026.03.05", "10:20", "010-1111-2222");
  call("01033334444");
  const QString shown = pane(window->MemoCID_R);
  window->TimerNetworkTimer();
  ASSERT_EQ(rows(), 2);
  CallLogModel* m = window->callLogModel();
  EXPECT_EQ(m->cell(0, 2), "010-1111-2222");
  EXPECT_EQ(m->cell(1, 2), "010-3333-4444");
  EXPECT_EQ(selectedRow(), 1);
  EXPECT_EQ(pane(window->MemoCID_R), shown);
  EXPECT_EQ(window->LastCallTele, "010-3333-4444");
  EXPECT_TRUE(button.text().startsWith("010-3333-4444"));
  EXPECT_EQ(popUps, QStringList{"010-3333-4444"});
  EXPECT_EQ(sms.sent, 1);  // the notice of our call only

  // A later call of the other line, in the same minute, is the call in hand then.
  otherAppends(other, "2026.03.05", "10:20", "010-7777-8888");
  window->TimerNetworkTimer();
  ASSERT_EQ(rows(), 3);
  EXPECT_EQ(m->cell(2, 2), "010-7777-8888");
  EXPECT_EQ(selectedRow(), 2);
  EXPECT_EQ(window->LastCallTele, "010-7777-8888");
  EXPECT_EQ(popUps, QStringList({"010-3333-4444", "010-7777-8888"}));
  EXPECT_TRUE(pane(window->MemoCID_L).contains("010-3333-4444"));
}

TEST_F(KVCallerMainTest, ACallFromTheBoxMemoryIsListedInItsPlace) {
  make();
  call("0227775861");
  const QString shown = pane(window->MemoCID_R);
  // Delivered late, from the morning: listed first, the call in hand stays.
  window->RecordCall(1, 1, {}, "2026.03.05 08:15", "01055502468", "B", {});
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(window->callLogModel()->cell(0, 8), "01055502468");
  EXPECT_EQ(selectedRow(), 1);
  EXPECT_EQ(pane(window->MemoCID_R), shown);
  // Delivered late but newer than the call in hand: shown in the panes (no pop-ups).
  window->RecordCall(1, 1, {}, "2026.03.05 10:40", "0318886042", "B", {});
  ASSERT_EQ(rows(), 3);
  EXPECT_EQ(selectedRow(), 2);
  EXPECT_TRUE(pane(window->MemoCID_R).contains(FormatPhoneNumber("0318886042")));
  EXPECT_EQ(pane(window->MemoCID_L), shown);
  EXPECT_EQ(window->LastCallTele, FormatPhoneNumber("0227775861"));
}

TEST_F(KVCallerMainTest, CallWrittenHereOutsideRecordCallIsNotShownAgain) {
  make();
  DataSet other;
  otherAppends(other, "2026.03.05", "10:25", "010-1111-2222");
  // A text message written by this workstation's telephone service, after a call of
  // another workstation that the re-read has not seen yet.
  const quint32 own = otherAppends(table, "2026.03.05", "10:26", "010-2222-3333");
  window->AddRecordedCall(own, "2026.03.05 10:26");
  EXPECT_EQ(rows(), 1);
  window->TimerNetworkTimer();
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(window->callLogModel()->cell(0, 2), "010-1111-2222");
  EXPECT_EQ(window->callLogModel()->cell(1, 2), "010-2222-3333");
  EXPECT_EQ(window->KnownRecordCount, 2u);
}

TEST_F(KVCallerMainTest, ReReadWaitsForACallStillBeingWritten) {
  make();
  DataSet other;
  OpenCallLogTable(home.path(), other, false);
  other.cursor().append();  // blank, locked: the other workstation is writing
  window->TimerNetworkTimer();
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(window->KnownRecordCount, 0u);
  other.setText("CIDDATE", "2026.03.05");
  other.setText("CIDTIME", "10:40");
  other.setText("CIDTELE", "010-7777-8888");
  other.setText("CIDSNUM", "o1");
  other.cursor().commit();
  other.cursor().unlockRecord();
  window->TimerNetworkTimer();
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(window->callLogModel()->cell(0, 2), "010-7777-8888");
}

TEST_F(KVCallerMainTest, ReReadPicksUpLinksMadeElsewhere) {
  make();
  call("01055502468");
  EXPECT_EQ(window->callLogModel()->cell(0, 4), "");
  DataSet other;
  OpenCallLogTable(home.path(), other, false);
  other.cursor().go(1);
  other.cursor().lockRecord();
  other.setText("CIDNAME", QStringLiteral("새현장"));
  other.setText("CIDSERI", "S-0009");
  other.cursor().commit();
  other.cursor().unlockRecord();
  window->TimerNetworkTimer();
  EXPECT_EQ(window->callLogModel()->cell(0, 4), QStringLiteral("새현장"));
  EXPECT_EQ(window->callLogModel()->cell(0, 6), "S-0009");
}

TEST_F(KVCallerMainTest, CallArrivingWhileTheReReadShowsACallIsRecordedOnce) {
  home.write("LOG/KVUSER.INI", "[SMS]\r\nSMS=5\r\n");
  settings("CIDP1=N\r\nOKCALL=Y\r\n");
  make();
  DataSet other;
  otherAppends(other, "2026.03.05", "10:25", "010-1111-2222");
  asking->whileTold = [this] { call("0227775861"); };
  window->TimerNetworkTimer();  // shows the other's call; its notice opens a message
  EXPECT_EQ(records(), 2u);
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(prompts->texts("ok").size(), 2);
  window->TimerNetworkTimer();
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(prompts->texts("ok").size(), 2);
}

TEST_F(KVCallerMainTest, WithoutCidshOtherCallsAreListedNotShown) {
  settings("CIDP1=N\r\nCIDSH=N\r\n");
  make();
  DataSet other;
  otherAppends(other, "2026.03.05", "10:25", "010-1111-2222");
  window->TimerNetworkTimer();
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(pane(window->MemoCID_R), "");
  EXPECT_EQ(button.text(), "");
}

TEST_F(KVCallerMainTest, UnwritableLogKeepsTheWindowRunningAndSaysSo) {
  make();
  table.close();  // the main bar could not open the call log
  call("0227775861");
  EXPECT_EQ(rows(), 0);
  // The caller is still shown, with a word that the call was not recorded.
  EXPECT_TRUE(pane(window->MemoCID_R).contains(QStringLiteral("한빛건설")));
  EXPECT_TRUE(pane(window->MemoCID_R).contains(QStringLiteral("수신내역에 기록되지 않았습니다")));
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->texts("ok")[0].contains("KVCIDT.DBF"));
  window->TimerNetworkTimer();  // does nothing on a closed table

  OpenCallLogTable(home.path(), table, false);
  window->LoadCallLog();
  call("0227775861");
  EXPECT_EQ(records(), 1u);
  EXPECT_EQ(rows(), 1);
}

TEST_F(KVCallerMainTest, LockedLogShowsTheEngineMessage) {
  make();
  call("0227775861", {}, "q1");
  DataSet other;
  OpenCallLogTable(home.path(), other, false);
  other.cursor().go(1);
  other.cursor().lockRecord();
  table.cursor().setLockTimeout(100);
  call("0227775861", "B", "q1");
  other.cursor().unlockRecord();
  EXPECT_EQ(prompts->texts("ok"), QStringList{QString::fromLatin1(xbase::kLockFailureMessage)});
  EXPECT_EQ(field(1, "CIDBUFF"), "");
}

TEST_F(KVCallerMainTest, ThrowingLookupIsReportedAndTheCallKept) {
  make();
  window->OnLookupCaller = [](const QString&, const QString&, TCallerData&) { throw std::runtime_error("PJS.DBF"); };
  call("0227775861");
  EXPECT_EQ(records(), 1u);
  EXPECT_EQ(field(1, "CIDMODE"), "N");
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->texts("ok")[0].contains("PJS.DBF"));
}

TEST_F(KVCallerMainTest, ReloadShowsTheNewestCallsLastCallSelectedAndShown) {
  DataSet other;
  for (int i = 0; i < 450; ++i)
    otherAppends(other, "2026.03.05", QStringLiteral("%1:%2").arg(10 + i / 60).arg(i % 60, 2, 10, QLatin1Char('0')),
                 QStringLiteral("010-0000-%1").arg(i, 4, 10, QLatin1Char('0')));
  make();
  window->OpenDevices(true);
  CallLogModel* m = window->callLogModel();
  ASSERT_GT(rows(), 0);
  EXPECT_EQ(m->cell(rows() - 1, 2), "010-0000-0449");
  EXPECT_EQ(selectedRow(), rows() - 1);
  EXPECT_TRUE(pane(window->MemoCID_R).contains(FormatPhoneNumber("010-0000-0449")));
  EXPECT_EQ(window->KnownRecordCount, 450u);
  // Scrolling to the top brings the older calls, down to the first.
  for (int i = 0; i < 10 && m->canFetchOlder(); ++i) {
    window->AdvStringGrid1->scrollToBottom();
    window->AdvStringGrid1->scrollToTop();
  }
  EXPECT_EQ(rows(), 450);
  EXPECT_EQ(m->cell(0, 2), "010-0000-0000");
}

TEST_F(KVCallerMainTest, PositionIsKeptUnderItsKey) {
  make();
  window->move(300, 240);
  window->show();
  window->close();
  EXPECT_FALSE(window->isVisible());
  const QByteArray ini = home.read("LOG/KVPOSITION.INI");
  EXPECT_TRUE(ini.contains("[KVCaller7]")) << ini.toStdString();
}

// ---- two processes on one data folder ------------------------------------------

// Run by the test below in a process of its own: records one call in the folder
// of QV_CALLER_FOLDER through a caller-ID log window of its own.
TEST(KVCallerMainProcess, DISABLED_RecordOneCall) {
  const QString folder = qEnvironmentVariable("QV_CALLER_FOLDER");
  ASSERT_FALSE(folder.isEmpty());
  paths::setProgramFolder(folder);
  DataSet log;
  OpenCallLogTable(folder, log, false);
  TFormKVCallerMain window(nullptr, SerialLinkFactory{});
  window.CallLogTable = &log;
  window.LoadCallLog();
  window.RecordCall(1, 2, {}, "2026.03.05 11:00", "01099998888", {}, {});
  EXPECT_EQ(log.table().recordCount(), 1u);
  paths::setProgramFolder({});
}

// Run by the test below in a process of its own: another workstation whose box rings
// 010-1111-2222; once the test's workstation has recorded its call too, it re-reads
// the log and writes the order of its grid and the call it holds.
TEST(KVCallerMainProcess, DISABLED_RingThenListTheLog) {
  const QString folder = qEnvironmentVariable("QV_CALLER_FOLDER");
  ASSERT_FALSE(folder.isEmpty());
  paths::setProgramFolder(folder);
  DataSet log;
  OpenCallLogTable(folder, log, false);
  QPushButton bar;
  TFormKVCallerMain window(nullptr, SerialLinkFactory{});
  window.CallLogTable = &log;
  window.CallerButton = &bar;
  window.LoadCallLog();
  window.RecordCall(1, 2, {}, "2026.03.05 14:27", "01011112222", {}, {});
  std::printf("recorded\n");
  std::fflush(stdout);
  // The re-read, as often as it takes to find the other call written whole.
  QElapsedTimer waited;
  waited.start();
  while (window.callLogModel()->rowCount() < 2 && waited.elapsed() < 20000) {
    QThread::msleep(20);
    window.TimerNetworkTimer();
  }
  QStringList order;
  for (int r = 0; r < window.callLogModel()->rowCount(); ++r) order << window.callLogModel()->cell(r, 2);
  std::printf("order %s\ncurrent %s\n", order.join(",").toUtf8().constData(), window.LastCallTele.toUtf8().constData());
  paths::setProgramFolder({});
}

// Two workstations whose boxes ring 0.2 seconds apart: both list the two calls in the
// order they came, and the later call is the one in hand on both; on this one that is
// the call of its own line, which the other's earlier call found afterwards does not
// displace.
TEST_F(KVCallerMainTest, TwoWorkstationsRingingAFifthOfASecondApartListAlike) {
  settings("CIDP1=N\r\nSCRON=N\r\n");
  make();
  QProcess other;
  StartOwnTest(other, "KVCallerMainProcess.DISABLED_RingThenListTheLog", {{"QV_CALLER_FOLDER", home.path()}});
  ASSERT_TRUE(other.waitForStarted());
  QByteArray said;
  QElapsedTimer waited;
  waited.start();
  while (!said.contains("recorded") && waited.elapsed() < 30000 && other.state() == QProcess::Running) {
    other.waitForReadyRead(50);
    said += other.readAllStandardOutput();
  }
  ASSERT_TRUE(said.contains("recorded")) << said.toStdString() << other.readAllStandardError().toStdString();
  QThread::msleep(200);
  window->RecordCall(1, 1, {}, "2026.03.05 14:27:26", "01033334444", {}, {});
  window->TimerNetworkTimer();
  ASSERT_TRUE(other.waitForFinished(30000));
  said += other.readAllStandardOutput();
  ASSERT_EQ(other.exitCode(), 0) << said.toStdString() << other.readAllStandardError().toStdString();

  CallLogModel* m = window->callLogModel();
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(m->cell(0, 2), "010-1111-2222");
  EXPECT_EQ(m->cell(1, 2), "010-3333-4444");
  EXPECT_EQ(selectedRow(), 1);
  EXPECT_EQ(window->LastCallTele, "010-3333-4444");
  EXPECT_TRUE(pane(window->MemoCID_R).contains("010-3333-4444"));
  EXPECT_FALSE(pane(window->MemoCID_L).contains("010-1111-2222"));
  const std::string otherSaid = said.toStdString() + other.readAllStandardError().toStdString();
  EXPECT_TRUE(said.contains("order 010-1111-2222,010-3333-4444\n")) << otherSaid;
  EXPECT_TRUE(said.contains("current 010-3333-4444\n")) << otherSaid;
}

TEST_F(KVCallerMainTest, CallOfAnotherProcessAppearsWithinSeconds) {
  settings("CIDP1=N\r\nSCRON=N\r\n");
  make();
  window->TimerNetwork->start();
  QProcess child;
  StartOwnTest(child, "KVCallerMainProcess.DISABLED_RecordOneCall", {{"QV_CALLER_FOLDER", home.path()}});
  ASSERT_TRUE(child.waitForFinished(30000));
  ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
  ASSERT_EQ(records(), 1u);
  // The re-read timer finds it (every 3 seconds).
  QElapsedTimer waited;
  waited.start();
  while (rows() == 0 && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(window->callLogModel()->cell(0, 8), "01099998888");
  EXPECT_EQ(window->callLogModel()->cell(0, 3), QStringLiteral("회선1x2"));
  EXPECT_EQ(window->LastCallTele, FormatPhoneNumber("01099998888"));
}

}  // namespace
