/*
 * Shows a whole table in a grid and keeps the table's cursor on the row the user stands on, with
 * delete, search and sort taken from the family's callbacks. A row change runs syncTable, which
 * moves the cursor, and then refreshes the counter. readRows loads the model with moving_ set, so
 * that selection changes during loading do not move the table, and then goes to the wanted record.
 * Delete and sort work on the table itself, so the cursor has to match the grid before a delete,
 * and the rows have to be read again after a sort.
 */
#include "staffing/registers/RecordList.h"

#include "core/data/DataSet.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/ListGrid.h"
#include "core/ui/ListWindow.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "staffing/registers/MasterDelete.h"
#include "staffing/search/QuickSeek.h"
#include "staffing/search/RecordSort.h"
#include "staffing/registers/RegisterColumns.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kNothingToDelete = QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");

}  // namespace

const RecordListFamily& MemberListFamily() {
  static const RecordListFamily f{
      QStringLiteral("PJPartAll"),
      MemberListColumns(),
      QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 멤버정보와 관련된 모든 자료가 삭제됩니다"),
      true,
      [](DataSet& table) { return DeleteMemberRecord(table); },
      [] {
        QuickSeekResult found;
        return SearchMember(0, QString(), found) ? found.RecNo : 0u;
      },
      [](QWidget* parent, DataSet& table) {
        TFormPJPartSort dialog(&table, parent);
        dialog.exec();
      }};
  return f;
}

// The family is kept by reference, so it must outlive the window; a temporary would leave family_
// dangling.
TFormRecordList::TFormRecordList(const RecordListFamily& family, QWidget* parent)
    : ListDialog(parent), family_(family) {
  setWindowTitle(QStringLiteral(" 전체보기"));
  setObjectName(QStringLiteral("Form") + family.key);
  UseListFont(this);

  model_ = new DataSetGridModel(this);
  model_->setColumns(family.columns);
  DBGrid1 = NewListGrid(this, model_);
  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, family.key);
  // A view gets a new selection model whenever a model is set on it, so this connection has to
  // come after NewListGrid and lasts only while that model stays.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    syncTable();
    ShowListPosition();
  });
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { accept(); });

  StaticTextRec = NewCounterLabel(this, 140);

  auto button = [this](const QString& text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    // In a dialog push buttons are auto-default, so Enter could press one of them; this switches
    // that off.
    b->setAutoDefault(false);
    b->setMinimumSize(118, 30);
    return b;
  };
  BitBtnDel = button(QStringLiteral("자료삭제[F4]"), "BitBtnDel");
  BitBtnSeek = button(QStringLiteral("자료검색[F5]"), "BitBtnSeek");
  BitBtnSort = button(QStringLiteral("정렬순서[F6]"), "BitBtnSort");
  BitBtnPrt = button(QStringLiteral("자료출력[F9]"), "BitBtnPrt");
  BitBtnExit = button(QStringLiteral("작업완료[Esc]"), "BitBtnExit");
  connect(BitBtnDel, &QPushButton::clicked, this, [this] { DeleteRecord(); });
  connect(BitBtnSeek, &QPushButton::clicked, this, [this] { SearchRecord(); });
  connect(BitBtnSort, &QPushButton::clicked, this, [this] { SortRecords(); });
  connect(BitBtnExit, &QPushButton::clicked, this, [this] { accept(); });
  // "자료출력[F9]" has no action.

  auto* bottom = new QHBoxLayout;
  if (family.navigator) {
    DBNavigatorMaster = MakeRecordNavigator(this);
    DBNavigatorMaster.addTo(bottom);
    connect(DBNavigatorMaster.first, &QToolButton::clicked, this, [this] { GoToRow(0); });
    // Prior is held at the first row: from row 0 the step to -1 becomes 0 again.
    connect(DBNavigatorMaster.prior, &QToolButton::clicked, this, [this] { GoToRow(std::max(0, currentRow() - 1)); });
    connect(DBNavigatorMaster.next, &QToolButton::clicked, this, [this] { GoToRow(currentRow() + 1); });
    connect(DBNavigatorMaster.last, &QToolButton::clicked, this, [this] { GoToRow(model_->rowCount() - 1); });
    connect(DBNavigatorMaster.refresh, &QToolButton::clicked, this, [this] { Refresh(); });
  }
  bottom->addWidget(StaticTextRec);
  bottom->addStretch();
  for (QPushButton* b : {BitBtnDel, BitBtnSeek, BitBtnSort, BitBtnPrt, BitBtnExit}) bottom->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(bottom);
  FixWindowSize(this, QSize(1014, 602));

  // The window sees the keys first.
  SendKeysToWindow(this, DBGrid1);
}

TFormRecordList::~TFormRecordList() = default;

