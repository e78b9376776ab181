/*
 * Edits the workstation's cash-receipt settings on two tabs. FormShow loads the stored values into
 * the controls, values() reads them back, and SaveSettings checks and writes them as one set; the
 * save button and the test print both go through it. The check of the registration number just
 * shows or hides a label and does not hold back saving.
 */
#include "billing/cash/KVECashSet.h"

#include "billing/cash/CashSettings.h"
#include "billing/cash/KVECashPrint.h"
#include "core/lib/BusinessNo.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/print/PrintForm.h"
#include "core/print/PrtPageSetUp.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The width is 40 plus 8 for each unit of length, up to 360: a length of 12 gives 136, and 40 just
// reaches 360. The Latin hint asks the input method to prefer Latin letters; it refuses no other
// character.
TxEdit* edit(QWidget* parent, const char* name, int bytes, bool latin = false) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setMaxLength(bytes);
  if (latin) e->setInputMethodHints(Qt::ImhPreferLatin);
  e->setMinimumWidth(std::min(360, 40 + bytes * 8));
  return e;
}

QLabel* caption(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// The list covers the port names UsablePrinterPort accepts. The box is editable, so other text can
// still be typed.
QStringList portItems() {
  QStringList items{QStringLiteral("LPT1")};
  for (int i = 1; i <= 30; ++i) items << QStringLiteral("COM%1").arg(i);
  return items;
}

}  // namespace

