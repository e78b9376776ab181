/*
 * Lets order entry find a work site by text and take one line of the result back. SearchSites
 * passes the text of EditData to SearchOrderSites and puts the rows into OrderSiteModel, from
 * which the grid draws; PickLine copies one of these rows into the Picked fields and accepts the
 * dialog. The first show clears the results and, when SearchText is not blank, starts a search at
 * once. Keys go through handleKey on two paths: the event filter on the child widgets sees them
 * first, and keyPressEvent gets what reaches the dialog itself.
 */
#include "staffing/orders/PJOrderSite.h"

#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/FixedColumnTableView.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Error.h"
#include "staffing/orders/OrderGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kPositionKey = QStringLiteral("PJOrderSite");
}  // namespace

class OrderSiteModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  // Replaces the whole list inside a model reset, so the view drops its indexes to the old rows.
  // The current line is lost with them, which is why SearchSites sets it again afterwards.
  void setRows(std::vector<OrderSiteRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  // Gives null for a row outside the list, including the -1 that PickLine passes on when there is
  // no current line. The pointer holds only until the next setRows.
  const OrderSiteRow* row(int r) const { return r >= 0 && r < int(rows_.size()) ? &rows_[std::size_t(r)] : nullptr; }
  // A flat table: a valid parent is a cell, and cells have no children, so rows and columns are 0
  // there.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 8; }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    static const char* const kTitles[8] = {"상호", "지역", "$", "전화번호", "담당자", "휴대폰", "주소", "현장번호"};
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 8)
      return QString::fromUtf8(kTitles[section]);
    return {};
  }
  // The case numbers follow the order of kTitles and of the width list in the constructor; a
  // column moved in one place must be moved in all three. The site number is trimmed for display
  // only, and PickLine hands it over as it was loaded.
  QVariant data(const QModelIndex& index, int role) const override {
    const OrderSiteRow* r = row(index.row());
    if (!r || role != Qt::DisplayRole) return {};
    switch (index.column()) {
      case 0: return r->name;
      case 1: return r->area;
      case 2: return r->grade;
      case 3: return r->phone;
      case 4: return r->contact;
      case 5: return r->mobile;
      case 6: return r->address;
      case 7: return r->siteNo.trimmed();
    }
    return {};
  }

 private:
  std::vector<OrderSiteRow> rows_;
};

