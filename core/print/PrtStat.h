#pragma once
// TFormPrtStat: the printing window of a report run. It shows the job's title and the
// page being printed; "인쇄취소[F12]" (also F12) tells the user the printing was
// cancelled, sets Cancelled and hides the window. The runners test Cancelled before
// each record.

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;

class TFormPrtStat : public QDialog {
  Q_OBJECT
 public:
  explicit TFormPrtStat(const QString& jobTitle, QWidget* parent = nullptr);

  bool Cancelled = false;

  // Lets pending events run (so the cancel button works), then shows the text.
  void ShowStatus(const QString& text);
  QString statusText() const;

  QGroupBox* GroupBoxJob = nullptr;
  QLabel* LabelStatus = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void cancelPrinting();
};
