// The register's print, list, range, settings and renumbering commands are joined to
// their windows; the range filter and the renumbering run from the register.

#include "billing/tax/KVScope45.h"
#include "billing/tax/KVTaxChange.h"
#include "billing/tax/KVTaxMain.h"
#include "billing/tax/TaxCommands.h"
#include "core/lib/Cp949.h"
#include "core/lib/Clock.h"
#include "core/print/PrtPageSetUp.h"
#include "core/ui/xEdit.h"
#include "tests/billing/TaxFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace taxtest;

namespace {

// Runs f on the next modal dialog of type W that shows.
template <typename W>
void whenShown(std::function<void(W&)> f) {
  // The timer has no parent and outlives this call, because the caller opens the dialog only
  // afterwards. The polling then runs inside the dialog's own modal event loop, so the watch must
  // be set before the blocking command is called.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, f] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<W*>(w); d && d->isVisible()) {
        // Stopped before f runs, since f may leave the dialog visible or process events, and a
        // running timer would call it again. deleteLater puts off the deletion, so the lambda and
        // its captured f survive the call.
        timer->stop();
        timer->deleteLater();
        f(*d);
        return;
      }
  });
  timer->start();
}

}  // namespace

// Checks only that ConnectTaxCommands fills these seven hooks; none of them is called here.
TEST(TaxCommands, EveryCommandOfTheIssueHasItsWindow) {
  TFormKVTaxMain r;
  ConnectTaxCommands(r);
  EXPECT_TRUE(r.Hooks.printTaxInvoices);
  EXPECT_TRUE(r.Hooks.printStatements);
  EXPECT_TRUE(r.Hooks.periodList);
  EXPECT_TRUE(r.Hooks.companyList);
  EXPECT_TRUE(r.Hooks.rangeFilter);
  EXPECT_TRUE(r.Hooks.settingsDialog);
  EXPECT_TRUE(r.Hooks.renumber);
}

TEST(TaxCommands, RangeFilterAndRenumberingFromTheRegister) {
  TestEnvironment env;
  appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 20), QTime(9, 0))));
  MakeDataFolder(env.home.path());
  {
    // The tables are opened in an inner scope, so these handles are gone before the register is
    // built on the same folder.
    DataSet header, lines;
    OpenTaxTable(env.home.path(), header, false);
    OpenTaxItemTable(env.home.path(), lines, false);
    for (const char* n : {"7", "12", "300"}) {
      TaxDocumentInput in = NewDocument(n, {Row("품", 10, 1)});
      // Only "12" gets the state 발행완료; the other two are 연동예정, which lets a range on the issue
      // state separate them.
      in.issueState = QString::fromUtf8(QString(n) == "12" ? "발행완료" : "연동예정");
      ASSERT_TRUE(taxdoc::SaveDocument(header, lines, in).ok());
    }
  }
  TFormKVTaxMain r;
  ConnectTaxCommands(r);
  r.show();
  // The watch goes in first because RangeFilter does not return until its dialog is closed. The
  // two choices keep "7" and "300", hence the count of 2.
  whenShown<TFormKVScope45>([](TFormKVScope45& d) {
    d.RadioButton4->setChecked(true);
    d.RadioButtonS2->setChecked(true);
    d.BitBtnOK->click();
  });
  r.RangeFilter();
  EXPECT_EQ(r.FilterCount, 2) << r.FilterText.toStdString();
  whenShown<TFormKVTaxChange>([](TFormKVTaxChange& d) {
    // Three digits turn "7" into "007" and leave "300" as it is. Cancel comes after OK and does
    // not undo the renumbering, as the numbers read below show.
    d.ComboBoxDigit->setCurrentText("3");
    d.BitBtnOK->click();
    d.BitBtnCancel->click();
  });
  r.Renumber();
  // The range stays in force: "12" is outside it and keeps its number.
  std::vector<QString> got;
  for (const auto& [number, recno] : AllHeaders(r.header())) got.push_back(number.trimmed());
  EXPECT_EQ(got, (std::vector<QString>{"007", "12", "300"}));
  EXPECT_EQ(env.prompts->lastText(), QStringLiteral("작업을 완료하였습니다."));
  r.close();
  appclock::install(nullptr);
}

