/*
 * Drives a modal pick list over one table: the typed text goes to a QuickSeekSearch, which
 * positions the table's cursor and lists record numbers, and the grid model shows those records.
 * The cursor of table_ is the state they share: a search sets it, showRows moves the grid to it
 * and syncTable moves it after the grid, so ChooseRecord reads the choice from the cursor alone.
 * FormShow has to open the table before the commands do anything, and FormClose saves the state
 * before it closes the table. The functions at the end run the dialog and hand back a copy of its
 * result.
 */
#include "staffing/search/QuickSeek.h"

#include "core/data/StaffingOpeners.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/GridLayout.h"
#include "core/ui/HourglassCursor.h"
#include "core/ui/ListGrid.h"
#include "core/ui/ListWindow.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "staffing/registers/RegisterColumns.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kPrompt = QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.");
const QString kNothingFound = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");

}  // namespace

// The dialog keeps a reference to the family, so it has to be a static that outlives every dialog.
// The initializers go by position in QuickSeekFamily; four of them are neighbouring strings, and
// two of those swapped would still compile.
const QuickSeekFamily& SiteSeekFamily() {
  static const QuickSeekFamily f{&SiteSeekTable(),
                                 OpenSiteTable,
                                 QStringLiteral("1.상호+담당자+대표자+비고사항+전화번호+/현장번호 "),
                                 QStringLiteral("2.현장주소"),
                                 QStringLiteral("현장번호순이 아닌 상호순으로 정렬합니다"),
                                 QStringLiteral("현장번호가 없습니다. 찾을 자료를 다시 입력하세요"),
                                 SiteSeekColumns()};
  return f;
}

const QuickSeekFamily& TeamSeekFamily() {
  static const QuickSeekFamily f{&TeamSeekTable(),
                                 OpenTeamTable,
                                 QStringLiteral("1.팀명+관리팀장+차량번호+비고사항+전화번호+/소속번호 "),
                                 QStringLiteral("2.팀주소"),
                                 QStringLiteral("소속번호순이 아닌 팀명순으로 정렬합니다"),
                                 QStringLiteral("소속번호가 없습니다. 찾을 자료를 다시 입력하세요"),
                                 TeamSeekColumns()};
  return f;
}

const QuickSeekFamily& MemberSeekFamily() {
  static const QuickSeekFamily f{&MemberSeekTable(),
                                 OpenMemberTable,
                                 QStringLiteral("1.등록일자+성명+호칭+비고사항+휴대폰+전화번호+/멤버번호"),
                                 QStringLiteral("2.멤버주소"),
                                 QStringLiteral("멤버번호순이 아닌 성명순으로 정렬합니다"),
                                 QStringLiteral("멤버번호가 없습니다. 찾을 자료를 다시 입력하세요"),
                                 MemberListColumns()};
  return f;
}

