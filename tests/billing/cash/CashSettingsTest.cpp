// The cash-receipt settings: the dialog's defaults, a round trip through KVTYPE.INI,
// the registration-number warning, the form editor and the test page.

#include "billing/cash/CashSettings.h"
#include "billing/cash/KVECashSet.h"
#include "billing/cash/KVECashPrint.h"
#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"
#include "core/print/PrintForm.h"
#include "core/print/PrtPageSetUp.h"
#include "core/ui/xEdit.h"
#include "tests/billing/cash/CashFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace cashtest;

// Works the settings dialog through its own controls and checks what lands in the ECASH section of
// KVTYPE.INI, the state that the dialog, the value functions and the printing share. SaveClick()
// carries the controls to the file; LoadECashDialogValues() and LoadECashSettings() read that
// section back. When keys are absent, the dialog and the printing fall back to different defaults,
// so the tests pin both sets. The dialog is shown before a control is read or set.
class CashSettingsTest : public CashFixture {
 protected:
  // Builds a new IniFile on each call, so a check after SaveClick() does not go through an object
  // made before the save.
  IniFile ini() { return IniFile(settings::programLogFile(QStringLiteral("KVTYPE.INI"))); }
};

TEST_F(CashSettingsTest, WithoutASectionTheDialogShowsItsDefaultsAndSavesAllFifteenKeys) {
  // A key of another section, planted first: the save adds its own section and must leave this one
  // as it was.
  ini().writeString("SGS", "TAXNO", "keep me");
  TFormKVECashSet dialog;
  dialog.show();
  EXPECT_EQ(dialog.ComboBoxCForm->currentIndex(), 0);
  EXPECT_FALSE(dialog.CheckBoxPR1on->isChecked());
  EXPECT_EQ(dialog.ComboBoxP1Name->currentText(), "SRP350");
  EXPECT_EQ(dialog.ComboBoxP1Port->currentText(), "COM1");
  EXPECT_EQ(dialog.ComboBoxP1Baud->currentText(), "9600");
  EXPECT_EQ(dialog.xEditCPum->Text(), QStringLiteral("품목"));
  EXPECT_EQ(dialog.xEditFrComp->Text(), QStringLiteral("업체명"));
  // isHidden() gives the label's own state, so the answer does not depend on whether the dialog is
  // on screen.
  EXPECT_TRUE(dialog.LabelMsg->isHidden());
  dialog.SaveClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const QStringList keys = ini().keys("ECASH");
  // The count catches a key added or dropped, which the single reads below would miss; a failure
  // prints the key names.
  EXPECT_EQ(keys.size(), 15) << keys.join(' ').toStdString();
  // CFORM holds the combo box index plus one, so index 0 is stored as "1".
  EXPECT_EQ(ini().readString("ECASH", "CFORM"), "1");
  EXPECT_EQ(ini().readString("ECASH", "PR1ON"), "N");
  EXPECT_EQ(ini().readString("ECASH", "FRNO"), "000-00-00000");
  EXPECT_EQ(ini().readString("ECASH", "FRADDR1"), QStringLiteral("주소(행정구역)"));
  EXPECT_EQ(ini().readString("SGS", "TAXNO"), "keep me");
}

TEST_F(CashSettingsTest, ValuesComeBackAsSaved) {
  ECashDialogValues v;
  v.CForm = "1";
  v.Pr1On = true;
  v.P1Name = "STP131";
  v.P1Port = "LPT1";
  v.P1Baud = "38400";
  v.CPum = QStringLiteral("인력 수수료");
  v.FrNo = "123-45-67891";
  v.FrComp = QStringLiteral("큐오벨라인력");
  v.FrName = QStringLiteral("홍길동");
  v.FrAddr1 = QStringLiteral("서울특별시 강남구");
  v.FrAddr2 = QStringLiteral("테헤란로 1");
  v.FrUp = QStringLiteral("서비스");
  v.FrJong = QStringLiteral("인력공급");
  v.FrTel1 = "02-555-1234";
  v.FrTel2 = "010-2222-3333";
  ASSERT_TRUE(SaveECashDialogValues(v));
  TFormKVECashSet dialog;
  dialog.show();
  EXPECT_TRUE(dialog.CheckBoxPR1on->isChecked());
  EXPECT_EQ(dialog.ComboBoxP1Port->currentText(), "LPT1");
  EXPECT_EQ(dialog.xEditFrComp->Text(), QStringLiteral("큐오벨라인력"));
  // Only the baud rate and the name change here. CPum and FrTel2 are loaded and saved untouched,
  // which shows that a save keeps the fields the user left alone.
  dialog.ComboBoxP1Baud->setCurrentText("19200");
  dialog.xEditFrName->SetText(QStringLiteral("김영수"));
  dialog.SaveClick();
  const ECashDialogValues back = LoadECashDialogValues();
  EXPECT_EQ(back.P1Baud, "19200");
  EXPECT_EQ(back.FrName, QStringLiteral("김영수"));
  EXPECT_EQ(back.CPum, v.CPum);
  EXPECT_EQ(back.FrTel2, v.FrTel2);
  // The printing reads the printer keys.
  const TECashSet s = LoadECashSettings();
  EXPECT_TRUE(s.Pr1On);
  EXPECT_EQ(s.P1Port, "LPT1");
  EXPECT_EQ(s.P1Name, "STP131");
  EXPECT_EQ(s.P1Baud, "19200");
  EXPECT_EQ(s.CForm, "1");
}

