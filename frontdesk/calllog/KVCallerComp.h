#pragma once
// TFormKVCallerComp, " 일괄삭제": deletes the calls of a date range from one call
// log (CallLogPurge.h for the rules). TableChoice "T" is the current log KVCIDT.DBF
// (the caller-ID log window's choice), any other value the older log KVCID.DBF (the
// all-calls window passes "A"). F12 "확인[F12]" deletes and closes; a range that
// cannot be used is told and nothing is deleted, the window stays. Esc closes.
// The opener reloads its own list afterwards.

#include "frontdesk/calllog/CallLogPurge.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QPushButton;
class TxEdit;

class TFormKVCallerComp : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVCallerComp(QWidget* parent = nullptr);

  QString TableChoice;
  QString DataFolder;  // empty: GetDataFolder() on show

  // Leaving the start date: a blank end date takes the start date.
  void xEditFromExit();
  // F12: deletes the range and closes (see above).
  void BitBtnOKClick();
  // What the last F12 did.
  const PurgeResult& lastResult() const { return result_; }

  QGroupBox* GroupBoxRange = nullptr;  // "수신일자 범위지정"
  TxEdit* xEditFrom = nullptr;         // "시작일자"
  TxEdit* xEditTo = nullptr;           // "종료일자"
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  PurgeResult result_;
};
