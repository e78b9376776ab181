// The windows of SMS services 1 to 4 as a job meets them: the window the service
// number picks, widths, counters, kept messages and senders, a group send from the
// window, the unavailable servers. With QV_SCREENSHOT_DIR set, the three windows, the
// saved-message list and the Excel import are saved there as PNG.

#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/ui/xEdit.h"
#include "platform/FakeNamooSmsCom.h"
#include "platform/FakeSuremSmsServers.h"
#include "sms/KVSMSExcel.h"
#include "sms/KVSMSMessage.h"
#include "sms/KVSmsMSoftCall.h"
#include "sms/KVSmsNamooCall.h"
#include "sms/KVSmsSuremCall.h"
#include "sms/RecipientListModel.h"
#include "sms/SavedMessages.h"
#include "sms/SmsRules.h"
#include "sms/TxSMS.h"
#include "tests/Screenshot.h"
#include "tests/sms/SmsServiceFixture.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Holds one window for each kind of service, all alive at once, over the fake servers of services
// 1 to 3 and the local HTTP server of the base fixture for service 4. A test picks a service with
// settings() and starts a job with single(), or drives a window directly through its setters and
// showWindow().
class ServiceWindowsTest : public SmsServiceTest {
 protected:
  std::shared_ptr<FakeSuremSmsServers> surem = std::make_shared<FakeSuremSmsServers>();
  std::shared_ptr<FakeNamooSmsCom> namoo = std::make_shared<FakeNamooSmsCom>();
  std::unique_ptr<TFormKVSmsSuremCall> s;
  std::unique_ptr<TFormKVSmsNamooCall> n;
  std::unique_ptr<TFormKVSmsMSoftCall> m;

  void SetUp() override {
    // The base comes first, because home, server and http are used below. The accounts registered
    // with the fakes must match the IDs and passwords that settings() writes, or the logins fail.
    SmsServiceTest::SetUp();
    settings("1");
    surem->addAccount("office", "pw1", 10000, 20);
    surem->addAccount("second", "pw2", 500, 25);
    namoo->state().accounts.insert("office", {"pw3", 5000, 3});
    s = std::make_unique<TFormKVSmsSuremCall>(nullptr, surem);
    n = std::make_unique<TFormKVSmsNamooCall>(nullptr, namoo);
    m = std::make_unique<TFormKVSmsMSoftCall>(nullptr, http, std::make_shared<CurlFtpClient>());
  }
  // The windows go before the base is torn down, since they still use its HTTP client and its home
  // folder.
  void TearDown() override {
    m.reset();
    n.reset();
    s.reset();
    SmsServiceTest::TearDown();
  }
  // Replaces the whole file, so a test can change service halfway without losing the accounts. The
  // text in more lands at the end of the [SMS] section unless it opens a section of its own. The
  // service 4 password contains & and =, which have a meaning in form data, so a login works only
  // if they are encoded.
  void settings(const QByteArray& service, const QByteArray& more = {}) {
    home.write("LOG/KVUSER.INI", "[SMS]\r\nSMS=" + service +
                                     "\r\nUserSID=office\r\nUserSPass=pw1\r\nUserMID=second\r\nUserMPass=pw2\r\n"
                                     "UserNID=office\r\nUserNPass=pw3\r\nUser4ID=office\r\nUser4Pass=pw&1=2\r\nServer4=" +
                                     server.baseUrl().toLatin1() + "\r\n" + more);
  }
  static void single(const QString& sender = "02-777-5861", const QString& message = QStringLiteral("안내"),
                     bool second = false) {
    TxSMS job;
    job.Mode = "P";
    job.Name1 = QStringLiteral("홍길동");
    job.Phone1 = "010-1234-5678";
    job.Message = message;
    job.Sender = sender;
    // A second recipient fills the right half of the window, which is what makes a job wide in the
    // tests of the widths.
    if (second) {
      job.SecondName = QStringLiteral("김철수");
      job.SecondPhone = "010-8765-4321";
      job.SecondMessage = QStringLiteral("오른쪽");
      job.SecondSender = "02-555-9999";
    }
    job.Execute();
  }
};

