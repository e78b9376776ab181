/*
 * Runs the site ledger window: a grid over the site table, with buttons, keys and a popup menu
 * that act on one site or on the marked ones. The grid's current row and the table's cursor are
 * separate positions; syncTable moves the cursor to the row before a command reads fields. A site
 * is marked while its KVM99 holds the selection code made at opening. Long commands hold a Busy
 * object that locks the window, and readRows rebuilds the grid after changes. Commands on the
 * marked sites enter a narrowed view and must leave it again.
 */
#include "staffing/ledger/PjSiteRep.h"

#include "core/data/NumberChange.h"
#include "core/data/RecordSelection.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/NumberText.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/DBF2Excel.h"
#include "core/ui/ChangeRecordNo.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/ListGrid.h"
#include "core/ui/ListWindow.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "engine/xbase/Cursor.h"
#include "sms/DataSetRecordSource.h"
#include "sms/TxSMS.h"
#include "staffing/labels/KVDM.h"
#include "staffing/registers/MasterDelete.h"
#include "staffing/ledger/PjSiteScope.h"
#include "staffing/search/QuickSeek.h"
#include "staffing/ledger/SiteNumberChange.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Names this window's entries in the settings: sort order, grid layout and position. ExcelClick
// also uses it as the export name. Changing it would lose the users' stored layouts.
const QString kKey = QStringLiteral("PJSiteRep");
const QString kMark = QStringLiteral("KVM99");

// One grid column: chars is the width in characters, and align is 'L', 'C' or 'R'.
struct Col {
  const char* field;
  const char* title;
  int chars;
  char align;
};

// The three fields ending in _N are not read from the table as they stand;
// SiteLedgerModel::cellData works out their text from KVM99, KVM39 and KVM49.
QVector<GridColumn> LedgerColumns() {
  static const Col cols[] = {
      {"KVM99_N", "선택", 4, 'C'},         {"KVM39_N", "우편", 4, 'C'},          {"KVM49_N", "문자", 4, 'C'},
      {"KVM05", "현장번호", 10, 'R'},      {"KVM07", "등록일자", 10, 'C'},       {"KVM01", "상호", 28, 'L'},
      {"PJS01", "담당자", 10, 'L'},        {"PJS02", "담당휴대폰", 13, 'L'},     {"PJS03", "대표자", 10, 'L'},
      {"PJS04", "대표휴대폰", 13, 'L'},    {"KVM31", "우편", 7, 'C'},            {"KVM32", "주소(행정구역)", 40, 'L'},
      {"KVM33", "주소(상세주소)", 50, 'L'}, {"KVM27", "대표전화", 14, 'L'},       {"KVM35", "팩스번호", 14, 'L'},
      {"KVM18", "E-Mail", 32, 'L'},        {"PJS11", "비고사항", 32, 'L'},       {"PJS21", "수납구분", 8, 'L'},
      {"PJS41", "지역", 6, 'L'},           {"PJS42", "등급", 4, 'C'},
  };
  QVector<GridColumn> out;
  // Eight pixels a character plus eight to spare: the 10 characters of KVM05 give 10 * 8 + 8 = 88.
  for (const Col& c : cols)
    out.push_back({QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.chars * 8 + 8, c.align});
  return out;
}

// The grid's columns in the same order without the three calculated marks, which exist just in the
// grid model. Some titles differ from the grid's, so the two lists are kept apart.
QVector<dbf2excel::ExportColumn> ExcelColumns() {
  static const char* const cols[][2] = {
      {"KVM05", "현장번호"}, {"KVM07", "등록일자"},       {"KVM01", "상호"},           {"PJS01", "담당자"},
      {"PJS02", "담당자휴대폰"}, {"PJS03", "대표자"},     {"PJS04", "대표자휴대폰"},   {"KVM31", "우편번호"},
      {"KVM32", "주소(행정구역)"}, {"KVM33", "주소(상세주소)"}, {"KVM27", "대표전화"}, {"KVM35", "팩스번호"},
      {"KVM18", "E-Mail"},   {"PJS11", "비고사항"},       {"PJS21", "수납"},           {"PJS41", "지역분류"},
      {"PJS42", "인건비"},
  };
  QVector<dbf2excel::ExportColumn> out;
  for (const auto& c : cols) out.push_back({QString::fromLatin1(c[0]), QString::fromUtf8(c[1])});
  return out;
}

}  // namespace

