/*
 * Drives a message window end to end: a job filled into TxSMS is executed, finds the window by
 * itself, and goes out over HTTP to the fixture's scripted server, whose records are then compared
 * with what was asked. The window must therefore exist before a job's Execute. A send runs the Qt
 * event loop while it waits, so the timing tests set their timers first and then start the send,
 * and the timers act in the middle of it. The fixture's prompts object answers the dialogs and
 * records them, which is how a silent send is told from one that speaks.
 */
#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Expression.h"
#include "sms/DataSetRecordSource.h"
#include "sms/KVSmsMunjane.h"
#include "sms/RecipientListModel.h"
#include "sms/SmsRules.h"
#include "sms/TxSMS.h"
#include "tests/Screenshot.h"
#include "tests/sms/SmsServiceFixture.h"
#include "core/ui/ProgressTerm.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QElapsedTimer>

namespace {

// Adds the window to the SMS fixture; server, home and prompts come from the base class.
class KVSmsMunjaneTest : public SmsServiceTest {
 protected:
  std::unique_ptr<TFormKVSmsMunjane> window;
  void SetUp() override {
    SmsServiceTest::SetUp();
    net::TransferOptions o = MunjaneExchange::transferOptions();
    // Longer than the longest scripted delay below, 600 ms, so a slow answer still counts as an
    // answer.
    o.answerTimeoutMs = 3000;
    window = std::make_unique<TFormKVSmsMunjane>(
        nullptr, std::make_shared<BackgroundHttpFormClient>(std::make_shared<CurlHttpFormClient>(o)));
  }
  void TearDown() override {
    // The window goes first, while the base fixture it was built on is still standing.
    window.reset();
    SmsServiceTest::TearDown();
  }
  // Sends by itself but leaves Unseen unset, so the window shows; compare unseenNotice.
  void noticeJob(const QString& message = QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]")) {
    TxSMS job;
    job.Mode = "P";
    job.Name1 = QStringLiteral("알림이");
    job.Phone1 = "010-2000-0001";
    job.Message = message;
    job.Sender = "02-777-5861";
    job.AutoSend = true;
    job.Execute();
  }
  // The absence notice of a call as the caller-ID log window hands it over.
  void unseenNotice(const QString& caller = "010-5555-0009") {
    TxSMS job;
    job.Mode = "P";
    job.Name1 = QStringLiteral("알림이");
    job.Phone1 = "010-2000-0001";
    job.Message = QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]");
    // The notice goes out under the caller's number, not under a fixed one as in noticeJob.
    job.Sender = caller;
    job.AutoSend = true;
    job.Unseen = true;
    job.Execute();
  }
  // Gives object names with titles, so a failed comparison names the window that came up.
  static QStringList visibleWindows() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) out << w->objectName() + " " + w->windowTitle();
    return out;
  }
  // Keeps the event loop running instead of sleeping, so a queued event or timer that would open a
  // window gets its chance to do so within the time.
  static void wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  std::vector<SmsFakeMessage> sentTo(const QString& number) const {
    std::vector<SmsFakeMessage> out;
    for (const auto& m : server.messages())
      if (m.to == number) out.push_back(m);
    return out;
  }
};

