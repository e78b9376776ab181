/*
 * Runs the cash-receipt register window: a grid over an open table, with commands to enter, edit,
 * find, sort, mark, print, cancel and delete receipts. The table is opened when the window is
 * shown and closed when the window is closed, which only hides it. The grid's current row leads
 * and the table's cursor follows it through syncTable, so commands work on the record the user
 * sees. Commands that act on one receipt read it again first, and those that may change the rows
 * rebuild the list through readRows. A timer compares the table with the last change mark to pick
 * up what other windows or workstations wrote.
 */
#include "billing/cash/KVECash.h"

#include "billing/cash/CashApproval.h"
#include "billing/cash/CashReceiptGrid.h"
#include "billing/cash/CashReceiptRules.h"
#include "billing/cash/CashReports.h"
#include "billing/cash/CashSend.h"
#include "billing/cash/KVECashCancel.h"
#include "billing/cash/KVECashKT.h"
#include "billing/cash/KVECashPrint.h"
#include "billing/cash/KVECashSeek.h"
#include "billing/cash/KVECashSet.h"
#include "billing/cash/KVECashSort.h"
#include "billing/cash/KVScope46.h"
#include "core/data/LockedWrite.h"
#include "core/data/RecordSelection.h"
#include "core/data/TableOpeners.h"
#include "core/lib/NumberText.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/GridLayout.h"
#include "core/ui/ListGrid.h"
#include "core/ui/ListWindow.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "platform/CashApprovalLibrary.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The grid layout and window position are loaded and saved under this key; changing it would leave
// the stored ones unused.
const QString kKey = QStringLiteral("KVECash7");
const QString kNothingToDelete = QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

