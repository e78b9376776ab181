// The send run and the state refresh against the fake service.

#include "billing/etax/ETaxExchange.h"
#include "billing/etax/TaxAttachment.h"
#include "core/lib/MemoText.h"
#include "platform/FtpClient.h"
#include "tests/FtpTestServer.h"
#include "tests/billing/ETaxFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTcpServer>

using namespace etaxtest;

namespace {

// Runs the sending of pending invoices, the state refresh and the cancelling against a fake
// service, and reads the results back from the document table. KVTAX29 holds the state that makes
// a document pending or linked, KVTAX28 the key it is registered under, and KVTAX27 the result
// text or, while a registration is unanswered, a marker with the key in use. Most cases follow one
// path: create documents, script the fake's next answers, send, then compare the table with what
// the fake received. The central rule is that a document is not registered twice, even when an
// answer is lost or two processes send together.
const QString kPlanned = QStringLiteral("연동예정");
const QString kUpdate = QStringLiteral("수정예정");
const QString kLinked = QStringLiteral("연동완료");

// What a 30-byte KVTAX27 keeps of a text.
QString Stored27(const QString& text) { return SplitAtWidth(text, 1, 30).head.trimmed(); }

// A service whose address takes no connection (nothing listens on its port).
std::unique_ptr<SoapETaxService> ServiceAtAClosedPort() {
  // Listening on port 0 lets the system pick a free port. Closing it again leaves a number on
  // which a connection is refused.
  QTcpServer probe;
  EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  return std::make_unique<SoapETaxService>(QStringLiteral("http://127.0.0.1:%1/TI.asmx").arg(port),
                                           std::make_shared<CurlHttpFormClient>());
}

}  // namespace

TEST(ETaxSend, PendingFilterParenthesisesEveryTerm) {
  // The two states are joined by .or. inside brackets of their own, so that a condition added with
  // .and. limits both of them and not just the second.
  EXPECT_EQ(PendingFilter({}, 0, {}, 0), "( ( KVTAX29 = \"연동예정\" ) .or. ( KVTAX29 = \"수정예정\" ) )");
  // With two documents marked the selection decides, and the range condition is ignored although
  // it has matches. With a mark count of 0, as in the next case, the range applies instead.
  EXPECT_EQ(PendingFilter("Q7", 2, "KVTAX02 >= \"2026.01.01\"", 5),
            "( ( KVTAX29 = \"연동예정\" ) .or. ( KVTAX29 = \"수정예정\" ) ) .and. ( KVTAX99 = \"Q7\" )");
  EXPECT_EQ(PendingFilter("Q7", 0, "KVTAX02 >= \"2026.01.01\"", 5),
            "( ( KVTAX29 = \"연동예정\" ) .or. ( KVTAX29 = \"수정예정\" ) ) .and. ( KVTAX02 >= \"2026.01.01\" )");
}

TEST(ETaxSend, RegistersAndUpdatesThePendingDocumentsOnly) {
  ETaxRun t;
  const std::uint32_t planned = t.document("A-1", kPlanned);
  const std::uint32_t update = t.document("A-2", kUpdate);
  const std::uint32_t other = t.document("A-3", QStringLiteral("발행안함"));
  // A-2 was registered earlier under its key.
  ETaxExchange x = t.exchange();
  // ReadTaxDocument reads the record the cursor stands on, so the cursor moves to A-2 first.
  t.header.cursor().go(update);
  const TTaxBaro doc2 = TTaxBaro::FromDocument(ReadTaxDocument(t.header, t.lines, t.settings));
  // Registered straight through the service, outside a run. This call is the first of the two
  // registrations counted below.
  ASSERT_EQ(t.service->RegistTaxInvoice(kCorp, BuildInvoice(doc2, t.account, t.settings, "zkOLD", InvoiceUse::Register))
                .number,
            1);
  t.setField(update, "KVTAX28", "zkOLD");

  const ETaxRunResult r = t.send();
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(r.failed, 0);
  EXPECT_FALSE(r.stopped) << r.message.toStdString();
  EXPECT_EQ(t.text(planned, "KVTAX29"), kLinked);
  EXPECT_EQ(t.text(planned, "KVTAX27"), "2026.03.16");
  const QString key = t.text(planned, "KVTAX28");
  // The key is "zk" followed by the fixture's clock: 260316 for the date, 100000 for the time and
  // 000 for the milliseconds.
  EXPECT_EQ(key, "zk260316100000000");
  EXPECT_EQ(t.text(update, "KVTAX29"), kLinked);
  // An update keeps the key it was registered under; a new one would point to an invoice the
  // service does not have.
  EXPECT_EQ(t.text(update, "KVTAX28"), "zkOLD");
  EXPECT_EQ(t.text(other, "KVTAX29"), "발행안함");
  EXPECT_EQ(t.text(other, "KVTAX27"), "");
  EXPECT_EQ(t.fake.registrations(), 2);  // the earlier one and A-1
  EXPECT_EQ(t.fake.requests("UpdateTaxInvoice").size(), 1u);
  EXPECT_EQ(t.fake.invoices().value(key).invoice.SerialNum, "A-1");

  // Nothing left: a second run sends nothing.
  t.fake.clearRequests();
  // Both documents are now linked, so the filter finds none and not even a query goes out.
  const ETaxRunResult again = t.send();
  EXPECT_EQ(again.done + again.failed, 0);
  EXPECT_TRUE(t.fake.requests().empty());
}

