/*
 * Builds the small dialog that asks why an approval is cancelled and hands the answer back through
 * Reason. The two options and free typing all end in the same edit box, so OkClick judges one text
 * wherever it came from. Reason is written just before accept(), so a caller reads it after an
 * accepted close; a refused text keeps the dialog open.
 */
#include "billing/cash/KVECashCancel.h"

#include "core/lib/Cp949.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormKVECashCancel::TFormKVECashCancel(QWidget* parent) : CashDialog(QStringLiteral("KVECashCencel"), parent) {
  setWindowTitle(QStringLiteral(" 현금영수증 승인취소"));
  setObjectName(QStringLiteral("FormKVECashCancel"));
  setWindowFlag(Qt::Tool, true);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  auto* label = new QLabel(QStringLiteral("취소사유를 선택하세요"), this);
  xEditStat = new TxEdit(this);
  xEditStat->setObjectName(QStringLiteral("xEditStat"));
  xEditStat->setMaxLength(20);
  xEditStat->SetKeyEnter(false);
  xEditStat->setMinimumWidth(220);
  RadioButtonS1 = new QRadioButton(QStringLiteral("거래취소"), this);
  RadioButtonS1->setObjectName(QStringLiteral("RadioButtonS1"));
  RadioButtonS2 = new QRadioButton(QStringLiteral("오류발급취소"), this);
  RadioButtonS2->setObjectName(QStringLiteral("RadioButtonS2"));
  LabelMess = new QLabel(QStringLiteral("취소사유를 선택하거나 직접 입력하면 됩니다"), this);
  LabelMess->setObjectName(QStringLiteral("LabelMess"));
  BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"), this);
  BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
  BitBtnCancel = new QPushButton(QStringLiteral("닫기[Esc]"), this);
  BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
  // Auto default would let Enter in the reason box press one of the buttons.
  for (QPushButton* b : {BitBtnOK, BitBtnCancel}) {
    b->setAutoDefault(false);
    b->setMinimumSize(100, 30);
  }

  auto* options = new QHBoxLayout;
  options->addWidget(RadioButtonS1);
  options->addWidget(RadioButtonS2);
  options->addStretch();
  QVBoxLayout* layout = fixedLayout();
  layout->addWidget(label);
  layout->addLayout(options);
  layout->addWidget(xEditStat);
  layout->addWidget(LabelMess);
  addButtonRow(layout, BitBtnOK, BitBtnCancel);

  // clicked also comes for an option that is already chosen, so a second click brings its caption
  // back after the text was edited.
  for (QRadioButton* b : {RadioButtonS1, RadioButtonS2})
    connect(b, &QRadioButton::clicked, this, [this, b] {
      xEditStat->SetText(b->text());
      xEditStat->setFocus();
    });
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormKVECashCancel::FormShow() {
  xEditStat->SetText(QString());
  readPosition(300, 360);
  xEditStat->setFocus();
}

// The length counts bytes: "거래" has 4 and passes, a single syllable has 2 and is refused. A
// character that cannot be stored refuses the text at any length, and its message goes first.
void TFormKVECashCancel::OkClick() {
  const QString reason = xEditStat->Text().trimmed();
  const QString bad = cp949::unencodable(reason);
  if (ByteLength(reason) > 3 && bad.isEmpty()) {
    Reason = reason;
    accept();
    return;
  }
  LabelMess->setText(bad.isEmpty() ? QStringLiteral("취소사유를 한글로 2글자 이상 입력하세요")
                                   : QStringLiteral("저장할 수 없는 글자가 있습니다: ") + bad);
  // The refused text stays selected, so typing replaces it at once.
  xEditStat->setFocus();
  xEditStat->selectAll();
}