// Builds the widgets and connections only; no table is touched until FormShow.
TFormKVECash::TFormKVECash(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral(" 현금영수증 관리"));
  setObjectName(QStringLiteral("FormKVECash"));
  UseListFont(this);

  model_ = new CashReceiptModel(this);
  model_->setStateColours(true);
  model_->setColumns(cash::ColumnsOf({"KVEC99_N", "KVEC18", "KVEC01", "KVEC02", "KVEC14", "KVEC15", "KVEC03", "KVEC04",
                                      "KVEC10", "KVEC05", "KVEC06", "KVEC07", "KVEC09", "KVEC13", "KVEC17", "KVEC21",
                                      "KVEC22", "KVEC23", "KVEC11", "KVEC12", "KVEC24"}));
  DBGrid1 = NewListGrid(this, model_);
  QFont gridFont(QStringLiteral("굴림체"));
  gridFont.setPointSize(10);
  DBGrid1->setFont(gridFont);
  UseCashReceiptDelegate(DBGrid1);
  // Each move to another row takes the table's cursor along, so the counter and the commands refer
  // to the same receipt.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    syncTable();
    ShowRecordCount();
  });
  // The double click bypasses the button, so the edit right is checked here through the button's
  // enabled state.
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
    if (SpeedButtonRep->isEnabled()) EditRecord();
  });

  // The pop-up menu: the register's items before the shared font and layout items.
  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, kKey);
  // The shared items are picked by position, which holds only until the register's own items are
  // inserted in front of them.
  const QList<QAction*> shared = PopupMenuGrid->actions();
  PopUpFont = shared.value(0);
  PopUpReset = shared.value(1);
  PopUpFont->setText(QStringLiteral("&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  PopUpReset->setText(QStringLiteral("&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
  auto item = [this](const QString& text, const char* name, const QKeySequence& key = {}) {
    auto* a = new QAction(text, PopupMenuGrid);
    a->setObjectName(QLatin1String(name));
    // The keys are shown in the menu; the window's key handling runs them.
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WidgetShortcut);
    }
    // Every item goes directly before the font item, so the order of the calls below is the order
    // in the menu.
    PopupMenuGrid->insertAction(PopUpFont, a);
    return a;
  };
  PopUpCancel = item(QStringLiteral("&1. 승인취소 - 현재위치의 자료를 승인취소합니다 ( 승인자료만 해당 )"), "PopUpCancel",
                     QKeySequence(Qt::CTRL | Qt::Key_A));
  PopUpDele = item(QStringLiteral("&2. 자료삭제 - 현재위치의 현금영수증 자료를 삭제합니다"), "PopUpDele",
                   QKeySequence(Qt::CTRL | Qt::Key_D));
  PopupMenuGrid->insertSeparator(PopUpFont);
  PopUpList1 = item(QStringLiteral("&3. 기간별 발행내역 - 일별,월별,기간별 발행내역을 보고서로 인쇄합니다"), "PopUpList1");
  PopUpList2 = item(QStringLiteral("&4. 고객별 발행내역 - 고객별로 발행내역 소계를 보고서로 인쇄합니다"), "PopUpList2");
  PopupMenuGrid->insertSeparator(PopUpFont);
  connect(PopUpCancel, &QAction::triggered, this, [this] { CancelApproval(); });
  connect(PopUpDele, &QAction::triggered, this, [this] { DeleteRecord(); });
  connect(PopUpList1, &QAction::triggered, this, [this] { PeriodReport(); });
  connect(PopUpList2, &QAction::triggered, this, [this] { CustomerReport(); });

  StaticTextRec = NewCounterLabel(this, 130);

  auto button = [this](const QString& text, const char* name, int width = 110) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    // Clicking a button leaves the keyboard focus in the grid, where Space and the arrow keys are
    // expected.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(width, 32);
    return b;
  };
  SpeedButtonAdd = button(QStringLiteral("신규입력[F2]"), "SpeedButtonAdd");
  SpeedButtonRep = button(QStringLiteral("자료수정[F3]"), "SpeedButtonRep");
  SpeedButtonSek = button(QStringLiteral("검색[F5]"), "SpeedButtonSek", 86);
  SpeedButtonSrt = button(QStringLiteral("정렬[F6]"), "SpeedButtonSrt", 86);
  SpeedButtonPrt = button(QStringLiteral("현금영수증 인쇄[F7]"), "SpeedButtonPrt", 150);
  SpeedButtonExt = button(QStringLiteral("완료[Esc]"), "SpeedButtonExt", 96);
  SpeedButtonKTCash = button(QStringLiteral("KT 현금영수증"), "SpeedButtonKTCash", 120);
  SpeedButtonPri = button(QStringLiteral("개인이력"), "SpeedButtonPri", 86);
  SpeedButtonSet = button(QStringLiteral("환경설정"), "SpeedButtonSet", 86);
  connect(SpeedButtonAdd, &QPushButton::clicked, this, [this] { NewRecord(); });
  connect(SpeedButtonRep, &QPushButton::clicked, this, [this] { EditRecord(); });
  connect(SpeedButtonSek, &QPushButton::clicked, this, [this] { SearchRecord(); });
  connect(SpeedButtonSrt, &QPushButton::clicked, this, [this] { SortRecords(); });
  connect(SpeedButtonPrt, &QPushButton::clicked, this, [this] { PrintReceipts(); });
  connect(SpeedButtonExt, &QPushButton::clicked, this, [this] { close(); });
  connect(SpeedButtonKTCash, &QPushButton::clicked, this, [this] { OpenApproval(); });
  connect(SpeedButtonPri, &QPushButton::clicked, this, [this] { OpenHistory(); });
  connect(SpeedButtonSet, &QPushButton::clicked, this, [this] { OpenSettings(); });

  // The navigator.
  const RecordNavigator nav = MakeRecordNavigator(this);
  // Row numbers outside the list are clamped, so the callers need no checks: with 10 rows, "next"
  // on row 9 asks for 10 and stays on 9, "prior" on row 0 asks for -1 and stays on 0. Without a
  // current cell the column is -1 and becomes 0.
  auto goRow = [this](int row) {
    if (model_->rowCount() == 0) return;
    row = std::clamp(row, 0, model_->rowCount() - 1);
    DBGrid1->setCurrentIndex(model_->index(row, std::max(0, DBGrid1->currentIndex().column())));
    DBGrid1->scrollTo(DBGrid1->currentIndex());
  };
  connect(nav.first, &QToolButton::clicked, this, [goRow] { goRow(0); });
  connect(nav.prior, &QToolButton::clicked, this, [this, goRow] { goRow(DBGrid1->currentIndex().row() - 1); });
  connect(nav.next, &QToolButton::clicked, this, [this, goRow] { goRow(DBGrid1->currentIndex().row() + 1); });
  connect(nav.last, &QToolButton::clicked, this, [this, goRow] { goRow(model_->rowCount() - 1); });
  connect(nav.refresh, &QToolButton::clicked, this, [this] { Refresh(); });

  auto* hint = new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"), this);
  hint->setStyleSheet(QStringLiteral("color: #505050;"));

  auto* top = new QHBoxLayout;
  for (QPushButton* b : {SpeedButtonAdd, SpeedButtonRep, SpeedButtonSek, SpeedButtonSrt, SpeedButtonPrt})
    top->addWidget(b);
  top->addSpacing(16);
  for (QPushButton* b : {SpeedButtonKTCash, SpeedButtonPri, SpeedButtonSet}) top->addWidget(b);
  top->addStretch();
  top->addWidget(SpeedButtonExt);
  auto* bottom = new QHBoxLayout;
  nav.addTo(bottom);
  bottom->addWidget(StaticTextRec);
  bottom->addSpacing(12);
  bottom->addWidget(hint);
  bottom->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(bottom);
  resize(1022, 640);

  // The window sees the keys first.
  DBGrid1->installEventFilter(this);

  // Created stopped: FormShow starts it once the table is open, FormClose stops it.
  watch_ = new QTimer(this);
  watch_->setInterval(kWatchMs);
  connect(watch_, &QTimer::timeout, this, [this] { CheckForChanges(); });
}

