/*
 * Shows the documents whose KVTAX04 equals one business number, in KVTAX02 order, and can hand the
 * same table to an Excel export. Showing the window opens its own table and attaches it to the
 * model without reading rows; LoadHistory then sets the filter and fills the grid, so PartyName
 * and BusinessNumber must be set and the window shown before it is called. The grid and the export
 * both work on that one table_. Closing the window saves its layout and position and closes the
 * table, which the next show opens again.
 */
#include "billing/tax/KVTaxPri.h"

#include "billing/tax/TaxRegisterGrid.h"
#include "core/ui/ListGrid.h"
#include "billing/tax/TaxListModel.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/DBF2Excel.h"
#include "core/ui/GridLayout.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Expression.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kLayoutKey = QStringLiteral("KVTaxPri2");

// One grid column: field name, heading, width and alignment ('L' or 'R'). The constructor reads
// the headings with fromUtf8 because they hold Korean text; the field names are plain ASCII, so
// fromLatin1 is enough for them.
struct Column {
  const char* field;
  const char* caption;
  int width;
  char align;
};
const Column kColumns[] = {
    {"KVTAX01", "문서번호", 90, 'L'},  {"KVTAX02", "발행일자", 84, 'L'},     {"KVTAX29", "발행상태", 70, 'L'},
    {"KVTAX13", "공급가", 90, 'R'},    {"KVTAX14", "부가세", 90, 'R'},       {"KVTAX15", "합계금액", 90, 'R'},
    {"KVTAX05", "업체상호", 180, 'L'}, {"KVTAX06", "대표자명", 110, 'L'},    {"KVTAX07", "주소1", 220, 'L'},
    {"KVTAX08", "주소2", 220, 'L'},    {"KVTAX24", "담당자명", 120, 'L'},    {"KVTAX25", "휴대폰", 110, 'L'},
    {"KVTAX26", "이메일", 200, 'L'},   {"KVTAX28", "연동문서번호", 150, 'L'},
};

}  // namespace

TFormKVTaxPri::TFormKVTaxPri(QWidget* parent) : QWidget(parent) {
  setObjectName("TFormKVTaxPri");
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral(" 개별 발행이력"));
  setFont(QFont(QStringLiteral("굴림체"), 9));

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName("DBGrid1");
  SetUpListGrid(DBGrid1);
  model_ = new TaxListModel(this);
  QVector<GridColumn> columns;
  for (const Column& c : kColumns)
    columns.push_back({QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width, c.align});
  model_->setColumns(columns);
  AttachGridModel(DBGrid1, model_);

  StaticTextRec = new QLabel(this);
  StaticTextRec->setObjectName("StaticTextRec");
  StaticTextRec->setFrameShape(QFrame::Panel);
  StaticTextRec->setFrameShadow(QFrame::Sunken);
  StaticTextRec->setMinimumWidth(110);
  StaticTextRec->setAlignment(Qt::AlignCenter);

  DBNavigatorMaster = MakeRecordNavigator(this);
  // The buttons pass the row they want without checking it; move() brings a row before the first
  // or after the last back into the list. Refresh runs LoadHistory again, which sets the filter
  // anew and returns to the first row.
  connect(DBNavigatorMaster.first, &QToolButton::clicked, this, [this] { move(0); });
  connect(DBNavigatorMaster.prior, &QToolButton::clicked, this, [this] { move(taxdoc::CurrentGridRow(DBGrid1) - 1); });
  connect(DBNavigatorMaster.next, &QToolButton::clicked, this, [this] { move(taxdoc::CurrentGridRow(DBGrid1) + 1); });
  connect(DBNavigatorMaster.last, &QToolButton::clicked, this, [this] { move(model_->rowCount() - 1); });
  connect(DBNavigatorMaster.refresh, &QToolButton::clicked, this, [this] { LoadHistory(); });

  BitBtnExit = new QPushButton(QStringLiteral("확인[Esc]"), this);
  BitBtnExit->setObjectName("BitBtnExit");
  connect(BitBtnExit, &QPushButton::clicked, this, &QWidget::close);

  PopupMenuGrid = new QMenu(this);
  QAction* excel = PopupMenuGrid->addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
  excel->setObjectName("PopUpExcel");
  QAction* font = PopupMenuGrid->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  font->setObjectName("PopUpFont");
  QAction* reset =
      PopupMenuGrid->addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
  reset->setObjectName("PopUpReset");
  connect(excel, &QAction::triggered, this, [this] { ExportToExcel(); });
  connect(font, &QAction::triggered, this, [this] { ChooseGridFont(DBGrid1); });
  connect(reset, &QAction::triggered, this, [] { ResetGridLayout(kLayoutKey); });
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuGrid->popup(DBGrid1->viewport()->mapToGlobal(at)); });

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(StaticTextRec);
  DBNavigatorMaster.addTo(bottom);
  bottom->addStretch(1);
  bottom->addWidget(BitBtnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(bottom);
  resize(900, 420);
}

TFormKVTaxPri::~TFormKVTaxPri() = default;

