#pragma once
// TFormKVECashData, " 현금영수증 거래내역": enters a new cash transaction (mode
// "신규") or changes the register's current one (any other mode, "수정"), on the
// register's data set. The logic lives in CashReceiptEntry.h; the dialog fills its
// boxes, asks the user and calls it.
//
// Keys: F12 "자료저장[F12]", Esc "저장취소[Esc]" (closes without writing). Returns OK
// only after a save; the data set is then on the record written. Leaving the supply
// or VAT box proposes their sum as the total; leaving the identity box proposes the
// kind. A receipt that is approved, cancelled or waiting to be cancelled shows its
// identity, kind and amounts read-only.

#include "billing/cash/CashDialog.h"
#include "core/data/RecordSnapshot.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class DataSet;
class QComboBox;
class QLabel;
class QPushButton;
class TxEdit;

// The register's customer look-up: fourteen texts out; true when it delivered data.
// The dialog uses the 1st (customer number), 5th (name), 13th (kind) and 14th
// (identity number).
using CustomerInfoHook = std::function<bool(std::array<QString, 14>& out)>;

class TFormKVECashData : public CashDialog {
  Q_OBJECT

 public:
  TFormKVECashData(const QString& mode, DataSet* table, CustomerInfoHook customerInfo, QWidget* parent = nullptr);

  // The commands, as the buttons run them.
  void SaveClick();           // "자료저장[F12]"
  void CopyFromReceipt();     // "현금영수증 발행내역"
  void CopyFromCustomer();    // "사업자 정보"
  void ProposeTotal();        // leaving supply or VAT
  void ProposeKind();         // leaving the identity
  void NextDocumentNo();

  bool fieldsFixed() const { return fixed_; }
  std::uint32_t savedRecord() const { return saved_; }

  TxEdit* xEditEC02 = nullptr;
  TxEdit* xEditEC18 = nullptr;
  TxEdit* xEditEC04 = nullptr;
  QComboBox* ComboBoxEC03 = nullptr;
  TxEdit* xEditEC17 = nullptr;
  TxEdit* xEditEC06 = nullptr;
  TxEdit* xEditEC07 = nullptr;
  TxEdit* xEditEC09 = nullptr;
  TxEdit* xEditEC15 = nullptr;
  TxEdit* xEditEC14 = nullptr;
  QLabel* StaticTextEC14 = nullptr;
  QLabel* LabelFixed = nullptr;
  QPushButton* SpeedButtonGet2Tax = nullptr;
  QPushButton* SpeedButtonGet2Pri = nullptr;
  QPushButton* BitBtnSaveOk = nullptr;
  QPushButton* BitBtnClose = nullptr;

 protected:
  void FormShow() override;
  void Confirm() override { SaveClick(); }

 private:
  void setFixed(bool fixed);
  void focusField(const QString& field);
  TxEdit* editOf(const QString& field) const;

  QString mode_;
  DataSet* table_;
  CustomerInfoHook customerInfo_;
  std::uint32_t recno_ = 0;  // the record being changed ("수정")
  RecordSnapshot loaded_;    // that record as loaded
  std::uint32_t saved_ = 0;
  bool fixed_ = false;
};
