/*
 * Shows logged calls from an older and a current table as one grid, and runs the commands on the
 * selected call. Opening the window loads the newest rows; scrolling to the top brings in older
 * ones above them, so commands remember a call by its CallRef (log and record number) rather than
 * by row. The model works through pointers to the two tables and is detached from them before they
 * are closed or reopened. busy_ marks the re-check, which lets events through while it walks the
 * rows; meanwhile keys, double clicks and closing are refused.
 */
#include "frontdesk/KVCallerAll.h"

#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/GridWorkbook.h"
#include "core/ui/WindowSettings.h"
#include "frontdesk/KVCallerComp.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kPositionKey = QStringLiteral("KVCallerAll");
constexpr int kRowHeight = 19;

// Override cursors stack, so each one set needs exactly one restore. The destructor gives it on
// early returns and exceptions too, and copying is barred because a copy would restore twice.
struct HourglassCursor {
  HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

// Without focus and auto-default the buttons leave the keyboard with the grid, and Enter in the
// dialog does not press one of them.
QPushButton* makeButton(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

TFormKVCallerAll::TFormKVCallerAll(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormKVCallerAll"));
  setWindowTitle(QStringLiteral(" CID 수신내역"));
  setFont(QFont(QStringLiteral("굴림체"), 9));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  AdvStringGrid1 = new QTableView(this);
  AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
  root->addWidget(AdvStringGrid1, 1);

  auto* buttons = new QHBoxLayout;
  BitBtnShow = makeButton("BitBtnShow", "고객정보[F3]", this);
  BitBtnDelete = makeButton("BitBtnDelete", "자료삭제[F4]", this);
  BitBtnComp = makeButton("BitBtnComp", "일괄삭제[F5]", this);
  BitBtnScan = makeButton("BitBtnScan", "고객정보재확인[F6]", this);
  BitBtnExcel = makeButton("BitBtnExcel", "엑셀로 저장[F7]", this);
  BitBtnExit = makeButton("BitBtnExit", "창닫기[Esc]", this);
  for (QPushButton* b : {BitBtnShow, BitBtnDelete, BitBtnComp, BitBtnScan, BitBtnExcel, BitBtnExit}) buttons->addWidget(b);
  root->addLayout(buttons);
  connect(BitBtnShow, &QPushButton::clicked, this, [this] { ShowCustomerClick(); });
  connect(BitBtnDelete, &QPushButton::clicked, this, [this] { DeleteCallClick(); });
  connect(BitBtnComp, &QPushButton::clicked, this, [this] { BulkDeleteClick(); });
  connect(BitBtnScan, &QPushButton::clicked, this, [this] { RecheckCustomers(); });
  connect(BitBtnExcel, &QPushButton::clicked, this, [this] { ExportExcel(); });
  connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::reject);

  model_ = new CallHistoryModel(CallHistoryModel::Layout::AllCalls, this);
  AttachGridModel(AdvStringGrid1, model_);
  connect(AdvStringGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& at) {
    if (busy_ || !at.isValid()) return;
    if (!model_->record(at.row()).seri.isEmpty()) ShowCustomerClick();
  });
  // Fires for moves made by code as well as by the user, so selecting a row near the top can also
  // bring in older calls.
  connect(AdvStringGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (value == AdvStringGrid1->verticalScrollBar()->minimum()) fetchOlderAtTop();
  });
  resize(1000, 600);
}

TFormKVCallerAll::~TFormKVCallerAll() {
  // The grid's scroll bar moves while the base classes take the children down; its
  // handler must not reach this window then.
  disconnect(AdvStringGrid1->verticalScrollBar(), nullptr, this, nullptr);
  // The model is a child object, deleted by the base class after the table members are already
  // gone, so it has to let go of them here.
  model_->setTables(nullptr, nullptr);
}

void TFormKVCallerAll::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show event can come again without a new opening, for example after minimizing. done() clears
  // the flag, so the next opening loads the calls afresh.
  if (shownOnce_) return;
  shownOnce_ = true;
  if (DataFolder.isEmpty()) DataFolder = GetDataFolder();
  ApplyRights();
  SetupGrid();
  LoadCallGrid();
  xReadPosition(this, kPositionKey, 100, 60);
}

