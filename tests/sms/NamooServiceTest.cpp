// SMS service 3 without its window, over the loopback server: the 80-byte message
// form, log-in with the partner key, sends and their texts, group sends, balance,
// a missing server object and the unavailable server.

#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"
#include "platform/FakeNamooSmsCom.h"
#include "sms/NamooService.h"
#include "sms/SmsRules.h"
#include "tests/sms/SmsServiceFixture.h"

namespace {

const QString CR = QStringLiteral("\r");

// Gives the tests a fake server object whose state they can both prepare and inspect, and a host
// that records labels and texts. The account in the INI file and the one in the fake have to
// agree, or loggedIn() fails.
class NamooServiceTest : public ::testing::Test, protected TestEnvironment {
 protected:
  FakeNamooSmsCom com;
  RecordingHost host;

  void SetUp() override {
    // The installed clock is shared by the whole program, so TearDown takes it out again before
    // another test runs.
    appclock::install(std::make_unique<FixedClock>(kNow));
    home.write("LOG/KVUSER.INI", "[SMS]\r\nUserNID=office\r\nUserNPass=pw3\r\nServer3=www.namoo.test\r\n");
    // Password, cash and extra cash. Together with the unit price of 2 this gives the 500 messages
    // expected after a log-in.
    com.state().accounts.insert("office", {"pw3", 1000, 0});
    com.state().unitPrice = 2;
  }
  void TearDown() override { appclock::install(nullptr); }

