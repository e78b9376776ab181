// Sending cash receipts through the loopback approval library: the cases of the send
// as one table, the calls and arguments the library gets, the register's cancel, the
// unavailable library, and two processes sending or cancelling the same receipts.

#include "billing/cash/CashApproval.h"
#include "billing/cash/CashSend.h"
#include "core/lib/Cp949.h"
#include "core/lib/ProgramEnd.h"
#include "platform/FakeCashApprovalLibrary.h"
#include "tests/billing/cash/CashFixture.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>

#include <deque>

using namespace cashtest;
using Answer = FakeCashApprovalLibrary::Answer;

namespace {

// Ten digits with no dashes, the form MerchantDigits gives for a saved number; the send test
// expects it back as the code of both SetBussinessCode and SetJumCode.
const QString kMerchant = QStringLiteral("1234567890");

// The value of name=... in a logged call.
QString arg(const QString& call, const QString& name) {
  // A logged call is one line of tab-separated parts. The name is matched together with its '=',
  // so a name that merely begins another one does not match, and the first match wins.
  for (const QString& part : call.split(QLatin1Char('\t')))
    if (part.startsWith(name + QLatin1Char('='))) return part.mid(name.size() + 1);
  // The marker keeps a missing argument apart from an empty one: a test that expects "" for an
  // argument fails if the argument was not logged at all.
  return QStringLiteral("<none>");
}

// Reduces each logged call to its first tab field, the function name, so that the order of calls
// can be compared as a plain list.
QStringList names(const QStringList& calls) {
  QStringList out;
  for (const QString& c : calls) out << c.section(QLatin1Char('\t'), 0, 0);
  return out;
}

// The prefix CaUser takes in both CaUserRequest and CaUserCancelRequest and leaves out the set-up
// calls and the merchant check. Each entry ends in the request's type: "CaUserRequest:0" is an
// issue, "CaUserRequest:1" a cancel, and "CaUserCancelRequest:0" the network cancel of an issue.
QStringList requests(const QStringList& calls) {
  QStringList out;
  for (const QString& c : calls)
    if (c.startsWith(QLatin1String("CaUser"))) out << c.section(QLatin1Char('\t'), 0, 0) + ":" + arg(c, "type");
  return out;
}

}  // namespace

// Runs the send and the register's cancel in this process against a scripted library. A test
// queues answers in the fake, calls the code under test, then compares the fake's call log, the
// counts and the fields of the record. An answer is taken from the queue for each request, and
// with an empty queue the tests still expect an approval.
class CashSendTest : public CashFixture {
 protected:
  // Sends the receipts marked with code as the approval window does.
  cash::SendCounts send(const QString& code, int count = 1) {
    // The order by KVEC18, the receipt number, decides which receipt gets which queued answer when
    // several are sent.
    table.cursor().setOrder("KVEC18");
    // The filter is put into CP949 before the cursor gets it. It stays on the shared cursor until
    // clearFilter, so it has to be removed before the test goes on to other records.
    table.cursor().setFilter(cp949::encode(cash::SendListFilter(code, count, QString(), 0)).toStdString());
    cash::CashSendRun run(table, client);
    // Network cancels run over the whole selection first. An auto-cancelled receipt needs its old
    // request cancelled before it may be issued again, so swapping the two halves would break the
    // order the cases expect.
    run.SendNetworkCancels();
    run.SendPendingReceipts();
    table.cursor().clearFilter();
    // A problem the run reports fails the test here, with its text, even when the counts would
    // look right.
    EXPECT_TRUE(run.problems().isEmpty()) << run.problems().join('\n').toStdString();
    return run.counts();
  }

  // Declared before client because members are built in order and client works on this object.
  // Tests refill or reassign it in place, and client sees the change.
  FakeCashApprovalLibrary fake;
  cash::CashApprovalClient client{fake, kMerchant};
};