// The clock stands still while several documents go (as it can between two readings of
// a coarse clock): each still gets a key of its own, the keys of the moment taken one
// after the other.
TEST(ETaxSend, DocumentsSentWithinOneMomentEachGetAKeyOfTheirOwn) {
  ETaxRun t;
  const std::vector<std::uint32_t> docs = {t.document("B-1", kPlanned), t.document("B-2", kPlanned),
                                           t.document("B-3", kPlanned), t.document("B-4", kPlanned)};
  const ETaxRunResult r = t.send();
  EXPECT_EQ(r.done, 4) << r.message.toStdString();
  EXPECT_EQ(r.failed, 0);
  QStringList keys;
  for (std::uint32_t d : docs) {
    EXPECT_EQ(t.text(d, "KVTAX29"), kLinked) << t.text(d, "KVTAX27").toStdString();
    keys << t.text(d, "KVTAX28");
  }
  // The first key uses the time as it is; each later one is raised by one, from 000 to 003 in the
  // last three digits.
  EXPECT_EQ(keys, (QStringList{"zk260316100000000", "zk260316100000001", "zk260316100000002", "zk260316100000003"}));
  EXPECT_EQ(t.fake.registrations(), 4);
}

TEST(ETaxSend, OnlyTheSelectedDocumentsWhenSomeAreSelected) {
  ETaxRun t;
  const std::uint32_t chosen = t.document("A-1", kPlanned);
  const std::uint32_t notChosen = t.document("A-2", kPlanned);
  const std::uint32_t update = t.document("A-3", kUpdate);
  t.setField(chosen, "KVTAX99", "Q7");
  // The range condition names A-2 on purpose: were it used in place of the selection, A-2 would be
  // sent. A-3 has no stored key, so a run that looked at it would leave an error text in its
  // KVTAX27.
  const ETaxRunResult r = t.send(PendingFilter("Q7", 1, "KVTAX01 = \"A-2\"", 1));
  EXPECT_EQ(r.done + r.failed, 1);
  EXPECT_EQ(t.text(chosen, "KVTAX29"), kLinked);
  EXPECT_EQ(t.text(notChosen, "KVTAX29"), kPlanned);
  EXPECT_EQ(t.text(update, "KVTAX27"), "");  // not selected: never looked at
}

TEST(ETaxSend, AnErrorCodeIsStoredAsItsTextAndLeavesTheDocumentPending) {
  ETaxRun t;
  const std::uint32_t a = t.document("A-1", kPlanned);
  const std::uint32_t b = t.document("A-2", kUpdate);  // no key stored
  t.fake.answerNext("RegistTaxInvoice", "-26001");
  // An error code is a definite answer, so the run goes on to A-2, unlike a lost answer, which
  // stops it. A-2 then fails without an update being sent, because it has no key to update.
  const ETaxRunResult r = t.send();
  EXPECT_EQ(r.done, 0);
  EXPECT_EQ(r.failed, 2);
  EXPECT_EQ(t.text(a, "KVTAX29"), kPlanned);
  // The key that was tried is not kept, since nothing was registered under it.
  EXPECT_EQ(t.text(a, "KVTAX28"), "");
  EXPECT_EQ(t.text(a, "KVTAX27"), Stored27(ETaxFakeServer::ErrorText(-26001)));
  EXPECT_EQ(t.text(b, "KVTAX27"), "연동문서번호없음");
  EXPECT_EQ(t.fake.registrations(), 0);
}

