/*
 * Drives a SoapETaxService over real HTTP against a fake server that the test runs itself, and
 * checks both ends of an exchange: the request as the fake recorded it and the ETaxReply the
 * caller gets. The fixture starts the fake first and builds the service on its address; a test
 * that wants a bad answer scripts the fake for one operation before calling it. The body reader's
 * tests need no server and hand built envelopes straight to ReadSoapBodyElement. After a too deep
 * or too wide message over HTTP, an ordinary answer follows to show that service and fake still
 * work.
 */
#include "platform/ETaxService.h"
#include "tools/etaxfake/ETaxFakeServer.h"

#include <QTcpServer>

#include "tests/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so scripts, recorded requests and registered
// invoices do not carry over. The service is declared after the fake and is therefore destroyed
// before it.
class ETaxServiceTest : public ::testing::Test, protected ProgramFolder {  // the failures' log goes there
 protected:
  ETaxFakeServer fake;
  std::unique_ptr<SoapETaxService> service;

  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a fake
    // that did not start. It comes before fake.url() is read below.
    ASSERT_TRUE(fake.start());
    fake.addMember("1234567890", "office", "pw1234");
    net::TransferOptions o;
    // Five seconds instead of the default sixty, so that a test with a hanging answer fails soon.
    // It must stay above what an ordinary answer of the fake takes.
    o.answerTimeoutMs = 5000;
    service = std::make_unique<SoapETaxService>(fake.url(), std::make_shared<CurlHttpFormClient>(o));
  }

  // Takes the direct children only, in the order they stand and with repeats kept, so comparing
  // the list checks order, number and spelling of the elements at once.
  static QStringList childNames(const SoapNode& n) {
    QStringList names;
    for (const SoapNode& c : n.children) names << c.name;
    return names;
  }

  // Builds an invoice whose names hold &, <, > and double quotes beside Korean text, so that
  // sending it exercises both escaping and encoding. The key goes into the invoicer's MgtNum, the
  // value under which the fake is later asked for the invoice.
  static ETaxInvoice invoice(const QString& key) {
    ETaxInvoice v;
    v.IssueDirection = v.TaxInvoiceType = v.TaxType = v.TaxCalcType = 1;
    // Differs from the four fields set to 1 above, so a mix-up with one of them shows when the
    // record is read back.
    v.PurposeType = 2;
    v.WriteDate = "20260314";
    v.InvoicerParty.CorpNum = "1234567890";
    v.InvoicerParty.MgtNum = key;
    v.InvoicerParty.CorpName = "퀴벨라 & 인력 <본사>";
    v.InvoiceeParty.CorpNum = "1234567891";
    v.InvoiceeParty.CorpName = "한빛건설(주) \"A&B\"";
    ETaxLineItem item;
    item.Name = "철근 <D13> & 자재";
    item.ChargeableUnit = "3";
    item.Amount = "10000";
    item.Tax = "1000";
    // Two items, so that a writer or reader that handles just one is noticed by the size check and
    // by the look at index 1.
    v.TaxInvoiceTradeLineItems = {item, item};
    return v;
  }
};

TEST_F(ETaxServiceTest, EnvelopeCarriesTheOperationItsArgumentsInOrderAndTheSoapAction) {
  const ETaxReply r = service->CheckMgtNumIsExists("1234567890", "zk260314093012045");
  ASSERT_TRUE(r.answered()) << r.detail.toStdString();
  EXPECT_EQ(r.number, kMgtKeyFree);
  const auto requests = fake.requests("CheckMgtNumIsExists");
  // Must be fatal: requests[0] below would read past the end of an empty result.
  ASSERT_EQ(requests.size(), 1u);
  const ETaxFakeRequest& q = requests[0];
  // The double quotes belong to the header's value, as SOAP 1.1 writes it, and are compared along
  // with the address.
  EXPECT_EQ(q.soapAction, QByteArray("\"http://ws.etax.service/CheckMgtNumIsExists\""));
  EXPECT_EQ(q.contentType, QByteArray("text/xml; charset=utf-8"));
  // CERTKEY is not among the caller's arguments; the service adds it itself and puts it first.
  EXPECT_EQ(childNames(q.element), QStringList({"CERTKEY", "CorpNum", "MgtKey"}));
  EXPECT_EQ(q.arg("CERTKEY"), QString::fromLatin1(kETaxCertKey));
  EXPECT_EQ(q.arg("MgtKey"), "zk260314093012045");
  EXPECT_TRUE(q.body.contains("xmlns=\"http://ws.etax.service/\"")) << q.body.toStdString();
  EXPECT_TRUE(q.body.contains("http://schemas.xmlsoap.org/soap/envelope/"));
}

