// The settings dialog over real KVTYPE.INI files, and the two range dialogs' memory.

#include "billing/tax/KVScope43.h"
#include "billing/tax/KVScope45.h"
#include "billing/tax/KVStatGet.h"
#include "billing/tax/KVTaxSet.h"
#include "billing/tax/TaxSettings.h"
#include "core/lib/Clock.h"
#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"
#include "core/ui/xEdit.h"
#include "tests/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

QString sgs(const QString& key) { return IniFile(taxdoc::TaxSettingsFile()).readString("SGS", key, "<none>"); }

void writeSgs(const QString& key, const QString& value) { IniFile(taxdoc::TaxSettingsFile()).writeString("SGS", key, value); }

}  // namespace

TEST(TaxSetDialog, MissingFileShowsDefaultsAndCancelWritesNothing) {
  TestEnvironment env;
  TFormKVTaxSet d;
  d.show();
  EXPECT_EQ(d.xEditFrComp->Text(), QStringLiteral("업체명"));
  EXPECT_EQ(d.xEditSLine->Text(), QStringLiteral("하단여백"));
  EXPECT_EQ(d.xEditBugaPer->Text(), "10");
  EXPECT_TRUE(d.CheckBoxBugaOK->isChecked());
  EXPECT_FALSE(d.CheckBoxSLineOK->isChecked());
  EXPECT_EQ(d.ComboBoxSForm->currentIndex(), 0);
  EXPECT_EQ(d.ComboBoxGForm->currentIndex(), 0);
  EXPECT_TRUE(d.RadioButtonD1->isChecked());
  EXPECT_TRUE(d.RadioButtonM0->isChecked());
  // Leaving by this button must not create the file, so merely showing the defaults may not write
  // them either.
  d.BitBtnExit->click();
  EXPECT_FALSE(QFile::exists(taxdoc::TaxSettingsFile()));
}

TEST(TaxSetDialog, ValuesOutsideTheirListsSaveAsNone) {
  TestEnvironment env;
  writeSgs("SGS_SFORM", "7");
  writeSgs("SGS_GMISMODE", "5");
  writeSgs("SGS_GTRMOK", "Y");
  TFormKVTaxSet d;
  d.show();
  // The file counts forms from 1 and the combo box from 0, so form 7 lies beyond the list and
  // shows as no selection.
  EXPECT_EQ(d.ComboBoxSForm->currentIndex(), -1);
  EXPECT_FALSE(d.RadioButtonM0->isChecked() || d.RadioButtonM1->isChecked() || d.RadioButtonM2->isChecked());
  EXPECT_TRUE(d.CheckBoxGTrmOK->isChecked()) << "keys match without regard to case";
  d.BitBtnOk->click();
  // No selection is index -1, and adding one gives the 0 that is saved.
  EXPECT_EQ(sgs("SGS_SFORM"), "0");
  // With none of the three radio buttons checked, the key is written with an empty value.
  EXPECT_EQ(sgs("SGS_GMISMODE"), "");
  // This key was not in the seeded file, so its value shows that OK also writes the defaults on
  // display.
  EXPECT_EQ(sgs("SGS_DETOK"), "Y");
  EXPECT_EQ(sgs("SGS_FRTEL2"), QStringLiteral("전화번호2"));
  // The register reads the saved form choice as its default again.
  TSGSet s;
  // LoadSettings does not accept the saved 0 as a form, so it falls back to 1 and lists the value
  // as a problem.
  const QStringList problems = taxdoc::LoadSettings(s);
  EXPECT_EQ(s[TSGSet::SGS_SFORM], "1");
  EXPECT_FALSE(problems.isEmpty());
}

TEST(TaxSetDialog, InvalidSupplierNumberShowsTheLabelAndStillSaves) {
  TestEnvironment env;
  TFormKVTaxSet d;
  d.show();
  d.PageControl1->setCurrentIndex(3);
  // The last digit is a check digit. The first nine digits, weighted 1 3 7 1 3 7 1 3 5 and with
  // the tens of the last product added, sum to 169, and 10 - 9 gives 1, so a final 0 is invalid.
  d.xEditFrNo->SetText("123-45-67890");
  QFocusEvent leave(QEvent::FocusOut);
  // The number is checked when the box loses the focus. Sending the event directly keeps the test
  // independent of which window is active.
  QApplication::sendEvent(d.xEditFrNo, &leave);
  EXPECT_TRUE(d.LabelMsg->isVisibleTo(&d));
  EXPECT_FALSE(d.LabelMsg2->isVisibleTo(&d));
  d.RadioButtonM2->setChecked(true);
  d.ComboBoxSForm->setCurrentIndex(4);
  d.BitBtnOk->click();
  EXPECT_EQ(sgs("SGS_FRNO"), "123-45-67890");
  EXPECT_EQ(sgs("SGS_GMISMODE"), "2");
  EXPECT_EQ(sgs("SGS_SFORM"), "5");
}

