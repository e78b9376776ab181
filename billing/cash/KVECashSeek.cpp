/*
 * Finds one cash receipt for the caller, using a table of its own. RunCashQuickSearch turns the
 * typed text into a filter and reports the count, a message and whether to choose at once; the
 * dialog then redraws the grid and either chooses or hands back the focus. Table and grid each
 * have a current record: showRows carries it from table to grid, syncTable from grid to table, and
 * a choice is read from the table.
 */
#include "billing/cash/KVECashSeek.h"

#include "billing/cash/CashReceiptGrid.h"
#include "billing/cash/CashReceiptRules.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/GridLayout.h"
#include "core/ui/ListGrid.h"
#include "core/ui/ListWindow.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cash {

namespace {

// The text is encoded in code page 949 before the cursor gets it, so Hangul in a search or
// narrowing arrives as bytes of that code page.
void applyFilter(DataSet& t, const QString& filter) {
  if (filter.isEmpty())
    t.cursor().clearFilter();
  else
    t.cursor().setFilter(cp949::encode(filter).toStdString());
}

// Both halves are bracketed so that an .or. inside the narrowing cannot widen the search: a
// narrowing of A .or. B gives ( search ) .and. ( A .or. B ).
QString joined(const QString& search, const QString& narrowing) {
  if (narrowing.isEmpty()) return search;
  return QStringLiteral("( %1 ) .and. ( %2 )").arg(search, narrowing);
}

}  // namespace

QuickSearchResult RunCashQuickSearch(DataSet& table, const QString& typed, int option, const QString& narrowing) {
  QuickSearchResult r;
  QString input = typed;
  input.remove(QLatin1Char(' '));
  // A blank search returns before the filter is touched, so the list keeps what it shows and the
  // count stays 0.
  if (input.trimmed().isEmpty()) {
    r.message = QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
    return r;
  }
  xbase::Cursor& c = table.cursor();
  // Kept as the cursor holds it, already encoded. It is put back below directly, because
  // applyFilter would encode it a second time.
  const std::string previous = c.filter();
  QString search;
  if (input.startsWith(QLatin1Char('/'))) {
    // The field is compared whole with ==, so the number must have the stored width: "/123" is
    // looked up as 123 right-aligned in 10.
    const QString number = PadLeft(input.mid(1), kCustomerNumberWidth);
    search = QStringLiteral("KVEC14 == ") + Literal(number);
  } else if (option == 0) {
    // The $ operator asks whether the literal is contained in the field, so part of a key is
    // enough: 123-45 is looked up as 12345.
    search = Literal(ReplaceAll(input, QStringLiteral("-"), QString())) + QStringLiteral(" $ KVEC65");
  } else {
    search = Literal(input) + QStringLiteral(" $ KVEC01");
  }
  applyFilter(table, joined(search, narrowing));
  r.count = int(c.filteredCount());
  c.first();
  if (input.startsWith(QLatin1Char('/'))) {
    // Several records may share a customer number; the first in the table's current order is taken
    // and no list is offered.
    if (r.count > 0) {
      r.choose = true;
      return r;
    }
    r.message = QStringLiteral("고객번호가 없습니다. 찾을 자료를 다시 입력하세요");
  } else if (r.count == 1) {
    r.choose = true;
    return r;
  } else if (r.count > 1) {
    r.message = QStringLiteral("해당자료가 %1개 존재합니다.").arg(r.count);
    return r;
  } else {
    r.message = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
  }
  // Nothing found: the list shows what it showed before.
  if (previous.empty())
    c.clearFilter();
  else
    c.setFilter(previous);
  // The cursor was placed under the search that found nothing, so it is placed again under the
  // restored filter.
  c.first();
  return r;
}

}  // namespace cash

