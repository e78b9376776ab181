/*
 * Checks the exchange with the SMS service at byte level, from the encoding of single form values
 * up to whole HTTP requests and the replies handed back. The encoding tests run without a server.
 * The others use the fixture's fake server, which records what arrives and can be scripted to
 * fail, so a test clears the records, sets the script, makes the call and then reads the records.
 * Expected bodies are written out in full, so a change in key order or escaping shows up as a
 * mismatch.
 */
#include "sms/FormBody.h"
#include "tests/sms/SmsServiceFixture.h"

#include <QFile>

namespace {

// Compared byte for byte with the header sent, so a change of agent in the exchange must be
// repeated here.
const QByteArray kAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";

// Adds nothing to the fixture but gives these tests their own suite name. googletest does not
// allow TEST and TEST_F in one suite, which is why the tests without a server use other suite
// names.
class MunjaneExchangeTest : public SmsServiceTest {};

// A space becomes "+", so a real plus sign has to go out as %2b or it would be read back as a
// space.
TEST(EncodeFormValue, KeepsTheServicesSafeCharactersAndEncodesTheRestInLowerCaseHex) {
  struct Case {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"A B", "A+B"},
      {"Hi\n", "Hi%0a"},
      {"!$'()*-.@_", "!$'()*-.@_"},
      {"a&b=c%d+e|f~", "a%26b%3dc%25d%2be%7cf%7e"},
      {"가", "%b0%a1"},          // CP949 bytes
      {"똠", "%8cc"},            // a trail byte that is an ASCII letter stays a letter
      {"\r\n", "%0d%0a"},
      {"", ""},
  };
  // The literals are UTF-8 in the source while the expected bytes are CP949, so the text passes
  // through QString first.
  for (const Case& c : cases) EXPECT_EQ(EncodeFormValue(QString::fromUtf8(c.text)), QByteArray(c.encoded)) << c.text;
}

// A plain value keeps "|", which separates the numbers in sRecv, whereas EncodeFormValue would
// turn it into %7c. "&" and "=" are still escaped, and cid disappears together with its key
// because its value is empty.
TEST(FormBody, LeavesEmptyValuesOutAndEncodesPlainValuesThatCouldChangeTheForm) {
  FormBody f;
  f.plain("sid", "office").plain("spw", "pw&1=2").plain("cid", "").plain("sRecv", "010-1-2|010-3-4");
  f.plain("sSend", "02 555").encoded("sContent", "A B");
  EXPECT_EQ(f.body(), "sid=office&spw=pw%261%3d2&sRecv=010-1-2|010-3-4&sSend=02+555&sContent=A+B");
}

