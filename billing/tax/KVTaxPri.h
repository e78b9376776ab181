#pragma once
// TFormKVTaxPri, " 개별 발행이력": every tax document issued to one business number,
// in issue-date order, with an export of the list to Excel. Created hidden at start-up;
// the register sets PartyName and BusinessNumber, shows it and calls LoadHistory().

#include "core/data/DataSet.h"
#include "core/ui/RecordNavigator.h"

#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TaxListModel;

class TFormKVTaxPri : public QWidget {
  Q_OBJECT
 public:
  explicit TFormKVTaxPri(QWidget* parent = nullptr);
  ~TFormKVTaxPri() override;

  QString PartyName;       // KVTAX05 of the register's document
  QString BusinessNumber;  // KVTAX04 as stored (12 characters)

  // Lists the documents of BusinessNumber (the table is opened when the window shows).
  void LoadHistory();
  // "&1. 엑셀로 저장하기": the list into TFormDBF2Excel.
  void ExportToExcel();

  QTableView* DBGrid1 = nullptr;
  QLabel* StaticTextRec = nullptr;
  RecordNavigator DBNavigatorMaster;
  QPushButton* BitBtnExit = nullptr;  // "확인[Esc]"
  QMenu* PopupMenuGrid = nullptr;

  DataSet& table() { return table_; }
  TaxListModel* model() const { return model_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormShow();
  void FormClose();
  void move(int row);

  DataSet table_;
  TaxListModel* model_ = nullptr;
};
