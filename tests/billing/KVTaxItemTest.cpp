// The tax-document editor driven through its boxes.

#include "billing/tax/KVTaxItem.h"
#include "billing/tax/TaxDocument.h"
#include "core/lib/Clock.h"
#include "core/lib/NumberText.h"
#include "core/ui/xEdit.h"
#include "tests/billing/TaxEditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace taxtest;

namespace {

// Reads an amount as a number whatever its grouping, so "300,000,000" compares equal to 300000000.
qint64 value(TxEdit* box) { return StrToInt64Lenient(box->Text()); }

}  // namespace

// The table is empty, so the first number is proposed. The issue date is the fixture's fixed day,
// which keeps the test independent of the day it runs on.
TEST(TaxEditor, NewDocumentStartsWithTheProposedNumberAndDefaults) {
  EditorFixture f;
  auto e = f.open(QStringLiteral("신규"));
  EXPECT_EQ(e->windowTitle(), QStringLiteral(" 거래내역"));
  EXPECT_EQ(e->xEditKVTax01->Text(), "1000-00001");
  // A widget has the focus only in an active window, and some desktops do not activate a test
  // window, so the focus is required just when the window is active.
  EXPECT_TRUE(e->xEditKVTax01->hasFocus() || !e->isActiveWindow());
  EXPECT_EQ(e->xEditKVTax02->Text(), "2026.03.14");
  EXPECT_EQ(e->ComboBoxKVTax21->currentText(), QStringLiteral("청구"));
  EXPECT_EQ(e->ComboBoxKVTax23->currentText(), QString());
  EXPECT_EQ(e->ComboBoxKVTax29->currentText(), QStringLiteral("연동예정"));
  EXPECT_EQ(e->StaticTextKVTax03->text(), QStringLiteral("업체번호"));
  EXPECT_EQ(e->Rows[0].qty->Text().trimmed(), "1");
  EXPECT_EQ(e->Rows[19].cost->Text().trimmed(), "0");
  EXPECT_TRUE(e->Rows[0].cost->isReadOnly());
  EXPECT_FALSE(e->SpeedButtonGet2Pri->isEnabled());  // no host for the business records
  EXPECT_EQ(e->Rows[7].name->objectName(), "xEditName08");
  // The Tag and the object name count rows from 1, so Rows[7] is row 8.
  EXPECT_EQ(e->Rows[7].name->property("Tag").toInt(), 8);
}

// typeRow and ComputeLineVat take the row number from 1, while Rows is indexed from 0.
TEST(TaxEditor, RowArithmeticAsTyped) {
  EditorFixture f;
  auto e = f.open(QStringLiteral("신규"));
  EditorFixture::typeRow(*e, 1, QStringLiteral("볼트"), "15", "1");
  EXPECT_EQ(value(e->Rows[0].cost), 15);
  // Ten percent of 15 is 1.5 and of 25 is 2.5, and both become 2: a half goes to the even
  // neighbour. Plain rounding up would give 3 for the second row.
  EXPECT_EQ(value(e->Rows[0].vat), 2);
  EditorFixture::typeRow(*e, 2, QStringLiteral("너트"), "25", "1");
  EXPECT_EQ(value(e->Rows[1].vat), 2);
  // With VAT included the tax is taken out of the price: 11,000 / 11 = 1,000, which leaves 10,000
  // for the supply total.
  EditorFixture::typeRow(*e, 3, QStringLiteral("포함"), "11,000", "1", true);
  EXPECT_EQ(value(e->Rows[2].vat), 1000);
  // A price in a row without an item: computed, but not in the totals.
  EditorFixture::typeRow(*e, 4, QString(), "50,000", "1");
  EXPECT_EQ(value(e->Rows[3].cost), 50000);
  // The 50,000 of row 4 is missing from the sum because that row names no item.
  EXPECT_EQ(value(e->xEditKVTax13), 15 + 25 + 10000);
  EXPECT_EQ(value(e->xEditKVTax14), 2 + 2 + 1000);
  EXPECT_EQ(value(e->xEditKVTax15), 15 + 25 + 10000 + 1004);
  // Unticking row 3 recomputes its VAT at the rate.
  e->Rows[2].inc->setChecked(false);
  // After the untick the 11,000 counts as the net price, so the VAT is a tenth of it, 1,100.
  e->ComputeLineVat(3);
  EXPECT_EQ(value(e->Rows[2].vat), 1100);
  // The balance follows while there is a previous balance.
  e->xEditKVTax16->SetText("1,000");
  e->xEditKVTax17->SetText("500");
  e->ComputeBalance();
  // 1,000 unpaid less 500 received adds 500 to the document's total.
  EXPECT_EQ(value(e->xEditKVTax18), value(e->xEditKVTax15) + 500);
  e->xEditKVTax16->SetText("0");
  e->xEditKVTax18->SetText("77");
  e->ComputeBalance();
  // With no previous balance the computation leaves the box alone, so a figure entered by hand,
  // here 77, survives.
  EXPECT_EQ(value(e->xEditKVTax18), 77);
}