// The grid's rows: the table's fields and the three calculated marks.
class SiteLedgerModel : public DataSetGridModel {
 public:
  using DataSetGridModel::DataSetGridModel;
  // The selection code that KVM99 is compared with. readRows copies it from Selection before it
  // attaches the table, so rows are drawn with the current code.
  QString code;

 protected:
  // Supplies the text of the calculated columns and the red of the selection mark, and leaves the
  // other cells and roles to the base class.
  QVariant cellData(int row, const QString& field, int role) const override {
    if (role == Qt::DisplayRole) {
      // The test for an empty code matters: without it a blank KVM99 would equal a blank code and
      // unmarked sites would show as selected.
      if (field == QLatin1String("KVM99_N"))
        return text(row, QStringLiteral("KVM99")) == code && !code.isEmpty() ? QStringLiteral("선택") : QString();
      // Just the value "0" means excluded; a blank or other value leaves the cell empty. KVM49
      // below follows the same rule.
      if (field == QLatin1String("KVM39_N"))
        return text(row, QStringLiteral("KVM39")) == QLatin1String("0") ? QStringLiteral("제외") : QString();
      if (field == QLatin1String("KVM49_N"))
        return text(row, QStringLiteral("KVM49")) == QLatin1String("0") ? QStringLiteral("제외") : QString();
    }
    if (role == Qt::ForegroundRole && field == QLatin1String("KVM99_N")) return QBrush(Qt::red);
    return DataSetGridModel::cellData(row, field, role);
  }
};

// Disables the ledger's commands while a command runs.
class TFormPjSiteRep::Busy {
 public:
  // Nested objects are counted, so just the outermost one disables the window and remembers the
  // focus, which the grid loses on being disabled. Create it before any child dialog that must be
  // usable: set() also reaches the buttons of dialogs that already exist under the ledger.
  explicit Busy(TFormPjSiteRep& w) : w_(w) {
    if (w_.busy_++ == 0) {
      gridHadFocus_ = w_.DBGrid1->hasFocus();
      set(false);
    }
  }
  ~Busy() {
    if (--w_.busy_ == 0) {
      set(true);
      // set(true) has just enabled every button and menu entry, including those the user has no
      // right to, so the rights must be applied after it.
      w_.applyRights();
      if (gridHadFocus_) w_.DBGrid1->setFocus();
    }
  }

 private:
  void set(bool on) {
    w_.DBGrid1->setEnabled(on);
    for (QPushButton* b : w_.findChildren<QPushButton*>()) b->setEnabled(on);
    for (QToolButton* b : w_.findChildren<QToolButton*>()) b->setEnabled(on);
    for (QAction* a : w_.PopupMenu->actions()) a->setEnabled(on);
  }
  TFormPjSiteRep& w_;
  bool gridHadFocus_ = false;
};