TEST(ETaxSend, AnUpdateOfAKeyTheServiceDoesNotKnowIsNotSent) {
  ETaxRun t;
  const std::uint32_t b = t.document("A-2", kUpdate);
  t.setField(b, "KVTAX28", "zkNEVERSEEN");
  // A key is stored this time, but the service is asked whether it exists before the update. The
  // answer is no, so the document fails with the same text as one without a key and stays pending.
  const ETaxRunResult r = t.send();
  EXPECT_EQ(r.failed, 1);
  EXPECT_EQ(t.text(b, "KVTAX27"), "연동문서번호없음");
  EXPECT_EQ(t.text(b, "KVTAX29"), kUpdate);
  EXPECT_TRUE(t.fake.requests("UpdateTaxInvoice").empty());
}

TEST(ETaxSend, ARefusedAttachmentLeavesTheInvoiceLinkedAndNeverRegisteredTwice) {
  ETaxRun t;
  TempDir ftpRoot;  // nothing is uploaded there: the service refuses the attachment
  t.fake.setFtpFolder(ftpRoot.path());
  t.account.FILE = "Y";
  const std::uint32_t a = t.document("A-1", kPlanned);
  const ETaxRunResult r = t.send();
  // The invoice itself was accepted, so the document counts as done and linked; the failed
  // attachment shows in the result text alone.
  EXPECT_EQ(r.done, 1);
  EXPECT_EQ(t.text(a, "KVTAX29"), kLinked);
  const QString key = t.text(a, "KVTAX28");
  EXPECT_FALSE(key.isEmpty());
  const QString stored = t.text(a, "KVTAX27");
  EXPECT_EQ(stored, Stored27(ETaxFakeServer::ErrorText(-26004)));
  // The error text is cut to 30 bytes. A replacement character would mean that the cut had split a
  // two-byte syllable.
  EXPECT_FALSE(stored.contains(QChar(0xFFFD)));
  // The statement was written for the upload.
  EXPECT_TRUE(QFileInfo::exists(t.docFolder() + "/" + key + ".TXT"));

  // A linked document is no longer pending, so a plain second run does not touch it.
  t.send();
  EXPECT_EQ(t.fake.registrations(), 1);

  // Sent again as an update: attached again.
  t.setField(a, "KVTAX29", kUpdate);
  t.fake.clearRequests();
  // With no FTP folder set the fake accepts the attachment, so the update can finish with a date
  // as its result.
  t.fake.setFtpFolder({});
  const ETaxRunResult again = t.send();
  EXPECT_EQ(again.done, 1);
  EXPECT_EQ(t.fake.requests("AttachFileByFTP").size(), 1u);
  EXPECT_EQ(t.text(a, "KVTAX27"), "2026.03.16");
  EXPECT_EQ(t.fake.registrations(), 1);
  EXPECT_EQ(t.fake.invoices().value(key).attachedFile, key);
}

// A stored key that would lead out of the document folder: the invoice is updated, but
// no statement file is written under that name and nothing is attached.
TEST(ETaxSend, AStoredKeyNamesNoFileOutsideTheDocumentFolder) {
  ETaxRun t;
  t.account.FILE = "Y";
  const QString outside = t.home.path() + "/PJPART.TXT";
  QFile kept(outside);
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.write("kept");
  kept.close();
  const std::uint32_t b = t.document("A-2", kUpdate);
  // Under the document folder this key with .TXT added would lead one level up, to the PJPART.TXT
  // written above.
  const QString key = "../PJPART";
  t.header.cursor().go(b);
  const TTaxBaro doc = TTaxBaro::FromDocument(ReadTaxDocument(t.header, t.lines, t.settings));
  // The service itself knows the key, so the update passes the existence check and the run gets as
  // far as the attachment.
  ASSERT_EQ(t.service->RegistTaxInvoice(kCorp, BuildInvoice(doc, t.account, t.settings, key, InvoiceUse::Register)).number, 1);
  t.setField(b, "KVTAX28", key);

  const ETaxRunResult r = t.send();
  EXPECT_EQ(r.done + r.failed, 1);
  EXPECT_EQ(t.text(b, "KVTAX29"), kLinked);
  EXPECT_EQ(t.text(b, "KVTAX27"), Stored27(QStringLiteral("첨부안함(문서번호 오류)")));
  EXPECT_TRUE(t.fake.requests("AttachFileByFTP").empty());
  QFile f(outside);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file's old content shows that it was not overwritten, and the absent document folder that
  // the key was turned down before the folder was made.
  EXPECT_EQ(f.readAll(), "kept");
  EXPECT_FALSE(QFileInfo::exists(t.docFolder()));
}