TFormKVECash::~TFormKVECash() = default;

void TFormKVECash::ShowRegister() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

// Spontaneous events come from the window system, for instance when a minimized window is
// restored; they must not run the opening again. After a close the table is shut, so the next show
// opens it anew.
void TFormKVECash::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (e->spontaneous() || table_.isOpen()) return;
  FormShow();
}

// The table is opened and positioned first, then the layout is loaded and the rows are read. When
// opening fails the user is told and the window still appears, with its list empty and the timer
// off.
void TFormKVECash::FormShow() {
  PaintListWindow(this, DBGrid1);
  DataFolder = GetDataFolder();
  SelectedCount = 0;
  try {
    OpenCashReceiptTable(DataFolder, table_, false);
    SelectionCode = NewSelectionCode(table_, QStringLiteral("KVEC99"), SelectionCode);
    const int order = StrToIntLenient(ReadStringSetting(QStringLiteral("KVECASH"), QStringLiteral("SORT"), QStringLiteral("1")));
    // A try of its own: in the outer handler an unusable stored order would end the opening before
    // the cursor is placed.
    try {
      table_.cursor().setOrder(order);
    } catch (const xbase::Error&) {
      table_.cursor().setOrder(1);  // a stored order the table does not have
    }
    table_.cursor().last();
  } catch (const xbase::Error& e) {
    MessageOk(errorText(e));
  }
  model_->setSelectionCode(SelectionCode);
  LoadGridLayout(kKey, DBGrid1);
  xReadPosition(this, kKey, 130, 12);
  // The cursor stands on the last record of the order, which becomes the current row; an empty
  // table passes 0.
  readRows(table_.isOpen() && !table_.cursor().eof() ? table_.cursor().recno() : 0);
  ApplyRights();
  DBGrid1->setFocus();
  if (table_.isOpen()) watch_->start();
}

// Does nothing further when the table is not open, so a second close writes no settings. The sort
// order has to be read while the table is still open.
void TFormKVECash::FormClose() {
  watch_->stop();
  if (!table_.isOpen()) return;
  WriteStringSetting(QStringLiteral("KVECASH"), QStringLiteral("SORT"), QString::number(table_.cursor().order()));
  SaveGridLayout(kKey, DBGrid1);
  xWritePosition(this, kKey, y(), x());
  // The model holds a pointer to table_ and must let go of it before the table closes.
  model_->setDataSet(nullptr);
  table_.close();
}

void TFormKVECash::closeEvent(QCloseEvent* e) {
  FormClose();
  // Created once at start-up: closing hides it.
  e->ignore();
  hide();
}

