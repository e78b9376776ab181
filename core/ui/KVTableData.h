#pragma once
// TFormKVTableData: the editor of one code list of KVWITH.DBF ("테이블 등록").
// Browse mode ("자료조회") shows the current entry in the edit box; "빈칸추가[F2]"
// inserts a blank entry after the current one and edits it ("신규입력"),
// "내용변경[F3]" edits the current entry ("자료수정"), "자료삭제[F4]" removes it,
// "자료저장[F12]"/Enter stores the edit and "저장취소[Esc]" drops it. "엑셀저장하기"
// and "엑셀붙여넣기" hand the list to the Excel windows, which live with the print
// side and are plugged in with SetKVTableExcel().

#include "core/data/DataSet.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QPushButton;
class QTableView;
class TxEdit;
class KVTableModel;

// The Excel windows of the code-list editor.
struct KVTableExcel {
  // Shows the export window for the list.
  std::function<void(QWidget* parent, DataSet& table, const QString& column)> exportList;
  // Shows the import window for the file; true when entries were written.
  std::function<bool(QWidget* parent, const QString& file, DataSet& table, const QString& column)> importList;
};
void SetKVTableExcel(KVTableExcel excel);
const KVTableExcel& GetKVTableExcel();

class TFormKVTableData : public QDialog {
  Q_OBJECT
 public:
  // Opens KVWITH.DBF of the folder (the picker's data folder) for the list column.
  TFormKVTableData(const QString& folder, const QString& column, QWidget* parent = nullptr);
  // Shares a table already open.
  TFormKVTableData(DataSet& table, const QString& column, QWidget* parent = nullptr);

  QTableView* DBGrid1 = nullptr;
  QGroupBox* GroupBoxData = nullptr;
  TxEdit* xEditData1 = nullptr;
  QPushButton* BtnInsert = nullptr;  // "빈칸추가[F2]"
  QPushButton* BtnEdit = nullptr;    // "내용변경[F3]"
  QPushButton* BtnDelete = nullptr;  // "자료삭제[F4]"
  QPushButton* BtnSave = nullptr;    // "자료저장[F12]"
  QPushButton* BtnCancel = nullptr;  // "저장취소[Esc]"
  QPushButton* BtnExport = nullptr;  // "엑셀저장하기"
  QPushButton* BtnImport = nullptr;  // "엑셀붙여넣기"
  QPushButton* BitBtnExit = nullptr; // "작업완료[Esc]"

  bool editing() const { return editing_; }
  std::uint32_t CurrentRecno() const;
  void GoToRecno(std::uint32_t recno);
  KVTableModel* model() const { return model_; }

  void Insert();
  void Edit();
  void Delete();
  void Save();
  void CancelEdit();
  void ImportExcel();
  void ExportExcel();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void build();
  void browse();
  void startEdit(const QString& caption);
  void loadCurrent();

  DataSet own_;
  DataSet& table_;
  QString column_;
  KVTableModel* model_ = nullptr;
  bool editing_ = false;
};
