/*
 * Shows one customer's receipts in a window that is hidden, not destroyed, when closed. Showing it
 * opens the table in KVEC01 order, but the grid stays empty until ApplyHistoryFilter sets the
 * customer's filter and hands the table to the model. The caller must therefore set CustomerName
 * and CustomerNo, show the window, and only then call ApplyHistoryFilter, which does nothing on a
 * closed table. FormClose undoes all this, so each new showing has to repeat the sequence.
 */
#include "billing/cash/KVECashPri.h"

#include "billing/cash/CashReceiptGrid.h"
#include "billing/cash/CashReceiptRules.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/DBF2Excel.h"
#include "core/ui/FontChange.h"
#include "core/ui/GridLayout.h"
#include "core/ui/ListGrid.h"
#include "core/ui/ListWindow.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"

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
const QString kKey = QStringLiteral("KVECashPri2");
}

TFormKVECashPri::TFormKVECashPri(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral(" 개별 발행이력"));
  setObjectName(QStringLiteral("FormKVECashPri"));
  UseListFont(this);

  model_ = new CashReceiptModel(this);
  model_->setColumns(cash::ColumnsOf({"KVEC01", "KVEC02", "KVEC03", "KVEC04", "KVEC05", "KVEC06", "KVEC07", "KVEC08",
                                      "KVEC09", "KVEC10", "KVEC11", "KVEC12", "KVEC13", "KVEC16", "KVEC17", "KVEC18"}));
  DBGrid1 = NewListGrid(this, model_);

  // The grid's pop-up menu: Excel first, then the shared font and layout items.
  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, kKey);
  QList<QAction*> shared = PopupMenuGrid->actions();
  // The two shared items are renumbered because the Excel item takes number 1. This relies on
  // MakeGridPopupMenu adding the font item first and the layout reset second.
  if (shared.size() >= 2) {
    shared[0]->setText(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    shared[1]->setText(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
  }
  auto* excel = new QAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), PopupMenuGrid);
  excel->setObjectName(QStringLiteral("PopUpExcel"));
  // value(0) gives a null pointer for an empty menu, and insertAction then simply appends.
  PopupMenuGrid->insertAction(shared.value(0), excel);
  connect(excel, &QAction::triggered, this, [this] { ExportToExcel(); });

  StaticTextRec = NewCounterLabel(this, 100);

  const RecordNavigator nav = MakeRecordNavigator(this, NavigatorRefresh::Without);
  connect(nav.first, &QToolButton::clicked, this, [this] { goRow(0); });
  // Without a current row, row() is -1: this button then asks for row -2 and the next one for row
  // 0. goRow passes the number on to GoToGridRow as it is.
  connect(nav.prior, &QToolButton::clicked, this, [this] { goRow(DBGrid1->currentIndex().row() - 1); });
  connect(nav.next, &QToolButton::clicked, this, [this] { goRow(DBGrid1->currentIndex().row() + 1); });
  connect(nav.last, &QToolButton::clicked, this, [this] { goRow(model_->rowCount() - 1); });

  BitBtnExit = new QPushButton(QStringLiteral("확인[Esc]"), this);
  BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
  BitBtnExit->setMinimumSize(110, 30);
  connect(BitBtnExit, &QPushButton::clicked, this, [this] { close(); });

  auto* bottom = new QHBoxLayout;
  nav.addTo(bottom);
  bottom->addWidget(StaticTextRec);
  bottom->addStretch();
  bottom->addWidget(BitBtnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(bottom);
  resize(1000, 520);
}

TFormKVECashPri::~TFormKVECashPri() = default;

void TFormKVECashPri::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous show events come from the window system, for example on a restore from minimised,
  // and need no new set-up.
  if (e->spontaneous()) return;
  FormShow();
}