// Every request of the service as it reaches the server: request line, headers, the
// keys in their order and the encodings.
TEST_F(MunjaneExchangeTest, RawRequestsOfEveryKind) {
  MunjaneExchange x(*http, server.baseUrl());
  const QString file = home.path() + "/p.jpg";
  home.write("p.jpg", "JPEGDATA");
  MunjaneMessage sms;
  sms.kind = SmsKind::SMS;
  sms.recv = "010-1234-5678";
  sms.sender = "02-555-1234";
  sms.content = QStringLiteral("A B 가");
  MunjaneMessage lms = sms;
  lms.kind = SmsKind::LMS;
  lms.title = "Hi";
  lms.reserve = "20260306093000";
  MunjaneMessage mms = lms;
  mms.kind = SmsKind::MMS;
  mms.file = "mms1.jpg";
  MunjaneMessage group = sms;
  group.recv = "010-1111-2222|010-3333-4444";
  MunjaneMessage groupL = lms;
  groupL.recv = group.recv;
  MunjaneMessage groupM = mms;
  groupM.recv = group.recv;

  struct Case {
    // Run inside the loop, after the records are cleared, not while the table is built.
    std::function<void()> request;
    QByteArray path;
    QByteArray body;  // empty: the multipart upload
  };
  // Unescaped, the password pw&1=2 would end at "&" and add a field named 1.
  const QByteArray acct = "sid=office&spw=pw%261%3d2";
  // Key order depends on the kind and is part of the expectation: a single SMS has cid before
  // sRecv, the others have it later, and sFile follows cid in a single MMS but precedes it in a
  // group MMS. The title "Hi" goes out as Hi%0a, with a line feed added. The SMS cases have no
  // dSendDate because reserve is set only on the LMS copy and those made from it.
  const Case cases[] = {
      {[&] { x.login("office", "pw&1=2"); }, "csmember/Login_proc.asp", acct},
      {[&] { x.balance("office", "pw&1=2"); }, "csmember/CashCheck_proc.asp", acct},
      {[&] { x.sendOne("office", "pw&1=2", "C1", sms); }, "csmember/SendMsg_Proc.asp",
       acct + "&cid=C1&sRecv=010-1234-5678&sSend=02-555-1234&sKind=SMS&sContent=A+B+%b0%a1"},
      {[&] { x.sendOne("office", "pw&1=2", "C1", lms); }, "csmember/SendMsg_Proc.asp",
       acct + "&sRecv=010-1234-5678&sSend=02-555-1234&dSendDate=20260306093000&cid=C1&sKind=LMS&sTitle=Hi%0a"
              "&sContent=A+B+%b0%a1"},
      {[&] { x.sendOne("office", "pw&1=2", "C1", mms); }, "csmember/SendMsg_Proc.asp",
       acct + "&sRecv=010-1234-5678&sSend=02-555-1234&dSendDate=20260306093000&cid=C1&sFile=mms1.jpg&sKind=MMS"
              "&sTitle=Hi%0a&sContent=A+B+%b0%a1"},
      {[&] { x.sendGroup("office", "pw&1=2", "C1", group); }, "csmember/SendGroupMsg_Proc.asp",
       acct + "&sRecv=010-1111-2222|010-3333-4444&sSend=02-555-1234&cid=C1&sKind=SMS&sContent=A+B+%b0%a1"},
      {[&] { x.sendGroup("office", "pw&1=2", "C1", groupL); }, "csmember/SendGroupMsg_Proc.asp",
       acct + "&sRecv=010-1111-2222|010-3333-4444&sSend=02-555-1234&dSendDate=20260306093000&cid=C1&sKind=LMS"
              "&sTitle=Hi%0a&sContent=A+B+%b0%a1"},
      {[&] { x.sendGroup("office", "pw&1=2", "C1", groupM); }, "csmember/SendGroupMsg_Proc.asp",
       acct + "&sRecv=010-1111-2222|010-3333-4444&sSend=02-555-1234&dSendDate=20260306093000&sFile=mms1.jpg&cid=C1"
              "&sKind=MMS&sTitle=Hi%0a&sContent=A+B+%b0%a1"},
      {[&] { x.upload(file); }, "csmember/csUpload.asp", {}},
  };
  for (const Case& c : cases) {
    server.clearRecords();
    c.request();
    const auto requests = server.requests();
    // ASSERT rather than EXPECT, since requests[0] below needs an entry.
    ASSERT_EQ(requests.size(), 1u) << c.path.constData();  // made once
    const SmsFakeRequest& r = requests[0];
    EXPECT_EQ(r.raw.left(r.raw.indexOf("\r\n")), "POST /" + c.path + " HTTP/1.0");
    EXPECT_EQ(r.header("User-Agent"), kAgent);
    if (!c.body.isEmpty()) {
      EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
      EXPECT_EQ(r.body, c.body) << c.path.constData();
      // The length counts encoded bytes: the login body sid=office&spw=pw%261%3d2 gives 25.
      EXPECT_EQ(r.header("Content-Length"), QByteArray::number(c.body.size()));
    } else {
      EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
      // The part carries the bare file name, not the path given to upload. The boundary is not
      // pinned, so only the part's headers and content are compared.
      EXPECT_TRUE(r.body.contains("Content-Disposition: form-data; name=\"FILE\"; filename=\"p.jpg\"\r\n"
                                  "Content-Type: application/unknown\r\n\r\nJPEGDATA\r\n"))
          << r.body.constData();
    }
  }
}

