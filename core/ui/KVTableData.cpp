/*
 * Edits the entries of a code list, one at a time, in a grid with a single edit box. The window is
 * either browsing or editing: browse and startEdit switch editing_, the enabled buttons and the
 * edit box together. Insert and Edit lead into editing, Save and CancelEdit lead back. After a
 * change to the table the model is refreshed and the position is found again by record number. The
 * Excel functions are supplied from outside through SetKVTableExcel.
 */
#include "core/ui/KVTableData.h"

#include "core/data/TableOpeners.h"
#include "core/lib/FileFilter.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/KVTableList.h"
#include "core/ui/KVTableModel.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A local static is built on first use, so the functions may be set from other static initialisers
// without depending on their order.
KVTableExcel& excelWindows() {
  static KVTableExcel excel;
  return excel;
}

const QColor kGrey(0xEB, 0xEB, 0xEB);

}  // namespace

void SetKVTableExcel(KVTableExcel excel) { excelWindows() = std::move(excel); }
const KVTableExcel& GetKVTableExcel() { return excelWindows(); }

// Here table_ refers to the dialog's own table, which must be opened before build reads its column
// width and rows.
TFormKVTableData::TFormKVTableData(const QString& folder, const QString& column, QWidget* parent)
    : QDialog(parent), table_(own_), column_(column.trimmed().toUpper()) {
  OpenCodeListTable(folder, own_, false);
  build();
}

// Works directly on the caller's table, which must outlive the dialog; the caller has to refresh
// its own view afterwards.
TFormKVTableData::TFormKVTableData(DataSet& table, const QString& column, QWidget* parent)
    : QDialog(parent), table_(table), column_(column.trimmed().toUpper()) {
  build();
}

void TFormKVTableData::build() {
  setWindowTitle(QStringLiteral(" 테이블 등록"));
  model_ = new KVTableModel(table_, column_, this);
  DBGrid1 = makeKVTableGrid(model_, this);
  // The selection model belongs to the model set in the grid, so this connection would be lost if
  // the grid were given another one. The test on editing_ keeps a row change from overwriting text
  // being typed.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!editing_) loadCurrent();
  });

  GroupBoxData = new QGroupBox(this);
  xEditData1 = new TxEdit(GroupBoxData);
  xEditData1->setMaxLength(codelist::ColumnWidth(table_, column_));
  xEditData1->SetKeyEnter(false);
  auto* box = new QHBoxLayout(GroupBoxData);
  box->addWidget(xEditData1);

  BtnInsert = new QPushButton(QStringLiteral("빈칸추가[F2]"), this);
  BtnEdit = new QPushButton(QStringLiteral("내용변경[F3]"), this);
  BtnDelete = new QPushButton(QStringLiteral("자료삭제[F4]"), this);
  BtnSave = new QPushButton(QStringLiteral("자료저장[F12]"), this);
  BtnCancel = new QPushButton(QStringLiteral("저장취소[Esc]"), this);
  BtnExport = new QPushButton(QStringLiteral("엑셀저장하기"), this);
  BtnImport = new QPushButton(QStringLiteral("엑셀붙여넣기"), this);
  BitBtnExit = new QPushButton(QStringLiteral("작업완료[Esc]"), this);
  // Without this QDialog could press a button on Enter, which is meant to save during an edit.
  for (QPushButton* b : {BtnInsert, BtnEdit, BtnDelete, BtnSave, BtnCancel, BtnExport, BtnImport, BitBtnExit})
    b->setAutoDefault(false);
  connect(BtnInsert, &QPushButton::clicked, this, &TFormKVTableData::Insert);
  connect(BtnEdit, &QPushButton::clicked, this, &TFormKVTableData::Edit);
  connect(BtnDelete, &QPushButton::clicked, this, &TFormKVTableData::Delete);
  connect(BtnSave, &QPushButton::clicked, this, &TFormKVTableData::Save);
  connect(BtnCancel, &QPushButton::clicked, this, &TFormKVTableData::CancelEdit);
  connect(BtnExport, &QPushButton::clicked, this, &TFormKVTableData::ExportExcel);
  connect(BtnImport, &QPushButton::clicked, this, &TFormKVTableData::ImportExcel);
  // Leaving is a reject, but it undoes nothing: each Save and Delete has already been carried out
  // on the table.
  connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {BtnInsert, BtnEdit, BtnDelete, BtnSave, BtnCancel}) buttons->addWidget(b);
  buttons->addStretch(1);
  for (QPushButton* b : {BtnExport, BtnImport, BitBtnExit}) buttons->addWidget(b);
  auto* right = new QVBoxLayout;
  right->addWidget(GroupBoxData);
  right->addLayout(buttons, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(right);
  resize(560, 480);
  if (model_->rowCount() > 0) GoToRecno(model_->recnoAt(0));
  browse();
}