void TFormKVTaxPri::showEvent(QShowEvent* event) {
  // A spontaneous show event comes from the window system, for example when a minimised window is
  // restored. The table is still open then, so FormShow must run only for shows made by the
  // program.
  if (!event->spontaneous()) FormShow();
  QWidget::showEvent(event);
}

void TFormKVTaxPri::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  PaintFixedCells(DBGrid1, colour);
  try {
    OpenTaxTable(GetDataFolder(), table_, false);
    table_.cursor().setOrder("KVTAX02");
    model_->setDataSet(&table_, false);  // LoadHistory reads the rows of its number
  } catch (const xbase::Error& e) {
    // Without a data set the grid has nothing to read. When the table could not be opened, a
    // following LoadHistory stops at its isOpen test and shows a count of 0.
    model_->setDataSet(nullptr, false);
    MessageOk(QStringLiteral("세금계산서 자료(KVTAX.DBF)를 열 수 없습니다.\r\r") + QString::fromUtf8(e.what()));
  }
  MarkOrderColumn(model_, table_);
  LoadGridLayout(kLayoutKey, DBGrid1);
  xReadPosition(this, kLayoutKey, 120, 120);
}

// Fills the grid by filtering table_ on BusinessNumber and reading the model again; the order set
// in FormShow stays in force. When the table is not open or the filter fails, the list is emptied
// and the counter shows 0, so rows of an earlier business number do not remain under the new
// title.
void TFormKVTaxPri::LoadHistory() {
  setWindowTitle(QStringLiteral(" 개별발행이력 : ") + TrimText(PartyName));
  if (!table_.isOpen()) {
    model_->clear();
    StaticTextRec->setText(QStringLiteral("0"));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // KVTAX04 is stored 12 characters wide, so the number is padded to that width before the
    // comparison: a 10-character value gets two trailing blanks. The bytes are CP949 because the
    // filter is handed to the engine as encoded text.
    const QByteArray number = cp949::encode(PadRight(BusinessNumber, 12));
    table_.cursor().setFilter("( KVTAX04 = " + xbase::literal(std::string_view(number.constData(), std::size_t(number.size()))) +
                              " )");
    table_.cursor().first();
    model_->reload();
    StaticTextRec->setText(QString::number(model_->rowCount()));
    if (model_->rowCount() > 0) taxdoc::SelectGridRow(DBGrid1, 0);
  } catch (const xbase::Error& e) {
    model_->clear();
    StaticTextRec->setText(QStringLiteral("0"));
    // Override cursors are stacked in Qt, so each way out needs its own restore. Here it comes
    // before the message, which would otherwise be shown under the wait cursor.
    QApplication::restoreOverrideCursor();
    MessageOk(QStringLiteral("발행이력을 읽지 못했습니다.\r\r") + QString::fromUtf8(e.what()));
    return;
  }
  QApplication::restoreOverrideCursor();
}

// Selects a row after limiting it to the list. With 5 rows, "next" on row 4 asks for 5 and stays
// on 4, and "prior" on row 0 asks for -1 and stays on 0. An empty list returns first, since the
// limits would otherwise give row 0, which does not exist.
void TFormKVTaxPri::move(int row) {
  if (model_->rowCount() == 0) return;
  taxdoc::SelectGridRow(DBGrid1, std::max(0, std::min(row, model_->rowCount() - 1)));
}

void TFormKVTaxPri::ExportToExcel() {
  if (!table_.isOpen()) return;
  TFormDBF2Excel w(this);
  w.SourceKind = QStringLiteral("DBF");
  w.ExportName = kLayoutKey;
  // The export gets the window's own table, not a copy, so it meets the order and filter that are
  // set on the cursor. The pointer stays valid because exec() returns before this method ends.
  w.SourceTable = &table_;
  // This list is separate from kColumns and has the same fields except KVTAX28. A column added to
  // the grid reaches the export only if it is added here too.
  const char* const pairs[][2] = {{"KVTAX01", "문서번호"}, {"KVTAX02", "발행일자"}, {"KVTAX29", "발행상태"},
                                  {"KVTAX13", "공급가"},   {"KVTAX14", "부가세"},   {"KVTAX15", "합계금액"},
                                  {"KVTAX05", "업체상호"}, {"KVTAX06", "대표자명"}, {"KVTAX07", "주소1"},
                                  {"KVTAX08", "주소2"},    {"KVTAX24", "담당자명"}, {"KVTAX25", "휴대폰"},
                                  {"KVTAX26", "이메일"}};
  for (const auto& p : pairs) w.ColumnList.push_back({QString::fromLatin1(p[0]), QString::fromUtf8(p[1])});
  w.exec();
}

void TFormKVTaxPri::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFormKVTaxPri::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

void TFormKVTaxPri::FormClose() {
  SaveGridLayout(kLayoutKey, DBGrid1);
  // The model is detached before the table is closed, so that the grid cannot ask for rows of a
  // closed table.
  model_->setDataSet(nullptr, false);
  table_.close();
  xWritePosition(this, kLayoutKey, y(), x());
}
