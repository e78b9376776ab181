#pragma once
// TFormDBF2Excel, " 엑셀(Excel)로 저장하기": saves a table, a list on screen or the
// print engine's Excel record file as an .xlsx workbook. The user picks which source
// column goes into each sheet column A ... AN; the choice is kept per export name in
// <program>\LOG\DBF2XLS.INI ([name] F01 ... F40).
//
// Opening it from a list window
// -----------------------------
// A table (the rows in view: the data set's current order, filter and scope):
//   TFormDBF2Excel w(this);
//   w.SourceKind = "DBF";
//   w.ExportName = "KVFront";
//   w.SourceTable = &consultations;                    // an open DataSet
//   w.ColumnList = {{"KVF01", "고객정보"}, {"KVF02", "전화번호"}, ...};
//   w.exec();
// The list on screen (a grid's model; its horizontal header titles are the captions):
//   w.SourceKind = "ADV";  w.ExportName = "KVCID";  w.SourceGrid = view->model();
// The Excel record file of a report sent to "EXC":
//   w.SourceKind = "SDF";  w.ExportName = formName;  w.RecordFileName = path;
// OutputFileName, when set, is written without a save dialog.
//
// Every cell is written as text, so numbers keep their leading zeros. The workbook
// is .xlsx (Excel and every other spreadsheet program open it); a sheet holds
// 1,048,575 data rows under its header, and longer sources are cut with a warning.

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class DataSet;
class QAbstractItemModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace dbf2excel {

constexpr int kSheetColumns = 40;       // A ... AN
constexpr int kMaxSourceColumns = 90;   // source columns offered
// Data rows of a sheet (its header row aside).
constexpr int kMaxDataRows = 1048575;

struct ExportColumn {
  QString field;
  QString caption;
};

// "A" ... "Z", "AA" ... "AN" for list 0 ... 39.
QString sheetColumnLabel(int list);
// The section of DBF2XLS.INI: the export name cut before its first ".".
QString exportSection(const QString& exportName);
// The source columns taken, in sheet order: going through the lists A ... AN, each
// text that is neither blank nor "_" and equals a caption (the first equal one) adds
// that source column; when no list chose one, every source column in its order.
QVector<int> chooseColumns(const QStringList& listTexts, const QStringList& captions);
// A record-file item as a cell: a time "HH:MM" (five characters, ":" third) in
// double quotes, anything else as it is; then trimmed.
QString recordItemCell(const QString& item);
// The proposed file name: "BRIVOK-" + (table name without extension for "DBF",
// "ADV" for "ADV", "SDF" otherwise) + "-YY-MM-DD.xlsx".
QString defaultFileName(const QString& sourceKind, const QString& tableName, const QDate& today);
// The name a workbook is written under: ".xlsx" replaces ".xls" and is added to any
// other name.
QString workbookFileName(const QString& chosen);
// The warning for a source longer than a sheet: rows after the first limit are not saved.
QString cutMessage(int limit);

}  // namespace dbf2excel

// The rows of a work grid (row 0 the header row) shown in a table view.
class ExcelGridModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void setRows(QVector<QStringList> rows);
  const QVector<QStringList>& rows() const { return rows_; }
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  QVector<QStringList> rows_;
  int columns_ = 0;
};

class TFormDBF2Excel : public QDialog {
  Q_OBJECT
 public:
  explicit TFormDBF2Excel(QWidget* parent = nullptr);

  // Set by the caller before exec().
  QString SourceKind;       // "DBF", "ADV", anything else: the record file
  QString ExportName;       // section of DBF2XLS.INI (cut before its first "." on show)
  DataSet* SourceTable = nullptr;
  QVector<dbf2excel::ExportColumn> ColumnList;  // ends at the first blank field name
  QAbstractItemModel* SourceGrid = nullptr;
  QString RecordFileName;
  QString OutputFileName;
  // The file name the save dialog proposes in <program>\DOC when OutputFileName is
  // empty; empty: defaultFileName().
  QString ProposedFileName;
  // Data rows one sheet takes; longer sources are cut with a warning.
  int RowLimit = dbf2excel::kMaxDataRows;

  // F6: fills the work grid from the source and saves it. False when nothing was
  // saved (no source, cancelled, failed).
  bool SaveClick();
  // The work grid of the last conversion (row 0 the header row).
  const QVector<QStringList>& workGrid() const { return gridModel_->rows(); }
  // The captions offered in the lists.
  const QStringList& sourceCaptions() const { return captions_; }
  // The file written by the last successful save.
  QString savedFileName() const { return savedFile_; }

  QGroupBox* GroupBoxCells = nullptr;
  QComboBox* ComboBoxF[dbf2excel::kSheetColumns] = {};
  QLabel* StaticTextOpen = nullptr;
  QLabel* StaticTextMsg = nullptr;
  QTableView* MyGrid = nullptr;
  QPushButton* SpeedButtonHelp = nullptr;
  QPushButton* SpeedButtonSave = nullptr;
  QPushButton* SpeedButtonExit = nullptr;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void prepare();
  void readRecordCaptions();
  QStringList listTexts() const;
  // Fills the work grid; false when cancelled or failed (nothing to save).
  bool fillFromTable(const QVector<int>& columns, QVector<QStringList>* grid);
  bool fillFromGrid(const QVector<int>& columns, QVector<QStringList>* grid);
  bool fillFromRecordFile(const QVector<int>& columns, QVector<QStringList>* grid);
  bool saveWorkbook(const QVector<QStringList>& grid);
  QString countLine(qint64 n) const;

  ExcelGridModel* gridModel_ = nullptr;
  QStringList captions_;
  QString section_;
  QString savedFile_;
  bool prepared_ = false;
};

// The Excel export of a report's record file (a finished "EXC" run): the window in
// its record-file mode, shown modally, the choice kept under the export name.
void ShowRecordFileExport(const QString& exportName, const QString& recordFile);
