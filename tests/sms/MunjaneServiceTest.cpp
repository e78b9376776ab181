/*
 * Runs MunjaneService against a scripted HTTP server and a recording host, and checks what reaches
 * the server as well as what the user is told. A typical test takes a service from loggedIn(),
 * queues an answer for one page, passes a form snapshot to SendFromForm, then reads host.shown and
 * server.messages(). An answer has to be queued before the call that fetches it; without one the
 * server replies by itself. The host, the server and the prompter live as long as the test, so the
 * table-driven loops clear what the previous case left behind.
 */
#include "core/lib/Cp949.h"
#include "sms/SmsRules.h"

#include <QFileInfo>
#include "tests/sms/SmsServiceFixture.h"

namespace {

class MunjaneServiceTest : public SmsServiceTest {};

// The texts shown to the user break their lines with a bare carriage return, so expected strings
// are joined with CR and not with a line feed.
const QString CR = QStringLiteral("\r");
// Follows the first line of the failed log-in texts below, so the cases spell out just that first
// line. The two leading CRs leave a blank line between them.
const QString kLoginTail = CR + CR + QStringLiteral("인터넷에 정상적으로 연결되는지 확인하시고") + CR +
                           QStringLiteral("{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서 아이디/패스워드를 확인하세요");

TEST_F(MunjaneServiceTest, LoginAnswersAndTheirTexts) {
  struct Case {
    QByteArray answer;
    bool ok;
    QString text;  // shown (empty: nothing)
    // LoginCid after the call. An answer with a bar replaces it, even a refused one: "2|" leaves
    // it empty. An answer without a bar does not touch it.
    QString cid;
  } cases[] = {
      {"1|C77", true, {}, "C77"},
      {"1|C7|x", true, {}, "C7|x"},  // everything after the first bar
      {"2|", false, QStringLiteral("***** 로그인(1) 아이디 또는 비밀번호를 다시 확인하세요 *********"), ""},
      {"3|", false, QStringLiteral("***** 로그인(2) 일시정지회원 *********"), ""},
      {"9|", false, QStringLiteral("***** 로그인(3) 시스템오류 *********"), ""},
      {"7|", false, QStringLiteral("***** 로그인(9) 로그인을 실패하였습니다 **********"), ""},
      {"<html>busy</html>", false, QStringLiteral("***** 로그인(0) 반환값 오류 <<html>busy</html>> *********"), "keep"},
      {"", false, QStringLiteral("***** 로그인(0) 반환값 오류 <> *********"), "keep"},
  };
  for (const Case& c : cases) {
    host.shown.clear();
    MunjaneService s(host, *http);
    // A marker that tells an untouched LoginCid from an emptied one; both would look the same if
    // it started out empty.
    s.LoginCid = "keep";
    server.answerNext("Login_proc.asp", c.answer);
    EXPECT_EQ(s.LoginService(false), c.ok) << c.answer.constData();
    // The host is shared by the cases, so the refused "2|" after two accepted answers also proves
    // that the buttons are switched off again, not merely left off.
    EXPECT_EQ(host.buttonsEnabled, c.ok);
    // The caption names the account even when the log-in was refused.
    EXPECT_EQ(host.caption, QStringLiteral(" 전송정보 / office"));
    EXPECT_EQ(s.LoginCid, c.cid);
    EXPECT_EQ(host.shown, c.text.isEmpty() ? QStringList() : QStringList{c.text + kLoginTail}) << c.answer.constData();
  }
  // The success box only when asked for.
  host.shown.clear();
  MunjaneService s(host, *http);
  // Nothing is queued here, so the server checks the fixture's account itself and accepts it.
  EXPECT_TRUE(s.LoginService(true));
  EXPECT_EQ(host.shown, QStringList{CR + QStringLiteral("로그인에 성공하였습니다.") + CR + CR});
}

// A blank value and a missing key take different ways: the blank one is stopped locally, the
// missing one is read as "_", which is not blank and therefore goes out to the server.
TEST_F(MunjaneServiceTest, BlankAccountIsRefusedBeforeAnyRequestAndAMissingKeySendsTheUnderscore) {
  account("", "pw");
  MunjaneService s(host, *http);
  // Switched on beforehand, because a refused answer from the server would switch the buttons off.
  // Finding them still on shows that the call returned before that step.
  host.buttonsEnabled = true;
  EXPECT_FALSE(s.LoginService(false));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(host.buttonsEnabled);  // left as they were
  ASSERT_EQ(host.shown.size(), 1);
  EXPECT_TRUE(host.shown[0].startsWith(QStringLiteral("오류 : 아이디/패스워드가 공백이면 안됩니다")));
  // Replaces the whole INI file, so the ID and password keys are gone and just the server address
  // remains. The same service object is used again, which shows that a log-in reads the account
  // afresh.
  home.write("LOG/KVUSER.INI", "[SMS]\r\nServer5=" + server.baseUrl().toLatin1() + "\r\n");
  EXPECT_FALSE(s.LoginService(false));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].body, "sid=_&spw=_");
}

