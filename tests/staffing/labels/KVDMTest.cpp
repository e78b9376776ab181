/*
 * Drives the label window through real key presses, clicks and combo changes, then checks its
 * controls, KVDM.INI, the prompts shown and the words read back from a printed PDF. The fixture
 * fixes the clock and fills a table with seven sites, and ledger() points a window at that table
 * before it is shown. Where a command opens a modal window, the test first hands onNextModal a
 * handler that fills in and closes that window, because the opening call is held until then. INI
 * checks made after a window closes open the file afresh, so they see what was written and not
 * what the window holds.
 */
#include "staffing/labels/KVDM.h"

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/print/PrinterTarget.h"
#include "core/ui/FontChange.h"
#include "core/ui/KoreanFonts.h"
#include "core/ui/xEdit.h"
#include "staffing/labels/DMIllustration.h"
#include "staffing/labels/KVDMPageSetUp.h"
#include "staffing/labels/KVDMSet.h"
#include "tests/NextModal.h"
#include "tests/PdfText.h"
#include "tests/TestEnvironment.h"
#include "tests/core/data/SiteFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace sitefixture;

namespace {

class KVDMWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    registerKoreanFontSubstitutes();
    // The fixed time makes the proposed PDF name predictable: 2026-03-10 14:05:30 becomes
    // 20260310-140530 in LabelsToPdfWithNoPrinter.
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 10), QTime(14, 5, 30))));
    createTables(data.path());
    OpenSiteTable(data.path(), sites, false, false);
    // Order 0 is the table's own record order, so the sites run 1 to 7 as they were added and
    // label k can be matched to site k.
    sites.cursor().setOrder(0);
    // Each site carries its number in its contact, street and floor texts (site 3 has 담당자3, 세종대로3
    // and 3층), which lets the PDF test find one label's words among all seven.
    for (int i = 1; i <= 7; ++i) {
      const std::uint32_t r = addSite(sites, QString::number(i), QStringLiteral("한빛상사%1").arg(i), {}, "2");
      sites.cursor().go(r);
      sites.cursor().lockRecord();
      sites.setText("PJS01", QStringLiteral("담당자%1").arg(i));
      // The post code holds exactly one 4. The PDF test counts that digit to get one hit per
      // label, so a code with another number of fours would break its total of 7.
      sites.setText("KVM31", "123-456");
      sites.setText("KVM32", QStringLiteral("서울특별시 중구 세종대로%1").arg(i));
      sites.setText("KVM33", QStringLiteral("%1층").arg(i));
      sites.cursor().unlockRecord();
    }
  }
  // Takes the fixed clock out again so that it does not carry over into later tests in the same
  // process.
  void TearDown() override { appclock::install(nullptr); }

  // Set up as the site ledger does.
  void ledger(TFormKVDM& dm) {
    // The window gets only the address of the fixture's table. Each test declares its window as a
    // local, so the window is gone before the table is.
    dm.LabelTable = &sites;
    // SetUp writes no KVM99 mark of its own, and NoMarkedRecordsIsTold depends on no site matching
    // this code.
    dm.SelectionFilter = "KVM99 = \"0007\"";
    dm.MailFlagField = "KVM39";
    dm.PostCodeField = "KVM31";
    dm.Address1Field = "KVM32";
    dm.Address2Field = "KVM33";
    dm.NameField = "PJS01";
    dm.InfoField = "KVM01";
    dm.NumberField = "KVM05";
  }

  // Members are destroyed in reverse order: the table goes first, then the folder it was opened
  // from, then the environment. Keep this order when adding members.
  TestEnvironment env;
  TempDir data;
  DataSet sites;
};

}  // namespace

