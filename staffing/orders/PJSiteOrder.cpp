/*
 * Shows the lines of one order in a tool window that is hidden and shown again rather than
 * rebuilt. Each new showing runs FormShow, which reloads the colour codes, empties the grid and
 * forgets the order number. LoadOrderMembers has to come after the window is shown, since FormShow
 * would wipe its rows, and the rows are coloured with the codes loaded there. The flag shown_
 * pairs each showing with one hiding, so the position is read once and written once.
 */
#include "staffing/orders/PJSiteOrder.h"

#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/print/GridWorkbook.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "staffing/orders/CellGridModel.h"
#include "staffing/orders/OrderGrid.h"
#include "staffing/orders/SiteOrderLines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// One width per column, in the order of SiteOrderHeaders.
constexpr int kWidths[kSiteOrderColumns] = {50, 56, 20, 20, 60, 80, 60, 60, 60, 120, 120, 50, 80, 98, 98};
}

TFormPJSiteOrder::TFormPJSiteOrder(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PJSiteOrder"));
  setWindowTitle(QStringLiteral(" 현장관리 > 오더내역"));
  setWindowFlags(Qt::Tool);
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  AdvStringGrid1 = new QTableView(this);
  AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
  model_ = new CellGridModel(SiteOrderHeaders(), this);
  AdvStringGrid1->setModel(model_);
  SetUpOrderRows(AdvStringGrid1);
  AdvStringGrid1->setTextElideMode(Qt::ElideNone);
  for (int c = 0; c < kSiteOrderColumns; ++c) AdvStringGrid1->setColumnWidth(c, kWidths[c]);

  PopupMenuGrid = MakeOrderGridMenu(this, AdvStringGrid1, [this] { ExportClick(); });

  BitBtnExit = new QPushButton(QStringLiteral("닫기[Esc]"), this);
  BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
  BitBtnExit->setMinimumSize(110, 30);
  connect(BitBtnExit, &QPushButton::clicked, this, [this] { close(); });
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(BitBtnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AdvStringGrid1, 1);
  layout->addLayout(bottom);
  FixWindowSize(this, QSize(875, 550));
}

void TFormPJSiteOrder::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored. They must not run FormShow, which would empty the list the user is reading.
  if (e->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

void TFormPJSiteOrder::FormShow() {
  ApplyFormColor(this, ReadFormColor());
  codes_ = LoadOrderBoardCodes(GetDataFolder());
  model_->setRows({});
  orderNo_.clear();
  BitBtnExit->setFocus();
  xReadPosition(this, QStringLiteral("PJOrderData"), 210, 160);
}

void TFormPJSiteOrder::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Minimising does not end the showing, so shown_ stays set and nothing is written.
  if (e->spontaneous() || !shown_) return;
  shown_ = false;
  xWritePosition(this, QStringLiteral("PJOrderData"), y(), x());
}

void TFormPJSiteOrder::LoadOrderMembers(const QString& orderNo) {
  // Set before the table is read, so orderNo() names the order asked for even when loading fails.
  orderNo_ = orderNo;
  try {
    DataSet lines;
    OpenOrderLineTable(GetDataFolder(), lines, false, false);
    model_->setRows(LoadSiteOrderRows(lines, codes_, orderNo));
  } catch (const xbase::Error& e) {
    // On an error the grid is emptied, so that the lines of an earlier order do not stand under
    // the new number.
    model_->setRows({});
    MessageOk(QString::fromUtf8(e.what()));
  }
}

int TFormPJSiteOrder::MemberCount() const { return model_->rowCount(); }

void TFormPJSiteOrder::ExportClick() {
  GridSaveRequest request;
  request.DefaultFileName = DatedWorkbookName(QStringLiteral("BRIVOK-오더내역"));
  SaveGridAsWorkbook(AdvStringGrid1, request);
}

void TFormPJSiteOrder::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}
