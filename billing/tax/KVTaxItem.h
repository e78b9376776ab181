#pragma once
// TFormKVTaxItem, " 거래내역": edits one tax document, its header and up to 20 rows,
// computing each row's amount and VAT and the totals as the user types. The register
// opens it modally for a new document ("신규") or its current one ("수정") and gives it
// its own two data sets; a save writes through SaveDocument (TaxDocumentStore.h) and
// leaves the header data set on the saved document.

#include "billing/tax/TaxDocumentStore.h"
#include "billing/tax/TaxHooks.h"
#include "billing/tax/TaxRowMath.h"
#include "billing/tax/TaxSettings.h"
#include "core/data/DataSet.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TxEdit;

class TFormKVTaxItem : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kRows = 20;

  explicit TFormKVTaxItem(QWidget* parent = nullptr);
  ~TFormKVTaxItem() override;

  // Given by the register before showing.
  QString Mode = QStringLiteral("신규");  // "신규" or "수정"
  DataSet* HeaderTable = nullptr;
  DataSet* LineTable = nullptr;
  TaxGetBusinessInfo OnGetBusinessInfo;
  TaxDocumentPartySaved OnDocumentPartySaved;
  TSGSet Settings;
  TaxStoreOptions StoreOptions;  // lock waits (tests shorten them)

  // Kept while open (filled with blanks to 10).
  QString OldNumber;
  QString NewNumber;

  // One row's controls.
  struct Row {
    TxEdit* date = nullptr;   // xEditDateNN
    TxEdit* name = nullptr;   // xEditNameNN
    TxEdit* spec = nullptr;   // xEditSpecNN
    TxEdit* price = nullptr;  // xEditDansNN
    TxEdit* qty = nullptr;    // xEditSueaNN
    TxEdit* unit = nullptr;   // xEditKiloNN
    TxEdit* cost = nullptr;   // xEditCostNN (read-only)
    QCheckBox* inc = nullptr; // CheckBoxCNN "포함"
    TxEdit* vat = nullptr;    // xEditBugaNN
  };
  std::array<Row, kRows> Rows;

  QGroupBox* GroupBoxHead = nullptr;
  TxEdit* xEditKVTax01 = nullptr;
  TxEdit* xEditKVTax02 = nullptr;
  QLabel* LabelKVTax02 = nullptr;  // "*발행일자" (a click opens the calendar)
  QLabel* StaticTextKVTax03 = nullptr;  // "업체번호" or "관리번호"
  TxEdit* xEditKVTax03 = nullptr;
  TxEdit* xEditKVTax04 = nullptr;
  TxEdit* xEditKVTax34 = nullptr;
  TxEdit* xEditKVTax05 = nullptr;
  TxEdit* xEditKVTax06 = nullptr;
  TxEdit* xEditKVTax07 = nullptr;
  TxEdit* xEditKVTax08 = nullptr;
  TxEdit* xEditKVTax09 = nullptr;
  TxEdit* xEditKVTax10 = nullptr;
  TxEdit* xEditKVTax19 = nullptr;
  TxEdit* xEditKVTax20 = nullptr;
  TxEdit* xEditKVTax24 = nullptr;
  TxEdit* xEditKVTax25 = nullptr;
  TxEdit* xEditKVTax26 = nullptr;
  TxEdit* xEditKVTax13 = nullptr;
  TxEdit* xEditKVTax14 = nullptr;
  TxEdit* xEditKVTax15 = nullptr;
  TxEdit* xEditKVTax16 = nullptr;
  TxEdit* xEditKVTax17 = nullptr;
  TxEdit* xEditKVTax18 = nullptr;
  QComboBox* ComboBoxKVTax21 = nullptr;
  QComboBox* ComboBoxKVTax23 = nullptr;
  QComboBox* ComboBoxKVTax29 = nullptr;
  QPushButton* SpeedButtonGet2Tax = nullptr;  // "세금계산서 발행내역"
  QPushButton* SpeedButtonGet2Pri = nullptr;  // "사업자 정보"
  QPushButton* BitBtnSaveOk = nullptr;        // "자료저장[F12]"
  QPushButton* BitBtnClose = nullptr;         // "저장취소[Esc]"
  QLabel* LabelMsg = nullptr;
  QLabel* LabelMsg2 = nullptr;

  // The next number into the number box (which takes the focus).
  void ProposeNumber();
  // Leaving a row's unit price or quantity: its amount, VAT and the totals.
  void LineAmount(int row);
  // A row's VAT (also when its tick changes), then the totals.
  void ComputeLineVat(int row);
  // The totals over the rows that are stored (those with an item).
  void ComputeTotals();
  // Leaving "합계", "이전미수" or "입금금액".
  void ComputeBalance();
  // "자료저장[F12]": checks and writes; closes with OK when written.
  bool SaveClick();
  // "세금계산서 발행내역": copies the party of a document found in the quick search.
  void CopyPartyFromDocument();
  // "사업자 정보".
  void CopyPartyFromHost();
  // Calendar for the issue date.
  void PickIssueDate();

  // The document as the boxes hold it.
  TaxDocumentInput collectInput() const;
  // The header record edited ("수정").
  std::uint32_t editedRecord() const { return editedRecno_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void build();
  void FormShow();
  void loadDocument();
  void clearRows();
  void setPartyKind(bool managementNumber);
  bool managementNumber() const;
  void checkBusinessNo(TxEdit* box, QLabel* label);
  void copyIssueDateInto(int row);
  void focusField(const TaxStoreResult& r);
  taxmath::VatRule vatRule() const;

  std::uint32_t editedRecno_ = 0;
  TaxLoaded loaded_;  // the edited document as loaded
  bool shown_ = false;
};
