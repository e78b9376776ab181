#pragma once
// The frame of the cash-receipt register's small dialogs (the receipt editor, the
// settings, the report range, the cancel reason):
// - at the first show the window colour goes on, then FormShow() fills the dialog and
//   reads its position (readPosition) where its layout is settled;
// - F12 without modifiers runs Confirm(), the dialog's OK command; Enter never closes
//   the dialog (it moves between the boxes);
// - at every close the position is kept under the dialog's key.

#include <QDialog>
#include <QString>

class QPushButton;
class QVBoxLayout;

class CashDialog : public QDialog {
  Q_OBJECT

 protected:
  CashDialog(const QString& positionKey, QWidget* parent);

  virtual void FormShow() = 0;
  virtual void Confirm() = 0;

  // The dialog's layout, of one size; its last row comes from addButtonRow.
  QVBoxLayout* fixedLayout();
  // The last row: left (when given), then OK and Cancel at the right.
  static void addButtonRow(QVBoxLayout* layout, QPushButton* ok, QPushButton* cancel, QWidget* left = nullptr);

  // The stored position under the dialog's key, (defaultTop, defaultLeft) without one.
  void readPosition(int defaultTop, int defaultLeft);

  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void done(int result) override;

 private:
  const QString positionKey_;
  bool shown_ = false;
};