TEST_F(KVDMWindow, ShowsTheStoredPaperAndEnablesWhatTheFieldsAllow) {
  // The stored paper number counts from 1 while the combo box and the pages count from 0, so 12
  // must show as index 11. It has to be in the file before the window reads it.
  IniFile(KVDMIniPath()).writeString("SET", "PAPERNO", "12");
  TFormKVDM dm;
  ledger(dm);
  // With the selection switched off, BitBtnPrt3 must be disabled, as checked below.
  dm.SelectionOff = true;
  dm.show();
  EXPECT_EQ(dm.windowTitle(), QStringLiteral(" D.M'출력"));
  EXPECT_EQ(dm.PaperNo, 12);
  EXPECT_EQ(dm.ComboBoxSelPaper->currentIndex(), 11);
  EXPECT_EQ(dm.PageControlPaper->currentIndex(), 11);
  EXPECT_FALSE(dm.BitBtnPrt3->isEnabled());
  EXPECT_TRUE(dm.CheckBoxChanInfoOK->isEnabled());  // InfoField set
  EXPECT_TRUE(dm.CheckBoxInfoOK->isEnabled());
  EXPECT_FALSE(dm.CheckBoxDamdangOK->isEnabled());  // no contact field
  EXPECT_FALSE(dm.CheckBoxReveOK->isEnabled());     // no title field
  EXPECT_FALSE(dm.CheckBoxCompOK->isEnabled());
  // D21 carries a sender block and uses the gap between papers.
  EXPECT_TRUE(dm.CheckBoxSendOK->isEnabled());
  EXPECT_TRUE(dm.xEditFromIS->isEnabled());
  EXPECT_TRUE(dm.xEditPColMargin->isEnabled());
  dm.ComboBoxSelPaper->setCurrentIndex(13);  // FRE: sender block, label gap
  EXPECT_TRUE(dm.CheckBoxSendOK->isEnabled());
  EXPECT_FALSE(dm.xEditPColMargin->isEnabled());
  dm.ComboBoxSelPaper->setCurrentIndex(0);  // L25
  EXPECT_FALSE(dm.CheckBoxSendOK->isEnabled());
  EXPECT_FALSE(dm.xEditFromIS->isEnabled());
  dm.reject();
}

// Controls go back into the paper they belong to; closing writes every paper and the
// current paper number in one rewrite of KVDM.INI.
TEST_F(KVDMWindow, PaperControlsAreKeptPerPaperAndWrittenOnClose) {
  TFormKVDM dm;
  ledger(dm);
  dm.show();
  dm.xEditTopMargin->SetText("7");
  dm.xEditToIS->SetText(QStringLiteral("님"));
  dm.CheckBoxSeqOK->setChecked(true);
  dm.ComboBoxSelPaper->setCurrentIndex(1);
  // The 7 typed for the first paper must not show here: the second paper has its own margin, still
  // 0, and its own check boxes.
  EXPECT_EQ(dm.xEditTopMargin->Text(), "0");
  EXPECT_FALSE(dm.CheckBoxSeqOK->isChecked());
  dm.xEditLeftMargin->SetText("3");
  dm.ComboBoxSelPaper->setCurrentIndex(0);
  EXPECT_EQ(dm.xEditTopMargin->Text(), "7");
  EXPECT_TRUE(dm.CheckBoxSeqOK->isChecked());
  // The second paper is made current again before closing, so index 1 is stored as PAPERNO 2.
  dm.ComboBoxSelPaper->setCurrentIndex(1);
  QTest::keyClick(&dm, Qt::Key_Escape);
  EXPECT_FALSE(dm.isVisible());

  IniFile ini(KVDMIniPath());
  EXPECT_EQ(ini.readString("SET", "PAPERNO"), "2");
  EXPECT_EQ(ini.readString("L25", "TOPMARGIN"), "7");
  EXPECT_EQ(ini.readString("L25", "TOIS"), QStringLiteral("님"));
  EXPECT_EQ(ini.readString("L25", "SEQOK"), "Y");
  EXPECT_EQ(ini.readString("L26", "LEFTMARGIN"), "3");
  // Only two papers were opened in this test, yet 1 + 22 = 23 sections are expected, so papers
  // that were not touched are written too.
  EXPECT_EQ(ini.sections().size(), 23);  // SET and the 22 papers
}

TEST_F(KVDMWindow, RightClickOnASampleLineChoosesItsFont) {
  TFormKVDM dm;
  ledger(dm);
  dm.show();
  DMIllustration* page = dm.Illustrations[0];
  // repaint() paints at once instead of queueing, so the line's rectangle is asked for after a
  // completed paint. An empty rectangle would give the click below no line to hit.
  page->repaint();
  const QRect line = page->lineRect(T3);
  ASSERT_FALSE(line.isEmpty());
  onNextModal([](QWidget* w) {
    auto* chooser = qobject_cast<TFormFontChange*>(w);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->FontName, QStringLiteral("굴림체"));
    EXPECT_EQ(chooser->FontSizeText, "10");
    EXPECT_TRUE(chooser->SampleText.contains(QStringLiteral("귀하")));
    chooser->SpinEditFSize->setValue(14);
    chooser->BitBtnOK->click();
  });
  QTest::mouseClick(page, Qt::RightButton, {}, line.center());
  EXPECT_EQ(dm.aPaperData[0].FontSize[T3], "14");
  // A neighbouring line keeps its 10, which shows that the choice went to the clicked line and not
  // to the whole paper.
  EXPECT_EQ(dm.aPaperData[0].FontSize[T1], "10");
  dm.reject();
  EXPECT_EQ(IniFile(KVDMIniPath()).readString("L25", "FONTSIZET3"), "14");
}