TEST_F(CashSendTest, EveryCaseOfTheSend) {
  // Fills the reply to the last byte: 9 for the approval number, 20 of filler, 4 for the response
  // code at offset 29 and 20 for the message at offset 33 (ten Hangul of two bytes each), 53 in
  // all. With no NUL anywhere, the fields can be told apart by their widths alone.
  QByteArray noNul = QByteArray("123456789") + QByteArray(20, 'x') + "0000" + cp949::encode(QStringLiteral("정상승인입니다정상승"));
  // Guards the arithmetic above: a message of another length would no longer test a buffer that is
  // exactly full.
  ASSERT_EQ(noNul.size(), 53);
  struct Case {
    const char* what;
    Receipt receipt;
    // Taken in the order of the requests; the loop checks that none is left over.
    std::vector<Answer> answers;
    QStringList requests;  // the library requests made, in order
    QString state, message, approvalNo;
    // What the run must add to its two counters; a receipt that is not up for sending adds to
    // neither.
    int ok, failed;
  };
  // The first four are values of the state field KVEC10, while autoCancel is a message in KVEC13.
  // A failed receipt with that message is the one that needs a network cancel before it is issued
  // again.
  const QString approved = cash::kApproved, failed = cash::kFailed, cancelled = cash::kCancelled,
                pending = cash::kCancelPending, autoCancel = cash::kAutoCancelled;
  // An answer such as {-2, {}} is a return value with an empty buffer. Return -5, or an approval
  // whose number is missing or unreadable, leaves the receipt failed with the auto-cancelled
  // message, so that the next send starts with a network cancel. If that cancel fails, no issue
  // request follows. A failed cancel of a waiting receipt leaves it waiting. The ten-digit supply
  // of 1000000000 is turned down before any request: its state stays empty, yet it counts as
  // failed.
  const std::vector<Case> cases = {
      {"new, approved", {}, {FakeCashApprovalLibrary::approved("204813579", QStringLiteral("정상승인"))},
       {"CaUserRequest:0"}, approved, QStringLiteral("정상승인"), "204813579", 1, 0},
      {"new, code 7001", {}, {FakeCashApprovalLibrary::response(0, "", "7001", QStringLiteral("카드번호오류"))},
       {"CaUserRequest:0"}, failed, QStringLiteral("카드번호오류"), "", 0, 1},
      {"new, code with a letter", {}, {FakeCashApprovalLibrary::response(0, "111", "00O0", QStringLiteral("이상"))},
       {"CaUserRequest:0"}, failed, QStringLiteral("이상"), "", 0, 1},
      {"new, -2", {}, {{-2, {}}}, {"CaUserRequest:0"}, failed, QStringLiteral("시간초과"), "", 0, 1},
      {"new, -7", {}, {{-7, {}}}, {"CaUserRequest:0"}, failed, "", "", 0, 1},
      {"new, -5", {}, {{-5, {}}}, {"CaUserRequest:0"}, failed, autoCancel, "", 0, 1},
      {"new, approved without a number", {}, {FakeCashApprovalLibrary::approved("")}, {"CaUserRequest:0"}, failed,
       autoCancel, "", 0, 1},
      {"new, approved with an unreadable number", {}, {FakeCashApprovalLibrary::approved("\xff\x01\x80")},
       {"CaUserRequest:0"}, failed, autoCancel, "", 0, 1},
      {"new, a buffer without NUL", {}, {{0, noNul}}, {"CaUserRequest:0"}, approved,
       QStringLiteral("정상승인입니다정상승"), "123456789", 1, 0},
      {"failed before, sent again", {.state = failed, .message = QStringLiteral("시간초과")},
       {FakeCashApprovalLibrary::approved("300000001")}, {"CaUserRequest:0"}, approved, QStringLiteral("정상승인"),
       "300000001", 1, 0},
      {"auto-cancelled: network cancel, then issued again",
       {.state = failed, .message = autoCancel, .stamp = QStringLiteral("20240509180000")},
       {FakeCashApprovalLibrary::approved("555000111"), FakeCashApprovalLibrary::approved("300000002")},
       {"CaUserCancelRequest:0", "CaUserRequest:0"}, approved, QStringLiteral("정상승인"), "300000002", 1, 0},
      {"auto-cancelled, network cancel fails",
       {.state = failed, .message = autoCancel, .stamp = QStringLiteral("20240509180000")}, {{-1, {}}},
       {"CaUserCancelRequest:0"}, failed, autoCancel, "", 0, 1},
      {"approved: not sent", {.state = approved, .approvalNo = QStringLiteral("111111111")}, {}, {}, approved, "",
       "111111111", 0, 0},
      {"cancelled: not sent", {.state = cancelled, .approvalNo = QStringLiteral("111111112")}, {}, {}, cancelled, "",
       "111111112", 0, 0},
      {"waiting to be cancelled",
       {.state = pending, .approvalNo = QStringLiteral("204813579"), .issueDate = QStringLiteral("2024.04.30")},
       {FakeCashApprovalLibrary::approved("900000009", QStringLiteral("정상취소"))}, {"CaUserRequest:1"}, cancelled,
       QStringLiteral("정상취소"), "204813579", 1, 0},
      {"waiting to be cancelled, cancel fails",
       {.state = pending, .approvalNo = QStringLiteral("204813579"), .issueDate = QStringLiteral("2024.04.30")},
       {{-2, {}}}, {"CaUserRequest:1"}, pending, "", "204813579", 0, 1},
      {"amount the library cannot take", {.supply = 1000000000}, {}, {}, "", QStringLiteral("전송안함:금액오류"), "", 0,
       1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case gets "0001", the last "0017". Receipts of earlier cases stay in the table,
    // and a mark of its own keeps each case from sending them again.
    const QString code = QStringLiteral("%1").arg(++n, 4, 10, QLatin1Char('0'));
    Receipt r = c.receipt;
    r.mark = code;
    const std::uint32_t recno = add(r);
    // Replaces the whole queue, so an answer left by a failing case cannot shift those of the next
    // one.
    fake.answers.assign(c.answers.begin(), c.answers.end());
    // The log grows over all cases; remembering its length lets the check below look at this
    // case's calls alone.
    const int before = int(fake.calls().size());
    const cash::SendCounts counts = send(code);
    EXPECT_EQ(requests(fake.calls().mid(before)), c.requests);
    // An answer still queued would mean that fewer requests went out than the case scripted.
    EXPECT_TRUE(fake.answers.empty());
    EXPECT_EQ(counts.ok, c.ok);
    EXPECT_EQ(counts.failed, c.failed);
    EXPECT_EQ(field(recno, "KVEC10"), c.state);
    EXPECT_EQ(field(recno, "KVEC13"), c.message);
    EXPECT_EQ(field(recno, "KVEC05"), c.approvalNo);
    // Cases whose last request is an issue must carry its stamp, 20240510093000, and the date from
    // it, 2024.05.10. Cases that end in a cancel or a failed network cancel, or send nothing, are
    // left out, since no new issue request was made for them.
    if (!c.requests.isEmpty() && c.requests.last() == QLatin1String("CaUserRequest:0")) {
      // The stamp of the request and its date.
      EXPECT_EQ(field(recno, "KVEC24"), "20240510093000");
      EXPECT_EQ(field(recno, "KVEC01"), "2024.05.10");
    }
  }
}

TEST_F(CashSendTest, TheCancelOfAWaitingReceiptIsRecordedAsTheRegistersCancel) {
  // The receipt waits for its cancel with the number and date of its approval, and both must go
  // into the request. The date the library gets is that of the sale, not of the cancel.
  const std::uint32_t recno = add({.state = cash::kCancelPending, .approvalNo = QStringLiteral("204813579"),
                                   .issueDate = QStringLiteral("2024.04.30"), .mark = QStringLiteral("0001")});
  fake.answers.push_back(FakeCashApprovalLibrary::approved("900000009", QStringLiteral("정상취소")));
  send(QStringLiteral("0001"));
  EXPECT_EQ(field(recno, "KVEC10"), cash::kCancelled);
  // The cancel has fields of its own: date in KVEC21, its approval number in KVEC22 and reason in
  // KVEC23. The sale's number in KVEC05 is not replaced by them.
  EXPECT_EQ(field(recno, "KVEC21"), "2024.05.10");
  EXPECT_EQ(field(recno, "KVEC22"), "900000009");
  EXPECT_EQ(field(recno, "KVEC23"), QStringLiteral("거래취소"));
  const QString request = fake.callsNamed("CaUserRequest").value(0);
  EXPECT_EQ(arg(request, "no"), "204813579");
  // The stored date 2024.04.30 goes out as its digits alone, 20240430.
  EXPECT_EQ(arg(request, "date"), "20240430");
  EXPECT_EQ(arg(request, "reason"), QStringLiteral("거래취소"));
  // A later send sends nothing more for it.
  const int before = int(fake.calls().size());
  // The receipt still carries its mark, so it is its cancelled state that must keep it from going
  // out a second time.
  send(QStringLiteral("0001"));
  EXPECT_EQ(fake.calls().size(), before);
}

TEST_F(CashSendTest, TheLibraryGetsItsSetUpCallsAndArgumentsInOrder) {
  // The identity "55-6-77" must reach the library as the digits 55677, and this kind as 0. The
  // next receipt has no identity, which is sent as "0", and its kind goes as 1.
  add({.identity = QStringLiteral("55-6-77"), .kind = QStringLiteral("개인"), .supply = 100000, .vat = 10000,
       .mark = QStringLiteral("0001")});
  add({.identity = QString(), .kind = QStringLiteral("사업"), .mark = QStringLiteral("0001")});
  add({.state = cash::kFailed, .message = cash::kAutoCancelled, .stamp = QStringLiteral("20240509180000"),
       .mark = QStringLiteral("0001")});
  // The first answer goes to the network cancel of the third receipt, because that half runs
  // before any issue. The -2 then meets the first issue request, and the other two receipts must
  // still be sent after that failure.
  fake.answers = {FakeCashApprovalLibrary::approved("555000111"), {-2, {}}, FakeCashApprovalLibrary::approved("1"),
                  FakeCashApprovalLibrary::approved("2")};
  send(QStringLiteral("0001"), 3);
  const QStringList setUp = {"SetServerA", "SetLogFileA", "SetEncrypt", "SetBussinessCode", "SetCorpNum", "SetJumCode"};
  // The network cancels first (set up once), then each issue request set up again.
  EXPECT_EQ(names(fake.calls()),
            setUp + QStringList{"CaUserCancelRequest"} + setUp + QStringList{"CaUserRequest"} + setUp +
                QStringList{"CaUserRequest"} + setUp + QStringList{"CaUserRequest"});
  const QStringList& calls = fake.calls();
  EXPECT_EQ(arg(calls[0], "address"), "203.0.113.10");
  EXPECT_EQ(arg(calls[0], "port"), "5500");
  EXPECT_EQ(arg(calls[1], "mode"), "1");
  EXPECT_EQ(arg(calls[1], "path"), "C:\\TEST.TXT");
  EXPECT_EQ(arg(calls[2], "flag"), "N");
  EXPECT_EQ(arg(calls[3], "code"), kMerchant);
  EXPECT_EQ(arg(calls[4], "number"), "420");
  EXPECT_EQ(arg(calls[5], "code"), kMerchant);
  // Index 6 is the first request: the six set-up calls come before it.
  const QString network = calls[6];
  // The network cancel carries the stamp stored with the failed request, not the time of this
  // send, since that stamp names the request to be undone.
  EXPECT_EQ(arg(network, "stamp"), "20240509180000");
  EXPECT_EQ(arg(network, "type"), "0");
  EXPECT_EQ(arg(network, "no"), "");
  const QStringList issues = fake.callsNamed("CaUserRequest");
  // The checks below index this list, so a wrong count has to stop the test here.
  ASSERT_EQ(issues.size(), 3);
  EXPECT_EQ(arg(issues[0], "id"), "55677");
  EXPECT_EQ(arg(issues[0], "kind"), "0");
  EXPECT_EQ(arg(issues[0], "supply"), "100000");
  EXPECT_EQ(arg(issues[0], "vat"), "10000");
  EXPECT_EQ(arg(issues[0], "stamp"), "20240510093000");
  EXPECT_EQ(arg(issues[0], "args"), "1,0,1");
  EXPECT_EQ(arg(issues[1], "id"), "0");
  EXPECT_EQ(arg(issues[1], "kind"), "1");
}

TEST_F(CashSendTest, TheMerchantCheckAndTheMerchantNumber) {
  // Nothing has been saved yet, so this is the number a new data folder falls back to.
  EXPECT_EQ(cash::LoadMerchantNo(data), "000-00-00000");
  // The check answers with the error text, or with an empty string when the number is acceptable.
  EXPECT_EQ(cash::CheckMerchantNoInput(QStringLiteral("12-")), QStringLiteral("오류: 사업자등록번호"));
  ASSERT_TRUE(cash::CheckMerchantNoInput(QStringLiteral("123-45-67891")).isEmpty());
  // The number is stored with its dashes, as typed; MerchantDigits strips them for the library,
  // 123-45-67891 becoming 1234567891.
  ASSERT_TRUE(cash::SaveMerchantNo(data, QStringLiteral("123-45-67891")));
  EXPECT_EQ(cash::LoadMerchantNo(data), "123-45-67891");
  EXPECT_EQ(cash::MerchantDigits(cash::LoadMerchantNo(data)), "1234567891");
  EXPECT_TRUE(QFile::exists(data + "/LOG/KVECASH.INI"));

  // The blanks around the name stand for a padded reply and must be gone from the text shown to
  // the user.
  fake.merchantAnswer = FakeCashApprovalLibrary::merchantResponse(QStringLiteral(" 큐오벨라인력 "), "0000", QString());
  EXPECT_EQ(client.CheckMerchant(QStringLiteral("123-45-67891")), QStringLiteral("정상: 큐오벨라인력"));
  // This check has a set-up of its own: the merchant code is set before the encryption flag, and
  // SetJumCode is not called.
  EXPECT_EQ(names(fake.calls()),
            QStringList({"SetServerA", "SetLogFileA", "SetBussinessCode", "SetEncrypt", "SetCorpNum", "CaAuthOpenRequestA"}));
  // The code comes from the number handed to CheckMerchant, not from kMerchant, which the client
  // was built with. A number can thus be checked before it is saved and used.
  EXPECT_EQ(arg(fake.calls()[2], "code"), "1234567891");
  // On a refusal the library's own trimmed message is shown with its response code in brackets,
  // here 9001.
  fake.merchantAnswer = FakeCashApprovalLibrary::merchantResponse(QString(), "9001", QStringLiteral(" 미등록가맹점 "));
  EXPECT_EQ(client.CheckMerchant(QStringLiteral("123-45-67891")), QStringLiteral("오류: 미등록가맹점 (9001)"));
}

TEST_F(CashSendTest, TheRegistersCancel) {
  // One receipt for each state the register can meet; the approved one is used for the rest of the
  // test, first refused by the library, then cancelled, then tried again.
  const std::uint32_t approved = add({.state = cash::kApproved, .approvalNo = QStringLiteral("204813579"),
                                      .issueDate = QStringLiteral("2024.05.01")});
  const std::uint32_t failedOne = add({.state = cash::kFailed, .message = QStringLiteral("시간초과")});
  const std::uint32_t fresh = add({});
  const std::uint32_t cancelled = add({.state = cash::kCancelled, .approvalNo = QStringLiteral("204813580")});
  // Only approved or waiting receipts are cancelled; a cancel is never cancelled again.
  for (std::uint32_t recno : {failedOne, fresh, cancelled}) {
    const cash::CancelOutcome r = cash::CancelReceipt(table, recno, QStringLiteral("오류발급취소"), client);
    EXPECT_EQ(r.kind, cash::CancelOutcome::Refused);
    EXPECT_EQ(r.message, cash::NotCancellableText());
  }
  EXPECT_TRUE(fake.callsNamed("CaUserRequest").isEmpty());

  // A refusal by the library keeps the approval and notes the message.
  fake.answers = {FakeCashApprovalLibrary::response(0, "", "8002", QStringLiteral("원거래없음"))};
  // Failed means that the library was asked and said no, in contrast to Refused, where no request
  // went out.
  EXPECT_EQ(cash::CancelReceipt(table, approved, QStringLiteral("오류발급취소"), client).kind,
            cash::CancelOutcome::Failed);
  EXPECT_EQ(field(approved, "KVEC10"), cash::kApproved);
  // KVEC23 takes the library's reason after a refusal and the user's reason after a success, so
  // the later cancel must overwrite this text.
  EXPECT_EQ(field(approved, "KVEC23"), QStringLiteral("원거래없음"));

  fake.answers = {FakeCashApprovalLibrary::approved("700000007", QStringLiteral("정상취소"))};
  EXPECT_EQ(cash::CancelReceipt(table, approved, QStringLiteral("오류발급취소"), client).kind,
            cash::CancelOutcome::Cancelled);
  // After the success KVEC13 holds the library's message, while the sale's own number stays in
  // KVEC05 beside the cancel's number in KVEC22.
  EXPECT_EQ(field(approved, "KVEC10"), cash::kCancelled);
  EXPECT_EQ(field(approved, "KVEC13"), QStringLiteral("정상취소"));
  EXPECT_EQ(field(approved, "KVEC21"), "2024.05.10");
  EXPECT_EQ(field(approved, "KVEC22"), "700000007");
  EXPECT_EQ(field(approved, "KVEC23"), QStringLiteral("오류발급취소"));
  EXPECT_EQ(field(approved, "KVEC05"), "204813579");
  // The refused attempt above is in the log too, so the successful request is the last one, not
  // the first.
  const QString request = fake.callsNamed("CaUserRequest").last();
  EXPECT_EQ(arg(request, "type"), "1");
  EXPECT_EQ(arg(request, "date"), "20240501");
  // Cancelling it again sends nothing.
  const int before = int(fake.calls().size());
  // The state is now cancelled, and that alone must stop the request; the mark plays no part in
  // the register's cancel.
  EXPECT_EQ(cash::CancelReceipt(table, approved, QStringLiteral("오류발급취소"), client).kind,
            cash::CancelOutcome::Refused);
  EXPECT_EQ(fake.calls().size(), before);
}

TEST_F(CashSendTest, ARecordHeldByAnotherWorkstationIsPassedOverAndCounted) {
  const std::uint32_t held = add({.mark = QStringLiteral("0001")});
  const std::uint32_t free = add({.mark = QStringLiteral("0001")});
  // A second cursor on the same shared table stands in for the other workstation: its record lock
  // counts against the cursor that sends.
  xbase::Cursor other(table.sharedTable());
  other.go(held);
  ASSERT_TRUE(other.tryLockRecord());
  const cash::SendCounts counts = send(QStringLiteral("0001"), 2);
  // The send does not wait for the lock. It counts the held receipt as busy and goes on to the
  // free one, so two receipts give busy 1 and ok 1 with a single request.
  EXPECT_EQ(counts.busy, 1);
  EXPECT_EQ(counts.ok, 1);
  EXPECT_EQ(fake.callsNamed("CaUserRequest").size(), 1);
  EXPECT_EQ(field(free, "KVEC10"), cash::kApproved);
  // A receipt passed over must not show the mark of a request, because none went out for it.
  EXPECT_EQ(field(held, "KVEC10"), "");
  EXPECT_EQ(cash::CancelReceipt(table, held, QStringLiteral("거래취소"), client).kind, cash::CancelOutcome::Refused);
  other.unlockRecord();
}

// The program is told to end during a send (its window lets events through before each
// receipt): the receipt under way is settled with its answer, no further one goes out
// and the rest stay as they were.
TEST_F(CashSendTest, AnEndingProgramSendsNoFurtherReceipt) {
  // The end of the program is a flag shared by the whole process. Resetting it in a destructor
  // clears it however the test is left; otherwise the sends of later tests would stop as well.
  struct EndingGuard {
    ~EndingGuard() { programend::resetForTests(); }
  } guard;
  const std::uint32_t first = add({.mark = QStringLiteral("0001")});
  const std::uint32_t second = add({.mark = QStringLiteral("0001")});
  const std::uint32_t third = add({.mark = QStringLiteral("0001")});
  table.cursor().setOrder("KVEC18");
  table.cursor().setFilter(cp949::encode(cash::SendListFilter(QStringLiteral("0001"), 3, QString(), 0)).toStdString());
  // The run is built here rather than through send(), because BeforeRecord has to be set on it
  // before either half starts.
  cash::CashSendRun run(table, client);
  // The network-cancel half looks at the three first, then the sending half: the end
  // comes while the first receipt is sent, before the second's turn.
  int before = 0;
  run.BeforeRecord = [&] {
    // BeforeRecord is called for each receipt in each half. Calls 1 to 3 belong to the
    // network-cancel half, call 4 comes before the first receipt is sent and call 5 before the
    // second, so the flag goes up with exactly one receipt settled.
    if (++before == 5) programend::begin();
  };
  run.SendNetworkCancels();
  run.SendPendingReceipts();
  table.cursor().clearFilter();
  EXPECT_EQ(fake.callsNamed("CaUserRequest").size(), 1);
  EXPECT_EQ(run.counts().ok, 1);
  EXPECT_EQ(field(first, "KVEC10"), cash::kApproved);
  // The remaining receipts keep their empty state, so a later send finds them as new ones.
  EXPECT_EQ(field(second, "KVEC10"), "");
  EXPECT_EQ(field(third, "KVEC10"), "");
}

TEST_F(CashSendTest, AnUnavailableLibrarySendsAndWritesNothing) {
  UnavailableCashApprovalLibrary none;
  cash::CashApprovalClient unavailable(none, kMerchant);
  const std::uint32_t recno = add({.state = cash::kApproved, .approvalNo = QStringLiteral("204813579")});
  // The receipt is approved and could be cancelled, so the outcome must come from the library
  // being unavailable and not from the receipt's state.
  const cash::CancelOutcome r = cash::CancelReceipt(table, recno, QStringLiteral("거래취소"), unavailable);
  EXPECT_EQ(r.kind, cash::CancelOutcome::Unavailable);
  EXPECT_TRUE(r.message.contains(QStringLiteral("사용할 수 없습니다")));
  EXPECT_EQ(field(recno, "KVEC10"), cash::kApproved);
  // Not even the reason for the cancel may be written when no request could go out.
  EXPECT_EQ(field(recno, "KVEC23"), "");
  // Without QUORVELA_ECASH the program's library is the unavailable one.
  qunsetenv("QUORVELA_ECASH");
  EXPECT_FALSE(cashapproval::create()->available());
  qputenv("QUORVELA_ECASH", "loopback");
  EXPECT_TRUE(cashapproval::create()->available());
  // Cleared again because the variable belongs to the process, and tests that run afterwards would
  // otherwise find the loopback library chosen.
  qunsetenv("QUORVELA_ECASH");
}

TEST_F(CashSendTest, ResponseFieldsAreReadUpToTheirWidthOrTheirFirstNul) {
  QByteArray b(53, '\0');
  b.replace(0, 9, "12345\0zzz");
  // The four-byte response code sits at offset 29; with a return value of 0 and "0000" here, the
  // reply counts as an approval.
  b.replace(29, 4, "0000");
  // Six message bytes must come out as three characters: the pair that is no text gives one '?',
  // B0 A1 is the CP949 code of 가, the control character is dropped and 0 is kept.
  b.replace(33, 6, QByteArray("\xff\x80\xb0\xa1\x07\x30"));  // bytes that are no text, 가, BEL, 0
  cash::ApprovalReply r = cash::ReadReply(0, b, "20240510093000", true);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.approvalNo, "12345");
  EXPECT_EQ(r.message, QStringLiteral("?가0"));
  // With a negative return the message comes from that value and not from the buffer, although b
  // still holds a complete approval.
  EXPECT_EQ(cash::ReadReply(-3, b, "s", true).message, QStringLiteral("전문생성오류"));
  EXPECT_EQ(cash::ReadReply(-4, b, "s", true).message, QStringLiteral("전문암호화"));
  EXPECT_EQ(cash::ReadReply(-1, b, "s", true).message, QStringLiteral("송신에러"));
  // A positive return is no success either, whatever the buffer says, and as no text belongs to it
  // the message stays empty.
  EXPECT_FALSE(cash::ReadReply(1, b, "s", true).ok);
  EXPECT_TRUE(cash::ReadReply(1, b, "s", true).message.isEmpty());
}

