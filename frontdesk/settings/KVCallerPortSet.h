#pragma once
// TFormKVCallerPortSet, " 환경설정": the names of lines 6 to 20 (CIDx06 ... CIDx20 of
// [SET] in <program>\LOG\KVCALLER.INI) for caller-ID boxes of more than five lines.
// 저장[F12] writes all fifteen in one rewrite and closes with OK; a name that cannot
// be stored (characters without a CP949 form, more than 14 bytes) or a file that
// cannot be written is reported and the window stays. 취소[Esc] closes.
// Position key "KVCallerPortSet".

#include <QDialog>

#include <array>

class QPushButton;
class TxEdit;

class TFormKVCallerPortSet : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVCallerPortSet(QWidget* parent = nullptr);

  bool Save();

  // xEditCIDx[0] is line 6, xEditCIDx[14] line 20.
  std::array<TxEdit*, 15> xEditCIDx{};
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  bool shown_ = false;
};
