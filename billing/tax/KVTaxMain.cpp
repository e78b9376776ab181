/*
 * Shows the register of tax documents as a grid and runs the commands on the document in the
 * current row. Showing the window opens the header and line tables and fills the list; closing it
 * saves sort order, layout and position and closes them again. The header cursor is shared state:
 * the grid model, the editor, the sort dialog, filters and prints work on it, so commands move it
 * to the wanted record first and end with a reload that puts grid and cursor back in step. Record
 * numbers, not row numbers, carry the user's place across a reload, because rows shift when order,
 * filter or contents change. Windows that belong elsewhere are reached through Hooks, and a hook
 * that is not set gives a message instead.
 */
#include "billing/tax/KVTaxMain.h"

#include "billing/tax/KVTaxItem.h"
#include "billing/tax/KVTaxSeek.h"
#include "billing/tax/KVTaxSort.h"
#include "billing/tax/TaxDocumentStore.h"
#include "billing/tax/TaxListModel.h"
#include "billing/tax/TaxRegisterGrid.h"
#include "billing/tax/TaxTables.h"
#include "core/data/LockedWrite.h"
#include "core/data/RequestMark.h"
#include "core/data/RecordSelection.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/GridLayout.h"
#include "core/ui/ListGrid.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/ShellServices.h"
#include "core/ui/WindowSettings.h"
#include "engine/xbase/Cursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The field handed to each selection call here (new code, toggle, filter, restart). They must
// agree on it, or marks set by one would not be found by the next.
const QString kMark = QStringLiteral("KVTAX99");
// One key for both the grid layout and the window position, so loading and saving must use the
// same one.
const QString kLayout = QString::fromLatin1(TFormKVTaxMain::kLayoutKey);

// Each entry gives field, heading, width and alignment; amounts such as KVTAX13 use 'R' so their
// digits line up. A layout the user has saved is loaded over this one in FormShow.
QVector<GridColumn> registerColumns() {
  return GridColumnsOf({
      {"KVTAX99_N", "선택", 40, 'C'},    {"KVTAX01", "영수증번호", 86, 'L'}, {"KVTAX02", "발행일자", 80, 'L'},
      {"KVTAX29", "발행상태", 66, 'L'},  {"KVTAX27", "전송결과", 140, 'L'},  {"KVTAX21", " 발행", 44, 'C'},
      {"KVTAX03", "업체번호", 80, 'L'},  {"KVTAX04", "사업자번호", 96, 'L'}, {"KVTAX05", "업체상호", 170, 'L'},
      {"KVTAX13", "공급가", 86, 'R'},    {"KVTAX14", "부가세", 86, 'R'},     {"KVTAX15", "합계금액", 86, 'R'},
      {"KVTAX23", "결제", 40, 'C'},      {"KVTAX16", "이전미수", 86, 'R'},   {"KVTAX17", "입금금액", 86, 'R'},
      {"KVTAX18", "결제잔액", 86, 'R'},  {"KVTAX09", "업태", 130, 'L'},      {"KVTAX10", "종목", 130, 'L'},
      {"KVTAX08", "주소2", 200, 'L'},    {"KVTAX07", "주소1", 200, 'L'},     {"KVTAX19", "기타사항1", 200, 'L'},
      {"KVTAX20", "기타사항2", 200, 'L'}, {"KVTAX06", "대표자명", 100, 'L'},  {"KVTAX24", "담당자명", 100, 'L'},
      {"KVTAX25", "휴대폰", 100, 'L'},   {"KVTAX26", "이메일", 180, 'L'},    {"KVTAX28", "연동문서번호", 150, 'L'},
      {"KVTAX34", "종사업장", 96, 'L'},
  });
}

// Rows of documents not issued keep their blue on the selected row as light cyan.
class TaxRowDelegate : public QStyledItemDelegate {
 public:
  TaxRowDelegate(TaxListModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

 protected:
  // The base call comes first because it fills the option, palette included, from the model; a
  // colour set before it could be overwritten. A selected row draws its text with HighlightedText,
  // so the model's own text colour would not show there.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if ((option->state & QStyle::State_Selected) && model_->rowNotIssued(index.row()))
      option->palette.setColor(QPalette::HighlightedText, QColor(128, 255, 255));
  }

 private:
  // Not owned: model and grid are both children of the window, and the delegate is a child of the
  // grid.
  TaxListModel* model_;
};

QString engineText(const xbase::Error& e) { return QString::fromUtf8(e.what()); }

}  // namespace

TFormKVTaxMain::TFormKVTaxMain(QWidget* parent) : QWidget(parent) {
  setObjectName("TFormKVTaxMain");
  // Qt::Window keeps this a top-level window even when a parent is passed.
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral(" 세금계산서/거래명세서 관리"));
  setFont(QFont(QStringLiteral("굴림체"), 9));
  build();
}

// The model is a child object and is deleted only after this body and the members are gone, so it
// has to let go of header_ before the table closes.
TFormKVTaxMain::~TFormKVTaxMain() {
  model_->setDataSet(nullptr, false);
  header_.close();
  lines_.close();
}