TEST_F(KVSmsMunjaneTest, IsTheServiceFiveWindowAndTakesAJob) {
  EXPECT_EQ(smsservices::window("J"), window.get());
  EXPECT_EQ(window->windowTitle(), QStringLiteral(" 문자메시지 ( 문자네2012 )"));
  EXPECT_TRUE(window->SpeedButtonLoad->isEnabled());  // saved messages and Excel lists
  EXPECT_TRUE(window->SpeedButtonExcel->isEnabled());
  noticeJob();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->xEditTo->Text(), "010-2000-0001");
  EXPECT_EQ(window->xEditFrom->Text(), "02-777-5861");
  EXPECT_EQ(window->GroupBoxBase->title(), QStringLiteral(" 전송정보 / office"));
  // The balance as read after the send: 100,000 less one SMS at 18.5.
  EXPECT_EQ(window->LabelCost->text(), "99,981");
  EXPECT_EQ(window->LabelDanga->text(), "18.5");
  // 99,981.5 / 18.5 is 5,404.4, shown as whole messages.
  EXPECT_EQ(window->LabelCount->text(), "5,404");
  // ASSERT, since the next line reads element 0 and must not run on an empty list.
  ASSERT_EQ(sentTo("010-2000-0001").size(), 1u);
  EXPECT_EQ(sentTo("010-2000-0001")[0].content, QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]"));
  EXPECT_TRUE(prompts->asked.empty());  // silent
  // The send has given the button back and dropped the silent flag, so the user's next click
  // behaves normally.
  EXPECT_TRUE(window->SpeedButtonSendOK->isEnabled());
  EXPECT_FALSE(window->logic().Silent);
}

TEST_F(KVSmsMunjaneTest, SilentEndsWithTheAutomaticSend) {
  server.answerNext("SendMsg_Proc.asp", "-3|x|0");
  noticeJob();
  EXPECT_TRUE(prompts->texts("ok").isEmpty());  // the automatic send's failure is not shown
  // A manual send afterwards tells its failure.
  server.answerNext("SendMsg_Proc.asp", "-3|x|0");
  // click() does nothing on a disabled button, so this also needs the automatic send to have
  // enabled it again.
  window->SpeedButtonSendOK->click();
  EXPECT_EQ(prompts->texts("ok"), QStringList{QStringLiteral("******** 전송실패(-3) 보유캐쉬 모자름 ****************")});
}