// The fields are a flag, the balance, the SMS, LMS and MMS prices and the free count. In the first
// case 9250.4 loses its fraction and shows as "9,250", and 9250 / 18.5 gives the 500 sendable
// messages. The free count of 3 is not added.
TEST_F(MunjaneServiceTest, BalanceAnswersFillTheLabels) {
  struct Case {
    QByteArray answer;
    bool ok;
    QString cost, price, count;
    // 777 stands for a balance that was not touched, and 1 is what the prices and the free count
    // hold after a reading that failed. A zero SMS price fails the reading, yet the balance of 100
    // has already been taken over by then.
    double balance, sms, lms, mms;
    int free;
  } cases[] = {
      {"1|9250.4|18.5|45|110|3", true, "9,250", "18.5", "500", 9250, 18.5, 45, 110, 3},
      {"1|0|18|45|110|0", true, "0", "18", "", 0, 18, 45, 110, 0},
      {"1|100|0|45|110|0", false, "", "", "", 100, 1, 1, 1, 1},  // no SMS price
      {"0|0.00|0.00|0.00|0.00|0.00", false, "", "", "", 0, 1, 1, 1, 1},
      {"1|5000", false, "", "", "", 777, 1, 1, 1, 1},  // cut short: a field without its "|" is not read
      {"garbage", false, "", "", "", 777, 1, 1, 1, 1},  // no bar: balance kept
  };
  for (const Case& c : cases) {
    host.shown.clear();
    // A failed reading is expected to leave the labels empty, so the texts of the case before must
    // not remain.
    host.cost = host.price = host.count = QString();
    auto s = loggedIn();
    // Set after the log-in and right before the reading, so that a kept balance can be recognised.
    s->Balance = 777;
    server.answerNext("CashCheck_proc.asp", c.answer);
    s->ReadBalance();
    EXPECT_EQ(host.cost, c.cost) << c.answer.constData();
    EXPECT_EQ(host.price, c.price) << c.answer.constData();
    EXPECT_EQ(host.count, c.count) << c.answer.constData();
    EXPECT_EQ(s->Balance, c.balance) << c.answer.constData();
    EXPECT_EQ(s->PriceSMS, c.sms);
    EXPECT_EQ(s->PriceLMS, c.lms);
    EXPECT_EQ(s->PriceMMS, c.mms);
    EXPECT_EQ(s->FreeCount, c.free);
    EXPECT_EQ(host.shown, c.ok ? QStringList() : QStringList{QStringLiteral("현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오")});
  }
}