// The enabled state set here is also what the keys, the double click and the cancel and delete
// commands check, so a right withheld here blocks those ways too.
void TFormKVECash::ApplyRights() {
  SpeedButtonAdd->setEnabled(HasAddRight());
  SpeedButtonRep->setEnabled(HasEditRight());
  PopUpCancel->setEnabled(HasEditRight());
  SpeedButtonPrt->setEnabled(HasPrintRight());
  PopUpList1->setEnabled(HasPrintRight());
  PopUpList2->setEnabled(HasPrintRight());
  PopUpDele->setEnabled(HasDeleteRight());
}

// Rebuilds the list and makes the record with this number current; when it is not in the list, the
// last row is taken. moving_ keeps syncTable and the timer's check out while the rows are being
// replaced.
void TFormKVECash::readRows(std::uint32_t current) {
  moving_ = true;
  try {
    // The mark first: whatever changes while the rows are read is seen next time.
    if (table_.isOpen()) {
      // The list of changes is thrown away, since all rows are read anyway; only the new mark
      // matters.
      std::vector<std::uint32_t> changed;
      table_.table().changesSince(mark_, changed, mark_);
    }
    model_->setDataSet(table_.isOpen() ? &table_ : nullptr);
  } catch (const xbase::Error& e) {
    MessageOk(errorText(e));
  }
  ColourSortColumn();
  // Cleared before the current cell is set, so that the row change can move the table's cursor
  // again.
  moving_ = false;
  const int row = model_->rowOfRecord(current);
  if (model_->rowCount() > 0) {
    const QModelIndex index =
        model_->index(row >= 0 ? row : model_->rowCount() - 1, std::max(0, DBGrid1->currentIndex().column()));
    DBGrid1->setCurrentIndex(index);
    DBGrid1->scrollTo(index);
  }
  // Called even after setCurrentIndex: when the index stays the same no row change is signalled,
  // and the cursor would not follow.
  syncTable();
  ShowRecordCount();
}

void TFormKVECash::Refresh() { readRows(currentRecord()); }

// Chooses between reading the whole list again and merely repainting it. A full read is needed
// when the changes cannot be told from the mark, when the record count differs (120 at the mark,
// 121 now), or when a shown receipt has been deleted.
void TFormKVECash::CheckForChanges() {
  if (!table_.isOpen() || !isVisible() || moving_) return;
  // A dialog may be working on the table's cursor: the next turn looks again.
  if (QApplication::activeModalWidget()) return;
  std::vector<std::uint32_t> changed;
  xbase::ChangeMark now;
  bool reread = false;
  try {
    reread = !table_.table().changesSince(mark_, changed, now) || now.count != mark_.count;
    if (!reread && !changed.empty()) {
      // A shown receipt deleted elsewhere leaves the list.
      xbase::Cursor c(table_.sharedTable());
      for (std::uint32_t r : changed) {
        if (model_->rowOfRecord(r) < 0) continue;
        c.go(r);
        if (c.eof() || c.deleted()) {
          reread = true;
          break;
        }
      }
    }
  } catch (const xbase::Error&) {
    return;  // the next turn tries again
  }
  if (reread) {
    readRows(currentRecord());
    return;
  }
  // Moved forward only here, after the changes were examined; the error return above keeps the old
  // mark, so the same changes are found again. readRows takes its own mark.
  mark_ = now;
  if (changed.empty()) return;
  // Changes within shown records need no new list: the kept texts are dropped, the grid repainted
  // and the current record read again.
  model_->forgetTexts();
  DBGrid1->viewport()->update();
  syncTable();
}

void TFormKVECash::ColourSortColumn() {
  if (table_.isOpen()) MarkOrderColumn(model_, table_);
}

std::uint32_t TFormKVECash::currentRecord() const { return CurrentGridRecord(DBGrid1, model_); }

void TFormKVECash::GoToRecord(std::uint32_t recno) {
  int row = model_->rowOfRecord(recno);
  if (row < 0) {
    readRows(recno);  // added since the rows were read
    return;
  }
  GoToGridRow(DBGrid1, model_, row);
}