void TFormKVTableData::showEvent(QShowEvent* e) {
  ApplyFormColor(this, ReadFormColor());
  xReadPosition(this, "TableData", 200, 200);
  QDialog::showEvent(e);
}

void TFormKVTableData::done(int result) {
  xWritePosition(this, "TableData", y(), x());
  QDialog::done(result);
}

std::uint32_t TFormKVTableData::CurrentRecno() const { return model_->recnoAt(DBGrid1->currentIndex().row()); }

void TFormKVTableData::GoToRecno(std::uint32_t recno) {
  const int row = model_->rowOf(recno);
  // A record that is not in the list leaves the selection as it is.
  if (row < 0) return;
  DBGrid1->setCurrentIndex(model_->index(row, 1));
  DBGrid1->selectRow(row);
  // Needed besides the signal: when the row is already current, setting it again emits no row
  // change and the edit box would keep its old text.
  if (!editing_) loadCurrent();
}

void TFormKVTableData::loadCurrent() {
  const int row = DBGrid1->currentIndex().row();
  xEditData1->SetText(row >= 0 ? model_->entryText(row) : QString());
}

// The enabled state set here is more than looks. The function keys call the same methods as the
// buttons, and those methods test their button first, so F2 or F4 does nothing during an edit.
void TFormKVTableData::browse() {
  editing_ = false;
  GroupBoxData->setTitle(QStringLiteral("자료조회"));
  for (QWidget* w : std::initializer_list<QWidget*>{DBGrid1, BtnInsert, BtnEdit, BtnDelete, BtnImport, BtnExport, BitBtnExit})
    w->setEnabled(true);
  BtnSave->setEnabled(false);
  BtnCancel->setEnabled(false);
  xEditData1->setReadOnly(true);
  xEditData1->SetColor(kGrey);
  DBGrid1->setFocus();
}

void TFormKVTableData::startEdit(const QString& caption) {
  editing_ = true;
  GroupBoxData->setTitle(caption);
  // The grid is locked because Save takes the record number from the current row; a move during
  // the edit would store the text in another entry.
  for (QWidget* w : std::initializer_list<QWidget*>{DBGrid1, BtnInsert, BtnEdit, BtnDelete, BtnImport, BtnExport, BitBtnExit})
    w->setEnabled(false);
  BtnSave->setEnabled(true);
  BtnCancel->setEnabled(true);
  xEditData1->setReadOnly(false);
  xEditData1->SetColor(Qt::white);
  xEditData1->selectAll();
  xEditData1->setFocus();
}

void TFormKVTableData::Edit() {
  // Record number 0 means that no row is current.
  if (!BtnEdit->isEnabled() || CurrentRecno() == 0) return;
  loadCurrent();
  startEdit(QStringLiteral("자료수정"));
}

void TFormKVTableData::Insert() {
  if (!BtnInsert->isEnabled()) return;
  try {
    // The blank entry is in the list before any typing. CancelEdit only reloads the text, so a
    // cancelled insert leaves the blank entry there.
    const std::uint32_t blank = codelist::InsertBlankAfter(table_, column_, CurrentRecno());
    model_->refresh();
    GoToRecno(blank);
    loadCurrent();
    startEdit(QStringLiteral("신규입력"));
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()));
    // Shows what the table holds after the failure; editing has not begun unless startEdit was
    // reached.
    model_->refresh();
  }
}