void TFormKVCallerAll::done(int result) {
  if (busy_) return;  // the re-check closes nothing under its feet
  // Taken before QDialog::done hides the window, and skipped when the window is not on screen.
  if (isVisible()) xWritePosition(this, kPositionKey, y(), x());
  QDialog::done(result);
  // The model drops its table pointers first; closing the tables under it would leave it reading
  // from closed ones.
  model_->setTables(nullptr, nullptr);
  older_.close();
  current_.close();
  shownOnce_ = false;
}

void TFormKVCallerAll::keyPressEvent(QKeyEvent* event) {
  // Swallows every key during the re-check, Escape included, which the dialog would otherwise turn
  // into a close.
  if (busy_) {
    event->accept();
    return;
  }
  QPushButton* button = nullptr;
  switch (event->key()) {
    case Qt::Key_F3: button = BitBtnShow; break;
    case Qt::Key_F4: button = BitBtnDelete; break;
    case Qt::Key_F5: button = BitBtnComp; break;
    case Qt::Key_F6: button = BitBtnScan; break;
    case Qt::Key_F7: button = BitBtnExcel; break;
    default: QDialog::keyPressEvent(event); return;
  }
  // Goes through the button, so a key and a click take the same path and a missing right blocks
  // both.
  if (button->isEnabled()) button->click();
  event->accept();
}

void TFormKVCallerAll::ApplyRights() {
  BitBtnDelete->setEnabled(HasDeleteRight());
  BitBtnComp->setEnabled(HasDeleteRight());
  BitBtnExcel->setEnabled(HasPrintRight());
}

void TFormKVCallerAll::SetupGrid() {
  QTableView* g = AdvStringGrid1;
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  g->verticalHeader()->setDefaultSectionSize(kRowHeight);
  g->verticalHeader()->setMinimumSectionSize(kRowHeight);
  g->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  g->setWordWrap(false);
  g->horizontalHeader()->setHighlightSections(false);
  // Limits how many rows resizeColumnsToContents measures, so sizing the columns costs about one
  // chunk however many calls have been loaded.
  g->horizontalHeader()->setResizeContentsPrecision(CallHistoryModel::kChunk);
}

// Opens each log on its own, so a failure in one leaves the other usable. The failed one is
// closed, and the error texts are gathered into a single message.
void TFormKVCallerAll::openTables() {
  QStringList problems;
  for (CallLogKind log : {CallLogKind::Older, CallLogKind::Current}) {
    DataSet& t = log == CallLogKind::Older ? older_ : current_;
    try {
      OpenCallLog(log, DataFolder, t, false);
    } catch (const xbase::Error& e) {
      t.close();
      problems << QString::fromUtf8(e.what());
    }
  }
  if (!problems.isEmpty()) MessageOk(problems.join(QStringLiteral("\r\r")));
}

void TFormKVCallerAll::LoadCallGrid() {
  // Enough of the newest calls again to reach the call last acted on.
  const int remembered = lastRef_.recno > 0 ? model_->rowOf(lastRef_) : -1;
  // Counted from the newest end, because loading starts there. With 500 rows loaded and the
  // remembered call at row 120 this gives 380, and keep adds one chunk as room for calls logged
  // since. With no remembered call it is 0 and one chunk is loaded.
  const int fromBottom = remembered >= 0 ? model_->rowCount() - remembered : 0;
  const int keep = fromBottom + int(CallHistoryModel::kChunk);
  {
    HourglassCursor hourglass;
    // Detached before openTables reopens the same two DataSet objects, and attached again
    // afterwards.
    model_->setTables(nullptr, nullptr);
    openTables();
    model_->setTables(&older_, &current_);
    model_->loadNewest(keep);
    sizeColumns();
  }
  if (model_->rowCount() == 0) return;
  // The reload may have given the call another row, so it is looked up again by its reference. If
  // it is not among the loaded rows, the last row, the newest call, is selected.
  const int again = lastRef_.recno > 0 ? model_->rowOf(lastRef_) : -1;
  selectRow(again >= 0 ? again : model_->rowCount() - 1);
  AdvStringGrid1->setFocus();
}