TEST_F(MunjaneServiceTest, BalanceBoxShowsEveryPriceAndNeverDividesByZero) {
  auto s = loggedIn();
  // ShowBalanceBox fetches the balance itself; no ReadBalance call is needed before it.
  server.answerNext("CashCheck_proc.asp", "1|12345|18.5|0|110|7");
  s->ShowBalanceBox();
  ASSERT_EQ(host.shown.size(), 1);
  // The counts are cut to whole messages: 12345 / 18.5 is 667.3 and shows 667, 12345 / 110 is
  // 112.2 and shows 112. A price of 0 shows "-" in place of a count, and prices under 1 have no
  // leading zero.
  EXPECT_EQ(host.shown[0], QStringLiteral("사용 가능한 금액 : 12,345    무료 건수 : 7") + CR + CR +
                               QStringLiteral("   SMS 단가(가능건수) : 18.50 (667)") + CR + CR +
                               QStringLiteral("   LMS 단가(가능건수) : .00 (-)") + CR + CR +
                               QStringLiteral("   MMS 단가(가능건수) : 110.00 (112)"));
}

// Single sends: the answer decides the text.
TEST_F(MunjaneServiceTest, SingleSendAnswersAndTheirTexts) {
  // A lost answer says nothing about whether the message went, so the user is told that the
  // outcome is uncertain. The 404 case differs: there an answer did arrive, and it is told as a
  // plain failure, -21.
  SmsFakeScript drop;
  drop.kind = SmsFakeScript::Drop;
  drop.handle = true;  // the service took it; the answer is lost
  struct Case {
    // A function and not a ready answer, since scripts are to be queued when their case runs.
    // Queued while the table is built, they would be used up by earlier cases.
    std::function<void()> script;
    // The first text shown. "-5|odd" loses its reason because a field without its closing bar is
    // not read, "abc" counts as code 0, and an answer with no bar at all becomes -23 plus the
    // warning about an uncertain send.
    QString text;
    // The balance is read again after a failed send too, not just after a completed one.
    bool balanceRead;
  } cases[] = {
      {[] {}, QStringLiteral("SMS 전송을 완료하였습니다"), true},
      {[&] { server.answerNext("SendMsg_Proc.asp", "-3|x|0"); }, QStringLiteral("******** 전송실패(-3) 보유캐쉬 모자름 ****************"), true},
      {[&] { server.answerNext("SendMsg_Proc.asp", cp949::encode(QStringLiteral("-10|대출|0"))); },
       QStringLiteral("******** 전송실패(-10) 금지어필터링 : <대출> ***********"), true},
      {[&] { server.answerNext("SendMsg_Proc.asp", "-5|odd"); }, QStringLiteral("******** 기타전송실패(-5)  ****************"), true},
      {[&] { server.answerNext("SendMsg_Proc.asp", "-5|odd|0"); }, QStringLiteral("******** 기타전송실패(-5) odd ****************"), true},
      {[&] { server.answerNext("SendMsg_Proc.asp", "abc|def|0"); }, QStringLiteral("******** 기타전송실패(0) def ****************"), true},
      {[&] { server.answerNext("SendMsg_Proc.asp", "OK"); },
       QStringLiteral("******** 기타전송실패(-23)  ****************") + CR + CR + MunjaneService::UncertainSendText(), true},
      {[&] { server.script("SendMsg_Proc.asp", drop); }, MunjaneService::UncertainSendText(), true},
      {[&] { server.answerNext("SendMsg_Proc.asp", "bad", 404); }, QStringLiteral("******** 기타전송실패(-21) 접속오류 ****************"), true},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto s = loggedIn();
    host.shown.clear();
    // Comes after loggedIn, so that the requests counted below belong to the send and not to the
    // log-in.
    server.clearRecords();
    c.script();
    // A message of its own per case: one without an answer would be asked about again.
    s->SendFromForm(singleForm("010-1234-5678", QStringLiteral("Hello %1").arg(++n)));
    ASSERT_FALSE(host.shown.isEmpty());
    EXPECT_EQ(host.shown.front(), c.text);
    EXPECT_EQ(server.requests("CashCheck_proc.asp").size(), c.balanceRead ? 1u : 0u);
  }
}