TEST(ETaxSend, ARegistrationWithoutAnAnswerIsAskedAboutAndNeverRepeated) {
  struct Case {
    const char* what;
    ETaxFakeScript::Kind kind;
    // 1 when the service carried out the registration before the answer was lost, 0 when the
    // request was dropped first. The sender cannot tell the two apart.
    int registrationsAfterFirstRun;
  };
  for (const Case& c : std::vector<Case>{{"registered, then no answer", ETaxFakeScript::DropAfter, 1},
                                         {"answer cut short", ETaxFakeScript::Cut, 1},
                                         {"dropped before registering", ETaxFakeScript::Drop, 0}}) {
    SCOPED_TRACE(c.what);
    ETaxRun t;
    const std::uint32_t a = t.document("A-1", kPlanned);
    const std::uint32_t b = t.document("A-2", kPlanned);
    ETaxFakeScript s;
    s.kind = c.kind;
    t.fake.script("RegistTaxInvoice", s);
    const ETaxRunResult first = t.send();
    // An unanswered registration stops the run: A-1 is neither done nor given up, and A-2 is not
    // started.
    EXPECT_TRUE(first.stopped);
    EXPECT_FALSE(first.message.isEmpty());
    EXPECT_EQ(first.done, 0);
    EXPECT_EQ(t.fake.registrations(), c.registrationsAfterFirstRun);
    EXPECT_EQ(t.text(a, "KVTAX29"), kPlanned);
    const QString marker = t.text(a, "KVTAX27");
    // The marker carries the key that went out, which is what lets a later run ask about that very
    // registration.
    EXPECT_TRUE(marker.startsWith("전송중:zk")) << marker.toStdString();
    EXPECT_EQ(t.text(b, "KVTAX27"), "");  // the run stopped before it

    // The next run (here, or on another workstation) asks about the marked key first.
    const ETaxRunResult second = t.send();
    EXPECT_EQ(second.done, 2);
    // The total is two in all three cases. When A-1 had been registered it is just linked, 1 + 1;
    // when it had not, the run registers it now, 0 + 2.
    EXPECT_EQ(t.fake.registrations(), 2);
    EXPECT_EQ(t.text(a, "KVTAX29"), kLinked);
    // Both ways the document ends with the marked key. A new key would make a second invoice if
    // the first had gone through after all.
    EXPECT_EQ(t.text(a, "KVTAX28"), MarkerKey(marker));
    EXPECT_EQ(t.text(a, "KVTAX27"), "2026.03.16");
    EXPECT_NE(t.text(b, "KVTAX28"), t.text(a, "KVTAX28"));
  }
}

TEST(ETaxSend, NothingSentLeavesTheDocumentAsItWas) {
  ETaxRun t;
  const std::uint32_t a = t.document("A-1", kPlanned);
  t.setField(a, "KVTAX27", "이전 결과");
  t.service = ServiceAtAClosedPort();
  const ETaxRunResult r = t.send();
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.done + r.failed, 0);
  // The connection fails before a registration goes out, so there is nothing to ask about later;
  // the earlier result stays and no marker replaces it.
  EXPECT_EQ(t.text(a, "KVTAX27"), "이전 결과");
  EXPECT_EQ(t.text(a, "KVTAX29"), kPlanned);

  // An HTTP error after the registration went out: it may have been carried out, so
  // the marker stays for the next run to ask about.
  t.service = std::make_unique<SoapETaxService>(t.fake.url(), std::make_shared<CurlHttpFormClient>());
  t.fake.script("RegistTaxInvoice", {ETaxFakeScript::Status, {}, 404, 0});
  const ETaxRunResult refused = t.send();
  EXPECT_TRUE(refused.stopped);
  EXPECT_TRUE(t.text(a, "KVTAX27").startsWith("전송중:"));
}