TEST(TaxEditor, LimitsResetTheBoxes) {
  EditorFixture f;
  auto e = f.open(QStringLiteral("신규"));
  // The price alone is allowed, but 300,000,000 x 8 = 2,400,000,000 passes the limit for the
  // amount. The quantity, the amount and the VAT go back to 0, and the price stays for the user to
  // correct.
  EditorFixture::typeRow(*e, 1, QStringLiteral("대형"), "300,000,000", "8");
  EXPECT_EQ(f.prompts->lastText(), QStringLiteral("공급가액의 최대범위(21억)를 넘어섰습니다."));
  EXPECT_EQ(value(e->Rows[0].qty), 0);
  EXPECT_EQ(value(e->Rows[0].cost), 0);
  EXPECT_EQ(value(e->Rows[0].vat), 0);
  EXPECT_EQ(value(e->Rows[0].price), 300000000);
  // This value still fits a signed 32-bit integer, so it is the editor's limit that stops it and
  // not an overflow.
  EditorFixture::typeRow(*e, 2, QStringLiteral("가격"), "2140000001", "1");
  EXPECT_EQ(f.prompts->lastText(), QStringLiteral("단가의 최대범위(21억)를 넘어섰습니다."));
  EXPECT_EQ(value(e->Rows[1].price), 0);
  EXPECT_EQ(value(e->Rows[1].cost), 0);
  // One above the highest quantity allowed, 9,999,999.
  EditorFixture::typeRow(*e, 3, QStringLiteral("수량"), "1", "10000000");
  EXPECT_EQ(f.prompts->lastText(), QStringLiteral("수량의 최대범위(9,999,999)를 넘어섰습니다."));
  EXPECT_EQ(value(e->Rows[2].qty), 0);
}

TEST(TaxEditor, VatOffMakesEveryVatZero) {
  EditorFixture f;
  // The setting has to be in place before the editor opens, since each fixture opens its editor
  // with these settings.
  f.settings[TSGSet::SGS_BUGAOK] = "N";
  auto e = f.open(QStringLiteral("신규"));
  EditorFixture::typeRow(*e, 1, QStringLiteral("일"), "11,000", "1", true);
  EditorFixture::typeRow(*e, 2, QStringLiteral("이"), "1,000", "2");
  EXPECT_EQ(value(e->Rows[0].vat), 0);
  EXPECT_EQ(value(e->Rows[1].vat), 0);
  EXPECT_EQ(value(e->xEditKVTax14), 0);
  // Without VAT nothing is taken out of the row marked as including it: 11,000 + 2 x 1,000 =
  // 13,000.
  EXPECT_EQ(value(e->xEditKVTax13), 13000);
}