TEST_F(MunjaneServiceTest, KindsOfASingleSend) {
  auto s = loggedIn();
  const QString photo = home.path() + "/a.JPG";
  home.write("a.JPG", "JPEG");
  // LMS: a long message with MMS chosen; the title is made from the first two lines.
  SmsFormSnapshot f = singleForm("010-1234-5678", QStringLiteral("첫줄 \r\n 둘째줄\r\n") + QString(100, QLatin1Char('x')));
  // With SMS not chosen, the photo decides the kind: none makes the long message an LMS, one makes
  // it an MMS.
  f.smsSelected = false;
  s->SendFromForm(f);
  // Both lines are trimmed and joined without a gap, so "첫줄 " and " 둘째줄" become "첫줄둘째줄". The made
  // title is also handed to the host, not just sent.
  EXPECT_EQ(host.title, QStringLiteral("첫줄둘째줄"));
  auto sent = server.messages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].kind, "LMS");
  EXPECT_EQ(sent[0].title, QStringLiteral("첫줄둘째줄"));
  EXPECT_EQ(host.shown.back(), QStringLiteral("LMS 전송을 완료하였습니다"));
  // MMS with a photo.
  f.photo = photo;
  s->SendFromForm(f);
  sent = server.messages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].kind, "MMS");
  EXPECT_EQ(server.uploadedFile(sent[1].file), "JPEG");
  EXPECT_EQ(host.shown.back(), QStringLiteral("MMS 전송을 완료하였습니다"));
  // A failed upload: -22, nothing sent.
  SmsFakeScript refused;
  // The upload page's answer begins with its result; a 2 there counts as a refusal, and the
  // message itself is then not sent without its photo.
  refused.body = "2|fail";
  server.script("csUpload.asp", refused);
  s->SendFromForm(f);
  // Still the two messages from above, as the records have not been cleared in between.
  EXPECT_EQ(server.messages().size(), 2u);
  EXPECT_EQ(host.shown.back(), QStringLiteral("******** 기타전송실패(-22) 사진첨부오류 ****************"));
  // Success with CheckBoxDown closes the window instead of reading the balance.
  server.clearRecords();
  // Without the photo the form is an LMS again, so no upload takes part in the closing check.
  f.photo.clear();
  f.closeAfterSend = true;
  s->SendFromForm(f);
  EXPECT_TRUE(host.closed);
  EXPECT_TRUE(server.requests("CashCheck_proc.asp").empty());
}

// The upload gets a file name made of digits in place of the Hangul one, and the extension is
// kept. The name begins with the fixed clock's date and minute, 2026.03.05 10:20 as 2603051020.
// The copy in DOC is still there after the send.
TEST_F(MunjaneServiceTest, KoreanPhotoPathIsCopiedToDocFirst) {
  auto s = loggedIn();
  home.write(QStringLiteral("사진/꽃.jpg"), "FLOWER");
  SmsFormSnapshot f = singleForm();
  f.smsSelected = false;
  // 95 bytes are more than an SMS takes, so the question whether a short message should really go
  // as MMS does not come up.
  f.memo = QString(95, QLatin1Char('a'));
  f.title = "T";
  f.photo = home.path() + QStringLiteral("/사진/꽃.jpg");
  s->SendFromForm(f);
  const auto uploads = server.requests("csUpload.asp");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_TRUE(uploads[0].body.contains("filename=\"2603051020312020.jpg\"")) << uploads[0].body.left(300).constData();
  EXPECT_TRUE(QFileInfo::exists(home.path() + "/DOC/2603051020312020.jpg"));
  EXPECT_EQ(server.messages().size(), 1u);
}