// Creates the controls once and wires them to the command methods. No table is touched here; that
// waits for FormShow, so the grid starts with columns but no data.
void TFormKVTaxMain::build() {
  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons take no focus, so a click leaves the keyboard in the grid, where eventFilter picks
    // up Space and the function keys.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumHeight(28);
    return b;
  };
  SpeedButtonAdd = button("SpeedButtonAdd", QStringLiteral("신규입력[F2]"));
  SpeedButtonRep = button("SpeedButtonRep", QStringLiteral("자료수정[F3]"));
  SpeedButtonSek = button("SpeedButtonSek", QStringLiteral("자료검색[F5]"));
  SpeedButtonSrt = button("SpeedButtonSrt", QStringLiteral("정렬순서[F6]"));
  SpeedButtonPr1 = button("SpeedButtonPr1", QStringLiteral("세금계산서 인쇄[F7]"));
  SpeedButtonPr2 = button("SpeedButtonPr2", QStringLiteral("거래명세서 인쇄[F8]"));
  SpeedButtonLs1 = button("SpeedButtonLs1", QStringLiteral("기간별 발행내역[F9]"));
  SpeedButtonLs2 = button("SpeedButtonLs2", QStringLiteral("업체별 발행내역[F10]"));
  SpeedButtonSco = button("SpeedButtonSco", QStringLiteral("범위설정[F11]"));
  SpeedButtonAll = button("SpeedButtonAll", QStringLiteral("전체자료[F12]"));
  SpeedButtonTax = button("SpeedButtonTax", QStringLiteral("전자세금계산서"));
  SpeedButtonPri = button("SpeedButtonPri", QStringLiteral("개별발행이력"));
  SpeedButtonSet = button("SpeedButtonSet", QStringLiteral("환경설정"));
  SpeedButtonExt = button("SpeedButtonExt", QStringLiteral("완료[Esc]"));

  connect(SpeedButtonAdd, &QPushButton::clicked, this, [this] { NewDocument(); });
  connect(SpeedButtonRep, &QPushButton::clicked, this, [this] { EditDocument(); });
  connect(SpeedButtonSek, &QPushButton::clicked, this, [this] { SearchDocument(); });
  connect(SpeedButtonSrt, &QPushButton::clicked, this, [this] { ChooseSortOrder(); });
  connect(SpeedButtonPr1, &QPushButton::clicked, this, [this] { PrintTaxInvoices(); });
  connect(SpeedButtonPr2, &QPushButton::clicked, this, [this] { PrintStatements(); });
  connect(SpeedButtonLs1, &QPushButton::clicked, this, [this] { PeriodList(); });
  connect(SpeedButtonLs2, &QPushButton::clicked, this, [this] { CompanyList(); });
  connect(SpeedButtonSco, &QPushButton::clicked, this, [this] { RangeFilter(); });
  connect(SpeedButtonAll, &QPushButton::clicked, this, [this] { AllDocuments(); });
  connect(SpeedButtonTax, &QPushButton::clicked, this, [this] { ElectronicInvoice(); });
  connect(SpeedButtonPri, &QPushButton::clicked, this, [this] { IssueHistory(); });
  connect(SpeedButtonSet, &QPushButton::clicked, this, [this] { SettingsDialog(); });
  connect(SpeedButtonExt, &QPushButton::clicked, this, &QWidget::close);

  auto* commands = new QGridLayout;
  commands->setHorizontalSpacing(4);
  commands->setVerticalSpacing(4);
  QPushButton* const first[] = {SpeedButtonAdd, SpeedButtonRep, SpeedButtonSek, SpeedButtonSrt,
                                SpeedButtonPr1, SpeedButtonPr2, SpeedButtonLs1};
  QPushButton* const second[] = {SpeedButtonLs2, SpeedButtonSco, SpeedButtonAll, SpeedButtonTax,
                                 SpeedButtonPri, SpeedButtonSet, SpeedButtonExt};
  for (int i = 0; i < 7; ++i) {
    commands->addWidget(first[i], 0, i);
    commands->addWidget(second[i], 1, i);
  }

  LabelHint = new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"), this);
  LabelHint->setObjectName("LabelHint");

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName("DBGrid1");
  SetUpListGrid(DBGrid1);
  // Copies the active selection colours to the inactive group, so the current row looks the same
  // while another window, such as the modal editor, has the focus.
  QPalette p = DBGrid1->palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  DBGrid1->setPalette(p);
  model_ = new TaxListModel(this);
  model_->setColumns(registerColumns());
  model_->setColourRows(true);
  AttachGridModel(DBGrid1, model_);
  DBGrid1->setItemDelegate(new TaxRowDelegate(model_, DBGrid1));
  // The grid gets key presses before the window does and has uses of its own for some, Space among
  // them. The filter lets the register's commands go first.
  DBGrid1->installEventFilter(this);
  // A double click arrives whatever the user's rights are, so it follows the state of the edit
  // button.
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
    if (SpeedButtonRep->isEnabled()) EditDocument();
  });

  PopupMenuGrid = new QMenu(this);
  PopupMenuGrid->setObjectName("PopupMenuGrid");
  PopUpCancel = PopupMenuGrid->addAction(QStringLiteral("&1. 연동취소 - 현재위치의 자료를 연동취소합니다 "));
  PopUpAbort = PopupMenuGrid->addAction(QStringLiteral("&2. 연동취소 - 화면에 없는 연동문서를 연동취소합니다"));
  PopupMenuGrid->addSeparator();
  PopUpDele = PopupMenuGrid->addAction(QStringLiteral("&3. 현재위치삭제 - 현재위치의 세금계산서 자료를 삭제합니다"));
  PopUpDele->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  PopUpDele->setShortcutContext(Qt::WindowShortcut);
  // An action that sits only in a popup menu does not react to its shortcut while the menu is
  // closed. Adding it to the window as well makes Ctrl+D work at any time the window is active.
  addAction(PopUpDele);
  PopUpDocu = PopupMenuGrid->addAction(QStringLiteral("&4. 문서번호정리 - 세금계산서 문서번호를 새로 부여합니다"));
  PopupMenuGrid->addSeparator();
  PopUpFont = PopupMenuGrid->addAction(QStringLiteral("&5. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  PopUpReset =
      PopupMenuGrid->addAction(QStringLiteral("&6. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
  PopUpHelp = PopupMenuGrid->addAction(QStringLiteral("&7. 도움말 - 세금계산서/거래명세서에 대한 도움말을 제공합니다"));
  PopUpCancel->setObjectName("PopUpCancel");
  PopUpAbort->setObjectName("PopUpAbort");
  PopUpDele->setObjectName("PopUpDele");
  PopUpDocu->setObjectName("PopUpDocu");
  PopUpFont->setObjectName("PopUpFont");
  PopUpReset->setObjectName("PopUpReset");
  PopUpHelp->setObjectName("PopUpHelp");
  connect(PopUpCancel, &QAction::triggered, this, [this] { CancelLink(); });
  connect(PopUpAbort, &QAction::triggered, this, [this] { CancelTypedLink(); });
  connect(PopUpDele, &QAction::triggered, this, [this] {
    if (PopUpDele->isEnabled()) DeleteDocument();
  });
  connect(PopUpDocu, &QAction::triggered, this, [this] { Renumber(); });
  connect(PopUpFont, &QAction::triggered, this, [this] { ChooseGridFont(DBGrid1); });
  connect(PopUpReset, &QAction::triggered, this, [] { ResetGridLayout(kLayout); });
  connect(PopUpHelp, &QAction::triggered, this, [] { OpenWebHelp(QStringLiteral("u_cow102"), QStringLiteral("u")); });
  // A scroll area reports this position in viewport coordinates, so the viewport does the mapping;
  // mapping from the grid itself would be off by the header sizes.
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuGrid->popup(DBGrid1->viewport()->mapToGlobal(at)); });

  StaticTextRec = new QLabel(this);
  StaticTextRec->setObjectName("StaticTextRec");
  StaticTextRec->setFrameShape(QFrame::Panel);
  StaticTextRec->setFrameShadow(QFrame::Sunken);
  StaticTextRec->setMinimumWidth(150);
  StaticTextRec->setAlignment(Qt::AlignCenter);
  DBNavigatorMaster = MakeRecordNavigator(this);
  connect(DBNavigatorMaster.first, &QToolButton::clicked, this, [this] { moveRow(0); });
  // No range check is needed here: moveRow clamps, so stepping back from row 0 asks for -1 and
  // stays on row 0.
  connect(DBNavigatorMaster.prior, &QToolButton::clicked, this, [this] { moveRow(taxdoc::CurrentGridRow(DBGrid1) - 1); });
  connect(DBNavigatorMaster.next, &QToolButton::clicked, this, [this] { moveRow(taxdoc::CurrentGridRow(DBGrid1) + 1); });
  connect(DBNavigatorMaster.last, &QToolButton::clicked, this, [this] { moveRow(model_->rowCount() - 1); });
  connect(DBNavigatorMaster.refresh, &QToolButton::clicked, this, [this] { RefreshList(); });

  auto* top = new QHBoxLayout;
  top->addWidget(LabelHint, 1);
  top->addWidget(StaticTextRec);
  DBNavigatorMaster.addTo(top);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(commands);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  resize(1022, 640);
}

// True only with both tables open. FormShow closes both when either fails, so the commands need
// not deal with a register that has headers but no lines.
bool TFormKVTaxMain::opened() const { return header_.isOpen() && lines_.isOpen(); }

// The answer for a command whose hook is not set. It returns false in each case, whatever the user
// does with the message.
bool TFormKVTaxMain::notYet(const QString& window) const {
  MessageOk(window + QStringLiteral(" 창은 아직 이 시스템에서 열 수 없습니다."));
  return false;
}

// ---- showing and closing --------------------------------------------------------

void TFormKVTaxMain::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window. Reacting to them would reopen the tables and drop the filter and the user's place.
  if (!event->spontaneous()) FormShow();
  QWidget::showEvent(event);
}

