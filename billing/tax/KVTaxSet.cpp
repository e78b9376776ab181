/*
 * Builds the four-page settings dialog in code and moves its values between the controls and the
 * tax settings file. Showing the dialog runs LoadValues, which reads each key with the dialog's
 * own default. Closing by either button runs done, and an accepted close must get through
 * SaveValues first or the dialog stays open. LoadValues and SaveValues name the same keys
 * separately, so a new setting needs a control, a read and a write. The business number check
 * works beside this path: it reacts to focus leaving a number box and only shows or hides a red
 * label.
 */
#include "billing/tax/KVTaxSet.h"

#include "billing/tax/TaxSettings.h"
#include "core/lib/BusinessNo.h"
#include "core/lib/IniFile.h"
#include "core/lib/NumberText.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/DialogKeys.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "core/ui/xEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// LoadValues and SaveValues both go through this section name, so what one writes the other finds
// again.
const QString kSection = QStringLiteral("SGS");

// Looks the key up in the shared key table, ignoring case, because the keys mix styles such as
// SGS_GTrmOK and SGS_ORGDAN. A key found nowhere yields an empty text.
QString dialogDefault(const char* key) {
  for (const SgsKeyInfo& k : SgsKeys())
    if (QString::fromLatin1(k.key).compare(QString::fromLatin1(key), Qt::CaseInsensitive) == 0) return k.dialogDefault;
  // Reached only when the table has no entry for this key; an entry there wins over this text.
  if (QString::fromLatin1(key) == QLatin1String("SGS_FRTEL2")) return QStringLiteral("전화번호2");
  return {};
}

}  // namespace