// The checks and questions before a send (answers through the scripted prompter).
TEST_F(MunjaneServiceTest, ChecksAndQuestionsBeforeASend) {
  const QString photo = home.path() + "/p.jpg";
  home.write("p.jpg", "JPEG");
  // Lengths count CP949 bytes: 46 Hangul syllables make 92 and are over the limit of 90, while 90
  // ASCII letters pass. The clock stands at 2026.03.05 10:20, so a form time of 10:21 asks whether
  // to reserve and 10:20 does not.
  struct Case {
    const char* what;
    // Changes one or two fields of a valid form, so a refusal can be traced to that change.
    std::function<void(SmsFormSnapshot&)> form;
    // Handed out in the order of the questions.
    std::deque<bool> answers;
    QStringList asked;    // questions in order
    QString shown;        // first OK text (empty: none expected beyond success)
    int messages;         // taken by the service
  } cases[] = {
      {"90 bytes go as SMS", [](SmsFormSnapshot& f) { f.memo = QString(90, 'a'); }, {}, {}, QStringLiteral("SMS 전송을 완료하였습니다"), 1},
      {"91 bytes with SMS chosen", [](SmsFormSnapshot& f) { f.memo = QString(91, 'a'); }, {}, {},
       QStringLiteral("SMS 문자전송 글자수(90)를 초과하였습니다"), 0},
      {"Korean counts two", [](SmsFormSnapshot& f) { f.memo = QString(46, QChar(0xAC00)); }, {}, {},
       QStringLiteral("SMS 문자전송 글자수(90)를 초과하였습니다"), 0},
      {"a later moment asks to reserve: No", [](SmsFormSnapshot& f) { f.time = "10:21"; }, {false},
       {QStringLiteral("바로 전송하지않고 2026.03.05 10:21 예약전송하시겠습니까 ?")}, {}, 0},
      {"a later moment asks to reserve: Yes", [](SmsFormSnapshot& f) { f.time = "10:21"; }, {true},
       {QStringLiteral("바로 전송하지않고 2026.03.05 10:21 예약전송하시겠습니까 ?")}, QStringLiteral("SMS 전송을 완료하였습니다"), 1},
      {"the same minute asks nothing", [](SmsFormSnapshot& f) { f.time = "10:20"; }, {}, {}, QStringLiteral("SMS 전송을 완료하였습니다"), 1},
      {"a past reservation goes as it stands", [](SmsFormSnapshot& f) { f.reserveSelected = true; f.date = "2026.03.01"; }, {}, {},
       QStringLiteral("SMS 전송을 완료하였습니다"), 1},
      {"an impossible reservation", [](SmsFormSnapshot& f) { f.reserveSelected = true; f.date = "2026.02.30"; }, {}, {},
       QStringLiteral("오류 : 예약전송의 날짜와 시간이 올바르지 않습니다 ( 2026.02.30 10:20 )"), 0},
      {"a photo with SMS: No", [&](SmsFormSnapshot& f) { f.photo = photo; }, {false},
       {QStringLiteral("사진을 보내려면 MMS를 체크해야합니다.  사진은 빼고 SMS로 보내겠습니까 ?")}, {}, 0},
      {"a short MMS without photo asks, and no ANSW question", [](SmsFormSnapshot& f) { f.smsSelected = false; }, {true},
       {QStringLiteral("90바이트 미만은 SMS로 전송하시면 금액이 저렴합니다. 확실히 MMS로 전송하겠습니까 ?")},
       QStringLiteral("LMS 전송을 완료하였습니다"), 1},
      {"sender of 3", [](SmsFormSnapshot& f) { f.from = "123"; }, {}, {}, QStringLiteral("오류 : 보내는 사람 전화번호를 4자리 이상 입력하세요"), 0},
      {"sender of 4", [](SmsFormSnapshot& f) { f.from = "1234"; }, {}, {}, QStringLiteral("SMS 전송을 완료하였습니다"), 1},
      {"sender of letters", [](SmsFormSnapshot& f) { f.from = QStringLiteral("발신자표시제한"); }, {}, {},
       QStringLiteral("오류 : 보내는 사람 전화번호는 숫자로 입력하세요 ( 발신자표시제한 )"), 0},
      {"blank message", [](SmsFormSnapshot& f) { f.memo = "  \r\n"; }, {}, {}, QStringLiteral("오류 : 보낼 메시지가 공백이면 안됩니다"), 0},
      {"recipient of 9", [](SmsFormSnapshot& f) { f.to = "010123456"; }, {}, {}, QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다"), 0},
      {"recipient of letters", [](SmsFormSnapshot& f) { f.to = "abcdefghijk"; }, {}, {}, QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다"), 0},
      {"recipient of 30 digits", [](SmsFormSnapshot& f) { f.to = QString(30, '1'); }, {}, {}, QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다"), 0},
      {"a character without CP949", [](SmsFormSnapshot& f) { f.memo = QStringLiteral("안녕 😀 €"); }, {}, {},
       QStringLiteral("오류 : 문자메시지로 보낼 수 없는 글자가 있습니다 : 😀") + CR + CR + QStringLiteral("이 글자를 지우거나 바꾼 후에 다시 전송하십시오"), 0},
      {"a missing photo", [&](SmsFormSnapshot& f) { f.smsSelected = false; f.photo = home.path() + "/gone.jpg"; }, {}, {},
       QStringLiteral("오류 : 첨부된 사진파일을 찾을 수 없습니다") + CR + CR + home.path() + "/gone.jpg", 0},
  };
  for (const Case& c : cases) {
    server.clearRecords();
    auto s = loggedIn();
    host.shown.clear();
    prompts->asked.clear();
    // Assigned as a whole, so answers the previous case did not use cannot leak into this one.
    prompts->yesNoAnswers = c.answers;
    SmsFormSnapshot f = singleForm();
    c.form(f);
    s->SendFromForm(f);
    // Compared even when no question is expected, so an unexpected one fails the case.
    EXPECT_EQ(prompts->texts("yesno"), c.asked) << c.what;
    // Answering No ends the send without any text. value(0) yields an empty string for an empty
    // list, where an index would be out of range.
    if (c.shown.isEmpty()) EXPECT_TRUE(host.shown.isEmpty()) << c.what << ": " << host.shown.value(0).toStdString();
    else EXPECT_EQ(host.shown.value(0), c.shown) << c.what;
    EXPECT_EQ(int(server.messages().size()), c.messages) << c.what;
  }
  // ANSW "Y" asks before sending.
  account("office", "pw&1=2", "ANSW=Y\r\n");
  auto s = loggedIn();
  prompts->asked.clear();
  prompts->yesNoAnswers = {false};
  // The form needs no other question, so the one asked comes from the ANSW setting.
  s->SendFromForm(singleForm());
  EXPECT_EQ(prompts->texts("yesno"), QStringList{QStringLiteral("확실히 전송하겠습니까 ?")});
}

TEST_F(MunjaneServiceTest, ReservedSendCarriesFourteenDigitsAndAnImmediateOneNone) {
  auto s = loggedIn();
  SmsFormSnapshot f = singleForm();
  s->SendFromForm(f);
  f.reserveSelected = true;
  f.date = "2026.03.06";
  f.time = "09:30";
  s->SendFromForm(f);
  const auto posts = server.requests("SendMsg_Proc.asp");
  ASSERT_EQ(posts.size(), 2u);
  // The field is missing altogether from an immediate send, not sent empty.
  EXPECT_FALSE(posts[0].body.contains("dSendDate"));
  // Date and time lose their punctuation and get 00 seconds: 2026.03.06 and 09:30 become 20260306
  // 0930 00.
  EXPECT_EQ(posts[1].formValue("dSendDate"), "20260306093000");
}

TEST_F(MunjaneServiceTest, SecondMessageGoesOnceAndALeftFailureIsStillTold) {
  auto s = loggedIn();
  // This flag, and not the filled right-hand fields, lets the second message go out.
  s->HasSecondMessage = true;
  SmsFormSnapshot f = singleForm();
  f.memoR = "Right";
  f.toR = "010-9999-8888";
  f.fromR = "0255";
  server.answerNext("SendMsg_Proc.asp", "-3|x|0");  // the left one is refused
  s->SendFromForm(f);
  EXPECT_EQ(host.shown, (QStringList{QStringLiteral("******** 전송실패(-3) 보유캐쉬 모자름 ****************"),
                                     QStringLiteral("SMS 전송을 완료하였습니다")}));
  // The refused left message does not count as taken, so the single entry is the right one.
  ASSERT_EQ(server.messages().size(), 1u);
  EXPECT_EQ(server.messages()[0].to, "010-9999-8888");
  // The flag is used up by the one send, although the left message failed.
  EXPECT_FALSE(s->HasSecondMessage);
  // The same form again, right-hand fields included. The text already went, so it is neither
  // repeated nor reported as left out.
  s->SendFromForm(f);  // later sends carry the left message only
  ASSERT_EQ(server.messages().size(), 2u);
  EXPECT_EQ(server.messages()[1].to, "010-1234-5678");
  EXPECT_EQ(host.shown.back(), QStringLiteral("SMS 전송을 완료하였습니다"));  // nothing more to tell
}

// HasSecondMessage stays unset here. Even a valid number in toR does not get the right-hand text
// sent, and the user has to learn that it stayed behind.
TEST_F(MunjaneServiceTest, ARightHandMessageWithoutASecondRecipientIsToldAsNotSent) {
  auto s = loggedIn();
  const struct {
    const char* what;
    QString toR;
  } cases[] = {{"no recipient on the right", QString()}, {"a number typed there by hand", "010-9999-8888"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.clearRecords();
    host.shown.clear();
    SmsFormSnapshot f = singleForm();
    f.memoR = QStringLiteral("오른쪽에 쓴 안내");
    f.toR = c.toR;
    f.fromR = "0255";
    s->SendFromForm(f);
    ASSERT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(server.messages()[0].to, "010-1234-5678");
    // The success of the left message is told first, the notice about the right one after it.
    ASSERT_EQ(host.shown.size(), 2);
    EXPECT_EQ(host.shown[0], QStringLiteral("SMS 전송을 완료하였습니다"));
    EXPECT_TRUE(host.shown[1].startsWith(QStringLiteral("오른쪽 메시지는 보내지 않았습니다."))) << host.shown[1].toStdString();
  }
  // A blank right-hand pane: nothing to tell.
  host.shown.clear();
  s->SendFromForm(singleForm());
  EXPECT_EQ(host.shown, QStringList{QStringLiteral("SMS 전송을 완료하였습니다")});
}

}  // namespace

TEST_F(MunjaneServiceTest, ABlankLmsTitleIsCutToWhatTheServiceTakes) {
  auto s = loggedIn();
  const struct {
    QString memo;
    QString title;  // as sent: at most 36 bytes, no character halved
  } cases[] = {
      // The two lines make 52 bytes; the first 36 end on a character.
      {QStringLiteral("오늘 현장 작업은 오전 일곱시에\r\n시작합니다 늦지 마세요\r\n") + QString(100, QLatin1Char('x')),
       QStringLiteral("오늘 현장 작업은 오전 일곱시에시작합")},
      // Three bytes of ASCII first: byte 36 is the first half of "작", which stays out.
      {QStringLiteral("1) 오늘 현장 작업은 오전 일곱시에\r\n시작합니다\r\n") + QString(100, QLatin1Char('x')),
       QStringLiteral("1) 오늘 현장 작업은 오전 일곱시에시")},
      {QStringLiteral("짧은 제목\r\n") + QString(100, QLatin1Char('x')), QStringLiteral("짧은 제목") + QString(27, QLatin1Char('x'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    server.clearRecords();
    SmsFormSnapshot f = singleForm("010-1234-5678", c.memo);
    // Each memo is longer than 90 bytes, so it goes as LMS without a question, and the empty title
    // makes the service build one.
    f.smsSelected = false;
    s->SendFromForm(f);
    // Checks the table itself: the expected titles take 36, 35 and 36 bytes. In the last case "짧은
    // 제목" takes 9, which leaves room for 27 of the 100 letters that form the second line.
    EXPECT_LE(cp949::encode(c.title).size(), MunjaneService::kTitleBytes);
    EXPECT_EQ(host.title, c.title);
    const auto sent = server.messages();
    ASSERT_EQ(sent.size(), 1u) << host.shown.back().toStdString();
    EXPECT_EQ(sent[0].title, c.title);
    EXPECT_EQ(host.shown.back(), QStringLiteral("LMS 전송을 완료하였습니다"));
  }
}