// An empty grid has no contents to measure and takes the designed widths. Otherwise each column
// gets its measured width plus 4 pixels, at most 600: 130 becomes 134, 700 becomes 600.
void TFormKVCallerAll::sizeColumns() {
  if (model_->rowCount() == 0) {
    const QVector<GridColumn> designed = CallHistoryModel::designedColumns(CallHistoryModel::Layout::AllCalls);
    for (int c = 0; c < designed.size(); ++c) AdvStringGrid1->setColumnWidth(c, designed[c].width);
    return;
  }
  AdvStringGrid1->resizeColumnsToContents();
  for (int c = 0; c < model_->columnCount(); ++c)
    AdvStringGrid1->setColumnWidth(c, std::min(AdvStringGrid1->columnWidth(c) + 4, 600));
}

int TFormKVCallerAll::selectedRow() const {
  const QModelIndex at = AdvStringGrid1->currentIndex();
  return at.isValid() && at.row() < model_->rowCount() ? at.row() : -1;
}

void TFormKVCallerAll::selectRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const QModelIndex at = model_->index(row, 1);
  AdvStringGrid1->setCurrentIndex(at);
  AdvStringGrid1->scrollTo(at);
}

// Older rows are inserted above the shown ones. SetupGrid makes the bar scroll per item, so one
// step is one row: with 200 rows added at value 0 the bar moves to 200 and the former top row
// stays at the top. Per-pixel scrolling would break this sum.
void TFormKVCallerAll::fetchOlderAtTop() {
  if (!model_->canFetchOlder()) return;
  const int added = model_->fetchOlder();
  if (added > 0) {
    QScrollBar* bar = AdvStringGrid1->verticalScrollBar();
    bar->setValue(bar->value() + added);  // the rows that were shown stay in place
  }
}

// A row of -1 (nothing selected) keeps the call remembered earlier.
void TFormKVCallerAll::rememberRow(int row) {
  if (row >= 0) lastRef_ = model_->refAt(row);
}

// ---- commands --------------------------------------------------------------------

void TFormKVCallerAll::ShowCustomerClick() {
  const int row = selectedRow();
  if (row < 0) return;
  rememberRow(row);
  const CallRef ref = model_->refAt(row);
  model_->forget(ref);  // the call as stored now: another window may have linked it
  const CallRecordText& r = model_->record(row);
  if (r.seri.isEmpty() || !OnShowCustomer) return;
  // Copied before the callback, so its arguments do not depend on the model's record while the
  // handler runs.
  const CallRecordText call = r;
  OnShowCustomer(model_->cell(row, 1).left(10), call.tele, StoredCustomerNumber(call.seri), call.mode, call.line,
                 call.snum);
}