TEST(TaxEditor, SaveWritesAndLeavesTheTableOnTheDocument) {
  EditorFixture f;
  auto e = f.open(QStringLiteral("신규"));
  e->xEditKVTax05->SetText(QStringLiteral("한빛건설(주)"));
  e->xEditKVTax03->SetText("123");
  EditorFixture::typeRow(*e, 1, QStringLiteral("볼트"), "1,500", "3");
  // A row with a price but no item name is neither stored nor counted.
  EditorFixture::typeRow(*e, 2, QStringLiteral(""), "9,999", "1");
  EditorFixture::typeRow(*e, 5, QStringLiteral("너트"), "200", "1");
  EXPECT_TRUE(e->SaveClick());
  EXPECT_EQ(e->result(), QDialog::Accepted);
  ASSERT_EQ(AllHeaders(f.header).size(), 1u);
  const std::uint32_t recno = AllHeaders(f.header)[0].second;
  EXPECT_EQ(f.header.cursor().recno(), recno);
  EXPECT_EQ(f.headerText(recno, "KVTAX01"), "1000-00001");
  EXPECT_EQ(f.headerText(recno, "KVTAX03"), "       123");
  EXPECT_EQ(f.headerText(recno, "KVTAX02"), "2026.03.14");
  EXPECT_EQ(f.headerText(recno, "KVTAX21"), QStringLiteral("청구"));
  // 1,500 x 3 + 200 = 4,700, without the 9,999 of the nameless row. The VAT is 470.
  EXPECT_EQ(f.headerMoney(recno, "KVTAX13"), 4700);
  EXPECT_EQ(f.headerMoney(recno, "KVTAX14"), 470);
  const auto lines = AllLines(f.lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].code, "2");
  EXPECT_EQ(lines[1].name, QStringLiteral("너트"));
  // The row's date was left empty and takes the issue date.
  EXPECT_EQ(lines[1].date, "2026.03.14");
  EXPECT_FALSE(e->BitBtnSaveOk->isEnabled());
}

// For a new document a number already in use leads to a question. "No" writes nothing and leaves
// the editor usable for another try, while "yes" saves under the next free number.
TEST(TaxEditor, TakenNumberAskedAndAnsweredYesOrNo) {
  EditorFixture f;
  f.save(NewDocument("1000-00005"));
  auto e = f.open(QStringLiteral("신규"));
  // The proposal follows the highest stored number: after 00005 comes 00006.
  EXPECT_EQ(e->xEditKVTax01->Text(), "1000-00006");
  e->xEditKVTax01->SetText("1000-00005");
  EditorFixture::typeRow(*e, 1, QStringLiteral("일"), "100", "1");
  f.prompts->yesNoAnswers = {false};
  EXPECT_FALSE(e->SaveClick());
  EXPECT_TRUE(f.prompts->lastText().contains(QStringLiteral("자동으로 부여한 후")));
  EXPECT_EQ(AllHeaders(f.header).size(), 1u);
  // A successful save disables this button, so it must be enabled again after the refusal for the
  // second attempt.
  EXPECT_TRUE(e->BitBtnSaveOk->isEnabled());
  f.prompts->yesNoAnswers = {true};
  EXPECT_TRUE(e->SaveClick());
  const auto headers = AllHeaders(f.header);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[1].first, "1000-00006");
  EXPECT_EQ(Codes(AllLines(f.lines), "1000-00006"), "1");
}

