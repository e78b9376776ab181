/*
 * Reads a list of texts from the first column of an Excel sheet, shows it in a grid and writes it
 * into one column of a DataSet. The constructor only stores the file name; the first show queues
 * LoadFile, which fills the grid and keeps the texts in texts_. SaveToList then checks and stores
 * texts_, not the grid cells, and refuses to run before a load has succeeded. InstallKVTableExcel
 * hands this dialog and the export window to the code-list editor as callbacks.
 */
#include "core/print/KVTableImport.h"

#include "core/print/DBF2Excel.h"

#include "core/lib/FileFilter.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/print/WorkbookReader.h"
#include "core/ui/KVTableData.h"
#include "core/ui/KVTableList.h"
#include "core/ui/WindowSettings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// A successful call leaves *error untouched, so the caller must pass in an empty string and can
// then tell a failure from an empty list by testing it.
QStringList KVTableSheetTexts(const QString& file, QString* error) {
  const workbook::Result r = workbook::readActiveSheet(file);
  if (!r.ok()) {
    *error = QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 화일을 열수 없습니다.\r\r") + r.message;
    return {};
  }
  const workbook::Sheet& s = r.sheet;
  if (s.firstColumn != 0) {
    *error = QStringLiteral("엑셀 화일의 첫 번째 열(A열)에 자료가 없습니다.\r목록은 A열에 한 줄에 하나씩 넣어 주세요.");
    return {};
  }
  if (s.columnCount > 2) {
    *error = QStringLiteral("엑셀 화일의 열이 맞지 않습니다(%1개 열).\r목록은 A열에 한 줄에 하나씩 넣어 주세요.").arg(s.columnCount);
    return {};
  }
  QStringList texts;
  // Keeps a text's index equal to its sheet row: with two blank rows on top and data in the next
  // three, firstRow is 2 and the result has five texts, the first two empty.
  for (int row = 0; row < s.firstRow; ++row) texts << QString();  // blank rows above the used range
  for (int row = 0; row < s.rowCount(); ++row) texts << s.cell(row, 0);
  return texts;
}

// table is kept as a reference, so it must outlive the dialog.
TFormKVTableImport::TFormKVTableImport(const QString& file, DataSet& table, const QString& column, QWidget* parent)
    : QDialog(parent), file_(file), table_(table), column_(column) {
  setWindowTitle(QStringLiteral(" 엑셀(EXCEL)에서 불러오기"));
  MyGrid = new QTableWidget(0, 2, this);
  MyGrid->horizontalHeader()->hide();
  MyGrid->verticalHeader()->hide();
  MyGrid->verticalHeader()->setDefaultSectionSize(21);
  MyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MyGrid->horizontalHeader()->setStretchLastSection(true);
  ProgressBar1 = new QProgressBar(this);
  BtnExcelOpen = new QPushButton(QStringLiteral("엑셀열기[F2]"), this);
  BtnSaveOK = new QPushButton(QStringLiteral("자료저장[F12]"), this);
  BtnCancel = new QPushButton(QStringLiteral("닫기[Esc]"), this);
  for (QPushButton* b : {BtnExcelOpen, BtnSaveOK, BtnCancel}) b->setAutoDefault(false);
  connect(BtnExcelOpen, &QPushButton::clicked, this, [this] {
    const QString f = prompter::get().openFileName(QStringLiteral("엑셀(EXCEL)에서 불러오기"), QString(),
                                                   FileFilter(QStringLiteral("Excel Files"), {QStringLiteral("xlsx"), QStringLiteral("xls")}));
    if (!f.isEmpty()) LoadFile(f);
  });
  connect(BtnSaveOK, &QPushButton::clicked, this, [this] {
    if (SaveToList()) accept();
  });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BtnExcelOpen);
  buttons->addStretch(1);
  buttons->addWidget(BtnSaveOK);
  buttons->addWidget(BtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MyGrid, 1);
  layout->addWidget(ProgressBar1);
  layout->addLayout(buttons);
  resize(520, 480);
}

