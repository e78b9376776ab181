#pragma once
// What the two number-change dialogs (TFormChangeNo, TFormChangeNoAuto) share: the
// present number (read-only "변경전"), the new number ("변경후"), the result line and
// the buttons "확인[F12]" and "취소[Esc]". OK is refused, with the reason in the result
// line, while the new number cannot be used; otherwise the dialog closes with
// NewNumber right-aligned in 10. Background colour and placement come from the
// settings; the placement is written back under the dialog's key on close.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TxEdit;

class TFormChangeNoBase : public QDialog {
  Q_OBJECT
 public:
  QString CurrentNumber;  // input
  QString NewNumber;      // result: trimmed and right-aligned in 10

  TxEdit* xEditBNo = nullptr;
  TxEdit* xEditANo = nullptr;
  QLabel* LabelResult = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 public slots:
  void done(int r) override;

 protected:
  TFormChangeNoBase(const QString& caption, const QString& positionKey, QWidget* parent);
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Extra work of the dialog on show and on close.
  virtual void formShow() {}
  virtual void formClose() {}
  // Empty when the typed number can be taken; otherwise the message for the result line.
  virtual QString checkNumber(const QString& typed);
  // Called when OK is accepted, before the dialog closes.
  virtual void takeResults() {}
  QLabel* caption(const QString& text, int x, int y, int w);

 private:
  void okClicked();
  QString positionKey_;
  bool shown_ = false;
};
