// Entering cash transactions: numbering, duplicates, the number lock between two
// processes, the search key, the kind proposed by the identity, checks of typed input
// and the fields an approved receipt keeps.

#include "billing/cash/CashApproval.h"
#include "billing/cash/CashSend.h"
#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"
#include "platform/FakeCashApprovalLibrary.h"
#include "tests/billing/cash/CashFixture.h"

#include <QDateTime>
#include <QProcess>

using namespace cashtest;

namespace {

// Every box here is valid and the amounts add up (100,000 + 10,000 = 110,000), so a test that
// changes one box knows a refusal comes from that box. Amounts carry thousands separators because
// the entry receives them as typed text.
cash::ReceiptInput input(const QString& number) {
  cash::ReceiptInput in;
  in.month = QStringLiteral("2024.05");
  in.receiptNo = number;
  in.identity = QStringLiteral("010-9999-0000");
  in.kind = QStringLiteral("개인");
  in.supply = QStringLiteral("100,000");
  in.vat = QStringLiteral("10,000");
  in.total = QStringLiteral("110,000");
  in.name = QStringLiteral("가나 다");
  in.item = QStringLiteral("수수료");
  return in;
}

}  // namespace

class CashEntryTest : public CashFixture {};

TEST_F(CashEntryTest, NumbersFollowTheHighestInReceiptNumberOrder) {
  // An empty table has no highest number to add to, so numbering starts at 1000-00001.
  EXPECT_EQ(cash::NextDocumentNo(table), "1000-00001");
  add({QStringLiteral("1000-00041")});
  EXPECT_EQ(cash::NextDocumentNo(table), "1000-00042");
  add({QStringLiteral("1000-00042")});
  add({QStringLiteral("1000-00100")});  // typed by hand
  add({QStringLiteral("1000-00050")});  // entered last, lower number
  // The next number comes from the highest stored number, not from the record entered last: 00100
  // is highest although 00050 was appended after it, giving 00101. The gap between 00050 and 00100
  // is not filled.
  EXPECT_EQ(cash::NextDocumentNo(table), "1000-00101");
  // The table's own position and order are left alone.
  table.cursor().setOrder("KVEC01");
  table.cursor().go(2);
  // The result is dropped on purpose: this call matters only for what it does to the cursor, which
  // must still stand on record 2 in the order set above.
  cash::NextDocumentNo(table);
  EXPECT_EQ(table.cursor().order(), 2);
  EXPECT_EQ(table.cursor().recno(), 2u);
}

TEST_F(CashEntryTest, ADuplicateNumberIsRefusedAndAReceiptKeepsItsOwn) {
  const std::uint32_t first = add({QStringLiteral("1000-00001")});
  const std::uint32_t second = add({QStringLiteral("1000-00002")});
  // The last argument is the record that may own the number. 0 stands for a receipt not stored
  // yet, so a match in any record counts as taken.
  EXPECT_TRUE(cash::ReceiptNumberTaken(table, QStringLiteral("1000-00001"), 0));
  // Blanks around the typed number are ignored. Leaving out the second record does not help here,
  // because the first one holds the number.
  EXPECT_TRUE(cash::ReceiptNumberTaken(table, QStringLiteral(" 1000-00001 "), second));
  // With the first record left out as its own owner, nobody else holds the number.
  EXPECT_FALSE(cash::ReceiptNumberTaken(table, QStringLiteral("1000-00001"), first));
  EXPECT_FALSE(cash::ReceiptNumberTaken(table, QStringLiteral("1000-0000"), 0));  // a prefix is another number

  // Record number 0 asks for a new receipt. The refusal has to come before the append, so the
  // count below stays at the two records entered above.
  cash::SaveResult r = cash::SaveTransaction(table, 0, input(QStringLiteral("1000-00002")));
  EXPECT_EQ(r.outcome, cash::SaveOutcome::NumberTaken);
  EXPECT_EQ(table.cursor().recordCount(), 2u);
  // Changing the second receipt to the first one's number is refused; keeping its own is not.
  r = cash::SaveTransaction(table, second, input(QStringLiteral("1000-00001")));
  EXPECT_EQ(r.outcome, cash::SaveOutcome::NumberTaken);
  r = cash::SaveTransaction(table, second, input(QStringLiteral("1000-00002")));
  EXPECT_EQ(r.outcome, cash::SaveOutcome::Saved) << r.message.toStdString();
  EXPECT_EQ(field(second, "KVEC15"), QStringLiteral("가나 다"));
}

