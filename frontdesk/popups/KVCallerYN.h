#pragma once
// TFormKVCallerYN, " 자동닫기-확인": on a live call of a known caller while working
// windows are open (AUTGO), or from the log window's 자동닫기 test, it asks whether to
// close every working window and go to the caller's record.
//
// Yes: the call shown at that moment is taken; every modal dialog is cancelled; then,
// once the work that ran under those dialogs has returned (no nested event loop, no
// modal dialog, no RunningWork held: RunningWork.h), every other window is closed
// with its own close handling (hidden ones too) except the main bar, the caller-ID
// log window and this window, and the call taken at Yes is opened - not one that
// arrived while the work was finishing. No only closes this window.

#include "frontdesk/calllog/CallerLib.h"
#include "frontdesk/calllog/KVCallerMain.h"

#include <QWidget>
#include <optional>

class QPlainTextEdit;
class QPushButton;

class TFormKVCallerYN : public QWidget {
  Q_OBJECT
 public:
  explicit TFormKVCallerYN(QWidget* parent = nullptr);

  ShowCustomerHook OnShowCustomer;
  QString CallCustomerNumber, CallMode, CallLine, CallSerial;

  // Fills the window from the request and shows it.
  void Offer(const AutoCloseRequest& request);
  void AdvSmoothButtonYesClick();
  void AdvSmoothButtonNoClick();
  // Yes was pressed and the windows still wait for running work to return.
  bool closePending() const { return pending_.has_value(); }

  // The name a window is known by here: its object name in capitals, a class-style
  // leading "T" of "TFORM..." dropped ("TFormMainQuorvela" is "FORMMAINQUORVELA").
  static QString formName(const QWidget* window);
  // The windows Yes would close now (every top-level window but the kept ones).
  static bool closedByYes(const QWidget* window);

  QPlainTextEdit* MemoCID2 = nullptr;
  QPushButton* AdvSmoothButtonYes = nullptr;
  QPushButton* AdvSmoothButtonNo = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Call {
    ShowCustomerHook open;
    QString customerNo, mode, line, serial;
  };
  void closeWhenQuiet();
  void closeWorkingWindows();
  std::optional<Call> pending_;
};
