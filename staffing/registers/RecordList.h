#pragma once
// The all-records lists of the registers (" 전체보기"): one window, TFormRecordList,
// told by its family's data; TFormPJPartAll is that window for members (the site and
// team lists are the same with their families).
//
// The list owns no table: it shows the register's own table (handed over with
// SetTable before it is shown) in the table's order and filter, and moving in the
// grid moves that table, so the register shows the record the list was left on when
// it closes. The rows are the table's record numbers in order (DataSetGridModel),
// so the counter "position / count" is known at every move without walking the table.
//
// Commands (the window sees keys first; a key works while its button is enabled):
//   F4 "자료삭제[F4]"  the family's question, then its delete (cascade, memo file,
//                      record); on an empty list only "삭제할 자료가 없습니다…"
//   F5 "자료검색[F5]"  the family's quick search; on OK the table goes to the record
//   F6 "정렬순서[F6]"  the family's sort dialog on the same table; rows read again in
//                      the new order, the sort column marked again
//   F9 "자료출력[F9]"  nothing
//   Esc "작업완료[Esc]", double click on a row: close
// The grid's pop-up menu chooses the font and resets the column layout. Rights:
// delete by HasDeleteRight, print by HasPrintRight.

#include "core/ui/GridLayout.h"
#include "core/ui/ListDialog.h"
#include "core/ui/RecordNavigator.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

class DataSet;
class DataSetGridModel;
class QLabel;
class QPushButton;
class QTableView;

struct RecordListFamily {
  QString key;                   // position key and grid-layout name ("PJPartAll")
  QVector<GridColumn> columns;   // designed columns
  QString deleteQuestion;        // asked before a delete
  bool navigator = false;        // first/prior/next/last/refresh buttons
  // Deletes the table's current record with all that belongs to it; true when gone.
  std::function<bool(DataSet& table)> deleteRecord;
  // The quick search of the family: the chosen record number, 0 for none.
  std::function<std::uint32_t()> search;
  // The sort dialog of the family on the table (modal).
  std::function<void(QWidget* parent, DataSet& table)> sort;
};

const RecordListFamily& MemberListFamily();

class TFormRecordList : public ListDialog {
  Q_OBJECT

 public:
  TFormRecordList(const RecordListFamily& family, QWidget* parent = nullptr);
  ~TFormRecordList() override;

  // The register's table; set before the window is shown.
  void SetTable(DataSet* table) { table_ = table; }
  DataSet* table() const { return table_; }

  // The commands, as their buttons and keys run them.
  void DeleteRecord();   // F4
  void SearchRecord();   // F5
  void SortRecords();    // F6
  void Refresh();        // navigator: rows read again, the current record kept
  void GoToRow(int row);
  int currentRow() const;
  DataSetGridModel* model() const { return model_; }
  // "position / count" as shown.
  QString counterText() const;

  QLabel* StaticTextRec = nullptr;
  QPushButton* BitBtnDel = nullptr;
  QPushButton* BitBtnSeek = nullptr;
  QPushButton* BitBtnSort = nullptr;
  QPushButton* BitBtnPrt = nullptr;
  QPushButton* BitBtnExit = nullptr;
  RecordNavigator DBNavigatorMaster;

 protected:
  void done(int result) override;
  void FormShow() override;
  bool handleKey(QKeyEvent* e, QObject* target) override;

 private:
  void readRows(std::uint32_t current);
  void ShowListPosition();
  void syncTable();
  std::uint32_t currentRecord() const;

  const RecordListFamily& family_;
  DataSet* table_ = nullptr;
  DataSetGridModel* model_ = nullptr;
  bool moving_ = false;
};

class TFormPJPartAll : public TFormRecordList {
  Q_OBJECT
 public:
  explicit TFormPJPartAll(QWidget* parent = nullptr) : TFormRecordList(MemberListFamily(), parent) {}
};