TEST_F(CashEntryTest, SaveWritesTheBoxesAndTheSearchKeyButNoApprovalField) {
  cash::ReceiptInput in = input(QStringLiteral("1000-00001"));
  in.identity = QStringLiteral("98-76");
  // The customer number is stored right-aligned in its field, as the fixture's add() also pads it.
  // The leading blanks are part of the value, which is why it is read back below with text() and
  // not trimmed().
  in.customerNo = QStringLiteral("       123");
  in.companyNumber = true;
  // The identity check is the entry's: a short one like 98-76 is refused there...
  EXPECT_EQ(cash::SaveTransaction(table, 0, in).outcome, cash::SaveOutcome::Refused);
  EXPECT_EQ(table.cursor().recordCount(), 0u);  // nothing appended and left behind
  // ...but the search key itself joins what it is given.
  EXPECT_EQ(cash::SearchKeyOf(QStringLiteral("1000-00001"), QStringLiteral("98-76"), QString(), QStringLiteral("가나 다")),
            QStringLiteral("100000001,9876,,가나다"));

  // Only the identity is changed; the same input that was refused above is now saved, so the
  // identity alone caused the refusal.
  in.identity = QStringLiteral("010-9876-5432");
  const cash::SaveResult r = cash::SaveTransaction(table, 0, in);
  ASSERT_EQ(r.outcome, cash::SaveOutcome::Saved) << r.message.toStdString();
  table.cursor().go(r.recno);
  EXPECT_EQ(table.text("KVEC18"), QStringLiteral("1000-00001"));
  EXPECT_EQ(table.text("KVEC14"), QStringLiteral("       123"));
  EXPECT_EQ(table.text("KVEC16"), QStringLiteral("C"));
  EXPECT_EQ(table.cursor().getNumber("KVEC06"), 100000.0);
  EXPECT_EQ(table.cursor().getNumber("KVEC07"), 10000.0);
  EXPECT_EQ(table.cursor().getNumber("KVEC09"), 110000.0);
  // The key drops the dashes of the number and the identity and the blank inside the name. The
  // third part is empty although a customer number was given, and its comma stays, so the parts
  // keep their places.
  EXPECT_EQ(table.trimmed("KVEC65"), QStringLiteral("100000001,01098765432,,가나다"));
  // The fixture's add() writes six of these fields itself after saving (KVEC01, 05, 10, 13, 24 and
  // 99). If the entry began to fill one, new receipts would look as if an approval had touched
  // them.
  for (const char* f : {"KVEC01", "KVEC05", "KVEC10", "KVEC13", "KVEC21", "KVEC22", "KVEC23", "KVEC24", "KVEC99"})
    EXPECT_TRUE(table.trimmed(f).isEmpty()) << f;
}

TEST_F(CashEntryTest, AnApprovedReceiptKeepsWhatItsApprovalCarries) {
  struct Case {
    QString state;
    bool kept;
  };
  // The first four states lock identity, kind and amounts: the approval was given, is being
  // cancelled or may be under way. A failed receipt and one with no state can still be corrected
  // in full.
  for (const Case& c : {Case{cash::kApproved, true}, Case{cash::kCancelled, true}, Case{cash::kCancelPending, true},
                        Case{cash::kSending, true}, Case{cash::kFailed, false}, Case{QString(), false}}) {
    Receipt r;
    r.state = c.state;
    r.approvalNo = QStringLiteral("204813579");
    // No number is set in r, so add() takes the next free one and the passes of the loop do not
    // collide.
    const std::uint32_t recno = add(r);
    cash::ReceiptInput in = input(field(recno, "KVEC18"));
    in.identity = QStringLiteral("123-45-67891");
    in.kind = QStringLiteral("사업");
    // The VAT stays at 10,000 from input(), so 5 + 10,000 = 10,005 agrees with the total.
    // Otherwise the two editable states would be refused for their sum and not show what is
    // written.
    in.supply = QStringLiteral("5");
    in.total = QStringLiteral("10,005");
    in.name = QStringLiteral("새이름");
    ASSERT_EQ(cash::SaveTransaction(table, recno, in).outcome, cash::SaveOutcome::Saved);
    // The name is not part of the approval, so it changes in all six states, locked or not.
    EXPECT_EQ(field(recno, "KVEC15"), QStringLiteral("새이름")) << c.state.toStdString();
    // The kept values are the defaults of the fixture's Receipt: 010-1234-5678, 개인 and 10000.
    EXPECT_EQ(field(recno, "KVEC04"), c.kept ? QStringLiteral("010-1234-5678") : QStringLiteral("123-45-67891"));
    EXPECT_EQ(field(recno, "KVEC03"), c.kept ? QStringLiteral("개인") : QStringLiteral("사업"));
    EXPECT_EQ(field(recno, "KVEC06"), c.kept ? QStringLiteral("10000") : QStringLiteral("5"));
    // State and approval number survive the save in each case, the editable ones too: a correction
    // by the entry must not wipe what an earlier approval try left behind.
    EXPECT_EQ(field(recno, "KVEC10"), c.state);
    EXPECT_EQ(field(recno, "KVEC05"), QStringLiteral("204813579"));
  }
}

