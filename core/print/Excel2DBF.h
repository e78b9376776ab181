#pragma once
// TFormExcel2DBF, " XLS 관리": loads a workbook's sheet (.xlsx or .xls) into a grid and
// hands every sheet row after the first (the header row) to the caller's row routine,
// which does all writing.
//
//   TFormExcel2DBF w(this);
//   w.TitleText = QStringLiteral("표준 엑셀포맷을 지원합니다.");
//   w.TargetTable = &consultations;                  // emptied by the mode "init"
//   w.OnImportRow = [&](const QString& mode, const QStringList& cells, QString& result) {
//     // mode "skip", "over" or "init"; cells[0..99] the sheet columns A, B, ...
//     // of the row, cells[100] empty. result "E": left out as blank, "D": already
//     // present, anything else ("N"): processed. A write that fails throws
//     // (xbase::Error); the import stops there and reports the rows taken.
//   };
//   w.exec();
//
// Before anything is written the whole sheet is checked: a cell whose text has no
// CP949 form (the tables' code page) stops the import with the cell's name, and so
// does a sheet with more rows than the table takes. The window imports once and
// closes after the summary.

#include "core/print/DBF2Excel.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

class TFormExcel2DBF : public QDialog {
  Q_OBJECT
 public:
  explicit TFormExcel2DBF(QWidget* parent = nullptr);

  static constexpr int kCells = 101;  // cells handed to the row routine

  // Set by the caller before exec().
  QString TitleText;
  std::function<void(const QString& mode, const QStringList& cells, QString& result)> OnImportRow;
  DataSet* TargetTable = nullptr;
  // Most rows one import may take (0: as many as the table file holds).
  int MaxRows = 0;

  // F2: asks for a workbook and loads it. False when nothing was loaded.
  bool OpenClick();
  // Loads the workbook into the grid; on failure tells the user and keeps the grid.
  bool LoadWorkbook(const QString& path);
  // F12: asks the import mode, then imports. False when nothing was imported.
  bool ImportClick();

  // The grid's rows (row 0 the sheet's first row) and the last import's counts.
  const QVector<QStringList>& gridRows() const { return gridModel_->rows(); }
  int handedOver() const { return total_; }
  int blankRows() const { return blank_; }
  int presentRows() const { return present_; }

  QLabel* LabelTitle = nullptr;
  QTableView* AdvStringGrid1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* SpeedButtonHelp = nullptr;
  QPushButton* SpeedButtonOpen = nullptr;
  QPushButton* SpeedButtonSave = nullptr;
  QPushButton* SpeedButtonExit = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool checkTexts();
  bool checkCapacity(const QString& mode);
  bool emptyTargetTable();

  ExcelGridModel* gridModel_ = nullptr;
  int firstRow_ = 0;     // sheet position of the grid's top-left cell
  int firstColumn_ = 0;
  int total_ = 0;
  int blank_ = 0;
  int present_ = 0;
  bool shown_ = false;
};
