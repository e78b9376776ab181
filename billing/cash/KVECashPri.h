#pragma once
// TFormKVECashPri, " 개별 발행이력": the cash receipts of one customer number, in
// issue-date order, in a data set of its own on KVECASH.DBF. Created hidden at start-up;
// the register's "개인이력" hands it a name and a customer number, shows it and calls
// ApplyHistoryFilter. Its grid's pop-up menu saves the list as an Excel workbook,
// chooses the font and resets the column layout. "확인[Esc]" closes (hides) it.

#include "core/data/DataSet.h"

#include <QString>
#include <QWidget>

class CashReceiptModel;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

class TFormKVECashPri : public QWidget {
  Q_OBJECT

 public:
  explicit TFormKVECashPri(QWidget* parent = nullptr);
  ~TFormKVECashPri() override;

  // Set by the register before ApplyHistoryFilter.
  QString CustomerName;
  QString CustomerNo;

  void ApplyHistoryFilter();
  void ExportToExcel();
  DataSet& table() { return table_; }
  CashReceiptModel* model() const { return model_; }

  QTableView* DBGrid1 = nullptr;
  QLabel* StaticTextRec = nullptr;
  QMenu* PopupMenuGrid = nullptr;
  QPushButton* BitBtnExit = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FormShow();
  void FormClose();
  void goRow(int row);

  DataSet table_;
  CashReceiptModel* model_ = nullptr;
};
