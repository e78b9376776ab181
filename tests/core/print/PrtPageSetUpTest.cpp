/*
 * Drives the page set-up dialog as a user would, with key presses and control changes while it
 * runs modally, and then the print engine that opens the same dialog. Each test queues an action,
 * starts the dialog, and afterwards checks the Target it closed with and the settings it stored.
 * Settings live in an INI file in the temporary program folder, one section per form name, so a
 * later dialog with the same name sees what an earlier one saved. The hooks for opening forms and
 * for printer set-up are static members of the dialog class and must be cleared after use.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/lib/IniFile.h"
#include "core/print/PrintSettings.h"
#include "core/print/PrtPageSetUp.h"
#include "core/ui/xEdit.h"
#include "tests/core/print/PrintTestSupport.h"

namespace {
// Runs action on the modal dialog once it is shown.
void whenShown(std::function<void(TFormPrtPageSetUp&)> action) {
  // The zero timer fires only once an event loop runs, which here is the dialog's own, so it has
  // to be queued before the dialog starts. The action is captured by value because this function
  // returns long before it is called.
  QTimer::singleShot(0, [action] {
    auto* d = qobject_cast<TFormPrtPageSetUp*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    action(*d);
  });
}

// The call returns only when the dialog closes, so each action has to end with something that
// closes it. Tests of the engine use whenShown alone, because there the engine creates the dialog.
int execWith(TFormPrtPageSetUp& d, std::function<void(TFormPrtPageSetUp&)> action) {
  whenShown(std::move(action));
  return d.exec();
}

// Replaces the opening of a form file by a record of the paths asked for. The hook captures this
// fixture, so the destructor must clear it before the object is gone.
struct DialogFixture : PrintFixture {
  DialogFixture() {
    TFormPrtPageSetUp::FormFileOpener = [this](const QString& path) {
      opened << path;
      return true;
    };
  }
  ~DialogFixture() { TFormPrtPageSetUp::FormFileOpener = nullptr; }
  QStringList opened;
};
}  // namespace

TEST(PrtPageSetUp, FormWithoutSettingsShowsTheDefaults) {
  DialogFixture f;
  TFormPrtPageSetUp d(QStringLiteral("KVPRT#32"));
  d.RangeStyle = "ALL";
  d.RangeChoice = true;
  d.ExcelAllowed = true;
  execWith(d, [](TFormPrtPageSetUp& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral(" 인쇄작업 KVPRT#32"));
    EXPECT_EQ(d.ComboBoxLPI->currentText(), "8");
    EXPECT_EQ(d.ComboBoxCPI->currentText(), "12");
    EXPECT_EQ(d.ComboBoxFName->currentText(), QStringLiteral("굴림체"));
    EXPECT_EQ(d.xEditFSize->Text(), "7");
    EXPECT_EQ(d.EditTop->Text(), "2");
    EXPECT_EQ(d.EditLeft->Text(), "2");
    EXPECT_EQ(d.EditBottom->Text(), "0");
    EXPECT_EQ(d.EditDupe->Text(), "1");
    EXPECT_FALSE(d.CheckBoxLandScape->isChecked());
    EXPECT_EQ(d.ComboBoxTarget->currentText(), QStringLiteral("처음부터"));
    EXPECT_EQ(d.xEditName->Text(), printing::defaultPrinterName());
    EXPECT_EQ(d.LabelFont->font().family(), "NanumGothicCoding");
    // The PDF printer's A4 page: 11.22 x 7.80 inches at 600 dots per inch.
    EXPECT_EQ(d.xEditV->Text(), "600");
    // The page is 285 mm high: 11.22 inches at 8 lines each give 89.8, rounded to 90. Across, 7.80
    // inches at 12 characters give 93.5, cut to 93, since a part of a character doesn't fit.
    EXPECT_EQ(d.xEditMaxLine->Text(), "  90 Line");
    EXPECT_EQ(d.xEditMaxChar->Text(), "  93 Char");
    EXPECT_FALSE(d.BitBtnForm->isEnabled());  // no print form file
    EXPECT_TRUE(d.BitBtnExcel->isEnabled());
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(d.Target, "EXIT");
}

TEST(PrtPageSetUp, SettingsAreSavedOnCloseAndRestored) {
  DialogFixture f;
  {
    TFormPrtPageSetUp d(QStringLiteral("KVPRT#S2.TXT"));
    d.RangeChoice = true;
    execWith(d, [](TFormPrtPageSetUp& d) {
      d.ComboBoxLPI->setCurrentText("6");
      d.ComboBoxCPI->setCurrentText("15");
      d.ComboBoxFName->setCurrentText("NanumGothic");
      d.xEditFSize->SetText("10");
      d.EditTop->SetText("3");
      d.EditLeft->SetText("4");
      d.EditBottom->SetText("1");
      d.EditTopMise->SetText("12");
      d.EditLeftMise->SetText("-7");
      d.EditDupe->SetText("2");
      d.CheckBoxLandScape->click();
      d.CheckBoxLoopMenu->click();
      d.CheckBoxFontBold->click();
      d.ComboBoxTarget->setCurrentIndex(2);
      QTest::keyClick(&d, Qt::Key_F6);
    });
    // F6 closes the dialog by itself, so the action needs no Escape.
    EXPECT_EQ(d.Target, "SCR");
  }
  const IniFile ini(PrintSettings::iniPath());
  EXPECT_EQ(QFileInfo(ini.path()).fileName(), "KVPRINT.INI");
  const QString s = QStringLiteral("KVPRT#S2.TXT");
  // The table below names each of these 15 keys, so a key added to the saved settings fails here
  // until it is listed too.
  EXPECT_EQ(ini.keys(s).size(), 15);
  const std::pair<const char*, QString> expected[] = {
      {"LPI", "6"}, {"CPI", "15"}, {"FONTSIZE", "10"}, {"FONTNAME", "NanumGothic"}, {"DUPEPAGE", "2"},
      {"LEFTMARGIN", "4"}, {"LEFTMISE", "-7"}, {"TOPMARGIN", "3"}, {"TOPMISE", "12"}, {"BOTTOMMARGIN", "1"},
      {"ORIENTATIONS", "0"}, {"PRINTERINDEX", "-1"}, {"LOOPMENU", "Y"}, {"FONTBOLD", "Y"},
      {"TARGETMODE", QStringLiteral("현재이하")}};
  for (const auto& [key, value] : expected) EXPECT_EQ(ini.readString(s, key), value) << key;

  TFormPrtPageSetUp again(QStringLiteral("kvprt#s2.txt"));  // sections ignore case
  again.RangeChoice = true;
  execWith(again, [](TFormPrtPageSetUp& d) {
    EXPECT_EQ(d.ComboBoxLPI->currentText(), "6");
    EXPECT_EQ(d.ComboBoxCPI->currentText(), "15");
    EXPECT_EQ(d.ComboBoxFName->currentText(), "NanumGothic");
    EXPECT_EQ(d.EditLeftMise->Text(), "-7");
    // The box comes back checked although ORIENTATIONS reads 0. Landscape chosen through the
    // printer set-up is stored as 2 instead, as PrinterSetupChoosesPrinterAndOrientation shows.
    EXPECT_TRUE(d.CheckBoxLandScape->isChecked());
    EXPECT_TRUE(d.CheckBoxLoopMenu->isChecked());
    EXPECT_TRUE(d.CheckBoxFontBold->isChecked());
    EXPECT_EQ(d.ComboBoxTarget->currentText(), QStringLiteral("현재이하"));
    d.close();  // the close box
  });
  // The close box leaves Target empty, whereas Escape sets EXIT.
  EXPECT_EQ(again.Target, "");
  // Closing by the close box saves as well; landscape by the check box stays 0.
  EXPECT_EQ(ini.readString(QStringLiteral("KVPRT#S2.TXT"), "ORIENTATIONS"), "0");
}

TEST(PrtPageSetUp, EachButtonAndKeyGivesItsTarget) {
  DialogFixture f;
  // The dialog is given the name without an extension and still finds this file; without it the
  // form button would be disabled and F8 would do nothing.
  f.tmp.write("sys/KVPRT#32.TXT", "form\r\n");
  struct Case {
    Qt::Key key;
    QString answer;  // the save dialog's answer ("" cancels)
    QString target;
  };
  const QString pdf = f.tmp.file("out.pdf");
  const QString doc = f.tmp.file("report");
  // F5 and F7 ask for a file name, and cancelling that gives LOOP. For the other keys the empty
  // answer has no effect, as they ask for none.
  const Case cases[] = {
      {Qt::Key_F5, pdf, "PRT"},  {Qt::Key_F5, "", "LOOP"}, {Qt::Key_F6, "", "SCR"}, {Qt::Key_F7, doc, "TXT"},
      {Qt::Key_F7, "", "LOOP"}, {Qt::Key_F8, "", "EXIT"}, {Qt::Key_F9, "", "EXC"}, {Qt::Key_Escape, "", "EXIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.toStdString() + " " + std::to_string(c.key));
    f.prompts->fileAnswers.clear();
    if (!c.answer.isEmpty()) f.prompts->fileAnswers.push_back(c.answer);
    TFormPrtPageSetUp d(QStringLiteral("KVPRT#32"));
    d.ExcelAllowed = true;
    execWith(d, [&](TFormPrtPageSetUp& d) { QTest::keyClick(&d, c.key); });
    EXPECT_EQ(d.Target, c.target);
    if (c.target == "PRT") EXPECT_EQ(d.PdfFileName, pdf);
    // The answer for F7 has no extension, so the dialog adds one; the PDF name above already has
    // its own and comes back unchanged.
    if (c.target == "TXT") EXPECT_EQ(d.TextFileName, doc + ".TXT");  // default extension
  }
  // Of the eight cases only F8 opens the form, and it closes the dialog with EXIT, just as Escape
  // does.
  ASSERT_EQ(f.opened.size(), 1);
  EXPECT_TRUE(f.opened[0].endsWith("sys/KVPRT#32.TXT"));
}

TEST(PrtPageSetUp, DisabledButtonsIgnoreTheirKeys) {
  DialogFixture f;
  TFormPrtPageSetUp d("brivok");
  d.PreviewOff = true;
  d.ExcelAllowed = false;
  execWith(d, [](TFormPrtPageSetUp& d) {
    EXPECT_FALSE(d.BitBtnScr->isEnabled());
    EXPECT_FALSE(d.BitBtnExcel->isEnabled());
    QTest::keyClick(&d, Qt::Key_F6);
    QTest::keyClick(&d, Qt::Key_F9);
    QTest::keyClick(&d, Qt::Key_F8);  // no form file: disabled as well
    // Still being visible proves that none of the three keys got through, as each of them closes
    // the dialog when its button is enabled.
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  EXPECT_EQ(d.Target, "EXIT");
}

TEST(PrtPageSetUp, PageSettingThatCannotWorkKeepsTheDialogOpen) {
  DialogFixture f;
  struct Case {
    std::function<void(TFormPrtPageSetUp&)> spoil;
    QString inMessage;
  };
  // An empty CPI counts as 0. The margins are refused because they leave no room on the page: 900
  // lines against 90, and 100 characters against 93. The message quotes the value that was
  // entered.
  const Case cases[] = {
      {[](TFormPrtPageSetUp& d) { d.ComboBoxLPI->setCurrentText("0"); }, QStringLiteral("줄 간격(LPI)이 0")},
      {[](TFormPrtPageSetUp& d) { d.ComboBoxCPI->setCurrentText(""); }, QStringLiteral("글자간격(CPI)이 0")},
      {[](TFormPrtPageSetUp& d) { d.xEditFSize->SetText("0"); }, QStringLiteral("글자 크기가 0")},
      {[](TFormPrtPageSetUp& d) { d.EditTop->SetText("900"); }, QStringLiteral("상단여백(900줄)")},
      {[](TFormPrtPageSetUp& d) { d.EditLeft->SetText("100"); }, QStringLiteral("좌측여백(100칸)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inMessage.toStdString());
    f.prompts->asked.clear();
    // A form of its own per case: the dialog keeps what it was closed with.
    TFormPrtPageSetUp d(QStringLiteral("BAD") + QString::number(&c - cases));
    execWith(d, [&](TFormPrtPageSetUp& d) {
      c.spoil(d);
      // Each key is refused with one message of its own, hence the three messages counted below.
      // The check comes before any file name is asked for, so no save dialog may appear.
      for (Qt::Key k : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) QTest::keyClick(&d, k);
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(d.Target, "");
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(d.Target, "EXIT");
    ASSERT_EQ(f.messages().size(), 3) << f.messages().join("|").toUtf8().toStdString();
    EXPECT_TRUE(f.messages()[0].contains(c.inMessage)) << f.messages().join("|").toUtf8().toStdString();
    EXPECT_TRUE(f.prompts->texts("save").isEmpty());
  }
}

TEST(PrtPageSetUp, FixedValuesOverrideAndLockTheirControls) {
  DialogFixture f;
  // The saved LPI, top margin and range all differ from what the report fixes, so a fixed value
  // that failed to win would show up in the checks.
  PrintSettings saved;
  saved.lpi = 6;
  saved.topMargin = 5;
  saved.targetMode = QStringLiteral("현재이하");
  ASSERT_TRUE(saved.save("FIXED"));
  TFormPrtPageSetUp d("FIXED");
  d.FixedLPI = 10;
  d.FixedCPI = "15";
  d.FixedFontName = "NanumGothic";
  d.FixedFontSize = 9;
  d.FixedTop = -1;  // fixed at 0
  d.FixedLeft = 0;  // the user's choice
  // Landscape puts the 198 mm side upright: 7.795 inches at the fixed 10 LPI give 77.95, rounded
  // to the 78 lines expected below.
  d.FixedLandscape = true;
  d.RangeStyle = "ONE";
  d.RangeChoice = false;
  execWith(d, [](TFormPrtPageSetUp& d) {
    EXPECT_EQ(d.ComboBoxLPI->currentText(), "10");
    EXPECT_FALSE(d.ComboBoxLPI->isEnabled());
    EXPECT_EQ(d.ComboBoxCPI->currentText(), "15");
    EXPECT_FALSE(d.ComboBoxCPI->isEnabled());
    EXPECT_EQ(d.ComboBoxFName->currentText(), "NanumGothic");
    EXPECT_FALSE(d.ComboBoxFName->isEnabled());
    EXPECT_EQ(d.xEditFSize->Text(), "9");
    // The font size is locked by making it read-only, while the other fixed controls are disabled.
    EXPECT_TRUE(d.xEditFSize->isReadOnly());
    EXPECT_EQ(d.EditTop->Text(), "0");
    EXPECT_FALSE(d.EditTop->isEnabled());
    EXPECT_EQ(d.EditLeft->Text(), "2");
    EXPECT_TRUE(d.EditLeft->isEnabled());
    EXPECT_TRUE(d.CheckBoxLandScape->isChecked());
    EXPECT_FALSE(d.CheckBoxLandScape->isEnabled());
    // "ONE" without range choice: the current record, locked.
    EXPECT_EQ(d.ComboBoxTarget->currentText(), QStringLiteral("현재위치"));
    EXPECT_FALSE(d.ComboBoxTarget->isEnabled());
    // Landscape A4: 7.80 inches high at 10 lines per inch.
    EXPECT_EQ(d.xEditMaxLine->Text(), "  78 Line");
    QTest::keyClick(&d, Qt::Key_Escape);
  });
}

TEST(PrtPageSetUp, RangePreselection) {
  DialogFixture f;
  struct Case {
    QString style;
    bool choice, fromStartOnly;
    QString saved, shown;
    bool locked;
  };
  // Without a free choice the style decides and the saved range is ignored: ALL starts at the
  // beginning, ONE at the current record. FromStartOnly overrides both the style and the choice.
  // Only a free choice brings back the saved range, and a saved text that isn't in the list falls
  // back to the beginning.
  const Case cases[] = {
      {"ALL", false, false, QStringLiteral("현재이하"), QStringLiteral("처음부터"), true},
      {"ONE", false, false, QStringLiteral("현재이하"), QStringLiteral("현재위치"), true},
      {"ONE", true, true, QStringLiteral("현재이하"), QStringLiteral("처음부터"), true},
      {"ALL", true, false, QStringLiteral("현재이하"), QStringLiteral("현재이하"), false},
      {"ALL", true, false, QStringLiteral("엉뚱한값"), QStringLiteral("처음부터"), false},
  };
  for (const Case& c : cases) {
    PrintSettings s;
    s.targetMode = c.saved;
    // The cases share one section, and each dialog writes its own range there on closing, so the
    // saved value is set again on every pass.
    ASSERT_TRUE(s.save("RANGE"));
    TFormPrtPageSetUp d("RANGE");
    d.RangeStyle = c.style;
    d.RangeChoice = c.choice;
    d.FromStartOnly = c.fromStartOnly;
    execWith(d, [&](TFormPrtPageSetUp& d) {
      EXPECT_EQ(d.rangeText(), c.shown);
      EXPECT_EQ(d.ComboBoxTarget->isEnabled(), !c.locked);
      QTest::keyClick(&d, Qt::Key_Escape);
    });
  }
}

TEST(PrtPageSetUp, PrinterSetupChoosesPrinterAndOrientation) {
  DialogFixture f;
  // Stands in for the system's printer dialog. It receives the current choice, changes it through
  // the pointers, and returns true for accepted.
  TFormPrtPageSetUp::PrinterSetupRunner = [](QWidget*, QString* printer, bool* landscape) {
    EXPECT_EQ(*printer, printing::defaultPrinterName());
    *printer = printing::pdfPrinterName();
    *landscape = true;
    return true;
  };
  TFormPrtPageSetUp d("SETUP");
  execWith(d, [](TFormPrtPageSetUp& d) {
    d.SpeedButtonPrtSet->click();
    EXPECT_TRUE(d.isVisible());  // 프린터설정 does not close the dialog
    EXPECT_TRUE(d.CheckBoxLandScape->isChecked());
    EXPECT_EQ(d.xEditName->Text(), printing::pdfPrinterName());
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  // The fixture clears only the form opener, so this hook has to be reset here or later tests
  // would run it.
  TFormPrtPageSetUp::PrinterSetupRunner = nullptr;
  const IniFile ini(PrintSettings::iniPath());
  EXPECT_EQ(ini.readString("SETUP", "ORIENTATIONS"), "2");
  EXPECT_EQ(ini.readInt("SETUP", "PRINTERINDEX"), printing::printerIndexOf(printing::pdfPrinterName()));
}

TEST(PrtPageSetUp, FontListIsFilledWhenTheBoxGetsTheFocus) {
  DialogFixture f;
  TFormPrtPageSetUp d("FONTS");
  execWith(d, [](TFormPrtPageSetUp& d) {
    // The box already shows a font name while its list is still empty; the fonts are filled in
    // only when the box gets the focus.
    EXPECT_EQ(d.ComboBoxFName->count(), 0);
    d.activateWindow();
    d.ComboBoxFName->setFocus();
    // The focus change may still be waiting in the event queue, so it is processed before the list
    // is counted.
    QApplication::processEvents();
    EXPECT_GT(d.ComboBoxFName->count(), 0);
    // Filling the list must not replace the chosen font by the first entry.
    EXPECT_EQ(d.ComboBoxFName->currentText(), QStringLiteral("굴림체"));
    d.ComboBoxFName->setCurrentText("NanumMyeongjo");
    EXPECT_EQ(d.LabelFont->font().family(), "NanumMyeongjo");
    QTest::keyClick(&d, Qt::Key_Escape);
  });
}

// --- the engine through its dialog ---------------------------------------------------------

TEST(PrintDialogRun, AutoStartPrintsToThePdfPrinterAndCopiesTheChoicesBack) {
  DialogFixture f;
  PrintSettings s;
  s.copies = 2;
  s.fontBold = "Y";
  s.loopMenu = "Y";
  s.leftFine = 30;
  ASSERT_TRUE(s.save("KVPRT#10"));
  const QString pdf = f.tmp.file("auto.pdf");
  // With AutoStart no action is queued to answer anything, so the file name has to be ready before
  // the dialog runs.
  f.prompts->fileAnswers.push_back(pdf);
  TxPrtOn e;
  e.AutoStart = true;
  e.RangeStyle = "ALL";
  e.TopMargin = -1;  // fixed at 0
  ASSERT_TRUE(e.ShowPrintDialog("KVPRT#10"));
  EXPECT_EQ(e.Target, "PRT");
  EXPECT_EQ(e.PrinterName, printing::defaultPrinterName());
  EXPECT_EQ(e.Range, QStringLiteral("처음부터"));
  EXPECT_EQ(e.PdfFileName, pdf);
  EXPECT_EQ(e.Copies, 2);
  EXPECT_TRUE(e.Bold);
  EXPECT_EQ(e.LoopMenu, "Y");
  EXPECT_EQ(e.LeftFine, 30);
  // The -1 given to the engine means fixed at 0, and it comes back as the real margin, 0. The left
  // margin wasn't fixed and comes back as the default 2.
  EXPECT_EQ(e.TopMargin, 0);
  EXPECT_EQ(e.LeftMargin, 2);
  EXPECT_EQ(e.MaxLines, 90);
  EXPECT_EQ(e.MaxChars, 93);
  EXPECT_EQ(e.LastLine, 90);  // no margin above or below
  EXPECT_GT(e.PageHeight, 6700);

  // Only a run on the PDF printer leaves a PDF at this path to read back. The default is another
  // printer when the run names printers of its own.
  if (printing::isPdfPrinter(e.PrinterName)) {
    ASSERT_TRUE(e.BeginRun("Auto", {}));
    e.PrintAt(1, 1, QStringLiteral("자동 인쇄 AUTO"));
    ASSERT_TRUE(e.EndRun());
    EXPECT_TRUE(pdfLayoutText(pdf).join("\n").contains("AUTO"));
  }

  // The next showing: the margin the report fixed stays fixed, the user's choice free.
  e.AutoStart = false;
  whenShown([](TFormPrtPageSetUp& d) {
    // The engine's TopMargin holds 0 by now, which for the dialog would mean the user's choice,
    // and LeftMargin holds 2, which would mean fixed. The engine therefore has to keep what the
    // report fixed apart from the values copied back.
    EXPECT_FALSE(d.EditTop->isEnabled());
    EXPECT_TRUE(d.EditLeft->isEnabled());
    d.EditLeft->SetText("5");
    QTest::keyClick(&d, Qt::Key_F6);
  });
  ASSERT_TRUE(e.ShowPrintDialog("KVPRT#10"));
  EXPECT_EQ(e.Target, "SCR");
  EXPECT_EQ(e.LeftMargin, 5);
  EXPECT_EQ(e.TopMargin, 0);
}

TEST(PrintDialogRun, LastLineKeepsEveryLineOnThePaper) {
  DialogFixture f;
  TxPrtOn e;
  whenShown([](TFormPrtPageSetUp& d) {
    d.EditTop->SetText("3");
    d.EditBottom->SetText("2");
    QTest::keyClick(&d, Qt::Key_F6);
  });
  e.ShowPrintDialog("LAST");
  EXPECT_EQ(e.MaxLines, 90);
  // 90 lines less 3 above and 2 below leave 85. Counted from 0, the first printed row is 3 and the
  // last 3 + 85 - 1 = 87, with rows 88 and 89 as the bottom margin.
  EXPECT_EQ(e.LastLine, 85);
  // The last line's row is the last row of the page above the bottom margin.
  EXPECT_EQ(e.TopMargin + e.LastLine - 1, e.MaxLines - 1 - e.BottomMargin);
}

namespace {
// Keeps the file each save dialog was opened on.
struct ProposalPrompter : ScriptedPrompter {
  QStringList proposed;
  // Notes the proposed path and then passes the call on, so scripted answers work as before.
  QString saveFileName(const QString& caption, const QString& start, const QString& filter) override {
    proposed << start;
    return ScriptedPrompter::saveFileName(caption, start, filter);
  }
};
}  // namespace

TEST(PrtPageSetUp, SaveDialogsStartInTheDocumentFolder) {
  DialogFixture f;
  auto owned = std::make_unique<ProposalPrompter>();
  ProposalPrompter* prompts = owned.get();
  // This replaces the prompter the fixture installed, so the test reads its records through its
  // own pointer. The fixture's destructor uninstalls this one in the same way.
  prompter::install(std::move(owned));
  const QString doc = QDir(f.tmp.path()).filePath("DOC");
  for (Qt::Key key : {Qt::Key_F5, Qt::Key_F7}) {
    SCOPED_TRACE(int(key));
    prompts->proposed.clear();
    TFormPrtPageSetUp d(QStringLiteral("KVPRT#32"));
    execWith(d, [&](TFormPrtPageSetUp& d) { QTest::keyClick(&d, key); });
    ASSERT_EQ(prompts->proposed.size(), 1);
    EXPECT_EQ(QFileInfo(prompts->proposed[0]).absolutePath(), doc) << prompts->proposed[0].toStdString();
    // Nothing in the test creates the folder, so it must have been made on the way to the save
    // dialog, even though the dialog is then cancelled.
    EXPECT_TRUE(QFileInfo(doc).isDir());
    EXPECT_EQ(d.Target, "LOOP");  // cancelled
  }
}
