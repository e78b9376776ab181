#pragma once
// TFormKVECashCancel, " 현금영수증 승인취소": asks the reason of an approval cancel.
// The options fill the reason box with their caption; "확인[F12]" takes the trimmed
// text when it has more than 3 bytes (at least two Korean syllables), otherwise the
// message line asks again. "닫기[Esc]" closes without a reason.

#include "billing/cash/CashDialog.h"

#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;
class TxEdit;

class TFormKVECashCancel : public CashDialog {
  Q_OBJECT

 public:
  explicit TFormKVECashCancel(QWidget* parent = nullptr);

  // The reason after an OK close.
  QString Reason;

  void OkClick();

  TxEdit* xEditStat = nullptr;
  QRadioButton* RadioButtonS1 = nullptr;
  QRadioButton* RadioButtonS2 = nullptr;
  QLabel* LabelMess = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 protected:
  void FormShow() override;
  void Confirm() override { OkClick(); }
};