TEST(TaxEditor, BadInputKeepsTheWindowOpen) {
  EditorFixture f;
  auto e = f.open(QStringLiteral("신규"));
  // Spaces alone count as no number at all.
  e->xEditKVTax01->SetText("   ");
  EXPECT_FALSE(e->SaveClick());
  EXPECT_EQ(f.prompts->lastText(), QStringLiteral("문서번호가\r공백이면 안됩니다.!"));
  e->xEditKVTax01->SetText("12345678901");
  // Cutting the eleven characters here would quietly save another number than the one typed. The
  // text stays whole so that the save can refuse it.
  emit e->xEditKVTax01->exited();  // leaving the box does not cut it to ten
  EXPECT_EQ(e->xEditKVTax01->Text(), "12345678901");
  EXPECT_FALSE(e->SaveClick());
  EXPECT_TRUE(f.prompts->lastText().contains(QStringLiteral("10자")));
  e->xEditKVTax01->SetText("B-1");
  emit e->xEditKVTax01->exited();
  // A number that fits is filled up with spaces to the ten characters of the field on leaving the
  // box.
  EXPECT_EQ(e->xEditKVTax01->Text(), "B-1       ");
  // The date has the right form but is not in the calendar, so checking the form alone would let
  // it through.
  e->xEditKVTax02->SetText("2026.02.31");
  EXPECT_FALSE(e->SaveClick());
  EXPECT_TRUE(f.prompts->lastText().contains(QStringLiteral("발행일자")));
  EXPECT_TRUE(e->isVisible());
  EXPECT_TRUE(AllHeaders(f.header).empty());
}

TEST(TaxEditor, EditLoadsTheDocumentAndCarriesItsLinesToANewNumber) {
  EditorFixture f;
  // This document exists to own the number that the first attempt to rename runs into.
  f.save(NewDocument("00013"));
  TaxDocumentInput in = NewDocument("00012", {Row(QStringLiteral("일"), 100, 1), Row(QStringLiteral("이"), 11000, 1, true)});
  in.managementNumber = true;
  in.previousUnpaid = 300;
  const std::uint32_t recno = f.save(in);
  f.header.cursor().go(recno);
  auto e = f.open(QStringLiteral("수정"));
  EXPECT_EQ(e->xEditKVTax01->Text(), "00012");
  // OldNumber keeps the padded form of the field, unlike the box, which shows the number without
  // its spaces.
  EXPECT_EQ(e->OldNumber, "00012     ");
  EXPECT_EQ(e->StaticTextKVTax03->text(), QStringLiteral("관리번호"));
  EXPECT_EQ(e->xEditKVTax03->Text(), "123");
  EXPECT_EQ(e->Rows[1].name->Text(), QStringLiteral("이"));
  EXPECT_TRUE(e->Rows[1].inc->isChecked());
  EXPECT_EQ(value(e->Rows[1].vat), 1000);
  EXPECT_EQ(value(e->Rows[1].cost), 11000);
  EXPECT_EQ(value(e->xEditKVTax16), 300);
  EXPECT_FALSE(e->xEditKVTax01->isReadOnly());

  // Another document's number: refused, nothing changes.
  e->xEditKVTax01->SetText("00013");
  // When an existing document is edited, a taken number is refused outright. The offer of a free
  // number, made for a new document, does not appear.
  EXPECT_FALSE(e->SaveClick());
  EXPECT_EQ(f.prompts->lastText(), QStringLiteral("문서번호는\r중복되어서는 안됩니다.!"));
  EXPECT_EQ(f.headerText(recno, "KVTAX01"), "00012     ");

  // A free one: the lines follow with their codes; the host hears of it.
  std::vector<TaxPartySaved> told;
  e->OnDocumentPartySaved = [&](const TaxPartySaved& s) { told.push_back(s); };
  e->xEditKVTax01->SetText("00014");
  EXPECT_TRUE(e->SaveClick());
  EXPECT_EQ(f.headerText(recno, "KVTAX01"), "00014     ");
  EXPECT_EQ(Codes(AllLines(f.lines), "00014"), "12");
  EXPECT_EQ(Codes(AllLines(f.lines), "00012"), "");
  ASSERT_EQ(told.size(), 1u);
  // The host gets the old and the new number and the party code in their stored, padded form, so
  // it can compare them with table fields directly.
  EXPECT_EQ(told[0].oldNumber, "00012     ");
  EXPECT_EQ(told[0].newNumber, "00014     ");
  EXPECT_EQ(told[0].partyCode, "       123");
}

