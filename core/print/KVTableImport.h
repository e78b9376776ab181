#pragma once
// TFormKVTableImport: a code list's import from an Excel sheet (" 엑셀(EXCEL)에서
// 불러오기"). The sheet's first column goes into the list from its first entry on;
// entries after the sheet's rows keep their values. InstallKVTableExcel() plugs it
// into the code-list editor of core/ui (call once at start-up).

#include "core/data/DataSet.h"

#include <QDialog>
#include <QStringList>

class QProgressBar;
class QPushButton;
class QTableWidget;

// The list texts of a sheet, or a Korean message in *error: the list must stand in
// column A (a second column is shown but not stored); a sheet with data only in other
// columns, or more than two columns, is refused.
QStringList KVTableSheetTexts(const QString& file, QString* error);

class TFormKVTableImport : public QDialog {
  Q_OBJECT
 public:
  TFormKVTableImport(const QString& file, DataSet& table, const QString& column, QWidget* parent = nullptr);

  QTableWidget* MyGrid = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* BtnExcelOpen = nullptr;
  QPushButton* BtnSaveOK = nullptr;
  QPushButton* BtnCancel = nullptr;

  // Loads a file into the grid; false (with the message shown) when it cannot be used.
  bool LoadFile(const QString& file);
  // Stores the grid's first column; true when written.
  bool SaveToList();
  bool saved() const { return saved_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QString file_;
  DataSet& table_;
  QString column_;
  QStringList texts_;
  bool loaded_ = false;
  bool saved_ = false;
};

void InstallKVTableExcel();