TEST_F(ServiceWindowsTest, TheServiceNumberPicksTheWindowWithItsAccountAndWidth) {
  EXPECT_EQ(smsservices::window("S"), s.get());
  EXPECT_EQ(smsservices::window("N"), n.get());
  EXPECT_EQ(smsservices::window("M"), m.get());

  // The windows already exist when the number changes, so the choice has to be made when a job
  // runs and not when a window is built.
  settings("2");
  single();
  EXPECT_TRUE(s->isVisible());
  // Services 1 and 2 share one window and differ in the account. Service 2 logs in with UserMID,
  // here "second", and the cost label shows the 500 this account was registered with.
  EXPECT_EQ(s->service().Account, "2");
  EXPECT_EQ(surem->logins.last(), "second");
  EXPECT_TRUE(s->windowTitle().startsWith(QStringLiteral(" 문자메시지-슈어엠2 (")));
  EXPECT_EQ(s->xEditTo->Text(), "010-1234-5678");
  EXPECT_EQ(s->LabelCost->text(), "500");

  settings("3");
  single(QString(), QStringLiteral("안내"), true);
  EXPECT_TRUE(n->isVisible());
  // The job carries a second recipient, so the right panel opens and the window widens. The plain
  // job that follows must undo this on the same window object.
  EXPECT_EQ(n->width(), 766);
  EXPECT_TRUE(n->PanelRight->isVisible());
  single();
  EXPECT_EQ(n->width(), 563);  // a job's width narrows this window again

  settings("4");
  single(QString(), QStringLiteral("안내"), true);
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(m->width(), 759);
  EXPECT_EQ(m->GroupBoxBase->title(), QStringLiteral(" 전송정보 / office"));
  single();
  EXPECT_EQ(m->width(), 558);
}

TEST_F(ServiceWindowsTest, CountersOfServicesOneToThree) {
  // The border lies between 88 and 89 bytes: at 88 the text still goes as SMS, and one more letter
  // switches to MMS and turns the counter red.
  s->MemoMessage->setPlainText(QString(88, 'a'));
  EXPECT_EQ(s->LabelMessage->text(), "88");
  EXPECT_TRUE(s->RadioButtonSMS->isChecked());
  s->MemoMessage->setPlainText(QString(89, 'a'));
  EXPECT_TRUE(s->RadioButtonMMS->isChecked());
  EXPECT_EQ(s->LabelMessage->styleSheet(), "color: red;");
  // A photo does not switch the kind in this window.
  s->RadioButtonSMS->setChecked(true);
  home.write("p.jpg", "x");
  prompts->fileAnswers = {home.path() + "/p.jpg"};
  s->StaticTextPic->click();
  EXPECT_TRUE(s->RadioButtonSMS->isChecked());
  EXPECT_EQ(s->StaticTextPic->text(), QStringLiteral("사진첨부(1)"));

  const QString line16(16, 'z');
  // Line breaks count too: five lines of 16 bytes make 80, and the four breaks between them bring
  // the counter to 84, over the limit.
  n->MemoMessage->setPlainText(QStringList{line16, line16, line16, line16, line16}.join('\n'));
  EXPECT_EQ(n->LabelMessage->text(), QStringLiteral("84 / 80"));
  EXPECT_EQ(n->LabelMessage->styleSheet(), "color: red;");
  n->MemoMessage->setPlainText(QStringLiteral("짧은 글"));
  // Two Hangul, a blank and one more Hangul make 4 + 1 + 2 = 7 bytes.
  EXPECT_EQ(n->LabelMessage->text(), QStringLiteral("7 / 80"));  // the blanks that fill a line go at the end
  n->MemoMessage->setPlainText(QString(250, 'w'));
  // A text of 250 characters set from code is cut as well, so the limit does not depend on typing.
  EXPECT_EQ(n->MemoMessage->toPlainText().size(), TFormKVSmsNamooCall::kMemoCharacters);
  // Service 3 has no title, kind choice, photo, Excel list or list pop-up.
  for (QWidget* w : std::initializer_list<QWidget*>{n->GroupBox1, n->RadioButtonSMS, n->RadioButtonMMS,
                                                    n->StaticTextPic, n->SpeedButtonExcel, n->SpeedButtonManage})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_FALSE(n->ListBoxNames->actions().contains(n->PopUpDele));
  EXPECT_TRUE(n->SpeedButtonLoad->isEnabled());
  // "PACK": the text rewrapped into lines of 16 bytes.
  s->MemoMessage->setPlainText(QStringLiteral("  가나다라마바사아자차카  \n 타파하 "));
  s->StaticTextPack->click();
  // The blanks at the ends of the lines and the line break are dropped before the text is cut
  // anew. Eight Hangul fill the first 16 bytes, and the remaining six go to the second line.
  EXPECT_EQ(s->MemoMessage->toPlainText(), QStringLiteral("가나다라마바사아\n자차카타파하"));
}