// A receipt whose total is 0 for amounts that are not is not sent; its cancel, which
// carries no total, still is.
TEST_F(CashSendTest, AReceiptWithATotalOfZeroIsNotSent) {
  const std::uint32_t zero = add({.mark = QStringLiteral("0005")});
  const std::uint32_t approved = add({.state = cash::kApproved, .approvalNo = QStringLiteral("204813579"),
                                      .issueDate = QStringLiteral("2024.05.01"), .mark = QStringLiteral("0006")});
  // KVEC09, the total, is set to 0 directly in the record while the amounts stay as they are. The
  // change is made under the record lock and committed before the unlock.
  for (std::uint32_t r : {zero, approved}) {
    table.cursor().go(r);
    table.cursor().lockRecord();
    table.cursor().setNumber("KVEC09", 0);
    table.cursor().commit();
    table.cursor().unlockRecord();
  }
  // Only the receipt marked "0005" is in this selection; the approved one has another mark and is
  // kept for the cancel below.
  const cash::SendCounts counts = send(QStringLiteral("0005"));
  EXPECT_EQ(counts.failed, 1);
  EXPECT_TRUE(fake.callsNamed("CaUserRequest").isEmpty());
  EXPECT_EQ(field(zero, "KVEC13"), QStringLiteral("전송안함:합계오류"));
  // The refusal is told through the message and the failed count, while the state stays empty
  // because nothing was requested.
  EXPECT_EQ(field(zero, "KVEC10"), QString());
  EXPECT_EQ(cash::CancelReceipt(table, approved, QStringLiteral("거래취소"), client).kind, cash::CancelOutcome::Cancelled);
}

