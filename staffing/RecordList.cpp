/*
 * Shows a table as a grid in which the user can browse, delete, search and sort, with a
 * RecordListFamily supplying the columns, texts and actions for one kind of record. The grid's
 * current row leads and the table cursor follows: each row change runs syncTable, so actions that
 * work on the table's current record hit the row on screen. readRows reloads the model and finds a
 * record again by number, and moving_ stops syncTable meanwhile. The table is neither opened nor
 * closed here, and a null or closed one turns the actions away.
 */
#include "staffing/RecordList.h"

#include "core/data/DataSet.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/ListGrid.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "staffing/MasterDelete.h"
#include "staffing/QuickSeek.h"
#include "staffing/RecordSort.h"
#include "staffing/RegisterColumns.h"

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
  // Built once, on the first call, and shared by later callers. The search action returns 0 when
  // nothing was chosen, which SearchRecord takes as a cancel.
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

TFormRecordList::TFormRecordList(const RecordListFamily& family, QWidget* parent)
    : QDialog(parent), family_(family) {
  setWindowTitle(QStringLiteral(" 전체보기"));
  setObjectName(QStringLiteral("Form") + family.key);
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  SetUpListGrid(DBGrid1);
  model_ = new DataSetGridModel(this);
  model_->setColumns(family.columns);
  AttachGridModel(DBGrid1, model_);
  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, family.key);
  // The selection model exists only once a model is attached to the view, so this connection has
  // to come after AttachGridModel.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    syncTable();
    ShowListPosition();
  });
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { accept(); });

  StaticTextRec = new QLabel(this);
  StaticTextRec->setObjectName(QStringLiteral("StaticTextRec"));
  StaticTextRec->setMinimumWidth(140);
  StaticTextRec->setAlignment(Qt::AlignCenter);
  StaticTextRec->setFrameShape(QFrame::Panel);
  StaticTextRec->setFrameShadow(QFrame::Sunken);

  auto button = [this](const QString& text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    // An auto-default button in a QDialog would be pressed by Enter, which here must do nothing.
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
    connect(DBNavigatorMaster.prior, &QToolButton::clicked, this, [this] { GoToRow(std::max(0, currentRow() - 1)); });
    // No upper check is needed, since GoToRow clamps: on the last of 10 rows, 9 + 1 = 10 becomes 9
    // again.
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
  DBGrid1->installEventFilter(this);
  // Runs after the buttons are created, because findChildren sees only existing ones. Navigator
  // buttons are tool buttons and are not matched; keys they ignore travel up to keyPressEvent.
  for (QPushButton* b : findChildren<QPushButton*>()) b->installEventFilter(this);
}

TFormRecordList::~TFormRecordList() = default;

void TFormRecordList::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TFormRecordList::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  PaintFixedCells(DBGrid1, colour);
  LoadGridLayout(family_.key, DBGrid1);
  // The list opens on the record where the table already stands. At end of file, or when the
  // cursor throws, current stays 0 and readRows falls back to the first row.
  std::uint32_t current = 0;
  if (table_ && table_->isOpen()) {
    try {
      if (!table_->cursor().eof()) current = table_->cursor().recno();
    } catch (const xbase::Error&) {
    }
  }
  readRows(current);
  // A disabled button also blocks its function key, because handleKey checks isEnabled before
  // clicking.
  BitBtnDel->setEnabled(HasDeleteRight());
  BitBtnPrt->setEnabled(HasPrintRight());
  xReadPosition(this, family_.key, 100, 2);
  DBGrid1->setFocus();
}

// Reloads the rows and returns to the given record by its number, since row numbers may shift
// between reads. A record that is no longer listed gives a negative row, and the first row is used
// instead.
void TFormRecordList::readRows(std::uint32_t current) {
  // Row changes raised while the model is being reset must not move the table cursor. The flag is
  // cleared on the error path too, and before GoToRow, whose row change should reach the table.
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
  GoToRow(row >= 0 ? row : 0);
  ShowListPosition();
}

std::uint32_t TFormRecordList::currentRecord() const { return model_->recordAt(currentRow()); }