TEST_F(ServiceWindowsTest, KeptMessagesComeBackAsWritten) {
  // Services 1/2: lines longer than 16 characters, small letters.
  s->showWindow();
  s->CheckBoxSave->setChecked(true);
  s->MemoMessage->setPlainText(QStringLiteral("a line of twenty ch.\nsecond Line"));
  s->xEditHead->SetText(QStringLiteral("제목"));
  // Closing is what writes the message to the INI file, and the next showWindow() reads it back.
  // Ticking the box alone stores nothing that this test could see.
  s->close();
  EXPECT_EQ(cp949::decode(home.read("LOG/KVSMSMSG.INI")).contains(QStringLiteral("SENDMESS002=KTJ")), true);
  // Both boxes are emptied while the window is closed, so the text checked below can come only
  // from the file and not from widgets that were never cleared.
  s->MemoMessage->clear();
  s->xEditHead->Clear();
  s->showWindow();
  EXPECT_EQ(s->MemoMessage->toPlainText(), QStringLiteral("a line of twenty ch.\nsecond Line"));
  EXPECT_EQ(s->xEditHead->Text(), QStringLiteral("제목"));
  EXPECT_TRUE(s->CheckBoxSave->isChecked());
  s->close();

  // Service 4: more than 250 lines come back as the first 250.
  QStringList lines;
  for (int i = 0; i < 260; ++i) lines << QStringLiteral("줄 %1 of a kept message").arg(i);
  m->showWindow();
  m->CheckBoxSave->setChecked(true);
  m->MemoMessage->setPlainText(lines.join('\n'));
  m->close();
  m->MemoMessage->clear();
  m->showWindow();
  EXPECT_EQ(m->MemoMessage->toPlainText(), lines.mid(0, 250).join('\n'));
  // Emptied and closed: the next showing leaves it empty.
  m->MemoMessage->clear();
  // The box is still ticked, so this close has to replace the 250 lines kept before. If an empty
  // text were skipped on closing, the old message would come back at the next showing.
  m->close();
  m->showWindow();
  EXPECT_EQ(m->MemoMessage->toPlainText(), QString());
  m->close();

  // Service 3: five lines, as typed (not in capitals, not cut to 16).
  n->showWindow();
  n->CheckBoxSave->setChecked(true);
  // The first line has 18 characters, so a cut to 16 would show, and its small letters would
  // reveal a change to capitals.
  n->MemoMessage->setPlainText(QStringLiteral("small letters here\n둘째 줄"));
  n->close();
  n->MemoMessage->clear();
  n->showWindow();
  EXPECT_EQ(n->MemoMessage->toPlainText(), QStringLiteral("small letters here\n둘째 줄"));
}

