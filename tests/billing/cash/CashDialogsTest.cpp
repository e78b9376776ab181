// The small dialogs of the register: the quick search, the cancel reason and the
// range of the reports.

#include "billing/cash/CashReceiptGrid.h"
#include "billing/cash/KVECashCancel.h"
#include "billing/cash/KVECashSeek.h"
#include "billing/cash/KVScope46.h"
#include "core/ui/xEdit.h"
#include "tests/billing/cash/CashFixture.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace cashtest;

// Tests the quick search, the cancel reason and the report range against the fixture's
// cash-receipt table. The search is run both as a plain function, with a table of typed texts, and
// through its dialog with the Return key. The other dialogs are filled in and confirmed by their
// click methods, then judged by result() and the public fields a caller reads. Refused input
// leaves a dialog unaccepted, so the same object goes through a bad entry and then a good one.
class CashDialogsTest : public CashFixture {
 protected:
  void receipts() {
    add({.identity = QStringLiteral("010-1234-5678"), .issueDate = QStringLiteral("2024.05.02"),
         .customerNo = QStringLiteral("123"), .name = QStringLiteral("김민수")});
    // Customer number 1234 begins with 123, so the search for "/123" shows whether the whole
    // number is compared. Only this receipt contains 99995678.
    add({.identity = QStringLiteral("010-9999-5678"), .issueDate = QStringLiteral("2024.05.03"),
         .customerNo = QStringLiteral("1234"), .name = QStringLiteral("이서연")});
    // Without its dashes this identity is 1234567891, which contains 5678, so that search counts
    // three receipts although only two have a phone number.
    add({.identity = QStringLiteral("123-45-67891"), .approvalNo = QStringLiteral("204813579"),
         .issueDate = QStringLiteral("2024.04.03"), .name = QStringLiteral("한빛건설")});
  }
};

TEST_F(CashDialogsTest, QuickSearches) {
  receipts();
  // Records have their search key from the entry.
  struct Case {
    const char* typed;
    // 0 searches the key built from the receipt's texts, 1 the issue date.
    int option;
    int count;
    // True in the cases with exactly one match, where the message stays empty; with none or
    // several the user gets a message instead.
    bool choose;
    const char* message;
  };
  // The last text closes the quote and adds an always true condition. Taken as part of the
  // expression it would match every receipt; taken as text it matches none.
  for (const Case& c : std::initializer_list<Case>{
           {"010", 0, 2, false, "해당자료가 2개 존재합니다."},
           {"5678", 0, 3, false, "해당자료가 3개 존재합니다."},
           {"99995678", 0, 1, true, ""},
           {"010-9999", 0, 1, true, ""},
           {"  ", 0, 0, false, "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요"},
           {"없는자료", 0, 0, false, "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
           {"/123", 0, 1, true, ""},
           {"/12", 0, 0, false, "고객번호가 없습니다. 찾을 자료를 다시 입력하세요"},
           {"2024.05", 1, 2, false, "해당자료가 2개 존재합니다."},
           {"\" .or. .T. .or. \"", 0, 0, false, "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
       }) {
    SCOPED_TRACE(c.typed);
    table.cursor().setOrder("KVEC01");
    // Each case starts from the whole table, so a filter left by the one before cannot change its
    // count.
    table.cursor().clearFilter();
    const cash::QuickSearchResult r = cash::RunCashQuickSearch(table, QString::fromUtf8(c.typed), c.option, QString());
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.choose, c.choose);
    EXPECT_EQ(r.message.toStdString(), c.message);
  }
  // "/123" lands on customer number "       123", not "      1234".
  table.cursor().clearFilter();
  ASSERT_TRUE(cash::RunCashQuickSearch(table, "/123", 0, QString()).choose);
  EXPECT_EQ(table.text("KVEC14"), "       123");
  // A narrowing of the caller stays in force.
  table.cursor().clearFilter();
  // Two receipts contain 010, but only one is dated 2024.05.03, so the count drops from 2 to 1.
  EXPECT_EQ(cash::RunCashQuickSearch(table, "010", 0, QStringLiteral("KVEC01 = \"2024.05.03\"")).count, 1);
}

TEST_F(CashDialogsTest, TheQuickSearchDialogChoosesARecord) {
  receipts();
  TFormKVECashSeek seek;
  seek.show();
  EXPECT_EQ(seek.model()->rowCount(), 3);
  // Typed without dashes, the number fits one receipt only, so Return accepts the dialog without a
  // further choice.
  seek.xEditData->SetText("01099995678");
  QTest::keyClick(seek.xEditData, Qt::Key_Return);
  EXPECT_EQ(seek.result(), QDialog::Accepted);
  EXPECT_EQ(seek.RecNo, 2u);
  EXPECT_EQ(seek.Name, QStringLiteral("이서연"));
  // The number is handed over as stored, right-aligned in ten characters; a caller that shows it
  // has to trim it.
  EXPECT_EQ(seek.CustomerNo, "      1234");
  EXPECT_EQ(seek.Identity, "010-9999-5678");
  EXPECT_EQ(seek.NumberKind, "P");
  // The dialog has a table of its own and closes it on accepting. The fields checked above must
  // therefore hold their own values by then.
  EXPECT_FALSE(seek.table().isOpen());
}

TEST_F(CashDialogsTest, TheCancelReasonNeedsTwoSyllables) {
  TFormKVECashCancel dialog;
  dialog.show();
  dialog.xEditStat->SetText("a");
  dialog.OkClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.LabelMess->text(), QStringLiteral("취소사유를 한글로 2글자 이상 입력하세요"));
  // The button replaces whatever was typed with a ready reason, which can still be edited.
  dialog.RadioButtonS2->click();
  EXPECT_EQ(dialog.xEditStat->Text(), QStringLiteral("오류발급취소"));
  dialog.xEditStat->SetText(QStringLiteral(" 취소 "));
  dialog.OkClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The spaces around the text are dropped, and the two syllables that remain are the shortest
  // reason accepted.
  EXPECT_EQ(dialog.Reason, QStringLiteral("취소"));
}