// Starts a session: resets the selection and filter state, opens the tables, then fills the grid.
// Rights come after the opening because they depend on opened(). If a table cannot be opened, the
// window still appears, with an empty list and its table commands disabled.
void TFormKVTaxMain::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  PaintFixedCells(DBGrid1, colour);
  DataFolder = GetDataFolder();
  SelectedCount = 0;
  FilterCount = 0;
  FilterText.clear();
  // Detaches the model first, so it does not read from header_ while the table is being opened
  // again.
  model_->setDataSet(nullptr, false);
  try {
    OpenTaxTable(DataFolder, header_, true);
    const int order = ReadStringSetting(QStringLiteral("KVTax"), QStringLiteral("SORT"), QStringLiteral("1")).toInt();
    // Accepts only an order the table has, else 1. With three tags, a stored "3" is kept, while
    // "4" falls back to 1, and so does text that is no number, since toInt gives 0.
    header_.cursor().setOrder(order >= 1 && order <= int(header_.table().tagNames().size()) ? order : 1);
    SelectionCode = NewSelectionCode(header_, kMark, SelectionCode);
    // Puts the cursor on the last document of the chosen order; reloadAt below takes its record
    // number, so the list opens at its end.
    header_.cursor().last();
    OpenTaxItemTable(DataFolder, lines_, true);
    lines_.cursor().setOrder("KVTAXB01");
  } catch (const xbase::Error& e) {
    header_.close();
    lines_.close();
    MessageOk(QStringLiteral("세금계산서 자료를 열 수 없습니다.\r\r") + engineText(e));
  }
  // Has to follow the opening, where the code is made, and come before reloadAt fills the grid.
  model_->setSelectionCode(SelectionCode);
  LoadGridLayout(kLayout, DBGrid1);
  xReadPosition(this, kLayout, 130, 12);
  reloadAt(opened() ? header_.cursor().recno() : 0);
  markSortColumn();
  ApplyRights();
  LoadSettings();
  DBGrid1->setFocus();
}