TEST_F(ServiceWindowsTest, ServiceThreeFillsOnlyABlankSenderBox) {
  // These senders are in KVSTRING.INI, which settings() does not touch, so the call below leaves
  // them in place.
  home.write("LOG/KVSTRING.INI", "[Namoo]\r\nSENDFROM=02-111-2222\r\nSENDFROMR=02-333-4444\r\n");
  settings("3");
  single("02-777-5861");  // the job's own sender stays
  EXPECT_EQ(n->xEditFrom->Text(), "02-777-5861");
  // This close stores the sender of the job over 02-111-2222. The box is then cleared so that the
  // next job, which brings no sender, finds it blank and has to take the stored one.
  n->close();
  n->xEditFrom->Clear();
  single(QString());  // no sender, no default: the remembered one
  EXPECT_EQ(n->xEditFrom->Text(), "02-777-5861");  // written at the close above
  // No job has filled the right sender box, so it shows the number from the INI file.
  EXPECT_EQ(n->xEditFromR->Text(), "02-333-4444");
  // A group job keeps its sender from then on: it is neither restored nor stored.
  n->close();
  n->setRecipients(numbers(2));
  // Set before the window is shown, since showing is when a remembered sender could be filled in
  // and closing is when the box would be stored. The file is checked after the close for that
  // reason.
  n->setKeepJobSender(true);
  n->setSenderBox("02-999-0000");
  n->setRecipientBox(GroupMarkerText(2));
  n->showWindow();
  EXPECT_TRUE(n->KeepJobSender);
  n->close();
  EXPECT_FALSE(cp949::decode(home.read("LOG/KVSTRING.INI")).contains("02-999-0000"));
}

TEST_F(ServiceWindowsTest, GroupSendFromTheServiceFourWindow) {
  settings("4");
  // A group send needs both parts: the numbers in the list and the marker text in the recipient
  // box, made for the same count.
  m->setRecipients(numbers(3));
  m->setRecipientBox(GroupMarkerText(3));
  m->setMessage(QStringLiteral("단체 안내"));
  m->setSenderBox("02-555-1234");
  m->showWindow();
  EXPECT_EQ(m->recipientList()->rowCount(), 3);
  m->SpeedButtonSendOK->click();
  // The messages are counted at the local server, so the sends really went through HTTP. The
  // button must be usable again afterwards, or a second send from the same window would be
  // impossible.
  EXPECT_EQ(server.messages().size(), 3u);
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("단체발송을 완료하였습니다 ( 3 )")));
  EXPECT_TRUE(m->SpeedButtonSendOK->isEnabled());
}

TEST_F(ServiceWindowsTest, AnAutomaticSendOfServicesOneAndTwo) {
  settings("1");
  TxSMS job;
  job.Mode = "P";
  job.Name1 = QStringLiteral("알림이");
  job.Phone1 = "010-2000-0001";
  job.Message = QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]");
  job.Sender = "02-777-5861";
  // AutoSend makes Execute() send by itself: no button is pressed here, yet the message arrives
  // and no prompt appears.
  job.AutoSend = true;
  job.Execute();
  ASSERT_EQ(surem->sms.size(), 1);
  EXPECT_EQ(surem->sms[0].call.text, QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]"));
  EXPECT_TRUE(prompts->asked.empty());
  // The quiet mode belongs to the one job. If it stayed on, a later send by hand from this window
  // would keep its messages to itself.
  EXPECT_FALSE(s->logic().Silent);
}

TEST_F(ServiceWindowsTest, UnavailableServersTellOnceAndSendNothing) {
  // The fixture's own windows for these services go first, so that the jobs below reach the two
  // built over unavailable servers.
  s.reset();
  n.reset();
  auto noSurem = std::make_shared<UnavailableSuremSmsServers>();
  auto noNamoo = std::make_shared<UnavailableNamooSmsCom>();
  TFormKVSmsSuremCall unavailableS(nullptr, noSurem);
  TFormKVSmsNamooCall unavailableN(nullptr, noNamoo);
  settings("1");
  // Three jobs, each with the window closed in between, may produce the notice once in all. The
  // exact one-element list fails both when it is missing and when it is repeated.
  for (int i = 0; i < 3; ++i) {
    TxSMS job;
    job.Mode = "P";
    job.Phone1 = "010-2000-0001";
    job.Message = "x";
    job.Sender = "0255";
    job.AutoSend = true;
    job.Execute();
    unavailableS.close();
  }
  EXPECT_EQ(prompts->texts("ok"), QStringList{noSurem->unavailableText()});
  EXPECT_FALSE(unavailableS.SpeedButtonSendOK->isEnabled());
  settings("3");
  // The notice of the first window is cleared away, so the list below holds what the service 3
  // window says and nothing else.
  prompts->asked.clear();
  for (int i = 0; i < 2; ++i) {
    single();
    unavailableN.close();
  }
  EXPECT_EQ(prompts->texts("ok"), QStringList{noNamoo->unavailableText()});
  // The registration button says it every time.
  unavailableS.SpeedButtonSystem->click();
  EXPECT_EQ(prompts->lastText(), noSurem->unavailableText());
}

