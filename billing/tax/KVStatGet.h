#pragma once
// TFormKVStatGet, " 자료입력": one line of text (the register asks the linked document
// key of a linkage cancel with it). Given Title, Prompt and InitialText; Text holds the
// trimmed box text after "확인[F12]".

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class TxEdit;

class TFormKVStatGet : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVStatGet(QWidget* parent = nullptr);

  QString Title;
  QString Prompt;
  QString InitialText;
  QString Text;

  QLabel* LabelHead = nullptr;
  TxEdit* xEditText = nullptr;
  QPushButton* BitBtnOK = nullptr;  // "확인[F12]"
  QPushButton* BitBtn2 = nullptr;   // "취소[Esc]"

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;
};
