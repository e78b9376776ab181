#pragma once
// The frame of the dialogs that show records in a grid to choose one from (the quick
// searches, the duplicates check): a list dialog (ListDialog.h) with the buttons OK
// and Cancel and the chosen record. At the first close, whichever way it comes,
// FormClose() stores what the dialog keeps and lets go of its table; a close without
// OK leaves no choice (RecNo 0, and clearChoice() for the member's own outputs).

#include "core/ui/ListDialog.h"

#include <cstdint>

class QLabel;
class QLayout;
class QPushButton;

class GridChoiceDialog : public ListDialog {
  Q_OBJECT

 public:
  // Output after an OK close: the chosen record number (0 none).
  std::uint32_t RecNo = 0;

  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

  // Takes the grid's current record (OK, F12, a double click).
  virtual void ChooseRecord() = 0;

 protected:
  using ListDialog::ListDialog;

  // BitBtnOK (runs ChooseRecord) and BitBtnCancel (rejects), both at least minWidth
  // by 30 pixels (0: the buttons' own size).
  void makeButtons(const QString& okText, const QString& cancelText, int minWidth);
  // The quick searches' frame: the row of search boxes on top, the grid below, and
  // the result line with OK and Cancel at the bottom.
  void layOutSearch(QLayout* top, QLabel* result);

  virtual void FormClose() = 0;
  virtual void clearChoice() {}

  void done(int result) override;

 private:
  bool closing_ = false;
};
