#pragma once
// TFormKVECashSeek, " 빠른검색": finds a cash receipt in a data set of its own on
// KVECASH.DBF (issue-date order). The search itself is RunCashQuickSearch.
//
// Typed text, every blank removed:
//   "/number"   the customer number (KVEC14, right-aligned in 10): the first record
//               holding it is chosen at once (a filter through the literal builder:
//               the table has no tag on KVEC14);
//   otherwise   with option 1 the records whose search key (KVEC65) contains the
//               text without "-", with option 2 those whose issue date contains it;
//               one match is chosen at once, several are listed.
// The caller's narrowing (filter count above 0) stays in force under every search.
//
// Keys (the dialog sees them first): Alt+1 / Alt+2 choose the option, F12 "선택[F12]",
// F8 back to the search box, Up/Down outside the grid move one record and go to the
// grid, Enter in the box or "▷" searches, Enter or a double click in the grid chooses;
// Esc "취소[Esc]".

#include "core/data/DataSet.h"
#include "core/ui/GridChoiceDialog.h"

#include <QString>

#include <cstdint>

class CashReceiptModel;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class TxEdit;

namespace cash {

struct QuickSearchResult {
  int count = 0;       // matching records (0 for a blank search)
  QString message;     // the result line
  bool choose = false; // exactly one record found: it is chosen
};

// Runs one search on the table (its filter replaced by the search's, joined with
// `narrowing` when not empty); the table stands on the first match. A search that
// finds nothing puts the previous filter back.
QuickSearchResult RunCashQuickSearch(DataSet& table, const QString& typed, int option, const QString& narrowing);

}  // namespace cash

class TFormKVECashSeek : public GridChoiceDialog {
  Q_OBJECT

 public:
  explicit TFormKVECashSeek(QWidget* parent = nullptr);
  ~TFormKVECashSeek() override;

  // Inputs.
  int FilterCount = 0;
  QString FilterText;
  // Outputs after "선택", with RecNo.
  QString CustomerNo;   // KVEC14 as stored
  QString Name;         // KVEC15 trimmed
  QString Kind;         // KVEC03 as stored
  QString Identity;     // KVEC04 trimmed
  QString NumberKind;   // KVEC16

  void RunQuickSearch();
  void ChooseRecord() override;
  DataSet& table() { return table_; }
  CashReceiptModel* model() const { return model_; }

  TxEdit* xEditData = nullptr;
  QGroupBox* GroupSearch = nullptr;
  QPushButton* SpeedButtonGO = nullptr;
  QLabel* LabelRet = nullptr;
  QGroupBox* GroupChoice = nullptr;
  QRadioButton* RadioButtonR0 = nullptr;
  QRadioButton* RadioButtonR1 = nullptr;

 protected:
  void FormShow() override;
  void FormClose() override;
  bool handleKey(QKeyEvent* e, QObject* target) override;

 private:
  void showRows();
  void syncTable();
  void focusSearchBox();
  QString narrowing() const;

  DataSet table_;
  CashReceiptModel* model_ = nullptr;
};