// Puts the table's cursor on the grid's current record. False means that there is nothing to work
// on: rows being replaced, no open table, no current row, no such record or a read error. A
// deleted record still gives true; currentAsStored tests for that.
bool TFormKVECash::syncTable() {
  if (moving_ || !table_.isOpen()) return false;
  const std::uint32_t recno = currentRecord();
  if (recno == 0) return false;
  try {
    // Read again even when the cursor is on it: another window or workstation may
    // have written the record since.
    xbase::Cursor& c = table_.cursor();
    c.go(recno);
    return !c.eof();
  } catch (const xbase::Error& e) {
    MessageOk(errorText(e));
    return false;
  }
}

QString TFormKVECash::counterText() const { return GridCounterText(DBGrid1, model_); }

void TFormKVECash::ShowRecordCount() { StaticTextRec->setText(counterText()); }

// The gate for commands on a single receipt: reads the record again, repaints its row and refuses
// one deleted meanwhile, after reading the list again. Callers must stop on false.
bool TFormKVECash::currentAsStored() {
  if (!syncTable()) return false;
  // The row shows what the command is about to act on.
  model_->forgetTexts();
  DBGrid1->viewport()->update();
  if (table_.cursor().deleted()) {
    MessageOk(QStringLiteral("이 자료는 다른 곳에서 삭제되었습니다. 목록을 다시 읽습니다."));
    readRows(currentRecord());
    return false;
  }
  return true;
}

void TFormKVECash::NewRecord() {
  if (!table_.isOpen()) return;
  TFormKVECashData dialog(QStringLiteral("신규"), &table_, OnGetCustomerInfo, this);
  if (dialog.exec() == QDialog::Accepted) readRows(dialog.savedRecord());
}

// An accepted edit may move the receipt within the order, so the list is read again around the
// saved record; otherwise only the kept texts are dropped.
void TFormKVECash::EditRecord() {
  if (!table_.isOpen() || !currentAsStored()) return;
  TFormKVECashData dialog(QStringLiteral("수정"), &table_, OnGetCustomerInfo, this);
  if (dialog.exec() == QDialog::Accepted)
    readRows(dialog.savedRecord());
  else
    model_->forgetTexts();
}

void TFormKVECash::SearchRecord() {
  if (!table_.isOpen()) return;
  TFormKVECashSeek seek(this);
  seek.FilterCount = 0;
  // A record number of 0 stands for no hit and leaves the current row alone.
  if (seek.exec() == QDialog::Accepted && seek.RecNo != 0) GoToRecord(seek.RecNo);
}

void TFormKVECash::SortRecords() {
  if (!table_.isOpen()) return;
  // Remembered by record number, because row numbers change with the order. The list is read again
  // however the dialog ends.
  const std::uint32_t current = currentRecord();
  TFormKVECashSort sort(&table_, this);
  sort.exec();
  readRows(current);
}

// Prints under a temporary filter on the table: set the filter, print, restore it, then read the
// rows again. The last step runs after an error too, so the list matches the table's state.
void TFormKVECash::PrintReceipts() {
  if (!table_.isOpen()) return;
  // Without a selection the current receipt is printed: as it is stored now.
  if (SelectedCount > 0)
    syncTable();
  else if (currentRecord() != 0 && !currentAsStored())
    return;
  // Handed to the filter call and on to its restoring, then used to pick the current row; if it
  // stays 0, readRows falls back to the last row.
  std::uint32_t saved = 0;
  try {
    FilterSelected(table_, QStringLiteral("KVEC99"), SelectionCode, SelectedCount, QString(), 0, saved);
    TFormKVECashPrint print;
    print.Table = &table_;
    print.AutoStart = false;
    print.FullRange = true;
    print.PrintReceipt();
    RestoreFilter(table_, QString(), 0, saved);
  } catch (const xbase::Error& e) {
    MessageOk(errorText(e));
    // The error may have come before the restore above, so it is tried once more; a second error
    // is dropped because the user has already been told of the first.
    try {
      RestoreFilter(table_, QString(), 0, saved);
    } catch (const xbase::Error&) {
    }
  }
  readRows(saved);
  DBGrid1->setFocus();
}

