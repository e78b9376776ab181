#pragma once
// TFormKVFrontSort, " 정렬순서": the order of the consultation register's list. The
// register hands over its own DataSet; choosing an item sets that DataSet's order at
// once (index tags 1 to 5 of KVFRONT.DBF). Typing 1 ... 9 or A ... E chooses the
// item at that place in 1 ... 9, A ... Z (places past the fifth choose the last) and
// closes.

#include <QDialog>

class DataSet;
class QButtonGroup;
class QPushButton;
class QRadioButton;

class TFormKVFrontSort : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVFrontSort(QWidget* parent = nullptr);

  DataSet* Table = nullptr;

  static constexpr int kItems = 5;
  QRadioButton* RadioItem[kItems] = {};
  QButtonGroup* RadioGroup1 = nullptr;
  QPushButton* BitBtnOK = nullptr;  // "확인[Esc]"

  int ItemIndex() const;
  // Selects the item and sets the table's order to item + 1.
  void SetItemIndex(int item);

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
