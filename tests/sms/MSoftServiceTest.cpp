// SMS service 4 without its window: the requests as they go out, the answers and
// their texts, balance and prices, single and group sends, the photo by FTP.

#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "platform/FtpClient.h"
#include "sms/FormBody.h"
#include "sms/MSoftService.h"
#include "sms/SmsRules.h"
#include "tests/FtpTestServer.h"
#include "tests/sms/SmsServiceFixture.h"

#include <QRegularExpression>

namespace {

// Message box texts break their lines with a lone carriage return, not CR LF, and the exact
// comparisons below depend on it.
const QString CR = QStringLiteral("\r");

// Here host takes the place of the window and records texts, labels and focus, server answers the
// web requests, and ftp receives the photos into ftpRoot.
class MSoftServiceTest : public SmsServiceTest {
 protected:
  TempDir ftpRoot;
  // Built from ftpRoot's path, so ftpRoot has to be declared above it. Members are built in order
  // and destroyed in reverse, so the folder also outlives the server.
  FtpTestServer ftp{ftpRoot.path(), {{"ftpuser", "pwd5827", "elradfmwMT"}}};
  CurlFtpClient ftpClient;

  void SetUp() override {
    SmsServiceTest::SetUp();
    // Started before the account is written, because the INI line for the FTP server holds the
    // port.
    ASSERT_TRUE(ftp.start());
    // The & and = in the password would break a form body if they went out unencoded.
    msoftAccount("office", "pw&1=2");
  }
  // Writes the whole INI file anew, replacing any earlier settings; more is added at the end,
  // after the [SMS] lines.
  void msoftAccount(const QByteArray& id, const QByteArray& pass, const QByteArray& more = {}) {
    home.write("LOG/KVUSER.INI", "[SMS]\r\nUser4ID=" + id + "\r\nUser4Pass=" + pass + "\r\nServer4=" +
                                     server.baseUrl().toLatin1() + "\r\nFtp4=127.0.0.1:" + QByteArray::number(ftp.port()) +
                                     "\r\n" + more);
  }
  // Gives a service that has logged in, then wipes the shown texts and the request records, so
  // each test counts its own requests from zero.
  std::unique_ptr<MSoftService> loggedIn() {
    auto s = std::make_unique<MSoftService>(host, *http, ftpClient);
    // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value and fit only void
    // functions.
    EXPECT_TRUE(s->LoginService(false));
    host.shown.clear();
    server.clearRecords();
    return s;
  }
  // The path has a blank, Hangul and two dots in the file name, which the upload and the stored
  // name must cope with.
  QString photo(const QByteArray& bytes = QByteArray(3000, 'p')) {
    home.write("사진 모음/photo.v1.JPG", bytes);
    return home.path() + QStringLiteral("/사진 모음/photo.v1.JPG");
  }
  // Puts both pages in one list, SendMsg first; the order is by page and not by time.
  std::vector<SmsFakeRequest> sends() const {
    auto a = server.requests("SendMsg_Proc.asp");
    const auto b = server.requests("SendMMS_Proc.asp");
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(MSoftServiceTest, RequestsGoOutAsTheServiceTakesThem) {
  auto s = loggedIn();
  s->Balance = 100000;
  // Each case changes a fresh singleForm and gives the exact bytes expected for the request line
  // and the body.
  struct Case {
    const char* what;
    std::function<void(SmsFormSnapshot&)> form;
    QByteArray line;  // the request line
    QByteArray body;
  } cases[] = {
      {"SMS reserved for 2025.03.01 09:30",
       [](SmsFormSnapshot& f) {
         // Date and time are joined for the body: 2025.03.01 and 09:30 become 2025-03-01+09%3a30,
         // with the dots turned to hyphens, the blank sent as + and the colon in lower-case hex.
         f.reserveSelected = true;
         f.date = "2025.03.01";
         f.time = "09:30";
       },
       "POST /sendmsg/SendMsg_Proc.asp HTTP/1.0",
       "sid=office&spw=pw%261%3d2&sRecv=010-1234-5678&sSend=02-555-1234&sContent=Hello&dSendDate=2025-03-01+09%3a30&sKind=SMS"},
      {"SMS at once", [](SmsFormSnapshot&) {}, "POST /sendmsg/SendMsg_Proc.asp HTTP/1.0",
       "sid=office&spw=pw%261%3d2&sRecv=010-1234-5678&sSend=02-555-1234&sContent=Hello&sKind=SMS"},
      {"LMS: the title with its line feed, encoded",
       [](SmsFormSnapshot& f) {
         // The outer blanks of the title are cut and a line feed is put behind it before encoding;
         // the text keeps its CR LF.
         f.smsSelected = false;
         f.title = QStringLiteral(" 안내 & 공지 ");
         f.memo = QStringLiteral("첫 줄\r\n둘째 줄");
       },
       "POST /sendmsg/SendMsg_Proc.asp HTTP/1.0",
       "sid=office&spw=pw%261%3d2&sTitle=" + EncodeFormValue(QStringLiteral("안내 & 공지\n")) +
           "&sRecv=010-1234-5678&sSend=02-555-1234&sContent=" + EncodeFormValue(QStringLiteral("첫 줄\r\n둘째 줄")) +
           "&sKind=LMS"},
  };
  // The records are not cleared between cases, so case n must find n requests, and the last one is
  // its own.
  size_t made = 0;
  for (const Case& c : cases) {
    prompts->yesNoAnswers = {true};  // an LMS under 90 bytes: "확실히 MMS로 전송하겠습니까 ?"
    SmsFormSnapshot f = singleForm();
    c.form(f);
    s->SendFromForm(f);
    const auto req = sends();
    ASSERT_EQ(req.size(), ++made) << c.what;
    const SmsFakeRequest& r = req.back();
    // The part up to the first CR LF is the request line; the headers after it are checked one by
    // one.
    EXPECT_EQ(r.raw.left(r.raw.indexOf("\r\n")), c.line) << c.what;
    EXPECT_EQ(r.body, c.body) << c.what;
    EXPECT_EQ(r.header("User-Agent"), MunjaneExchange::kUserAgent) << c.what;
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded") << c.what;
  }
  // The service took them: the title without its line feed, the text as typed.
  const auto taken = server.messages();
  // The server has decoded what it was sent, so these checks show that the encoding reads back to
  // the same text.
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].reserve, "2025-03-01 09:30");
  EXPECT_EQ(taken[2].title, QStringLiteral("안내 & 공지"));
  EXPECT_EQ(taken[2].content, QStringLiteral("첫 줄\r\n둘째 줄"));
}

TEST_F(MSoftServiceTest, SendAnswersAndTheirTexts) {
  SmsFakeScript drop;
  // The connection ends with no answer, so nobody can tell whether the message was taken; that
  // case has its own text, apart from the plain failures.
  drop.kind = SmsFakeScript::Drop;
  // 1 and 57 both count as success, 0 does not. Codes without a text of their own, and answers
  // that are no number, are quoted in brackets. A 404 is told apart as a server that cannot be
  // reached.
  struct Case {
    const char* what;
    std::function<void()> script;
    QString text;
  } cases[] = {
      {"1", [&] { server.answerNext("SendMsg_Proc.asp", "1"); }, QStringLiteral("SMS 전송을 완료하였습니다")},
      {"57", [&] { server.answerNext("SendMsg_Proc.asp", "57"); }, QStringLiteral("SMS 전송을 완료하였습니다")},
      {"-1", [&] { server.answerNext("SendMsg_Proc.asp", "-1"); }, QStringLiteral("******** 전송실패: 제목길이 36바이트 초과 ****************")},
      {"-2", [&] { server.answerNext("SendMsg_Proc.asp", "-2"); }, QStringLiteral("******** 전송실패: 아이디/비밀번호 일치하지 않음 ****************")},
      {"-3", [&] { server.answerNext("SendMsg_Proc.asp", "-3"); }, QStringLiteral("******** 전송실패: 보유캐쉬 모자름 ****************")},
      {"-4", [&] { server.answerNext("SendMsg_Proc.asp", "-4"); }, QStringLiteral("******** 전송실패: 날짜정보 글자수 오류 ***********")},
      {"-5", [&] { server.answerNext("SendMsg_Proc.asp", "-5"); },
       QStringLiteral("******** 전송실패: 단문 90바이트 초과 / 장문 2000바이트 초과 *************")},
      {"0", [&] { server.answerNext("SendMsg_Proc.asp", "0"); }, QStringLiteral("******** 전송실패: 알수없는 오류 (0)")},
      {"-9", [&] { server.answerNext("SendMsg_Proc.asp", "-9"); }, QStringLiteral("******** 전송실패: 알수없는 오류 (-9)")},
      {"not a number", [&] { server.answerNext("SendMsg_Proc.asp", "Error 404"); },
       QStringLiteral("******** 전송실패: 알수없는 오류 (Error 404)")},
      {"empty", [&] { server.answerNext("SendMsg_Proc.asp", ""); }, QStringLiteral("******** 전송실패: 알수없는 오류 ()")},
      {"no such page", [&] { server.answerNext("SendMsg_Proc.asp", "gone", 404); },
       QStringLiteral("******** 전송실패: 서버접속불능 *************")},
      {"no answer", [&] { server.script("SendMsg_Proc.asp", drop); }, UncertainSendText()},
  };
  // One service runs through all the cases, so a failure must not keep it from sending the next
  // time.
  auto s = loggedIn();
  for (const Case& c : cases) {
    host.shown.clear();
    c.script();
    s->SendFromForm(singleForm());
    ASSERT_FALSE(host.shown.isEmpty()) << c.what;
    // Only the first text is compared; the check leaves open whether others follow it.
    EXPECT_EQ(host.shown.first(), c.text) << c.what;
  }
}

TEST_F(MSoftServiceTest, LoginAnswers) {
  // Each refusal in the table ends with this advice, whatever its cause.
  const QString tail = CR + CR + QStringLiteral("인터넷에 정상적으로 연결되는지 확인하시고") + CR +
                       QStringLiteral("{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서 아이디/패스워드를 확인하세요");
  // Only the bare answer 1 logs in: 2 is a wrong id or password, 503 a server that cannot be
  // reached, and 7 or OK1 a general failure.
  struct Case {
    QByteArray answer;
    int status;
    bool ok;
    QString text;
  } cases[] = {
      {"1", 200, true, {}},
      {"2", 200, false, QStringLiteral("***** 로그인: 아이디 또는 비밀번호를 다시 확인하세요 *********")},
      {"down", 503, false, QStringLiteral("***** 로그인: 서버접속불능 *********")},
      {"7", 200, false, QStringLiteral("***** 로그인: 로그인을 실패하였습니다 **********")},
      {"OK1", 200, false, QStringLiteral("***** 로그인: 로그인을 실패하였습니다 **********")},
  };
  for (const Case& c : cases) {
    host.shown.clear();
    // A new service for each case, so an earlier log-in cannot carry over.
    MSoftService s(host, *http, ftpClient);
    server.answerNext("Login_proc.asp", c.answer, c.status);
    EXPECT_EQ(s.LoginService(false), c.ok) << c.answer.constData();
    // The host is shared by the cases, so a refusal must also turn off what the successful first
    // case turned on.
    EXPECT_EQ(host.buttonsEnabled, c.ok);
    EXPECT_EQ(host.shown, c.text.isEmpty() ? QStringList() : QStringList{c.text + tail}) << c.answer.constData();
  }
  EXPECT_EQ(server.requests("Login_proc.asp").back().body, "sid=office&spw=pw%261%3d2");
}

TEST_F(MSoftServiceTest, BalanceAndPricesFillTheLabels) {
  // The label rounds the count to the nearest whole: 50000 / 18 is 2,777.8 and shows 2,778, 100 /
  // 19 is 5.3 and shows 5, and 110 / 20 is 5.5 and shows 6. The balance box and the group check
  // cut down instead.
  struct Case {
    QByteArray balance, prices;
    QString shown;  // the message, if any
    QString cost, price, count;
  } cases[] = {
      {"50000", "18|45|110", {}, "50,000", "18", "2,778"},
      {"100", "19|45|110", {}, "100", "19", "5"},
      {"110", "20|45|110", {}, "110", "20", "6"},
      {"5000", "0|0|0", {}, "5,000", "", ""},  // no price known: no count
      {"5000", "18|45", QStringLiteral("문자 단가를 읽을 수 없습니다"), "5,000", "", ""},
      {"", "18|45|110", QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오"), "old", "old", "old"},
      {"abc", "18|45|110", QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오"), "old", "old", "old"},
      // Beyond what a 64-bit number holds: unknown, as an unreadable answer, and named.
      {"9999999999999999999", "18|45|110", QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오"), "old", "old",
       "old"},
      {"-9,999,999,999,999,999,999", "18|45|110", QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오"), "old",
       "old", "old"},
  };
  auto s = loggedIn();
  for (const Case& c : cases) {
    host.shown.clear();
    // A marker value: it stays when the service leaves a label alone, and differs from a label
    // cleared to empty.
    host.cost = host.price = host.count = "old";
    // Balance and prices come from separate pages, so both answers are queued before the one call
    // that reads them.
    server.answerNext("CashCheck_proc.asp", c.balance);
    server.answerNext("price_proc.asp", c.prices);
    s->ReadBalance();
    EXPECT_EQ(host.cost, c.cost) << c.balance.constData() << " " << c.prices.constData();
    EXPECT_EQ(host.price, c.price) << c.prices.constData();
    EXPECT_EQ(host.count, c.count) << c.prices.constData();
    if (c.shown.isEmpty()) {
      EXPECT_TRUE(host.shown.isEmpty()) << host.shown.join('|').toStdString();
    } else {
      ASSERT_EQ(host.shown.size(), 1) << c.balance.constData();
      EXPECT_TRUE(host.shown[0].startsWith(c.shown)) << host.shown[0].toStdString();
      // Only an unreadable balance that had some text is quoted. An empty answer has nothing to
      // quote, and in the price failure the balance itself was read.
      if (!c.balance.isEmpty() && c.cost == "old")
        EXPECT_TRUE(host.shown[0].endsWith(QStringLiteral("서버가 알려온 잔액 [%1]은(는) 읽을 수 없는 값입니다.")
                                               .arg(QString::fromLatin1(c.balance))))
            << host.shown[0].toStdString();
    }
  }
  // The balance box of such an answer shows no amount at all.
  host.shown.clear();
  server.answerNext("CashCheck_proc.asp", "9999999999999999999");
  server.answerNext("price_proc.asp", "18|45|110");
  s->ShowBalanceBox();
  ASSERT_EQ(host.shown.size(), 1);
  EXPECT_FALSE(host.shown[0].contains(QStringLiteral("사용 가능한 금액"))) << host.shown[0].toStdString();
  // A negative balance stands for unknown, so it cannot be mistaken for an empty account.
  EXPECT_TRUE(s->Balance < 0);
}

TEST_F(MSoftServiceTest, BalanceBox) {
  auto s = loggedIn();
  server.answerNext("CashCheck_proc.asp", "1000");
  // The MMS price is 0, by which nothing can be divided, so its count shows as a hyphen.
  server.answerNext("price_proc.asp", "18|45|0");
  s->ShowBalanceBox();
  ASSERT_EQ(host.shown.size(), 1);
  // The expected figures go through a mask as well, so their padding need not be spelled out
  // below.
  const auto mask = [](qint64 v, const char* m) { return FormatByMask(QString::number(v), QString::fromLatin1(m)); };
  // Counts are cut down to what the money buys: 1000 / 18 is 55.6 and gives 55, 1000 / 45 is 22.2
  // and gives 22.
  EXPECT_EQ(host.shown[0], QStringLiteral("사용 가능한 금액 : ") + mask(1000, "99,999,999") + CR + CR +
                               QStringLiteral("   SMS 건당 금액 : ") + mask(18, "99,999,999") +
                               QStringLiteral("      가능 건수 : ") + mask(55, "9,999,999") + CR + CR +
                               QStringLiteral("   LMS 건당 금액 : ") + mask(45, "99,999,999") +
                               QStringLiteral("      가능 건수 : ") + mask(22, "9,999,999") + CR + CR +
                               QStringLiteral("   MMS 건당 금액 : ") + mask(0, "99,999,999") +
                               QStringLiteral("      가능 건수 : -"));
}

TEST_F(MSoftServiceTest, GroupSendOneRequestPerEntryWithNamesPutIn) {
  server.setBalance("office", 10000);
  auto s = loggedIn();
  s->Recipients.clear();
  // The blanks behind this name are padding and must not show up in the message text.
  s->Recipients.add(entry("010-1000-0001", " ", QStringLiteral("홍길동    ")));
  s->Recipients.add(entry("010-1000-0001", "*", QStringLiteral("홍길동")));
  s->Recipients.add(entry("010-1000-0003", "x", QStringLiteral("제외")));
  s->Recipients.add(entry("010-1000-0004", " ", QStringLiteral("김철수")));
  s->Recipients.add(entry("010-1000-0005", " ", QStringLiteral("이영희")));
  // The counters are kept beside the marks, so the test sets both: five entries less one duplicate
  // and one excluded leave three to send.
  s->Recipients.Duplicates = 1;
  s->Recipients.Excluded = 1;
  // With handle set the server also takes the message as usual. The -3 queued after it is an
  // answer only, so entry 4 leaves a request but no message.
  SmsFakeScript first;
  first.body = "1";
  first.handle = true;
  server.script("SendMsg_Proc.asp", first);
  server.answerNext("SendMsg_Proc.asp", "-3");  // the second sent is refused
  s->SendFromForm(groupForm(QStringLiteral(".NAME님 안녕하세요")));
  const auto taken = server.messages();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].to, "010-1000-0001");
  EXPECT_EQ(taken[0].content, QStringLiteral("홍길동님 안녕하세요"));
  EXPECT_EQ(taken[1].to, "010-1000-0005");
  EXPECT_EQ(taken[1].content, QStringLiteral("이영희님 안녕하세요"));
  EXPECT_EQ(sends().size(), 3u);
  // Progress runs over all five entries, skipped ones included, while the text below speaks of the
  // 3 that were tried, the refused one among them.
  EXPECT_EQ(host.progressTotal, 5);
  ASSERT_FALSE(host.shown.isEmpty());
  EXPECT_EQ(host.shown[0], QStringLiteral("단체발송을 완료하였습니다 ( 3 )") + CR +
                               QStringLiteral("1개의 자료가 중복되어 발송에서 제외되었습니다") + CR +
                               QStringLiteral("1개의 자료가 전송시에 오류가 발생하였습니다") + CR +
                               QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다"));
  // Without ".NAME" or ".DATE" in capitals nothing is replaced; with it, any case is.
  server.clearRecords();
  // A finished send leaves the marks alone, so entry 1 is sent to again and its text is the first.
  s->SendFromForm(groupForm(QStringLiteral(".NAME .name님")));
  ASSERT_FALSE(server.messages().empty());
  EXPECT_EQ(server.messages()[0].content, QStringLiteral("홍길동 홍길동님"));
  server.clearRecords();
  s->SendFromForm(groupForm(QStringLiteral("모두 .name 안내")));
  ASSERT_FALSE(server.messages().empty());
  EXPECT_EQ(server.messages()[0].content, QStringLiteral("모두 .name 안내"));
}

TEST_F(MSoftServiceTest, AnAnswerThatIsNoNumberCountsAsAnError) {
  auto s = loggedIn();
  s->Recipients = numbers(3);
  // 0 and OK both count as errors; the third request gets the ordinary answer, which makes 2
  // errors out of 3.
  server.answerNext("SendMsg_Proc.asp", "0");
  server.answerNext("SendMsg_Proc.asp", "OK");
  s->SendFromForm(groupForm());
  ASSERT_FALSE(host.shown.isEmpty());
  EXPECT_TRUE(host.shown[0].contains(QStringLiteral("2개의 자료가 전송시에 오류가 발생하였습니다"))) << host.shown[0].toStdString();
}

TEST_F(MSoftServiceTest, AGroupThatStopsBeforeAnythingWentSaysSo) {
  auto s = loggedIn();
  s->Recipients = numbers(3);
  server.answerNext("SendMsg_Proc.asp", "x", 404);  // the service cannot be reached
  s->SendFromForm(groupForm());
  // With nothing sent there is nothing to mark, and a repeat starts from the same list.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(s->Recipients.entry(i).Mark, " ") << i;
  ASSERT_FALSE(host.shown.isEmpty());
  const QString said = host.shown[0];
  EXPECT_TRUE(said.startsWith(QStringLiteral("단체발송을 중단하였습니다"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("0개의 자료가 전송되었습니다"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("x로 표시"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("보낸 번호가 없으므로 목록은 그대로"))) << said.toStdString();
}

TEST_F(MSoftServiceTest, AnUnansweredRequestStopsTheGroupAndARepeatAsksBeforeItSendsItAgain) {
  auto s = loggedIn();
  s->Recipients = numbers(4);
  SmsFakeScript drop;
  drop.kind = SmsFakeScript::Drop;
  drop.handle = true;  // the service took it, the answer never came
  server.answerNext("SendMsg_Proc.asp", "1", 200);
  // Second in the queue, so it meets entry 2 after entry 1 has been answered.
  server.script("SendMsg_Proc.asp", drop);
  s->SendFromForm(groupForm());
  // Entries 3 and 4 were not tried: once an answer fails to come, the walk ends.
  EXPECT_EQ(sends().size(), 2u);
  EXPECT_EQ(s->Recipients.entry(1).Mark, "x");
  EXPECT_EQ(s->Recipients.entry(2).Mark, "?");  // it may have gone
  EXPECT_EQ(s->Recipients.entry(3).Mark, " ");
  // The ? entry is not counted as excluded; it waits for a decision at the next send.
  EXPECT_EQ(s->Recipients.Excluded, 1);
  ASSERT_FALSE(host.shown.isEmpty());
  const QString said = host.shown[0];
  // The 2 counts the sent entry and the doubtful one together.
  EXPECT_TRUE(said.startsWith(QStringLiteral("단체발송을 중단하였습니다 ( 2 )"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("1개의 자료가 전송되었습니다\r1개의 자료는 전송여부를 알 수 없습니다")))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("목록 2번은 서버의 응답이 없어")));
  EXPECT_TRUE(said.contains(QStringLiteral("보낸 번호 1개는 목록에 x로 표시")));
  EXPECT_TRUE(said.contains(QStringLiteral("전송여부를 알 수 없는 번호 1개는 목록에 ?로 표시")));

  // A repeat asks first; "no" sends only the rest.
  server.clearRecords();
  host.shown.clear();
  prompts->asked.clear();
  prompts->yesNoAnswers = {false};
  s->SendFromForm(groupForm());
  const QStringList asked = prompts->texts("yesno");
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(QStringLiteral("?로 표시된 번호 1개는"))) << asked[0].toStdString();
  QStringList to;
  for (const auto& m : server.messages()) to << m.to;
  // Entry 1 is kept out by its x, entry 2 by the answer just given.
  EXPECT_EQ(to, (QStringList{s->Recipients.entry(3).Phone, s->Recipients.entry(4).Phone}));
  EXPECT_EQ(s->Recipients.entry(2).Mark, "?");
  EXPECT_TRUE(host.shown[0].contains(QStringLiteral("?로 표시된 1개의 번호는 보내지 않았습니다"))) << host.shown[0].toStdString();

  // "yes" sends it on purpose (with the rest: a finished send marks nothing).
  server.clearRecords();
  prompts->yesNoAnswers = {true};
  s->SendFromForm(groupForm());
  to.clear();
  for (const auto& m : server.messages()) to << m.to;
  // Entry 1 is still missing: the x from the stopped send survives the later sends.
  EXPECT_EQ(to, (QStringList{s->Recipients.entry(2).Phone, s->Recipients.entry(3).Phone, s->Recipients.entry(4).Phone}));
  // This time the request was answered, which settles the doubt, and the mark goes back to a
  // blank.
  EXPECT_EQ(s->Recipients.entry(2).Mark, " ");
}

TEST_F(MSoftServiceTest, RefusalsDeepInALongGroupAreCountedAndTheWalkGoesOn) {
  auto s = loggedIn();
  // More entries than the walk hands its worker at once; the refusals come after
  // the first hand-over.
  s->Recipients = numbers(1200);
  SmsFakeScript ordinary;
  ordinary.kind = SmsFakeScript::Delay;  // no delay: the ordinary answer
  // 1099 ordinary answers come first in the queue, so the two bad ones meet exactly entries 1100
  // and 1101.
  for (int i = 1; i < 1100; ++i) server.script("SendMsg_Proc.asp", ordinary);
  server.answerNext("SendMsg_Proc.asp", "-3");    // entry 1100
  server.answerNext("SendMsg_Proc.asp", "busy");  // entry 1101: not a number
  s->SendFromForm(groupForm());
  const auto taken = server.messages();
  EXPECT_EQ(sends().size(), 1200u);
  ASSERT_EQ(taken.size(), 1198u);
  // taken counts from 0 and holds no refused message: index 1098 is entry 1099, and index 1099 is
  // already entry 1102.
  EXPECT_EQ(taken[1098].to, s->Recipients.entry(1099).Phone);
  EXPECT_EQ(taken[1099].to, s->Recipients.entry(1102).Phone);
  EXPECT_EQ(taken[1197].to, s->Recipients.entry(1200).Phone);
  // The send ran to its end, so neither the sent entries nor the two refused ones carry a mark.
  for (int i = 1; i <= 1200; ++i) ASSERT_EQ(s->Recipients.entry(i).Mark, " ") << i;
  ASSERT_FALSE(host.shown.isEmpty());
  // The empty line stands where the count of duplicates would be, as there are none.
  EXPECT_EQ(host.shown[0], QStringLiteral("단체발송을 완료하였습니다 ( 1200 )") + CR + CR +
                               QStringLiteral("2개의 자료가 전송시에 오류가 발생하였습니다") + CR +
                               QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다"));
}

TEST_F(MSoftServiceTest, AGroupStoppedMidSendSaysWhatItSentAndARepeatSendsTheRest) {
  auto s = loggedIn();
  const int n = 600;
  s->Recipients = numbers(n);
  SmsFakeScript slow;
  slow.kind = SmsFakeScript::Delay;
  slow.delayMs = 1;  // a few milliseconds each: the walk is under way when the stop is seen
  // Half the requests are slowed, which leaves time for the stop to be seen before all 600 have
  // gone.
  for (int i = 0; i < n / 2; ++i) server.script("SendMsg_Proc.asp", slow);
  // Asks the server's own record and ignores the number handed in, so the stop comes after at
  // least 50 messages.
  host.stopAt = [this](int) { return server.messages().size() >= 50; };
  s->SendFromForm(groupForm());
  // Not known beforehand: more requests may go between the fiftieth and the stop, so the checks
  // below work with k.
  const int k = int(server.messages().size());
  ASSERT_GE(k, 50);
  // With all 600 gone there would be no rest for the repeat to send.
  ASSERT_LT(k, n);
  // Every request that went was answered and taken; those entries, and only they,
  // are marked.
  EXPECT_EQ(int(sends().size()), k);
  // The walk goes in list order, so the marked entries are the unbroken run from 1 to k.
  for (int i = 1; i <= n; ++i) ASSERT_EQ(s->Recipients.entry(i).Mark, i <= k ? "x" : " ") << i;
  EXPECT_EQ(s->Recipients.Excluded, k);
  ASSERT_FALSE(host.shown.isEmpty());
  const QString said = host.shown[0];
  EXPECT_TRUE(said.startsWith(QStringLiteral("단체발송을 중단하였습니다 ( %1 )").arg(k))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("%1개의 자료가 전송되었습니다").arg(k))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("사용자가 작업을 중단시켰습니다."))) << said.toStdString();
  // Sent again: only the rest, from the first entry not sent.
  host.stopAt = nullptr;
  host.shown.clear();
  server.clearRecords();
  s->SendFromForm(groupForm());
  const auto rest = server.messages();
  ASSERT_EQ(int(rest.size()), n - k);
  EXPECT_EQ(rest.front().to, s->Recipients.entry(k + 1).Phone);
  EXPECT_EQ(rest.back().to, s->Recipients.entry(n).Phone);
  ASSERT_FALSE(host.shown.isEmpty());
  EXPECT_TRUE(host.shown[0].startsWith(QStringLiteral("단체발송을 완료하였습니다 ( %1 )").arg(n - k)))
      << host.shown[0].toStdString();
}

TEST_F(MSoftServiceTest, GroupBalanceCheckWithWholeNumbersAndUnknownPrices) {
  auto s = loggedIn();
  s->Recipients = numbers(3);
  server.setBalance("office", 53);  // 53 / 19 buys 2
  s->SendFromForm(groupForm());
  EXPECT_TRUE(sends().empty());
  ASSERT_EQ(host.shown.size(), 1);
  EXPECT_EQ(host.shown[0], QStringLiteral("단체발송 3건을 보내기에 잔액이 부족합니다") + CR + CR + QStringLiteral("SMS 가능건수 : ") +
                               FormatByMask("2", "9,999,999") + CR + CR +
                               QStringLiteral("잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다"));
  // A price the service did not give: refused, nothing divided by zero.
  host.shown.clear();
  // Enough money for three, so the refusal below is due to the price alone.
  server.setBalance("office", 100000);
  server.answerNext("price_proc.asp", "0|0|0");
  s->SendFromForm(groupForm());
  EXPECT_TRUE(sends().empty());
  ASSERT_EQ(host.shown.size(), 1);
  EXPECT_EQ(host.shown[0], UnknownPriceText("SMS"));
  // The balance as it stands now, read afresh: 57 buys 3.
  host.shown.clear();
  server.setBalance("office", 57);
  // A false old balance: the send would be refused if it relied on this value.
  s->Balance = 0;
  s->SendFromForm(groupForm());
  EXPECT_EQ(server.messages().size(), 3u);
}

// A group send that cannot start says why, and nothing goes out.
TEST_F(MSoftServiceTest, GroupRefusalsBeforeAnythingGoes) {
  // Both cases end with a single text and no send request, but for different reasons, one found in
  // the list and one in the balance read.
  struct Case {
    const char* what;
    bool allExcluded;
    QByteArray balance;  // the answer to the balance read before the send, when it is read
    QString shown;
  } cases[] = {
      {"every number left out", true, {},
       QStringLiteral("단체발송할 전화번호가 없습니다.") + CR + CR +
           QStringLiteral("목록의 번호가 모두 발송대상에서 제외(x)되었거나 중복(*)된 번호입니다.")},
      {"the balance cannot be read now", false, "abc",
       QStringLiteral("현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오") + CR + CR +
           QStringLiteral("잔액을 확인할 수 없어 단체발송을 하지 않았습니다.")},
  };
  auto s = loggedIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.shown.clear();
    server.clearRecords();
    s->Recipients = numbers(3);
    // Only the marks are set and not the Excluded counter, so the refusal has to come from the
    // entries themselves.
    if (c.allExcluded)
      for (int i = 1; i <= 3; ++i) s->Recipients.entry(i).Mark = "x";
    // Left unscripted in the first case, whose refusal does not depend on the balance.
    if (!c.balance.isEmpty()) server.answerNext("CashCheck_proc.asp", c.balance);
    s->SendFromForm(groupForm());
    EXPECT_TRUE(sends().empty());
    ASSERT_EQ(host.shown.size(), 1) << host.shown.join('|').toStdString();
    EXPECT_EQ(host.shown[0], c.shown);
  }
}

TEST_F(MSoftServiceTest, SingleMmsStoresThePhotoByFtpUnderAUniqueName) {
  auto s = loggedIn();
  // The different ending would show up a file that was cut short.
  const QByteArray bytes = QByteArray(5000, 'q') + "END";
  SmsFormSnapshot f = singleForm("010-1234-5678", QStringLiteral("사진 보냅니다"));
  f.smsSelected = false;
  f.title = QStringLiteral("사진");
  f.photo = photo(bytes);
  s->SendFromForm(f);
  s->SendFromForm(f);  // a second send within the same second
  const auto req = server.requests("SendMMS_Proc.asp");
  ASSERT_EQ(req.size(), 2u);
  const QString first = QString::fromLatin1(req[0].formValue("sFile"));
  const QString second = QString::fromLatin1(req[1].formValue("sFile"));
  // The pattern wants the same moment in both names, so only the eight hex digits can differ. The
  // extension runs from the first dot of the file name: photo.v1.JPG gives .v1.JPG.
  static const QRegularExpression name(QStringLiteral("^test260305102031-[0-9a-f]{8}\\.v1\\.JPG$"));
  EXPECT_TRUE(name.match(first).hasMatch()) << first.toStdString();
  EXPECT_TRUE(name.match(second).hasMatch()) << second.toStdString();
  EXPECT_NE(first, second);
  EXPECT_EQ(ftpRoot.read(first), bytes);
  EXPECT_EQ(ftpRoot.read(second), bytes);
  // The transfer has to use active FTP, where the client names a port and the server connects back
  // to it, so the passive commands must not appear.
  const QStringList commands = ftp.commands();
  EXPECT_TRUE(commands.contains("EPRT") || commands.contains("PORT")) << commands.join(' ').toStdString();
  EXPECT_FALSE(commands.contains("PASV") || commands.contains("EPSV"));
  EXPECT_EQ(host.shown.first(), QStringLiteral("MMS 전송을 완료하였습니다"));
  EXPECT_EQ(server.messages()[0].file, first);
}

TEST_F(MSoftServiceTest, AFailedUploadSendsNothing) {
  // An FTP server that takes the user but refuses to store.
  TempDir readOnly;
  FtpTestServer refusing(readOnly.path(), {{"ftpuser", "pwd5827", "elr"}});
  ASSERT_TRUE(refusing.start());
  // Written by hand here, because msoftAccount would put in the port of the ordinary FTP server.
  home.write("LOG/KVUSER.INI", "[SMS]\r\nUser4ID=office\r\nUser4Pass=pw&1=2\r\nServer4=" + server.baseUrl().toLatin1() +
                                   "\r\nFtp4=127.0.0.1:" + QByteArray::number(refusing.port()) + "\r\n");
  auto s = loggedIn();
  SmsFormSnapshot f = singleForm("010-1234-5678", QStringLiteral("사진 보냅니다"));
  f.smsSelected = false;
  f.title = QStringLiteral("사진");
  f.photo = photo();
  s->SendFromForm(f);
  EXPECT_TRUE(server.requests("SendMMS_Proc.asp").empty());
  ASSERT_FALSE(host.shown.isEmpty());
  EXPECT_TRUE(host.shown[0].startsWith(QStringLiteral("******** 전송실패: 사진첨부 전송실패 *************")));
  EXPECT_TRUE(host.shown[0].contains(QStringLiteral("파일 저장을 거부"))) << host.shown[0].toStdString();
  EXPECT_EQ(server.requests("CashCheck_proc.asp").size(), 1u);  // the balance is read again
  // A group MMS: stopped before any request.
  host.shown.clear();
  server.clearRecords();
  s->Recipients = numbers(2);
  SmsFormSnapshot g = groupForm(QStringLiteral("단체 사진"));
  g.smsSelected = false;
  g.title = QStringLiteral("사진");
  g.photo = photo();
  s->SendFromForm(g);
  EXPECT_TRUE(sends().empty());
  // One text for the whole group, not one for each recipient.
  ASSERT_EQ(host.shown.size(), 1);
  EXPECT_TRUE(host.shown[0].startsWith(
      QStringLiteral("첨부된 사진파일을 서버로 전송하는 과정에서 오류가 발생하였습니다. 고객지원실로 문의주세요")));
}

TEST_F(MSoftServiceTest, GroupMmsUploadsOnceAndEveryRequestNamesThatFile) {
  auto s = loggedIn();
  s->Recipients = numbers(3);
  SmsFormSnapshot g = groupForm(QStringLiteral("단체 사진"));
  g.smsSelected = false;
  g.title = QStringLiteral("사진");
  g.photo = photo();
  s->SendFromForm(g);
  const auto req = server.requests("SendMMS_Proc.asp");
  ASSERT_EQ(req.size(), 3u);
  // A single upload serves all three requests.
  EXPECT_EQ(ftp.commands().count("STOR"), 1);
  for (const auto& r : req) EXPECT_EQ(r.formValue("sFile"), req[0].formValue("sFile"));
  // Needed beside the comparison above, which three empty names would pass as well.
  EXPECT_FALSE(req[0].formValue("sFile").isEmpty());
}

TEST_F(MSoftServiceTest, TitleAndSenderRules) {
  auto s = loggedIn();
  SmsFormSnapshot f = singleForm();
  f.smsSelected = false;
  // Blanks alone count as no title.
  f.title = "  ";
  s->SendFromForm(f);
  EXPECT_EQ(host.shown, QStringList{QStringLiteral("LMS/MMS 문자전송에는 문자제목이 필요합니다")});
  // The focus goes to the title box, where the user has to fill in what is missing.
  EXPECT_TRUE(host.titleFocused);
  EXPECT_TRUE(sends().empty());

  host.shown.clear();
  SmsFormSnapshot blank = singleForm();
  // Blanks alone count as no sender either.
  blank.from = "   ";
  s->SendFromForm(blank);
  EXPECT_EQ(host.shown, QStringList{QStringLiteral("오류 : 보내는 사람 전화번호가 공백이면 안됩니다")});
  EXPECT_TRUE(sends().empty());
  // No minimum length.
  host.shown.clear();
  SmsFormSnapshot shortSender = singleForm();
  // Three digits are enough, so a short service number can be the sender.
  shortSender.from = "114";
  s->SendFromForm(shortSender);
  EXPECT_EQ(sends().size(), 1u);
  EXPECT_EQ(host.shown.first(), QStringLiteral("SMS 전송을 완료하였습니다"));
}

TEST_F(MSoftServiceTest, PagesCarryTheAccount) {
  auto s = loggedIn();
  s->OpenPaymentPage();
  // The payment page gets the id only; the result page below also gets the password, encoded as in
  // the request bodies.
  EXPECT_EQ(host.page, server.baseUrl() + "payment/pay1.asp?sId=office");
  s->OpenResultPage();
  EXPECT_EQ(host.page, server.baseUrl() + "user/login.asp?sId=office&spw=pw%261%3d2");
}

// StoredPhotoName is static and takes the moment and the unique part as arguments, so the expected
// names can be written out in full without a fixture.
TEST(MSoftPhotoName, TestAndTheMomentAndAUniquePartAndTheExtension) {
  const QDateTime at(QDate(2026, 3, 5), QTime(9, 8, 7));
  // The dot in the folder a.b is not taken for the extension. Each part of the time has two
  // digits, and the unique part is filled to eight hex digits, 0x1a2b becoming 00001a2b.
  EXPECT_EQ(MSoftService::StoredPhotoName("/home/a.b/photo.jpg", at, 0x1a2b), "test260305090807-00001a2b.jpg");
  // A path with backslashes works too, and the extension keeps its upper case.
  EXPECT_EQ(MSoftService::StoredPhotoName("C:\\사진\\a.JPG", at, 1).right(4), ".JPG");
  // With no dot in the name, the stored name ends after the unique part, here at the largest
  // 32-bit value.
  EXPECT_EQ(MSoftService::StoredPhotoName("noext", at, 0xffffffff), "test260305090807-ffffffff");
}

}  // namespace