TEST_F(ETaxServiceTest, EveryOperationSendsItsArgumentsInTheServicesOrder) {
  ETaxMember m;
  // Only CorpNum is filled in. The member operations below still expect an element for each of
  // their fields, sixteen for RegistCorp, so a field left unset must not be dropped from the
  // request.
  m.CorpNum = "1234567890";
  struct Case {
    QString op;
    std::function<ETaxReply()> call;
    QStringList args;
  };
  // Each row holds the operation's name, a call and the expected argument names without CERTKEY.
  // The lambdas capture service and m by reference and so may only run inside this test. The names
  // follow the service even where it is uneven: GetJicInRegistURL wants UserID where its
  // neighbours want ID, and UpdateUserInfo puts Grade last.
  const std::vector<Case> cases{
      {"DeleteTaxInvoice", [&] { return service->DeleteTaxInvoice("1234567890", "k"); }, {"CorpNum", "MgtKey"}},
      {"AttachFileByFTP", [&] { return service->AttachFileByFTP("1234567890", "k", "k", "거래내역서.txt"); },
       {"CorpNum", "MgtKey", "FileName", "DisplayFileName"}},
      {"GetTaxInvoiceState", [&] { return service->GetTaxInvoiceState("1234567890", "k"); }, {"CorpNum", "MgtKey"}},
      {"GetErrString", [&] { return service->GetErrString(-26001); }, {"ErrCode"}},
      {"CheckCorpIsMember", [&] { return service->CheckCorpIsMember("1234567890", "1234567890"); },
       {"CorpNum", "CheckCorpNum"}},
      {"RegistCorp", [&] { return service->RegistCorp(m); },
       {"CorpNum", "CorpName", "CEOName", "BizType", "BizClass", "PostNum", "Addr1", "Addr2", "MemberName",
        "JuminNum", "ID", "PWD", "Grade", "TEL", "HP", "Email"}},
      {"UpdateCorpInfo", [&] { return service->UpdateCorpInfo(m); },
       {"CorpNum", "CorpName", "CEOName", "BizType", "BizClass", "PostNum", "Addr1", "Addr2"}},
      {"UpdateUserInfo", [&] { return service->UpdateUserInfo(m); },
       {"CorpNum", "ID", "MemberName", "JuminNum", "TEL", "HP", "Email", "Grade"}},
      {"UpdateUserPWD", [&] { return service->UpdateUserPWD("1234567890", "office", "new"); },
       {"CorpNum", "ID", "newPWD"}},
      {"GetBalanceCostAmount", [&] { return service->GetBalanceCostAmount("1234567890"); }, {"CorpNum"}},
      {"GetChargeUnitCost", [&] { return service->GetChargeUnitCost("1234567890", 11); }, {"CorpNum", "ChargeCode"}},
      {"GetBaroBillURL", [&] { return service->GetBaroBillURL("1234567890", "office", "pw", "SALESBOX"); },
       {"CorpNum", "ID", "PWD", "TOGO"}},
      {"GetLoginURL", [&] { return service->GetLoginURL("1234567890", "office", "pw"); }, {"CorpNum", "ID", "PWD"}},
      {"GetCashChargeURL", [&] { return service->GetCashChargeURL("1234567890", "office", "pw"); },
       {"CorpNum", "ID", "PWD"}},
      {"GetCertificateRegistURL", [&] { return service->GetCertificateRegistURL("1234567890", "office", "pw"); },
       {"CorpNum", "ID", "PWD"}},
      {"GetJicInRegistURL", [&] { return service->GetJicInRegistURL("1234567890", "office", "pw"); },
       {"CorpNum", "UserID", "PWD"}},
      {"GetCertificateExpireDate", [&] { return service->GetCertificateExpireDate("1234567890"); }, {"CorpNum"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op.toStdString());
    // Emptied for each row, so the single request expected below comes from this row's call.
    fake.clearRequests();
    const ETaxReply r = c.call();
    EXPECT_TRUE(r.answered()) << r.detail.toStdString();
    const auto requests = fake.requests(c.op);
    // Fatal because of the index below; it ends the whole test, and the remaining rows are then
    // not run.
    ASSERT_EQ(requests.size(), 1u);
    // For CheckCorpIsMember this compares with CERTKEY, CorpNum, CheckCorpNum, in that order.
    EXPECT_EQ(childNames(requests[0].element), QStringList{"CERTKEY"} + c.args);
    EXPECT_EQ(requests[0].soapAction, "\"http://ws.etax.service/" + c.op.toLatin1() + "\"");
  }
}

// Checks the invoice twice: as raw bytes, where the markup characters must be escaped, and parsed
// back into a record, where the names must equal those sent. Either check alone would miss an
// error that writer and reader make alike, or one that only the reader makes.
TEST_F(ETaxServiceTest, InvoiceTravelsWithKoreanAndMarkupCharactersEscaped) {
  const ETaxInvoice sent = invoice("zk260314093012045");
  const ETaxReply r = service->RegistTaxInvoice("1234567890", sent);
  ASSERT_TRUE(r.answered()) << r.detail.toStdString();
  EXPECT_EQ(r.number, 1);
  const auto requests = fake.requests("RegistTaxInvoice");
  ASSERT_EQ(requests.size(), 1u);
  const QByteArray body = requests[0].body;
  EXPECT_TRUE(body.contains("퀴벨라 &amp; 인력 &lt;본사&gt;")) << body.toStdString();
  EXPECT_FALSE(body.contains("<본사>"));
  EXPECT_TRUE(body.contains(QStringLiteral("한빛건설(주)").toUtf8()));
  const SoapNode* node = requests[0].element.child("Invoice");
  ASSERT_NE(node, nullptr);
  const ETaxInvoice got = InvoiceFromNode(*node);
  EXPECT_EQ(got.InvoicerParty.CorpName, sent.InvoicerParty.CorpName);
  EXPECT_EQ(got.InvoiceeParty.CorpName, sent.InvoiceeParty.CorpName);
  ASSERT_EQ(got.TaxInvoiceTradeLineItems.size(), 2u);
  EXPECT_EQ(got.TaxInvoiceTradeLineItems[1].Name, "철근 <D13> & 자재");
  EXPECT_EQ(got.PurposeType, 2);
  // The record's fields in the service's order.
  EXPECT_EQ(childNames(*node).mid(0, 6), QStringList({"InvoiceKey", "InvoicerParty", "InvoiceeParty", "BrokerParty",
                                                      "InvoiceeASPEmail", "IssueDirection"}));
  EXPECT_EQ(childNames(*node).last(), "TaxInvoiceTradeLineItems");
  // Registered once under its key; the same key is now known.
  EXPECT_EQ(fake.invoices().size(), 1);
  // The counterpart of the kMgtKeyFree answer for an unregistered key in the first test: the code
  // changes because the registration above took effect.
  EXPECT_EQ(service->CheckMgtNumIsExists("1234567890", "zk260314093012045").number, kMgtKeyKnown);
}

// In these cases the request may have reached the service, so the reply must be NoAnswer with
// maySent() true, and must not look like a result or an error code. A caller that took one of them
// for a refusal could issue the same invoice twice.
TEST_F(ETaxServiceTest, AnswersThatAreNotAnswersNeverGiveACode) {
  struct Case {
    const char* what;
    ETaxFakeScript script;
    ETaxFailure expected;
  };
  auto s = [](ETaxFakeScript::Kind k, const QString& text = {}, int status = 500) {
    ETaxFakeScript x;
    x.kind = k;
    x.text = text;
    x.status = status;
    return x;
  };
  const std::vector<Case> cases{
      {"text for an integer", s(ETaxFakeScript::Result, "abc"), ETaxFailure::NoAnswer},
      {"empty integer", s(ETaxFakeScript::Result, ""), ETaxFailure::NoAnswer},
      {"SOAP fault", s(ETaxFakeScript::Fault, "서버 내부 오류"), ETaxFailure::NoAnswer},
      {"HTTP 500 without a body", s(ETaxFakeScript::Status, {}, 500), ETaxFailure::NoAnswer},
      {"HTTP 404", s(ETaxFakeScript::Status, {}, 404), ETaxFailure::NoAnswer},
      {"connection dropped", s(ETaxFakeScript::Drop), ETaxFailure::NoAnswer},
      {"carried out, then dropped", s(ETaxFakeScript::DropAfter), ETaxFailure::NoAnswer},
      {"answer cut short", s(ETaxFakeScript::Cut), ETaxFailure::NoAnswer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.script("RegistTaxInvoice", c.script);
    // Each case uses a key of its own, so an invoice registered by one case, such as the one
    // carried out before the drop, cannot turn a later case into a duplicate.
    const ETaxReply r = service->RegistTaxInvoice("1234567890", invoice("zk" + QString::number(qHash(c.what))));
    EXPECT_EQ(r.failure, c.expected) << r.detail.toStdString();
    EXPECT_FALSE(r.answered());
    EXPECT_TRUE(r.maySent());
    EXPECT_FALSE(r.errorCode());
    // Even with no code to look up, the user must get some text.
    EXPECT_FALSE(r.message.isEmpty());
  }
  fake.script("GetErrString", s(ETaxFakeScript::Fault, "고장"));
  const ETaxReply fault = service->GetErrString(-26001);
  EXPECT_FALSE(fault.answered());
}

// A fault's text can end up in two places: message, which the user sees, and detail, which is for
// the log. The Korean text must appear in the message; the technical English one must be kept out
// of it and still be found in the detail.
TEST_F(ETaxServiceTest, FaultTextReachesTheUser) {
  ETaxFakeScript f;
  f.kind = ETaxFakeScript::Fault;
  f.text = "인증키가 올바르지 않습니다";
  fake.script("GetBalanceCostAmount", f);
  const ETaxReply r = service->GetBalanceCostAmount("1234567890");
  EXPECT_EQ(r.failure, ETaxFailure::NoAnswer);
  EXPECT_TRUE(r.message.contains("인증키가 올바르지 않습니다")) << r.message.toStdString();
  // A technical fault text stays in the log.
  f.text = "Server was unable to process request. ---> Object reference not set";
  fake.script("GetBalanceCostAmount", f);
  const ETaxReply t = service->GetBalanceCostAmount("1234567890");
  EXPECT_FALSE(t.message.contains("Server was unable")) << t.message.toStdString();
  EXPECT_TRUE(t.detail.contains("Server was unable")) << t.detail.toStdString();
}

TEST_F(ETaxServiceTest, NothingListeningIsNotSentAndNoAddressIsUnavailable) {
  // Finds a port on which nothing listens: port 0 lets the system choose a free one, and closing
  // the probe frees it again. The number has to be read before close(), because a closed
  // QTcpServer reports port 0.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  SoapETaxService closed(QStringLiteral("http://127.0.0.1:%1/TI.asmx").arg(port), std::make_shared<CurlHttpFormClient>());
  const ETaxReply r = closed.CheckMgtNumIsExists("1234567890", "k");
  EXPECT_EQ(r.failure, ETaxFailure::NotSent);
  // A refused connection is the case where the caller may be told that nothing went out, in
  // contrast to the NoAnswer cases above.
  EXPECT_FALSE(r.maySent());

  // An address of blanks counts as none. The factory still returns an object, so callers need no
  // null check; they ask available() or get an Unavailable reply that names the settings file.
  std::unique_ptr<ETaxService> none = MakeETaxService("  ");
  EXPECT_FALSE(none->available());
  const ETaxReply u = none->RegistTaxInvoice("1234567890", invoice("k"));
  EXPECT_EQ(u.failure, ETaxFailure::Unavailable);
  EXPECT_TRUE(u.message.contains("KVETAX.INI"));
}

TEST_F(ETaxServiceTest, ASlowAnswerIsNoAnswerAfterTheTimeOut) {
  net::TransferOptions o;
  // The fake waits 4000 ms, so this client gives up after 1000. The fixture's own service waits
  // 5000 and would still receive the answer, which is why a second one is built here.
  o.answerTimeoutMs = 1000;
  SoapETaxService impatient(fake.url(), std::make_shared<CurlHttpFormClient>(o));
  ETaxFakeScript d;
  d.kind = ETaxFakeScript::Delay;
  d.delayMs = 4000;
  fake.script("RegistTaxInvoice", d);
  const ETaxReply r = impatient.RegistTaxInvoice("1234567890", invoice("zk1"));
  EXPECT_EQ(r.failure, ETaxFailure::NoAnswer);
  // The request had gone out before the wait ended, so the invoice may be registered all the same.
  EXPECT_TRUE(r.maySent());
  // The client's own defaults are those of the program's HTTP client.
  EXPECT_EQ(net::TransferOptions().connectTimeoutMs, 10000);
  EXPECT_EQ(net::TransferOptions().answerTimeoutMs, 60000);
}

TEST_F(ETaxServiceTest, StateRecordAndErrorTexts) {
  // The invoice must exist before its state is set and asked for. The number 1 is the answer to a
  // successful registration.
  ASSERT_EQ(service->RegistTaxInvoice("1234567890", invoice("zk9")).number, 1);
  fake.setInvoiceState("zk9", 3014);
  const ETaxReply state = service->GetTaxInvoiceState("1234567890", "zk9");
  ASSERT_TRUE(state.answered()) << state.detail.toStdString();
  EXPECT_EQ(state.number, 3014);
  EXPECT_EQ(state.result.childText("MgtKey"), "zk9");

  // Registering the same key again is a real answer carrying an error code, unlike the failures
  // without any code. Its number is then turned into text through the service and compared with
  // the fake's own text.
  const ETaxReply again = service->RegistTaxInvoice("1234567890", invoice("zk9"));
  ASSERT_TRUE(again.errorCode());
  EXPECT_EQ(service->errorText(again.number), ETaxFakeServer::ErrorText(again.number));

  ETaxFakeScript f;
  f.kind = ETaxFakeScript::Drop;
  // With the lookup itself failing, errorText must fall back to a text that at least holds the
  // number, so the user has something to report.
  fake.script("GetErrString", f);
  const QString text = service->errorText(-26001);
  EXPECT_TRUE(text.contains("-26001")) << text.toStdString();
}

}  // namespace

namespace {

// An envelope whose body holds `depth` nested <a> elements around a text.
QByteArray nestedEnvelope(int depth, const QByteArray& top = "a") {
  // Closing tags are prepended so that they come out in reverse order. Depth 2 with top R gives
  // <R><a> and </a></R>; only the outermost element takes the name in top.
  QByteArray open, close;
  for (int i = 0; i < depth; ++i) {
    open += i == 0 ? "<" + top + ">" : QByteArray("<a>");
    close.prepend(i == 0 ? "</" + top + ">" : QByteArray("</a>"));
  }
  return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" + open + "1" + close +
         "</soap:Body></soap:Envelope>";
}

}  // namespace

TEST(SoapBodyReader, ElementsNestedTooDeeplyAreRefusedAndShallowOnesRead) {
  struct Case {
    int depth;
    bool readable;
  };
  // The limit is 64 levels, counted from the element inside the body, without Envelope and Body.
  // The pairs 64 and 65 pin it exactly; 40000 shows that far deeper input is refused in the same
  // orderly way.
  for (const Case& c : {Case{1, true}, Case{64, true}, Case{65, false}, Case{40000, false}}) {
    SCOPED_TRACE(c.depth);
    // Starts with a name in it, so the check for an empty name below proves that a refused read
    // clears what the caller passed in.
    SoapNode top("left over");
    QString error;
    EXPECT_EQ(ReadSoapBodyElement(nestedEnvelope(c.depth), &top, &error), c.readable) << error.toStdString();
    if (c.readable) {
      const SoapNode* n = &top;
      // Starts at 1 because top is itself a level; an envelope of depth 64 takes 63 steps down.
      int depth = 1;
      while (!n->children.empty()) n = &n->children.front(), ++depth;
      EXPECT_EQ(depth, c.depth);
      EXPECT_EQ(n->text, QStringLiteral("1"));
    } else {
      EXPECT_TRUE(error.contains(QStringLiteral("nested deeper"))) << error.toStdString();
      EXPECT_TRUE(top.name.isEmpty() && top.children.empty());
    }
  }
}

TEST_F(ETaxServiceTest, ADeeplyNestedAnswerIsNoAnswerAndTheProgramGoesOn) {
  // 40,000 levels: about 120 KB, well under the answer size limit.
  const QByteArray deep = nestedEnvelope(40000, "GetBalanceCostAmountResponse");
  ASSERT_LT(deep.size(), 1024 * 1024);
  ETaxFakeScript raw;
  raw.kind = ETaxFakeScript::Raw;
  // The envelope is plain ASCII, so the way through QString changes none of its bytes.
  raw.text = QString::fromUtf8(deep);
  fake.script("GetBalanceCostAmount", raw);
  const ETaxReply r = service->GetBalanceCostAmount("1234567890");
  EXPECT_EQ(r.failure, ETaxFailure::NoAnswer);
  EXPECT_FALSE(r.answered());
  EXPECT_TRUE(r.message.contains(QStringLiteral("응답을 읽을 수 없습니다"))) << r.message.toStdString();
  // The detail must name the nesting, so a refusal for another reason, such as size, would not
  // pass here.
  EXPECT_TRUE(r.detail.contains(QStringLiteral("nested deeper"))) << r.detail.toStdString();
  // The next answer is read as usual.
  fake.answerNext("GetBalanceCostAmount", "12000");
  EXPECT_EQ(service->GetBalanceCostAmount("1234567890").number, 12000);
}

TEST_F(ETaxServiceTest, TheStandInRefusesADeeplyNestedRequestAndKeepsServing) {
  // Posts directly, because the service's own methods build their requests and cannot be made to
  // send such a nesting.
  CurlHttpFormClient http;
  const HttpResult h = http.post(fake.url(), nestedEnvelope(40000, "GetBalanceCostAmount"), "text/xml; charset=utf-8",
                                 {QByteArray("SOAPAction: \"x\"")});
  EXPECT_EQ(h.status, 500);
  EXPECT_TRUE(QString::fromUtf8(h.body).contains(QStringLiteral("요청을 읽을 수 없습니다")));
  fake.answerNext("GetBalanceCostAmount", "7");
  EXPECT_EQ(service->GetBalanceCostAmount("1234567890").number, 7);
}

namespace {

// An envelope whose body's element holds `count` empty elements.
QByteArray wideEnvelope(int count, const QByteArray& top = "GetBalanceCostAmountResponse") {
  QByteArray inner;
  // Four bytes for each <a/>. The result element is placed after them all, so a reader has to get
  // through the whole row to find the 5.
  inner.reserve(count * 4);
  for (int i = 0; i < count; ++i) inner += "<a/>";
  return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><" + top + ">" + inner +
         "<GetBalanceCostAmountResult>5</GetBalanceCostAmountResult></" + top + "></soap:Body></soap:Envelope>";
}

}  // namespace

// No answer of the service is larger than some tens of kilobytes or holds thousands of
// elements: a larger one is refused before it is read (260,000 empty elements in a
// megabyte once took 9.8 s and 97 MB to read), one within both limits reads.
TEST(SoapBodyReader, EnvelopesLargerThanTheServiceSendsAreRefused) {
  struct Case {
    const char* what;
    QByteArray envelope;
    bool readable;
    const char* why;
  };
  // Each refused row breaks one limit, named in why. 260,000 elements make over a million bytes
  // and fail on size; 4,200 make about 17 KB and fail on their number. With Envelope, Body, top
  // and result, the 4,000 row holds 4,004 elements and reads. The last row turns 20,000 blanks
  // into 5,000 elements behind the body, showing that the count covers the whole envelope and not
  // just the body.
  const Case cases[] = {
      {"260,000 empty elements", wideEnvelope(260000), false, "bytes"},
      {"4,200 empty elements", wideEnvelope(4200), false, "elements"},
      {"4,000 empty elements", wideEnvelope(4000), true, ""},
      {"elements after the body", wideEnvelope(1).replace("</soap:Envelope>", QByteArray(5000 * 4, ' ').replace("    ", "<b/>") + "</soap:Envelope>"), false, "elements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoapNode top;
    QString error;
    EXPECT_EQ(ReadSoapBodyElement(c.envelope, &top, &error), c.readable) << error.toStdString();
    if (c.readable) {
      EXPECT_EQ(top.childText("GetBalanceCostAmountResult"), QStringLiteral("5"));
    } else {
      EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
    }
  }
}

// Attributes of one element count with the elements: 48,000 of them (under the byte
// limit) once took seconds, the reader comparing each with all before it. Markup
// characters inside quoted values, comments and character data are no attributes.
TEST(SoapBodyReader, AttributesCountWithTheElements) {
  // The running number keeps the names apart (a0, a1 and so on), since XML forbids the same
  // attribute twice in one element and the envelope would be refused for that instead.
  auto withAttributes = [](int count, const QByteArray& value = "v") {
    QByteArray attrs;
    for (int i = 0; i < count; ++i) attrs += " a" + QByteArray::number(i) + "=\"" + value + "\"";
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<GetBalanceCostAmountResponse" + attrs + "><GetBalanceCostAmountResult>5</GetBalanceCostAmountResult>"
           "</GetBalanceCostAmountResponse></soap:Body></soap:Envelope>";
  };
  // Holds things that look like attributes inside a comment and a CDATA section, and quotes its
  // namespace with single quotes, so the counter has to know all of these forms.
  const QByteArray markupInside =
      "<soap:Envelope xmlns:soap='http://schemas.xmlsoap.org/soap/envelope/'><soap:Body><!-- <x a='1' b='2'> -->"
      "<GetBalanceCostAmountResponse><![CDATA[<y c=\"3\">]]><GetBalanceCostAmountResult>5</GetBalanceCostAmountResult>"
      "</GetBalanceCostAmountResponse></soap:Body></soap:Envelope>";
  struct Case {
    const char* what;
    QByteArray envelope;
    bool readable;
  };
  // In the row with markup in the values, each value holds a > and two more equals signs. A
  // counter that merely counted equals signs would reach 12,000 and refuse it, and one that ended
  // the tag at the first > would lose its place.
  const Case cases[] = {
      {"45,000 attributes", withAttributes(45000), false},
      {"4,100 attributes", withAttributes(4100), false},
      {"4,000 attributes", withAttributes(4000), true},
      {"4,000 attributes whose values hold markup", withAttributes(4000, "x>y='z' b=c"), true},
      {"markup in a comment and character data", markupInside, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keeps every envelope small, so the refusals are owed to the number of attributes; 45,000 of
    // them come to about 484,000 bytes, below the 524,288 allowed here.
    ASSERT_LT(c.envelope.size(), 512 * 1024);
    SoapNode top;
    QString error;
    EXPECT_EQ(ReadSoapBodyElement(c.envelope, &top, &error), c.readable) << error.toStdString();
    if (c.readable)
      EXPECT_EQ(top.childText("GetBalanceCostAmountResult"), QStringLiteral("5"));
    else
      EXPECT_TRUE(error.contains(QLatin1String("attributes"))) << error.toStdString();
  }
}

TEST_F(ETaxServiceTest, AnAnswerOfAQuarterMillionElementsIsNoAnswer) {
  ETaxFakeScript raw;
  raw.kind = ETaxFakeScript::Raw;
  // Apart from its size this is a proper answer to the operation, with the matching response name
  // and the result 5, so the failure expected below comes from the size.
  raw.text = QString::fromUtf8(wideEnvelope(260000));
  fake.script("GetBalanceCostAmount", raw);
  const ETaxReply r = service->GetBalanceCostAmount("1234567890");
  EXPECT_EQ(r.failure, ETaxFailure::NoAnswer);
  EXPECT_TRUE(r.message.contains(QStringLiteral("응답을 읽을 수 없습니다"))) << r.message.toStdString();
  fake.answerNext("GetBalanceCostAmount", "12000");
  EXPECT_EQ(service->GetBalanceCostAmount("1234567890").number, 12000);
}