TEST_F(KVSmsMunjaneTest, AutomaticSendWhoseLoginFailsSendsAndShowsNothing) {
  window->show();  // already shown: the job does not log in again at showing
  // Changed after the showing, so the bad password is met by the automatic send and not by the
  // window's first log-in.
  account("office", "wrong");
  // Drops what the showing itself may have asked; the check below is about the job alone.
  prompts->asked.clear();
  noticeJob();
  EXPECT_TRUE(server.messages().empty());
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(KVSmsMunjaneTest, AJobArrivingMidSendWaitsAndAHeldClickStartsNothing) {
  // 1000 numbers make two batches of 500, so there is a first batch to interrupt and a second to
  // follow.
  window->setRecipients(numbers(1000));
  window->setRecipientBox(GroupMarkerText(1000));
  window->setMessage(QStringLiteral("단체 안내"));
  window->setSenderBox("02-555-1234");
  window->showWindow();
  SmsFakeScript slow;
  slow.kind = SmsFakeScript::Delay;
  // The timer below fires at 150 ms, well inside this 600 ms wait for the first answer.
  slow.delayMs = 600;
  server.script("SendGroupMsg_Proc.asp", slow);
  // Neither expected value is -1, so a timer that never fired fails the test.
  int countDuringSend = -1, waitingDuringSend = -1;
  QString toDuringSend;
  // Set before the click, because click() returns only when the whole send is over.
  QTimer::singleShot(150, [&] {
    noticeJob();                        // an absence notice while the first batch waits
    // The slot is called directly: click() on the button, disabled during the send, would never
    // reach it.
    window->SpeedButtonSendOKClick();   // a click held back during the send
    countDuringSend = window->Recipients().Count;
    waitingDuringSend = window->waitingJobs();
    toDuringSend = window->xEditTo->Text();
  });
  window->SpeedButtonSendOK->click();
  // The waiting job has not touched the list or the recipient box of the running send.
  EXPECT_EQ(countDuringSend, 1000);
  EXPECT_EQ(waitingDuringSend, 1);
  EXPECT_EQ(toDuringSend, GroupMarkerText(1000));
  EXPECT_EQ(groupPosts().size(), 2u);  // one send of two batches, not two sends
  EXPECT_EQ(server.messages().size(), 1000u);
  // The notice is taken once the send is over, and sent.
  QElapsedTimer t;
  // The loop ends as soon as the notice has arrived; five seconds is only the limit for a failure.
  t.start();
  while (sentTo("010-2000-0001").empty() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(sentTo("010-2000-0001").size(), 1u);
  EXPECT_EQ(window->xEditTo->Text(), "010-2000-0001");
  EXPECT_EQ(window->waitingJobs(), 0);
  EXPECT_TRUE(window->SpeedButtonSendOK->isEnabled());
}

TEST_F(KVSmsMunjaneTest, AJobArrivingWhileTheWindowLogsInAtItsShowingWaitsForTheFirst) {
  SmsFakeScript slow;
  slow.kind = SmsFakeScript::Delay;
  slow.delayMs = 500;
  server.script("Login_proc.asp", slow);  // the showing's log-in
  // Must be set first: the next line stays inside its own log-in for 500 ms, and this job comes in
  // at 150 ms.
  QTimer::singleShot(150, [&] { noticeJob(QStringLiteral("두번째")); });
  noticeJob(QStringLiteral("첫번째"));
  QElapsedTimer t;
  t.start();
  while (server.messages().size() < 2 && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  const auto sent = server.messages();
  ASSERT_EQ(sent.size(), 2u);
  // The second job neither overtakes the first nor replaces its text.
  EXPECT_EQ(sent[0].content, QStringLiteral("첫번째"));
  EXPECT_EQ(sent[1].content, QStringLiteral("두번째"));
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(KVSmsMunjaneTest, GroupSendFromAFilteredMemberTable) {
  CreateDataFolder(home.path());
  // The whole INI file is written anew, so the account has to be given again along with the
  // ServerName that points at the data folder.
  home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + home.path().toUtf8() + "\r\n[SMS]\r\nUser5ID=office\r\n"
                               "User5Pass=pw&1=2\r\nServer5=" + server.baseUrl().toLatin1() + "\r\n");
  DataSet members;
  OpenMemberTable(home.path(), members, false);
  // Of the six rows, 1, 4 and 5 are sent to. Row 3 falls to the filter, row 2 has a 02 number and
  // row 6 has none. Row 3 holds the same number as row 4 in another spelling; being filtered out,
  // it does not make row 4 a duplicate.
  struct Row {
    const char* number;
    const char* name;
    const char* mobile;
    const char* area;
  } rows[] = {{"1", "가나", "010-1111-2222", "A"}, {"2", "다라", "02-555-1234", "A"},
              {"3", "마바", "01033334444", "B"},   {"4", "사아", "010 3333 4444", "A"},
              {"5", "자차", "010-5555-6666", "A"}, {"6", "카타", "", "A"}};
  for (const Row& r : rows) {
    members.cursor().append();
    // The number is right-aligned in ten characters: "1" becomes nine blanks and a 1.
    members.setText("PJP01", QString::fromUtf8(r.number).rightJustified(10));
    members.setText("PJP03", QString::fromUtf8(r.name));
    members.setText("PJP05", QString::fromUtf8(r.mobile));
    members.setText("PJP02", QString::fromUtf8(r.area));
    members.cursor().unlockRecord();
  }
  members.cursor().setFilter("PJP02 = " + xbase::literal("A"));
  // The source reads from members and the job holds only a pointer to the source, so both have to
  // outlive Execute.
  DataSetRecordSource source(members);
  TxSMS job;
  job.Mode = "A";
  job.SourceTable = &source;
  // In mode A these two hold field names, read for each record; in mode P they hold the values
  // themselves.
  job.Name1 = "PJP03";
  job.Phone1 = "PJP05";
  job.Message = QStringLiteral("내일 작업 안내");
  job.Execute();
  EXPECT_EQ(window->xEditTo->Text(), GroupMarkerText(3));
  EXPECT_EQ(window->recipientList()->rowCount(), 3);
  // The name is padded: two Hangul syllables take four bytes in code page 949, and six blanks fill
  // it to ten.
  EXPECT_EQ(window->recipientList()->line(0), SmsListLine(" ", 1, "010-1111-2222", QStringLiteral("가나      ")));
  // The job brought no sender and no AutoSend, so nothing goes until this is filled in and the
  // button clicked.
  window->xEditFrom->SetText("02-555-1234");
  window->SpeedButtonSendOK->click();
  QStringList to;
  for (const auto& m : server.messages()) to << m.to;
  // However the table spells them, the numbers go out with hyphens and in table order.
  EXPECT_EQ(to, (QStringList{"010-1111-2222", "010-3333-4444", "010-5555-6666"}));
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("단체발송을 완료하였습니다 ( 3 )")));
}

TEST_F(KVSmsMunjaneTest, CounterKindSymbolsExclusionAndPhoto) {
  window->MemoMessage->setPlainText(QString(90, 'a'));
  EXPECT_EQ(window->LabelMessage->text(), "90");
  EXPECT_TRUE(window->RadioButtonSMS->isChecked());
  window->MemoMessage->setPlainText(QString(89, 'a') + "\n");
  EXPECT_EQ(window->LabelMessage->text(), "89");  // a trailing line break does not count
  // 89 letters, 2 for the break and 1 for the b give 92, past the 90 that still counts as an SMS.
  window->MemoMessage->setPlainText(QString(89, 'a') + "\nb");
  EXPECT_EQ(window->LabelMessage->text(), "92");  // a line break counts 2
  EXPECT_TRUE(window->RadioButtonMMS->isChecked());
  window->MemoMessage->setPlainText(QStringLiteral(" 안녕  "));
  // The symbol goes to the end of the text, after the outer blanks are dropped.
  window->xEditS[1]->click();
  EXPECT_EQ(window->MemoMessage->toPlainText(), QStringLiteral("안녕☎"));

  window->setRecipients(numbers(3));
  window->showWindow();
  // Rows count from 0 and entries from 1, so row 1 is entry 2.
  window->ListBoxNames->setCurrentIndex(window->recipientList()->index(1));
  window->PopUpDele->trigger();
  EXPECT_EQ(window->Recipients().entry(2).Mark, "x");
  EXPECT_EQ(window->Recipients().Excluded, 1);
  EXPECT_TRUE(window->recipientList()->line(1).startsWith("x    2)  "));
  // The same action takes the exclusion back, and the counter follows the mark.
  window->PopUpDele->trigger();
  EXPECT_EQ(window->Recipients().entry(2).Mark, " ");
  EXPECT_EQ(window->Recipients().Excluded, 0);

  home.write("photo.JPG", "x");
  // One answer only, so the file dialog of the second click below finds none and counts as
  // cancelled.
  prompts->fileAnswers = {home.path() + "/photo.JPG"};
  window->StaticTextPic->click();
  EXPECT_EQ(window->StaticTextPic->text(), QStringLiteral("사진첨부(1)"));
  EXPECT_TRUE(window->RadioButtonMMS->isChecked());
  EXPECT_EQ(window->snapshot().photo, home.path() + "/photo.JPG");
  window->StaticTextPic->click();  // cancelled
  EXPECT_EQ(window->StaticTextPic->text(), QStringLiteral("사진첨부"));
  // With the photo gone the kind falls back by itself, as the short text fits an SMS.
  EXPECT_TRUE(window->RadioButtonSMS->isChecked());
  EXPECT_EQ(window->snapshot().photo, QString());
}

TEST_F(KVSmsMunjaneTest, SavesTheMessageAmongTheSavedMessages) {
  CreateDataFolder(home.path());
  window->DataFolder = home.path();
  // Blanks and line breaks alone count as empty.
  window->MemoMessage->setPlainText(" \n");
  window->SpeedButtonSave->click();
  EXPECT_EQ(prompts->texts("ok"), QStringList{QStringLiteral("메시지창에 내용이 비워있으므로 저장이 안됩니다.")});
  window->MemoMessage->setPlainText(QStringLiteral(" 내일 작업 \n\n 7시 집합"));
  window->SpeedButtonSave->click();
  DataSet saved;
  OpenSmsTemplateTable(home.path(), saved, false);
  saved.cursor().first();
  ASSERT_FALSE(saved.cursor().eof());
  // The short text is built from the message: each line trimmed, the empty line dropped, the rest
  // joined by a comma.
  EXPECT_EQ(saved.trimmed("SMSMSG"), QStringLiteral("내일 작업,7시 집합"));
  EXPECT_EQ(saved.trimmed("SMSGRP"), QString());
  // The memo keeps the text as typed, blanks and empty line included, but with CR LF breaks and in
  // code page 949.
  const std::string memo = saved.cursor().getMemo("SMSMEM");
  EXPECT_EQ(cp949::decode(QByteArray(memo.data(), qsizetype(memo.size()))), QStringLiteral(" 내일 작업 \r\n\r\n 7시 집합"));
}

TEST_F(KVSmsMunjaneTest, KeepsTheMessageForTheNextShowing) {
  window->show();
  window->CheckBoxSave->setChecked(true);
  window->MemoMessage->setPlainText(QStringLiteral("첫 줄\n둘째 줄"));
  window->xEditHead->SetText(QStringLiteral("제목"));
  window->close();
  // Each line gets CR LF, the last one too; reading it back must not turn that into an extra empty
  // line.
  EXPECT_EQ(cp949::decode(home.read("LOG/KVSMSMSG.TXT")), QStringLiteral("첫 줄\r\n둘째 줄\r\n"));
  // Emptied by hand, so what appears after the next showing can only come from storage.
  window->MemoMessage->clear();
  window->xEditHead->Clear();
  window->show();
  window->FormShow();
  EXPECT_EQ(window->MemoMessage->toPlainText(), QStringLiteral("첫 줄\n둘째 줄"));
  // The title is not in the file compared above, which holds the two text lines only.
  EXPECT_EQ(window->xEditHead->Text(), QStringLiteral("제목"));
  // A missing file is an empty message.
  window->close();
  // Removed after close(), because closing writes the file.
  QFile::remove(home.path() + "/LOG/KVSMSMSG.TXT");
  window->MemoMessage->clear();
  window->show();
  window->FormShow();
  EXPECT_EQ(window->MemoMessage->toPlainText(), QString());
}

TEST_F(KVSmsMunjaneTest, ASecondRecipientWidensTheWindowAndGoesWithThatJobOnly) {
  TxSMS job;
  job.Mode = "P";
  job.Name1 = QStringLiteral("홍길동");
  job.Phone1 = "010-1234-5678";
  job.Message = QStringLiteral("왼쪽 메시지");
  job.Sender = "02-555-1234";
  job.SecondName = QStringLiteral("김철수");
  job.SecondPhone = "010-8765-4321";
  job.SecondMessage = QStringLiteral("오른쪽 메시지");
  job.SecondSender = "02-555-9999";
  // Without AutoSend this only fills the window; neither message goes out.
  job.Execute();
  EXPECT_EQ(window->width(), 968);
  EXPECT_TRUE(window->PanelRight->isVisible());
  EXPECT_TRUE(window->logic().HasSecondMessage);
  EXPECT_EQ(window->recipientList()->rowCount(), 2);
  keepScreenshot(*window, "sms-window-second.png");
  // A later job without a second recipient sends no right-hand message.
  TxSMS next;
  next.Mode = "P";
  next.Phone1 = "010-2222-3333";
  next.Message = "Hi";
  next.Sender = "0255";
  next.AutoSend = true;
  next.Execute();
  EXPECT_FALSE(window->logic().HasSecondMessage);
  // Exactly one message: neither the first job's text nor its right-hand one went along.
  ASSERT_EQ(server.messages().size(), 1u);
  EXPECT_EQ(server.messages()[0].to, "010-2222-3333");
  EXPECT_EQ(window->width(), 968);  // never narrowed by a job
}

// The largest list, sent under the progress window and stopped from it between two
// batches. With QV_SCREENSHOT_DIR set, the window and the progress window are saved
// there as PNG while the send runs.
TEST_F(KVSmsMunjaneTest, LargestListShowsProgressAndStopsOnRequest) {
  // At 18.5 each, 69,998 messages cost 1,294,963; the usual 100,000 would not cover them.
  server.setBalance("office", 2000000);
  SmsRecipients list = numbers(SmsRecipients::kMaxEntries);
  for (int i = 1; i <= list.Count; ++i) list.entry(i).Name = QStringLiteral("회원%1").arg(i);
  // Mark and counter are set together by hand; the duplicate is passed over, which leaves 69,998
  // to send.
  list.entry(3).Mark = "*";
  list.Duplicates = 1;
  window->setJobWidth(566);
  window->setRecipients(list);
  window->setRecipientBox(GroupMarkerText(list.Count));
  window->setMessage(QStringLiteral("[퀀벨라 인력] 내일(3/6) 오전 7시 현장 집합입니다.\r\n문의 02-555-1234"));
  window->setSenderBox("02-555-1234");
  window->showWindow();
  EXPECT_EQ(window->recipientList()->rowCount(), SmsRecipients::kMaxEntries);
  // The slowed batches give the 30 ms timer below time to look while an answer is still awaited.
  for (int i = 0; i < 6; ++i) {
    SmsFakeScript slow;
    slow.kind = SmsFakeScript::Delay;
    slow.delayMs = 120;
    server.script("SendGroupMsg_Proc.asp", slow);
  }
  QString progressText;
  bool buttonDisabled = false;
  // Once the first batch has gone: look, then stop from the progress window.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    TFormProgressTerm* progress = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TFormProgressTerm*>(w); p && p->isVisible()) progress = p;
    // No progress window yet, or its count still starts with 0: nothing has gone, so look again at
    // the next tick.
    if (!progress || progress->LabelCnt->text().startsWith(QLatin1String("0 "))) return;
    // Stopped before the pictures and the click, so the timer cannot enter this part a second
    // time.
    watch.stop();
    progressText = progress->LabelCnt->text();
    buttonDisabled = !window->SpeedButtonSendOK->isEnabled();
    keepPicture(window->grab(), "sms-window-69999.png");
    keepPicture(progress->grab(), "sms-progress-69999.png");
    progress->BitBtnCancel->click();
  });
  watch.start(30);
  window->SpeedButtonSendOK->click();
  EXPECT_TRUE(buttonDisabled);
  EXPECT_TRUE(progressText.endsWith(QStringLiteral(" / 69998"))) << progressText.toStdString();
  const int sent = int(server.messages().size());
  EXPECT_GT(sent, 0);
  // One entry is the duplicate, hence the 1 taken off.
  EXPECT_LT(sent, SmsRecipients::kMaxEntries - 1);
  // The stop is obeyed between batches, so only whole batches of 500 have gone.
  EXPECT_EQ(sent % 500, 0);
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("단체발송을 중단하였습니다 ( 69998 )")));
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("사용자가 작업을 중단시켰습니다.")));
  // Sent entries are marked x and counted as excluded, which keeps them out of a repeat.
  EXPECT_EQ(window->Recipients().Excluded, sent);
  EXPECT_TRUE(window->recipientList()->line(0).startsWith("x"));
  EXPECT_TRUE(window->SpeedButtonSendOK->isEnabled());
}

}  // namespace