void TFormKVECashPri::FormShow() {
  PaintListWindow(this, DBGrid1);
  // An open table is kept as it is, together with the layout and position; only the colours and
  // the order mark are renewed.
  if (!table_.isOpen()) {
    try {
      OpenCashReceiptTable(GetDataFolder(), table_, false);
      table_.cursor().setOrder("KVEC01");
    } catch (const xbase::Error& e) {
      MessageOk(QString::fromUtf8(e.what()));
    }
    LoadGridLayout(kKey, DBGrid1);
    xReadPosition(this, kKey, 120, 120);
  }
  if (table_.isOpen()) MarkOrderColumn(model_, table_);
}

void TFormKVECashPri::goRow(int row) { GoToGridRow(DBGrid1, model_, row); }

// Filters on the customer number alone; the name is used just for the title. Call it again after
// changing CustomerNo.
void TFormKVECashPri::ApplyHistoryFilter() {
  if (!table_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setWindowTitle(QStringLiteral(" 개별발행이력 : ") + CustomerName.trimmed());
  // The number is padded on the left to the fixed width before the comparison, so a short or
  // trimmed number is brought to the form the filter looks for.
  const QString number = PadLeft(CustomerNo.trimmed(), cash::kCustomerNumberWidth);
  const QString filter = QStringLiteral("( KVEC14 =%1 )").arg(cash::Literal(number));
  try {
    table_.cursor().setFilter(cp949::encode(filter).toStdString());
    table_.cursor().first();
    // Handed over after the filter is set, so that the model starts out on the customer's records
    // and not on the whole table.
    model_->setDataSet(&table_);
    StaticTextRec->setText(QString::number(table_.cursor().filteredCount()));
  } catch (const xbase::Error& e) {
    // On an error the counter is put to 0, so the previous customer's count does not stay under
    // the new title.
    StaticTextRec->setText(QStringLiteral("0"));
    MessageOk(QString::fromUtf8(e.what()));
  }
  goRow(0);
  QApplication::restoreOverrideCursor();
}

// The export works on this window's own table, which carries the customer's filter. The columns
// are a separate list from the grid's: KVEC18 comes first, and KVEC08 and KVEC16 are left out, so
// a column added to the grid has to be added here as well.
void TFormKVECashPri::ExportToExcel() {
  if (!table_.isOpen()) return;
  TFormDBF2Excel w(this);
  w.SourceKind = QStringLiteral("DBF");
  w.ExportName = kKey;
  w.SourceTable = &table_;
  w.ColumnList = {{"KVEC18", QStringLiteral("문서번호")}, {"KVEC01", QStringLiteral("발행일자")},
                  {"KVEC02", QStringLiteral("년월")},     {"KVEC03", QStringLiteral("구분")},
                  {"KVEC04", QStringLiteral("신분확인")}, {"KVEC05", QStringLiteral("승인번호")},
                  {"KVEC06", QStringLiteral("공급가액")}, {"KVEC07", QStringLiteral("부가세")},
                  {"KVEC09", QStringLiteral("합계금액")}, {"KVEC10", QStringLiteral("승인상태")},
                  {"KVEC13", QStringLiteral("취소사유")}, {"KVEC11", QStringLiteral("원거래")},
                  {"KVEC12", QStringLiteral("원거래일")}, {"KVEC17", QStringLiteral("품목")}};
  w.exec();
}

void TFormKVECashPri::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

// Saves the layout while the model is still attached, then detaches it before closing the table it
// reads from. The position is saved even if the table never opened.
void TFormKVECashPri::FormClose() {
  if (table_.isOpen()) {
    SaveGridLayout(kKey, DBGrid1);
    model_->setDataSet(nullptr);
    table_.close();
  }
  xWritePosition(this, kKey, y(), x());
}

// With the table closed and the window hidden, the next show event finds it closed and opens it
// afresh.
void TFormKVECashPri::closeEvent(QCloseEvent* e) {
  FormClose();
  // Created once at start-up: closing only hides it.
  e->ignore();
  hide();
}