TEST_F(CashDialogsTest, TheRangeDialogGivesItsChoices) {
  TFormKVScope46 dialog;
  dialog.Identity = QStringLiteral(" 010-1234-5678 ");
  dialog.Item = QStringLiteral("수수료");
  dialog.CustomerNo = QStringLiteral("        77");
  dialog.show();
  // The three proposals agree on one day: 2024.05.10, its month, and the first of that month.
  EXPECT_EQ(dialog.xEditDay->Text(), "2024.05.10");
  EXPECT_EQ(dialog.xEditMonth->Text(), "2024.05");
  EXPECT_EQ(dialog.xEditFrom->Text(), "2024.05.01");
  EXPECT_EQ(dialog.xEditIdentity->Text(), "010-1234-5678");
  EXPECT_EQ(dialog.xEditCustomer->Text(), "77");
  EXPECT_FALSE(dialog.xEditMonth->isVisible());
  dialog.RadioPeriod->click();
  EXPECT_TRUE(dialog.xEditFrom->isVisible());
  EXPECT_FALSE(dialog.xEditDay->isVisible());
  // An end before the start, or a day that does not exist, is refused.
  dialog.xEditTo->SetText("2024.04.30");
  dialog.SetClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral("기간의 끝")));
  // February 2024 has 29 days, so this day does not exist. It also lies before the start, and the
  // message expected below shows that the date check comes first.
  dialog.xEditTo->SetText("2024.02.30");
  dialog.SetClick();
  EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral("발행일자가 올바르지 않습니다")));
  dialog.xEditTo->SetText("2024.05.31");
  dialog.RadioIssued->click();
  dialog.RadioCustomer->click();
  dialog.SetClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Range.mode, 3);
  EXPECT_EQ(dialog.Range.from, "2024.05.01");
  EXPECT_EQ(dialog.Range.to, "2024.05.31");
  EXPECT_EQ(dialog.Range.approval, "Y");
  EXPECT_EQ(dialog.Range.customerNo, "77");
  // Choosing the customer narrows the report by customer number alone, so the identity and item
  // set before the dialog opened stay out of the range.
  EXPECT_TRUE(dialog.Range.identity.isEmpty());
  EXPECT_TRUE(dialog.Range.item.isEmpty());

  TFormKVScope46 cancelled;
  cancelled.show();
  cancelled.reject();
  // Mode 0 tells the caller that no range was chosen; the accepted period above gave 3.
  EXPECT_EQ(cancelled.Range.mode, 0);
}