TEST_F(KVSmsMunjaneTest, TheAbsenceNoticeGoesWithoutAWindowAndLeavesNothingForTheNextMessage) {
  unseenNotice();
  ASSERT_EQ(sentTo("010-2000-0001").size(), 1u);
  EXPECT_EQ(sentTo("010-2000-0001")[0].content, QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]"));
  EXPECT_EQ(sentTo("010-2000-0001")[0].from, "010-5555-0009");
  // No window comes up, now or a few seconds later.
  wait(1500);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(visibleWindows(), QStringList{});
  EXPECT_TRUE(prompts->asked.empty());
  // The window holds nothing of the notice.
  EXPECT_EQ(window->MemoMessage->toPlainText(), QString());
  EXPECT_EQ(window->xEditTo->Text(), QString());
  EXPECT_EQ(window->xEditFrom->Text(), QString());
  EXPECT_EQ(window->recipientList()->rowCount(), 0);

  // The next message to the caller (F10 of the call log) starts from the caller alone.
  TxSMS reply;
  // Message and sender are left unset, so anything found in those boxes would be a remainder of
  // the notice.
  reply.Mode = "P";
  reply.Name1 = QStringLiteral("김철수");
  reply.Phone1 = "010-5555-0009";
  reply.Execute();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->xEditTo->Text(), "010-5555-0009");
  EXPECT_EQ(window->MemoMessage->toPlainText(), QString());
  EXPECT_EQ(window->xEditFrom->Text(), QString());
  ASSERT_EQ(window->recipientList()->rowCount(), 1);
  EXPECT_TRUE(window->recipientList()->line(0).contains("010-5555-0009"));
  // Still the one notice from before; opening the reply sent nothing.
  EXPECT_EQ(sentTo("010-2000-0001").size(), 1u);
  EXPECT_TRUE(sentTo("010-5555-0009").empty());
}