void TFormRecordList::FormShow() {
  LoadGridLayout(family_.key, DBGrid1);
  std::uint32_t current = 0;
  if (table_ && table_->isOpen()) {
    try {
      // At the end of the table there is no current record; current stays 0 and readRows falls
      // back to the first row.
      if (!table_->cursor().eof()) current = table_->cursor().recno();
    } catch (const xbase::Error&) {
    }
  }
  readRows(current);
  BitBtnDel->setEnabled(HasDeleteRight());
  BitBtnPrt->setEnabled(HasPrintRight());
  xReadPosition(this, family_.key, 100, 2);
  DBGrid1->setFocus();
}

void TFormRecordList::readRows(std::uint32_t current) {
  moving_ = true;
  try {
    model_->setDataSet(table_);
  } catch (const xbase::Error& e) {
    moving_ = false;
    MessageOk(QString::fromUtf8(e.what()));
    ShowListPosition();
    return;
  }
  if (table_ && table_->isOpen()) MarkOrderColumn(model_, *table_);
  moving_ = false;
  const int row = model_->rowOfRecord(current);
  // moving_ is off again by now, so a row change made here also moves the table. A record that is
  // no longer listed gives a negative row, and the first row is taken instead.
  GoToRow(row >= 0 ? row : 0);
  ShowListPosition();
}

std::uint32_t TFormRecordList::currentRecord() const { return CurrentGridRecord(DBGrid1, model_); }

int TFormRecordList::currentRow() const { return CurrentGridRow(DBGrid1); }

void TFormRecordList::GoToRow(int row) { GoToGridRow(DBGrid1, model_, row); }

void TFormRecordList::syncTable() {
  if (moving_ || !table_ || !table_->isOpen()) return;
  const std::uint32_t recno = currentRecord();
  if (recno == 0) return;
  try {
    xbase::Cursor& c = table_->cursor();
    if (c.eof() || c.recno() != recno) c.go(recno);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
}

QString TFormRecordList::counterText() const { return GridCounterText(DBGrid1, model_); }

void TFormRecordList::ShowListPosition() { StaticTextRec->setText(counterText()); }

void TFormRecordList::DeleteRecord() {
  if (!table_ || !table_->isOpen() || currentRecord() == 0) {
    MessageOk(kNothingToDelete);
    return;
  }
  syncTable();
  if (!MessageYesNo(family_.deleteQuestion)) return;
  // Read again after the question, so the number passed on belongs to the row that is current when
  // the delete runs.
  const std::uint32_t recno = currentRecord();
  // The question was open: the table is put on the record the grid shows again.
  syncTable();
  // family_.deleteRecord runs first, as an argument, and acts on the table's current record, not
  // on recno. DropGridRecord then gets the outcome, which is false too when the family has no
  // delete.
  DropGridRecord(DBGrid1, model_, recno, family_.deleteRecord && family_.deleteRecord(*table_));
  syncTable();
  ShowListPosition();
}

void TFormRecordList::SearchRecord() {
  if (!family_.search || !table_ || !table_->isOpen()) return;
  const std::uint32_t recno = family_.search();
  if (recno == 0) return;
  int row = model_->rowOfRecord(recno);
  if (row < 0) {
    // Added by another workstation since the list was read: read it again.
    readRows(recno);
    row = model_->rowOfRecord(recno);
  }
  // Still no row after reading again means the list does not include the record, for example
  // because of the filter, and no row is chosen for it.
  if (row >= 0) GoToRow(row);
}

void TFormRecordList::SortRecords() {
  if (!family_.sort || !table_ || !table_->isOpen()) return;
  // Remembered before the dialog, because sort works on the same table and may change its order;
  // readRows then looks the record up at its new row.
  const std::uint32_t current = currentRecord();
  family_.sort(this, *table_);
  readRows(current);
}

void TFormRecordList::Refresh() {
  if (!table_ || !table_->isOpen()) return;
  readRows(currentRecord());
}

bool TFormRecordList::handleKey(QKeyEvent* e, QObject* target) {
  if (PressKeyButton(e, {{Qt::Key_F4, BitBtnDel},
                         {Qt::Key_F5, BitBtnSeek},
                         {Qt::Key_F6, BitBtnSort},
                         {Qt::Key_F9, BitBtnPrt},
                         {Qt::Key_Escape, BitBtnExit}}))
    return true;
  if (target == nullptr && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      e->modifiers() == Qt::NoModifier) {
    e->accept();  // Enter does not close the list
    return true;
  }
  return false;
}

void TFormRecordList::done(int result) {
  // accept and reject both end in done, so closing either way leaves the table on the grid's row
  // and saves position and layout before the dialog finishes.
  syncTable();
  xWritePosition(this, family_.key, y(), x());
  SaveGridLayout(family_.key, DBGrid1);
  QDialog::done(result);
}
