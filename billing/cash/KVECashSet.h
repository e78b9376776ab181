#pragma once
// TFormKVECashSet, " 현금영수증 환경설정": the cash-receipt settings of the
// workstation (CashSettings.h): the receipt form, the receipt printer with a test page,
// the item text and the issuer's data. "저장[F12]" writes all fifteen keys and closes;
// "취소[Esc]" closes without writing. "양식변경" opens sys\KVPRT#56.TXT of the data
// folder in the desktop's text editor when it exists; "시험인쇄" saves, then prints the
// printer's test page on the chosen port (whatever the receipt-printer box says).

#include "billing/cash/CashDialog.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TxEdit;
struct ECashDialogValues;

class TFormKVECashSet : public CashDialog {
  Q_OBJECT

 public:
  explicit TFormKVECashSet(QWidget* parent = nullptr);

  QString DataFolder;

  // The commands, as the buttons run them.
  bool SaveSettings();       // writes the keys; false when the file could not be written
  void SaveClick();          // "저장[F12]"
  void ChangeFormClick();    // "양식변경"
  void TestPrintClick();     // "시험인쇄"
  void CheckBusinessNo();    // leaving the registration number

  QTabWidget* PageControl1 = nullptr;
  QComboBox* ComboBoxCForm = nullptr;
  QCheckBox* CheckBoxPR1on = nullptr;
  QComboBox* ComboBoxP1Name = nullptr;
  QComboBox* ComboBoxP1Port = nullptr;
  QComboBox* ComboBoxP1Baud = nullptr;
  QCheckBox* CheckBoxCPum = nullptr;
  TxEdit* xEditCPum = nullptr;
  QPushButton* SpeedButtonAChange = nullptr;
  QPushButton* SpeedButtonTest1 = nullptr;
  TxEdit* xEditFrNo = nullptr;
  TxEdit* xEditFrComp = nullptr;
  TxEdit* xEditFrName = nullptr;
  TxEdit* xEditFrAddr1 = nullptr;
  TxEdit* xEditFrAddr2 = nullptr;
  TxEdit* xEditFrUp = nullptr;
  TxEdit* xEditFrJong = nullptr;
  TxEdit* xEditFrTel1 = nullptr;
  TxEdit* xEditFrTel2 = nullptr;
  QLabel* LabelMsg = nullptr;
  QPushButton* BitBtnOk = nullptr;
  QPushButton* BitBtnExit = nullptr;

 protected:
  void FormShow() override;
  void Confirm() override { SaveClick(); }

 private:
  ECashDialogValues values() const;
};