int TFormRecordList::currentRow() const {
  const QModelIndex i = DBGrid1->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TFormRecordList::GoToRow(int row) {
  // This check must precede the clamp: with no rows the upper bound would be -1, below the lower
  // bound, which std::clamp does not allow.
  if (model_->rowCount() == 0) return;
  row = std::clamp(row, 0, model_->rowCount() - 1);
  // Keeps the current column, or takes column 0 when there is no current cell.
  const QModelIndex index = model_->index(row, std::max(0, DBGrid1->currentIndex().column()));
  DBGrid1->setCurrentIndex(index);
  DBGrid1->scrollTo(index);
}

// Puts the table cursor on the record of the grid's current row. It does nothing during a reload,
// without an open table or without a row, and skips the move when the cursor is already there.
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

QString TFormRecordList::counterText() const {
  const int count = model_->rowCount();
  const int row = currentRow();
  // Rows count from 0 but are shown from 1: row 4 of 120 gives "5 / 120", and an empty list gives
  // "0 / 0".
  return QStringLiteral("%1 / %2").arg(count == 0 || row < 0 ? 0 : row + 1).arg(count);
}

void TFormRecordList::ShowListPosition() { StaticTextRec->setText(counterText()); }

// The family's delete action gets only the table, so it relies on the cursor standing on the
// record shown in the grid. The number is kept beforehand because the model needs it to remove the
// row afterwards.
void TFormRecordList::DeleteRecord() {
  if (!table_ || !table_->isOpen() || currentRecord() == 0) {
    MessageOk(kNothingToDelete);
    return;
  }
  syncTable();
  if (!MessageYesNo(family_.deleteQuestion)) return;
  const std::uint32_t recno = currentRecord();
  // The question was open: the table is put on the record the grid shows again.
  syncTable();
  const bool gone = family_.deleteRecord && family_.deleteRecord(*table_);
  if (gone) {
    const int row = model_->removeRecord(recno);
    // The next record moves up into the freed row. Deleting the last of 5 rows gives min(4, 3) =
    // 3, the new last row; an emptied list is left alone by GoToRow.
    GoToRow(std::min(row, model_->rowCount() - 1));
  } else {
    model_->forgetTexts();
  }
  // Called explicitly because GoToRow raises no row change if that cell is already current, while
  // the delete may have moved the cursor.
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
  // If the record is still not listed after the second read, the position left by readRows stands.
  if (row >= 0) GoToRow(row);
}

void TFormRecordList::SortRecords() {
  if (!family_.sort || !table_ || !table_->isOpen()) return;
  // Taken before sorting, because a new order changes the row of a record but not its number.
  const std::uint32_t current = currentRecord();
  family_.sort(this, *table_);
  readRows(current);
}

void TFormRecordList::Refresh() {
  if (!table_ || !table_->isOpen()) return;
  readRows(currentRecord());
}

// Returns true for a known key even if its button is disabled, so the key goes no further. Escape
// clicks the exit button and so accepts, where QDialog itself would reject. Keys with Shift, Ctrl
// or Alt are left alone.
bool TFormRecordList::handleKey(QKeyEvent* e) {
  if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  QPushButton* button = nullptr;
  switch (e->key()) {
    case Qt::Key_F4: button = BitBtnDel; break;
    case Qt::Key_F5: button = BitBtnSeek; break;
    case Qt::Key_F6: button = BitBtnSort; break;
    case Qt::Key_F9: button = BitBtnPrt; break;
    case Qt::Key_Escape: button = BitBtnExit; break;
    default: return false;
  }
  if (button->isEnabled()) button->click();
  return true;
}

bool TFormRecordList::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(e))) return true;
  return QDialog::eventFilter(watched, e);
}

void TFormRecordList::keyPressEvent(QKeyEvent* e) {
  if (handleKey(e)) return;
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    e->accept();  // Enter does not close the list
    return;
  }
  QDialog::keyPressEvent(e);
}

void TFormRecordList::done(int result) {
  // Leaves the table on the record last shown, whatever the result, so the caller can carry on
  // from there.
  syncTable();
  xWritePosition(this, family_.key, y(), x());
  SaveGridLayout(family_.key, DBGrid1);
  QDialog::done(result);
}