namespace {

// Twelve documents 1000-00001 .. 1000-00012, each with its own trade name
// "거래처01" .. "거래처12", in a register joined to its commands.
struct PrintRangeFixture : TestEnvironment {
  // Record numbers in document order, counted from 0: docs[4] is 1000-00005 with the trade name
  // 거래처05.
  std::vector<std::uint32_t> docs;
  std::unique_ptr<TFormKVTaxMain> w;
  PrintRangeFixture() {
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 20), QTime(9, 0))));
    MakeDataFolder(home.path());
    {
      DataSet header, lines;
      OpenTaxTable(home.path(), header, false);
      OpenTaxItemTable(home.path(), lines, false);
      for (int i = 1; i <= 12; ++i) {
        // Zero padding gives fixed widths: i = 7 makes the number 1000-00007 and the name 거래처07.
        // The two digits in the name are what print() looks for later.
        TaxDocumentInput in = NewDocument(QStringLiteral("1000-%1").arg(i, 5, 10, QLatin1Char('0')),
                                          {Row(QStringLiteral("품목"), 1000 * i, 1)},
                                          QStringLiteral("거래처%1").arg(i, 2, 10, QLatin1Char('0')));
        const TaxStoreResult r = taxdoc::SaveDocument(header, lines, in);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        docs.push_back(r.recno);
      }
    }
    w = std::make_unique<TFormKVTaxMain>();
    ConnectTaxCommands(*w);
    w->show();
    QCoreApplication::processEvents();
  }
  ~PrintRangeFixture() {
    // The register is destroyed while the fixed clock is still installed, so nothing it does on
    // closing sees the clock change.
    w.reset();
    appclock::install(nullptr);
  }
  // Runs a print command with the range chosen in the print dialog and the text file
  // as target; returns the numbers of the trade names found in the file, in order.
  std::vector<int> print(void (TFormKVTaxMain::*command)(), const QString& range) {
    const QString out = home.file("DOC/range.txt");
    // One fixture prints several times to the same path. Without the removal, a print that wrote
    // nothing would pass on the previous print's file.
    QFile::remove(out);
    prompts->fileAnswers.push_back(out);
    // Held by the watch itself: a dialog that never showed leaves nothing dangling.
    auto chosen = std::make_shared<QString>();
    whenShown<TFormPrtPageSetUp>([chosen, range](TFormPrtPageSetUp& d) {
      d.CheckBoxLoopMenu->setChecked(false);
      // A range missing from the box makes findText return -1 and leaves the text empty, so the
      // comparison with range after the command fails instead of another range being printed
      // unnoticed.
      d.ComboBoxTarget->setCurrentIndex(d.ComboBoxTarget->findText(range));
      *chosen = d.ComboBoxTarget->currentText();
      QTest::keyClick(&d, Qt::Key_F7);
      // If F7 did not close the dialog, Escape must, or the modal command would never return and
      // the test would hang.
      if (d.isVisible()) {
        ADD_FAILURE() << "the print dialog refused its settings";
        QTest::keyClick(&d, Qt::Key_Escape);
      }
    });
    (w.get()->*command)();
    EXPECT_EQ(*chosen, range);
    std::vector<int> names;
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "no text file";
      return names;
    }
    const QString text = cp949::decode(f.readAll());
    static const QRegularExpression name(QStringLiteral("거래처(\\d\\d)"));
    for (auto m = name.globalMatch(text); m.hasNext();) {
      const int n = m.next().captured(1).toInt();
      // Repeats in a row count once, as a form may show the name more than once: 5, 5, 6 gives 5,
      // 6. A document coming back later is kept, so 5, 6, 5 stays visible as an error in the
      // order.
      if (names.empty() || names.back() != n) names.push_back(n);
    }
    return names;
  }
};

// Both ends are included: numbers(5, 12) has eight entries. A from above to gives an empty list.
std::vector<int> numbers(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

}  // namespace

TEST(TaxCommands, PrintsFollowTheRangeFromTheCurrentDocument) {
  PrintRangeFixture f;
  const struct {
    const char* setting;  // SGS_SFORM for the invoice, SGS_GFORM for the statement
    void (TFormKVTaxMain::*command)();
    TSGSet::Slot key;
  } forms[] = {
      {"2", &TFormKVTaxMain::PrintTaxInvoices, TSGSet::SGS_SFORM},  // continuous paper
      {"2", &TFormKVTaxMain::PrintStatements, TSGSet::SGS_GFORM},
  };
  // What each choice prints when the register stands on document 5: that one alone, from it to the
  // last, or all twelve.
  const struct {
    const char* range;
    std::vector<int> want;
  } ranges[] = {
      {"현재위치", {5}},
      {"현재이하", numbers(5, 12)},
      {"처음부터", numbers(1, 12)},
  };
  for (const auto& form : forms) {
    f.w->Settings[form.key] = QString::fromLatin1(form.setting);
    for (const auto& r : ranges) {
      SCOPED_TRACE(std::string(r.range) + (form.key == TSGSet::SGS_SFORM ? " invoice" : " statement"));
      // Each print starts again from document 5. The assertion stops the test here, since the
      // expected lists mean nothing from another position.
      ASSERT_TRUE(f.w->GoToRecord(f.docs[4]));
      EXPECT_EQ(f.print(form.command, QString::fromUtf8(r.range)), r.want);
      // The register is back on the document it was on.
      EXPECT_EQ(f.w->currentRecord(), f.docs[4]);
    }
  }
}

TEST(TaxCommands, MarkedDocumentsPrintFromTheFirstMarked) {
  PrintRangeFixture f;
  f.w->Settings[TSGSet::SGS_SFORM] = QStringLiteral("2");
  for (int i : {2, 7, 9}) {
    ASSERT_TRUE(f.w->GoToRecord(f.docs[i - 1]));
    f.w->ToggleMark();
  }
  ASSERT_EQ(f.w->SelectedCount, 3);
  // The register stands on document 11, which is not marked. The print must take the marks alone,
  // neither 11 nor the unmarked ones between 2 and 9, and then come back to 11.
  ASSERT_TRUE(f.w->GoToRecord(f.docs[10]));
  EXPECT_EQ(f.print(&TFormKVTaxMain::PrintTaxInvoices, QStringLiteral("처음부터")), (std::vector<int>{2, 7, 9}));
  EXPECT_EQ(f.w->currentRecord(), f.docs[10]);
}

TEST(TaxCommands, BlankA4InvoiceTakesTheCurrentDocument) {
  PrintRangeFixture f;
  std::uint32_t atPrint = 0;
  // Replaces the connected print hook with one that only notes where the header cursor stands.
  // atPrint starts at 0, so a hook that is never called fails the comparison.
  f.w->Hooks.printTaxInvoices = [&](TFormKVTaxMain& r) { atPrint = r.header().cursor().recno(); };
  ASSERT_TRUE(f.w->GoToRecord(f.docs[4]));
  f.w->PrintTaxInvoices();
  EXPECT_EQ(atPrint, f.docs[4]);
}
