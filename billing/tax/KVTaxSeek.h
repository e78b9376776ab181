#pragma once
// TFormKVTaxSeek, " 빠른검색": finds a tax document by a fragment of its search key
// (number, business number, trade name), by its issue date, or by its party code typed
// after "/", and hands the chosen document back: the register moves to it, the editor
// copies its party. It opens KVTAX.DBF on its own; the caller's range filter, when
// given, limits the search.
//
//   TFormKVTaxSeek seek(this);
//   seek.FilterCount = FilterCount;  seek.FilterText = FilterText;
//   if (seek.exec() == QDialog::Accepted) go to seek.ChosenRecord;

#include "billing/tax/TaxSearch.h"
#include "core/data/DataSet.h"
#include "core/ui/GridChoiceDialog.h"

#include <QString>

#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TaxListModel;
class TxEdit;

// The party of a chosen document, as the editor copies it.
struct TaxParty {
  QString partyKind;        // KVTAX22
  QString partyCode;        // KVTAX03 as stored
  QString businessNo;       // KVTAX04 as stored
  QString subWorkplace;     // KVTAX34 as stored
  QString tradeName, representative, address1, address2, businessType, businessItem;  // trimmed
  QString remark1, remark2, contact, mobile, email;                                     // trimmed
};

class TFormKVTaxSeek : public GridChoiceDialog {
  Q_OBJECT
 public:
  explicit TFormKVTaxSeek(QWidget* parent = nullptr);
  ~TFormKVTaxSeek() override;

  // Given.
  int FilterCount = 0;
  QString FilterText;
  // Results: the chosen document (RecNo) and its party.
  std::uint32_t& ChosenRecord = RecNo;
  TaxParty ChosenParty;

  QGroupBox* GroupBoxData = nullptr;   // "찾을 자료는[F8]"
  TxEdit* xEditData = nullptr;
  QPushButton* SpeedButtonFind = nullptr;  // "▷"
  QLabel* LabelRet = nullptr;
  QGroupBox* GroupBoxField = nullptr;  // "검색항목[ALT+?]"
  QRadioButton* RadioButtonR0 = nullptr;
  QRadioButton* RadioButtonR1 = nullptr;

  DataSet& table() { return table_; }
  TaxListModel* model() const { return model_; }

  // Enter in the box or "▷".
  void Search();
  // "선택[F12]": takes the current document and closes with OK.
  void ChooseRecord() override;

 protected:
  void FormShow() override;
  void FormClose() override;
  void clearChoice() override { ChosenParty = TaxParty{}; }
  bool handleKey(QKeyEvent* event, QObject* target) override;

 private:
  void chooseField(int field);
  void focusBox();
  void reloadList(std::uint32_t recno);
  std::uint32_t currentRecord() const;
  std::string baseFilter() const;

  DataSet table_;
  TaxListModel* model_ = nullptr;
  bool opened_ = false;
};
