// SMS services 1 and 2 without their window, over the loopback servers: numbers in
// three parts, SMS parts of 88 bytes and their pause, log-in and result codes,
// balance, single and group sends, registration and the unavailable servers.

#include "core/lib/Cp949.h"
#include "platform/FakeSuremSmsServers.h"
#include "sms/SmsRules.h"
#include "sms/SuremService.h"
#include "tests/sms/SmsServiceFixture.h"

namespace {

// The service's texts break their lines with a lone carriage return, so expected texts are built
// with it too; "\n" or "\r\n" here would fail the comparisons.
const QString CR = QStringLiteral("\r");

// Each test drives a SuremService between two recorders: servers keeps the calls that go out and
// answers them with scripted codes, host keeps what the user would see. A test scripts codes or
// balances, sends a form, then compares both sides. The clock is fixed at the date and minute that
// SendForm fills in, so an unreserved form counts as "at once" and the date 2026.04.01 as later.
class SuremServiceTest : public ::testing::Test, protected TestEnvironment {
 protected:
  FakeSuremSmsServers servers;
  RecordingHost host;
  // Counts the waits between the parts of a cut SMS; service() hooks it in place of the real wait.
  int pauses = 0;

  void SetUp() override {
    appclock::install(std::make_unique<FixedClock>(kNow));
    // Account 1 reads the UserS keys and account 2 the UserM keys. Their balances and prices
    // differ too, so a mix-up of the two shows in the login name and in the labels.
    home.write("LOG/KVUSER.INI", "[SMS]\r\nUserSID=office\r\nUserSPass=pw1\r\nUserMID=second\r\nUserMPass=pw2\r\n");
    servers.addAccount("office", "pw1", 10000, 20);
    servers.addAccount("second", "pw2", 500, 25);
  }
  void TearDown() override { appclock::install(nullptr); }