TEST(TaxEditor, StoredNumberReadOnlyWhenChangeNoIsSet) {
  EditorFixture f;
  const std::uint32_t recno = f.save(NewDocument("RO-1"));
  f.header.cursor().go(recno);
  // The setting comes before the opening. The box is then locked, cannot be reached by the
  // keyboard and is shown in grey.
  f.settings[TSGSet::SGS_ChangeNo] = "Y";
  auto e = f.open(QStringLiteral("수정"));
  EXPECT_TRUE(e->xEditKVTax01->isReadOnly());
  EXPECT_EQ(e->xEditKVTax01->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(e->xEditKVTax01->Color(), QColor(235, 235, 235));
}

TEST(TaxEditor, RowDateTakesTheIssueDate) {
  EditorFixture f;
  auto e = f.open(QStringLiteral("신규"));
  e->xEditKVTax02->SetText("2026.03.10");
  QTest::qWait(10);
  e->activateWindow();
  // Taking the focus is what fills an empty date, so the issue date has to be typed beforehand.
  e->Rows[4].date->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(e->Rows[4].date->Text(), "2026.03.10");
  // A date already typed stays.
  e->Rows[5].date->SetText("2026.03.01");
  // The same focus change on a filled box must not overwrite it.
  e->Rows[5].date->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(e->Rows[5].date->Text(), "2026.03.01");
}

TEST(TaxEditor, CancelWritesNothing) {
  EditorFixture f;
  auto e = f.open(QStringLiteral("신규"));
  EditorFixture::typeRow(*e, 1, QStringLiteral("일"), "100", "1");
  QTest::keyClick(e.get(), Qt::Key_Escape);
  EXPECT_EQ(e->result(), QDialog::Rejected);
  // Cancelling disables the save button just as a save does, so a late click cannot store the
  // document after all.
  EXPECT_FALSE(e->BitBtnSaveOk->isEnabled());
  EXPECT_TRUE(AllHeaders(f.header).empty());
}

TEST(TaxEditor, ItemRowsScrollToTheBoxThatTakesTheFocus) {
  EditorFixture f;
  auto e = f.open(QStringLiteral("신규"));
  e->activateWindow();
  // Focus changes take effect only in an active window, and without one the rows would not scroll.
  ASSERT_TRUE(QTest::qWaitForWindowActive(e.get()));
  auto* scroll = e->findChild<QScrollArea*>(QStringLiteral("ScrollBoxRows"));
  ASSERT_NE(scroll, nullptr);
  // Twenty rows do not fit a window of 640: the last rows start out of view.
  ASSERT_LE(e->height(), 696);
  QWidget* port = scroll->viewport();
  // The box's corner is translated into the coordinates of the viewport, and the whole box must
  // lie inside. One that is cut at the edge does not count as shown.
  const auto shown = [&](QWidget* box) {
    const QRect at(box->mapTo(port, QPoint(0, 0)), box->size());
    return port->rect().contains(at);
  };
  // If the last row were visible from the start, the loop below could pass without any scrolling.
  EXPECT_FALSE(shown(e->Rows[19].name));
  // The order forces movement both ways: down to the last row, back up to the first, then into the
  // middle.
  for (int row : {19, 0, 12}) {
    SCOPED_TRACE(row);
    e->Rows[std::size_t(row)].name->setFocus(Qt::TabFocusReason);
    // Pending events are worked off first, so that scrolling and layout are done before the
    // position is measured.
    QCoreApplication::processEvents();
    QWidget* box = e->Rows[std::size_t(row)].name;
    EXPECT_TRUE(shown(box)) << box->mapTo(port, QPoint(0, 0)).y() << " " << box->height() << " in " << port->height()
                            << " focus " << (QApplication::focusWidget() == box) << " bar "
                            << scroll->verticalScrollBar()->value();
  }
}
