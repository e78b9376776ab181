#pragma once
// TFormExcel2Stat, " 엑셀자료저장": how an import treats data already in the table.
// ImportMode is "stop" until a choice is confirmed with 선택[F12]: "skip" (rows
// already present are left out, the first choice), "over" (they are overwritten) or
// "init" (the table is emptied first).
//
//   TFormExcel2Stat w(this);
//   w.exec();
//   if (w.ImportMode != "stop") ...

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;

class TFormExcel2Stat : public QDialog {
  Q_OBJECT
 public:
  explicit TFormExcel2Stat(QWidget* parent = nullptr);

  QString ImportMode = QStringLiteral("stop");

  QLabel* Label1 = nullptr;
  QRadioButton* RadioSkip = nullptr;
  QRadioButton* RadioOver = nullptr;
  QRadioButton* RadioInit = nullptr;
  QPushButton* SpeedButtonOk = nullptr;
  QPushButton* SpeedButtonCancel = nullptr;

  // 선택[F12]: takes the chosen mode and closes.
  void OkClick();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