// Creates every control once and connects the signals, but reads no settings; the controls get
// their values when the dialog is shown. The pages are filled in tab order, and the button row
// goes under the tabs.
TFormKVTaxSet::TFormKVTaxSet(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormKVTaxSet");
  setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 환경설정"));
  // The dialog is only the first parent of these boxes. Adding them to a page's layout hands them
  // to that page, which then shows, hides and deletes them.
  auto check = [this](const QString& caption) { return new QCheckBox(caption, this); };
  // The first argument limits the length of the text and the second is a minimum width, so the
  // form layout may still stretch the box.
  auto edit = [this](int bytes, int width) {
    auto* e = new TxEdit(this);
    e->setMaxLength(bytes);
    e->setMinimumWidth(width);
    return e;
  };
  // The box shows a number as 3-2-5 digits. The event filter lets the dialog notice focus leaving
  // it; a number box made without this helper would never be checked.
  auto number = [this] {
    auto* e = new TxEdit(this);
    e->SetTextFormat(QStringLiteral("###-##-#####"));
    e->setFixedWidth(120);
    e->installEventFilter(this);
    return e;
  };

  PageControl1 = new QTabWidget(this);
  // Page 1.
  auto* p1 = new QWidget;
  auto* l1 = new QVBoxLayout(p1);
  ComboBoxSForm = new QComboBox(p1);
  // The position in this list is what gets stored: the first item is saved as "1" and the fifth as
  // "5". Reordering or inserting items changes the meaning of settings already saved, and the
  // print command compares the stored value with "5" to choose the quick report.
  ComboBoxSForm->addItems({QStringLiteral("1.자사제공 A4 폼용지"), QStringLiteral("2.자사제공 연속전산용지(2P)"),
                           QStringLiteral("3.타사제공 전산용지(낱장, A4, 183mmx133mm)"),
                           QStringLiteral("4.타사제공 전산용지(낱장, A4, 182mmx128mm)"),
                           QStringLiteral("5.퀵레포트 A4 빈용지에 출력 ")});
  CheckBoxSLineOK = check(QStringLiteral("2. 세금계산서 하단 여백에 다음과 같이 인쇄합니다"));
  xEditSLine = edit(80, 360);
  CheckBoxDanOK = check(QStringLiteral("3. 품목+규격을 품목에 인쇄합니다"));
  CheckBoxSeqOK = check(QStringLiteral("4. 문서번호를 인쇄하지 않습니다"));
  CheckBoxSSpcOK = check(QStringLiteral("5. 빈칸에 '이하여백'이라고 추가로 인쇄합니다"));
  auto* detail = new QGroupBox(QStringLiteral("6. 품목이 여러개인 경우 다음과 같이 인쇄합니다"), p1);
  auto* dl = new QHBoxLayout(detail);
  // Both buttons are children of the same group box, so Qt keeps them exclusive and checking one
  // clears the other.
  RadioButtonD1 = new QRadioButton(QStringLiteral("세부내역으로 인쇄"), detail);
  RadioButtonD2 = new QRadioButton(QStringLiteral("..외 몇건으로 인쇄"), detail);
  dl->addWidget(RadioButtonD1);
  dl->addWidget(RadioButtonD2);
  l1->addWidget(new QLabel(QStringLiteral("1. 세금계산서에 사용할 양식을 선택하세요"), p1));
  l1->addWidget(ComboBoxSForm);
  l1->addWidget(CheckBoxSLineOK);
  l1->addWidget(xEditSLine);
  l1->addWidget(CheckBoxDanOK);
  l1->addWidget(CheckBoxSeqOK);
  l1->addWidget(CheckBoxSSpcOK);
  l1->addWidget(detail);
  l1->addStretch(1);
  PageControl1->addTab(p1, QStringLiteral(" 1.세금계산서 관련 "));
  // Page 2.
  auto* p2 = new QWidget;
  auto* l2 = new QVBoxLayout(p2);
  ComboBoxGForm = new QComboBox(p2);
  // Stored by position, as on the first page, under SGS_GFORM; keep the order.
  ComboBoxGForm->addItems({QStringLiteral("1.자사제공 A4 표준양식(폼지)"), QStringLiteral("2.자사제공 연속전산용지(2P)"),
                           QStringLiteral("3.표준양식 빈용지( A4 )위에 2장 인쇄"),
                           QStringLiteral("4.표준양식 빈용지( A4 )위에 1장 인쇄")});
  CheckBoxGLineOK = check(QStringLiteral("2. 거래명세서 하단 여백에 다음과 같이 인쇄합니다"));
  xEditGLine = edit(80, 360);
  CheckBoxGDate = check(QStringLiteral("3. 거래일자를 품명규격자리에 추가로 인쇄합니다"));
  CheckBoxGSpcOK = check(QStringLiteral("4. 빈칸에 '이하여백'이라고 추가로 인쇄합니다"));
  CheckBoxGTrmOK = check(QStringLiteral("5. 품명과 규격을 바짝 붙여서 인쇄합니다"));
  auto* mis = new QGroupBox(QStringLiteral("6. 이전미수와 결제잔액을 거래명세서에 다음과 같이 인쇄합니다 "), p2);
  auto* ml = new QVBoxLayout(mis);
  RadioButtonM0 = new QRadioButton(QStringLiteral("이전미수와 결제잔액을 인쇄하지 않습니다"), mis);
  RadioButtonM1 = new QRadioButton(QStringLiteral("공급가 밑의 여백에 이전미수와 결제잔액을 추가로 인쇄합니다"), mis);
  RadioButtonM2 = new QRadioButton(QStringLiteral("공급가 밑의 여백에 이전미수(결제잔액)를 인쇄합니다"), mis);
  for (QRadioButton* b : {RadioButtonM0, RadioButtonM1, RadioButtonM2}) {
    b->setAutoExclusive(false);  // "none checked" must be possible
    ml->addWidget(b);
    // Replaces the exclusivity switched off above. Only a button being turned on acts: checking M1
    // clears M0 and M2, whose own toggled(false) signals return at once, so the handlers do not
    // chase each other.
    connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
      if (!on) return;
      for (QRadioButton* o : {RadioButtonM0, RadioButtonM1, RadioButtonM2})
        if (o != b) o->setChecked(false);
    });
  }
  l2->addWidget(new QLabel(QStringLiteral("1. 거래명세서에 사용할 양식을 선택하세요"), p2));
  l2->addWidget(ComboBoxGForm);
  l2->addWidget(CheckBoxGLineOK);
  l2->addWidget(xEditGLine);
  l2->addWidget(CheckBoxGDate);
  l2->addWidget(CheckBoxGSpcOK);
  l2->addWidget(CheckBoxGTrmOK);
  l2->addWidget(mis);
  l2->addStretch(1);
  PageControl1->addTab(p2, QStringLiteral(" 2.거래명세서 관련 "));
  // Page 3.
  auto* p3 = new QWidget;
  auto* l3 = new QVBoxLayout(p3);
  CheckBoxHANName = check(QStringLiteral("1. 품목입력을 한글로 합니다"));
  CheckBoxHANSpec = check(QStringLiteral("2. 규격입력을 한글로 합니다"));
  CheckBoxZeroHide = check(QStringLiteral("3. 단가, 수량이 0이면 공백으로 합니다"));
  CheckBoxNoDans = check(QStringLiteral("4. 단가, 수량을 무조건 인쇄하지 않습니다"));
  CheckBoxZeroBuga = check(QStringLiteral("5. 공급가액, 세액이 0이면 공백으로 합니다"));
  CheckBoxBugaOK = check(QStringLiteral("6. 부가세 기능을 사용하며 부가세는"));
  xEditBugaPer = edit(2, 40);
  // Together with the minimum of 40 set by the helper this fixes the width, so the box stays small
  // between its caption and the percent label.
  xEditBugaPer->setMaximumWidth(40);
  CheckBoxChangeNo = check(QStringLiteral("7. 저장된 문서번호를 변경하지 못하게 합니다"));
  // The two price options are independent boxes and both may be checked. PrintedUnitPrice applies
  // SGS_ORGDAN first, to VAT-inclusive lines only, and then SGS_NEWDAN to every line with a
  // quantity, so the second one decides when both are on.
  CheckBoxOrgDan = check(QStringLiteral("a. 단가 = ( 공급가액 / 수량 ) 공식으로 출력합니다"));
  CheckBoxNewDan = check(QStringLiteral("b. 단가 = ( 공급가액 + 세액 ) / 수량  공식으로 출력합니다"));
  // This row has no parent until it is added to the page layout below, which also gives its
  // widgets to the page.
  auto* vat = new QHBoxLayout;
  vat->addWidget(CheckBoxBugaOK);
  vat->addWidget(xEditBugaPer);
  vat->addWidget(new QLabel(QStringLiteral("% 입니다"), p3));
  vat->addStretch(1);
  for (QCheckBox* b : {CheckBoxHANName, CheckBoxHANSpec, CheckBoxZeroHide, CheckBoxNoDans, CheckBoxZeroBuga}) l3->addWidget(b);
  l3->addLayout(vat);
  l3->addWidget(CheckBoxChangeNo);
  l3->addWidget(new QLabel(QStringLiteral("8. 단가 인쇄방법을 선택하세요"), p3));
  l3->addWidget(CheckBoxOrgDan);
  l3->addWidget(CheckBoxNewDan);
  l3->addStretch(1);
  PageControl1->addTab(p3, QStringLiteral(" 3.공통사항 "));
  // Page 4.
  auto* p4 = new QWidget;
  auto* l4 = new QVBoxLayout(p4);
  xEditFrNo = number();
  xEditFrNoJong = number();
  xEditFrComp = edit(24, 220);
  xEditFrName = edit(10, 120);
  xEditFrAddr1 = edit(32, 280);
  xEditFrAddr2 = edit(32, 280);
  xEditFrUp = edit(40, 320);
  xEditFrJong = edit(40, 320);
  xEditFrTel1 = edit(14, 130);
  xEditFrTel2 = edit(14, 130);
  xEditFrContact = edit(30, 240);
  xEditFrMobile = edit(20, 170);
  xEditFrEMail = edit(40, 320);
  // Each number box has its own message, so an error in one does not mark the other.
  LabelMsg = new QLabel(QStringLiteral("사업자등록번호에 오류가 있습니다"), p4);
  LabelMsg2 = new QLabel(QStringLiteral("사업자등록번호에 오류가 있습니다"), p4);
  for (QLabel* l : {LabelMsg, LabelMsg2}) l->setStyleSheet(QStringLiteral("color: red"));
  // Puts the message to the right of its box. The stretch at the end keeps the box at the left
  // whether or not the message is visible.
  auto withLabel = [p4](TxEdit* e, QLabel* msg) {
    auto* row = new QHBoxLayout;
    row->addWidget(e);
    row->addWidget(msg);
    row->addStretch(1);
    return row;
  };
  auto* tels = new QHBoxLayout;
  tels->addWidget(xEditFrTel1);
  tels->addWidget(xEditFrTel2);
  tels->addStretch(1);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("등록번호"), withLabel(xEditFrNo, LabelMsg));
  form->addRow(QStringLiteral("종사업장"), withLabel(xEditFrNoJong, LabelMsg2));
  form->addRow(QStringLiteral("업 체 명"), xEditFrComp);
  form->addRow(QStringLiteral("대표자명"), xEditFrName);
  form->addRow(QStringLiteral("사업장주소1"), xEditFrAddr1);
  form->addRow(QStringLiteral("주소2"), xEditFrAddr2);
  form->addRow(QStringLiteral("업    태"), xEditFrUp);
  form->addRow(QStringLiteral("종    목"), xEditFrJong);
  form->addRow(QStringLiteral("전화번호"), tels);
  form->addRow(QStringLiteral("담당자명"), xEditFrContact);
  form->addRow(QStringLiteral("휴 대 폰"), xEditFrMobile);
  form->addRow(QStringLiteral("이 메 일"), xEditFrEMail);
  l4->addWidget(new QLabel(QStringLiteral("세금계산서/거래명세서에 인쇄할 공급자정보를 입력하세요 "), p4));
  l4->addLayout(form);
  l4->addWidget(new QLabel(QStringLiteral("전자세금계산서에서의 공급자정보는 { 부가서비스 }에서 별도 관리합니다."), p4));
  l4->addStretch(1);
  PageControl1->addTab(p4, QStringLiteral(" 4.공급자정보 "));

  BitBtnOk = new QPushButton(QStringLiteral("저장[F12]"), this);
  BitBtnExit = new QPushButton(QStringLiteral("취소[Esc]"), this);
  BitBtnOk->setObjectName("BitBtnOk");
  BitBtnExit->setObjectName("BitBtnExit");
  // An auto-default button in a QDialog is pressed by Enter. Turning this off keeps Enter in an
  // edit box from saving or cancelling the dialog by itself.
  for (QPushButton* b : {BitBtnOk, BitBtnExit}) b->setAutoDefault(false);
  // Both buttons end in done(), which is where saving happens; connecting a button straight to
  // SaveValues would leave the dialog open after a successful write.
  connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtnOk);
  buttons->addWidget(BitBtnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);
  FixWindowSize(this);
}

