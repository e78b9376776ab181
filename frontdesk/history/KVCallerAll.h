#pragma once
// TFormKVCallerAll, " CID 수신내역": every call of both call logs in one list, the
// older log KVCID.DBF first, the newest call at the bottom (CallHistoryModel: the
// scroll bar stands for every call of both logs, and only the rows shown are read,
// so the oldest call of a log of any size is one Ctrl+Home away). Keys: F3 open the caller's record, F4
// delete the call, F5 bulk delete of the older log, F6 re-check callers not found,
// F7 save the list as an .xlsx workbook, Esc close.
//
// The caller-ID log window opens it modally:
//   TFormKVCallerAll w(this);
//   w.OnShowCustomer = OnShowCustomer;  w.OnLookupCaller = OnLookupCaller;
//   w.AreaCodeOption = settings().ADDNO;
//   w.exec();
// A hidden instance is also created at start-up and never shown.

#include "frontdesk/history/CallHistoryWindow.h"
#include "frontdesk/calllog/CallerLib.h"

class QPushButton;

class TFormKVCallerAll : public CallHistoryWindow {
  Q_OBJECT
 public:
  explicit TFormKVCallerAll(QWidget* parent = nullptr);

  ShowCustomerHook OnShowCustomer;
  LookupCallerHook OnLookupCaller;
  QString AreaCodeOption;

  void ApplyRights();
  void SetupGrid();
  // Opens both logs and lists every call; the call last acted on is selected again
  // when it is still listed, else the newest call.
  void LoadCallGrid();

  // The commands (each does nothing while its button is disabled).
  void ShowCustomerClick();   // F3
  void DeleteCallClick();     // F4
  void BulkDeleteClick();     // F5
  void RecheckCustomers();    // F6
  void ExportExcel();         // F7

  QPushButton* BitBtnShow = nullptr;     // "고객정보[F3]"
  QPushButton* BitBtnDelete = nullptr;   // "자료삭제[F4]"
  QPushButton* BitBtnComp = nullptr;     // "일괄삭제[F5]"
  QPushButton* BitBtnScan = nullptr;     // "고객정보재확인[F6]"
  QPushButton* BitBtnExcel = nullptr;    // "엑셀로 저장[F7]"
  QPushButton* BitBtnExit = nullptr;     // "창닫기[Esc]"

  // Opens the bulk delete window modally on the older log (tests replace it).
  std::function<void()> RunBulkDelete;

 protected:
  void firstShow() override;
  // Closes both logs too: the next show opens and lists them afresh.
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void rememberRow(int row);

  CallRef lastRef_{CallLogKind::Current, 0};  // the row last acted on
  bool busy_ = false;  // a re-check is running: keys and double clicks wait
};
