#pragma once
// TFormKVFrontSeek, " 빠른검색": the consultation register's quick search, over a
// DataSet of its own on KVFRONT.DBF (the register's list does not move). The caller
// hands over its view (FilterCount, FilterText); every search stays inside it.
// Search items: 1 customer information + telephone + title, 2 consultation date,
// 3 consultant, 4 consultation text. One match is chosen at once; OK leaves the
// chosen entry's record number in ResultRecno.

#include "core/data/DataSet.h"

#include <QDialog>
#include <QString>

class ConsultationListModel;
class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class TxEdit;

class TFormKVFrontSeek : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVFrontSeek(QWidget* parent = nullptr);
  ~TFormKVFrontSeek() override;

  // Set by the caller before exec().
  int FilterCount = 0;
  QString FilterText;
  // The data folder (default: GetDataFolder() on show).
  QString Folder;

  // The record number of the entry chosen (OK).
  quint32 ResultRecno = 0;

  static constexpr int kItems = 4;
  QRadioButton* RadioItem[kItems] = {};
  QButtonGroup* RadioGroupItem = nullptr;
  TxEdit* xEditData = nullptr;
  QLabel* LabelHint = nullptr;
  QLabel* StaticTextResult = nullptr;
  QPushButton* SpeedButtonGo = nullptr;      // "▷"
  QPushButton* BitBtnSelect = nullptr;       // "자료선택[F12]"
  QPushButton* BitBtnCancel = nullptr;       // "작업취소[Esc]"
  QTableView* DBGrid1 = nullptr;
  QMenu* PopupMenuGrid = nullptr;

  int SearchItem() const;  // 0 ... 3
  void SetSearchItem(int item);
  // Enter in the search field or "▷".
  void Search();
  // "자료선택[F12]", Enter or a double click in the grid: closes with OK on the
  // current entry (nothing happens when the list is empty).
  void Choose();
  ConsultationListModel* listModel() const { return model_; }
  DataSet& table() { return seek_; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void moveRow(int step);

  DataSet seek_;
  ConsultationListModel* model_ = nullptr;
  bool shown_ = false;
};