// Fills every control from the file, replacing whatever was typed before. It may run again on the
// same dialog, so it also resets the warnings and the page.
void TFormKVTaxSet::LoadValues() {
  IniFile ini(taxdoc::TaxSettingsFile());
  // The default is looked up for each key, so a file that lacks some keys still gives a complete
  // set of values.
  auto read = [&ini](const char* key) {
    return ini.readString(kSection, QString::fromLatin1(key), dialogDefault(key));
  };
  // Only an exact "Y" checks the box. Anything else, such as "y" or "1", leaves it clear and
  // becomes "N" at the next save.
  auto yes = [&](QCheckBox* box, const char* key) { box->setChecked(read(key) == QLatin1String("Y")); };
  // The warnings start hidden even when the stored number is wrong; they appear only once the user
  // leaves the box.
  LabelMsg->hide();
  LabelMsg2->hide();
  // Turns the stored one-based number into a list index: "3" selects index 2. With five items, "0"
  // and "6" give -1 and 5, both out of range, so nothing is selected.
  auto form = [&](QComboBox* box, const char* key) {
    const int i = StrToIntLenient(read(key)) - 1;
    box->setCurrentIndex(i >= 0 && i < box->count() ? i : -1);
  };
  form(ComboBoxSForm, "SGS_SFORM");
  form(ComboBoxGForm, "SGS_GFORM");
  yes(CheckBoxSLineOK, "SGS_SLINEOK");
  xEditSLine->SetText(read("SGS_SLINE"));
  yes(CheckBoxDanOK, "SGS_DANOK");
  yes(CheckBoxSeqOK, "SGS_SEQOK");
  yes(CheckBoxSSpcOK, "SGS_SSPCOK");
  (read("SGS_DETOK") == QLatin1String("Y") ? RadioButtonD1 : RadioButtonD2)->setChecked(true);
  yes(CheckBoxGLineOK, "SGS_GLINEOK");
  xEditGLine->SetText(read("SGS_GLINE"));
  yes(CheckBoxGDate, "SGS_GDATE");
  yes(CheckBoxGSpcOK, "SGS_GSPCOK");
  yes(CheckBoxGTrmOK, "SGS_GTrmOK");
  // Each button is set on its own, so a value other than "0", "1" or "2" leaves all three clear.
  const QString mis = read("SGS_GMISMODE");
  RadioButtonM0->setChecked(mis == QLatin1String("0"));
  RadioButtonM1->setChecked(mis == QLatin1String("1"));
  RadioButtonM2->setChecked(mis == QLatin1String("2"));
  yes(CheckBoxHANName, "SGS_HANName");
  yes(CheckBoxHANSpec, "SGS_HANSpec");
  yes(CheckBoxZeroHide, "SGS_ZEROHIDE");
  yes(CheckBoxNoDans, "SGS_NODANS");
  yes(CheckBoxZeroBuga, "SGS_ZEROBUGA");
  yes(CheckBoxBugaOK, "SGS_BUGAOK");
  xEditBugaPer->SetText(read("SGS_BUGAPER"));
  yes(CheckBoxChangeNo, "SGS_ChangeNo");
  yes(CheckBoxOrgDan, "SGS_ORGDAN");
  yes(CheckBoxNewDan, "SGS_NEWDAN");
  xEditFrNo->SetText(read("SGS_FRNO"));
  xEditFrNoJong->SetText(read("SGS_FRNOJONG"));
  xEditFrComp->SetText(read("SGS_FRCOMP"));
  xEditFrName->SetText(read("SGS_FRNAME"));
  xEditFrAddr1->SetText(read("SGS_FRADDR1"));
  xEditFrAddr2->SetText(read("SGS_FRADDR2"));
  xEditFrUp->SetText(read("SGS_FRUP"));
  xEditFrJong->SetText(read("SGS_FRJONG"));
  xEditFrTel1->SetText(read("SGS_FRTEL1"));
  xEditFrTel2->SetText(read("SGS_FRTEL2"));
  xEditFrContact->SetText(read("SGS_FRCONTACT"));
  xEditFrMobile->SetText(read("SGS_FRMOBILE"));
  xEditFrEMail->SetText(read("SGS_FREMAIL"));
  PageControl1->setCurrentIndex(0);
}

