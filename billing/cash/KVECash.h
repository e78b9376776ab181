#pragma once
// TFormKVECash, " 현금영수증 관리": the register of cash receipts (KVECASH.DBF), the
// hub of the cash-receipt windows. Created hidden at start-up; reached from the main
// bar's tray menu ("현금영수증 관리").
//
// Each showing opens the table in the stored order (KVSTRING.INI [KVECASH] SORT) at
// the last record and draws a new selection code; each closing stores the order, the
// grid layout and the position and closes the table.
//
// Commands (a key works while its button is enabled; Esc always closes):
//   F2 "신규입력[F2]"  entry dialog, new receipt      F3 "자료수정[F3]" (double click)
//   F5 "검색[F5]"       quick search                  F6 "정렬[F6]"     sort dialog
//   F7 "현금영수증 인쇄[F7]" receipt or A4 print of the selected (else current) records
//   "KT 현금영수증" approval window; "개인이력" issue history; "환경설정" settings
//   Space in the grid selects or unselects the current record and moves on.
// Pop-up menu of the grid: approval cancel (Ctrl+A), delete (Ctrl+D), the period and
// per-customer reports, font, layout reset.
//
// Rows of "승인취소" are written red, of "승인실패" blue (light yellow while selected).
//
// Every command on the current receipt reads it from the table first, so it acts on
// what is stored, whatever another window or workstation wrote since the row was
// read. While the register is shown it looks for changes of the table every
// kWatchMs and shows rows changed, added or deleted elsewhere.

#include "billing/cash/KVECashData.h"
#include "core/data/DataSet.h"
#include "engine/xbase/Table.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class CashReceiptModel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;

class TFormKVECash : public QWidget {
  Q_OBJECT

 public:
  explicit TFormKVECash(QWidget* parent = nullptr);
  ~TFormKVECash() override;

  QString DataFolder;
  QString SelectionCode;
  int SelectedCount = 0;
  // The customer look-up handed to the entry dialog (nothing assigns it yet).
  CustomerInfoHook OnGetCustomerInfo;
  // Shows the issue history of a customer (name, customer number as stored); set by
  // whoever owns both windows. Empty: "개인이력" does nothing.
  std::function<void(const QString& name, const QString& customerNo)> ShowIssueHistory;

  // Shows the register (the tray menu's entry).
  void ShowRegister();

  // The commands.
  void NewRecord();        // F2
  void EditRecord();       // F3
  void SearchRecord();     // F5
  void SortRecords();      // F6
  void PrintReceipts();    // F7
  void OpenApproval();     // "KT 현금영수증"
  void OpenHistory();      // "개인이력"
  void OpenSettings();     // "환경설정"
  void ToggleSelection();  // Space
  void CancelApproval();   // Ctrl+A
  void DeleteRecord();     // Ctrl+D
  void PeriodReport();
  void CustomerReport();
  void ApplyRights();
  void Refresh();          // rows read again, the current record kept
  // Shows what changed in the table since the rows were read or last checked (the
  // watch timer calls it; while a dialog is open it waits for the next turn).
  void CheckForChanges();
  static constexpr int kWatchMs = 1500;

  DataSet& table() { return table_; }
  CashReceiptModel* model() const { return model_; }
  // The record of the grid's current row (0: none).
  std::uint32_t currentRecord() const;
  void GoToRecord(std::uint32_t recno);
  QString counterText() const;

  QTableView* DBGrid1 = nullptr;
  QLabel* StaticTextRec = nullptr;
  QMenu* PopupMenuGrid = nullptr;
  QAction* PopUpCancel = nullptr;
  QAction* PopUpDele = nullptr;
  QAction* PopUpList1 = nullptr;
  QAction* PopUpList2 = nullptr;
  QAction* PopUpFont = nullptr;
  QAction* PopUpReset = nullptr;
  QPushButton* SpeedButtonAdd = nullptr;
  QPushButton* SpeedButtonRep = nullptr;
  QPushButton* SpeedButtonSek = nullptr;
  QPushButton* SpeedButtonSrt = nullptr;
  QPushButton* SpeedButtonPrt = nullptr;
  QPushButton* SpeedButtonExt = nullptr;
  QPushButton* SpeedButtonKTCash = nullptr;
  QPushButton* SpeedButtonPri = nullptr;
  QPushButton* SpeedButtonSet = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FormShow();
  void FormClose();
  bool handleKey(QKeyEvent* e, bool inGrid);
  void readRows(std::uint32_t current);
  void ColourSortColumn();
  void ShowRecordCount();
  bool syncTable();
  bool currentAsStored();
  void runReport(bool perCustomer);

  DataSet table_;
  CashReceiptModel* model_ = nullptr;
  bool moving_ = false;
  QTimer* watch_ = nullptr;
  xbase::ChangeMark mark_;
};