// An approved receipt stored with a total of 0 (before totals were checked) gets the
// total of its amounts at its next save; its amounts stay as approved.
TEST_F(CashEntryTest, AnApprovedReceiptsTotalOfZeroIsPutRightAtItsNextSave) {
  const std::uint32_t recno = add({.supply = 20000, .vat = 2000, .state = cash::kApproved});
  table.cursor().go(recno);
  // The zero is written straight into the record, past the entry's checks, because SaveTransaction
  // refuses a total of 0 for amounts that are not 0.
  table.cursor().lockRecord();
  table.cursor().setNumber("KVEC09", 0);
  table.cursor().commit();
  table.cursor().unlockRecord();
  cash::ReceiptInput in = input(field(recno, "KVEC18"));
  in.name = QStringLiteral("이름만");
  ASSERT_EQ(cash::SaveTransaction(table, recno, in).outcome, cash::SaveOutcome::Saved);
  // The typed amounts in this input are 100,000 and 10,000. A total of 22000 therefore shows that
  // it was summed from the stored 20000 and 2000, not taken from the boxes.
  EXPECT_EQ(field(recno, "KVEC09"), "22000");
  EXPECT_EQ(field(recno, "KVEC06"), "20000");
}

TEST_F(CashEntryTest, AReceiptDeletedElsewhereIsNotWritten) {
  const std::uint32_t recno = add({});
  {
    // A second cursor on the same shared table plays the other workstation. It is gone again
    // before the save, so only the deletion itself remains for the save to notice.
    xbase::Cursor other(table.sharedTable());
    other.go(recno);
    other.remove();
  }
  // The record number still exists, but its record is marked deleted. The save has to report this
  // as Failed, since writing would put the user's change into a receipt that no list shows.
  const cash::SaveResult r = cash::SaveTransaction(table, recno, input(QStringLiteral("1000-00001")));
  EXPECT_EQ(r.outcome, cash::SaveOutcome::Failed);
  EXPECT_TRUE(r.message.contains(QStringLiteral("삭제")));
}

TEST_F(CashEntryTest, TheKindFollowsTheIdentity) {
  struct Case {
    const char* identity;
    const char* kind;
  };
  // 1234567891 and 1234567890 differ only in the last digit yet get different kinds, so ten digits
  // are not enough for 사업: the check digit of the business number must fit. Dashes make no
  // difference. An empty identity and one of ten zeros also give 사업, while a number of another
  // length gives 개인.
  for (const Case& c : {Case{"123-45-67891", "사업"}, Case{"1234567891", "사업"}, Case{"", "사업"},
                        Case{"000-00-00000", "사업"}, Case{"123-45-67890", "개인"}, Case{"010-1234-5678", "개인"},
                        Case{"9212311234567", "개인"}, Case{"1234", "개인"}})
    EXPECT_EQ(cash::KindOfIdentity(QString::fromLatin1(c.identity)), QString::fromUtf8(c.kind)) << c.identity;
  EXPECT_EQ(cash::KindCode(QStringLiteral("개인")), 0);
  EXPECT_EQ(cash::KindCode(QStringLiteral("사업")), 1);
  // An empty kind has the code of 사업, in line with the empty identity above.
  EXPECT_EQ(cash::KindCode(QString()), 1);
}