// Collects all the controls first and then writes them together. The return value decides in
// done() whether the dialog may close.
bool TFormKVTaxSet::SaveValues() {
  // The counterpart of the "Y" test in LoadValues: a box is stored as "Y" or "N", never left out.
  auto yn = [](const QCheckBox* b) { return b->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); };
  // With no button checked an empty text is stored, which keeps "none chosen" apart from mode "0",
  // the explicit choice not to print the balances.
  const QString mis = RadioButtonM0->isChecked()   ? QStringLiteral("0")
                      : RadioButtonM1->isChecked() ? QStringLiteral("1")
                      : RadioButtonM2->isChecked() ? QStringLiteral("2")
                                                   : QString();
  // Combo boxes are stored one-based, so an empty selection (-1) is written as "0" and loads as no
  // selection again. Texts are stored even when the box that enables them is clear, so a footer
  // line survives being switched off.
  const std::pair<const char*, QString> values[] = {
      {"SGS_HANName", yn(CheckBoxHANName)},
      {"SGS_HANSpec", yn(CheckBoxHANSpec)},
      {"SGS_SFORM", QString::number(ComboBoxSForm->currentIndex() + 1)},
      {"SGS_GFORM", QString::number(ComboBoxGForm->currentIndex() + 1)},
      {"SGS_FRNO", xEditFrNo->Text()},
      {"SGS_FRNOJONG", xEditFrNoJong->Text()},
      {"SGS_FRCOMP", xEditFrComp->Text()},
      {"SGS_FRNAME", xEditFrName->Text()},
      {"SGS_FRADDR1", xEditFrAddr1->Text()},
      {"SGS_FRADDR2", xEditFrAddr2->Text()},
      {"SGS_FRUP", xEditFrUp->Text()},
      {"SGS_FRJONG", xEditFrJong->Text()},
      {"SGS_FRTEL1", xEditFrTel1->Text()},
      {"SGS_FRTEL2", xEditFrTel2->Text()},
      {"SGS_NODANS", yn(CheckBoxNoDans)},
      {"SGS_ZEROHIDE", yn(CheckBoxZeroHide)},
      {"SGS_ZEROBUGA", yn(CheckBoxZeroBuga)},
      {"SGS_ORGDAN", yn(CheckBoxOrgDan)},
      {"SGS_NEWDAN", yn(CheckBoxNewDan)},
      {"SGS_GDATE", yn(CheckBoxGDate)},
      {"SGS_DANOK", yn(CheckBoxDanOK)},
      {"SGS_SEQOK", yn(CheckBoxSeqOK)},
      {"SGS_SLINEOK", yn(CheckBoxSLineOK)},
      {"SGS_GLINEOK", yn(CheckBoxGLineOK)},
      {"SGS_GSPCOK", yn(CheckBoxGSpcOK)},
      {"SGS_SSPCOK", yn(CheckBoxSSpcOK)},
      {"SGS_GTrmOK", yn(CheckBoxGTrmOK)},
      {"SGS_SLINE", xEditSLine->Text()},
      {"SGS_GLINE", xEditGLine->Text()},
      {"SGS_GMISMODE", mis},
      {"SGS_BUGAOK", yn(CheckBoxBugaOK)},
      {"SGS_BUGAPER", xEditBugaPer->Text()},
      {"SGS_ChangeNo", yn(CheckBoxChangeNo)},
      {"SGS_DETOK", RadioButtonD1->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")},
      {"SGS_FRCONTACT", xEditFrContact->Text()},
      {"SGS_FRMOBILE", xEditFrMobile->Text()},
      {"SGS_FREMAIL", xEditFrEMail->Text()},
  };
  // One list for one write, rather than a write for each key, so a failure is reported once for
  // the whole set.
  std::vector<IniEntry> entries;
  for (const auto& [key, value] : values) entries.push_back(IniEntry::text(kSection, QString::fromLatin1(key), value));
  IniFile ini(taxdoc::TaxSettingsFile());
  // On failure the user sees the reason, and the false result keeps the dialog open with the typed
  // values intact.
  if (!settings::writeEntriesChecked(ini, entries)) {
    MessageOk(QStringLiteral("환경설정을 저장하지 못했습니다.\r\r") + LastSettingsWriteError());
    return false;
  }
  return true;
}