  // Keeps the order the service needs: read the account, check the server object, create it, log
  // in. The texts are cleared at the end, so a test sees just what its own calls show. EXPECT is
  // used because ASSERT cannot leave a function that returns a value.
  std::unique_ptr<NamooService> loggedIn() {
    auto s = std::make_unique<NamooService>(host, com);
    s->ReadAccount();
    EXPECT_TRUE(s->CheckComServer());
    EXPECT_TRUE(s->CreateServer());
    EXPECT_TRUE(s->LoginService(false));
    host.shown.clear();
    return s;
  }
  static SmsFormSnapshot form(const QString& to = "010-1234-5678", const QString& text = "Hello") {
    return SendForm(to, text);
  }
};

// Each line is filled with blanks to a multiple of 16 bytes. "안녕" takes 4 bytes and gets 12
// blanks; the last line of 17 would be filled to 32, but the trimming at the end takes those
// blanks away again.
TEST(NamooForm, MessageFormAndItsFirst80Bytes) {
  const QString line16(16, 'a');
  const QStringList five{line16, line16, line16, line16, line16};
  const QString form = NamooService::MessageForm(five.join("\r\n"));
  EXPECT_EQ(ByteLength(form), 84);  // five times 16 and four line feeds
  // The line feeds count towards the 80 bytes, so the last four letters of the fifth line are
  // dropped.
  EXPECT_EQ(ByteLength(NamooService::CutToMessage(form)), 80);
  // Lines are filled to a multiple of 16 bytes; empty lines go; the end is trimmed.
  EXPECT_EQ(NamooService::MessageForm(QStringLiteral("안녕\r\n\r\n12345678901234567")),
            QStringLiteral("안녕") + QString(12, ' ') + "\n12345678901234567");
  // A Hangul character across byte 80 stays out whole.
  const QString straddling = QString(79, 'b') + QStringLiteral("가");
  // 79 letters and one two-byte syllable make 81 bytes. Cutting at 80 would leave half a
  // character, so the result stops at 79.
  EXPECT_EQ(NamooService::CutToMessage(straddling), QString(79, 'b'));
  EXPECT_TRUE(cp949::canEncode(NamooService::CutToMessage(straddling)));
}

TEST_F(NamooServiceTest, LoginWithThePartnerKey) {
  auto s = loggedIn();
  // Checked before the second log-in further down adds another entry.
  ASSERT_EQ(com.state().logins.size(), 1);
  EXPECT_EQ(com.state().logins[0], QStringLiteral("107|D1C47A20-3F8E-4B6D-A0E9-57B2C8F1E39A|office"));
  EXPECT_TRUE(s->LoginAttempted);
  EXPECT_TRUE(host.buttonsEnabled);
  EXPECT_EQ(host.caption, QStringLiteral(" 전송정보 / office"));
  // The balance after the log-in: cash 1000 at 2 each, no extra.
  EXPECT_EQ(host.cost, "1,000");
  EXPECT_EQ(host.price, "2");
  EXPECT_EQ(host.count, "500");
  // A refused log-in tells the server's code and text.
  com.state().loginAnswers = {false};
  host.shown.clear();
  // The same service logs in again, and the queued false makes the fake refuse it although the
  // account is right.
  EXPECT_FALSE(s->LoginService(false));
  EXPECT_EQ(host.shown, QStringList{QStringLiteral("201:아이디 또는 비밀번호 오류") + CR + CR +
                                    QStringLiteral("인터넷에 정상적으로 연결되는지 확인하시고") + CR +
                                    QStringLiteral("{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요")});
}

TEST_F(NamooServiceTest, SendsAndTheirTexts) {
  auto s = loggedIn();
  s->SendFromForm(form("010-1234-5678", QStringLiteral("오늘\r\n안내")));
  ASSERT_EQ(com.state().sends.size(), 1);
  const auto& sent = com.state().sends[0];
  // The fake receives digits only; the hyphens of the form are gone.
  EXPECT_EQ(sent.recipient, "01012345678");
  EXPECT_EQ(sent.sender, "025551234");
  // An empty reserve time marks an immediate send.
  EXPECT_EQ(sent.reserve, QString());
  // "오늘" is 4 bytes and is filled to 16. The last line stays as typed, because the end of the
  // message is trimmed.
  EXPECT_EQ(sent.text, QStringLiteral("오늘") + QString(12, ' ') + QStringLiteral("\n안내"));
  EXPECT_EQ(host.shown.first(),
            QStringLiteral("문자메시지 전송을 완료하였습니다.\r\r전송내역은 홈페이지(http://www.namoo.test)에서 확인이 가능합니다"));
  // Refused with a result object: its code and text.
  host.shown.clear();
  // The fields are whether there is a result object, its code and its text. Each queued refusal is
  // used up by one send.
  com.state().sendRefusals.push_back({true, 305, QStringLiteral("수신거부")});
  s->SendFromForm(form());
  EXPECT_EQ(host.shown.first(), QStringLiteral("******** 전송실패: 305-수신거부 ****************"));
  // Refused without one: the server's last error, not silence.
  host.shown.clear();
  com.state().sendRefusals.push_back({false, 0, {}});
  s->SendFromForm(form());
  ASSERT_FALSE(host.shown.isEmpty());
  EXPECT_EQ(host.shown.first(), QStringLiteral("******** 전송실패: -1-전송실패 ****************"));
  // Reserved: date and time as eight and four digits.
  SmsFormSnapshot reserved = form();
  reserved.reserveSelected = true;
  reserved.date = "2026.04.01";
  reserved.time = "08:15";
  s->SendFromForm(reserved);
  // 2026.04.01 and 08:15 are joined to twelve digits, without seconds.
  EXPECT_EQ(com.state().sends.last().reserve, "202604010815");
}

// The form of these lines takes 84 bytes with its four line feeds. It is cut and sent, not refused
// as too long.
TEST_F(NamooServiceTest, FiveLinesOf16BytesGoAsTheirFirst80Bytes) {
  auto s = loggedIn();
  const QString line16(16, 'z');
  s->SendFromForm(form("010-1234-5678", QStringList{line16, line16, line16, line16, line16}.join("\r\n")));
  ASSERT_EQ(com.state().sends.size(), 1);
  EXPECT_EQ(ByteLength(com.state().sends[0].text), 80);
  EXPECT_TRUE(com.state().sends[0].accepted);
}

TEST_F(NamooServiceTest, ChecksOfASend) {
  // Each entry holds a name, a change to a valid form and the text expected for it.
  const std::vector<SendCheck> checks = {
      {"blank sender", [](SmsFormSnapshot& f) { f.from = ""; }, QStringLiteral("오류 : 보낼사람 전화번호가 공백이면 안됩니다")},
      {"blank message", [](SmsFormSnapshot& f) { f.memo = "   "; }, QStringLiteral("오류 : 보낼 메시지가 공백이면 안됩니다")},
      // What goes is the first 80 bytes: blanks alone there are a blank message.
      {"blanks in the first 80 bytes", [](SmsFormSnapshot& f) { f.memo = QString(100, ' ') + "x"; },
       QStringLiteral("오류 : 보낼 메시지가 공백이면 안됩니다")},
      {"short recipient", [](SmsFormSnapshot& f) { f.to = "010-123"; }, QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다")},
  };
  auto s = loggedIn();
  ExpectRefusals(*s, host, form(), checks);
  // The checks come before the server object is used, so none of the refused forms reached it.
  EXPECT_TRUE(com.state().sends.isEmpty());
}

TEST_F(NamooServiceTest, GroupSendWithDuplicatesOptionAndEntryTexts) {
  auto s = loggedIn();
  SmsEntry a;
  a.Key = "K1";
  a.Phone = "010-4000-0001";
  a.Name = QStringLiteral("가");
  a.Mark = " ";
  // Same phone as the first entry. Both are sent while SkipDuplicates is off, so the mark set
  // below makes the difference and not the equal number.
  SmsEntry b = a;
  b.Key = "K2";
  b.Mark = "*";
  SmsEntry c = a;
  c.Key = "K3";
  c.Phone = "010-4000-0003";
  c.Name = QStringLiteral("다");
  s->Recipients.add(a);
  s->Recipients.add(b);
  s->Recipients.add(c);
  // The number the result text reports as left out; it is set here to match the single entry
  // marked "*".
  s->Recipients.Duplicates = 1;
  // Gets the key of the entry and its message, and what it returns is sent. The key in front shows
  // in the sent texts which entry each one was made for.
  s->OnEntryMessage = [](const QString& key, const QString& message) { return key + ":" + message; };
  // Duplicates option off: "*" entries go too, and no duplicate line.
  s->SkipDuplicates = false;
  // The marker text in the recipient field turns the send into a group send over Recipients.
  // ".NAME" is replaced by the name of each entry, so "가" yields "가님".
  s->SendFromForm(form(GroupMarkerText(3), QStringLiteral(".NAME님")));
  ASSERT_EQ(com.state().sends.size(), 3);
  EXPECT_EQ(com.state().sends[0].text, QStringLiteral("K1:가님"));
  EXPECT_EQ(com.state().sends[2].text, QStringLiteral("K3:다님"));
  EXPECT_EQ(host.shown.first(), QStringLiteral("문자메시지 전송을 완료하였습니다 ( 3 )") + CR + CR + CR +
                                    QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다"));
  // On: the "*" entry stays out.
  com.state().sends.clear();
  host.shown.clear();
  s->SkipDuplicates = true;
  s->SendFromForm(form(GroupMarkerText(3), QStringLiteral("안내")));
  // Three entries less the marked one.
  EXPECT_EQ(com.state().sends.size(), 2);
  EXPECT_TRUE(host.shown.first().contains(QStringLiteral("1개의 자료가 중복되어 발송에서 제외되었습니다")));
  // A unit price of 0 refuses the group send.
  com.state().sends.clear();
  host.shown.clear();
  // Without a price the cost of the group cannot be worked out, so the send is refused before the
  // first message and not part of the way through.
  com.state().unitPrice = 0;
  s->SendFromForm(form(GroupMarkerText(3), QStringLiteral("안내")));
  EXPECT_TRUE(com.state().sends.isEmpty());
  EXPECT_EQ(host.shown, QStringList{UnknownPriceText(QStringLiteral("문자메시지"))});
  s->ReadBalance();
  // The count label stays empty, as there is no price to divide by.
  EXPECT_EQ(host.count, QString());
}

TEST_F(NamooServiceTest, WithoutAServerObjectSendsBalanceAndPagesAreRefused) {
  com.state().filePresent = false;
  NamooService s(host, com);
  s.ReadAccount();
  // Silent does not hold back the text about the absent file, since nothing can be sent without
  // it.
  s.Silent = true;
  EXPECT_FALSE(s.CheckComServer());  // told even while silent
  ASSERT_EQ(host.shown.size(), 1);
  EXPECT_TRUE(host.shown[0].contains(QStringLiteral("\"NamooSMSCOM.DLL\" 파일이 있어야만 합니다")));
  s.Silent = false;
  host.shown.clear();
  s.SendFromForm(form());
  s.ReadBalance();
  s.OpenResultsPage();
  s.OpenChargingPage();
  EXPECT_FALSE(s.LoginService(false));
  // One text for each of the five calls above. A call that returned without a word would leave the
  // user believing that it worked.
  ASSERT_EQ(host.shown.size(), 5);
  for (const QString& text : host.shown)
    EXPECT_TRUE(text.startsWith(QStringLiteral("나무넷 문자서비스 서버(NamooSMSCOM.DLL)가 준비되지 않아 "))) << text.toStdString();
  EXPECT_TRUE(com.state().sends.isEmpty());
  EXPECT_TRUE(com.state().pages.isEmpty());
}

TEST_F(NamooServiceTest, PagesAndRegistration) {
  auto s = loggedIn();
  s->OpenResultsPage();
  s->OpenChargingPage();
  EXPECT_EQ(com.state().pages, (QStringList{"results:2012", "charging:2012"}));
  // With the file there but the class not registered, CheckComServer registers the DLL itself,
  // tells so and still succeeds.
  com.state().registeredClass.clear();
  EXPECT_TRUE(s->CheckComServer());
  ASSERT_EQ(com.state().registered.size(), 1);
  EXPECT_TRUE(com.state().registered[0].endsWith("/NamooSMSCOM.dll"));
  EXPECT_TRUE(host.shown.first().startsWith(QStringLiteral("NamooSMSCOM.dll 이 레지스터에 등록되어있지 않습니다.")));
  // The class is registered by now, so registering again is a question first. No leaves the number
  // of registrations at one.
  prompts->yesNoAnswers = {false};
  s->RegisterServerAgain();
  EXPECT_EQ(com.state().registered.size(), 1);  // registered: asked, No
  EXPECT_TRUE(prompts->texts("yesno")[0].startsWith(QStringLiteral("NamooSMSCOM - 레지스터에 이미 등록되어있습니다.")));
}

TEST_F(NamooServiceTest, UnavailableServerIsToldOncePerRun) {
  UnavailableNamooSmsCom none;
  NamooService s(host, none);
  s.ReadAccount();
  s.Silent = true;
  EXPECT_FALSE(s.CheckComServer());
  EXPECT_FALSE(s.CreateServer());
  s.SendFromForm(form());
  EXPECT_FALSE(s.CheckComServer());
  // Four calls meet the unavailable server, but its text appears once. Silent does not suppress
  // it, and the later calls fail without repeating it.
  EXPECT_EQ(host.shown, QStringList{none.unavailableText()});
}

}  // namespace