void TFormKVTaxMain::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

// Does nothing when the tables are already closed, so a failed opening does not overwrite the
// stored order and layout. The order must be read while the cursor is still open, and the model is
// detached before the tables close.
void TFormKVTaxMain::FormClose() {
  if (!header_.isOpen()) return;
  WriteStringSetting(QStringLiteral("KVTax"), QStringLiteral("SORT"), QString::number(header_.cursor().order()));
  SaveGridLayout(kLayout, DBGrid1);
  // The position goes out as y and then x, not in Qt's usual order.
  xWritePosition(this, kLayout, y(), x());
  model_->setDataSet(nullptr, false);
  header_.close();
  lines_.close();
  updateCounter();
}

// Turns table state and user rights into enabled buttons and menu items. The function keys bypass
// a disabled button, so the commands behind them test their button's state themselves; a right
// changed here therefore holds for mouse and keyboard alike.
void TFormKVTaxMain::ApplyRights() {
  const bool open = opened();
  SpeedButtonAdd->setEnabled(open && HasAddRight());
  SpeedButtonRep->setEnabled(open && HasEditRight());
  PopUpDocu->setEnabled(open && HasEditRight());
  const bool print = open && HasPrintRight();
  for (QPushButton* b : {SpeedButtonPr1, SpeedButtonPr2, SpeedButtonLs1, SpeedButtonLs2}) b->setEnabled(print);
  PopUpDele->setEnabled(open && HasDeleteRight());
  for (QPushButton* b : {SpeedButtonSek, SpeedButtonSrt, SpeedButtonSco, SpeedButtonAll, SpeedButtonTax, SpeedButtonPri})
    b->setEnabled(open);
  PopUpCancel->setEnabled(open);
  PopUpAbort->setEnabled(open);
}

// Problems are reported but do not stop the register. The taxdoc:: prefix is needed, since the
// plain name would find this method.
void TFormKVTaxMain::LoadSettings() {
  const QStringList problems = taxdoc::LoadSettings(Settings);
  if (!problems.isEmpty()) MessageOk(taxdoc::SettingsProblemMessage(problems));
}

// ---- the list -------------------------------------------------------------------

std::uint32_t TFormKVTaxMain::currentRecord() const {
  if (model_->rowCount() == 0) return 0;
  return model_->recordAt(taxdoc::CurrentGridRow(DBGrid1));
}

// Brings the header cursor to the document of the current row. A failed move shows no message,
// because this runs on each row change; commands that depend on the record go to it again and
// report their own errors.
void TFormKVTaxMain::syncCurrent() {
  const std::uint32_t recno = currentRecord();
  if (recno && header_.isOpen()) {
    try {
      header_.cursor().go(recno);
    } catch (const xbase::Error&) {
    }
  }
  updateCounter();
}

// Rereads the list and selects the given record, or the last row when recno is 0 or no longer
// listed. If reading fails the list is left empty and the user is told.
void TFormKVTaxMain::reloadAt(std::uint32_t recno) {
  // Without this, row changes during the reload would run syncCurrent and move the very cursor the
  // model is reading with. It also keeps the connection made below from piling up, one more for
  // each reload.
  QObject::disconnect(DBGrid1->selectionModel(), nullptr, this, nullptr);
  try {
    if (opened()) {
      if (model_->dataSet() != &header_)
        model_->setDataSet(&header_);
      else
        model_->reload();
    } else {
      model_->setDataSet(nullptr, false);
    }
  } catch (const xbase::Error& e) {
    model_->clear();
    MessageOk(QStringLiteral("세금계산서 목록을 읽지 못했습니다.\r\r") + engineText(e));
  }
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { syncCurrent(); });
  int row = recno ? model_->rowOfRecord(recno) : -1;
  if (row < 0 && model_->rowCount() > 0) row = model_->rowCount() - 1;
  if (row >= 0) taxdoc::SelectGridRow(DBGrid1, row);
  // Called directly as well, because no row change is signalled when the list is empty or the
  // wanted row is already current.
  syncCurrent();
}