TEST(TaxScopeDialogs, RememberChoicesAndRefuseBadDates) {
  TestEnvironment env;
  // The proposed dates follow this clock: the day box gets 2024.05.17 and the period starts on the
  // first of that month.
  appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2024, 5, 17), QTime(9, 0))));
  {
    TFormKVScope43 d;
    d.ListMode = false;
    d.ProposedName = QStringLiteral("한빛건설(주)   ");
    d.ProposedCode = "123-45-67891";
    d.show();
    EXPECT_TRUE(d.RadioButton1->isChecked());
    EXPECT_EQ(d.xEdit1_FDate->Text(), "2024.05.17");
    EXPECT_EQ(d.xEdit3_FDate->Text(), "2024.05.01");
    EXPECT_EQ(d.xEditCorpName->Text(), QStringLiteral("한빛건설(주)"));
    EXPECT_FALSE(d.RadioButtonP2->isEnabled());
    d.RadioButtonF3->setChecked(true);
    d.RadioButtonS2->setChecked(true);
    d.RadioButton3->setChecked(true);
    // The period still starts on 2024.05.01, so this end is one day too early.
    d.xEdit3_TDate->SetText("2024.04.30");
    d.BitBtnOK->click();
    EXPECT_TRUE(d.isVisible()) << "a period ending before it starts is refused";
    EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("앞섭니다")));
    d.BitBtnCancel->click();
    EXPECT_EQ(d.Result.DateMode, 0);
  }
  // The dialog ended with Cancel, yet its choices are stored: the third F button as 3 and the
  // second S button as 2. The fallback "1" differs from both, so a missing entry would fail.
  EXPECT_EQ(ReadStringSetting("KVScope43", "GUBUN", "1"), "3");
  EXPECT_EQ(ReadStringSetting("KVScope43", "SCOPE", "1"), "2");
  // Getting the fallback 9 back means that no print choice was stored.
  EXPECT_EQ(ReadStringSetting("KVScope43", "PFORM", "9"), "9") << "the company list leaves PFORM alone";
  {
    TFormKVScope43 d;
    d.show();
    EXPECT_TRUE(d.RadioButtonF3->isChecked());
    EXPECT_TRUE(d.RadioButtonS2->isChecked());
    d.RadioButton2->setChecked(true);
    d.RadioButtonP2->setChecked(true);
    d.BitBtnOK->click();
    EXPECT_EQ(d.Result.DateMode, 2);
    // In month mode the range holds only year and month, without a day.
    EXPECT_EQ(d.Result.FromDate, "2024.05");
    EXPECT_EQ(d.Result.PrintChoice, 2);
  }
  EXPECT_EQ(ReadStringSetting("KVScope43", "PFORM", "9"), "2");
  {
    TFormKVScope45 d;
    d.show();
    d.RadioButton4->setChecked(true);
    d.RadioButtonS3->setChecked(true);
    EXPECT_FALSE(d.xEdit1_FDate->isVisible());
    d.BitBtnOK->click();
    EXPECT_EQ(d.Result.DateMode, 4);
    EXPECT_EQ(d.Result.IssueChoice, 3);
  }
  EXPECT_EQ(ReadStringSetting("KVScope45", "SCOPE", "1"), "3");
  {
    TFormKVStatGet g;
    g.Title = QStringLiteral(" 전자세금계산서");
    g.Prompt = QStringLiteral(" 연동취소할 연동문서번호를 입력하세요");
    g.show();
    // The window title gets one more space in front of the one Title already has.
    EXPECT_EQ(g.windowTitle(), QStringLiteral("  전자세금계산서"));
    g.xEditText->SetText("  KEY-1 ");
    g.BitBtnOK->click();
    EXPECT_EQ(g.Text, "KEY-1");
  }
  // The clock is shared by the whole process, so the fixed one is taken out again for the tests
  // that follow.
  appclock::install(nullptr);
}