// table_ is declared before search_ in the class, so it exists when the search takes its reference
// and is destroyed after the search. It is not open yet; FormShow opens it.
TFormQuickSeek::TFormQuickSeek(const QuickSeekFamily& family, QWidget* parent)
    : GridChoiceDialog(parent), family_(family), search_(std::make_unique<QuickSeekSearch>(*family.table, table_)) {
  setWindowTitle(QStringLiteral(" 빠른검색"));
  // The key gives each kind of dialog its own object name: "PJSiteSeek" becomes "FormPJSiteSeek".
  setObjectName(QStringLiteral("Form") + family.table->key);
  UseListFont(this);

  GroupSearch = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  xEditData = new TxEdit(GroupSearch);
  xEditData->setObjectName(QStringLiteral("xEditData"));
  // Enter and the arrows typed here are acted on in handleKey: Enter runs the search, Up and Down
  // move the grid.
  xEditData->SetKeyEnter(false);
  xEditData->SetKeyArrow(false);
  xEditData->setMinimumWidth(260);
  LabelMsg = new QLabel(kPrompt, GroupSearch);
  LabelMsg->setObjectName(QStringLiteral("LabelMsg"));
  auto* searchRow = new QHBoxLayout(GroupSearch);
  searchRow->addWidget(xEditData);
  searchRow->addWidget(LabelMsg, 1);

  // Both radio buttons have this box as parent, which is what makes Qt treat them as mutually
  // exclusive.
  GroupChoice = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  RadioChoice1 = new QRadioButton(family.choice1, GroupChoice);
  RadioChoice1->setObjectName(QStringLiteral("RadioChoice1"));
  RadioChoice2 = new QRadioButton(family.choice2, GroupChoice);
  RadioChoice2->setObjectName(QStringLiteral("RadioChoice2"));
  RadioChoice1->setChecked(true);
  auto* choices = new QVBoxLayout(GroupChoice);
  choices->addWidget(RadioChoice1);
  choices->addWidget(RadioChoice2);

  CheckBoxSort1 = new QCheckBox(family.sortCaption, this);
  CheckBoxSort1->setObjectName(QStringLiteral("CheckBoxSort1"));
  CheckBoxNext = new QCheckBox(QStringLiteral("1번 검색항목에 연속검색 기능을 사용합니다"), this);
  CheckBoxNext->setObjectName(QStringLiteral("CheckBoxNext"));
  auto* boxes = new QVBoxLayout;
  boxes->addStretch();
  boxes->addWidget(CheckBoxSort1);
  boxes->addWidget(CheckBoxNext);

  auto* top = new QHBoxLayout;
  top->addWidget(GroupChoice, 1);
  top->addLayout(boxes);

  model_ = new DataSetGridModel(this);
  model_->setColumns(family.columns);
  DBGrid1 = NewListGrid(this, model_);
  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, family.table->key);
  // Keeps the table's cursor on the grid's current record. The selection model is tied to the
  // model the grid has now; giving the grid another model later would replace it and lose this
  // connection.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { syncTable(); });
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { ChooseRecord(); });

  makeButtons(QStringLiteral("선택[F12]"), QStringLiteral("취소[Esc]"), 110);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupSearch);
  layout->addLayout(top);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(buttons);
  resize(900, 560);

  // clicked is used rather than toggled because setChecked does not emit it: FormShow can restore
  // the buttons and boxes without starting a prompt or a reordering before the search has been
  // started.
  connect(RadioChoice1, &QRadioButton::clicked, this, [this] { PromptForSearch(); });
  connect(RadioChoice2, &QRadioButton::clicked, this, [this] { PromptForSearch(); });
  connect(CheckBoxSort1, &QCheckBox::clicked, this, [this] { ApplySortChoice(); });

  for (QWidget* w : std::initializer_list<QWidget*>{xEditData, RadioChoice1, RadioChoice2, CheckBoxSort1, CheckBoxNext,
                                                    BitBtnOK, BitBtnCancel, DBGrid1})
    w->installEventFilter(this);
}

TFormQuickSeek::~TFormQuickSeek() = default;

// Counts from 0, while the captions count from 1: the button captioned "2." gives 1. The search
// and the saved state use the same numbering.
int TFormQuickSeek::choice() const { return RadioChoice2->isChecked() ? 1 : 0; }