// Rereads what other users may have changed and stays on the same document. A failing refresh is
// passed over here, as reloadAt reports a list that cannot be read.
void TFormKVTaxMain::RefreshList() {
  if (!opened()) return;
  try {
    header_.cursor().refresh();
  } catch (const xbase::Error&) {
  }
  // The argument is worked out before the reload, from the rows still on screen, so it names the
  // document the user was on.
  reloadAt(currentRecord());
}

// Returns false, with row and cursor unmoved, when the record is not in the loaded list. It does
// not reread; SearchDocument does that between two tries.
bool TFormKVTaxMain::GoToRecord(std::uint32_t recno) {
  const int row = model_->rowOfRecord(recno);
  if (row < 0) return false;
  taxdoc::SelectGridRow(DBGrid1, row);
  syncCurrent();
  return true;
}

// Clamps to the list, so callers may pass one row too few or too many. With 10 rows, -1 becomes 0
// and 10 becomes 9.
void TFormKVTaxMain::moveRow(int row) {
  if (model_->rowCount() == 0) return;
  taxdoc::SelectGridRow(DBGrid1, std::max(0, std::min(row, model_->rowCount() - 1)));
  syncCurrent();
}

// With a filter count it shows that number alone, otherwise the position counted from 1. Row index
// 4 of 10 rows gives "5 / 10", and an empty list "0 / 0".
QString TFormKVTaxMain::counterText() const {
  if (FilterCount > 0) return QString::number(FilterCount);
  const int rows = model_->rowCount();
  const int position = rows > 0 ? taxdoc::CurrentGridRow(DBGrid1) + 1 : 0;
  return QStringLiteral("%1 / %2").arg(position).arg(rows);
}

void TFormKVTaxMain::updateCounter() { StaticTextRec->setText(counterText()); }

void TFormKVTaxMain::markSortColumn() {
  MarkOrderColumn(model_, header_);
  updateCounter();
}

// Filters the register by an engine condition and moves to the last match. The window is disabled
// meanwhile, so no command can use the cursor half way.
bool TFormKVTaxMain::ApplyRangeFilter(const QString& condition) {
  if (!opened()) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setEnabled(false);
  bool ok = true;
  try {
    // The engine takes bytes, so Korean text in the condition is converted to code page 949.
    const QByteArray c = cp949::encode(condition);
    header_.cursor().setFilter(std::string(c.constData(), std::size_t(c.size())));
    // Stored after setFilter, so a condition the engine refuses does not replace the text of the
    // one before.
    FilterText = condition;
    FilterCount = int(header_.cursor().filteredCount());
    header_.cursor().last();
  } catch (const xbase::Error& e) {
    ok = false;
    // Window and mouse cursor are restored before the message, so it does not appear over a
    // disabled window with a wait cursor. The ok flag then skips the second restore; override
    // cursors are stacked and each must be popped once.
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    MessageOk(QStringLiteral("범위를 설정하지 못했습니다.\r\r") + engineText(e));
  }
  if (ok) {
    setEnabled(true);
    QApplication::restoreOverrideCursor();
  }
  // At end of file there is no current record, so 0 is passed and reloadAt chooses the row.
  reloadAt(header_.cursor().eof() ? 0 : header_.cursor().recno());
  return ok;
}

// ---- commands -------------------------------------------------------------------

void TFormKVTaxMain::NewDocument() {
  if (!SpeedButtonAdd->isEnabled()) return;
  const std::uint32_t before = currentRecord();
  TFormKVTaxItem editor(this);
  editor.Mode = QStringLiteral("신규");
  editor.HeaderTable = &header_;
  editor.LineTable = &lines_;
  editor.OnGetBusinessInfo = OnGetBusinessInfo;
  editor.OnDocumentPartySaved = OnDocumentPartySaved;
  editor.Settings = Settings;
  const bool saved = editor.exec() == QDialog::Accepted;
  reloadAt(saved ? header_.cursor().recno() : before);
  DBGrid1->setFocus();
}