// The library sees each issue request only after its receipt reads "전송중" on the
// disk, with the request's own stamp, for any other reader of the table.
TEST_F(CashSendTest, AReceiptIsMarkedAsBeingSentBeforeItsRequestGoes) {
  // Runs a hook at the moment a request reaches the library, then lets the fake handle it as
  // usual, so logging and queued answers still work.
  struct Peeking : FakeCashApprovalLibrary {
    std::function<void(const CashRequestArgs&)> during;
    int CaUserRequest(char* buffer, const CashRequestArgs& args) override {
      if (during) during(args);
      return FakeCashApprovalLibrary::CaUserRequest(buffer, args);
    }
  } peeking;
  const std::uint32_t recno = add({.mark = QStringLiteral("0003")});
  int seen = 0;
  // The table is opened a second time so that the values come from what was written to the file,
  // not from the sending cursor's own record.
  peeking.during = [&](const CashRequestArgs& args) {
    DataSet other;  // another reader of the table, as another workstation would be
    OpenCashReceiptTable(data, other, false);
    other.cursor().go(recno);
    EXPECT_EQ(other.text("KVEC10").trimmed(), cash::kSending);
    // The stored stamp must be the very one in the request. If the answer is lost, the later
    // network cancel has nothing else to name that request by.
    EXPECT_EQ(other.text("KVEC24").trimmed(), QString::fromLatin1(args.stamp));
    EXPECT_EQ(other.text("KVEC13").trimmed(), cash::kSendingMessage);
    // The checks in the hook prove nothing if it does not run, so its calls are counted and
    // compared after the send.
    ++seen;
  };
  cash::CashApprovalClient peekingClient{peeking, kMerchant};
  table.cursor().setFilter(cp949::encode(cash::SendListFilter("0003", 1, QString(), 0)).toStdString());
  cash::CashSendRun run(table, peekingClient);
  run.SendNetworkCancels();
  run.SendPendingReceipts();
  table.cursor().clearFilter();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(field(recno, "KVEC10"), cash::kApproved);
  EXPECT_EQ(field(recno, "KVEC24"), QStringLiteral("20240510093000"));
  // While a workstation's request is under way its record is held: another send
  // passes it over and asks nothing.
  table.cursor().go(recno);
  // Puts the approved receipt back to the sending state, as it looks to others while a request is
  // out, before another cursor takes its lock.
  table.cursor().lockRecord();
  table.setText("KVEC10", cash::kSending);
  table.cursor().commit();
  table.cursor().unlockRecord();
  xbase::Cursor other(table.sharedTable());
  other.go(recno);
  ASSERT_TRUE(other.tryLockRecord());
  int asked = 0;
  table.cursor().setFilter(cp949::encode(cash::SendListFilter("0003", 1, QString(), 0)).toStdString());
  cash::CashSendRun second(table, client);
  // Counts the question and answers yes, so that a question wrongly put would also lead to a
  // request, and both checks below would catch it.
  second.Ask = [&](const QString&) { return ++asked, true; };
  second.SendNetworkCancels();
  second.SendPendingReceipts();
  table.cursor().clearFilter();
  other.unlockRecord();
  // The lock is what tells a request still under way from one left behind: a held record is
  // skipped without a question, and a free one with the same mark is asked about.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(second.counts().busy, 1);  // once, though both halves met it
  // The first send went through peeking, so fake has no earlier calls to discount here.
  EXPECT_TRUE(fake.calls().isEmpty());
}