TFormPJOrderSite::TFormPJOrderSite(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormPJOrderSite"));
  setWindowTitle(QStringLiteral(" 파견관리 > 오더입력 > 현장검색"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  auto* prompt = new QLabel(QStringLiteral("현장상호+전화번호+비고사항을 입력하세요[F10]"), this);
  EditData = new TxEdit(this);
  EditData->setObjectName(QStringLiteral("EditData"));
  EditData->setMaxLength(53);
  EditData->SetKeyEnter(false);
  EditData->SetKeyArrow(false);
  EditData->setMinimumWidth(360);
  SpeedButtonGO = new QPushButton(QStringLiteral("▷"), this);
  SpeedButtonGO->setObjectName(QStringLiteral("SpeedButtonGO"));
  SpeedButtonGO->setFixedWidth(40);
  LabelMsg = new QLabel(this);
  LabelMsg->setObjectName(QStringLiteral("LabelMsg"));
  LabelMsg->setStyleSheet(QStringLiteral("color: red"));
  auto* search = new QHBoxLayout;
  search->addWidget(prompt);
  search->addWidget(EditData);
  search->addWidget(SpeedButtonGO);
  search->addWidget(LabelMsg, 1);

  auto* grid = new FixedColumnTableView(this);
  AdvStringGrid1 = grid;
  AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
  model_ = new OrderSiteModel(this);
  AdvStringGrid1->setModel(model_);
  SetUpOrderGrid(AdvStringGrid1, {200, 60, 20, 130, 80, 130, 300, 90});
  PopupMenuGrid = MakeOrderGridMenu(this, AdvStringGrid1, QStringLiteral("BRIVOK-현장검색"));
  connect(AdvStringGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    const OrderSiteRow* r = model_->row(i.row());
    if (r && !r->name.trimmed().isEmpty()) PickLine(i.row());
  });

  SpeedButton1 = new QPushButton(QStringLiteral("선택[F12]"), this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  BitBtnExit = new QPushButton(QStringLiteral("닫기[Esc]"), this);
  BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
  // In a QDialog, Enter presses an auto-default button. Switching that off leaves Enter to
  // eventFilter, where its effect depends on the widget that has the focus.
  for (QPushButton* b : {SpeedButtonGO, SpeedButton1, BitBtnExit}) b->setAutoDefault(false);
  SpeedButton1->setMinimumSize(110, 30);
  BitBtnExit->setMinimumSize(110, 30);
  connect(SpeedButtonGO, &QPushButton::clicked, this, [this] { SearchSites(); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { PickLine(-1); });
  connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SpeedButton1);
  buttons->addWidget(BitBtnExit);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(search);
  layout->addWidget(AdvStringGrid1, 1);
  layout->addLayout(buttons);
  resize(1120, 560);

  // The filter sits on each widget here that can hold the focus, so that F10, F12, Esc and Enter
  // are handled before the edit box or the grid can use them up.
  for (QWidget* w : std::initializer_list<QWidget*>{EditData, SpeedButtonGO, SpeedButton1, BitBtnExit, AdvStringGrid1})
    w->installEventFilter(this);
}

TFormPJOrderSite::~TFormPJOrderSite() = default;

int TFormPJOrderSite::rowCount() const { return model_->rowCount(); }

void TFormPJOrderSite::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The start-up below runs on the first show only, and shown_ is not set back. A new search with
  // blank Picked fields therefore needs a new dialog object.
  if (shown_) return;
  shown_ = true;
  ApplyFormColor(this, ReadFormColor());
  xReadPosition(this, kPositionKey, 100, 280);
  PickedSiteNo.clear();
  PickedSiteName.clear();
  PickedArea.clear();
  PickedPhone.clear();
  PickedContact.clear();
  PickedMobile.clear();
  PickedGrade.clear();
  EditData->SetText(SearchText);
  EditData->selectAll();
  EditData->setFocus();
  LabelMsg->clear();
  // With a blank SearchText the grid stays empty and the focus stays in the search box.
  if (!SearchText.trimmed().isEmpty()) SearchSites();
}

void TFormPJOrderSite::SearchSites() {
  OrderSiteResult result;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      result = SearchOrderSites(GetDataFolder(), EditData->Text());
    } catch (const xbase::Error& e) {
      // The error text takes the place of the result message, and result.rows is still empty.
      // Catching it here lets the wait cursor be restored below.
      result.message = QString::fromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
  }
  // A blank search text leaves the rows of the last search in the grid and changes only the
  // message.
  if (!EditData->Text().trimmed().isEmpty()) model_->setRows(std::move(result.rows));
  WidenOrderGridColumns(AdvStringGrid1);
  LabelMsg->setText(result.message);
  // With the first line made current, F12 can pick it straight away. Without rows the focus stays
  // where it was, so the text can be corrected.
  if (model_->rowCount() > 0) {
    AdvStringGrid1->setCurrentIndex(model_->index(0, 0));
    AdvStringGrid1->setFocus();
  }
}

void TFormPJOrderSite::PickLine(int row) {
  // A negative row stands for the current line. If there is none, row() returns null below and the
  // dialog stays open with nothing picked.
  if (row < 0) row = AdvStringGrid1->currentIndex().isValid() ? AdvStringGrid1->currentIndex().row() : -1;
  const OrderSiteRow* r = model_->row(row);
  if (!r) return;
  PickedSiteNo = r->siteNo;
  PickedSiteName = r->name;
  PickedArea = r->area.trimmed();
  PickedPhone = r->phone;
  PickedContact = r->contact;
  PickedMobile = r->mobile;
  PickedGrade = r->grade;
  accept();
}

// Both accept() and reject() end here, so the position is kept whether or not a site was picked.
// It is read before QDialog::done hides the window.
void TFormPJOrderSite::done(int result) {
  xWritePosition(this, kPositionKey, y(), x());
  QDialog::done(result);
}

bool TFormPJOrderSite::handleKey(QKeyEvent* k) {
  // Combinations with Shift, Ctrl or Alt are left to the widgets; the keypad flag alone does not
  // count as a modifier.
  if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (k->key()) {
    case Qt::Key_F10:
      EditData->selectAll();
      EditData->setFocus();
      return true;
    case Qt::Key_F12:
      PickLine(-1);
      return true;
    case Qt::Key_Escape:
      reject();
      return true;
  }
  return false;
}

bool TFormPJOrderSite::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (handleKey(k)) return true;
    const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                       (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && watched == EditData) {
      SearchSites();
      return true;
    }
    // Enter on the grid is swallowed and picks nothing, so an Enter pressed once too often after a
    // search cannot close the dialog with the first line.
    if (enter && watched == AdvStringGrid1) return true;
  }
  return QDialog::eventFilter(watched, e);
}

void TFormPJOrderSite::keyPressEvent(QKeyEvent* e) {
  if (handleKey(e)) return;
  // Enter is accepted without any action, so that QDialog does not look for a default button to
  // press.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
