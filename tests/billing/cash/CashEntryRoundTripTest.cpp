// The cash-receipt entry stores what it shows: a receipt opened and saved without a
// change is the receipt it was, byte for byte, apart from the search key every save
// builds; a value typed into each box is what the box shows when the receipt is opened
// again.

#include "billing/cash/KVECashData.h"
#include "core/ui/xEdit.h"
#include "tests/StoredRecord.h"
#include "tests/billing/cash/CashFixture.h"

#include <QComboBox>
#include <QLabel>

using namespace cashtest;
using storedrecord::Bytes;
using storedrecord::cp949Left;
using storedrecord::cp949Right;

namespace {

// The search key is rebuilt by every save from the receipt number, the identity, the
// approval number and the name.
const std::set<std::string> kSetBySave = {"KVEC65"};

// Puts receipts through the entry dialog and compares the stored record with what went in. One
// test appends a full record directly to the table, opens it, saves it untouched and compares the
// fields byte by byte. The other types into a new receipt, saves it and opens the same record in a
// second dialog. The dialogs work on the fixture's table, and for editing they take the record
// under its cursor, so the cursor must be placed before such a dialog is built.
class CashEntryRoundTrip : public CashFixture {};

// A receipt with every field filled at its full width; `right` chooses how the numbers
// are aligned (the program's right alignment, or another DBF tool's left).
Bytes fullReceipt(bool right, const QString& state, const QString& number) {
  // Amounts take twelve characters: 100000 gets six spaces in front when right-aligned and six
  // behind when left-aligned. Both forms must survive a save, although they mean the same number.
  const auto money = [right](const char* digits) {
    return right ? cp949Right(QString::fromLatin1(digits), 12) : cp949Left(QString::fromLatin1(digits), 12);
  };
  // The amounts do not add up on purpose of the comparison: KVEC06 to KVEC08 make 110500 while
  // KVEC09 holds 110000, so a save that summed all three again would show as a difference.
  // "oldkey" likewise differs from any key built from these fields.
  return {
      {"KVEC01", "2024.05.09"},
      {"KVEC02", "2024.05"},
      {"KVEC03", cp949Left(QStringLiteral("개인"), 4)},
      {"KVEC04", cp949Left(QStringLiteral("010-1234-5678"), 20)},
      {"KVEC05", cp949Left(QStringLiteral("123456789"), 9)},
      {"KVEC06", money("100000")},
      {"KVEC07", money("10000")},
      {"KVEC08", money("500")},
      {"KVEC09", money("110000")},
      {"KVEC10", cp949Left(state, 8)},
      {"KVEC11", cp949Left(QStringLiteral("987654321"), 9)},
      {"KVEC12", "2024.05.01"},
      {"KVEC13", cp949Left(QStringLiteral("정상처리되었습니다"), 20)},
      {"KVEC14", right ? cp949Right(QStringLiteral("4321"), 10) : cp949Left(QStringLiteral("4321"), 10)},
      {"KVEC15", cp949Left(QStringLiteral("고객이름은열다섯글자까지들어감"), 30)},
      {"KVEC16", "P"},
      {"KVEC17", cp949Left(QStringLiteral("인력소개수수료일체"), 20)},
      {"KVEC18", cp949Left(number, 10)},
      {"KVEC21", "2024.05.09"},
      {"KVEC22", cp949Left(QStringLiteral("111222333"), 9)},
      {"KVEC23", cp949Left(QStringLiteral("원거래처리결과"), 20)},
      {"KVEC24", cp949Left(QStringLiteral("20240509093000"), 14)},
      {"KVEC65", cp949Left(QStringLiteral("oldkey"), 70)},
      {"KVEC99", "SEL1"},
  };
}

TEST_F(CashEntryRoundTrip, AReceiptSavedWithoutAChangeIsTheReceiptItWas) {
  struct Case {
    const char* name;
    bool right;
    const char* state;   // KVEC10
    const char* number;  // KVEC18
  };
  const Case cases[] = {
      {"not yet approved, numbers right-aligned", true, "", "1000-00007"},
      {"not yet approved, numbers left-aligned by another DBF tool", false, "", "1000-00008"},
      {"approved (identity, kind and amounts fixed), numbers left-aligned", false, "승인", "1000-00009"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The receipts of earlier cases stay in the table, so each case brings its own receipt number.
    const std::uint32_t recno = storedrecord::append(table, fullReceipt(c.right, QString::fromUtf8(c.state), QString::fromLatin1(c.number)));
    // Read back from the table and not taken from fullReceipt, so both sides of the comparison
    // come through the same reader.
    const Bytes before = storedrecord::read(table, recno);
    // The dialog opened for a change loads the record the cursor stands on.
    table.cursor().go(recno);
    TFormKVECashData dialog(QStringLiteral("수정"), &table, nullptr);
    dialog.show();
    QCoreApplication::processEvents();
    dialog.SaveClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << env->prompts->lastText().toStdString();
    const Bytes after = storedrecord::read(table, recno);
    // KVEC65 is left out here because it must change; it is checked on its own below. In the
    // approved case this also covers the fields the dialog keeps fixed.
    EXPECT_EQ(storedrecord::differences(before, after, kSetBySave), std::vector<std::string>{})
        << storedrecord::joined(storedrecord::differences(before, after, kSetBySave));
    // The stored key fills its field with spaces, so it is decoded and trimmed before it is
    // compared with a key built from the same four values.
    EXPECT_EQ(cp949::decode(QByteArray::fromStdString(after.at("KVEC65"))).trimmed().toStdString(),
              cash::SearchKeyOf(QString::fromLatin1(c.number), QStringLiteral("010-1234-5678"),
                                QStringLiteral("123456789"), QStringLiteral("고객이름은열다섯글자까지들어감"))
                  .toStdString());
  }
}

TEST_F(CashEntryRoundTrip, WhatIsTypedIntoEachBoxIsShownWhenTheReceiptIsOpenedAgain) {
  using storedrecord::type;
  TFormKVECashData dialog(QStringLiteral("신규"), &table, nullptr);
  dialog.show();
  // Keyboard focus needs an active window, so the typing waits until the dialog has become one.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  type(dialog.xEditEC18, "R-77");
  // Only the digits are typed; the record ends up with 2024.04, so the entry supplies the dot.
  type(dialog.xEditEC02, "202404");
  type(dialog.xEditEC04, "1234567890");
  dialog.ComboBoxEC03->setCurrentText(QStringLiteral("사업"));
  type(dialog.xEditEC17, QStringLiteral("품목을 한글로"));
  type(dialog.xEditEC06, "50000");
  type(dialog.xEditEC07, "5000");
  type(dialog.xEditEC15, QStringLiteral("고객 이름"));
  // The shown texts are noted before the save, as the state the reopened receipt has to match.
  std::vector<std::pair<TxEdit*, QString>> shown;
  // xEditEC09 and xEditEC14 were not typed into. Their contents, a computed total and an untouched
  // customer number, have to come back the same as well.
  for (TxEdit* box : {dialog.xEditEC18, dialog.xEditEC02, dialog.xEditEC04, dialog.xEditEC17, dialog.xEditEC06,
                      dialog.xEditEC07, dialog.xEditEC09, dialog.xEditEC15, dialog.xEditEC14})
    shown.push_back({box, storedrecord::seen(box)});
  // Nobody typed this total: the dialog adds 50000 and 5000 itself and shows the sum with a
  // thousands separator.
  EXPECT_EQ(dialog.xEditEC09->Text().trimmed(), "55,000");
  dialog.SaveClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted) << env->prompts->lastText().toStdString();
  // The record number comes from the dialog, so the test need not assume where in the table the
  // new receipt was stored.
  const std::uint32_t recno = dialog.savedRecord();

  table.cursor().go(recno);
  TFormKVECashData again(QStringLiteral("수정"), &table, nullptr);
  again.show();
  QCoreApplication::processEvents();
  for (const auto& [box, text] : shown) {
    // The noted pointers belong to the first dialog, so the matching box of the second one is
    // found by its object name.
    auto* same = again.findChild<TxEdit*>(box->objectName());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(storedrecord::seen(same).toStdString(), text.toStdString()) << box->objectName().toStdString();
  }
  EXPECT_EQ(again.ComboBoxEC03->currentText(), QStringLiteral("사업"));
  // These read the table directly, so an error that saving and loading make in opposite ways
  // cannot cancel itself out unseen.
  EXPECT_EQ(field(recno, "KVEC18"), "R-77");
  EXPECT_EQ(field(recno, "KVEC02"), "2024.04");
  EXPECT_EQ(field(recno, "KVEC17"), QStringLiteral("품목을 한글로"));
}

}  // namespace