TEST_F(MunjaneExchangeTest, FailedRequestsTakeTheirFixedAnswersAndTellWhetherTheyMayHaveGone) {
  MunjaneExchange x(*http, server.baseUrl());
  MunjaneMessage m;
  m.recv = "010-1234-5678";
  m.sender = "0255";
  m.content = "x";
  struct Case {
    const char* what;
    std::function<void()> script;
    // fixed: the text is the exchange's own answer instead of the server's. uncertain: the message
    // may have been taken, so sending it again could deliver it twice.
    bool fixed, uncertain;
    QString text;
  };
  SmsFakeScript drop;
  drop.kind = SmsFakeScript::Drop;
  SmsFakeScript cut;
  cut.kind = SmsFakeScript::Cut;
  SmsFakeScript huge;
  huge.kind = SmsFakeScript::Huge;
  huge.size = 200000;
  SmsFakeScript slow;
  slow.kind = SmsFakeScript::Delay;
  slow.delayMs = 4500;  // well past the 1.5 s the tests allow
  // The error text is the same for each failure, so only uncertain separates them. A 500 leaves
  // open whether the message was taken, while 404 and 302 count as not taken.
  const Case cases[] = {
      {"answered", [] {}, false, false, QStringLiteral("-8|승인번호오류|0")},  // no login yet: cid refused
      {"dropped", [&] { server.script("SendMsg_Proc.asp", drop); }, true, true, QStringLiteral("-21|접속오류|0")},
      {"cut", [&] { server.script("SendMsg_Proc.asp", cut); }, true, true, QStringLiteral("-21|접속오류|0")},
      {"huge", [&] { server.script("SendMsg_Proc.asp", huge); }, true, true, QStringLiteral("-21|접속오류|0")},
      {"never", [&] { server.script("SendMsg_Proc.asp", slow); }, true, true, QStringLiteral("-21|접속오류|0")},
      {"server error", [&] { server.answerNext("SendMsg_Proc.asp", "<html>error</html>", 500); }, true, true,
       QStringLiteral("-21|접속오류|0")},
      {"not found", [&] { server.answerNext("SendMsg_Proc.asp", "nope", 404); }, true, false,
       QStringLiteral("-21|접속오류|0")},
      {"redirect", [&] { server.answerNext("SendMsg_Proc.asp", "", 302); }, true, false, QStringLiteral("-21|접속오류|0")},
  };
  for (const Case& c : cases) {
    server.clearRecords();
    c.script();
    // The empty cid is left out of the form.
    const MunjaneReply r = x.sendOne("office", "pw&1=2", "", m);
    EXPECT_EQ(r.fixed, c.fixed) << c.what;
    EXPECT_EQ(r.uncertain, c.uncertain) << c.what;
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_EQ(server.requests().size(), 1u) << c.what;  // never repeated, never redirected
  }
  // Nothing listening: nothing sent.
  MunjaneExchange closed(*http, "http://127.0.0.1:1/");
  const MunjaneReply r = closed.sendOne("office", "pw", "", m);
  EXPECT_TRUE(r.fixed);
  EXPECT_FALSE(r.uncertain);
  EXPECT_EQ(r.http.outcome, net::Outcome::NotSent);
  // Each kind of request has its own fixed answer: empty for login, six zero fields for the
  // balance, code 2 for an upload.
  EXPECT_EQ(closed.login("a", "b").text, QString());
  EXPECT_EQ(closed.balance("a", "b").text, QStringLiteral("0|0.00|0.00|0.00|0.00|0.00"));
  EXPECT_EQ(closed.upload(home.path() + "/none.jpg").text, QStringLiteral("2|접속오류"));
}

TEST_F(MunjaneExchangeTest, AddressComesFromTheSettingsOrIsAPlaceholder) {
  EXPECT_EQ(MunjaneExchange::configuredAddress(), server.baseUrl());
  home.write("LOG/KVUSER.INI", "[SMS]\r\nServer5=sms.example.test:8080\r\n");
  EXPECT_EQ(MunjaneExchange::configuredAddress(), "http://sms.example.test:8080/");
  home.write("LOG/KVUSER.INI", "[SMS]\r\n");
  EXPECT_EQ(MunjaneExchange::configuredAddress(), MunjaneExchange::kPlaceholderHost);
}

}  // namespace
