/*
 * Lists one customer's calls and saves them to a workbook. ShowCallHistory sets the customer
 * number and mode, then runs the window modally; firstShow prepares the grid and LoadHistory reads
 * both values, so they must be set before exec. ExportExcel hands the same model to the export
 * window.
 */
#include "frontdesk/history/KVTel.h"

#include "core/lib/FolderEntry.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/TextHelpers.h"
#include "core/print/DBF2Excel.h"
#include "core/ui/HourglassCursor.h"
#include "frontdesk/calllog/CallGrid.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

TFormKVTel::TFormKVTel(QWidget* parent)
    : CallHistoryWindow(CallHistoryModel::Layout::Customer,
                        {"FormKVTel", QStringLiteral(" 수신내역"), QStringLiteral("KVTel"), 120, 120}, parent) {
  buttonRow()->addStretch(1);
  BitBtnExcel = addButton("BitBtnExcel", QStringLiteral(" 엑셀로 저장[F5]"));
  BitBtnExit = addButton("BitBtnExit", QStringLiteral("닫기[Esc]"));
  connect(BitBtnExcel, &QPushButton::clicked, this, [this] { ExportExcel(); });
  connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::accept);
  resize(720, 480);
}

void TFormKVTel::firstShow() {
  SetupGrid();
  LoadHistory();
}

void TFormKVTel::keyPressEvent(QKeyEvent* event) {
  if (pressKeyButton(event, {{Qt::Key_F5, BitBtnExcel}})) return;
  if (event->key() == Qt::Key_Escape) {
    // Handled ahead of the base class, so Esc ends like the close button, with accept and not with
    // QDialog's reject.
    accept();  // closes with OK
    return;
  }
  CallHistoryWindow::keyPressEvent(event);
}

void TFormKVTel::SetupGrid() {
  SetUpCallGrid(AdvStringGrid1, CallHistoryModel::kChunk, {/*exactRows=*/false, /*stretchLastColumn=*/true});
}

void TFormKVTel::LoadHistory() {
  HourglassCursor hourglass;
  // Problems of opening and of loading are gathered and shown in one message at the end, when the
  // calls that could be read are already listed.
  QStringList problems = openCallLogs();
  model()->loadCustomer(HistoryCustomerNumber, HistoryMode);
  if (!model()->lastError().isEmpty()) problems << model()->lastError();
  // An empty history gets no selection and no focus; otherwise the last row is selected, row 19 of
  // 20.
  if (model()->rowCount() > 0) {
    FitCallColumns(AdvStringGrid1);
    selectRow(model()->rowCount() - 1);
    AdvStringGrid1->setFocus();
  }
  if (!problems.isEmpty()) MessageOk(problems.join(QStringLiteral("\r\r")));
}

void TFormKVTel::ExportExcel() {
  const QString doc = paths::resolvePath(paths::programFolder(), QStringLiteral("DOC"));
  // Ensured before the export window opens, since the proposed file path lies in this folder.
  paths::ensureFolder(doc);
  TFormDBF2Excel w(this);
  w.SourceKind = QStringLiteral("ADV");
  w.ExportName = QStringLiteral("KVTEL");
  w.SourceGrid = model();
  // The number names the file: characters a file name cannot hold become "_".
  const QString number = folderentry::cleaned(TrimText(HistoryCustomerNumber));
  w.OutputFileName = QDir(doc).filePath(QStringLiteral("BRIVOK-수신내역-") + number + QStringLiteral(".xlsx"));
  w.exec();
}

void ShowCallHistory(QWidget* parent, const QString& customerNumber, const QString& mode) {
  TFormKVTel w(parent);
  w.HistoryCustomerNumber = customerNumber;
  w.HistoryMode = mode;
  w.exec();
}