// Builds the widgets and connects them; no table is opened here. FormShow opens the tables on show
// and FormClose releases them, so the same window can be shown again.
TFormPjSiteRep::TFormPjSiteRep(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral(" 현장관리대장"));
  setObjectName(QStringLiteral("FormPjSiteRep"));
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
  UseListFont(this);

  LabelHint = new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"), this);
  model_ = new SiteLedgerModel(this);
  model_->setColumns(LedgerColumns());
  DBGrid1 = NewListGrid(this, model_);
  // Each move of the current row, by key, mouse or program, carries the table along. During a
  // rebuild moving_ holds syncTable back.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    syncTable();
    ShowRecordCount();
  });
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
    if (!busy()) InfoClick();
  });

  StaticTextRec = NewCounterLabel(this, 150);
  StaticTextRec->setFixedSize(150, 28);

  DBNavigatorMaster = MakeRecordNavigator(this);
  connect(DBNavigatorMaster.first, &QToolButton::clicked, this, [this] { GoToRow(0); });
  // The lower limit keeps the first row in place, as max(0, 0 - 1) is 0, and turns "no row" (-1)
  // into row 0.
  connect(DBNavigatorMaster.prior, &QToolButton::clicked, this, [this] { GoToRow(std::max(0, currentRow() - 1)); });
  connect(DBNavigatorMaster.next, &QToolButton::clicked, this, [this] { GoToRow(currentRow() + 1); });
  connect(DBNavigatorMaster.last, &QToolButton::clicked, this, [this] { GoToRow(model_->rowCount() - 1); });
  connect(DBNavigatorMaster.refresh, &QToolButton::clicked, this, [this] { Refresh(); });

  auto button = [this](const QString& text, const char* name, auto slot) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    // Clicking a button leaves the focus in the grid, so the arrow keys and Space go on working
    // there.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(30);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  BitBtnSeq = button(QStringLiteral("현장번호변경[F2]"), "BitBtnSeq", [this] { SeqClick(); });
  BitBtnAuto = button(QStringLiteral("현장번호자동[F3]"), "BitBtnAuto", [this] { AutoClick(); });
  BitBtnSeek = button(QStringLiteral("자료검색[F5]"), "BitBtnSeek", [this] { SeekClick(); });
  BitBtnSort = button(QStringLiteral("정렬순서[F6]"), "BitBtnSort", [this] { SortClick(); });
  BitBtnInfo = button(QStringLiteral("상세정보[F7]"), "BitBtnInfo", [this] { InfoClick(); });
  BitBtnCard = button(QStringLiteral("신상카드[F8]"), "BitBtnCard", [] {});
  BitBtnRep = button(QStringLiteral("보 고 서[F9]"), "BitBtnRep", [] {});
  BitBtnMulty = button(QStringLiteral("다중선택[F11]"), "BitBtnMulty", [this] { MultyClick(); });
  BitBtnScopeClear = button(QStringLiteral("전체자료[F12]"), "BitBtnScopeClear", [this] { ScopeClearClick(); });
  BitBtnPrtDM = button(QStringLiteral("우편라벨(D.M)"), "BitBtnPrtDM", [this] { PrtDMClick(); });
  BitBtnSMS = button(QStringLiteral("단체문자(SMS)"), "BitBtnSMS", [this] { SmsClick(false); });
  BitBtnMail = button(QStringLiteral(" e-메일전송"), "BitBtnMail", [this] { MailClick(); });
  BitBtnSales = button(QStringLiteral("오더접수"), "BitBtnSales", [this] { SalesClick(); });
  BitBtnClose = button(QStringLiteral("완료[Esc]"), "BitBtnClose", [this] { close(); });

  PopupMenu = new QMenu(this);
  auto entry = [this](const QString& text, const char* name, auto slot) {
    QAction* a = PopupMenu->addAction(text);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  PopUpExcel = entry(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), "PopUpExcel",
                     [this] { ExcelClick(); });
  PopUpImport = entry(QStringLiteral("&2. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"), "PopUpImport", [] {});
  PopUpSure2 = entry(QStringLiteral("&3. 단체문자 - 대표자 휴대폰번호로 전송합니다"), "PopUpSure2",
                     [this] { SmsClick(true); });
  PopUpDelete = entry(QStringLiteral("&4. 현재위치삭제 - 현재위치의 고객정보와 관련된 정보를 삭제합니다."), "PopUpDelete",
                      [this] { DeleteClick(); });
  PopUpDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  PopUpDelete->setShortcutContext(Qt::WindowShortcut);
  // The action is added to the window as well as the menu, so that Ctrl+D works while the menu is
  // closed.
  addAction(PopUpDelete);
  PopUpFont = entry(QStringLiteral("&5. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), "PopUpFont",
                    [this] { FontClick(); });
  PopUpReset = entry(QStringLiteral("&6. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                     "PopUpReset", [this] { ResetClick(); });
  // The click position is relative to the widget that was clicked, so it is mapped through that
  // widget.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(DBGrid1)}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& at) {
      if (!busy()) PopupMenu->popup(w->mapToGlobal(at));
    });
  }

  auto* top = new QHBoxLayout;
  DBNavigatorMaster.addTo(top);
  top->addWidget(StaticTextRec);
  top->addSpacing(12);
  top->addWidget(LabelHint);
  top->addStretch(1);

  auto* commands = new QGridLayout;
  const QList<QPushButton*> row1{BitBtnSeq, BitBtnAuto, BitBtnSeek, BitBtnSort, BitBtnInfo, BitBtnCard, BitBtnRep};
  const QList<QPushButton*> row2{BitBtnMulty, BitBtnScopeClear, BitBtnPrtDM, BitBtnSMS, BitBtnMail, BitBtnSales,
                                 BitBtnClose};
  for (int i = 0; i < row1.size(); ++i) commands->addWidget(row1[i], 0, i);
  for (int i = 0; i < row2.size(); ++i) commands->addWidget(row2[i], 1, i);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(commands);
  resize(1019, 640);

  // The grid gets key presses before the window does and would use some itself, Space for one. The
  // filter sees them first.
  DBGrid1->installEventFilter(this);
}