// Shows the label when the number fails the check and hides it again once corrected. It is a
// warning only: SaveValues stores the text without asking for this result.
void TFormKVTaxSet::checkNumber(TxEdit* edit, QLabel* label) { label->setVisible(!IsValidBusinessNo(edit->Text())); }

// Sees the events of the two number boxes before they do and checks a number when its box loses
// focus, not at each keystroke, while it is still incomplete.
bool TFormKVTaxSet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == xEditFrNo) checkNumber(xEditFrNo, LabelMsg);
    if (watched == xEditFrNoJong) checkNumber(xEditFrNoJong, LabelMsg2);
  }
  // The focus event is passed on, not swallowed; the edit box still needs it for its own handling.
  return QDialog::eventFilter(watched, event);
}

// Prepares colours, values and position before the base class handles the show, so the dialog
// comes up already filled in.
void TFormKVTaxSet::showEvent(QShowEvent* event) {
  ApplyFormColor(this, ReadFormColor());
  LoadValues();
  // Uses the same "SGSet" name as the write in done(); changing only one of them would lose the
  // remembered position.
  xReadPosition(this, QStringLiteral("SGSet"), 190, 280);
  QDialog::showEvent(event);
}

// The dialog keys get the first chance and act through the two buttons. A key they do not take
// goes on to QDialog.
void TFormKVTaxSet::keyPressEvent(QKeyEvent* event) {
  if (!PressDialogKeys(event, BitBtnOk, BitBtnExit)) QDialog::keyPressEvent(event);
}

// accept() and reject() both arrive here, which makes it the one place to save before closing.
void TFormKVTaxSet::done(int result) {
  // Returning without calling QDialog::done leaves the dialog visible and its exec() running, so
  // the user can try again or cancel. A cancel skips the save entirely.
  if (result == QDialog::Accepted && !SaveValues()) return;
  // The position is kept after a cancel too. The top comes before the left here, so the argument
  // order is y, then x.
  xWritePosition(this, QStringLiteral("SGSet"), y(), x());
  QDialog::done(result);
}