TFormKVECashSeek::TFormKVECashSeek(QWidget* parent) : GridChoiceDialog(parent) {
  setWindowTitle(QStringLiteral(" 빠른검색"));
  setObjectName(QStringLiteral("FormKVECashSeek"));
  setWindowFlag(Qt::Tool, true);
  UseListFont(this);

  GroupSearch = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  xEditData = new TxEdit(GroupSearch);
  xEditData->setObjectName(QStringLiteral("xEditData"));
  xEditData->setToolTip(QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"));
  xEditData->SetKeyEnter(false);
  xEditData->setMinimumWidth(220);
  SpeedButtonGO = new QPushButton(QStringLiteral("▷"), GroupSearch);
  SpeedButtonGO->setObjectName(QStringLiteral("SpeedButtonGO"));
  // An auto-default button in a dialog would take Enter for itself; here Enter belongs to
  // handleKey.
  SpeedButtonGO->setAutoDefault(false);
  SpeedButtonGO->setFixedWidth(34);
  auto* sl = new QHBoxLayout(GroupSearch);
  sl->addWidget(xEditData, 1);
  sl->addWidget(SpeedButtonGO);

  GroupChoice = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  RadioButtonR0 = new QRadioButton(QStringLiteral("영수증번호+신분확인+승인번호+고객명+/고객번호"), GroupChoice);
  RadioButtonR0->setObjectName(QStringLiteral("RadioButtonR0"));
  RadioButtonR1 = new QRadioButton(QStringLiteral("2.발행일자"), GroupChoice);
  RadioButtonR1->setObjectName(QStringLiteral("RadioButtonR1"));
  RadioButtonR0->setChecked(true);
  auto* cl = new QHBoxLayout(GroupChoice);
  cl->addWidget(RadioButtonR0);
  cl->addWidget(RadioButtonR1);

  LabelRet = new QLabel(this);
  LabelRet->setObjectName(QStringLiteral("LabelRet"));
  LabelRet->setStyleSheet(QStringLiteral("color: #0000a0;"));

  model_ = new CashReceiptModel(this);
  model_->setColumns(cash::ColumnsOf({"KVEC18", "KVEC01", "KVEC02", "KVEC14", "KVEC15", "KVEC03", "KVEC04", "KVEC05",
                                      "KVEC06", "KVEC07", "KVEC09", "KVEC10", "KVEC13", "KVEC11", "KVEC12", "KVEC17"}));
  DBGrid1 = NewListGrid(this, model_);
  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, QStringLiteral("KVECashSeek4"));
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { ChooseRecord(); });
  // The selection model belongs to the model set on the view, so this connection has to follow the
  // creation of the grid with model_.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { syncTable(); });

  makeButtons(QStringLiteral("선택[F12]"), QStringLiteral("취소[Esc]"), 110);
  connect(SpeedButtonGO, &QPushButton::clicked, this, [this] { RunQuickSearch(); });
  // A new option makes the last result line stale. Alt+1 and Alt+2 use click(), so they come
  // through here too.
  for (QRadioButton* b : {RadioButtonR0, RadioButtonR1})
    connect(b, &QRadioButton::clicked, this, [this] {
      LabelRet->clear();
      focusSearchBox();
    });

  auto* top = new QHBoxLayout;
  top->addWidget(GroupSearch, 1);
  top->addWidget(GroupChoice);
  layOutSearch(top, LabelRet);
  resize(900, 480);

  for (QWidget* w : std::initializer_list<QWidget*>{xEditData, DBGrid1, BitBtnOK, BitBtnCancel, SpeedButtonGO,
                                                    RadioButtonR0, RadioButtonR1})
    w->installEventFilter(this);
}

TFormKVECashSeek::~TFormKVECashSeek() = default;

QString TFormKVECashSeek::narrowing() const { return FilterCount > 0 ? FilterText.trimmed() : QString(); }