TFormPjSiteRep::~TFormPjSiteRep() = default;

DataSetGridModel* TFormPjSiteRep::model() const { return model_; }

// --- show and close ------------------------------------------------------------------

void TFormPjSiteRep::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A window that is hidden and shown again without being closed keeps its tables, marks and
  // filter.
  if (open_) return;
  FormShow();
}

void TFormPjSiteRep::FormShow() {
  PaintListWindow(this, DBGrid1);
  DataFolder = GetDataFolder();
  Selection = LedgerSelection{};
  RecordTotalText = QStringLiteral(" / 0");
  // Set before the tables are opened, so a further show event, even one during an error message,
  // does not start a second opening.
  open_ = true;
  // A failure is reported and the window stays up. The event log opens first, so if it fails the
  // site table remains closed and ready() turns the commands away.
  try {
    OpenEventLogTable(DataFolder, events_, true);
    OpenSiteTable(DataFolder, sites_, true);
    Selection.SelectionCode = NewSelectionCode(sites_, kMark);
    sites_.cursor().setOrder(siteledger::SortOrderFor(sites_, ReadStringSetting(kKey, QStringLiteral("SORT"), QStringLiteral("1"))));
    // The ledger starts on the last site in the stored order; readRows below picks that record's
    // row.
    sites_.cursor().last();
  } catch (const std::exception& ex) {
    tell(ex);
  }
  LoadGridLayout(kKey, DBGrid1);
  xReadPosition(this, kKey, 100, 2);
  readRows(sites_.isOpen() && !sites_.cursor().eof() ? sites_.cursor().recno() : 0);
  applyRights();
  CmsInUse = ReadCmsInUse();
  DBGrid1->setFocus();
}

// Sets the rights-dependent controls from the current user's rights. Busy calls it again after
// each command, so a control that depends on a right has to be listed here.
void TFormPjSiteRep::applyRights() {
  BitBtnSeq->setEnabled(HasSetupRight());
  BitBtnAuto->setEnabled(HasSetupRight());
  BitBtnCard->setEnabled(HasPrintRight());
  BitBtnRep->setEnabled(HasPrintRight());
  BitBtnPrtDM->setEnabled(HasPrintRight());
  PopUpExcel->setEnabled(HasEditRight());
  PopUpImport->setEnabled(HasEditRight());
}

void TFormPjSiteRep::closeEvent(QCloseEvent* e) {
  // A command may let events through while it works, and closing then would take the tables from
  // under it.
  if (busy()) {
    e->ignore();
    return;
  }
  QWidget::closeEvent(e);
  if (open_) FormClose();
}

void TFormPjSiteRep::FormClose() {
  open_ = false;
  if (sites_.isOpen()) {
    // A sort order that cannot be stored must not stop the window from closing.
    try {
      WriteStringSetting(kKey, QStringLiteral("SORT"), QString::number(sites_.cursor().order()));
    } catch (const std::exception&) {
    }
    SaveGridLayout(kKey, DBGrid1);
  }
  // The model points at sites_, so it is detached before the table closes.
  model_->setDataSet(nullptr);
  sites_.close();
  events_.close();
  xWritePosition(this, kKey, y(), x());
}