// The approval window gets the selection code and count and runs modally. Its sends can change
// many receipts, so the list is read again whatever its result.
void TFormKVECash::OpenApproval() {
  TFormKVECashKT window(this);
  window.SelectionCode = SelectionCode;
  window.SelectedCount = SelectedCount;
  window.FilterText = QString();
  window.FilterCount = 0;
  window.exec();
  model_->forgetTexts();
  Refresh();
}

void TFormKVECash::OpenHistory() {
  // ShowIssueHistory is set from outside, by ConnectCashWindows; while it is empty the command
  // does nothing.
  if (!table_.isOpen() || !ShowIssueHistory || !currentAsStored()) return;
  ShowIssueHistory(table_.text("KVEC15"), table_.text("KVEC14"));
}

void TFormKVECash::OpenSettings() {
  TFormKVECashSet dialog(this);
  dialog.exec();
}

// Marks or unmarks the current receipt and steps down a row, so repeated presses of Space work
// through the list.
void TFormKVECash::ToggleSelection() {
  if (!table_.isOpen() || !syncTable()) return;
  // The leading :: selects the free function; the member of the same name would hide it.
  try {
    ::ToggleSelection(table_, QStringLiteral("KVEC99"), SelectionCode, SelectedCount);
  } catch (const xbase::Error& e) {
    MessageOk(errorText(e));
  }
  model_->forgetTexts();
  // With 5 rows, row 3 moves on to row 4 and the row change syncs the cursor. On row 4 there is no
  // next row and no signal, so the record is read again explicitly.
  const int row = DBGrid1->currentIndex().row();
  if (row + 1 < model_->rowCount())
    DBGrid1->setCurrentIndex(model_->index(row + 1, std::max(0, DBGrid1->currentIndex().column())));
  else
    syncTable();
  DBGrid1->viewport()->update();
}

// Checks go from cheap to costly: the right, a current receipt, its stored state, the library, and
// only then the question for a reason. The state is tested again under the record's lock in
// CancelReceipt, since another workstation may act while the dialog is open.
void TFormKVECash::CancelApproval() {
  if (!table_.isOpen() || !PopUpCancel->isEnabled()) return;
  if (currentRecord() == 0) {
    MessageOk(cash::NotCancellableText());
    return;
  }
  if (!currentAsStored()) return;
  const std::uint32_t recno = currentRecord();
  if (!cash::cancellable(table_.text("KVEC10"))) {
    MessageOk(cash::NotCancellableText());
    return;
  }
  // Declared before the client, which works on it, and therefore destroyed after it.
  std::unique_ptr<CashApprovalLibrary> library = cashapproval::create();
  if (!library->available()) {
    MessageOk(library->unavailableText());
    return;
  }
  TFormKVECashCancel reason(this);
  if (reason.exec() != QDialog::Accepted) return;
  cash::CashApprovalClient client(*library, cash::MerchantDigits(cash::LoadMerchantNo(DataFolder)));
  const cash::CancelOutcome outcome = cash::CancelReceipt(table_, recno, reason.Reason, client,
                                                                 [](const QString& q) { return MessageYesNo(q); });
  // A refusal by the library is written to the record rather than returned as a message, so the
  // refreshed row is where the user sees it.
  if (!outcome.message.isEmpty()) MessageOk(outcome.message);
  model_->forgetTexts();
  Refresh();
}

