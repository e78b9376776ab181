#pragma once
// TFormKVTable: the picker of a code list. A read-only grid of the list (SEQ and
// the entries), a search box ("자료찾기[F8]", "▷" for the next match, "/12" goes to
// record 12), the editor button "자료관리[F5]", "자료선택[Ent]" and "선택취소[Esc]".
// On OK the chosen entry stands in LabelHelp.

#include "core/data/DataSet.h"
#include "core/ui/RecordNavigator.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTableView;
class TxEdit;
class KVTableModel;

// The picker's caption for a list's field name (" 테이블" for names not listed).
QString KVTableCaption(const QString& fieldName);

class TFormKVTable : public QDialog {
  Q_OBJECT
 public:
  TFormKVTable(DataSet& table, const QString& column, QWidget* parent = nullptr);

  QTableView* DBGrid1 = nullptr;
  TxEdit* xEditSearch = nullptr;
  QPushButton* SpeedButtonSearch = nullptr;  // "▷"
  QCheckBox* CheckBoxNoSeek = nullptr;
  QLabel* LabelHelp = nullptr;
  QPushButton* SpeedButtonTable = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;
  // The navigator: first, prior, next, last, refresh (reads the list again).
  RecordNavigator DBNavigatorMaster;

  // Searches the text of the search box: from the first row, or from the row after
  // the current one.
  void Search(bool fromNextRow);
  // The current row's record number (0 when none).
  std::uint32_t CurrentRecno() const;
  KVTableModel* model() const { return model_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void choose();
  void openEditor();
  void goToRow(int row);

  DataSet& table_;
  QString column_;
  KVTableModel* model_ = nullptr;
};