void TFormKVTaxMain::EditDocument() {
  if (!SpeedButtonRep->isEnabled()) return;
  const std::uint32_t recno = currentRecord();
  if (!recno) {
    MessageOk(QStringLiteral("수정할 자료가 없습니다."));
    return;
  }
  try {
    // Goes to the record again instead of relying on the list, which may be older than a deletion
    // made elsewhere. The editor must not open on a deleted document.
    header_.cursor().go(recno);
    if (header_.cursor().eof() || header_.cursor().deleted()) {
      MessageOk(QStringLiteral("이 문서는 다른 곳에서 삭제되었습니다. 목록을 다시 읽습니다."));
      RefreshList();
      return;
    }
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
    return;
  }
  TFormKVTaxItem editor(this);
  editor.Mode = QStringLiteral("수정");
  editor.HeaderTable = &header_;
  editor.LineTable = &lines_;
  editor.OnGetBusinessInfo = OnGetBusinessInfo;
  editor.OnDocumentPartySaved = OnDocumentPartySaved;
  editor.Settings = Settings;
  editor.exec();
  // Runs after a cancel too, since the editor works with the same cursor. If it was left at end of
  // file, the record remembered at the start is used.
  reloadAt(header_.cursor().eof() ? recno : header_.cursor().recno());
  DBGrid1->setFocus();
}

void TFormKVTaxMain::SearchDocument() {
  if (!SpeedButtonSek->isEnabled()) return;
  TFormKVTaxSeek seek(this);
  seek.FilterCount = FilterCount;
  seek.FilterText = FilterText;
  if (seek.exec() == QDialog::Accepted && seek.ChosenRecord) {
    // A document stored since the list was read is not among its rows yet. So a miss leads to one
    // reread and a second try before the user is told it is not listed.
    if (!GoToRecord(seek.ChosenRecord)) {
      RefreshList();
      if (!GoToRecord(seek.ChosenRecord)) MessageOk(QStringLiteral("찾은 문서가 지금 목록에 없습니다."));
    }
  }
  DBGrid1->setFocus();
}

// The dialog works directly on header_, so its result is not looked at. The record number stays
// valid in any order, which keeps the user on the same document while its row changes. FormClose
// stores the order for the next opening.
void TFormKVTaxMain::ChooseSortOrder() {
  if (!SpeedButtonSrt->isEnabled()) return;
  const std::uint32_t recno = currentRecord();
  TFormKVTaxSort sort(&header_, this);
  sort.exec();
  reloadAt(recno);
  markSortColumn();
  DBGrid1->setFocus();
}

// Frame for both prints: narrows the header set to the selection, runs the hook, then restores the
// filter and the user's place.
void TFormKVTaxMain::runPrint(const std::function<void(TFormKVTaxMain&)>& print, const QString& window) {
  if (!print) {
    notYet(window);
    return;
  }
  if (!opened()) return;
  std::uint32_t saved = currentRecord();
  try {
    // The print's ranges "현재위치" and "현재이하" start at the document the user is on;
    // a selection narrows the set and starts at its first document.
    if (saved)
      header_.cursor().go(saved);
    else
      header_.cursor().first();
    FilterSelected(header_, kMark, SelectionCode, SelectedCount, FilterText, FilterCount, saved);
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
  }
  try {
    print(*this);
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
  }
  // Has its own try block, so a print that ends in an engine error still gets here and the
  // register is not left on the print's narrowed set.
  try {
    RestoreFilter(header_, FilterText, FilterCount, saved);
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
  }
  reloadAt(saved);
  DBGrid1->setFocus();
}

void TFormKVTaxMain::PrintTaxInvoices() {
  if (SpeedButtonPr1->isEnabled()) runPrint(Hooks.printTaxInvoices, QStringLiteral("세금계산서 인쇄"));
}

void TFormKVTaxMain::PrintStatements() {
  if (SpeedButtonPr2->isEnabled()) runPrint(Hooks.printStatements, QStringLiteral("거래명세서 인쇄"));
}

void TFormKVTaxMain::PeriodList() {
  if (!SpeedButtonLs1->isEnabled()) return;
  if (!Hooks.periodList) {
    notYet(QStringLiteral("기간별 발행내역"));
    return;
  }
  Hooks.periodList(*this);
}

void TFormKVTaxMain::CompanyList() {
  if (!SpeedButtonLs2->isEnabled()) return;
  if (!Hooks.companyList) {
    notYet(QStringLiteral("업체별 발행내역"));
    return;
  }
  Hooks.companyList(*this);
}

void TFormKVTaxMain::RangeFilter() {
  if (!SpeedButtonSco->isEnabled()) return;
  if (!Hooks.rangeFilter) {
    notYet(QStringLiteral("범위설정"));
    return;
  }
  const std::optional<QString> condition = Hooks.rangeFilter(*this);
  // No value means the range window was left without a choice, and the current filter stays. An
  // empty condition is still a value and is applied.
  if (condition) ApplyRangeFilter(*condition);
}

void TFormKVTaxMain::AllDocuments() {
  if (!SpeedButtonAll->isEnabled() || !opened()) return;
  try {
    BeginSelection(header_, kMark, SelectionCode, SelectedCount, FilterCount);
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
  }
  // The model was given its code in FormShow and needs it again after BeginSelection, before
  // reloadAt redraws the marks.
  model_->setSelectionCode(SelectionCode);
  reloadAt(header_.cursor().eof() ? 0 : header_.cursor().recno());
  DBGrid1->setFocus();
}

void TFormKVTaxMain::ElectronicInvoice() {
  if (!SpeedButtonTax->isEnabled()) return;
  if (!Hooks.electronicInvoice) {
    notYet(QStringLiteral("전자세금계산서"));
    return;
  }
  Hooks.electronicInvoice(*this);
}