// A run that stops says in Korean why, which document the next run asks the service
// about, and which documents it did not send; the technical line goes to the log.
TEST(ETaxSend, AStoppedRunNamesTheDocumentsNotSentAndLogsTheTechnicalLine) {
  struct Case {
    const char* what;
    bool connectable;          // the service's address answers connections at all
    QString unknown;           // the document sent without an answer
    // The documents the run did not reach, in the order they would have been sent. The one without
    // an answer is listed apart, in unknown.
    QStringList notSent;
    QString logged;            // the operation whose technical line is logged
  };
  for (const Case& c : {Case{"service silent after the second went out", true, "A-2", {"A-3", "A-4"}, "RegistTaxInvoice: "},
                        Case{"service refusing connections", false, "", {"A-1", "A-2", "A-3", "A-4"},
                             "CheckMgtNumIsExists: "}}) {
    SCOPED_TRACE(c.what);
    ETaxRun t;
    for (const char* n : {"A-1", "A-2", "A-3", "A-4"}) t.document(QString::fromLatin1(n), kPlanned);
    if (c.connectable) {
      // Scripted answers are used up one call at a time, so this first entry lets A-1 through and
      // the next one hits A-2.
      t.fake.script("RegistTaxInvoice", {ETaxFakeScript::Delay, {}, 500, 0});  // the first goes as usual
      t.fake.script("RegistTaxInvoice", {ETaxFakeScript::DropAfter, {}, 200, 0});
    } else {
      // Here even the existence query before the first registration fails, so all four documents
      // are unsent and none is in doubt.
      t.service = ServiceAtAClosedPort();
    }
    const ETaxRunResult r = t.send();
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.unknown, c.unknown);
    EXPECT_EQ(r.notSent, c.notSent);
    const QString box = SendStopText(r);
    for (const QString& n : c.notSent) EXPECT_TRUE(box.contains(n)) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("다음 문서는 전송하지 않았습니다 (%1건)").arg(c.notSent.size())))
        << box.toStdString();
    if (!c.unknown.isEmpty())
      EXPECT_TRUE(box.contains(QStringLiteral("문서 A-2은(는) 보냈으나 응답이 없어"))) << box.toStdString();
    // Korean only: no letters of a technical line (curl's, the SOAP fault's) in the box.
    for (QChar ch : box)
      EXPECT_FALSE((ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))) << box.toStdString();
    // The loop above looks for lower-case letters, so document numbers such as A-3 and this
    // upper-case log name may stand in the box.
    EXPECT_TRUE(box.contains(QStringLiteral("LOG\\KVETAX.LOG"))) << box.toStdString();
    QFile log(ETaxLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is written in CP949 and has to be decoded before it is compared with a QString.
    const QString logged = cp949::decode(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("2026.03.16 10:00:00 ") + c.logged)) << logged.toStdString();
  }
  // More than twenty are named as twenty and a count.
  ETaxRunResult many;
  many.message = QStringLiteral("전자세금계산서 서비스에 연결하지 못했습니다.");
  for (int i = 1; i <= 25; ++i) many.notSent << QStringLiteral("B-%1").arg(i);
  const QString box = SendStopText(many);
  EXPECT_TRUE(box.contains(QStringLiteral("(25건): B-1, B-2"))) << box.toStdString();
  // Of the 25 numbers the first twenty are written out, up to B-20, and 25 - 20 = 5 are given as a
  // count.
  EXPECT_TRUE(box.endsWith(QStringLiteral("B-20 외 5건"))) << box.toStdString();
}

TEST(ETaxSend, ADocumentLockedElsewhereIsSkipped) {
  ETaxRun t;
  const std::uint32_t a = t.document("A-1", kPlanned);
  const std::uint32_t b = t.document("A-2", kPlanned);
  QProcess holder;
  // The lock is held by a separate process, as it would be by another workstation.
  holder.start(QV_TAX_PROBE, {"hold", t.home.path(), "KVTAX", QString::number(a)});
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  // The send may start only after the helper has reported its lock; otherwise the run could reach
  // A-1 first and link it.
  ASSERT_EQ(holder.readLine().trimmed(), "locked");
  const ETaxRunResult r = t.send();
  // Closing the helper's input lets it finish and release the record.
  holder.closeWriteChannel();
  holder.waitForFinished(10000);
  // A locked document is counted apart from the failed ones, keeps its state and does not hold up
  // A-2, so a later run can still send it.
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(r.done, 1);
  EXPECT_EQ(t.text(a, "KVTAX29"), kPlanned);
  EXPECT_EQ(t.text(b, "KVTAX29"), kLinked);
}

