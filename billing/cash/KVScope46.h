#pragma once
// TFormKVScope46, " 범위설정": the range of the cash-receipt reports. The user picks
// a day, a month or a period of issue dates, which receipts (all, not approved,
// approved) and at most one narrowing (identity, item or customer number, prefilled
// from the register's current record). "설정[F12]" checks the dates and closes with
// the outputs in Range; "취소[Esc]" closes with mode 0.

#include "billing/cash/CashReports.h"

#include "billing/cash/CashDialog.h"

#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TxEdit;

class TFormKVScope46 : public CashDialog {
  Q_OBJECT

 public:
  explicit TFormKVScope46(QWidget* parent = nullptr);

  // Inputs: the register's current record.
  QString Identity;
  QString Item;
  QString CustomerNo;
  // Outputs.
  cash::ReportRange Range;

  void SetClick();  // "설정[F12]"
  void chooseDateMode(int mode);  // 1 day, 2 month, 3 period

  QRadioButton* RadioDay = nullptr;
  QRadioButton* RadioMonth = nullptr;
  QRadioButton* RadioPeriod = nullptr;
  TxEdit* xEditDay = nullptr;
  TxEdit* xEditMonth = nullptr;
  TxEdit* xEditFrom = nullptr;
  TxEdit* xEditTo = nullptr;
  QRadioButton* RadioAll = nullptr;
  QRadioButton* RadioNotIssued = nullptr;
  QRadioButton* RadioIssued = nullptr;
  QRadioButton* RadioNoNarrowing = nullptr;
  QRadioButton* RadioIdentity = nullptr;
  QRadioButton* RadioItem = nullptr;
  QRadioButton* RadioCustomer = nullptr;
  TxEdit* xEditIdentity = nullptr;
  TxEdit* xEditItem = nullptr;
  TxEdit* xEditCustomer = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 protected:
  void FormShow() override;
  void Confirm() override { SetClick(); }
  void done(int result) override;

 private:
  int dateMode() const;
};
