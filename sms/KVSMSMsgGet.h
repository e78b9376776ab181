#pragma once
// TFormKVSMSMsgGet (" 이모티콘-등록"): adds a saved message or changes one. Its caller
// sets Mode ("ADD" or "REP"), Table (KVSMS.DBF, not owned) and, for "REP", RecNo, then
// runs it modally; after OK, RecNo is the record written.

#include <QDialog>

#include <cstdint>

class DataSet;
class QPlainTextEdit;
class QPushButton;
class TxEdit;

class TFormKVSMSMsgGet : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVSMSMsgGet(QWidget* parent = nullptr);

  QString Mode;               // "ADD" or "REP"
  DataSet* Table = nullptr;
  std::uint32_t RecNo = 0;

  TxEdit* xEditGroup = nullptr;
  QPlainTextEdit* MemoMessage = nullptr;
  QPushButton* BitBtnOk = nullptr;
  QPushButton* BitBtnCancel = nullptr;

  // "자료저장[F12]": checks and writes; closes with OK when written.
  void BitBtnOkClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormShow();
  bool shown_ = false;
  // "REP": the message as stored and as its box showed it; a message left as it was is
  // saved as stored (its line ends and all).
  QString loadedMemo_;
  QString loadedBox_;
};