TEST(ETaxSend, TwoProcessesSendingTheSameDocumentsRegisterEachOnce) {
  ETaxRun t;
  const int count = 8;
  for (int i = 1; i <= count; ++i) t.document(QStringLiteral("A-%1").arg(i), kPlanned);
  // Slow answers keep both processes busy at the same time, so that they really compete for the
  // same records.
  t.fake.setAnswerDelay(40);
  QProcess one, two;
  // Both are started before either is waited for; waiting inside this loop would run them one
  // after the other.
  for (QProcess* p : {&one, &two}) p->start(QV_ETAX_PROBE, {"send", t.home.path(), t.fake.url()});
  int done = 0, skipped = 0;
  for (QProcess* p : {&one, &two}) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    const QStringList figures = QString::fromUtf8(p->readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(figures.size(), 3);
    // The helper prints three figures; the first is the number done and the third the number
    // skipped.
    done += figures[0].toInt();
    skipped += figures[2].toInt();
  }
  // Every document once, by one process or the other; none registered twice.
  EXPECT_EQ(t.fake.registrations(), done);
  QSet<QString> keys;
  int linked = 0;
  // Counts again from the table itself, so the processes' own figures are checked against what
  // they stored.
  for (const auto& [number, recno] : taxtest::AllHeaders(t.header)) {
    if (t.text(recno, "KVTAX29") != kLinked) continue;
    ++linked;
    keys.insert(t.text(recno, "KVTAX28"));
  }
  EXPECT_EQ(linked, done);
  // The set holds a key once, so a smaller size would mean two documents sharing one. Together
  // with the next check, each linked document has an invoice of its own.
  EXPECT_EQ(keys.size(), linked);
  EXPECT_EQ(t.fake.invoices().size(), linked);
  EXPECT_GE(done, count - 1);  // two keys made at the same millisecond may collide once
}

TEST(ETaxSend, StateRefreshMovesIssuedDocuments) {
  ETaxRun t;
  const std::uint32_t a = t.document("A-1", kPlanned);
  const std::uint32_t b = t.document("A-2", kPlanned);
  const std::uint32_t c = t.document("A-3", QStringLiteral("발행안함"));
  ASSERT_EQ(t.send().done, 2);
  // 3100 is taken as issued and moves A-1 out of the linked state; 2005 is taken as still in
  // progress, so A-2 stays linked and just its result text changes.
  t.fake.setInvoiceState(t.text(a, "KVTAX28"), 3100);
  t.fake.setInvoiceState(t.text(b, "KVTAX28"), 2005);
  const ETaxRunResult r = t.exchange().RefreshStates(t.header);
  // Both linked documents count as done, whether or not their state changed. A-3 was never linked
  // and is left alone.
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(t.text(a, "KVTAX29"), "발행완료");
  EXPECT_EQ(t.text(a, "KVTAX27"), "2026.03.16발행완료");
  EXPECT_EQ(t.text(b, "KVTAX29"), kLinked);
  EXPECT_EQ(t.text(b, "KVTAX27"), "2026.03.16발행진행");
  EXPECT_EQ(t.text(c, "KVTAX27"), "");
  // The list shows the linked documents, in record order.
  EXPECT_EQ(t.header.cursor().order(), 0);
  // A-1 has left the linked state, so the filter set by the refresh leaves A-2 alone, and the
  // cursor stands on it.
  EXPECT_EQ(t.header.cursor().filteredCount(), 1u);
  EXPECT_EQ(t.header.cursor().recno(), b);
}

TEST(ETaxSend, DeleteInvoiceCancelsAKnownKey) {
  ETaxRun t;
  const std::uint32_t a = t.document("A-1", kPlanned);
  ASSERT_EQ(t.send().done, 1);
  const QString key = t.text(a, "KVTAX28");
  ETaxExchange x = t.exchange();
  // The blanks around the key are trimmed before it is used, and the result carries the trimmed
  // key.
  const ETaxDocResult ok = x.DeleteInvoice("  " + key + "  ");
  EXPECT_TRUE(ok.linked);
  EXPECT_EQ(ok.resultText, "2026.03.16");
  EXPECT_EQ(ok.mgtKey, key);
  EXPECT_TRUE(t.fake.invoices().isEmpty());
  // The first call removed the invoice, so the same key is now unknown and the service's error
  // text comes back in place of a date.
  const ETaxDocResult unknown = x.DeleteInvoice(key);
  EXPECT_FALSE(unknown.linked);
  EXPECT_EQ(unknown.resultText, ETaxFakeServer::ErrorText(-26002));
}