// --- grid ----------------------------------------------------------------------------

void TFormPjSiteRep::readRows(std::uint32_t current) {
  // Attaching the table can change the current row by itself; without the flag syncTable would
  // move the cursor to a row the grid is just passing through. The failure path clears it too, or
  // the cursor would stay cut off from the grid.
  moving_ = true;
  model_->code = Selection.SelectionCode;
  try {
    model_->setDataSet(sites_.isOpen() ? &sites_ : nullptr);
  } catch (const std::exception& ex) {
    moving_ = false;
    tell(ex);
    return;
  }
  moving_ = false;
  MarkSortColumn();
  const int row = model_->rowOfRecord(current);
  // A record that is no longer listed, such as one outside a new filter, gives way to the last
  // row.
  GoToRow(row >= 0 ? row : model_->rowCount() - 1);
  syncTable();
  ShowRecordCount();
}

void TFormPjSiteRep::MarkSortColumn() {
  if (sites_.isOpen()) MarkOrderColumn(model_, sites_);
}

int TFormPjSiteRep::currentRow() const { return CurrentGridRow(DBGrid1); }

std::uint32_t TFormPjSiteRep::currentRecord() const { return CurrentGridRecord(DBGrid1, model_); }

void TFormPjSiteRep::GoToRow(int row) { GoToGridRow(DBGrid1, model_, row); }

void TFormPjSiteRep::syncTable() {
  // Record 0 stands for "no row", and the cursor then stays where it is. The end-of-file test
  // comes before recno(), and a cursor already on the record is not moved again.
  if (moving_ || !sites_.isOpen()) return;
  const std::uint32_t recno = currentRecord();
  if (recno == 0) return;
  try {
    xbase::Cursor& c = sites_.cursor();
    if (c.eof() || c.recno() != recno) c.go(recno);
  } catch (const std::exception& ex) {
    tell(ex);
  }
}

void TFormPjSiteRep::ShowRecordCount() {
  // The count of sites: the rows listed without a filter (deleted sites are never
  // listed), so that a delete here or a re-read after one elsewhere counts.
  if (sites_.isOpen() && sites_.cursor().filter().empty())
    RecordTotalText = QStringLiteral(" / ") + QString::number(model_->rowCount());
  // Rows count from 0 and the counter from 1, so row 4 is shown as 5 and no row (-1) as 0. Under a
  // filter the total keeps its last unfiltered value.
  const int row = currentRow();
  StaticTextRec->setText(siteledger::CounterText(row < 0 ? 0 : row + 1, Selection, RecordTotalText));
}

void TFormPjSiteRep::Refresh() {
  if (!isVisible() || !sites_.isOpen()) return;
  readRows(currentRecord());
}

bool TFormPjSiteRep::ready() { return !busy() && sites_.isOpen(); }

void TFormPjSiteRep::tell(const std::exception& e) { MessageOk(QString::fromUtf8(e.what())); }

// --- keys ------------------------------------------------------------------------------

bool TFormPjSiteRep::handleKey(QKeyEvent* e) {
  if (busy()) return true;  // nothing reaches the ledger while a command runs
  // Keys of the number pad carry an extra modifier; removing it makes them act like their
  // main-keyboard twins.
  const auto mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ControlModifier && e->key() == Qt::Key_D) {
    DeleteClick();
    return true;
  }
  return PressKeyButton(e, {{Qt::Key_F2, BitBtnSeq},
                            {Qt::Key_F3, BitBtnAuto},
                            {Qt::Key_F5, BitBtnSeek},
                            {Qt::Key_F6, BitBtnSort},
                            {Qt::Key_F7, BitBtnInfo},
                            {Qt::Key_F8, BitBtnCard},
                            {Qt::Key_F9, BitBtnRep},
                            {Qt::Key_F11, BitBtnMulty},
                            {Qt::Key_F12, BitBtnScopeClear},
                            {Qt::Key_Escape, BitBtnClose}});
}

