#pragma once
// TFormKVGetDateTime, " 날짜/시간 입력": a date and a time for a line of order entry.
// "확인[F12]" closes with OK when the date is a date ("YYYY.MM.DD") and the time a
// time ("HH:MM", up to 24:00), or when both are left blank (the line's time is then
// cleared); anything else is refused in the dialog's message line. "취소[Esc]"
// closes with Cancel. Position key KVGetDateTime.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TxEdit;

class TFormKVGetDateTime : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVGetDateTime(QWidget* parent = nullptr);

  // Inputs, set before the dialog is shown.
  QString DateIn;
  QString TimeIn;
  // Results after OK (both empty when the boxes were left blank).
  QString DateOut;
  QString TimeOut;

  TxEdit* xEditDate = nullptr;
  TxEdit* xEditTime = nullptr;
  QLabel* LabelMsg = nullptr;
  QPushButton* BitBtnOk = nullptr;
  QPushButton* BitBtnCancel = nullptr;

  void accept() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;
};

// Shows the dialog with the date and time given; true on OK with the results.
bool GetDateTime(QWidget* parent, const QString& dateIn, const QString& timeIn, QString& dateOut, QString& timeOut);