void TFormKVTaxMain::IssueHistory() {
  if (!SpeedButtonPri->isEnabled()) return;
  if (!Hooks.showIssueHistory) {
    notYet(QStringLiteral("개별 발행이력"));
    return;
  }
  const std::uint32_t recno = currentRecord();
  if (!recno) {
    MessageOk(QStringLiteral("발행이력을 볼 자료가 없습니다."));
    return;
  }
  try {
    // The hook is given texts from the current record, so the cursor has to stand on the row's
    // document before they are read.
    header_.cursor().go(recno);
    Hooks.showIssueHistory(header_.text("KVTAX05"), header_.text("KVTAX04"));
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
  }
}

void TFormKVTaxMain::SettingsDialog() {
  if (!Hooks.settingsDialog) {
    notYet(QStringLiteral("세금계산서/거래명세서 환경설정"));
    return;
  }
  // Rereads the settings only when the hook reports a change. Editors get a copy when they are
  // opened, so the next one works with the new values.
  if (Hooks.settingsDialog(*this)) LoadSettings();
}

// Marks or unmarks the current document and steps down one row, so pressing Space repeatedly marks
// a run of documents. On the last row moveRow stays where it is.
void TFormKVTaxMain::ToggleMark() {
  const std::uint32_t recno = currentRecord();
  if (!recno || !opened()) return;
  try {
    header_.cursor().go(recno);
    if (header_.cursor().deleted()) {
      MessageOk(QStringLiteral("이 문서는 다른 곳에서 삭제되었습니다."));
      return;
    }
    ToggleSelection(header_, kMark, SelectionCode, SelectedCount);
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
  }
  model_->forgetTexts();
  moveRow(taxdoc::CurrentGridRow(DBGrid1) + 1);
}

// Cancels the link of an issued document in three steps: claim the record and write a marker with
// the time into KVTAX27, send the request, then write the answer. If the program stops or no
// answer comes, the marker remains, and the next attempt asks the user before sending again.
void TFormKVTaxMain::CancelLink() {
  const std::uint32_t recno = currentRecord();
  if (!recno || !opened()) return;
  QString state, key;
  try {
    header_.cursor().go(recno);
    state = header_.trimmed("KVTAX29");
    key = header_.trimmed("KVTAX28");
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
    return;
  }
  if (state != QString::fromUtf8(taxdoc::kStateLinked)) {
    MessageOk(QStringLiteral("연동완료인 자료에 한해서 승인취소가 가능합니다"));
    return;
  }
  // Tested before anything is written, so a missing hook cannot leave a marker for a request that
  // was never made.
  if (!Hooks.deleteInvoice) {
    notYet(QStringLiteral("전자세금계산서"));
    return;
  }
  // The cancel is marked in the document, under its lock, before it goes.
  xbase::Cursor& c = header_.cursor();
  const QString marker = QString::fromUtf8(taxdoc::kCancellingMarker);
  QString before;
  // stillMarked: the marker KVTAX27 must still hold (empty: any text).
  const auto claim = [&](const QString& stillMarked) -> bool {
    c.go(recno);
    if (c.eof() || c.deleted()) {
      MessageOk(QStringLiteral("이 문서는 다른 곳에서 삭제되었습니다. 연동취소를 하지 않았습니다."));
      return false;
    }
    if (!c.tryLockRecord()) {
      MessageOk(QStringLiteral("다른 작업자가 이 문서를 전송하거나 연동취소하고 있습니다.\r\r연동취소를 하지 않았습니다. "
                               "잠시 후 다시 하십시오."));
      return false;
    }
    c.go(recno);  // as stored now
    // Checked after locking because another user may have cancelled or relinked the document since
    // state and key were read above. Only values read under the lock can be relied on for the
    // write.
    if (c.deleted() || header_.trimmed("KVTAX29") != QString::fromUtf8(taxdoc::kStateLinked) ||
        header_.trimmed("KVTAX28") != key ||
        (!stillMarked.isEmpty() && header_.trimmed("KVTAX27") != stillMarked)) {
      DropChangesAndUnlock(c);
      MessageOk(QStringLiteral("이 문서는 그 사이 다른 곳에서 처리되었습니다. 연동취소를 하지 않았습니다."));
      return false;
    }
    before = header_.text("KVTAX27");
    return true;
  };
  try {
    if (!claim({})) {
      RefreshList();
      return;
    }
    if (before.trimmed().startsWith(marker)) {
      // An earlier cancel of it got no answer: the user decides (no lock while asked).
      const QString left = before.trimmed();
      // The lock is given up while the question is open, so a user who leaves it unanswered does
      // not block others.
      DropChangesAndUnlock(c);
      if (!MessageYesNo(requestmark::UnansweredQuestion(
              QStringLiteral("문서 ") + header_.trimmed("KVTAX01"), QStringLiteral("연동취소요청"),
              requestmark::StampText(left.mid(marker.size())), QStringLiteral("연동취소되었는지"),
              QStringLiteral("다시 연동취소를 요청합니다 (이미 취소되었으면 서비스가 거절합니다)"))))
        return;
      // The record was unlocked during the question, so it is claimed anew and must still hold the
      // same marker. If two users are asked about one old marker, the first to answer writes a new
      // stamp, and the second is turned away.
      if (!claim(left)) {
        RefreshList();
        return;
      }
    }
    // Posted and committed before the request goes out. Written afterwards, a break in between
    // would leave no trace that a cancel may have reached the service.
    header_.setText("KVTAX27", marker + requestmark::StampNow());
    c.post();
    c.commit();
  } catch (const xbase::Error& e) {
    DropChangesAndUnlock(c);
    MessageOk(engineText(e) + QStringLiteral("\r\r연동취소를 하지 않았습니다."));
    return;
  }
  const TaxLinkCancel answer = Hooks.deleteInvoice(DataFolder, key);
  try {
    c.go(recno);
    // Four outcomes: unanswered keeps the marker; not sent puts the former text back; success sets
    // the cancelled state and the result text; a refusal stores the text alone, so the document
    // stays linked. After a repeated attempt the former text is the earlier marker, so a request
    // that was not sent does not wipe out the older open question.
    WriteLocked(c, [&] {
      if (answer.unanswered) return;  // the marker stays: the next cancel asks first
      if (answer.notSent) {
        header_.setText("KVTAX27", before);
        return;
      }
      if (answer.ok) header_.setText("KVTAX29", QString::fromUtf8(taxdoc::kStateCancelled));
      header_.setText("KVTAX27", answer.resultText);
    });
  } catch (const xbase::Error& e) {
    DropChangesAndUnlock(c);
    MessageOk(engineText(e));
  }
  if (answer.unanswered)
    MessageOk(answer.message + QStringLiteral("\r\r연동취소가 되었는지 알 수 없습니다. 다음에 연동취소를 하면 먼저 묻습니다."));
  else if (answer.notSent)
    MessageOk(answer.message + QStringLiteral("\r\r연동취소를 하지 않았습니다."));
  model_->forgetTexts();
  RefreshList();
}

