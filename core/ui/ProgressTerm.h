#pragma once
// Progress window with a counter and a cancel button. The caller shows it
// modeless, sets title, counter and total, calls StepProgress (or SetProgress) per
// item and stops when Cancelled is set; then closes and deletes it. Cancelled is set
// by the cancel button, and by a step taken once the program is ending.

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TFormProgressTerm : public QDialog {
  Q_OBJECT
 public:
  explicit TFormProgressTerm(QWidget* parent = nullptr);

  int Counter = 0;
  bool Cancelled = false;

  // Counter + 1, shown as "counter / total"; lets pending events run.
  void StepProgress();
  // Bar at n, shown as "n / total"; lets pending events run.
  void SetProgress(int n);
  void SetTitle(const QString& text);
  void SetTotal(int n);
  // The next StepProgress shows n + 1.
  void SetCounter(int n);
  int total() const { return total_; }

  QGroupBox* GroupBoxData = nullptr;
  QLabel* LabelCnt = nullptr;
  QProgressBar* AdvSmoothProgressBar1 = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BitBtnCancelClick();
  void showPosition(int n);
  int total_ = 100;
};