// A failure to open is told and the dialog still comes up; searching and choosing then return at
// once because the table is not open.
void TFormKVECashSeek::FormShow() {
  try {
    OpenCashReceiptTable(GetDataFolder(), table_, false);
    table_.cursor().setOrder("KVEC01");
    if (!narrowing().isEmpty()) table_.cursor().setFilter(cp949::encode(narrowing()).toStdString());
    table_.cursor().first();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  LoadGridLayout(QStringLiteral("KVECashSeek4"), DBGrid1);
  xReadPosition(this, QStringLiteral("KVECashSeek4"), 230, 40);
  showRows();
  // focusSearchBox selects this single blank, so the first key typed replaces it.
  xEditData->SetText(QStringLiteral(" "));
  focusSearchBox();
}

void TFormKVECashSeek::focusSearchBox() {
  xEditData->setFocus();
  xEditData->selectAll();
}

// Hands the table to the model again after a filter change, then selects the row of the table's
// record. At the end of file, or when rowOfRecord gives a negative row, the first row is selected.
void TFormKVECashSeek::showRows() {
  try {
    model_->setDataSet(&table_);
    if (table_.isOpen()) MarkOrderColumn(model_, table_);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  if (model_->rowCount() > 0) {
    const std::uint32_t recno = table_.cursor().eof() ? 0 : table_.cursor().recno();
    const int row = std::max(0, model_->rowOfRecord(recno));
    DBGrid1->setCurrentIndex(model_->index(row, 0));
  }
}

// Record number 0 means there is no grid row to follow. Selecting a row in showRows also leads
// here, and the comparison saves a move to where the table already stands.
void TFormKVECashSeek::syncTable() {
  const std::uint32_t recno = CurrentGridRecord(DBGrid1, model_);
  if (recno == 0 || !table_.isOpen()) return;
  try {
    if (table_.cursor().eof() || table_.cursor().recno() != recno) table_.cursor().go(recno);
  } catch (const xbase::Error&) {
  }
}

void TFormKVECashSeek::RunQuickSearch() {
  if (!table_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  cash::QuickSearchResult r;
  try {
    r = cash::RunCashQuickSearch(table_, xEditData->Text(), RadioButtonR1->isChecked() ? 1 : 0, narrowing());
  } catch (const xbase::Error& e) {
    r.message = QString::fromUtf8(e.what());
  }
  // This has to come before ChooseRecord, which first moves the table to the grid's current row:
  // by then that row must be the match, not the one selected before the search.
  showRows();
  QApplication::restoreOverrideCursor();
  LabelRet->setText(r.message);
  if (r.choose) {
    ChooseRecord();
    return;
  }
  if (r.count > 1)
    DBGrid1->setFocus();
  else
    focusSearchBox();
}

void TFormKVECashSeek::ChooseRecord() {
  if (!table_.isOpen()) return;
  syncTable();
  try {
    xbase::Cursor& c = table_.cursor();
    // With an empty list the table is at the end of file, and the dialog stays open without a
    // choice.
    if (c.eof()) return;
    // What the caller needs is copied out before accept, because FormClose closes the table.
    RecNo = c.recno();
    CustomerNo = table_.text("KVEC14");
    Name = table_.trimmed("KVEC15");
    Kind = table_.text("KVEC03");
    Identity = table_.trimmed("KVEC04");
    NumberKind = table_.text("KVEC16");
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  accept();
}

bool TFormKVECashSeek::handleKey(QKeyEvent* e, QObject* target) {
  const bool inGrid = target == DBGrid1 || DBGrid1->hasFocus();
  const bool inBox = target == xEditData || xEditData->hasFocus();
  // The keypad flag is masked out so that the keypad's Enter passes the test for no modifiers
  // below.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::AltModifier && (e->key() == Qt::Key_1 || e->key() == Qt::Key_2)) {
    (e->key() == Qt::Key_1 ? RadioButtonR0 : RadioButtonR1)->click();
    return true;
  }
  if (mods != Qt::NoModifier) return false;
  switch (e->key()) {
    case Qt::Key_F12: ChooseRecord(); return true;
    case Qt::Key_F8: focusSearchBox(); return true;
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (inGrid || model_->rowCount() == 0) return false;
      // With no current row the index is -1: Down gives 0, Up gives -2, which is raised to 0. On
      // the last of 5 rows Down gives 5 and is held at 4.
      const int row = std::clamp(DBGrid1->currentIndex().row() + (e->key() == Qt::Key_Up ? -1 : 1), 0,
                                 model_->rowCount() - 1);
      DBGrid1->setCurrentIndex(model_->index(row, std::max(0, DBGrid1->currentIndex().column())));
      DBGrid1->setFocus();
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (inBox) {
        RunQuickSearch();
        return true;
      }
      if (inGrid) {
        ChooseRecord();
        return true;
      }
      return false;
    default: return false;
  }
}

void TFormKVECashSeek::FormClose() {
  if (table_.isOpen()) {
    // The caller's narrowing again (or none).
    try {
      table_.cursor().clearFilter();
    } catch (const xbase::Error&) {
    }
    SaveGridLayout(QStringLiteral("KVECashSeek4"), DBGrid1);
  }
  xWritePosition(this, QStringLiteral("KVECashSeek4"), y(), x());
  // The model lets go of the table before it is closed, so the grid has no closed table to read
  // from.
  model_->setDataSet(nullptr);
  table_.close();
}