bool TFormPjSiteRep::eventFilter(QObject* watched, QEvent* e) {
  if (watched == DBGrid1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Space without a modifier toggles the mark and is consumed even while a command runs, so that
    // the grid does not act on it.
    if (k->key() == Qt::Key_Space && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (!busy()) ToggleMark();
      return true;
    }
    if (handleKey(k)) return true;
  }
  return QWidget::eventFilter(watched, e);
}

void TFormPjSiteRep::keyPressEvent(QKeyEvent* e) {
  if (handleKey(e)) return;
  QWidget::keyPressEvent(e);
}

// --- selection -------------------------------------------------------------------------

void TFormPjSiteRep::ToggleMark() {
  if (!ready() || currentRecord() == 0) return;
  // ToggleSelection works on the cursor's record, so the cursor has to be on the visible row
  // first.
  syncTable();
  const int row = currentRow();
  try {
    ToggleSelection(sites_, kMark, Selection.SelectionCode, Selection.MarkCount);
  } catch (const std::exception& ex) {
    tell(ex);
  }
  // The model keeps cell texts, so they are dropped before the row is announced as changed;
  // otherwise the old mark would be drawn again.
  model_->forgetTexts();
  model_->dataChanged(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
  // Stepping to the next row lets the user mark a run of sites with repeated Space. The flag holds
  // back the sync from the row signal, and the explicit call afterwards does it once.
  moving_ = true;
  GoToRow(row + 1);
  moving_ = false;
  syncTable();
  ShowRecordCount();
}

// Marks the sites that meet the condition from the scope window and then lists the result from its
// first row.
void TFormPjSiteRep::MultyClick() {
  if (!ready()) return;
  TFormPjSiteScope scope(this);
  if (scope.exec() != QDialog::Accepted) return;
  // Created after the dialog has closed; the repaint then clears its image from the grid before
  // the possibly long search.
  Busy busy(*this);
  repaint();
  try {
    SelectByCondition(sites_, kMark, scope.Condition, Selection.SelectionCode, Selection.MarkCount,
                      Selection.ActiveFilter, Selection.FilterCount);
  } catch (const std::exception& ex) {
    tell(ex);
  }
  sites_.cursor().first();
  readRows(sites_.cursor().eof() ? 0 : sites_.cursor().recno());
  GoToRow(0);
}

// Starts the selection over through BeginSelection. The grid is read again even after a failure,
// so it shows the state the table was left in.
void TFormPjSiteRep::ScopeClearClick() {
  if (!ready()) return;
  Busy busy(*this);
  try {
    BeginSelection(sites_, kMark, Selection.SelectionCode, Selection.MarkCount, Selection.FilterCount);
  } catch (const std::exception& ex) {
    tell(ex);
  }
  readRows(sites_.cursor().eof() ? 0 : sites_.cursor().recno());
}

// Prepares the table for a command on several sites: a true result means the caller may run over
// it and must pass saved to leaveMarkedView afterwards. On false the user has been told why, and
// the caller stops.
bool TFormPjSiteRep::enterMarkedView(std::uint32_t& saved) {
  syncTable();
  switch (siteledger::OpenMarkedView(sites_, Selection, saved)) {
    case siteledger::View::AsItIs:
    case siteledger::View::Marked:
      return true;
    case siteledger::View::Empty:
      MessageOk(siteledger::EmptyViewMessage());
      return false;
    case siteledger::View::MarksGone:
      MessageOk(siteledger::MarksGoneMessage());
      return false;
  }
  return false;
}

// Undoes enterMarkedView with the value it put in saved, then sets the cursor on the grid's row
// again, since the command has moved through the table.
void TFormPjSiteRep::leaveMarkedView(std::uint32_t saved) {
  try {
    siteledger::Restore(sites_, Selection, saved);
  } catch (const std::exception& ex) {
    tell(ex);
  }
  syncTable();
}

// --- list commands ---------------------------------------------------------------------

void TFormPjSiteRep::SmsClick(bool representatives) {
  if (!ready()) return;
  Busy busy(*this);
  std::uint32_t saved = 0;
  try {
    if (!enterMarkedView(saved)) return;
    TxSMS job;
    {
      // The source lives just for this block and wraps sites_, so the job's pointer to it is
      // cleared before it goes.
      DataSetRecordSource source(sites_);
      job.Mode = QStringLiteral("A");
      job.SourceTable = &source;
      job.KeyField = QStringLiteral("KVM05");
      job.SendFlagField = QStringLiteral("KVM49");
      // The menu entry for representatives takes name and phone from PJS03 and PJS04, the button
      // takes the contact person's from PJS01 and PJS02. Both use the same flag field, KVM49.
      job.Name1 = representatives ? QStringLiteral("PJS03") : QStringLiteral("PJS01");
      job.Phone1 = representatives ? QStringLiteral("PJS04") : QStringLiteral("PJS02");
      job.Execute();
      job.SourceTable = nullptr;
    }
    // The table is given back before the service window opens, so the ledger is not left narrowed
    // while that window is up.
    leaveMarkedView(saved);
    job.ShowServiceForm();
  } catch (const std::exception& ex) {
    leaveMarkedView(saved);
    tell(ex);
  }
}

// The label window gets the table and the selection code instead of a narrowed view. It shares the
// cursor, so the second sync brings it back to the grid's row.
void TFormPjSiteRep::PrtDMClick() {
  if (!ready()) return;
  Busy busy(*this);
  syncTable();
  TFormKVDM dm(this);
  siteledger::SetUpSiteLabels(dm, sites_, Selection.SelectionCode);
  dm.exec();
  syncTable();
}

// Exports through the marked view. A failure in the export is reported first, and the view is left
// in either case.
void TFormPjSiteRep::ExcelClick() {
  if (!ready() || !HasEditRight()) return;
  Busy busy(*this);
  std::uint32_t saved = 0;
  try {
    if (!enterMarkedView(saved)) return;
    TFormDBF2Excel w(this);
    w.SourceKind = QStringLiteral("DBF");
    w.ExportName = kKey;
    w.SourceTable = &sites_;
    w.ColumnList = ExcelColumns();
    w.exec();
  } catch (const std::exception& ex) {
    tell(ex);
  }
  leaveMarkedView(saved);
}

void TFormPjSiteRep::MailClick() {
  // This office has no e-mail window: the button does nothing.
}

// --- record commands -------------------------------------------------------------------

void TFormPjSiteRep::SeekClick() {
  if (!ready()) return;
  Busy busy(*this);
  QuickSeekResult found;
  if (!SearchSite(Selection.FilterCount, Selection.ActiveFilter, found) || found.RecNo == 0) return;
  int row = model_->rowOfRecord(found.RecNo);
  // The hit may be missing from the listed rows. The grid is then read again and searched once
  // more; if the record is still not there, readRows has already settled on the last row.
  if (row < 0) {
    readRows(found.RecNo);
    row = model_->rowOfRecord(found.RecNo);
  }
  if (row >= 0) GoToRow(row);
}

void TFormPjSiteRep::SortClick() {
  if (!ready()) return;
  // The sort window is a function supplied from outside; where none is set the user gets a
  // message.
  if (!sortSites) {
    MessageOk(QStringLiteral("정렬순서 창을 지금은 쓸 수 없습니다."));
    return;
  }
  Busy busy(*this);
  // The record number is taken before sorting, because the row number changes with the order;
  // readRows then finds the same site again.
  const std::uint32_t current = currentRecord();
  sortSites(this, sites_);
  readRows(current);
}

void TFormPjSiteRep::InfoClick() {
  if (!ready() || currentRecord() == 0) return;
  // Both functions are optional. Without siteRegisterInUse the register counts as free, and
  // without showSite the command does nothing.
  if (siteRegisterInUse && siteRegisterInUse()) {
    MessageOk(QStringLiteral(
        "{ 현장관리 } 창에서 하던 작업을 마무리 하시고\r\r창을 닫으셔야 합니다. 창이 닫힌 상태에서만 이 기능을 "
        "지원합니다."));
    return;
  }
  syncTable();
  if (showSite) showSite(sites_.text("KVM05"));
}

void TFormPjSiteRep::SalesClick() {
  if (!ready() || currentRecord() == 0) return;
  // The site number is read from the cursor's record, so it must stand on the chosen row.
  syncTable();
  if (newOrderForSite) newOrderForSite(sites_.text("KVM05"));
}

void TFormPjSiteRep::DeleteClick() {
  if (!ready()) return;
  if (currentRecord() == 0) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  syncTable();
  if (!MessageYesNo(QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 현장정보와 관련된 모든 자료가 삭제됩니다")))
    return;
  Busy busy(*this);
  const std::uint32_t recno = currentRecord();
  syncTable();  // the question was open: back on the record the grid shows
  // DeleteMasterRecord runs first, as an argument, and its result tells DropGridRecord what became
  // of the record. The number was taken beforehand because the cursor may move during the delete.
  DropGridRecord(DBGrid1, model_, recno, DeleteMasterRecord(QLatin1Char('S'), sites_, CascadeOptions{DataFolder, 0}));
  syncTable();
  ShowRecordCount();
}

void TFormPjSiteRep::FontClick() {
  if (!busy()) ChooseGridFont(DBGrid1);
}

void TFormPjSiteRep::ResetClick() {
  if (!busy()) ResetGridLayout(kKey);
}

// --- renumbering -----------------------------------------------------------------------

void TFormPjSiteRep::SeqClick() {
  if (!ready() || currentRecord() == 0) return;
  syncTable();
  QString state;
  try {
    // If the state cannot be read the change is refused, since it is then unknown whether the site
    // may be renumbered.
    state = SiteCmsState(DataFolder, sites_.text("KVM05"));
  } catch (const std::exception& ex) {
    tell(ex);
    return;
  }
  if (CmsStateBlocksChange(state)) {
    MessageOk(CmsBlockedMessage(state));
    return;
  }
  ChangeSiteNumber(false);
}

void TFormPjSiteRep::AutoClick() {
  if (!ready() || currentRecord() == 0) return;
  // Automatic numbering is refused outright when CmsInUse is set, while SeqClick asks about the
  // one site. The flag is read at opening, so a later change of the setting shows after reopening.
  if (CmsInUse) {
    MessageOk(CmsAutoRefusedMessage());
    return;
  }
  ChangeSiteNumber(true);
}

// Renumbers by hand or automatically. For each changed number the callback has the carrier take
// the new number to the other files, and what it could not change is collected in Notices.
void TFormPjSiteRep::ChangeSiteNumber(bool automatic) {
  if (!ready()) return;
  Busy busy(*this);
  syncTable();
  std::unique_ptr<SiteNumberCarrier> carrier;
  // The carrier is built before a number changes, so if that fails the sites keep their numbers.
  try {
    SiteCarryOptions options;
    options.dataFolder = DataFolder;
    // Keeps the window painting during a long run. Busy is what stops the events let through here
    // from starting another command or closing the ledger.
    options.pump = [] { QApplication::processEvents(); };
    carrier = std::make_unique<SiteNumberCarrier>(options);
  } catch (const std::exception& ex) {
    tell(ex);
    return;
  }
  {
    TLibProcChange p;
    p.Table = &sites_;
    p.EventTable = &events_;
    p.NumberField = QStringLiteral("KVM05");
    // The callback holds a plain pointer, so p is confined to this block and ends before the
    // carrier does.
    SiteNumberCarrier* c = carrier.get();
    p.OnChanged = [c](const QString& oldNo, const QString& newNo) { return c->Carry(oldNo, newNo); };
    if (automatic)
      ChangeRecordNoAuto(p, this);
    else
      ChangeRecordNo(p, this);
  }
  // The notices are copied out first because the carrier is released before the message waits for
  // the user.
  const QStringList notices = carrier->Notices;
  carrier.reset();
  if (!notices.isEmpty())
    MessageOk(QStringLiteral("현장번호는 바뀌었으나 다음 파일은 그대로 남았습니다.\r\r") + notices.join(QStringLiteral("\r")));
  // Renumbering can change the order, so the grid is read again and follows the cursor's record,
  // not the old row.
  readRows(sites_.cursor().eof() ? 0 : sites_.cursor().recno());
}