TEST_F(KVSmsMunjaneTest, ANoticeWhileTheUserWritesAMessageGoesAtOnceAndLeavesHisMessageAsItWas) {
  TxSMS mine;
  mine.Mode = "P";
  mine.Name1 = QStringLiteral("홍길동");
  mine.Phone1 = "010-1234-5678";
  mine.Message = QStringLiteral("내일 작업 안내");
  mine.Sender = "02-555-1234";
  mine.Execute();
  ASSERT_TRUE(window->isVisible());
  window->xEditHead->SetText(QStringLiteral("작업안내"));
  window->RadioButtonS1->setChecked(true);  // his message is to go tomorrow morning
  // The notice has to go without this reservation and yet leave both boxes standing.
  window->xEditDate->SetText("2026.03.06");
  window->xEditTime->SetText("08:00");
  window->ListBoxNames->setCurrentIndex(window->recipientList()->index(0));

  unseenNotice();
  ASSERT_EQ(sentTo("010-2000-0001").size(), 1u);
  EXPECT_EQ(sentTo("010-2000-0001")[0].reserve, QString());  // at once, not at his reservation
  EXPECT_TRUE(sentTo("010-1234-5678").empty());
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->MemoMessage->toPlainText(), QStringLiteral("내일 작업 안내"));
  EXPECT_EQ(window->xEditHead->Text(), QStringLiteral("작업안내"));
  EXPECT_EQ(window->xEditTo->Text(), "010-1234-5678");
  EXPECT_EQ(window->xEditFrom->Text(), "02-555-1234");
  EXPECT_TRUE(window->RadioButtonS1->isChecked());
  EXPECT_EQ(window->xEditDate->Text(), "2026.03.06");
  EXPECT_EQ(window->xEditTime->Text(), "08:00");
  ASSERT_EQ(window->recipientList()->rowCount(), 1);
  EXPECT_TRUE(window->recipientList()->line(0).contains(QStringLiteral("홍길동")));
  // He can go on typing: the notice has not left the text box locked.
  EXPECT_TRUE(window->MemoMessage->isEnabled());
}