void TFormKVECash::DeleteRecord() {
  if (!table_.isOpen() || !PopUpDele->isEnabled()) return;
  if (model_->rowCount() == 0 || currentRecord() == 0) {
    MessageOk(kNothingToDelete);
    return;
  }
  if (!currentAsStored()) return;
  if (!MessageYesNo(QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 발행정보도 모두 삭제됩니다.\r"
                                   "삭제를 하더라도 승인완료된 자료가 승인취소가 되는것은 아닙니다")))
    return;
  const std::uint32_t recno = currentRecord();
  // Kept so that the neighbouring receipt can become current once this one has left the list.
  const int row = DBGrid1->currentIndex().row();
  try {
    // The question was open: the record is found again by its number.
    xbase::Cursor& c = table_.cursor();
    c.go(recno);
    // A record already deleted elsewhere is not written again, but its row is still taken out
    // below.
    if (!c.eof() && !c.deleted()) {
      // The lock comes before the write; an error in either ends in the handler, which returns
      // with the row still in the list.
      c.lockRecord();
      WriteLocked(c, [&] { c.remove(); });
    }
  } catch (const xbase::Error& e) {
    MessageOk(errorText(e));
    model_->forgetTexts();
    return;
  }
  model_->removeRecord(recno);
  // The following receipt moves up into the same row. Deleting row 9 of 10 leaves 9 rows, so
  // min(9, 8) makes row 8 current.
  if (model_->rowCount() > 0)
    DBGrid1->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), 0));
  syncTable();
  ShowRecordCount();
}

// Shared by both reports: asks for the range, then turns it into a title and a filter for the
// report. An accepted dialog whose range mode is 0 still prints nothing.
void TFormKVECash::runReport(bool perCustomer) {
  if (!table_.isOpen() || !HasPrintRight()) return;
  syncTable();
  TFormKVScope46 scope(this);
  // The current receipt only pre-fills the dialog; without one the fields stay as the dialog made
  // them.
  if (!table_.cursor().eof()) {
    scope.Identity = table_.text("KVEC04");
    scope.Item = table_.text("KVEC17");
    scope.CustomerNo = table_.text("KVEC14");
  }
  if (scope.exec() != QDialog::Accepted || scope.Range.mode == 0) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString title = cash::ReportTitle(scope.Range, perCustomer);
  const QString filter = cash::ReportFilter(scope.Range);
  QApplication::restoreOverrideCursor();
  if (perCustomer) {
    TKVPrt55 report;
    report.RangeOption = 0;
    report.Filter = filter;
    report.RunCustomerReport(title);
  } else {
    TKVPrt54 report;
    report.RangeOption = 0;
    // The period report is given the register's present sort order; the customer report is not.
    report.OrderNumber = table_.cursor().order();
    report.Filter = filter;
    report.RunPeriodReport(title);
  }
  DBGrid1->setFocus();
}

void TFormKVECash::PeriodReport() { runReport(false); }

void TFormKVECash::CustomerReport() { runReport(true); }

// Returns true when the key is used up. inGrid tells whether the grid had the focus, as Space
// marks receipts only there.
bool TFormKVECash::handleKey(QKeyEvent* e, bool inGrid) {
  // Keys of the numeric pad carry a modifier of their own, which would otherwise make them fail
  // the comparisons below.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ControlModifier && (e->key() == Qt::Key_A || e->key() == Qt::Key_D)) {
    QAction* item = e->key() == Qt::Key_A ? PopUpCancel : PopUpDele;
    if (item->isEnabled()) item->trigger();
    // Used up even when the item is disabled, so that Ctrl+A never falls through to the grid's
    // select-all.
    return true;
  }
  if (mods != Qt::NoModifier) return false;
  QPushButton* button = nullptr;
  switch (e->key()) {
    case Qt::Key_F2: button = SpeedButtonAdd; break;
    case Qt::Key_F3: button = SpeedButtonRep; break;
    case Qt::Key_F5: button = SpeedButtonSek; break;
    case Qt::Key_F6: button = SpeedButtonSrt; break;
    case Qt::Key_F7: button = SpeedButtonPrt; break;
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_Space:
      if (!inGrid) return false;
      ToggleSelection();
      return true;
    default: return false;
  }
  // Going through the button applies the user's rights; the key of a disabled button is swallowed
  // without effect.
  if (button->isEnabled()) button->click();
  return true;
}

// Sees the grid's keys before the grid does; a key handled here never reaches it, so Space or F2
// cannot trigger the view's own reaction.
bool TFormKVECash::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(e), watched == DBGrid1)) return true;
  return QWidget::eventFilter(watched, e);
}

// Takes keys that arrive at the window itself or that a child left unhandled; inGrid is false, so
// Space does not mark anything here.
void TFormKVECash::keyPressEvent(QKeyEvent* e) {
  if (handleKey(e, false)) return;
  QWidget::keyPressEvent(e);
}
