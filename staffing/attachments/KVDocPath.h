#pragma once
// TFormKVDocPath: the document folder of every workstation of the data folder
// ([KVDOC] PATH of <data>\LOG\KVDOC.INI, see DocumentFiles.h). F12 stores the folder,
// moves the documents of the old folder when the user wants them moved (saying how
// many moved) and closes with OK; Esc closes without writing.

#include <QDialog>

class QLabel;
class QPushButton;
class TxEdit;

class TFormKVDocPath : public QDialog {
  Q_OBJECT

 public:
  explicit TFormKVDocPath(QWidget* parent = nullptr);

  // "확인[F12]": writes the folder and closes with OK (false, left open, when the
  // settings file cannot be written).
  bool Confirm();
  // "위치변경": a file chosen in the wanted folder gives the folder.
  void ChooseFolder();

  QLabel* LabelServerPath = nullptr;
  TxEdit* xEditPathName = nullptr;
  QPushButton* BitBtnScan = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnClose = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  bool shown_ = false;
};
