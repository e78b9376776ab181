// The quick search, the sort dialog and the issue history of tax documents.

#include "billing/tax/KVTaxMain.h"
#include "billing/tax/KVTaxPri.h"
#include "billing/tax/KVTaxSeek.h"
#include "billing/tax/KVTaxSort.h"
#include "billing/tax/TaxListModel.h"
#include "billing/tax/TaxWindows.h"
#include "core/lib/Settings.h"
#include "core/print/DBF2Excel.h"
#include "core/print/WorkbookReader.h"
#include "core/ui/xEdit.h"
#include "tests/billing/TaxFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace taxtest;

namespace {

// Four documents chosen to overlap: the first and last share a business number and party code, the
// middle two share the start of their names, and code 1230 begins with code 123. Two dates fall in
// March and two in April. docs keeps the row order, so docs[0] is 1000-00001.
struct Office : TestEnvironment {
  std::vector<std::uint32_t> docs;
  Office() {
    MakeDataFolder(home.path());
    DataSet header, lines;
    OpenTaxTable(home.path(), header, false);
    OpenTaxItemTable(home.path(), lines, false);
    const struct {
      const char* number;
      const char* name;
      const char* bno;
      const char* code;
      const char* date;
    } rows[] = {
        {"1000-00001", "한빛건설(주)", "123-45-67891", "123", "2026.03.02"},
        {"1000-00002", "대성산업", "214-86-93121", "77", "2026.03.14"},
        {"1000-00003", "대성상사", "305-81-74629", "1230", "2026.04.14"},
        {"1000-00004", "한빛건설(주)", "123-45-67891", "123", "2026.04.20"},
    };
    for (const auto& r : rows) {
      TaxDocumentInput in = NewDocument(r.number, {Row(QStringLiteral("품목"), 1000, 2)}, QString::fromUtf8(r.name));
      in.businessNo = r.bno;
      in.partyCode = r.code;
      in.issueDate = r.date;
      in.contact = QStringLiteral("박지훈");
      docs.push_back(taxdoc::SaveDocument(header, lines, in).recno);
    }
  }
};

// Runs the dialog modally with `act` done on it once it shows.
template <class D>
int RunModal(D& dialog, std::function<void(D&)> act) {
  // The zero timer is queued before exec() and fires once the dialog's event loop runs. act has to
  // end by closing the dialog, otherwise exec() does not return.
  QTimer::singleShot(0, &dialog, [&dialog, act] { act(dialog); });
  return dialog.exec();
}

// Replaces the whole text of the box and presses Enter, which starts the search. A single match
// closes the dialog, so nothing should be typed after it.
void Type(TFormKVTaxSeek& s, const QString& text) {
  s.xEditData->SetText(text);
  QTest::keyClick(s.xEditData, Qt::Key_Return);
}

}  // namespace