// The order matters: the table is opened, the boxes and layout are restored, the model gets the
// data set, the search is started, and only then are its rows shown.
void TFormQuickSeek::FormShow() {
  const QString& key = family_.table->key;
  try {
    family_.open(GetDataFolder(), table_, false, false);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    // Queued, so that the dialog is rejected from the event loop after this method has returned.
    // The table stays closed, and the commands check for that and do nothing.
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  const QuickSeekState state = LoadQuickSeekState(key);
  (state.choice == 1 ? RadioChoice2 : RadioChoice1)->setChecked(true);
  CheckBoxSort1->setChecked(state.byName);
  CheckBoxNext->setChecked(state.followOn);
  LoadGridLayout(key, DBGrid1);
  xReadPosition(this, key, 230, 2);
  model_->setDataSet(&table_, false);
  try {
    search_->start(state, FilterActive, Filter);
  } catch (const xbase::Error& e) {
    LabelMsg->setText(QString::fromUtf8(e.what()));
  }
  // At the end of the table there is no current record, so 0 is passed and showRows falls back to
  // the first row.
  showRows(table_.cursor().eof() ? 0 : table_.cursor().recno());
  xEditData->SetText(state.searchText);
  PromptForSearch();
}

// Loads the search's present rows into the grid and goes to the given record. If that record is
// not listed, the first row is taken; with no rows moveTo gets -1 and does nothing.
void TFormQuickSeek::showRows(std::uint32_t current) {
  model_->setRecords(search_->rows());
  MarkOrderColumn(model_, table_);
  const int row = model_->rowOfRecord(current);
  moveTo(row >= 0 ? row : (model_->rowCount() > 0 ? 0 : -1));
}

// A row outside the list is ignored, so callers may step past either end. The current column is
// kept; it is -1 when the grid has no current cell, hence the lower bound of 0.
void TFormQuickSeek::moveTo(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const QModelIndex index = model_->index(row, std::max(0, DBGrid1->currentIndex().column()));
  DBGrid1->setCurrentIndex(index);
  DBGrid1->scrollTo(index);
}

int TFormQuickSeek::currentRow() const { return CurrentGridRow(DBGrid1); }

// Grid to cursor, the opposite direction of showRows. Record number 0 means that no row is
// current, and the cursor then stays where it is.
void TFormQuickSeek::syncTable() {
  if (!table_.isOpen()) return;
  const std::uint32_t recno = model_->recordAt(currentRow());
  if (recno == 0) return;
  try {
    // The end is tested first because the cursor stands on no real record there; otherwise it
    // moves only when the record differs.
    if (table_.cursor().eof() || table_.cursor().recno() != recno) table_.cursor().go(recno);
  } catch (const xbase::Error& e) {
    LabelMsg->setText(QString::fromUtf8(e.what()));
  }
}

void TFormQuickSeek::PromptForSearch() {
  LabelMsg->setText(kPrompt);
  // With the old text selected, the next key typed replaces it.
  xEditData->selectAll();
  xEditData->setFocus();
}

void TFormQuickSeek::ApplySortChoice() {
  if (!table_.isOpen()) return;
  try {
    HourglassCursor wait;
    // Keeps the current record where it can, so showRows below finds it again at its new row. If
    // it throws, the grid is left with the rows it had.
    search_->applySortChoice(CheckBoxSort1->isChecked());
  } catch (const xbase::Error& e) {
    LabelMsg->setText(QString::fromUtf8(e.what()));
    return;
  }
  showRows(table_.cursor().eof() ? 0 : table_.cursor().recno());
}

// Needs no try block of its own: run catches the engine's errors and reports them as Failed. The
// inner block ends the hourglass before the outcome is handled.
void TFormQuickSeek::RunSearch() {
  if (!table_.isOpen()) return;
  QuickSeekSearch::Outcome outcome;
  {
    HourglassCursor wait;
    outcome = search_->run(xEditData->Text(), choice(), CheckBoxSort1->isChecked(), CheckBoxNext->isChecked());
  }
  switch (outcome) {
    case QuickSeekSearch::Outcome::Chosen:
      // The cursor already stands on the single hit, so the dialog can close without refreshing
      // the grid.
      ChooseRecord();
      return;
    case QuickSeekSearch::Outcome::Listed:
      showRows(table_.cursor().eof() ? 0 : table_.cursor().recno());
      LabelMsg->setText(QStringLiteral("해당자료가 %1개 존재합니다.").arg(search_->count()));
      repaint();
      // With the focus in the grid, the next Enter chooses the current row instead of searching
      // again.
      DBGrid1->setFocus();
      return;
    case QuickSeekSearch::Outcome::NotFound:
      showRows(0);
      xEditData->selectAll();
      LabelMsg->setText(kNothingFound);
      return;
    case QuickSeekSearch::Outcome::NumberNotFound:
      // Here the list is not necessarily empty: the search has listed the caller's records again,
      // and 0 leads to the first of them.
      showRows(0);
      xEditData->selectAll();
      LabelMsg->setText(family_.numberNotFound);
      return;
    case QuickSeekSearch::Outcome::Failed:
      showRows(0);
      LabelMsg->setText(search_->errorText());
      return;
  }
}

void TFormQuickSeek::ChooseRecord() {
  if (!table_.isOpen()) return;
  QuickSeekResult r;
  try {
    // Read from the cursor, not from the grid, and before accept, because FormClose closes the
    // table.
    r = search_->result();
  } catch (const xbase::Error& e) {
    LabelMsg->setText(QString::fromUtf8(e.what()));
    return;
  }
  if (r.RecNo == 0) return;  // nothing to choose
  Result = r;
  RecNo = r.RecNo;
  accept();
}

void TFormQuickSeek::FormClose() {
  const QString& key = family_.table->key;
  // The closing state asks the cursor for its order and record, so it must be taken before close.
  // If opening failed, the layout was never loaded and is not saved either.
  if (table_.isOpen()) {
    try {
      SaveQuickSeekState(key, search_->closingState(choice(), CheckBoxSort1->isChecked(), CheckBoxNext->isChecked(),
                                                    xEditData->Text()));
    } catch (const xbase::Error&) {
      // The state stays as it was stored before.
    }
    SaveGridLayout(key, DBGrid1);
    table_.close();
  }
  xWritePosition(this, key, y(), x());
}

// Resets only the texts and number held in Result; the separate RecNo is inherited from the base
// dialog.
void TFormQuickSeek::clearChoice() { Result = QuickSeekResult(); }

// Returns true when the key has been used up. Alt+1, Alt+2, F8 and F12 are tested before the
// target, so they work wherever the focus is. A null target stands for a key that came from none
// of the watched widgets.
bool TFormQuickSeek::handleKey(QKeyEvent* k, QObject* target) {
  // Qt adds the keypad modifier to keypad keys; with it masked out, keypad Enter in the search box
  // or the grid counts as plain.
  const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::AltModifier && (k->key() == Qt::Key_1 || k->key() == Qt::Key_2)) {
    (k->key() == Qt::Key_1 ? RadioChoice1 : RadioChoice2)->setChecked(true);
    PromptForSearch();
    return true;
  }
  const bool plain = mods == Qt::NoModifier;
  if (plain && k->key() == Qt::Key_F8) {
    PromptForSearch();
    return true;
  }
  if (plain && k->key() == Qt::Key_F12) {
    ChooseRecord();
    return true;
  }
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  if (target == nullptr) {
    // Enter outside the search box and the grid does not close the dialog.
    if (enter && k->modifiers() == Qt::NoModifier) {
      k->accept();
      return true;
    }
    return false;
  }
  if (target == DBGrid1) {
    if (enter && plain) {
      ChooseRecord();
      return true;
    }
    // Up and Down in the grid are left to the table view itself.
    return false;
  }
  if (plain && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
    const int row = currentRow();
    // From row 0, Up gives -1, which moveTo ignores: the row stays and only the focus changes.
    // Taking the arrows here also stops them from switching the radio buttons.
    moveTo(row < 0 ? 0 : row + (k->key() == Qt::Key_Up ? -1 : 1));
    DBGrid1->setFocus();
    return true;
  }
  if (target == xEditData && enter && plain) {
    RunSearch();
    return true;
  }
  return false;
}

namespace {

// The filter has to be set before exec, since FormShow hands it to the search. found is
// overwritten in both cases, so a value from an earlier call cannot remain in it.
bool runSearch(TFormQuickSeek& dialog, int filterActive, const QString& filter, QuickSeekResult& found) {
  dialog.FilterActive = filterActive;
  dialog.Filter = filter;
  if (dialog.exec() == QDialog::Accepted && dialog.RecNo != 0) {
    found = dialog.Result;
    return true;
  }
  found = QuickSeekResult();
  return false;
}

}  // namespace

// The dialog lives on the stack and is gone on return, which is why runSearch copies the result
// out.
bool SearchSite(int FilterActive, const QString& Filter, QuickSeekResult& found) {
  TFormPJSiteSeek dialog;
  return runSearch(dialog, FilterActive, Filter, found);
}

bool SearchTeam(int FilterActive, const QString& Filter, QuickSeekResult& found) {
  TFormPJTeamSeek dialog;
  return runSearch(dialog, FilterActive, Filter, found);
}

bool SearchMember(int FilterActive, const QString& Filter, QuickSeekResult& found) {
  TFormPJPartSeek dialog;
  return runSearch(dialog, FilterActive, Filter, found);
}