void TFormKVTaxMain::CancelTypedLink() {
  if (!Hooks.cancelTypedLink) {
    notYet(QStringLiteral("전자세금계산서"));
    return;
  }
  Hooks.cancelTypedLink(*this);
}

// Deletes the current document with its lines after asking, then selects the row that has moved
// into its place.
void TFormKVTaxMain::DeleteDocument() {
  if (!PopUpDele->isEnabled() || !opened()) return;
  const std::uint32_t recno = currentRecord();
  if (!recno) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  QString number;
  try {
    header_.cursor().go(recno);
    // Record and number are both fixed before the question, so the deletion is for the document
    // the user was on, wherever the cursor stands later.
    number = header_.text("KVTAX01");
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
    return;
  }
  if (!MessageYesNo(QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 문서정보와 품목리스트 모두 삭제됩니다.")))
    return;
  const int row = taxdoc::CurrentGridRow(DBGrid1);
  const TaxStoreResult r = taxdoc::DeleteDocument(header_, lines_, recno, number);
  if (!r.ok()) MessageOk(r.message);
  reloadAt(0);
  // reloadAt(0) ends on the last row, so the old position is set again. Deleting row 4 of 10
  // selects the new row 4, the next document; deleting row 9 leaves 9 rows and selects row 8.
  if (model_->rowCount() > 0) moveRow(std::min(row, model_->rowCount() - 1));
}

void TFormKVTaxMain::Renumber() {
  if (!PopUpDocu->isEnabled()) return;
  if (!Hooks.renumber) {
    notYet(QStringLiteral("문서번호정리"));
    return;
  }
  Hooks.renumber(*this);
  // Rereads in any case, as the document numbers on screen may have changed.
  RefreshList();
}

// ---- keys -----------------------------------------------------------------------

void TFormKVTaxMain::keyPressEvent(QKeyEvent* event) {
  // Combinations with Ctrl or Alt are left to Qt, so they do not trigger the plain function key's
  // command. Shift is not tested: Shift+F2 acts like F2.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_F2: NewDocument(); return;
    case Qt::Key_F3: EditDocument(); return;
    case Qt::Key_F5: SearchDocument(); return;
    case Qt::Key_F6: ChooseSortOrder(); return;
    case Qt::Key_F7: PrintTaxInvoices(); return;
    case Qt::Key_F8: PrintStatements(); return;
    case Qt::Key_F9: PeriodList(); return;
    case Qt::Key_F10: CompanyList(); return;
    case Qt::Key_F11: RangeFilter(); return;
    case Qt::Key_F12: AllDocuments(); return;
    case Qt::Key_Escape: close(); return;
    default: QWidget::keyPressEvent(event);
  }
}

// Takes Space and the register's function keys from the grid before it handles them. Returning
// true keeps the grid from acting on the same key; other keys, such as the arrows, go through to
// it.
bool TFormKVTaxMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Space && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      ToggleMark();
      return true;
    }
    // Qt numbers the function keys consecutively, so the range test covers F2 to F12. F4 is in it
    // too, though keyPressEvent has no command for it and passes it to the base class.
    if ((k->key() >= Qt::Key_F2 && k->key() <= Qt::Key_F12) || k->key() == Qt::Key_Escape) {
      keyPressEvent(k);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