TEST(TaxQuickSearch, OneMatchChoosesAtOnce) {
  Office o;
  TFormKVTaxSeek seek;
  const int result = RunModal<TFormKVTaxSeek>(seek, [](TFormKVTaxSeek& s) {
    EXPECT_EQ(s.windowTitle(), QStringLiteral(" 빠른검색"));
    EXPECT_EQ(s.model()->rowCount(), 4);
    EXPECT_TRUE(s.RadioButtonR0->isChecked());
    // The business number 123-45-67891 is on two documents: both are listed.
    Type(s, QStringLiteral("56-7 89"));
    // The typed "56-7 89" matches 123-45-67891 because dashes and blanks do not count: 56789 is
    // part of 1234567891. Two matches keep the dialog open.
    EXPECT_EQ(s.LabelRet->text(), QStringLiteral("해당자료가 2개 존재합니다."));
    // The blank is ignored here as well, and 대성산업 is the only match, so the dialog accepts without
    // a further key.
    Type(s, QStringLiteral("대성 산업"));
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(seek.ChosenRecord, o.docs[1]);
}

TEST(TaxQuickSearch, SeveralAreListedThenChosen) {
  Office o;
  TFormKVTaxSeek seek;
  const int result = RunModal<TFormKVTaxSeek>(seek, [](TFormKVTaxSeek& s) {
    Type(s, QStringLiteral("대성"));
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.LabelRet->text(), QStringLiteral("해당자료가 2개 존재합니다."));
    EXPECT_EQ(s.model()->rowCount(), 2);
    // Down into the grid, then F12.
    QTest::keyClick(s.DBGrid1, Qt::Key_Down);
    // F12 takes the grid's current row. Down has moved it from the first match, 대성산업, to the
    // second, 대성상사, which is docs[2].
    QTest::keyClick(&s, Qt::Key_F12);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(seek.ChosenRecord, o.docs[2]);
  EXPECT_EQ(seek.ChosenParty.tradeName, QStringLiteral("대성상사"));
  // The party code comes back as stored, right-aligned in ten places: six blanks and then 1230.
  EXPECT_EQ(seek.ChosenParty.partyCode, "      1230");
  EXPECT_EQ(seek.ChosenParty.businessNo, "305-81-74629");
  EXPECT_EQ(seek.ChosenParty.contact, QStringLiteral("박지훈"));
  EXPECT_EQ(seek.ChosenParty.partyKind, "C");
}

// The grid keeps its own keys (Down moves a row there) and Enter in it chooses the row;
// F8 goes back to the box from anywhere.
TEST(TaxQuickSearch, EnterInTheGridChoosesItsRow) {
  Office o;
  TFormKVTaxSeek seek;
  const int result = RunModal<TFormKVTaxSeek>(seek, [](TFormKVTaxSeek& s) {
    Type(s, QStringLiteral("대성"));
    ASSERT_EQ(s.model()->rowCount(), 2);
    QTest::keyClick(s.DBGrid1, Qt::Key_F8);
    EXPECT_EQ(s.focusWidget(), s.xEditData);
    EXPECT_TRUE(s.isVisible());
    // F8 has just moved the focus to the box, so the grid gets it back. Row 0 is then set
    // explicitly, so that Down has to end on row 1.
    s.DBGrid1->setFocus();
    s.DBGrid1->setCurrentIndex(s.model()->index(0, 0));
    QTest::keyClick(s.DBGrid1, Qt::Key_Down);
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.DBGrid1->currentIndex().row(), 1);
    QTest::keyClick(s.DBGrid1, Qt::Key_Return);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(seek.ChosenRecord, o.docs[2]);
  EXPECT_EQ(seek.ChosenParty.tradeName, QStringLiteral("대성상사"));
}

TEST(TaxQuickSearch, PartyCodeAndMessages) {
  Office o;
  TFormKVTaxSeek seek;
  RunModal<TFormKVTaxSeek>(seek, [](TFormKVTaxSeek& s) {
    // A leading slash searches by party code. No document has 999, so the dialog stays open with
    // its message and all four rows; each failed search below leaves it open for the next.
    Type(s, QStringLiteral("/999"));
    EXPECT_EQ(s.LabelRet->text(), QStringLiteral("업체번호가 없습니다. 찾을 자료를 다시 입력하세요"));
    EXPECT_EQ(s.model()->rowCount(), 4);
    Type(s, QStringLiteral("  "));
    EXPECT_EQ(s.LabelRet->text(), QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요"));
    Type(s, QStringLiteral("없는회사"));
    EXPECT_EQ(s.LabelRet->text(), QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요"));
    Type(s, QStringLiteral("/"));
    EXPECT_TRUE(s.LabelRet->text().contains(QStringLiteral("업체번호")));
    Type(s, QStringLiteral("/1230"));
  });
  EXPECT_EQ(seek.result(), QDialog::Accepted);
  // "/1230" chooses document 3 alone, although the documents with code 123 share its first three
  // digits.
  EXPECT_EQ(seek.ChosenRecord, o.docs[2]);
  // The chosen field is remembered.
  EXPECT_EQ(ReadDialogOption("KVTaxSeek4"), 0);
}

TEST(TaxQuickSearch, DateFieldAndTheCallersRange) {
  Office o;
  TFormKVTaxSeek seek;
  // The caller's range has to be set before the dialog runs. It leaves the two April documents,
  // and the searches stay within it.
  seek.FilterCount = 2;
  seek.FilterText = "( substr(KVTAX02,1,7) = \"2026.04\" )";
  RunModal<TFormKVTaxSeek>(seek, [](TFormKVTaxSeek& s) {
    EXPECT_EQ(s.model()->rowCount(), 2);
    QTest::keyClick(&s, Qt::Key_2, Qt::AltModifier);
    EXPECT_TRUE(s.RadioButtonR1->isChecked());
    // 2026.03.14 is the date of document 2, but that lies outside the April range, so nothing is
    // found.
    Type(s, QStringLiteral("03.14"));
    EXPECT_EQ(s.LabelRet->text(), QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요"));
    // Part of a date is enough: "04.2" fits 2026.04.20 and not 2026.04.14, so one match remains
    // and is chosen.
    Type(s, QStringLiteral("04.2"));
  });
  EXPECT_EQ(seek.ChosenRecord, o.docs[3]);
  EXPECT_EQ(ReadDialogOption("KVTaxSeek4"), 1);
  // Cancelling chooses nothing.
  TFormKVTaxSeek second;
  // A new dialog starts on the date field because the choice was stored as option 1. Escape leaves
  // ChosenRecord at 0, which stands for no choice.
  EXPECT_EQ(RunModal<TFormKVTaxSeek>(second, [](TFormKVTaxSeek& s) {
              EXPECT_TRUE(s.RadioButtonR1->isChecked());
              QTest::keyClick(&s, Qt::Key_Escape);
            }),
            QDialog::Rejected);
  EXPECT_EQ(second.ChosenRecord, 0u);
}

TEST(TaxQuickSearch, RegisterMovesToTheChosenDocument) {
  Office o;
  TFormKVTaxMain w;
  w.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.currentRecord(), o.docs[3]);
  // The search window does not exist yet, so it is looked up when the timer fires, inside the
  // modal loop that F5 opens below.
  QTimer::singleShot(0, [] {
    auto* s = qobject_cast<TFormKVTaxSeek*>(QApplication::activeModalWidget());
    ASSERT_NE(s, nullptr);
    Type(*s, QStringLiteral("/77"));
  });
  QTest::keyClick(w.DBGrid1, Qt::Key_F5);
  EXPECT_EQ(w.currentRecord(), o.docs[1]);
  EXPECT_EQ(w.StaticTextRec->text(), "2 / 4");
  w.close();
}

TEST(TaxSort, KeysChooseByPosition) {
  Office o;
  DataSet header;
  OpenTaxTable(o.home.path(), header, false);
  // Set before the dialog is built, which is how it comes to show item 2 as selected.
  header.cursor().setOrder(2);
  TFormKVTaxSort sort(&header);
  RunModal<TFormKVTaxSort>(sort, [](TFormKVTaxSort& s) {
    EXPECT_EQ(s.windowTitle(), QStringLiteral(" 정렬순서"));
    EXPECT_EQ(s.selectedItem(), 2);
    ASSERT_EQ(s.Items.size(), 5);
    EXPECT_EQ(s.Items[3]->text(), QStringLiteral("4.사업자번호"));
    // A digit key chooses and closes in one step, without OK; the new order is already on the
    // caller's header cursor when exec() returns.
    QTest::keyClick(&s, Qt::Key_3);
  });
  EXPECT_EQ(header.cursor().order(), 3);
  TFormKVTaxSort again(&header);
  // The dialog has five items, so 7 is past the last one. It still closes, and the order in force
  // is then KVTAX05.
  RunModal<TFormKVTaxSort>(again, [](TFormKVTaxSort& s) { QTest::keyClick(&s, Qt::Key_7); });
  EXPECT_EQ(header.cursor().orderName(), "KVTAX05");
  TFormKVTaxSort click(&header);
  RunModal<TFormKVTaxSort>(click, [](TFormKVTaxSort& s) {
    s.Items[3]->click();
    s.BitBtnOK->click();
  });
  // Items count from 0 and orders from 1, so Items[3] gives order 4.
  EXPECT_EQ(header.cursor().order(), 4);
}

TEST(TaxIssueHistory, ListsTheDocumentsOfOneBusinessNumber) {
  Office o;
  TFormKVTaxMain reg;
  TFormKVTaxPri history;
  ConnectTaxWindows(reg, history);
  reg.show();
  QCoreApplication::processEvents();
  // Document 4 shares its business number with document 1, so the history opened from it must list
  // both.
  reg.GoToRecord(o.docs[3]);
  reg.SpeedButtonPri->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(history.isVisible());
  EXPECT_EQ(history.windowTitle(), QStringLiteral(" 개별발행이력 : 한빛건설(주)"));
  EXPECT_EQ(history.StaticTextRec->text(), "2");
  ASSERT_EQ(history.model()->rowCount(), 2);
  // In issue-date order, the date column yellow.
  EXPECT_EQ(history.model()->shownText(0, "KVTAX02"), "2026.03.02");
  EXPECT_EQ(history.model()->shownText(1, "KVTAX02"), "2026.04.20");
  EXPECT_EQ(history.model()->markedField(), "KVTAX02");
  // One line of 1000 x 2 is 2000, plus 200 tax, shown with a thousands separator.
  EXPECT_EQ(history.model()->shownText(0, "KVTAX15"), "2,200");

  // A business number with no documents: count 0, empty grid.
  history.BusinessNumber = "999-99-99999";
  history.PartyName = QStringLiteral("없는회사");
  history.LoadHistory();
  EXPECT_EQ(history.StaticTextRec->text(), "0");
  EXPECT_EQ(history.model()->rowCount(), 0);

  // A business number with a quote reaches the filter as a literal.
  history.BusinessNumber = "12\" .OR. \"";
  // If the quote ended the filter's string, the rest would be read as an .OR. condition. No rows
  // and no failure show that the whole text is compared as a value.
  history.LoadHistory();
  EXPECT_EQ(history.model()->rowCount(), 0);
  history.close();
  reg.close();
}

TEST(TaxIssueHistory, ExportWritesTheListedDocuments) {
  Office o;
  TFormKVTaxPri history;
  history.show();
  history.PartyName = QStringLiteral("한빛건설(주)");
  history.BusinessNumber = "123-45-67891";
  history.LoadHistory();
  const QString file = o.home.file("history.xlsx");
  // Queued before ExportToExcel, which blocks in its modal window. The closing reject() is what
  // lets the export call return, after SaveClick has written the file.
  QTimer::singleShot(0, [file] {
    auto* w = qobject_cast<TFormDBF2Excel*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ExportName, "KVTaxPri2");
    ASSERT_EQ(w->ColumnList.size(), 13);
    EXPECT_EQ(w->ColumnList[2].caption, QStringLiteral("발행상태"));
    w->OutputFileName = file;
    EXPECT_TRUE(w->SaveClick());
    w->reject();
  });
  history.ExportToExcel();
  const workbook::Result read = workbook::readActiveSheet(file);
  ASSERT_TRUE(read.ok()) << read.message.toStdString();
  const workbook::Sheet& sheet = read.sheet;
  // One caption row and the two documents of this business number. The thirteen columns run from 0
  // to 12, so the e-mail is the last.
  ASSERT_EQ(sheet.rowCount(), 3);
  EXPECT_EQ(sheet.cell(0, 0), QStringLiteral("문서번호"));
  EXPECT_EQ(sheet.cell(0, 12), QStringLiteral("이메일"));
  EXPECT_EQ(sheet.cell(1, 0), "1000-00001");
  EXPECT_EQ(sheet.cell(2, 0), "1000-00004");
  EXPECT_EQ(sheet.cell(2, 1), "2026.04.20");
  history.close();
}