// A request of unknown outcome whose network cancel the library refuses: only the
// user's word that the sale was not approved lets it go again.
TEST_F(CashSendTest, AnUnknownRequestTheLibraryCannotCancelGoesAgainOnlyOnTheUsersWord) {
  // This is the record as a workstation leaves it when it stops between sending a request and
  // storing the answer: marked as sending, with the stamp of that request, and not locked.
  const std::uint32_t recno = add({.state = cash::kSending, .message = cash::kSendingMessage,
                                   .stamp = QStringLiteral("20240509170000"), .issueDate = QStringLiteral("2024.05.09"),
                                   .mark = QStringLiteral("0004")});
  // The unconfirmed round comes first because it must leave the receipt as it was; the second
  // round then starts from the same state.
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed ? "confirmed" : "not confirmed");
    // The single answer is used up by the network cancel. The issue request of the confirmed round
    // meets an empty queue, which the fake approves.
    fake.answers = {Answer{FakeCashApprovalLibrary::response(0, "", "7001", QStringLiteral("원거래없음"))}};
    QStringList asked;
    table.cursor().setFilter(cp949::encode(cash::SendListFilter("0004", 1, QString(), 0)).toStdString());
    cash::CashSendRun run(table, client);
    run.Ask = [&](const QString& q) {
      asked << q;
      // The first question, whether to try the network cancel, gets a yes in both rounds; the
      // second, put after the library refused it, gets the answer of the round.
      return asked.size() == 1 || confirmed;
    };
    run.SendNetworkCancels();
    run.SendPendingReceipts();
    table.cursor().clearFilter();
    ASSERT_EQ(asked.size(), 2);
    // The first question names the time of the lost request, taken from its stamp: 20240509170000
    // is shown as 2024.05.09 17:00:00. The second quotes the library's refusal.
    EXPECT_TRUE(asked[0].contains(QStringLiteral("2024.05.09 17:00:00"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[1].contains(QStringLiteral("원거래없음"))) << asked[1].toStdString();
    const QStringList cancels = fake.callsNamed("CaUserCancelRequest");
    ASSERT_EQ(cancels.size(), 1);
    EXPECT_EQ(arg(cancels[0], "stamp"), "20240509170000");
    // Without the confirmation the receipt stays in the sending state and counts as unresolved, so
    // the next send asks again instead of risking a second approval of the same sale.
    EXPECT_EQ(fake.callsNamed("CaUserRequest").size(), confirmed ? 1 : 0);
    EXPECT_EQ(field(recno, "KVEC10"), confirmed ? cash::kApproved : cash::kSending);
    EXPECT_EQ(run.counts().unresolved, confirmed ? 0 : 1);
    // Assigned in place because client keeps working on this object; it empties the log, so the
    // counts of the next round start at zero.
    fake = FakeCashApprovalLibrary();
  }
}

