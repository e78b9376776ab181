/*
 * Finds a tax document by typed text and hands its party data and record number back to the
 * caller. FormShow opens a table of the dialog's own, narrowed by the caller's range; Search turns
 * the text and the chosen radio button into a query and runs it on that table. A single hit goes
 * straight on to ChooseRecord, several hits are left in the grid for the user, and a message sends
 * the focus back to the box. ChooseRecord reads the grid's current row, so the list must be
 * reloaded and the row selected before it is called. ChosenParty and ChosenRecord are filled just
 * before the dialog is accepted.
 */
#include "billing/tax/KVTaxSeek.h"

#include "billing/tax/TaxRegisterGrid.h"
#include "core/ui/ListGrid.h"
#include "billing/tax/TaxListModel.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/GridLayout.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Cursor.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kLayoutKey = QStringLiteral("KVTaxSeek4");

QVector<GridColumn> seekColumns() {
  return GridColumnsOf({
      {"KVTAX01", "문서번호", 90, 'L'},   {"KVTAX02", "발행일자", 84, 'L'},  {"KVTAX03", "업체번호", 84, 'L'},
      {"KVTAX04", "사업자번호", 100, 'L'}, {"KVTAX05", "업체상호", 180, 'L'}, {"KVTAX06", "대표자명", 110, 'L'},
      {"KVTAX07", "주소1", 220, 'L'},     {"KVTAX08", "주소2", 220, 'L'},    {"KVTAX09", "업태", 150, 'L'},
      {"KVTAX10", "종목", 150, 'L'},      {"KVTAX13", "공급가", 90, 'R'},    {"KVTAX14", "부가세", 90, 'R'},
      {"KVTAX15", "합계금액", 90, 'R'},   {"KVTAX16", "이전미수", 90, 'R'},  {"KVTAX17", "입금금액", 90, 'R'},
      {"KVTAX18", "결제잔액", 90, 'R'},   {"KVTAX19", "기타사항1", 200, 'L'}, {"KVTAX20", "기타사항2", 200, 'L'},
      {"KVTAX21", "발행", 44, 'C'},       {"KVTAX23", "결제", 44, 'C'},      {"KVTAX24", "담당자명", 120, 'L'},
      {"KVTAX25", "휴대폰", 110, 'L'},    {"KVTAX26", "이메일", 200, 'L'},   {"KVTAX27", "전송결과", 150, 'L'},
      {"KVTAX28", "연동문서번호", 150, 'L'}, {"KVTAX29", "발행상태", 70, 'L'}, {"KVTAX34", "종사업장", 100, 'L'},
  });
}

QString fieldText(DataSet& t, const char* field) { return t.text(field); }

}  // namespace