TFormKVECashSet::TFormKVECashSet(QWidget* parent) : CashDialog(QStringLiteral("KVECashSet"), parent) {
  setWindowTitle(QStringLiteral(" 현금영수증 환경설정"));
  setObjectName(QStringLiteral("FormKVECashSet"));
  setWindowFlag(Qt::Tool, true);
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  PageControl1 = new QTabWidget(this);

  // 1. Form, printer, item.
  auto* p1 = new QWidget;
  ComboBoxCForm = new QComboBox(p1);
  ComboBoxCForm->setObjectName(QStringLiteral("ComboBoxCForm"));
  // The stored form number is the list position plus one, so entries added later must not change
  // the position of this one.
  ComboBoxCForm->addItem(QStringLiteral("1.자사제공 A4 표준양식"));
  SpeedButtonAChange = new QPushButton(QStringLiteral("양식변경"), p1);
  SpeedButtonAChange->setObjectName(QStringLiteral("SpeedButtonAChange"));
  CheckBoxPR1on = new QCheckBox(QStringLiteral("일반 프린터 대신에 영수증 프린터를 직접 설정합니다"), p1);
  CheckBoxPR1on->setObjectName(QStringLiteral("CheckBoxPR1on"));
  CheckBoxPR1on->setToolTip(QStringLiteral("프린터 드라이버를 설치하여 사용하는 경우에는 체크하지 마세요"));
  ComboBoxP1Name = new QComboBox(p1);
  ComboBoxP1Name->setObjectName(QStringLiteral("ComboBoxP1Name"));
  // An editable box shows a saved name through setCurrentText even when it is not in the list; a
  // fixed list would ignore such a name.
  ComboBoxP1Name->setEditable(true);
  ComboBoxP1Name->addItems({QStringLiteral("사용안함"), QStringLiteral("SRP350"), QStringLiteral("STP131"),
                            QStringLiteral("HS-P01")});
  ComboBoxP1Port = new QComboBox(p1);
  ComboBoxP1Port->setObjectName(QStringLiteral("ComboBoxP1Port"));
  ComboBoxP1Port->setEditable(true);
  ComboBoxP1Port->addItems(portItems());
  ComboBoxP1Baud = new QComboBox(p1);
  ComboBoxP1Baud->setObjectName(QStringLiteral("ComboBoxP1Baud"));
  // A speed can be typed freely too; BaudOf takes one it does not know as 9600.
  ComboBoxP1Baud->setEditable(true);
  ComboBoxP1Baud->addItems({QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
                            QStringLiteral("9600"), QStringLiteral("14400"), QStringLiteral("19200"),
                            QStringLiteral("38400")});
  SpeedButtonTest1 = new QPushButton(QStringLiteral("시험인쇄"), p1);
  SpeedButtonTest1->setObjectName(QStringLiteral("SpeedButtonTest1"));
  CheckBoxCPum = new QCheckBox(QStringLiteral("2. 품목을 다음과 같이 합니다"), p1);
  CheckBoxCPum->setObjectName(QStringLiteral("CheckBoxCPum"));
  xEditCPum = edit(p1, "xEditCPum", 20);
  // As auto-default buttons these could be pressed by an Enter in a field, and the test print also
  // saves.
  for (QPushButton* b : {SpeedButtonAChange, SpeedButtonTest1}) {
    b->setAutoDefault(false);
    b->setMinimumSize(90, 28);
  }
  auto* g1 = new QGridLayout(p1);
  g1->addWidget(new QLabel(QStringLiteral("1. 현금영수증에 사용할 양식을 선택하세요"), p1), 0, 0, 1, 3);
  g1->addWidget(ComboBoxCForm, 1, 0, 1, 2);
  g1->addWidget(SpeedButtonAChange, 1, 2);
  g1->addWidget(CheckBoxPR1on, 2, 0, 1, 3);
  g1->addWidget(caption(QStringLiteral("모 델 명"), p1), 3, 0);
  g1->addWidget(ComboBoxP1Name, 3, 1);
  g1->addWidget(caption(QStringLiteral("포트번호"), p1), 4, 0);
  g1->addWidget(ComboBoxP1Port, 4, 1);
  g1->addWidget(SpeedButtonTest1, 4, 2);
  g1->addWidget(caption(QStringLiteral("통신속도"), p1), 5, 0);
  g1->addWidget(ComboBoxP1Baud, 5, 1);
  g1->addWidget(CheckBoxCPum, 6, 0, 1, 3);
  g1->addWidget(xEditCPum, 7, 0, 1, 2);
  g1->setRowStretch(8, 1);
  PageControl1->addTab(p1, QStringLiteral(" 1.현금영수증 관련 "));

  // 2. Issuer.
  auto* p2 = new QWidget;
  xEditFrNo = edit(p2, "xEditFrNo", 12, true);
  // Ten digits and two dashes fill exactly the 12 characters allowed above.
  xEditFrNo->SetTextFormat(QStringLiteral("999-99-99999"));
  xEditFrComp = edit(p2, "xEditFrComp", 24);
  xEditFrName = edit(p2, "xEditFrName", 10);
  xEditFrAddr1 = edit(p2, "xEditFrAddr1", 32);
  xEditFrAddr2 = edit(p2, "xEditFrAddr2", 32);
  xEditFrUp = edit(p2, "xEditFrUp", 40);
  xEditFrJong = edit(p2, "xEditFrJong", 40);
  xEditFrTel1 = edit(p2, "xEditFrTel1", 14, true);
  xEditFrTel2 = edit(p2, "xEditFrTel2", 14, true);
  LabelMsg = new QLabel(QStringLiteral("사업자등록번호에 오류가 있습니다"), p2);
  LabelMsg->setObjectName(QStringLiteral("LabelMsg"));
  LabelMsg->setStyleSheet(QStringLiteral("color: red;"));
  auto* g2 = new QGridLayout(p2);
  g2->addWidget(new QLabel(QStringLiteral("현금영수증에 인쇄할 발급자정보를 입력하세요 "), p2), 0, 0, 1, 3);
  int r = 1;
  // Puts a caption and its field into row r and moves on. r is captured by reference, so the order
  // of the calls below fixes the rows.
  auto line = [&](const QString& text, TxEdit* e) {
    g2->addWidget(caption(text, p2), r, 0);
    g2->addWidget(e, r, 1);
    ++r;
  };
  line(QStringLiteral("등록번호"), xEditFrNo);
  // Row 1 is where the first call of line put the registration number; if another row is placed
  // before it, this label has to move as well.
  g2->addWidget(LabelMsg, 1, 2);
  line(QStringLiteral("업 체 명"), xEditFrComp);
  line(QStringLiteral("대표자명"), xEditFrName);
  line(QStringLiteral("사업장주소1"), xEditFrAddr1);
  line(QStringLiteral("주소2"), xEditFrAddr2);
  line(QStringLiteral("업    태"), xEditFrUp);
  line(QStringLiteral("종    목"), xEditFrJong);
  line(QStringLiteral("전화번호"), xEditFrTel1);
  // The second telephone number has no caption and takes row 9, after the eight lines above. r is
  // then 10, an empty row that takes up the spare height.
  g2->addWidget(xEditFrTel2, r++, 1);
  g2->setRowStretch(r, 1);
  g2->setColumnStretch(2, 1);
  PageControl1->addTab(p2, QStringLiteral(" 2.발급자정보 "));

  BitBtnOk = new QPushButton(QStringLiteral("저장[F12]"), this);
  BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
  BitBtnExit = new QPushButton(QStringLiteral("취소[Esc]"), this);
  BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
  for (QPushButton* b : {BitBtnOk, BitBtnExit}) {
    b->setAutoDefault(false);
    b->setMinimumSize(110, 30);
  }
  QVBoxLayout* layout = fixedLayout();
  layout->addWidget(PageControl1);
  addButtonRow(layout, BitBtnOk, BitBtnExit);

  connect(BitBtnOk, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(SpeedButtonAChange, &QPushButton::clicked, this, [this] { ChangeFormClick(); });
  connect(SpeedButtonTest1, &QPushButton::clicked, this, [this] { TestPrintClick(); });
  connect(xEditFrNo, &TxEdit::exited, this, [this] { CheckBusinessNo(); });
}

void TFormKVECashSet::FormShow() {
  DataFolder = GetDataFolder();
  // The message starts hidden even if the stored number is wrong; it is decided when the field is
  // left.
  LabelMsg->hide();
  const ECashDialogValues v = LoadECashDialogValues();
  // The stored number is one above the list index, so "1" selects index 0.
  ComboBoxCForm->setCurrentIndex(v.CForm.toInt() - 1);  // "0" (or anything else) selects none
  CheckBoxPR1on->setChecked(v.Pr1On);
  ComboBoxP1Name->setCurrentText(v.P1Name);
  ComboBoxP1Port->setCurrentText(v.P1Port);
  ComboBoxP1Baud->setCurrentText(v.P1Baud);
  xEditCPum->SetText(v.CPum);
  xEditFrNo->SetText(v.FrNo);
  xEditFrComp->SetText(v.FrComp);
  xEditFrName->SetText(v.FrName);
  xEditFrAddr1->SetText(v.FrAddr1);
  xEditFrAddr2->SetText(v.FrAddr2);
  xEditFrUp->SetText(v.FrUp);
  xEditFrJong->SetText(v.FrJong);
  xEditFrTel1->SetText(v.FrTel1);
  xEditFrTel2->SetText(v.FrTel2);
  readPosition(190, 280);
}

// The reverse of FormShow. With no form selected the index is -1 and "0" is returned, which loads
// as no selection again.
ECashDialogValues TFormKVECashSet::values() const {
  ECashDialogValues v;
  v.CForm = QString::number(ComboBoxCForm->currentIndex() + 1);
  v.Pr1On = CheckBoxPR1on->isChecked();
  v.P1Name = ComboBoxP1Name->currentText();
  v.P1Port = ComboBoxP1Port->currentText();
  v.P1Baud = ComboBoxP1Baud->currentText();
  v.CPum = xEditCPum->Text();
  v.FrNo = xEditFrNo->Text();
  v.FrComp = xEditFrComp->Text();
  v.FrName = xEditFrName->Text();
  v.FrAddr1 = xEditFrAddr1->Text();
  v.FrAddr2 = xEditFrAddr2->Text();
  v.FrUp = xEditFrUp->Text();
  v.FrJong = xEditFrJong->Text();
  v.FrTel1 = xEditFrTel1->Text();
  v.FrTel2 = xEditFrTel2->Text();
  return v;
}

bool TFormKVECashSet::SaveSettings() {
  const ECashDialogValues v = values();
  // The text fields are joined so that one check covers them together; the form number and the
  // check box are left out because they hold nothing typed.
  const QString all = v.P1Name + v.P1Port + v.P1Baud + v.CPum + v.FrNo + v.FrComp + v.FrName + v.FrAddr1 +
                      v.FrAddr2 + v.FrUp + v.FrJong + v.FrTel1 + v.FrTel2;
  // This check comes before the write, so a character that code page 949 cannot hold leaves the
  // stored settings as they were.
  if (const QString bad = cp949::unencodable(all); !bad.isEmpty()) {
    MessageOk(QStringLiteral("저장할 수 없는 글자가 있습니다: %1\r\r이 글자를 지우거나 바꾼 뒤 다시 저장하십시오.").arg(bad));
    return false;
  }
  if (!SaveECashDialogValues(v)) {
    MessageOk(LastSettingsWriteError());
    return false;
  }
  return true;
}

// After a refused or failed save the dialog stays open with its entries, so they can be corrected.
void TFormKVECashSet::SaveClick() {
  if (SaveSettings()) accept();
}

void TFormKVECashSet::CheckBusinessNo() { LabelMsg->setVisible(!IsValidBusinessNo(xEditFrNo->Text())); }

void TFormKVECashSet::ChangeFormClick() {
  const QString path = PrintFormPath(cash::kReceiptFormName);
  // Without a template file the button does nothing and says nothing.
  if (!QFileInfo::exists(path)) return;
  // The opener is tested before it is called. When none is set nothing happens; the message comes
  // when an opener was called and returned false.
  if (TFormPrtPageSetUp::FormFileOpener && !TFormPrtPageSetUp::FormFileOpener(path))
    MessageOk(QStringLiteral("출력양식을 편집기로 열 수 없습니다: ") + path);
}

void TFormKVECashSet::TestPrintClick() {
  // The test page goes to the port in the stored settings, so the controls must be written first,
  // and a failed save prints nothing. The values stay stored even if the dialog is cancelled
  // afterwards.
  if (!SaveSettings()) return;
  TFormKVECashPrint print;
  print.PrintTestPage(1);
}