// Every request is marked in its record before it goes: the issue, the cancel (of a
// waiting receipt by the send, of an approved one by the register) and the network
// cancel; another reader sees the mark while the request is with the library.
TEST_F(CashSendTest, EveryRequestIsMarkedInItsRecordWhileItIsWithTheLibrary) {
  // Here both kinds of request run the hook, so that the mark of a network cancel can be seen as
  // well as those of the issue and the cancel.
  struct Peeking : FakeCashApprovalLibrary {
    std::function<void()> during;
    int CaUserRequest(char* buffer, const CashRequestArgs& args) override {
      if (during) during();
      return FakeCashApprovalLibrary::CaUserRequest(buffer, args);
    }
    int CaUserCancelRequest(char* buffer, const CashRequestArgs& args) override {
      if (during) during();
      return FakeCashApprovalLibrary::CaUserCancelRequest(buffer, args);
    }
  } peeking;
  cash::CashApprovalClient peekingClient{peeking, kMerchant};
  struct Case {
    const char* what;
    Receipt receipt;
    // Chooses the way in: true goes through CancelReceipt as the register does, false through both
    // halves of a send.
    bool registerCancel;
    std::vector<Answer> answers;
    QStringList marks;  // KVEC10 | KVEC13 | KVEC21 seen during each request
    QString state, message, cancelDate;
  };
  const Answer refused = FakeCashApprovalLibrary::response(0, "", "8002", QStringLiteral("원거래없음"));
  const Answer ok = FakeCashApprovalLibrary::approved("900000009", QStringLiteral("정상취소"));
  // The earlier message lets the refused cases show that the mark is replaced by the text that
  // stood there before, not just blanked.
  const Receipt waiting{.state = cash::kCancelPending, .message = QStringLiteral("이전메시지"),
                        .approvalNo = QStringLiteral("204813579"), .issueDate = QStringLiteral("2024.04.30")};
  Receipt approved = waiting;
  approved.state = cash::kApproved;
  // Has no approval number, only the stamp of the failed request, which is all the network cancel
  // has to go by.
  const Receipt autoCancelled{.state = cash::kFailed, .message = cash::kAutoCancelled,
                              .stamp = QStringLiteral("20240509180000")};
  // A cancel leaves the state alone and marks KVEC13 and the date in KVEC21; a refusal puts the
  // old message back and empties the date. A network cancel marks the message alone, so its third
  // part is empty. The case that goes on to issue shows two marks, first the network cancel's and
  // then the one of the new request under the sending state.
  const std::vector<Case> cases = {
      {"the send's cancel, confirmed", waiting, false, {ok}, {QStringLiteral("취소예정|취소요청중|2024.05.10")},
       cash::kCancelled, QStringLiteral("정상취소"), "2024.05.10"},
      {"the send's cancel, refused", waiting, false, {refused}, {QStringLiteral("취소예정|취소요청중|2024.05.10")},
       cash::kCancelPending, QStringLiteral("이전메시지"), ""},
      {"the register's cancel, confirmed", approved, true, {ok}, {QStringLiteral("승인완료|취소요청중|2024.05.10")},
       cash::kCancelled, QStringLiteral("정상취소"), "2024.05.10"},
      {"the register's cancel, refused", approved, true, {refused}, {QStringLiteral("승인완료|취소요청중|2024.05.10")},
       cash::kApproved, QStringLiteral("이전메시지"), ""},
      {"a network cancel, then the issue", autoCancelled, false, {ok, FakeCashApprovalLibrary::approved("300000002")},
       {QStringLiteral("승인실패|망취소요청중|"), QStringLiteral("전송중|승인요청중|")}, cash::kApproved,
       QStringLiteral("정상승인"), ""},
      {"a refused network cancel", autoCancelled, false, {{-1, {}}}, {QStringLiteral("승인실패|망취소요청중|")},
       cash::kFailed, cash::kAutoCancelled, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString code = QStringLiteral("%1").arg(++n + 100, 4, 10, QLatin1Char('0'));
    Receipt r = c.receipt;
    r.mark = code;
    const std::uint32_t recno = add(r);
    QStringList seen;
    // Set anew for each case, since it refers to the receipt number and the list of this turn of
    // the loop, which are gone once the turn ends.
    peeking.during = [&] {
      DataSet other;  // another reader of the table, as another workstation would be
      OpenCashReceiptTable(data, other, false);
      other.cursor().go(recno);
      seen << other.text("KVEC10").trimmed() + "|" + other.text("KVEC13").trimmed() + "|" +
                  other.text("KVEC21").trimmed();
    };
    peeking.answers.assign(c.answers.begin(), c.answers.end());
    if (c.registerCancel) {
      cash::CancelReceipt(table, recno, QStringLiteral("오류발급취소"), peekingClient);
    } else {
      table.cursor().setFilter(cp949::encode(cash::SendListFilter(code, 1, QString(), 0)).toStdString());
      cash::CashSendRun run(table, peekingClient);
      run.SendNetworkCancels();
      run.SendPendingReceipts();
      table.cursor().clearFilter();
      EXPECT_TRUE(run.problems().isEmpty());
    }
    // Compares the number of marks along with their text, so an extra or a missing request fails
    // here too.
    EXPECT_EQ(seen, c.marks);
    EXPECT_EQ(field(recno, "KVEC10"), c.state);
    EXPECT_EQ(field(recno, "KVEC13"), c.message);
    EXPECT_EQ(field(recno, "KVEC21"), c.cancelDate);
  }
}

// A cancel or network cancel whose answer never came (its mark left, no workstation
// holding the record) goes again only on the user's word, through the same question.
TEST_F(CashSendTest, ACancelLeftWithoutAnAnswerGoesAgainOnlyOnTheUsersWord) {
  struct Case {
    const char* what;
    Receipt receipt;
    bool registerCancel;
    QStringList requests;  // after a yes
    QString state;         // after a yes
  };
  // Each receipt keeps the state it had before its request, and the message alone shows that an
  // answer is outstanding. The third case goes on to a new issue after its network cancel, hence
  // two requests and an approved end state.
  const std::vector<Case> cases = {
      {"the send's cancel",
       {.state = cash::kCancelPending, .message = cash::kCancelSendingMessage, .approvalNo = QStringLiteral("204813579"),
        .issueDate = QStringLiteral("2024.04.30")},
       false, {"CaUserRequest:1"}, cash::kCancelled},
      {"the register's cancel",
       {.state = cash::kApproved, .message = cash::kCancelSendingMessage, .approvalNo = QStringLiteral("204813579"),
        .issueDate = QStringLiteral("2024.04.30")},
       true, {"CaUserRequest:1"}, cash::kCancelled},
      {"a network cancel",
       {.state = cash::kFailed, .message = cash::kNetworkCancelSendingMessage, .stamp = QStringLiteral("20240509180000")},
       false, {"CaUserCancelRequest:0", "CaUserRequest:0"}, cash::kApproved},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString code = QStringLiteral("%1").arg(++n + 200, 4, 10, QLatin1Char('0'));
    Receipt r = c.receipt;
    r.mark = code;
    const std::uint32_t recno = add(r);
    table.cursor().go(recno);
    table.cursor().lockRecord();
    // The day of the lost cancel, written by hand as the mark would have left it; the question
    // must name this day.
    table.setText("KVEC21", QStringLiteral("2024.05.09"));
    table.cursor().unlockRecord();
    // The no comes first and must change nothing, so the yes meets the same abandoned request.
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(yes ? "yes" : "no");
      fake = FakeCashApprovalLibrary();
      // The second answer is needed by the network-cancel case alone, for the issue that follows;
      // the other cases leave it in the queue, and the next round starts with a new fake.
      fake.answers = {FakeCashApprovalLibrary::approved("900000009"), FakeCashApprovalLibrary::approved("300000003")};
      QStringList asked;
      const auto ask = [&](const QString& q) {
        asked << q;
        return yes;
      };
      cash::SendCounts counts;
      if (c.registerCancel) {
        const cash::CancelOutcome o = cash::CancelReceipt(table, recno, QStringLiteral("거래취소"), client, ask);
        // A no from the user ends like any other cancel that is not allowed, as Refused and
        // without a request.
        EXPECT_EQ(o.kind, yes ? cash::CancelOutcome::Cancelled : cash::CancelOutcome::Refused);
      } else {
        table.cursor().setFilter(cp949::encode(cash::SendListFilter(code, 1, QString(), 0)).toStdString());
        cash::CashSendRun run(table, client);
        run.Ask = ask;
        run.SendNetworkCancels();
        run.SendPendingReceipts();
        table.cursor().clearFilter();
        counts = run.counts();
        EXPECT_EQ(counts.unresolved, yes ? 0 : 1);
      }
      // One question per receipt, even though both halves of the send pass over it.
      ASSERT_EQ(asked.size(), 1);
      EXPECT_TRUE(asked[0].contains(QStringLiteral("영수증번호 ") + field(recno, "KVEC18"))) << asked[0].toStdString();
      // A lost cancel is described by its date in KVEC21, a lost network cancel by the full stamp
      // of the sale's request, 20240509180000 shown as 2024.05.09 18:00:00.
      EXPECT_TRUE(asked[0].contains(c.requests.first() == QLatin1String("CaUserRequest:1") ? QStringLiteral("2024.05.09")
                                                                                            : QStringLiteral("2024.05.09 18:00:00")))
          << asked[0].toStdString();
      EXPECT_EQ(requests(fake.calls()), yes ? c.requests : QStringList());
      if (!yes) EXPECT_EQ(field(recno, "KVEC10"), c.receipt.state);
    }
    EXPECT_EQ(field(recno, "KVEC10"), c.state);
  }
  // Without anyone to ask the register's cancel sends nothing.
  const std::uint32_t marked = add({.state = cash::kApproved, .message = cash::kCancelSendingMessage,
                                    .approvalNo = QStringLiteral("204813570")});
  fake = FakeCashApprovalLibrary();
  // No function to ask with is passed here, and that must count as a no.
  EXPECT_EQ(cash::CancelReceipt(table, marked, QStringLiteral("거래취소"), client).kind, cash::CancelOutcome::Refused);
  EXPECT_TRUE(fake.calls().isEmpty());
}