  std::unique_ptr<SuremService> service(const QString& account = "1") {
    // Account is set before the log-in, which picks its keys by it. The hook captures the fixture,
    // so the service must not outlive the test; without the hook, each cut SMS would really wait a
    // second or more per pause.
    auto s = std::make_unique<SuremService>(host, servers);
    s->Account = account;
    s->PartPause = [this] { ++pauses; };
    return s;
  }
  std::unique_ptr<SuremService> loggedIn() {
    auto s = service();
    EXPECT_TRUE(s->LoginService(false));
    // Whatever the log-in showed is dropped, so a test sees only the texts of its own sends.
    host.shown.clear();
    return s;
  }
  // The recipient also stands as the list's first line, which is where a single send finds the
  // recipient's name.
  static SmsFormSnapshot form(const QString& to = "010-1234-5678", const QString& text = "Hello") {
    return ListedSendForm(to, text);
  }
  static SmsEntry entry(const QString& phone, const QString& mark = " ", const QString& name = {}) {
    return SmsEntryOf(phone, mark, name);
  }
};

// The servers take a number as three fields. Prefix and length decide the cut: 11 digits give
// 3+4+4, or 4+3+4 after "013"; 10 digits give 3+3+4; the 9 digits of "025551234" give 2+3+4. A
// short number leaves later fields short or empty, and a long one puts its surplus in the last
// field. Joined, the parts give the digits back in every case here, which later tests use to
// compare recipients.
TEST(SuremNumbers, SplitPhoneInThreeParts) {
  struct Case {
    const char* digits;
    QStringList parts;
  } cases[] = {
      {"01312345678", {"0131", "234", "5678"}},  // "013": 4 + 3 + the rest
      {"0131234", {"0131", "234", ""}},
      {"01012345678", {"010", "1234", "5678"}},
      {"0215551234", {"021", "555", "1234"}},
      {"025551234", {"02", "555", "1234"}},
      {"0312345", {"031", "234", "5"}},
      {"0101234567890", {"010", "123", "4567890"}},
      {"", {"", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SuremService::SplitPhone(QString::fromLatin1(c.digits)), c.parts) << c.digits;
}

// A Hangul character counts two bytes, so 87 letters and one Hangul make 89 and the character
// moves on whole instead of being halved. Line breaks cost nothing but stay in the part: 2 + 86 =
// 88 is still one part. An empty text gives no part at all, not one empty part.
TEST(SuremParts, TextsCutIntoPartsOf88Bytes) {
  const QString a88(88, 'a');
  struct Case {
    const char* what;
    QString text;
    QStringList parts;
  } cases[] = {
      {"88 bytes: one part", a88, {a88}},
      {"89 bytes: two parts", a88 + "b", {a88, "b"}},
      {"a Hangul character across byte 88 goes whole into the second part", QString(87, 'a') + QStringLiteral("가나"),
       {QString(87, 'a'), QStringLiteral("가나")}},
      {"line breaks are not counted", QStringLiteral("가") + "\r\n" + QString(86, 'b'), {QStringLiteral("가") + "\r\n" + QString(86, 'b')}},
      {"a line break at the cut is dropped", a88 + "\r\nnext", {a88, "next"}},
      {"empty", QString(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SuremService::SmsParts(c.text), c.parts) << c.what;
}

TEST_F(SuremServiceTest, LoginCodesAndTexts) {
  // Every log-in failure ends with this same advice, whatever its code.
  const QString tail = CR + CR + QStringLiteral("인터넷에 정상적으로 연결되는지 확인하시고") + CR +
                       QStringLiteral("{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요");
  // Code 5 has no text of its own and shows the general failure text. These refusals run before
  // the successful log-ins below because host is shared: buttonsEnabled starts false, so the check
  // proves that no failure switched the buttons on.
  struct Case {
    int code;
    QString text;
  } cases[] = {
      {21, QStringLiteral("***** 로그인: Connent 실패 ***********")},
      {22, QStringLiteral("***** 로그인: 데이터 Send 실패 **********")},
      {23, QStringLiteral("***** 로그인: Ack Receive 실패 **********")},
      {40, QStringLiteral("***** 로그인: SMS 서버 이상 **********")},
      {41, QStringLiteral("***** 로그인: 아이디 미등록 사용자 **********")},
      {99, QStringLiteral("***** 로그인: 패스워드가 틀립니다 **********")},
      {5, QStringLiteral("***** 로그인: 로그인을 실패하였습니다 **********")},
  };
  for (const Case& c : cases) {
    host.shown.clear();
    auto s = service();
    // A scripted code answers one log-in and is then used up; later log-ins are judged by account
    // and password.
    servers.loginCodes = {c.code};
    EXPECT_FALSE(s->LoginService(false));
    EXPECT_TRUE(s->LoginAttempted);
    EXPECT_FALSE(host.buttonsEnabled);
    EXPECT_EQ(host.shown, QStringList{c.text + tail}) << c.code;
  }
  // Account 1 and account 2: their keys and captions.
  host.shown.clear();
  auto one = service("1");
  EXPECT_TRUE(one->LoginService(true));
  EXPECT_EQ(servers.logins.last(), "office");
  EXPECT_EQ(host.caption, QStringLiteral(" 전송정보 / office"));
  EXPECT_EQ(host.windowCaption, QStringLiteral(" 문자메시지-슈어엠 (http://sms1.invalid)"));
  EXPECT_EQ(host.shown, QStringList{CR + QStringLiteral("로그인에 성공하였습니다.") + CR + CR});
  // The log-in also reads the balance: 10,000 at 20 each gives a count of 500.
  EXPECT_EQ(host.cost, "10,000");
  EXPECT_EQ(host.price, "20");
  EXPECT_EQ(host.count, "500");
  auto two = service("9");  // anything but "1" is account 2
  EXPECT_TRUE(two->LoginService(false));
  EXPECT_EQ(servers.logins.last(), "second");
  EXPECT_TRUE(host.windowCaption.startsWith(QStringLiteral(" 문자메시지-슈어엠2 (")));
}

TEST_F(SuremServiceTest, BalanceLabelsRoundTheCountButTheGroupCheckTakesTheWholeNumber) {
  auto s = loggedIn();
  // 100 / 19 = 5.26 shows 5 and 110 / 20 = 5.5 shows 6. A balance of 0 or a price of 0 leaves the
  // label blank, and the price of 0 must be caught before the division.
  struct Case {
    int balance, price;
    QString count;
  } cases[] = {{100, 19, "5"}, {110, 20, "6"}, {0, 20, ""}, {500, 0, ""}};
  for (const Case& c : cases) {
    servers.setBalance("office", c.balance);
    servers.setUnitPrice("office", c.price);
    s->ReadBalance();
    EXPECT_EQ(host.count, c.count) << c.balance << "/" << c.price;
  }
  // 110 at 20 shows 6, yet buys 5: a group of 6 is refused, one of 5 goes.
  servers.setBalance("office", 110);
  servers.setUnitPrice("office", 20);
  for (int i = 1; i <= 6; ++i) s->Recipients.add(entry(QStringLiteral("010-2000-%1").arg(i, 4, 10, QLatin1Char('0'))));
  host.shown.clear();
  // The marker text in the recipient field turns the form into a group send; the numbers then come
  // from Recipients. Six at 20 cost 120, more than the 110 there.
  s->SendFromForm(form(GroupMarkerText(6)));
  EXPECT_TRUE(servers.sms.isEmpty());
  EXPECT_EQ(host.shown, QStringList{QStringLiteral("단체발송 6건을 보내기에 잔액이 부족합니다") + CR +
                                    QStringLiteral("잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다")});
  // The mark makes the send skip the entry, while Excluded lowers the number the balance is
  // checked against, so both must change together. The marker still says 6, yet 6 - 1 = 5 fits the
  // balance.
  s->Recipients.entry(6).Mark = "x";
  s->Recipients.Excluded = 1;
  s->SendFromForm(form(GroupMarkerText(6)));
  EXPECT_EQ(servers.sms.size(), 5);
  // A unit price of 0: no count, no group send.
  servers.sms.clear();
  servers.setUnitPrice("office", 0);
  host.shown.clear();
  s->SendFromForm(form(GroupMarkerText(6)));
  EXPECT_TRUE(servers.sms.isEmpty());
  // With no price the number of affordable messages can't be worked out, so the refusal names the
  // unknown price, not a lack of balance.
  EXPECT_EQ(host.shown, QStringList{UnknownPriceText("SMS")});
}

TEST_F(SuremServiceTest, SmsResultCodesAndTexts) {
  // Code 1 is success. Code 12 stands for those without a text of their own and gets the general
  // failure text.
  struct Case {
    int code;
    QString text;
  } cases[] = {
      {1, QStringLiteral("SMS 전송을 완료하였습니다.")},
      {11, QStringLiteral("******** 전송실패: 전화번호이상 ****************")},
      {21, QStringLiteral("******** 전송실패: Connect 실패 ****************")},
      {23, QStringLiteral("******** 전송실패: 데이터 Send 실패 ****************")},
      {40, QStringLiteral("******** 전송실패: Ack Receive 실패 ****************")},
      {67, QStringLiteral("******** 전송실패: 잔액부족 ****************")},
      {68, QStringLiteral("******** 전송실패: 고객사 코드 이상 ****************")},
      {73, QStringLiteral("******** 전송실패: 미등록회원 ****************")},
      {77, QStringLiteral("******** 전송실패: 메시지의 내용이 없음 ****************")},
      {78, QStringLiteral("******** 전송실패: 전화번호에 문제가 있음 ****************")},
      {80, QStringLiteral("******** 전송실패: 이동통신사번호이상 ****************")},
      {82, QStringLiteral("******** 전송실패: 700, 800 금지업체 ****************")},
      {84, QStringLiteral("******** 전송실패: 예약일자이상 ****************")},
      {85, QStringLiteral("******** 전송실패: 호출 URL 이상 ****************")},
      {99, QStringLiteral("******** 전송실패: 데이타포맷오류 ****************")},
      {12, QStringLiteral("SMS 전송이 실패하였습니다.")},
  };
  auto s = loggedIn();
  for (const Case& c : cases) {
    host.shown.clear();
    servers.smsCodes = {c.code};
    s->SendFromForm(form());
    ASSERT_FALSE(host.shown.isEmpty()) << c.code;
    EXPECT_EQ(host.shown.first(), c.text) << c.code;
  }
  // The recipient goes only in parts, the sender both in parts and whole. The form does carry a
  // date and time, but without a reservation they go out as zeros.
  const SuremSmsCall& call = servers.sms.last().call;
  EXPECT_EQ(QStringList({call.recipient1, call.recipient2, call.recipient3}), QStringList({"010", "1234", "5678"}));
  EXPECT_EQ(QStringList({call.sender1, call.sender2, call.sender3}), QStringList({"02", "555", "1234"}));
  EXPECT_EQ(call.sender, "025551234");
  EXPECT_EQ(call.recipientName, QStringLiteral("홍길동"));
  EXPECT_EQ(call.date, "00000000");
  EXPECT_EQ(call.time, "000000");
}

TEST_F(SuremServiceTest, MmsResultCodesAndTexts) {
  // The MMS codes need their own table: 80 is a carrier number error for SMS but a telephone
  // number error for MMS, and 85 differs as well. A code without a text, such as 3, is shown in
  // brackets so that it can still be reported.
  struct Case {
    int code;
    QString text;
  } cases[] = {
      {1, QStringLiteral("MMS 전송을 완료하였습니다.")},
      {67, QStringLiteral("******** 전송실패: 잔액에러 ****************")},
      {69, QStringLiteral("******** 전송실패: 알수없는 시스템에러 ****************")},
      {70, QStringLiteral("******** 전송실패: 건수제한 ****************")},
      {73, QStringLiteral("******** 전송실패: 미등록 ID ****************")},
      {78, QStringLiteral("******** 전송실패: 파일경로오류 ****************")},
      {79, QStringLiteral("******** 전송실패: 파일열기오류 ****************")},
      {80, QStringLiteral("******** 전송실패: 전화번호 이상 ****************")},
      {84, QStringLiteral("******** 전송실패: 미등록 컨텐츠 TYPE ****************")},
      {85, QStringLiteral("******** 전송실패: 미지원 파일존재 ****************")},
      {3, QStringLiteral("MMS 전송이 실패하였습니다 (3)")},
  };
  auto s = loggedIn();
  for (const Case& c : cases) {
    host.shown.clear();
    servers.mmsCodes = {c.code};
    // Clearing smsSelected makes it an MMS even without a photo.
    SmsFormSnapshot f = form("010-1234-5678", QString(120, 'm'));
    f.smsSelected = false;
    f.title = QString(100, 't');
    f.reserveSelected = true;
    f.date = "2026.04.01";
    f.time = "09:30";
    s->SendFromForm(f);
    ASSERT_FALSE(host.shown.isEmpty()) << c.code;
    EXPECT_EQ(host.shown.first(), c.text) << c.code;
  }
  const SuremMmsCall& call = servers.mms.last().call;
  // A single MMS has the serial "0"; group sends number theirs from 1. The reservation is one
  // field of 14 digits with seconds 00, where an SMS has date and time apart.
  EXPECT_EQ(call.serial, "0");
  EXPECT_EQ(call.kind, "D");
  EXPECT_EQ(call.title, QString(90, 't'));  // the first 90 bytes
  EXPECT_EQ(call.reserve, "20260401093000");
  EXPECT_EQ(call.recipient, "01012345678");
}

TEST_F(SuremServiceTest, ACutSmsFailsWhenAnyPartFailsAndNamesThePart) {
  auto s = loggedIn();
  servers.smsCodes = {1, 67};  // the second of three parts is refused
  // 200 bytes are cut into 88 + 88 + 24. The first part is already out when the second is refused,
  // so the text must say how many went, or the user would send the whole message again.
  s->SendFromForm(form("010-1234-5678", QString(200, 'x')));
  EXPECT_EQ(servers.sms.size(), 2);  // nothing after the failed part
  ASSERT_FALSE(host.shown.isEmpty());
  EXPECT_EQ(host.shown.first(), QStringLiteral("******** 전송실패: 잔액부족 ****************") + CR + CR +
                                    QStringLiteral("문자를 3개로 나누어 보내던 중 2번째 문자가 전송되지 않았습니다.") + CR +
                                    QStringLiteral("앞의 1개는 이미 전송되었습니다."));
  // One pause, before the second part; the failure ends the send before another.
  EXPECT_EQ(pauses, 1);
  // All parts through: success, with a pause before every part but the first.
  host.shown.clear();
  pauses = 0;
  servers.sms.clear();
  // The scripted codes are used up by now, and a send without one succeeds.
  s->SendFromForm(form("010-1234-5678", QString(200, 'x')));
  EXPECT_EQ(servers.sms.size(), 3);
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(host.shown.first(), QStringLiteral("SMS 전송을 완료하였습니다."));
}

TEST_F(SuremServiceTest, ThePauseBetweenPartsLastsOneToTwoSeconds) {
  // Built without service() so that the real PartPause stays in place; this test therefore takes
  // the actual wait. 89 bytes make two parts and so exactly one pause.
  SuremService s(host, servers);
  s.Account = "1";
  ASSERT_TRUE(s.LoginService(false));
  s.SendFromForm(form("010-1234-5678", QString(89, 'y')));
  ASSERT_EQ(servers.sms.size(), 2);
  const qint64 gap = servers.sms[1].atMs - servers.sms[0].atMs;
  EXPECT_GE(gap, 1000);
  // The 100 ms above two seconds allow for the time of the calls themselves.
  EXPECT_LE(gap, 2100);
}

TEST_F(SuremServiceTest, ChecksOfASend) {
  // Each change spoils one field of a good form. Exactly one text may appear, so a refusal must
  // end the send at once, and no call may reach the servers.
  const std::vector<SendCheck> checks = {
      {"blank sender", [](SmsFormSnapshot& f) { f.from = "  "; }, QStringLiteral("오류 : 보내는 사람 전화번호가 공백이면 안됩니다")},
      {"letters in the sender", [](SmsFormSnapshot& f) { f.from = "02-555-ABCD"; },
       QStringLiteral("오류 : 보내는 사람 전화번호는 숫자로 입력하세요 ( 02-555-ABCD )")},
      {"blank message", [](SmsFormSnapshot& f) { f.memo = " \r\n "; }, QStringLiteral("오류 : 보낼 메시지가 공백이면 안됩니다")},
      {"9 digits", [](SmsFormSnapshot& f) { f.to = "010-123-456"; }, QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다")},
      {"letters in the recipient", [](SmsFormSnapshot& f) { f.to = "010-1234-567a"; },
       QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다")},
      {"a past reservation that is no date", [](SmsFormSnapshot& f) {
         // February 30 is no date, so the refusal repeats date and time as typed; 10:20 comes from
         // the untouched form.
         f.reserveSelected = true;
         f.date = "2026.02.30";
       },
       QStringLiteral("오류 : 예약전송의 날짜와 시간이 올바르지 않습니다 ( 2026.02.30 10:20 )")},
  };
  auto s = loggedIn();
  ExpectRefusals(*s, host, form(), checks);
  EXPECT_TRUE(servers.sms.isEmpty());
  // Dashes and blanks go; a reserved date and time become eight and six digits.
  SmsFormSnapshot f = form(" 010 1234-5678 ");
  f.reserveSelected = true;
  f.date = "2026.04.01";
  f.time = "07:05";
  s->SendFromForm(f);
  ASSERT_EQ(servers.sms.size(), 1);
  EXPECT_EQ(servers.sms[0].call.recipient1 + servers.sms[0].call.recipient2 + servers.sms[0].call.recipient3, "01012345678");
  EXPECT_EQ(servers.sms[0].call.date, "20260401");
  EXPECT_EQ(servers.sms[0].call.time, "070500");
}

TEST_F(SuremServiceTest, AnMmsWhosePhotoIsGoneIsNotSent) {
  auto s = loggedIn();
  SmsFormSnapshot f = form("010-1234-5678", QString(120, 'm'));
  f.smsSelected = false;
  f.photo = home.path() + "/사진.jpg";
  s->SendFromForm(f);
  EXPECT_TRUE(servers.mms.isEmpty());
  EXPECT_EQ(host.shown, QStringList{QStringLiteral("오류 : 첨부된 사진파일을 찾을 수 없습니다") + CR + CR + f.photo});
  // Once the file is there the MMS carries it.
  home.write("사진.jpg", "JPEG");
  host.shown.clear();
  // The same form goes through now: only the file's presence has changed, and its path is handed
  // on as given.
  s->SendFromForm(f);
  ASSERT_EQ(servers.mms.size(), 1);
  EXPECT_EQ(servers.mms[0].call.photo, f.photo);
  EXPECT_EQ(host.shown.first(), QStringLiteral("MMS 전송을 완료하였습니다."));
}

TEST_F(SuremServiceTest, GroupSendPutsInNamesSkipsAndReports) {
  auto s = loggedIn();
  // Of the four entries only the blank marks are sent: "*" is a duplicate and "x" an excluded one.
  // The two counters are set by hand to agree with these marks.
  s->Recipients.add(entry("010-3000-0001", " ", QStringLiteral("가나 ")));
  s->Recipients.add(entry("010-3000-0001", "*", QStringLiteral("가나")));
  s->Recipients.add(entry("010-3000-0003", "x", QStringLiteral("다라")));
  s->Recipients.add(entry("016-300-0004", " ", QStringLiteral("마바")));
  s->Recipients.Duplicates = 1;
  s->Recipients.Excluded = 1;
  // Code 0 counts as sent here. Unlike a failed part of a cut SMS, the refused 11 is counted and
  // doesn't stop the group.
  servers.smsCodes = {0, 11};  // the second one sent is refused
  s->SendFromForm(form(GroupMarkerText(4), QStringLiteral(".NAME님 .DATE까지")));
  ASSERT_EQ(servers.sms.size(), 2);
  // The name goes into the text without its trailing blank, while recipientName keeps it. The
  // entry has no date, so .DATE becomes nothing.
  EXPECT_EQ(servers.sms[0].call.text, QStringLiteral("가나님 까지"));
  EXPECT_EQ(servers.sms[0].call.recipientName, QStringLiteral("가나 "));
  EXPECT_EQ(servers.sms[1].call.recipient1 + servers.sms[1].call.recipient2 + servers.sms[1].call.recipient3, "0163000004");
  ASSERT_FALSE(host.shown.isEmpty());
  // The 2 in brackets are the entries tried, the refused one included. Duplicates and errors get a
  // line each; the excluded entry isn't mentioned.
  EXPECT_EQ(host.shown.first(), QStringLiteral("SMS 전송을 완료하였습니다 ( 2 )") + CR +
                                    QStringLiteral("1개의 자료가 중복되어 발송에서 제외되었습니다") + CR +
                                    QStringLiteral("1개의 자료가 전송시에 오류가 발생하였습니다") + CR +
                                    QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다"));
  // MMS: the serial is the running number right-aligned in 5.
  host.shown.clear();
  SmsFormSnapshot f = form(GroupMarkerText(4), QStringLiteral("단체 MMS"));
  f.smsSelected = false;
  s->SendFromForm(f);
  ASSERT_EQ(servers.mms.size(), 2);
  EXPECT_EQ(servers.mms[0].call.serial, "    1");
  // The serial counts the messages sent, not list positions: the fourth entry gets 2 because two
  // were skipped.
  EXPECT_EQ(servers.mms[1].call.serial, "    2");
  EXPECT_TRUE(host.shown.first().startsWith(QStringLiteral("MMS 전송을 완료하였습니다 ( 2 )")));
}

TEST_F(SuremServiceTest, AskBeforeSendIsAskedAlsoWhenSilent) {
  // Written before the log-in so that the service reads ANSW=Y from the start; the file is
  // replaced whole, so account 1's keys are repeated.
  home.write("LOG/KVUSER.INI", "[SMS]\r\nUserSID=office\r\nUserSPass=pw1\r\nANSW=Y\r\n");
  auto s = loggedIn();
  s->Silent = true;
  prompts->yesNoAnswers = {false};
  EXPECT_FALSE(s->ConfirmSend());
  EXPECT_EQ(prompts->texts("yesno"), QStringList{QStringLiteral("확실히 전송하겠습니까 ?")});
}

TEST_F(SuremServiceTest, RegistrationOfTheServers) {
  // An empty path marks the class as unregistered. The SMS class stays registered, so the check
  // may register the MMS file only, with one text before and one after.
  servers.classes.insert(SuremSmsServers::kMmsProgId, QString());  // MMS server not registered
  auto s = service();
  s->CheckComServers();
  ASSERT_EQ(servers.registered.size(), 1);
  EXPECT_TRUE(servers.registered[0].endsWith("/MMSCall.DLL"));
  ASSERT_EQ(host.shown.size(), 2);
  EXPECT_EQ(host.shown[0], QStringLiteral("MMSCall.DLL 이 레지스터에 등록되어있지 않습니다.\r확인버튼을 누르면 레지스터 등록작업을 수행합니다."));
  EXPECT_TRUE(host.shown[1].endsWith(QStringLiteral("를 레지스터에 정상적으로 등록하였습니다.")));
  // The button asks about registered servers and registers again on Yes only.
  host.shown.clear();
  // By now both classes are registered, so both are asked about, SMS first. Yes registers
  // SMSCall.DLL again and No leaves the MMS one alone, which makes two registrations in total with
  // the earlier one.
  prompts->yesNoAnswers = {true, false};
  s->RegisterServersAgain();
  EXPECT_EQ(prompts->texts("yesno").size(), 2);
  EXPECT_TRUE(prompts->texts("yesno")[0].startsWith(QStringLiteral("SMSCall.DLL - 레지스터에 이미 등록되어있습니다.")));
  EXPECT_EQ(servers.registered.size(), 2);
  EXPECT_TRUE(servers.registered[1].endsWith("/SMSCall.DLL"));
}

TEST_F(SuremServiceTest, UnavailableServersAreToldOncePerRunAndNothingIsLoaded) {
  UnavailableSuremSmsServers none;
  SuremService s(host, none);
  s.Silent = true;  // an automatic send included
  // Four calls run into the missing servers, yet the text appears once, even with Silent set.
  // LoginAttempted stays false, unlike after a log-in that a server refused.
  EXPECT_FALSE(s.LoginService(false));
  s.CheckComServers();
  s.ReadBalance();
  EXPECT_FALSE(s.LoginService(false));
  EXPECT_EQ(host.shown, QStringList{none.unavailableText()});
  EXPECT_FALSE(s.LoginAttempted);
  // The registration button says the same each time it is pressed, and loads nothing.
  host.shown.clear();
  s.RegisterServersAgain();
  s.RegisterServersAgain();
  EXPECT_EQ(host.shown, QStringList({none.unavailableText(), none.unavailableText()}));
  // With no servers to register, the button must not ask its Yes/No questions either.
  EXPECT_TRUE(prompts->asked.empty());
}

}  // namespace
