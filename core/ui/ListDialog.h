#pragma once
// The frame of the dialogs built around a list grid: the grid and its pop-up menu, the
// first show, and a window that sees the keys first.
//
// At the first show the window colour goes on the window and the grid's title row and
// FormShow() opens and reads. Keys: the window's own and those its controls pass on
// (SendKeysToWindow, or the window installed as their event filter) go to
// handleKey(), with the control as target (nullptr for the window itself); a key it
// uses goes no further.

#include <QDialog>

class QKeyEvent;
class QMenu;
class QTableView;

class ListDialog : public QDialog {
  Q_OBJECT

 public:
  QTableView* DBGrid1 = nullptr;
  QMenu* PopupMenuGrid = nullptr;

 protected:
  using QDialog::QDialog;

  virtual void FormShow() = 0;
  // True when the key was used.
  virtual bool handleKey(QKeyEvent* e, QObject* target) = 0;

  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool shown_ = false;
};