TEST_F(CashEntryTest, TypedInputIsCheckedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(cash::ReceiptInput&)> change;
    // Otherwise the field whose box the check must point at, so the entry can lead the user to it.
    const char* field;  // nullptr: accepted
  };
  // Lengths are counted in CP949 bytes, not characters: the six Hangul syllables of the number
  // make 12 bytes against a limit of 10, and the eleven of the item make 22 against 20. When
  // several boxes are wrong the order of checks matters: the VAT over its box also breaks the sum,
  // but KVEC07 is named, not KVEC09.
  const std::vector<Case> cases = {
      {"good", [](cash::ReceiptInput&) {}, nullptr},
      {"blank number", [](cash::ReceiptInput& i) { i.receiptNo = QStringLiteral("   "); }, "KVEC18"},
      {"number of 11 bytes", [](cash::ReceiptInput& i) { i.receiptNo = QStringLiteral("1000-000001"); }, "KVEC18"},
      {"Hangul number of 12 bytes", [](cash::ReceiptInput& i) { i.receiptNo = QStringLiteral("영수증번호다"); }, "KVEC18"},
      {"identity with letters", [](cash::ReceiptInput& i) { i.identity = QStringLiteral("010-ABCD-5678"); }, "KVEC04"},
      {"identity with blanks", [](cash::ReceiptInput& i) { i.identity = QStringLiteral("010 1234 5678"); }, "KVEC04"},
      {"identity of 30 digits", [](cash::ReceiptInput& i) { i.identity = QString(30, QLatin1Char('1')); }, "KVEC04"},
      {"no identity", [](cash::ReceiptInput& i) { i.identity.clear(); }, "KVEC04"},
      {"identity of 9 digits", [](cash::ReceiptInput& i) { i.identity = QStringLiteral("123456789"); }, "KVEC04"},
      {"card number", [](cash::ReceiptInput& i) { i.identity = QStringLiteral("1234-5678-9012-3456"); }, nullptr},
      {"unknown kind", [](cash::ReceiptInput& i) { i.kind = QStringLiteral("기타"); }, "KVEC03"},
      {"letters in an amount", [](cash::ReceiptInput& i) { i.supply = QStringLiteral("12a"); }, "KVEC06"},
      {"negative VAT", [](cash::ReceiptInput& i) { i.vat = QStringLiteral("-10"); }, "KVEC07"},
      {"total of a billion", [](cash::ReceiptInput& i) { i.total = QStringLiteral("1,000,000,000"); }, "KVEC09"},
      {"largest amount",
       [](cash::ReceiptInput& i) {
         // The highest amount the box takes, with a blank VAT so that the sum still equals the
         // total.
         i.supply = QStringLiteral("999,999,999");
         i.vat = QString();
         i.total = QStringLiteral("999,999,999");
       },
       nullptr},
      {"blank amount",
       [](cash::ReceiptInput& i) {
         // A blank amount counts as 0, so the total has to drop to the supply amount of 100,000.
         i.vat = QString();
         i.total = QStringLiteral("100,000");
       },
       nullptr},
      {"total below supply + VAT", [](cash::ReceiptInput& i) { i.total = QStringLiteral("12,345"); }, "KVEC09"},
      {"total above supply + VAT", [](cash::ReceiptInput& i) { i.total = QStringLiteral("110,001"); }, "KVEC09"},
      {"VAT over its box", [](cash::ReceiptInput& i) { i.vat = QStringLiteral("100,000,000"); }, "KVEC07"},
      {"month 13", [](cash::ReceiptInput& i) { i.month = QStringLiteral("2024.13"); }, "KVEC02"},
      {"empty month mask", [](cash::ReceiptInput& i) { i.month = QStringLiteral("    .  "); }, nullptr},
      {"name without CP949 form", [](cash::ReceiptInput& i) { i.name = QStringLiteral("홍길동😀"); }, "KVEC15"},
      {"item over 20 bytes", [](cash::ReceiptInput& i) { i.item = QStringLiteral("가나다라마바사아자차카"); }, "KVEC17"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh valid input; a change left over from the case before could
    // hide which box was refused.
    cash::ReceiptInput in = input(QStringLiteral("1000-00001"));
    c.change(in);
    // Inside this loop the name hides the fixture's field() helper, so a stored field cannot be
    // read with it here.
    QString field;
    const QString message = cash::CheckReceiptInput(in, false, &field);
    if (c.field == nullptr) {
      EXPECT_TRUE(message.isEmpty()) << c.what << ": " << message.toStdString();
    } else {
      EXPECT_FALSE(message.isEmpty()) << c.what;
      EXPECT_EQ(field, QLatin1String(c.field)) << c.what;
      // The save has to repeat the check itself and not rely on the caller having done so.
      EXPECT_EQ(cash::SaveTransaction(table, 0, in).outcome, cash::SaveOutcome::Refused) << c.what;
    }
  }
  // Accepted cases are only checked, not saved, so a single record here would mean that a refused
  // input had been appended.
  EXPECT_EQ(table.cursor().recordCount(), 0u);
  // An approved receipt's identity and amounts are not the entry's to check.
  cash::ReceiptInput in = input(QStringLiteral("1000-00001"));
  // Both values would be refused for an unapproved receipt. With the approved flag they pass,
  // because the save keeps the stored ones and ignores what these boxes hold.
  in.identity.clear();
  in.supply = QStringLiteral("-1");
  EXPECT_TRUE(cash::CheckReceiptInput(in, true).isEmpty());
}