TFormKVTaxSeek::TFormKVTaxSeek(QWidget* parent) : GridChoiceDialog(parent) {
  setObjectName("TFormKVTaxSeek");
  setWindowTitle(QStringLiteral(" 빠른검색"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setFont(QFont(QStringLiteral("굴림체"), 9));

  GroupBoxData = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  GroupBoxData->setObjectName("GroupBoxData");
  xEditData = new TxEdit(GroupBoxData);
  xEditData->setObjectName("xEditData");
  xEditData->SetKeyEnter(false);
  xEditData->setToolTip(QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"));
  xEditData->setMinimumWidth(220);
  SpeedButtonFind = new QPushButton(QStringLiteral("▷"), GroupBoxData);
  SpeedButtonFind->setObjectName("SpeedButtonFind");
  SpeedButtonFind->setFixedWidth(32);
  // Without a focus policy a click on the button leaves the focus where it is, so the user can go
  // on typing in the box.
  SpeedButtonFind->setFocusPolicy(Qt::NoFocus);
  auto* dataRow = new QHBoxLayout(GroupBoxData);
  dataRow->addWidget(xEditData, 1);
  dataRow->addWidget(SpeedButtonFind);

  GroupBoxField = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  GroupBoxField->setObjectName("GroupBoxField");
  RadioButtonR0 = new QRadioButton(QStringLiteral("1.영수증번호+사업자번호+업체상호+/업체번호"), GroupBoxField);
  RadioButtonR0->setObjectName("RadioButtonR0");
  RadioButtonR1 = new QRadioButton(QStringLiteral("2.발행일자"), GroupBoxField);
  RadioButtonR1->setObjectName("RadioButtonR1");
  auto* fieldRow = new QHBoxLayout(GroupBoxField);
  fieldRow->addWidget(RadioButtonR0);
  fieldRow->addWidget(RadioButtonR1);

  LabelRet = new QLabel(this);
  LabelRet->setObjectName("LabelRet");
  LabelRet->setStyleSheet(QStringLiteral("color: #c00000;"));

  makeButtons(QStringLiteral("선택[F12]"), QStringLiteral("취소[Esc]"), 0);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName("DBGrid1");
  SetUpListGrid(DBGrid1);
  model_ = new TaxListModel(this);
  model_->setColumns(seekColumns());
  AttachGridModel(DBGrid1, model_);
  // The filter lets the dialog see the grid's events before the grid does; handleKey has a branch
  // of its own for the grid as target.
  DBGrid1->installEventFilter(this);

  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, kLayoutKey);

  auto* top = new QHBoxLayout;
  top->addWidget(GroupBoxData, 3);
  top->addWidget(GroupBoxField, 4);
  layOutSearch(top, LabelRet);
  resize(900, 520);

  connect(xEditData, &QLineEdit::returnPressed, this, &TFormKVTaxSeek::Search);
  connect(SpeedButtonFind, &QPushButton::clicked, this, &TFormKVTaxSeek::Search);
  connect(RadioButtonR0, &QRadioButton::clicked, this, [this] { chooseField(0); });
  connect(RadioButtonR1, &QRadioButton::clicked, this, [this] { chooseField(1); });
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { ChooseRecord(); });
}

TFormKVTaxSeek::~TFormKVTaxSeek() = default;

// The caller's range as CP949 text for the engine, or an empty string for no restriction. Both
// FilterCount and FilterText must be set: with a count of 0 the text is ignored, and the list
// covers the whole table.
std::string TFormKVTaxSeek::baseFilter() const {
  if (FilterCount <= 0 || TrimText(FilterText).isEmpty()) return {};
  const QByteArray b = cp949::encode(FilterText);
  return std::string(b.constData(), std::size_t(b.size()));
}

void TFormKVTaxSeek::FormShow() {
  // opened_ turns true only after the table is open and the order, range and first record are set.
  // If one of these steps throws, it stays false, and Search and ChooseRecord do nothing with the
  // table.
  opened_ = false;
  try {
    OpenTaxTable(GetDataFolder(), table_, false);
    table_.cursor().setOrder("KVTAX01");
    const std::string base = baseFilter();
    if (!base.empty()) table_.cursor().setFilter(base);
    table_.cursor().first();
    opened_ = true;
    model_->setDataSet(&table_);
  } catch (const xbase::Error& e) {
    model_->setDataSet(nullptr, false);
    LabelRet->setText(QStringLiteral("세금계산서 자료를 열 수 없습니다."));
    MessageOk(QStringLiteral("세금계산서 자료(KVTAX.DBF)를 열 수 없어 검색할 수 없습니다.\r\r") + QString::fromUtf8(e.what()));
  }
  if (model_->rowCount() > 0) taxdoc::SelectGridRow(DBGrid1, 0);
  xEditData->SetText(QStringLiteral(" "));
  // The option is the one FormClose wrote: 1 for the issue date. Any other value selects the first
  // button, so one of the two is always checked.
  if (ReadDialogOption(kLayoutKey) == 1)
    RadioButtonR1->setChecked(true);
  else
    RadioButtonR0->setChecked(true);
  LabelRet->clear();
  focusBox();
  model_->setMarkedField(QStringLiteral("KVTAX01"));
  LoadGridLayout(kLayoutKey, DBGrid1);
  xReadPosition(this, kLayoutKey, 230, 40);
}

// Selecting the whole text means that the next typed character replaces it, including the blank
// that FormShow puts there.
void TFormKVTaxSeek::focusBox() {
  xEditData->setFocus();
  xEditData->selectAll();
}

// Serves both the mouse and Alt+1/Alt+2. setChecked does not emit clicked, so calling this from
// the clicked handler does not start it again.
void TFormKVTaxSeek::chooseField(int field) {
  (field == 1 ? RadioButtonR1 : RadioButtonR0)->setChecked(true);
  LabelRet->clear();
  focusBox();
}

// Record number of the grid's current row; 0 stands for "none", which works because table records
// are numbered from 1.
std::uint32_t TFormKVTaxSeek::currentRecord() const {
  if (model_->rowCount() == 0) return 0;
  return model_->recordAt(taxdoc::CurrentGridRow(DBGrid1));
}

// Reads the rows again after a search and selects the row of recno. With recno 0, or a record that
// is not in the list, row becomes -1 and the first row is selected instead.
void TFormKVTaxSeek::reloadList(std::uint32_t recno) {
  model_->reload();
  const int row = recno ? model_->rowOfRecord(recno) : -1;
  taxdoc::SelectGridRow(DBGrid1, row >= 0 ? row : 0);
}

void TFormKVTaxSeek::Search() {
  if (!opened_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The second argument is the search field: 1 for the issue date, 0 for the combined search over
  // numbers and trade name.
  const TaxSearchQuery query = BuildTaxSearch(xEditData->Text(), RadioButtonR1->isChecked() ? 1 : 0);
  TaxSearchResult result;
  try {
    result = RunTaxSearch(table_, query, baseFilter());
  } catch (const xbase::Error& e) {
    // An engine error is turned into a Message result, so it takes the same path as a search that
    // ends with a message: text in the label, focus in the box.
    result.kind = TaxSearchResult::Kind::Message;
    result.message = QStringLiteral("검색하지 못했습니다: ") + QString::fromUtf8(e.what());
  }
  QApplication::restoreOverrideCursor();
  switch (result.kind) {
    case TaxSearchResult::Kind::Message:
      LabelRet->setText(result.message);
      focusBox();
      return;
    case TaxSearchResult::Kind::Chosen:
      // ChooseRecord takes its record from the grid and not from result, so the found row has to
      // be selected first.
      reloadList(result.recno);
      if (query.kind == TaxSearchQuery::Kind::PartyCode) model_->setMarkedField(QStringLiteral("KVTAX03"));
      ChooseRecord();
      return;
    case TaxSearchResult::Kind::Several:
      // The choice is left to the user. With the focus in the grid, Enter now chooses the current
      // row instead of starting another search.
      reloadList(result.recno);
      LabelRet->setText(result.message);
      DBGrid1->setFocus();
      return;
  }
}

// Takes the grid's current document as the answer and closes the dialog with accept(). Every
// failure returns before that, with a text in the label, so the dialog stays open for another try.
void TFormKVTaxSeek::ChooseRecord() {
  const std::uint32_t recno = currentRecord();
  if (!opened_ || recno == 0) {
    LabelRet->setText(QStringLiteral("선택할 자료가 없습니다. 찾을 자료를 다시 입력하세요"));
    focusBox();
    return;
  }
  try {
    table_.cursor().go(recno);
    // The grid shows rows as they were when the list was read. The record is fetched again here,
    // and one that has since been deleted or is past the end is refused.
    if (table_.cursor().eof() || table_.cursor().deleted()) {
      LabelRet->setText(QStringLiteral("선택한 자료가 다른 곳에서 삭제되었습니다. 다시 검색하세요"));
      return;
    }
    // The data is collected in a local first, so an error halfway through the fields leaves
    // ChosenParty and ChosenRecord as they were. The party code, business number and sub-workplace
    // are passed on as text() returns them; the other fields are trimmed.
    TaxParty p;
    p.partyKind = TrimText(fieldText(table_, "KVTAX22"));
    p.partyCode = fieldText(table_, "KVTAX03");
    p.businessNo = fieldText(table_, "KVTAX04");
    p.subWorkplace = fieldText(table_, "KVTAX34");
    p.tradeName = TrimText(fieldText(table_, "KVTAX05"));
    p.representative = TrimText(fieldText(table_, "KVTAX06"));
    p.address1 = TrimText(fieldText(table_, "KVTAX07"));
    p.address2 = TrimText(fieldText(table_, "KVTAX08"));
    p.businessType = TrimText(fieldText(table_, "KVTAX09"));
    p.businessItem = TrimText(fieldText(table_, "KVTAX10"));
    p.remark1 = TrimText(fieldText(table_, "KVTAX19"));
    p.remark2 = TrimText(fieldText(table_, "KVTAX20"));
    p.contact = TrimText(fieldText(table_, "KVTAX24"));
    p.mobile = TrimText(fieldText(table_, "KVTAX25"));
    p.email = TrimText(fieldText(table_, "KVTAX26"));
    ChosenParty = p;
    ChosenRecord = recno;
  } catch (const xbase::Error& e) {
    LabelRet->setText(QStringLiteral("자료를 읽지 못했습니다: ") + QString::fromUtf8(e.what()));
    return;
  }
  accept();
}

// Returns true when the key has been dealt with here and false to leave it to normal handling.
// Enter outside the grid is not handled, so in the box it still raises returnPressed, which starts
// Search.
bool TFormKVTaxSeek::handleKey(QKeyEvent* event, QObject* target) {
  const int key = event->key();
  if (target == DBGrid1) {
    // Enter in the grid chooses; the grid keeps every other key.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    ChooseRecord();
    return true;
  }
  if (event->modifiers() & Qt::AltModifier) {
    if (key == Qt::Key_1 || key == Qt::Key_2) {
      chooseField(key == Qt::Key_2 ? 1 : 0);
      return true;
    }
  }
  switch (key) {
    case Qt::Key_F12:
      ChooseRecord();
      return true;
    case Qt::Key_F8:
      focusBox();
      return true;
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Up and Down work from the box too: the first press moves the selection one row and gives
      // the grid the focus, after which the grid moves by itself. The row is limited to the list:
      // with 10 rows, Down on row 9 asks for 10 and stays on 9.
      if (!DBGrid1->hasFocus() && model_->rowCount() > 0) {
        const int row = taxdoc::CurrentGridRow(DBGrid1) + (key == Qt::Key_Up ? -1 : 1);
        taxdoc::SelectGridRow(DBGrid1, std::clamp(row, 0, model_->rowCount() - 1));
        DBGrid1->setFocus();
        return true;
      }
      return false;
    default:
      return false;
  }
}

void TFormKVTaxSeek::FormClose() {
  // The caller's range again (the register's data set is not this one; this puts the
  // dialog's own list back as it came).
  try {
    // The table may never have opened, and putting the range back can throw. The error is
    // swallowed so that the layout, option and position below are still saved and the table is
    // closed.
    if (table_.isOpen()) {
      const std::string base = baseFilter();
      if (base.empty())
        table_.cursor().clearFilter();
      else
        table_.cursor().setFilter(base);
    }
  } catch (const xbase::Error&) {
  }
  SaveGridLayout(kLayoutKey, DBGrid1);
  // Detach first, then close, so that the model does not keep using a closed table. The next
  // FormShow opens and attaches it again.
  model_->setDataSet(nullptr, false);
  table_.close();
  opened_ = false;
  WriteDialogOption(kLayoutKey, RadioButtonR1->isChecked() ? 1 : 0);
  xWritePosition(this, kLayoutKey, y(), x());
}
