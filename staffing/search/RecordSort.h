#pragma once
// The sort dialogs of the registers (" 정렬순서"): one dialog, TFormRecordSort, told
// by its family's data (items and the tag each selects, columns, position key).
// TFormPJPartSort is that dialog with the member items; the site and team sort
// dialogs are the same with theirs.
//
// It works on the table it is given: the item of the table's current tag is
// selected when it opens; choosing an item sets the table's order at once (the
// current record is kept). A typed character picks by its place in "1".."9","A".."Z"
// and closes: "1" to "9" items 1 to 9, "A" to "E" items 10 to 14, a place beyond the
// last item the last item; the seven characters between "9" and "A" pick none and
// close with the order unchanged. Enter, Esc and "확인[Esc]" close with OK, the
// order kept as chosen. The choice is stored nowhere: it is the table's order.

#include <QDialog>
#include <QString>
#include <QVector>

class DataSet;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

struct RecordSortItem {
  QString caption;  // "1.멤버번호"
  QString tag;      // the tag the item selects ("PJP01")
};

struct RecordSortFamily {
  QVector<RecordSortItem> items;
  int columns = 3;       // columns of the radio group
  QString positionKey;   // "PJPartSort"
};

const RecordSortFamily& MemberSortFamily();

class TFormRecordSort : public QDialog {
  Q_OBJECT

 public:
  TFormRecordSort(const RecordSortFamily& family, DataSet* table, QWidget* parent = nullptr);

  // The item selected (1-based), 0 when none.
  int selectedItem() const;
  // Picks item (1-based) as a click does; 0 or less clears the selection.
  void PickItem(int item);

  QGroupBox* RadioGroupSort = nullptr;
  QVector<QRadioButton*> Items;
  QPushButton* BitBtnOK = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FormShow();
  void setOrder(int item);

  const RecordSortFamily& family_;
  DataSet* table_;
  QButtonGroup* group_ = nullptr;
  bool shown_ = false;
};

class TFormPJPartSort : public TFormRecordSort {
  Q_OBJECT
 public:
  explicit TFormPJPartSort(DataSet* members, QWidget* parent = nullptr)
      : TFormRecordSort(MemberSortFamily(), members, parent) {}
};
