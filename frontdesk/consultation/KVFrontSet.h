#pragma once
// TFormKVFrontSet, " 환경설정": the print form of the consultation register's report
// (RFORM of <program>\LOG\KVFRONT.INI: "1" six lines per entry, "2" two lines).
// Saving writes the choice ("" when neither is chosen); the register reads it again
// after OK.

#include <QDialog>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TFormKVFrontSet : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVFrontSet(QWidget* parent = nullptr);

  QTabWidget* PageControl1 = nullptr;
  QRadioButton* RadioForm1 = nullptr;
  QRadioButton* RadioForm2 = nullptr;
  QPushButton* BitBtnSave = nullptr;    // "저장[F12]"
  QPushButton* BitBtnCancel = nullptr;  // "취소[Esc]"

  // "저장[F12]": writes RFORM and closes with OK.
  void SaveClick();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QButtonGroup* group_ = nullptr;
};