// The refusals of amounts name the sum and the box's own limit, with the particle that
// fits the box's caption.
TEST_F(CashEntryTest, AmountRefusalsNameTheSumAndTheLimit) {
  struct Case {
    const char* supply;
    const char* vat;
    const char* total;
    QString message;
  };
  // Each amount is checked on its own before the sum. 1,000,000,000 with a total of 0 also
  // disagrees, but the limit is what the user is told. In the VAT case the sum does agree (100,000
  // + 100,000,000), so only the box's smaller limit refuses it. A total of 0 has its own wording,
  // unless all amounts are 0, which is accepted.
  const std::vector<Case> cases = {
      {"50,000", "5,000", "12,345",
       QStringLiteral("합계금액 12,345원이 공급가액과 부가세를 더한 55,000원과 다릅니다. 합계금액에 55,000원을 입력하세요.")},
      {"100,000", "10,000", "0",
       QStringLiteral("합계금액이 0원입니다. 공급가액과 부가세를 더한 110,000원을 합계금액에 입력하세요.")},
      {"100,000", "100,000,000", "100,100,000", QStringLiteral("부가세는 99,999,999원을 넘을 수 없습니다.")},
      {"-5", "0", "0", QStringLiteral("공급가액은 0보다 작을 수 없습니다.")},
      {"1,000,000,000", "0", "0", QStringLiteral("공급가액은 999,999,999원을 넘을 수 없습니다.")},
      {"1", "0", "1,000,000,000", QStringLiteral("합계금액은 999,999,999원을 넘을 수 없습니다.")},
      {"1", "1x", "2", QStringLiteral("부가세가 숫자가 아닙니다: 1x")},
      {"50,000", "5,000", "55,000", QString()},
      {"0", "0", "0", QString()},
  };
  for (const Case& c : cases) {
    cash::ReceiptInput in = input(QStringLiteral("1000-00001"));
    in.supply = QString::fromUtf8(c.supply);
    in.vat = QString::fromUtf8(c.vat);
    in.total = QString::fromUtf8(c.total);
    EXPECT_EQ(cash::CheckReceiptInput(in, false), c.message) << c.supply << " " << c.vat << " " << c.total;
  }
  struct Word {
    const char* word;
    const char* expected;
  };
  // 부가세 ends in a vowel and takes 는, 공급가액 ends in a consonant and takes 은. When the last letter is
  // not Hangul, or there is none, both forms are shown.
  for (const Word& w : {Word{"부가세", "부가세는"}, Word{"공급가액", "공급가액은"}, Word{"ABC", "ABC은(는)"}, Word{"", "은(는)"}})
    EXPECT_EQ(WithParticle(QString::fromUtf8(w.word), QStringLiteral("은"), QStringLiteral("는")), QString::fromUtf8(w.expected));
}

