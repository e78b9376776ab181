#pragma once
// TFormKVMemo: a record's memo text file (<data>\MEMO\PJP-<number>.TXT and the like)
// in a large view.
//
// The register creates it, sets the file, the width and font size of its own memo
// pane and its write-at-top flag, shows it modally and frees it. F12 saves and
// closes (OK); Esc closes without writing, also while typing in the memo.
//
// Saving goes through SaveMemoFile: an emptied memo removes the file; text with
// characters that code page 949 cannot store is not written, the user is told which
// characters they are and the window stays open.

#include <QDialog>
#include <QString>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TFormKVMemo : public QDialog {
  Q_OBJECT

 public:
  explicit TFormKVMemo(QWidget* parent = nullptr);

  // Inputs, set before the window is shown.
  void SetFileName(const QString& path) { fileName_ = path; }
  void SetPaneWidth(int pixels) { paneWidth_ = pixels; }  // 0: not given
  void SetFontSize(int points) { fontSize_ = points; }    // 0: not given
  void SetWriteAtTop(bool on) { writeAtTop_ = on; }
  const QString& FileName() const { return fileName_; }

  // F12: writes the memo and closes with OK; false (window left open) after telling
  // the user when it cannot be written.
  bool SaveMemo();
  // Applies the view of the check box (also done whenever it changes).
  void ApplyView();

  QPlainTextEdit* Memo1 = nullptr;
  QCheckBox* CheckBoxSync = nullptr;
  QPushButton* AdvSmoothButtonSaveOK = nullptr;
  QPushButton* AdvSmoothButtonCancel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void loadMemo();

  QString fileName_;
  int paneWidth_ = 0;
  int fontSize_ = 0;
  int defaultFontSize_ = 0;
  bool writeAtTop_ = false;
  bool shown_ = false;
  bool loaded_ = false;
};
