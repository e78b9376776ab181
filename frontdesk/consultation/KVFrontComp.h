#pragma once
// TFormKVFrontComp, " 일괄삭제": deletes every consultation of a range of
// consultation dates from the register's table, in the register's current view (its
// filter), without asking. Only a stop tells the user anything: a lock held by
// another workstation ends the run with the engine's message and the number of
// entries deleted until then.

#include <QDialog>
#include <QString>

class DataSet;
class QPushButton;
class TxEdit;

namespace kvfrontcomp {

struct Outcome {
  int deleted = 0;
  bool stopped = false;  // a record could not be deleted; message says why
  QString message;
};

// Deletes the records of the DataSet's view whose KVFRONT01 lies from `from` to `to`
// (dates "YYYY.MM.DD"), walking the KVFRONT01 order from the first key at or after
// `from`. The DataSet's order is restored afterwards, also after a stop.
Outcome deleteRange(DataSet& table, const QString& from, const QString& to);

// Empty when both dates are complete; otherwise the message.
QString rangeProblem(const QString& from, const QString& to);

}  // namespace kvfrontcomp

class TFormKVFrontComp : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVFrontComp(QWidget* parent = nullptr);

  DataSet* Table = nullptr;

  TxEdit* xEditFrom = nullptr;
  TxEdit* xEditTo = nullptr;
  QPushButton* BitBtnOK = nullptr;      // "확인[F12]"
  QPushButton* BitBtnCancel = nullptr;  // "취소[Esc]"

  // What the last OK did.
  kvfrontcomp::Outcome LastOutcome;

  // "확인[F12]": deletes the range and closes with OK (an incomplete date is refused).
  void OkClick();
  // Leaving the from field: the to field takes the from date while it is empty.
  void FromExit();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