TEST(SmsServers, LoopbackStandInsAreChosenByTheEnvironment) {
  // The environment belongs to the whole process, so the value found here is put back at the end
  // for the tests that run later.
  const QByteArray saved = qgetenv("QUORVELA_SMS");
  qunsetenv("QUORVELA_SMS");
  EXPECT_FALSE(CreateSuremSmsServers()->available());
  EXPECT_FALSE(CreateNamooSmsCom()->available());
  qputenv("QUORVELA_SMS", "loopback");
  // The created object lives until the end of this statement, so the cast pointer is compared with
  // null and not kept.
  EXPECT_NE(dynamic_cast<FakeSuremSmsServers*>(CreateSuremSmsServers().get()), nullptr);
  EXPECT_NE(dynamic_cast<FakeNamooSmsCom*>(CreateNamooSmsCom().get()), nullptr);
  if (saved.isNull()) qunsetenv("QUORVELA_SMS");
  else qputenv("QUORVELA_SMS", saved);
}

TEST_F(ServiceWindowsTest, Screenshots) {
  if (qEnvironmentVariable("QV_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "QV_SCREENSHOT_DIR not set";
  settings("1");
  single("02-777-5861", QStringLiteral("[퀀벨라 인력] 내일 오전 7시\n현장 정문에서 집합합니다.\n문의 02-555-1234"), true);
  keepScreenshot(*s, "sms-service-1-2.png");
  settings("3");
  {
    TxSMS job;
    job.Mode = "P";
    job.Name1 = QStringLiteral("홍길동");
    job.Phone1 = "010-1234-5678";
    job.Message = QStringLiteral("내일 작업은 우천으로\n취소되었습니다.");
    job.Sender = "02-555-1234";
    job.Execute();
  }
  keepScreenshot(*n, "sms-service-3.png");
  settings("4");
  m->setRecipients(numbers(40));
  m->setRecipientBox(GroupMarkerText(40));
  m->setMessage(QStringLiteral(".NAME님, 이번 달 노임이 입금되었습니다.\n확인 부탁드립니다."));
  m->setSenderBox("02-555-1234");
  m->showWindow();
  m->xEditHead->SetText(QStringLiteral("입금 안내"));
  keepScreenshot(*m, "sms-service-4.png");

  CreateDataFolder(home.path());
  // Replaces the INI file that settings() wrote, including its [SMS] section. This is possible
  // here because the service windows have already been captured, and the two windows that follow
  // need the data folder.
  home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + home.path().toUtf8() + "\r\n");
  {
    DataSet t;
    OpenSmsTemplateTable(home.path(), t, false);
    const char* texts[] = {"내일 작업 안내입니다.\r\n오전 7시까지 현장에 도착해 주세요.",
                           "★새해 복 많이 받으세요★\r\n올 한 해도 잘 부탁드립니다.",
                           "♣추석 명절♣\r\n풍성하고 즐거운 한가위 보내세요.",
                           "[작업안내]\r\n일시: 내일 오전 7시\r\n장소: 현장 정문\r\n준비물: 안전화, 장갑",
                           "우천으로 내일 작업이 취소되었습니다.",
                           "※작업 변경 안내※\r\n집합 시간이 오전 6시 30분으로 바뀌었습니다.",
                           "이번 달 노임이 입금되었습니다."};
    const char* groups[] = {"", "인사", "인사", "작업안내", "작업안내", "작업안내", "입금안내"};
    // The two arrays are read side by side, so groups[i] belongs to texts[i], and the count of 7
    // must change together with both.
    for (int i = 0; i < 7; ++i) {
      const QString memo = QString::fromUtf8(texts[i]);
      savedmessages::Append(t, QString::fromUtf8(groups[i]), savedmessages::OneLine(memo), memo);
    }
  }
  TFormKVSMSMessage list;
  list.show();
  keepScreenshot(list, "sms-saved-messages.png");
  list.reject();
  TFormKVSMSExcel excel;
  excel.show();
  keepScreenshot(excel, "sms-excel-import.png");
}

}  // namespace
