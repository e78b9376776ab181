#pragma once
// Progress window without a cancel button. A count is shown only for totals above 100.

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QProgressBar;

class TFormProgress : public QDialog {
  Q_OBJECT
 public:
  explicit TFormProgress(QWidget* parent = nullptr);

  // Lets pending events run, then moves the bar to n (and shows n for totals above 100).
  void SetProgress(int n);
  void SetTitle(const QString& text);
  // Total n; for totals of 100 or less the count is emptied.
  void SetTotal(int n);
  int total() const { return total_; }

  QGroupBox* GroupBoxData = nullptr;
  QLabel* LabelCnt = nullptr;
  QProgressBar* AdvSmoothProgressBar1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int total_ = 100;
};