TEST(ETaxSend, TheStatementIsUploadedByFtpAsItsCp949Bytes) {
  ETaxRun t;
  TempDir ftpRoot;
  FtpTestServer ftp(ftpRoot.path(), {{"office", "pw1234", "elradfmwMT"}});
  ASSERT_TRUE(ftp.start());
  // The FTP server and the fake service share one folder, so the service can find the file that
  // the client has uploaded.
  t.fake.setFtpFolder(ftpRoot.path());
  t.account.FILE = "Y";
  t.account.ftpHost = QStringLiteral("127.0.0.1:%1").arg(ftp.port());
  t.settings[TSGSet::SGS_FRCOMP] = "퀴벨라인력";
  CurlFtpClient client;
  TaxDocumentInput in = taxtest::NewDocument("A-1", {taxtest::Row(QStringLiteral("철근 & 자재"), 1000, 3)});
  const std::uint32_t a = t.save(in);
  ETaxExchange x = t.exchange(&client);
  // The form is set on the exchange itself, so this case calls SendPending directly and not
  // through t.send(). The line after .EOF must not appear in the statement.
  x.formLines = QStringList{"거래명세서 .FRCOMP      ", "  .B1  .C1              .E1  ", ".EOF", "never"};
  const ETaxRunResult r = x.SendPending(t.header, t.lines, PendingFilter({}, 0, {}, 0));
  EXPECT_EQ(r.done, 1) << r.message.toStdString();
  const QString key = t.text(a, "KVTAX28");
  EXPECT_EQ(t.text(a, "KVTAX27"), "2026.03.16");
  QFile local(t.docFolder() + "/" + key + ".TXT");
  ASSERT_TRUE(local.open(QIODevice::ReadOnly));
  const QByteArray bytes = local.readAll();
  EXPECT_TRUE(bytes.contains(cp949::encode(QStringLiteral("거래명세서 퀴벨라인력"))));
  // The ampersand arrives as it is: the statement is plain text, not part of the XML request.
  EXPECT_TRUE(bytes.contains(cp949::encode(QStringLiteral("철근 & 자재"))));
  EXPECT_FALSE(bytes.contains("never"));
  // The upload is named by the bare key, without the .TXT of the local copy, and must match it
  // byte for byte; a transfer that converted line ends or text would differ.
  EXPECT_EQ(ftpRoot.read(key), bytes);
  EXPECT_TRUE(ftp.commands().contains("PASV") || ftp.commands().contains("EPSV"));
  EXPECT_EQ(t.fake.invoices().value(key).attachedFile, key);
  const auto attach = t.fake.requests("AttachFileByFTP");
  ASSERT_EQ(attach.size(), 1u);
  EXPECT_EQ(attach[0].arg("DisplayFileName"), "거래내역서.txt");
  // The service is told the uploaded name to look for, while the buyer sees the fixed display
  // name.
  EXPECT_EQ(attach[0].arg("FileName"), key);
}

TEST(ETaxSend, AnFtpLoginRefusedIsDecidedByTheService) {
  ETaxRun t;
  TempDir ftpRoot;
  // The server knows a different login from the one in the account, so the upload fails and the
  // shared folder stays empty.
  FtpTestServer ftp(ftpRoot.path(), {{"someone", "else", "elradfmwMT"}});
  ASSERT_TRUE(ftp.start());
  t.fake.setFtpFolder(ftpRoot.path());
  t.account.FILE = "Y";
  t.account.ftpHost = QStringLiteral("127.0.0.1:%1").arg(ftp.port());
  CurlFtpClient client;
  const std::uint32_t a = t.document("A-1", kPlanned);
  const ETaxRunResult r = t.send(PendingFilter({}, 0, {}, 0), &client);
  // A failed upload does not end the run. The service is still asked to attach the file, finds
  // none, and its answer becomes the result text of a document that is linked all the same.
  EXPECT_EQ(r.done, 1);
  EXPECT_EQ(t.text(a, "KVTAX29"), kLinked);
  EXPECT_EQ(t.text(a, "KVTAX27"), Stored27(ETaxFakeServer::ErrorText(-26004)));
}
