#pragma once
// TFormKVDMSet: the sender of the D.M labels ([DMINFO] of KVDM.INI): three address
// lines, the post code and the telephone. "자료저장[F12]" writes the five keys in one
// rewrite and closes with OK; "저장취소[Esc]" closes without writing. Placement under
// "DMSet" (defaults 250, 300).

#include <QDialog>

class QGroupBox;
class QPushButton;
class TxEdit;

class TFormKVDMSet : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVDMSet(QWidget* parent = nullptr);

  QGroupBox* GroupBoxSet = nullptr;
  TxEdit* xEditAddr1 = nullptr;
  TxEdit* xEditAddr2 = nullptr;
  TxEdit* xEditAddr3 = nullptr;
  TxEdit* xEditCall = nullptr;
  TxEdit* xEditTele = nullptr;
  QPushButton* BitBtnSave = nullptr;
  QPushButton* BitBtnCancel = nullptr;

  // Writes the five keys and closes with OK; false (window left open) when the file
  // cannot be written.
  bool SaveSender();

 public slots:
  void done(int r) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool shown_ = false;
};