// The result counts: a network cancel before a repeated approval is not a completed
// send, and receipts another workstation settled after the list was made are counted
// apart.
TEST_F(CashSendTest, TheResultLineCountsSendsNetworkCancelsAndReceiptsSettledElsewhereApart) {
  for (int i = 0; i < 3; ++i)
    add({.state = cash::kFailed, .message = cash::kAutoCancelled, .stamp = QStringLiteral("20240509180000"),
         .mark = QStringLiteral("0300")});
  const std::uint32_t fresh = add({.mark = QStringLiteral("0300")});
  const std::uint32_t settledThere = add({.mark = QStringLiteral("0300")});
  // Three answers for the network cancels, then four for the issues: the three repeated receipts
  // and the fresh one. The fifth receipt gets none, as it must not be requested.
  for (int i = 0; i < 3; ++i) fake.answers.push_back(FakeCashApprovalLibrary::approved("55500011" + QByteArray::number(i)));
  for (int i = 0; i < 4; ++i) fake.answers.push_back(FakeCashApprovalLibrary::approved("30000001" + QByteArray::number(i)));
  table.cursor().setOrder("KVEC18");
  table.cursor().setFilter(cp949::encode(cash::SendListFilter("0300", 5, QString(), 0)).toStdString());
  cash::CashSendRun run(table, client);
  // Another workstation approves one while this send is under way.
  int before = 0;
  run.BeforeRecord = [&] {
    // Acts at the first call alone, which falls in the network-cancel half, before the sending
    // half comes to the receipt. The selection was made earlier, so the receipt is still on the
    // list when its state changes.
    if (++before != 1) return;
    DataSet other;
    OpenCashReceiptTable(data, other, false);
    other.cursor().go(settledThere);
    other.cursor().lockRecord();
    other.setText("KVEC10", cash::kApproved);
    other.setText("KVEC05", QStringLiteral("777000777"));
    other.cursor().unlockRecord();
  };
  run.SendNetworkCancels();
  run.SendPendingReceipts();
  table.cursor().clearFilter();
  const cash::SendCounts counts = run.counts();
  // Five receipts give ok 4 and elsewhere 1. The three network cancels stand beside that sum,
  // because their receipts are already counted by the approvals that followed.
  EXPECT_EQ(counts.ok, 4);
  EXPECT_EQ(counts.networkCancels, 3);
  EXPECT_EQ(counts.elsewhere, 1);
  EXPECT_EQ(counts.failed, 0);
  EXPECT_EQ(field(fresh, "KVEC10"), cash::kApproved);
  // The number the other workstation stored must survive; a send that trusted its older view of
  // the record would have written over it.
  EXPECT_EQ(field(settledThere, "KVEC05"), "777000777");
  EXPECT_EQ(fake.callsNamed("CaUserRequest").size(), 4);

  struct Line {
    cash::SendCounts counts;
    QString text;
  };
  // Completed and failed are shown even at 0, while the other counts appear when they are above 0.
  // Settled elsewhere comes before still held elsewhere, whatever the order of the fields.
  const std::vector<Line> lines = {
      {{.ok = 0, .failed = 0}, QStringLiteral("전송결과: 완료(0), 실패(0)")},
      {{.ok = 5, .failed = 1, .networkCancels = 1}, QStringLiteral("전송결과: 완료(5), 실패(1), 망취소(1)")},
      {{.ok = 0, .failed = 0, .busy = 2, .elsewhere = 8},
       QStringLiteral("전송결과: 완료(0), 실패(0), 다른 곳에서 처리(8), 다른 곳에서 처리중(2)")},
      {{.ok = 1, .failed = 0, .unresolved = 1}, QStringLiteral("전송결과: 완료(1), 실패(0), 승인여부 확인필요(1)")},
  };
  for (const Line& l : lines) EXPECT_EQ(cash::SendResultLine(l.counts), l.text);
}

// --- two workstations ----------------------------------------------------------------

class CashTwoProcessTest : public CashFixture {
 protected:
  // Runs two probe programs side by side and returns their output lines. Both write to one log, so
  // a check on the log covers the requests of either process.
  QStringList run(const QStringList& first, const QStringList& second) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVELA_ECASH", "loopback");
    env.insert("QUORVELA_ECASH_LOG", log());
    // Makes each answer take a while, so that the two processes really overlap and meet each
    // other's locks.
    env.insert("QUORVELA_ECASH_DELAY_MS", "60");
    return runProbesTogether(first, second, env);
  }
  QString log() const { return env->home.file("ecash.log"); }
  // A workstation sends the receipts marked "0042" and is killed (kill -9) once its
  // request is with the library (whose answer is far off): one request logged.
  void sendAndKillDuringTheRequest() {
    QProcessEnvironment probeEnv = QProcessEnvironment::systemEnvironment();
    probeEnv.insert("QUORVELA_ECASH", "loopback");
    probeEnv.insert("QUORVELA_ECASH_LOG", log());
    // Twenty seconds leave ample time to find the request in the log and kill the program before
    // an answer can be stored.
    probeEnv.insert("QUORVELA_ECASH_DELAY_MS", "20000");  // the answer is far off
    QProcess probe;
    probe.setProcessEnvironment(probeEnv);
    probe.start(QV_CASH_PROBE, {"send", data, "0042", "1"});
    ASSERT_TRUE(probe.waitForStarted(10000));
    ASSERT_TRUE(probe.waitForReadyRead(20000));
    // The probe reports that it is ready and then waits for a newline, so starting up does not eat
    // into the time measured below.
    ASSERT_EQ(probe.readLine().trimmed(), "ready");
    probe.write("\n");
    probe.waitForBytesWritten(5000);
    QElapsedTimer waited;
    waited.start();
    while (logged("CaUserRequest").isEmpty() && waited.elapsed() < 20000) QThread::msleep(20);
    // The call is in the log before its answer is due, which is how the moment between the two can
    // be hit. Exactly one is demanded, because callers read its stamp or number from index 0.
    ASSERT_EQ(logged("CaUserRequest").size(), 1);
    // On Unix this is SIGKILL: the program gets no chance to tidy its record, and the system drops
    // its file locks.
    probe.kill();
    ASSERT_TRUE(probe.waitForFinished(10000));
  }
  QStringList logged(const QString& call) const {
    QFile f(log());
    // While the caller is polling the log may not exist yet; the open then fails, readAll gives
    // nothing and the result is an empty list.
    f.open(QIODevice::ReadOnly);
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.split('\t').value(1) == call.toUtf8()) out << QString::fromUtf8(line).section('\t', 1);
    return out;
  }
};

TEST_F(CashTwoProcessTest, TwoSendsOfOneSelectionSendEachReceiptOnce) {
  const int count = 12;
  for (int i = 0; i < count; ++i)
    add({.identity = QStringLiteral("010-5555-%1").arg(i, 4, 10, QLatin1Char('0')), .mark = QStringLiteral("0042")});
  const QStringList out = run({"send", data, "0042", QString::number(count)},
                              {"send", data, "0042", QString::number(count)});
  // Every receipt got exactly one issue request, from one process or the other.
  QStringList ids;
  for (const QString& call : logged("CaUserRequest")) ids << arg(call, "id");
  ids.sort();
  EXPECT_EQ(ids.size(), count) << ids.join(' ').toStdString();
  // removeDuplicates returns how many entries it took out, so 0 says that no receipt was requested
  // twice; with the size check above, each one went out once.
  EXPECT_EQ(ids.removeDuplicates(), 0);
  int ok = 0;
  for (const QString& line : out) {
    // In a probe's line, split at blanks, word 1 is the completed count, word 5 the busy one and
    // word 7 those settled elsewhere.
    ok += line.section(' ', 1, 1).toInt();
    // Each workstation counts a receipt of its list once: sent by it, settled by the
    // other, or (at its very end) still being settled there; none twice.
    const int own = line.section(' ', 1, 1).toInt(), busy = line.section(' ', 5, 5).toInt(),
              elsewhere = line.section(' ', 7, 7).toInt();
    EXPECT_LE(own + busy + elsewhere, count) << line.toStdString();
  }
  // The split between the processes depends on timing, so only the sum is fixed: together they
  // must complete all 12.
  EXPECT_EQ(ok, count) << out.join(" | ").toStdString();
  for (std::uint32_t recno = 1; recno <= std::uint32_t(count); ++recno) {
    EXPECT_EQ(field(recno, "KVEC10"), cash::kApproved);
    EXPECT_EQ(field(recno, "KVEC05").size(), 9);
  }
}