TEST_F(KVDMWindow, SenderSettingsAreWrittenAndUsed) {
  TFormKVDM dm;
  ledger(dm);
  dm.show();
  onNextModal([](QWidget* w) {
    auto* set = qobject_cast<TFormKVDMSet*>(w);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->windowTitle(), QStringLiteral(" D.M'출력-환경설정"));
    EXPECT_EQ(set->xEditAddr1->Text(), "_");
    set->xEditAddr1->SetText(QStringLiteral("서울 중구 세종대로 110"));
    set->xEditCall->SetText("04524");
    QTest::keyClick(set, Qt::Key_F12);
  });
  QTest::keyClick(&dm, Qt::Key_F10);
  EXPECT_EQ(dm.DMInformation.UserAddr1, QStringLiteral("서울 중구 세종대로 110"));
  EXPECT_EQ(dm.DMInformation.UserCall, "04524");
  // Read while the label window is still open, so the sender settings must reach the disk when
  // their own window is accepted with F12. Decoding the raw bytes as CP949 also ties the test to
  // the file's encoding.
  const QString text = cp949::decode(env.home.read("LOG/KVDM.INI"));
  EXPECT_TRUE(text.contains(QStringLiteral("UserAddr1=서울 중구 세종대로 110"))) << text.toStdString();
  dm.reject();
}

// No printer installed: the PDF printer is the default, the set-up shows its figures and
// a file in the program's DOC folder, the labels land where the cells are, and the user
// is told where the file went.
TEST_F(KVDMWindow, LabelsToPdfWithNoPrinter) {
  // The resolution, page size and file name expected below belong to the PDF printer, so they
  // cannot hold when a system printer is the default.
  if (printing::defaultPrinterName() != printing::pdfPrinterName()) GTEST_SKIP() << "a system printer is installed";
  const QString pdf = env.home.file("out/labels.pdf");
  QDir().mkpath(env.home.file("out"));
  TFormKVDM dm;
  ledger(dm);
  dm.show();
  sites.cursor().go(1);
  DMPage page;
  onNextModal([&](QWidget* w) {
    auto* setup = qobject_cast<TFormKVDMPageSetUp*>(w);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->windowTitle(), QStringLiteral(" 인쇄작업 ( L25 )"));
    EXPECT_EQ(setup->xEditName->Text(), printing::pdfPrinterName());
    EXPECT_EQ(setup->xEditV->Text(), "600");
    EXPECT_EQ(setup->xEditMMY->Text(), "285");
    EXPECT_EQ(setup->xEditMMX->Text(), "198");
    EXPECT_TRUE(setup->xEditPdf->isVisible());
    EXPECT_EQ(setup->xEditPdf->Text(), env.home.path() + "/DOC/DM-L25-20260310-140530.pdf");
    // Kept so that the test can work out the cell positions below from the same page figures the
    // set-up window held.
    page = setup->Page;
    setup->xEditPdf->SetText(pdf);
    QTest::keyClick(setup, Qt::Key_F5);
  });
  QTest::keyClick(&dm, Qt::Key_F8);
  EXPECT_FALSE(dm.isVisible());  // a print closes the window
  ASSERT_EQ(dm.LastPdfFile, pdf);
  EXPECT_EQ(dm.LastRun.labels, 7);
  ASSERT_EQ(env.prompts->texts("ok").size(), 1);
  EXPECT_TRUE(env.prompts->lastText().contains(pdf));
  EXPECT_EQ(IniFile(KVDMIniPath()).readString("DMPRINT", "PRINTERINDEX"), "-1");

  DMGeometry g;
  ASSERT_EQ(ComputeGeometry(DefaultPaper(1), page, &g), QString());
  // 6 mm in points is 6 / 25.4 * 72, about 17. Cell positions are measured from the printable
  // area, while the PDF words are measured from the edge of the sheet.
  const double edge = 6 / 25.4 * 72;  // the PDF printer's unprintable edge, in points
  const QList<PdfWord> words = pdfWords(pdf);
  if (const QString dir = qEnvironmentVariable("QV_SCREENSHOTS"); !dir.isEmpty()) {
    QFile::remove(dir + "/kvdm-labels.pdf");
    QFile::copy(pdf, dir + "/kvdm-labels.pdf");
  }
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k + 1);
    // Labels fill two columns, across and then down: k = 3 lands in column 1 of row 1, k = 4 in
    // column 0 of row 2. Positions are in dots at 600 to the inch, so 600 dots make 72 points.
    const double x = edge + g.colLefts[static_cast<std::size_t>(k % 2)] * 72.0 / 600;
    const double y = edge + g.rowTops[static_cast<std::size_t>(k / 2)] * 72.0 / 600;
    // Matches whole words only. A missing word comes back at x = -1, which the ASSERT_GE checks
    // below turn into a failure.
    const auto find = [&](const QString& text) {
      for (const PdfWord& w : words)
        if (w.text == text) return w;
      return PdfWord{-1, -1, {}};
    };
    // The street is the third word of its address line, so its x is not the left edge of the cell.
    // It is used for the height only, and the floor, which starts its line, is used for the
    // column.
    const PdfWord address = find(QStringLiteral("세종대로%1").arg(k + 1));
    const PdfWord name = find(QStringLiteral("담당자%1").arg(k + 1));
    const PdfWord floor = find(QStringLiteral("%1층").arg(k + 1));
    ASSERT_GE(address.x, 0);
    ASSERT_GE(name.x, 0);
    // Line 1 at the top of its cell, the name line (line 4) below it in the same column.
    EXPECT_GE(address.y, y - 1);
    EXPECT_LT(address.y, y + 14);
    EXPECT_NEAR(floor.x, x, 3);
    EXPECT_NEAR(name.x, x, 3);
    EXPECT_GT(name.y, floor.y + 10);
    EXPECT_LT(name.y, y + 80);
  }
  // The post code, spread out.
  int digits = 0;
  // Spread out, the digits of 123-456 are read as separate words, so each of the seven labels adds
  // one word that is just "4".
  for (const PdfWord& w : words) digits += w.text == "4";
  EXPECT_EQ(digits, 7);
}