// Reads the record from the table before asking, so the question shows what is stored now and not
// what the grid last drew. DeleteCallRecord still reports its own outcome, because another user
// may delete the record while the question is open.
void TFormKVCallerAll::DeleteCallClick() {
  if (!BitBtnDelete->isEnabled()) return;
  const int row = selectedRow();
  if (row < 0) return;
  rememberRow(row);
  const CallRef ref = model_->refAt(row);
  DataSet* table = model_->table(ref.log);
  if (!table) {
    MessageOk(QStringLiteral("수신내역 테이블이 열려 있지 않아 자료를 삭제할 수 없습니다."));
    return;
  }
  CallRecordText stored;
  try {
    table->cursor().go(ref.recno);
    // Going to a number past the last record leaves the cursor at the end of the file, which is
    // how a record that no longer exists shows itself.
    if (table->cursor().eof()) {
      MessageOk(QStringLiteral("삭제할 자료가 존재하지 않습니다."));
      return;
    }
    stored = ReadCallRecord(*table);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  if (stored.deleted) {
    model_->setRowDeleted(row);
    MessageOk(QStringLiteral("이미 삭제된 자료입니다."));
    return;
  }
  const QString question = QStringLiteral("확실히 자료를 삭제하겠습니까 ?\r\n\r\n수신일자: ") + stored.date +
                           QStringLiteral("\r\n수신시간: ") + stored.time + QStringLiteral("\r\n전화번호: ") +
                           stored.tele + QStringLiteral("\r\n고객번호: ") + stored.seri +
                           QStringLiteral("\r\n고객성명: ") + stored.name + QStringLiteral("\r\n\r\n");
  if (!MessageYesNo(question)) return;
  const CallDeleteResult r = DeleteCallRecord(*table, ref.recno);
  model_->forget(ref);
  // The question ran its own event loop, so rows may have been added above meanwhile; the row
  // number taken earlier is not used again.
  const int now = model_->rowOf(ref);
  switch (r.outcome) {
    case CallDeleteResult::Outcome::Deleted:
      model_->setRowDeleted(now);
      break;
    case CallDeleteResult::Outcome::AlreadyDeleted:
      model_->setRowDeleted(now);
      MessageOk(QStringLiteral("다른 곳에서 이미 삭제된 자료입니다."));
      break;
    case CallDeleteResult::Outcome::Missing:
      MessageOk(QStringLiteral("삭제할 자료가 존재하지 않습니다."));
      break;
    case CallDeleteResult::Outcome::Failed:
      MessageOk(r.error);
      break;
  }
}

void TFormKVCallerAll::BulkDeleteClick() {
  if (!BitBtnComp->isEnabled()) return;
  rememberRow(selectedRow());
  // A host can supply its own bulk delete; otherwise the dialog runs here on the same data folder.
  // The grid is reloaded either way, whatever the outcome, and returns to the remembered call if
  // it is still loaded.
  if (RunBulkDelete) {
    RunBulkDelete();
  } else {
    TFormKVCallerComp comp(this);
    comp.TableChoice = QStringLiteral("A");
    comp.DataFolder = DataFolder;
    comp.exec();
  }
  LoadCallGrid();
}

void TFormKVCallerAll::RecheckCustomers() {
  if (!MessageYesNo(QStringLiteral(
          "고객정보 재확인\r\n\r\n등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다\r\n처음부터가 아닌 "
          "현재위치부터 마지막위치까지 처리됩니다\r\n확실히 진행하겠습니까 ?\r\n\r\n")))
    return;
  // With nothing selected the row is -1, and the walk starts at the first row.
  const int start = std::max(selectedRow(), 0);
  int updated = 0, failed = 0;
  QString firstError;
  {
    HourglassCursor hourglass;
    busy_ = true;
    for (int row = start; row < model_->rowCount(); ++row) {
      const CallRef ref = model_->refAt(row);
      DataSet* table = model_->table(ref.log);
      if (!table) continue;
      selectRow(row);
      // Lets the grid paint the row being worked on. It also lets user input in, which is why
      // busy_ is set around the loop.
      QApplication::processEvents();
      const CallRecheckResult r = RecheckCallRecord(*table, ref.recno, OnLookupCaller, AreaCodeOption);
      using O = CallRecheckResult::Outcome;
      if (r.outcome == O::Updated) {
        model_->forget(ref);
        ++updated;
      } else if (r.outcome == O::Failed) {
        ++failed;
        // Failures are counted but do not stop the walk; the first error text stands for them in
        // the closing message.
        if (firstError.isEmpty()) firstError = r.error;
      }
    }
    busy_ = false;
  }
  QString text = QString::number(updated) + QStringLiteral("건의 자료가 갱신되었습니다.");
  if (failed > 0)
    text += QStringLiteral("\r") + QString::number(failed) + QStringLiteral("건은 갱신하지 못했습니다.\r\r") + firstError;
  MessageOk(text);
}

void TFormKVCallerAll::ExportExcel() {
  if (!BitBtnExcel->isEnabled()) return;
  GridSaveRequest request;
  request.DefaultFileName = DatedWorkbookName(QStringLiteral("CID"));
  // The grid holds just the calls loaded so far, so the export gets a way to bring in the
  // remaining older ones first.
  request.FetchAllRows = [this] { model_->fetchAllOlder(); };
  SaveGridAsWorkbook(AdvStringGrid1, request);
}