void TFormKVTableData::Delete() {
  if (!BtnDelete->isEnabled()) return;
  if (model_->rowCount() == 0 || CurrentRecno() == 0) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!MessageYesNo(QStringLiteral("확실히 삭제하겠습니까 ?"))) return;
  // Taken before the delete, while the grid still shows the entry. Afterwards the same number is
  // selected again if the list still has it.
  const std::uint32_t recno = CurrentRecno();
  try {
    codelist::DeleteEntry(table_, column_, recno);
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  model_->refresh();
  GoToRecno(recno);
  loadCurrent();
  browse();
}

void TFormKVTableData::Save() {
  if (!BtnSave->isEnabled()) return;
  const std::uint32_t recno = CurrentRecno();
  const QString text = xEditData1->Text();
  try {
    // An empty result means the entry is accepted. Otherwise the message is shown and the edit
    // goes on with the text selected; an exception also leaves the edit open, so the typed text is
    // not lost.
    const QString bad = codelist::CheckEntry(table_, column_, recno, text);
    if (!bad.isEmpty()) {
      MessageOk(bad);
      xEditData1->selectAll();
      xEditData1->setFocus();
      return;
    }
    codelist::SetEntry(table_, column_, recno, text);
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  model_->refresh();
  const int row = model_->rowOf(recno);
  // Must come before GoToRecno, which loads the text of the new row only when no edit is running.
  editing_ = false;
  // Moves on to the next entry: after row 4 of 10 to row 5, after the last row 9 to min(10, 9) =
  // 9. If the saved record is no longer listed, row is -1 and the first row is taken.
  GoToRecno(model_->recnoAt(std::min(row + 1, model_->rowCount() - 1)));
  browse();
  loadCurrent();
}

void TFormKVTableData::CancelEdit() {
  if (!BtnCancel->isEnabled()) return;
  // Cleared first so that row changes load their text again; loadCurrent then replaces the typed
  // text with the stored entry.
  editing_ = false;
  loadCurrent();
  browse();
}

void TFormKVTableData::ExportExcel() {
  const KVTableExcel& excel = GetKVTableExcel();
  if (!excel.exportList) {
    MessageOk(QStringLiteral("엑셀 저장 기능을 사용할 수 없습니다."));
    return;
  }
  excel.exportList(this, table_, column_);
}

void TFormKVTableData::ImportExcel() {
  const KVTableExcel& excel = GetKVTableExcel();
  if (!excel.importList) {
    MessageOk(QStringLiteral("엑셀 불러오기 기능을 사용할 수 없습니다."));
    return;
  }
  const QString file = prompter::get().openFileName(QStringLiteral("엑셀(EXCEL)에서 불러오기"), QStringLiteral("C:\\"),
                                                    FileFilter(QStringLiteral("Excel Files"), {QStringLiteral("xlsx"), QStringLiteral("xls")}));
  // An empty name means no file was chosen, and the list stays untouched.
  if (file.isEmpty()) return;
  const std::uint32_t keep = CurrentRecno();
  excel.importList(this, file, table_, column_);
  model_->refresh();
  // If nothing was selected before, as in an empty list, the first entry after the import is
  // shown.
  GoToRecno(keep ? keep : model_->recnoAt(0));
  loadCurrent();
  browse();
}

void TFormKVTableData::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F2: Insert(); return;
    case Qt::Key_F3: Edit(); return;
    case Qt::Key_F4: Delete(); return;
    case Qt::Key_F12:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Outside an edit these keys are swallowed, so Enter neither saves nor reaches QDialog.
      if (editing_) Save();
      return;
    case Qt::Key_Escape:
      // During an edit the first Esc only drops the edit; another one closes the window.
      if (editing_) CancelEdit();
      else reject();
      return;
    default: break;
  }
  QDialog::keyPressEvent(e);
}