TEST_F(CashTwoProcessTest, TwoCancelsOfOneReceiptSendOneRequest) {
  const std::uint32_t recno = add({.state = cash::kApproved, .approvalNo = QStringLiteral("204813579"),
                                   .issueDate = QStringLiteral("2024.05.01")});
  QStringList out = run({"cancel", data, QString::number(recno), QStringLiteral("거래취소")},
                        {"cancel", data, QString::number(recno), QStringLiteral("거래취소")});
  // Either process may win, so the two results are sorted before they are compared.
  out.sort();
  EXPECT_EQ(out.join(','), "cancelled,refused");
  // The loser must be turned away before it reaches the library, not by a refusal from it.
  EXPECT_EQ(logged("CaUserRequest").size(), 1);
  EXPECT_EQ(field(recno, "KVEC10"), cash::kCancelled);
}

// A workstation killed while its request is with the library: the receipt was marked
// as being sent before the request went, so no later send requests it blindly again.
TEST_F(CashTwoProcessTest, AReceiptWhoseRequestWasUnderWayWhenItsProgramWasKilledIsNeverSentBlindly) {
  const std::uint32_t recno = add({.identity = QStringLiteral("010-5555-0006"), .mark = QStringLiteral("0042")});
  // An ASSERT inside the helper leaves the helper alone, so the test has to check for it and stop
  // here as well.
  ASSERT_NO_FATAL_FAILURE(sendAndKillDuringTheRequest());
  // The probe's stamp is read from the log, as it cannot be known beforehand.
  const QString stamp = arg(logged("CaUserRequest")[0], "stamp");

  // The record was changed by another process, so this table's view is renewed before it is read.
  table.cursor().refresh();
  EXPECT_EQ(field(recno, "KVEC10"), cash::kSending);
  EXPECT_EQ(field(recno, "KVEC24"), stamp);

  FakeCashApprovalLibrary again;
  // Writes to the same log as the killed program, so that the requests of both can be counted
  // together at the end.
  again.setLogFile(log());
  cash::CashApprovalClient client2{again, kMerchant};
  QStringList asked;
  // Runs a send with a fixed list of answers to its questions. Once the list is used up the answer
  // is no, so an unexpected question cannot let a request through.
  auto sendWith = [&](std::deque<bool> answers) {
    table.cursor().setOrder("KVEC18");
    table.cursor().setFilter(cp949::encode(cash::SendListFilter("0042", 1, QString(), 0)).toStdString());
    cash::CashSendRun run(table, client2);
    run.Ask = [&](const QString& question) {
      asked << question;
      const bool yes = !answers.empty() && answers.front();
      if (!answers.empty()) answers.pop_front();
      return yes;
    };
    run.SendNetworkCancels();
    run.SendPendingReceipts();
    table.cursor().clearFilter();
    return run.counts();
  };

  // The user is told and says no: nothing goes to the library.
  cash::SendCounts counts = sendWith({false});
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(field(recno, "KVEC18"))) << asked[0].toStdString();
  EXPECT_TRUE(again.callsNamed("CaUserRequest").isEmpty());
  EXPECT_TRUE(again.callsNamed("CaUserCancelRequest").isEmpty());
  // The receipt stays marked and is counted as unresolved, so the send with a yes below finds it
  // unchanged.
  EXPECT_EQ(counts.unresolved, 1);
  EXPECT_EQ(field(recno, "KVEC10"), cash::kSending);

  // Yes: the request of that stamp is cancelled on the network first, then the sale is
  // issued once.
  asked.clear();
  counts = sendWith({true});
  ASSERT_EQ(asked.size(), 1);
  // The order matters: issuing first could leave two approvals for one sale if the lost request
  // had gone through.
  EXPECT_EQ(requests(again.calls()), (QStringList{"CaUserCancelRequest:0", "CaUserRequest:0"}));
  ASSERT_EQ(again.callsNamed("CaUserCancelRequest").size(), 1);
  // The stamp is that of the killed program's request, read back from the record, and the identity
  // is sent as digits only. Both must match the request that is to be undone.
  EXPECT_EQ(arg(again.callsNamed("CaUserCancelRequest")[0], "stamp"), stamp);
  EXPECT_EQ(arg(again.callsNamed("CaUserCancelRequest")[0], "id"), "01055550006");
  EXPECT_EQ(field(recno, "KVEC10"), cash::kApproved);
  EXPECT_EQ(counts.unresolved, 0);
  // Two issue requests of this sale in all: the killed one and the one after its cancel.
  EXPECT_EQ(logged("CaUserRequest").size(), 2);
}

// A workstation killed while its cancel is with the library: the receipt was marked
// before the cancel went, so the next send asks before it cancels again.
TEST_F(CashTwoProcessTest, ACancelWhoseProgramWasKilledIsNotSentAgainWithoutAQuestion) {
  const std::uint32_t recno = add({.state = cash::kCancelPending, .approvalNo = QStringLiteral("248139653"),
                                   .issueDate = QStringLiteral("2024.05.01"), .mark = QStringLiteral("0042")});
  ASSERT_NO_FATAL_FAILURE(sendAndKillDuringTheRequest());
  // Shows that the request caught by the kill was the cancel: it names the approval to be undone.
  EXPECT_EQ(arg(logged("CaUserRequest")[0], "no"), "248139653");

  table.cursor().refresh();
  // A cancel leaves the state as it was, so the message is the one sign that a request went out;
  // without it the next send would treat this as a fresh cancel.
  EXPECT_EQ(field(recno, "KVEC10"), cash::kCancelPending);
  EXPECT_EQ(field(recno, "KVEC13"), cash::kCancelSendingMessage);

  FakeCashApprovalLibrary again;
  again.setLogFile(log());
  cash::CashApprovalClient client2{again, kMerchant};
  // After the no the receipt must still carry its mark, because the second round relies on being
  // asked about it again.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    QStringList asked;
    table.cursor().setOrder("KVEC18");
    table.cursor().setFilter(cp949::encode(cash::SendListFilter("0042", 1, QString(), 0)).toStdString());
    cash::CashSendRun run(table, client2);
    run.Ask = [&](const QString& q) {
      asked << q;
      return yes;
    };
    run.SendNetworkCancels();
    run.SendPendingReceipts();
    table.cursor().clearFilter();
    ASSERT_EQ(asked.size(), 1);
    // The question has to say that it is about a cancel request, since the same callback also
    // serves issue requests with an unknown outcome.
    EXPECT_TRUE(asked[0].contains(QStringLiteral("취소요청"))) << asked[0].toStdString();
    EXPECT_EQ(run.counts().unresolved, yes ? 0 : 1);
    // The killed cancel, and a second one only after the yes.
    EXPECT_EQ(logged("CaUserRequest").size(), yes ? 2 : 1);
  }
  EXPECT_EQ(field(recno, "KVEC10"), cash::kCancelled);
}
