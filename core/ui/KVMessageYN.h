#pragma once
// The program's Yes/No box. Shown through MessageYesNo (core/lib/Prompter.h).
// Y answers Yes, N answers No; closing the box by its frame counts as No.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

class TFormKVMessageYN : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVMessageYN(QWidget* parent = nullptr);

  QString MessageText;

  QWidget* PanelLeft = nullptr;     // 60 pixels wide
  QLabel* LabelMessage = nullptr;
  QWidget* PanelBottom = nullptr;   // 42 pixels high
  QPushButton* AdvSmoothButtonYes = nullptr;  // accepts
  QPushButton* AdvSmoothButtonNo = nullptr;   // rejects

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormShow();
};