// A receipt stored with a total that disagrees with its amounts (by an older program
// or another tool) is not sent: the approval would carry another sum than the receipt.
TEST_F(CashEntryTest, AStoredReceiptWhoseTotalDisagreesIsNotSent) {
  // add() stores the matching total of 55000 first; the lines below replace it, since the entry
  // would refuse 12345.
  const std::uint32_t recno = add({.number = QStringLiteral("1000-00001"), .supply = 50000, .vat = 5000});
  table.cursor().go(recno);
  table.cursor().lockRecord();
  table.cursor().setNumber("KVEC09", 12345);
  // The mark puts the receipt into the send list: the filter set below is built for the same 0007.
  table.setText("KVEC99", QStringLiteral("0007"));
  table.cursor().commit();
  table.cursor().unlockRecord();
  FakeCashApprovalLibrary fake;
  cash::CashApprovalClient client(fake, QStringLiteral("1234567890"));
  // The run works through the records the filter lets pass, so the filter has to be set before it
  // starts and cleared before the record is read again.
  table.cursor().setFilter(cp949::encode(cash::SendListFilter("0007", 1, QString(), 0)).toStdString());
  cash::CashSendRun run(table, client);
  run.SendNetworkCancels();
  run.SendPendingReceipts();
  table.cursor().clearFilter();
  EXPECT_EQ(run.counts().failed, 1);
  // The receipt counts as failed without a request reaching the approval library. Checking after
  // the request would be too late, as the wrong sum would already be approved.
  EXPECT_TRUE(fake.callsNamed("CaUserRequest").isEmpty());
  table.cursor().go(recno);
  EXPECT_EQ(table.trimmed("KVEC13"), QStringLiteral("전송안함:합계오류"));
  // The run reports the disagreement but does not repair it; the stored total stays for the user
  // to correct.
  EXPECT_EQ(qint64(table.cursor().getNumber("KVEC09")), 12345);
}

TEST_F(CashEntryTest, TwoProcessesEnteringAtOnceNeverKeepOneNumber) {
  add({QStringLiteral("1000-00007")});
  // Both probes have their tables open before either may go on, so both can see 00007 as the
  // highest number. Unless finding the number and storing it happen under one lock, both would
  // take 00008.
  QStringList numbers = runProbesTogether({"number", data, "400"}, {"number", data, "400"});
  // Either process may win the race, so the answers are sorted before they are compared.
  numbers.sort();
  EXPECT_EQ(numbers.join(','), "1000-00008,1000-00009");
  QStringList stored;
  table.cursor().setOrder("KVEC18");
  // The printed numbers alone would not show a lost or doubled record, so the table itself is
  // walked in number order.
  for (table.cursor().first(); !table.cursor().eof(); table.cursor().next()) stored << table.trimmed("KVEC18");
  EXPECT_EQ(stored.join(','), "1000-00007,1000-00008,1000-00009");
}

TEST_F(CashEntryTest, AChangeOfAReceiptChangedElsewhereSinceItWasLoadedIsRefused) {
  const std::uint32_t recno = add({QStringLiteral("1000-00001")});
  ASSERT_EQ(cash::SaveTransaction(table, recno, input(QStringLiteral("1000-00001"))).outcome, cash::SaveOutcome::Saved);
  table.cursor().go(recno);
  // The snapshot is taken from the record the cursor stands on, so the go() before it is needed.
  const RecordSnapshot loaded = RecordSnapshot::take(table);  // this workstation opens it
  {
    // The other workstation saves its change first, through a table of its own.
    DataSet other;
    OpenCashReceiptTable(table.folder(), other, false);
    cash::ReceiptInput ws2 = input(QStringLiteral("1000-00001"));
    ws2.name = QStringLiteral("WS2 EDIT");
    table.cursor().go(recno);
    // This snapshot is still current, as nothing has changed since it was taken, so the other
    // workstation's save goes through.
    ASSERT_EQ(cash::SaveTransaction(other, recno, ws2, RecordSnapshot::take(table)).outcome, cash::SaveOutcome::Saved);
  }
  cash::ReceiptInput ws1 = input(QStringLiteral("1000-00001"));
  ws1.name = QStringLiteral("WS1 EDIT");
  // The snapshot now describes the record before the other save. Comparing it with the stored
  // record is what keeps WS1 from silently overwriting WS2 EDIT.
  const cash::SaveResult r = cash::SaveTransaction(table, recno, ws1, loaded);
  EXPECT_EQ(r.outcome, cash::SaveOutcome::Changed);
  EXPECT_TRUE(r.message.contains(QStringLiteral("다른 곳에서 변경되었습니다"))) << r.message.toStdString();
  EXPECT_EQ(field(recno, "KVEC15"), QStringLiteral("WS2 EDIT"));
  // Loaded again, the change is written.
  table.cursor().go(recno);
  // The same input is accepted once its snapshot matches the stored record, so the refusal
  // depended on the snapshot and not on the values typed.
  EXPECT_EQ(cash::SaveTransaction(table, recno, ws1, RecordSnapshot::take(table)).outcome, cash::SaveOutcome::Saved);
  EXPECT_EQ(field(recno, "KVEC15"), QStringLiteral("WS1 EDIT"));
}
