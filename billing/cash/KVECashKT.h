#pragma once
// TFormKVECashKT, " 현금영수증": the approval window. Page " 1.현금영수증 발행" lists
// the receipts to send (neither approved nor cancelled; only the register's selected
// ones while it has a selection) and sends them with "KT로 전송[F5]": first the
// network cancels of requests the library cancelled itself, then every pending
// receipt (CashSend.h). Page " 2.현금영수증 로그인 및 가맹점등록 " keeps the
// merchant's business registration number (shared by all workstations) and checks it
// with the approval service. Page " 3.이용안내 " has notes on cash receipts.
//
// Created per use by the register and shown modally; its data set of its own on
// KVECASH.DBF is opened at each show and closed when it closes. While a send runs the
// window cannot be closed (Esc, "닫기[Esc]" and the close box wait for its end). When
// the approval library is not available on this system, the send and the merchant
// check tell the user so and change nothing.

#include "core/data/DataSet.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class CashApprovalLibrary;
class CashReceiptModel;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QMenu;
class TxEdit;

class TFormKVECashKT : public QDialog {
  Q_OBJECT

 public:
  explicit TFormKVECashKT(QWidget* parent = nullptr);
  ~TFormKVECashKT() override;

  // Set before showing: the register's selection and a list narrowing.
  QString SelectionCode;
  int SelectedCount = 0;
  QString FilterText;
  int FilterCount = 0;
  // Called when the window closes (the register refreshes its list).
  std::function<void()> OnClosed;

  QString DataFolder;
  QString MerchantDigits;
  int OkCount = 0;
  int FailCount = 0;
  int BusyCount = 0;

  void ApplySendFilter();
  void SendClick();          // "KT로 전송[F5]"
  void LoadMerchantNo();
  void SaveMerchantNoClick();  // "회원정보저장"
  void CheckMerchantClick();   // "가맹점등록 확인"
  bool sending() const { return sending_; }
  DataSet& table() { return table_; }

  QTabWidget* PageControl1 = nullptr;
  QLabel* LabelQuery = nullptr;
  QLabel* LabelCount = nullptr;
  QTableView* DBGrid1 = nullptr;
  QMenu* PopupMenuGrid = nullptr;
  QPushButton* SpeedButtonSend = nullptr;
  QPushButton* BitBtnExit = nullptr;
  TxEdit* xEditECashNo = nullptr;
  QPushButton* SpeedButtonCheck = nullptr;
  QLabel* LabelMsg = nullptr;
  QPushButton* SpeedButtonLoginRep = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FormShow();
  void showRows();
  QPushButton* exitButton(QWidget* page);

  DataSet table_;
  CashReceiptModel* model_ = nullptr;
  bool shown_ = false;
  bool sending_ = false;
  bool closed_ = false;
};