TEST_F(CashSettingsTest, ThePrintingsOwnDefaults) {
  const TECashSet s = LoadECashSettings();
  // With no ECASH keys the printing takes form "0" and COM4, while the dialog shows its first form
  // and COM1.
  EXPECT_EQ(s.CForm, "0");
  EXPECT_FALSE(s.Pr1On);
  EXPECT_EQ(s.P1Name, "SRP350");
  EXPECT_EQ(s.P1Port, "COM4");
  EXPECT_EQ(s.P1Baud, "9600");
  ini().writeString("ECASH", "CFORM", "0");
  TFormKVECashSet dialog;
  dialog.show();
  // "0" less one is -1, so no form is selected; the save adds the one back and "0" survives
  // instead of turning into the first form.
  EXPECT_EQ(dialog.ComboBoxCForm->currentIndex(), -1);
  dialog.SaveClick();
  EXPECT_EQ(ini().readString("ECASH", "CFORM"), "0");
}

TEST_F(CashSettingsTest, AWrongRegistrationNumberWarnsButIsSaved) {
  TFormKVECashSet dialog;
  dialog.show();
  // Differs from the number accepted below only in its check digit. With the usual weights 1, 3,
  // 7, 1, 3, 7, 1, 3, 5 and the tens of the last product added, 123456789 gives 165 + 4 = 169, so
  // the last digit must be 1.
  dialog.xEditFrNo->SetText("123-45-67890");
  dialog.CheckBusinessNo();
  EXPECT_FALSE(dialog.LabelMsg->isHidden());
  dialog.SaveClick();
  EXPECT_EQ(ini().readString("ECASH", "FRNO"), "123-45-67890");
  TFormKVECashSet again;
  again.show();
  again.xEditFrNo->SetText("123-45-67891");
  again.CheckBusinessNo();
  EXPECT_TRUE(again.LabelMsg->isHidden());
  // The emoji has no CP949 code. Unlike a wrong number, which only warns, this refuses the save
  // and leaves the dialog unaccepted.
  again.xEditFrComp->SetText(QStringLiteral("가😀"));
  again.SaveClick();
  EXPECT_NE(again.result(), QDialog::Accepted);
  EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral("저장할 수 없는 글자")));
}

TEST_F(CashSettingsTest, FormChangeOpensTheTemplateOnlyWhenItExists) {
  QStringList opened;
  auto saved = TFormPrtPageSetUp::FormFileOpener;
  // Records the path instead of opening an editor, so the list shows whether a click got as far as
  // the opener.
  TFormPrtPageSetUp::FormFileOpener = [&](const QString& path) {
    opened << path;
    return true;
  };
  TFormKVECashSet dialog;
  dialog.show();
  dialog.SpeedButtonAChange->click();
  EXPECT_TRUE(opened.isEmpty());
  QFile f(PrintFormPath(cash::kReceiptFormName));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(".EOF\r\n");
  // Closing flushes the file before the second click looks for it.
  f.close();
  dialog.SpeedButtonAChange->click();
  EXPECT_EQ(opened, QStringList{PrintFormPath(cash::kReceiptFormName)});
  TFormPrtPageSetUp::FormFileOpener = saved;
}

TEST_F(CashSettingsTest, TheTestPageGoesToLpt1EvenWithoutTheReceiptPrinterBox) {
  // Sends LPT1 output to a file in the test's home; it must be set before the click that prints.
  qputenv("QUORVELA_LPT1", QFile::encodeName(env->home.file("lpt1.prn")));
  TFormKVECashSet dialog;
  dialog.show();
  dialog.ComboBoxP1Port->setCurrentText("LPT1");
  dialog.CheckBoxPR1on->setChecked(false);
  dialog.SpeedButtonTest1->click();
  qunsetenv("QUORVELA_LPT1");
  EXPECT_EQ(ini().readString("ECASH", "P1Port"), "LPT1");  // saved first
  const QByteArray page = env->home.read("lpt1.prn");
  // Only the first nine and last three bytes are pinned, so the text of the test page can change
  // without breaking this.
  EXPECT_TRUE(page.startsWith(QByteArray("\x1b\x47\x01\x1b\x4d\x30\x1d\x21\x12", 9)));
  EXPECT_TRUE(page.endsWith(QByteArray("\x1d\x56\x01", 3)));
  EXPECT_TRUE(dialog.isVisible());  // the dialog stays open
}