// Assigns file_, texts_ and loaded_ only at the end, so a file refused by KVTableSheetTexts leaves
// the earlier grid and texts in place, and those can still be saved.
bool TFormKVTableImport::LoadFile(const QString& file) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString error;
  const QStringList texts = KVTableSheetTexts(file, &error);
  QApplication::restoreOverrideCursor();
  if (!error.isEmpty()) {
    MessageOk(error);
    return false;
  }
  const workbook::Result r = workbook::readActiveSheet(file);
  MyGrid->setRowCount(int(texts.size()));
  for (int row = 0; row < texts.size(); ++row) {
    MyGrid->setItem(row, 0, new QTableWidgetItem(texts[row]));
    // texts counts from the top of the sheet, cell() from the used range: with firstRow 2, text 3
    // sits in range row 1, while texts 0 and 1 have no second column to show.
    const int sheetRow = row - r.sheet.firstRow;
    MyGrid->setItem(row, 1, new QTableWidgetItem(sheetRow >= 0 ? r.sheet.cell(sheetRow, 1) : QString()));
  }
  file_ = file;
  texts_ = texts;
  loaded_ = true;
  return true;
}

bool TFormKVTableImport::SaveToList() {
  if (!loaded_ || texts_.isEmpty()) {
    MessageOk(QStringLiteral("저장할 엑셀 자료가 없습니다."));
    return false;
  }
  try {
    // The whole list is checked before the import starts; a non-empty answer is the message to
    // show and stops it.
    const QString bad = codelist::CheckImport(table_, column_, texts_);
    if (!bad.isEmpty()) {
      MessageOk(bad + QStringLiteral("\r\r엑셀 화일을 고친 후 다시 불러오세요. 아무것도 저장하지 않았습니다."));
      return false;
    }
    ProgressBar1->setRange(0, int(texts_.size()));
    codelist::ImportEntries(table_, column_, texts_, [this](int done, int) { ProgressBar1->setValue(done); });
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()) + QStringLiteral("\r\r목록은 바뀌지 않았습니다."));
    return false;
  }
  saved_ = true;
  return true;
}

void TFormKVTableImport::showEvent(QShowEvent* e) {
  ApplyFormColor(this, ReadFormColor());
  xReadPosition(this, "TableImport", 200, 200);
  QDialog::showEvent(e);
  // The zero timer fires once the event loop runs again, so the load does not hold up the show
  // event and reject() can end a running exec().
  if (!loaded_)
    QTimer::singleShot(0, this, [this] {
      if (!LoadFile(file_)) reject();
    });
}

// accept() and reject() both pass through here, so the position is stored whichever way the dialog
// closes.
void TFormKVTableImport::done(int result) {
  xWritePosition(this, "TableImport", y(), x());
  QDialog::done(result);
}

void TFormKVTableImport::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F2) BtnExcelOpen->click();
  else if (e->key() == Qt::Key_F12) BtnSaveOK->click();
  else if (e->key() == Qt::Key_Escape) reject();
  else QDialog::keyPressEvent(e);
}

void InstallKVTableExcel() {
  // Starts from the current set of callbacks, so that replacing these two leaves any others as
  // they are.
  KVTableExcel excel = GetKVTableExcel();
  excel.exportList = [](QWidget* parent, DataSet& table, const QString& column) {
    TFormDBF2Excel window(parent);
    window.SourceKind = QStringLiteral("DBF");
    window.ExportName = QStringLiteral("TableData");
    window.SourceTable = &table;
    window.ColumnList = {{column, QString()}};
    window.exec();
  };
  excel.importList = [](QWidget* parent, const QString& file, DataSet& table, const QString& column) {
    TFormKVTableImport window(file, table, column, parent);
    window.exec();
    return window.saved();
  };
  SetKVTableExcel(excel);
}