// Margins that put a cell off the page: a message, nothing printed, the window stays.
TEST_F(KVDMWindow, SettingsThatCannotPrintKeepTheWindowOpen) {
  TFormKVDM dm;
  ledger(dm);
  dm.show();
  // 400 is more than the 285 that the PDF printer's set-up shows as page height, so the first row
  // already starts off the page.
  dm.xEditTopMargin->SetText("400");
  onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_F5); });
  dm.BitBtnPrt1->click();
  EXPECT_TRUE(dm.isVisible());
  ASSERT_EQ(env.prompts->texts("ok").size(), 1);
  EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("용지 밖에"))) << env.prompts->lastText().toStdString();
  EXPECT_FALSE(QDir(env.home.file("DOC")).entryList({"*.pdf"}).size() > 0);
  dm.reject();
}

// Nothing marked: the user is told and no print job starts, not even a blank page.
TEST_F(KVDMWindow, NoMarkedRecordsIsTold) {
  QStringList begun;
  // The watcher is held outside this test and refers to the local list begun, so it has to be
  // cleared before the test ends.
  printing::setJobWatcher([&](const QString& printer, const QString&) { begun << printer; });
  TFormKVDM dm;
  ledger(dm);
  dm.show();
  onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_F5); });
  QTest::keyClick(&dm, Qt::Key_F9);
  printing::setJobWatcher({});
  EXPECT_FALSE(dm.isVisible());
  EXPECT_EQ(env.prompts->lastText(), DMLabelRun::NoMarkedMessage());
  EXPECT_TRUE(begun.isEmpty()) << begun.join(", ").toStdString();
  // Names of the form .*.part start with a dot, and QDir lists them only with the Hidden flag.
  // Without it a leftover partial file would go unnoticed.
  EXPECT_TRUE(QDir(env.home.file("DOC")).entryList({"*.pdf", ".*.part"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(KVDMWindow, CancelledSetUpPrintsNothingAndCloses) {
  TFormKVDM dm;
  ledger(dm);
  dm.show();
  onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  QTest::keyClick(&dm, Qt::Key_F7);
  EXPECT_FALSE(dm.isVisible());
  // Cancelling is the user's own choice, so no message may follow, unlike a run that finds nothing
  // marked.
  EXPECT_TRUE(env.prompts->asked.empty());
  EXPECT_EQ(dm.LastRun.labels, 0);
}

TEST_F(KVDMWindow, PrinterSetUpChoosesAmongTheOfferedPrinters) {
  QStringList offered;
  const auto original = TFormKVDMPageSetUp::PrinterSetupRunner;
  // Stands in for the system's printer dialog: it picks the last printer offered, asks for
  // landscape and reports acceptance. The runner is static and shared by later tests, so the
  // original is put back below.
  TFormKVDMPageSetUp::PrinterSetupRunner = [&](QWidget*, QString* printer, bool* landscape) {
    offered = printing::printerNames();
    *printer = offered.last();
    *landscape = true;
    return true;
  };
  TFormKVDMPageSetUp setup("L3A");
  setup.show();
  // Read before the page is turned, because the landscape width must equal this portrait height.
  const QString portraitHeight = setup.xEditPixelY->Text();
  setup.BitBtnPrtSet->click();
  EXPECT_TRUE(setup.CheckBoxLandScape->isChecked());
  EXPECT_EQ(setup.xEditPixelX->Text(), portraitHeight);  // turned on its side
  // The box is checked both here and at the end, but the stored value differs: 2 when landscape
  // came from the printer set-up, 0 when the box was checked by hand. Unchecked gives 1, so the
  // steps run 2, 1, 0.
  EXPECT_EQ(setup.Settings.Orientations, 2);
  setup.CheckBoxLandScape->setChecked(false);
  EXPECT_EQ(setup.Settings.Orientations, 1);
  setup.CheckBoxLandScape->setChecked(true);
  EXPECT_EQ(setup.Settings.Orientations, 0);
  // Leaving through reject() still saves: the last orientation, 0, and the chosen printer's place
  // in the offered list are read back below.
  setup.reject();
  TFormKVDMPageSetUp::PrinterSetupRunner = original;
  IniFile ini(KVDMIniPath());
  EXPECT_EQ(ini.readString("DMPRINT", "ORIENTATIONS"), "0");
  EXPECT_EQ(ini.readString("DMPRINT", "PRINTERINDEX"), QString::number(offered.size() - 1));
}

// What a person sees: every caption fits its control and nothing leaves the window.
// With QV_SCREENSHOTS set, the window is saved there as a PNG to look at.
TEST_F(KVDMWindow, Screenshot) {
  TFormKVDM dm;
  ledger(dm);
  dm.show();
  dm.ComboBoxSelPaper->setCurrentIndex(11);  // D21, with the sender block
  // Lets pending layout and paint events run before sizes are measured.
  QApplication::processEvents();
  const QRect inside = dm.rect();
  for (QWidget* w : dm.findChildren<QWidget*>()) {
    // Skips controls on stacked pages that are not showing, and child windows, which are not
    // placed inside this one.
    if (!w->isVisibleTo(&dm) || w->isWindow()) continue;
    // Controls sit inside nested parents, so their corners are converted to the window's
    // coordinates before comparing.
    const QRect r(w->mapTo(&dm, QPoint(0, 0)), w->size());
    EXPECT_TRUE(inside.contains(r)) << w->objectName().toStdString();
    // A size hint wider than the control means that its caption would be cut off. The same test is
    // made for buttons and labels.
    if (auto* box = qobject_cast<QCheckBox*>(w))
      EXPECT_LE(box->sizeHint().width(), box->width()) << box->text().toStdString();
    if (auto* button = qobject_cast<QPushButton*>(w))
      EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w))
      EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
  }
  const QString dir = qEnvironmentVariable("QV_SCREENSHOTS");
  // The fit checks above run either way; only the pictures depend on the variable.
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    EXPECT_TRUE(dm.grab().save(dir + "/kvdm.png"));
    TFormKVDMPageSetUp setup("D21");
    setup.show();
    EXPECT_TRUE(setup.grab().save(dir + "/kvdm-pagesetup.png"));
    setup.reject();
    TFormKVDMSet sender;
    sender.show();
    EXPECT_TRUE(sender.grab().save(dir + "/kvdm-set.png"));
    sender.reject();
  }
  dm.reject();
}
