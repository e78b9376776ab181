/*
 * Shows the open orders as a grid that keeps itself current, and opens entry windows for new or
 * selected orders. Showing the window opens both tables, fills the area buttons and starts the
 * timer; hiding it stops the timer and closes the tables, with open_ telling which state holds.
 * Reads of the list go through reload, which takes the change marks, fills rows_ and restores the
 * selection by order number. The timer compares the tables with those marks and reloads on a
 * difference, otherwise it only rewrites the remaining times. Entry windows are held by QPointer,
 * which turns null when one is destroyed.
 */
#include "staffing/orders/PJOrder.h"

#include "core/data/StaffingOpeners.h"
#include "core/lib/BusinessDay.h"
#include "core/lib/Clock.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/print/GridWorkbook.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/WindowSettings.h"
#include "staffing/orders/CellGridModel.h"
#include "staffing/orders/OrderGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Caption of the eleventh area button. ShowAreaButtons reads that button back as the filter a
// newly shown board starts with.
const QString kAll = QStringLiteral("전체");

// Headers in column order, which kWidths has to follow: 11 fixed ones, one per member, then the
// order number. With ten members that makes 11 + 10 + 1 = 22.
QStringList boardHeaders() {
  QStringList h{QStringLiteral("순번"), QStringLiteral("현장상호"), QStringLiteral("담당자"), QStringLiteral("전화번호"),
                QStringLiteral("휴대폰"), QStringLiteral("지역"),     QStringLiteral("접수"),   QStringLiteral("시작"),
                QStringLiteral("종료"), QStringLiteral("잔여"),     QStringLiteral("접수")};
  for (int i = 1; i <= kOrderBoardMembers; ++i) h << QStringLiteral("멤버%1").arg(i);
  h << QStringLiteral("접수번호");
  return h;
}

// Pixel widths by column index. An entry too many does not compile, but a forgotten one becomes 0
// and its column gets no width.
constexpr int kWidths[kOrderBoardColumns] = {50, 140, 70, 100, 100, 60, 46, 46, 46, 46, 40,
                                             76, 76, 76, 76, 76, 76, 76, 76, 76, 76, 120};

// Counts a dialog of the board while it is open: the timer reads nothing meanwhile.
struct DialogOpen {
  // Refers to the board's counter instead of copying it, so the destructor lowers the same count
  // on every way out, early returns included.
  int& n;
  explicit DialogOpen(int& count) : n(count) { ++n; }
  ~DialogOpen() { --n; }
};

}  // namespace

// Builds and connects the controls only. Tables and settings wait for the first show, so the
// window can exist hidden without holding anything open.
TFormPJOrder::TFormPJOrder(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PJOrder"));
  setWindowTitle(QStringLiteral(" 오더관리"));
  setWindowFlag(Qt::Window, true);
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  auto button = [this](const QString& text, const char* name, int width) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumSize(width, 32);
    return b;
  };
  SpeedButtonDate = button(QString(), "SpeedButtonDate", 200);
  SpeedButtonNew = button(QStringLiteral("접수[F2]"), "SpeedButtonNew", 110);
  SpeedButtonRep = button(QStringLiteral("변경[F3]"), "SpeedButtonRep", 110);
  SpeedButtonExt = button(QStringLiteral("닫기"), "SpeedButtonExt", 90);
  connect(SpeedButtonDate, &QPushButton::clicked, this, [this] { BusinessDayClick(); });
  connect(SpeedButtonNew, &QPushButton::clicked, this, [this] { NewOrderClick(); });
  connect(SpeedButtonRep, &QPushButton::clicked, this, [this] { ChangeOrderClick(); });
  connect(SpeedButtonExt, &QPushButton::clicked, this, [this] { close(); });

  auto* areas = new QHBoxLayout;
  areas->setSpacing(4);
  // Slot 10 has its caption from the start, the others begin blank. AreaClick counts from 1, so
  // slot 0 is button 1 and is named AdvSmoothButtonArea01.
  for (int i = 0; i < 11; ++i) {
    auto* b = new QPushButton(i == 10 ? kAll : QString(), this);
    b->setObjectName(QStringLiteral("AdvSmoothButtonArea%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    b->setAutoDefault(false);
    // A click on an area leaves the keyboard focus where it was, for instance in the grid.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(64, 32);
    b->setCheckable(true);
    connect(b, &QPushButton::clicked, this, [this, i] { AreaClick(i + 1); });
    AreaButtons[std::size_t(i)] = b;
    areas->addWidget(b);
  }
  AreaButtons[10]->setStyleSheet(QStringLiteral("QPushButton { background: #c0c0c0; }"
                                                "QPushButton:checked { border: 3px solid #404040; }"));

  auto* top = new QHBoxLayout;
  top->addWidget(SpeedButtonDate);
  top->addWidget(SpeedButtonNew);
  top->addWidget(SpeedButtonRep);
  top->addSpacing(12);
  top->addLayout(areas, 1);
  top->addWidget(SpeedButtonExt);

  AdvStringGrid1 = new QTableView(this);
  AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
  model_ = new CellGridModel(boardHeaders(), this);
  AdvStringGrid1->setModel(model_);
  AdvStringGrid1->setFont(QFont(QStringLiteral("굴림체"), 9));
  AdvStringGrid1->setTextElideMode(Qt::ElideNone);
  SetUpOrderRows(AdvStringGrid1);
  for (int c = 0; c < kOrderBoardColumns; ++c) AdvStringGrid1->setColumnWidth(c, kWidths[c]);
  connect(AdvStringGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    // The row is selected first because ChangeOrderClick takes its order from the selection, not
    // from the index clicked. Model rows count from 0, selectRow from 1.
    if (i.isValid()) selectRow(i.row() + 1);
    if (SpeedButtonRep->isEnabled()) ChangeOrderClick();
  });

  PopupMenuGrid = MakeOrderGridMenu(this, AdvStringGrid1, [this] { ExportClick(); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(AdvStringGrid1, 1);

  TimerPJD = new QTimer(this);
  TimerPJD->setInterval(3000);
  connect(TimerPJD, &QTimer::timeout, this, [this] { TimerTick(); });

  resize(1538, 769);
  // The window sees the keys first.
  AdvStringGrid1->installEventFilter(this);
  // Qt delivers a key to the focused widget, so every button needs the filter too. The loop must
  // stay behind the creation of the buttons, as findChildren returns only those that exist.
  for (QPushButton* b : findChildren<QPushButton*>()) b->installEventFilter(this);
}

TFormPJOrder::~TFormPJOrder() = default;

// Spontaneous show events come from the window system, as when a minimised window is restored, and
// must not open the tables again; open_ covers a repeated show. After a failed opening open_ is
// still false, so the next show tries again.
void TFormPJOrder::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (e->spontaneous() || open_) return;
  FormShow();
}

void TFormPJOrder::FormShow() {
  ApplyFormColor(this, ReadFormColor());
  const QString folder = GetDataFolder();
  // The business day: a stored [PjOrder] SetDate that is a date, else the 13:00 rule.
  businessDay_ = ReadBusinessDay();
  SpeedButtonDate->setText(BusinessDayCaption(businessDay_));
  WriteBusinessDay(businessDay_);
  // No tick may run during the set-up; starting the timer is the last step below.
  TimerPJD->stop();

  codes_ = LoadOrderBoardCodes(folder);
  ShowAreaButtons();
  try {
    OpenOrderTable(folder, orders_, true, false);
    orders_.cursor().setOrder("PJD01");
    OpenOrderLineTable(folder, lines_, false, false);
    lines_.cursor().setOrder("PJH01");
    open_ = true;
  } catch (const xbase::Error& e) {
    // Both tables or neither: if the second fails, the first is closed as well, so a true open_
    // means both can be read. With open_ false, LoadOrders below returns at once.
    orders_.close();
    lines_.close();
    open_ = false;
    MessageOk(QString::fromUtf8(e.what()));
  }
  ordersMark_ = {};
  linesMark_ = {};
  LoadOrders();
  QRect screen;
  if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
  // Each side is cut on its own: 1538 x 769 on a free area of 1366 x 1000 becomes 1366 x 769. An
  // empty rectangle means no screen was reported, and the size stays.
  if (!screen.isEmpty() && (width() > screen.width() || height() > screen.height()))
    resize(std::min(width(), screen.width()), std::min(height(), screen.height()));
  xReadPosition(this, QStringLiteral("PJOrder"), 90, 2);
  TimerPJD->start();
}

// Needs a caption for each of the kOrderBoardAreas slots. Slots past the loaded areas turn grey.
// The filter goes back to the eleventh button's caption, so an earlier choice does not outlive
// hiding the board.
void TFormPJOrder::ShowAreaButtons() {
  const QStringList captions = AreaButtonCaptions(codes_);
  for (int i = 0; i < kOrderBoardAreas; ++i) {
    QPushButton* b = AreaButtons[std::size_t(i)];
    b->setText(captions[i]);
    if (std::size_t(i) < codes_.areas.size()) {
      const TAreaTable& a = codes_.areas[std::size_t(i)];
      // The checked rule is repeated in each style because setStyleSheet replaces the whole text;
      // without it a chosen area would show no thick border.
      b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; }"
                                      "QPushButton:checked { border: 3px solid #404040; }")
                           .arg(ColorFromWindows(a.FCOLOR).name(), ColorFromWindows(a.COLOR).name()));
    } else {
      b->setStyleSheet(QStringLiteral("QPushButton { background: #ebebeb; }"));
    }
  }
  areaFilter_ = AreaButtons[10]->text().trimmed();
  markAreaButtons();
}

// Sets all check marks from areaFilter_. This also undoes the toggle a checkable button makes when
// clicked, so pressing the chosen area again leaves it checked. Without the test for an empty
// filter, blank slots would match it.
void TFormPJOrder::markAreaButtons() {
  for (QPushButton* b : AreaButtons) b->setChecked(b->text().trimmed() == areaFilter_ && !areaFilter_.isEmpty());
}

// The filter is the button's caption, not its number, and goes to LoadOrderBoardRows in that form.
void TFormPJOrder::AreaClick(int button) {
  if (button < 1 || button > 11) return;
  const QString caption = AreaButtons[std::size_t(button - 1)]->text().trimmed();
  if (caption.isEmpty()) {
    markAreaButtons();  // an empty slot changes nothing
    return;
  }
  areaFilter_ = caption;
  markAreaButtons();
  LoadOrders();
}

// Moves both marks to the present state and ignores the changed records, since the whole list is
// read next. An error is dropped here because that read reports its own.
void TFormPJOrder::takeMarks() {
  std::vector<std::uint32_t> changed;
  try {
    if (orders_.isOpen()) orders_.table().changesSince(ordersMark_, changed, ordersMark_);
    if (lines_.isOpen()) lines_.table().changesSince(linesMark_, changed, linesMark_);
  } catch (const xbase::Error&) {
  }
}

// Moves the marks as it compares, so a change is reported once and the caller has to reload on
// true. An unknown mark, a listed record or another record count each mean a change. A read error
// also returns true, so that reload tries the tables and shows the error if it persists.
bool TFormPJOrder::tablesChanged() {
  bool changed = false;
  std::vector<std::uint32_t> records;
  auto check = [&](DataSet& table, xbase::ChangeMark& mark) {
    if (!table.isOpen()) return;
    xbase::ChangeMark now;
    const bool known = table.table().changesSince(mark, records, now);
    if (!known || !records.empty() || now.count != mark.count) changed = true;
    mark = now;
  };
  try {
    check(orders_, ordersMark_);
    check(lines_, linesMark_);
  } catch (const xbase::Error&) {
    return true;
  }
  return changed;
}

void TFormPJOrder::LoadOrders() { reload(true); }

void TFormPJOrder::reload(bool firstWhenGone) {
  if (!open_) return;
  // Has to come before rows_ is replaced: selectedOrder finds the number through rows_, and the
  // new list may hold another order in the same row.
  const QString keep = selectedOrder();
  // The marks first: whatever changes while the list is read is noticed next time.
  takeMarks();
  ++loads_;
  try {
    rows_ = LoadOrderBoardRows(orders_, lines_, codes_, areaFilter_);
  } catch (const xbase::Error& e) {
    // After a failed read the grid is emptied too, so no order can be opened from an outdated
    // list.
    rows_.clear();
    MessageOk(QString::fromUtf8(e.what()));
  }
  showRows(keep, firstWhenGone);
}

// From here on grid row and rows_ index are the same, which selectedOrder relies on. The cells are
// copied because rows_ still supplies order numbers and remaining times after the model has taken
// its own.
void TFormPJOrder::showRows(const QString& keepOrder, bool firstWhenGone) {
  std::vector<std::vector<GridCell>> cells;
  cells.reserve(rows_.size());
  for (const OrderBoardRow& r : rows_) cells.emplace_back(r.cells.begin(), r.cells.end());
  model_->setRows(std::move(cells));
  UpdateRemainingTimes();
  if (rows_.empty()) return;
  if (keepOrder.isEmpty()) {
    selectRow(1);
    AdvStringGrid1->setFocus();
    return;
  }
  // The order selected before, by its number; none when it left the list.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].orderNo == keepOrder) {
      selectRow(int(i) + 1);
      return;
    }
  }
  if (firstWhenGone) {
    selectRow(1);
    return;
  }
  // Selection and current cell are both cleared, so selectedOrder is empty until the user picks a
  // row.
  AdvStringGrid1->clearSelection();
  AdvStringGrid1->setCurrentIndex({});
}

// One clock reading serves all rows, so they agree with each other. Only rows_ is used and no
// table is read, which lets this run while a dialog is open.
void TFormPJOrder::UpdateRemainingTimes() {
  const QDateTime now = appclock::get().now();
  for (std::size_t i = 0; i < rows_.size(); ++i)
    model_->setText(int(i), boardcol::Remaining, RemainingTime(rows_[i], now));
}

// The counter covers the board's own dialogs, the second test modal windows opened elsewhere in
// the program.
bool TFormPJOrder::busy() const { return dialogs_ > 0 || QApplication::activeModalWidget() != nullptr; }

// busy() must be tested first: tablesChanged moves the marks, so asking it during a dialog would
// use up a change without a reload. This way the change is found on the first tick after the
// dialog closes.
void TFormPJOrder::TimerTick() {
  if (!isVisible()) return;
  if (!busy() && tablesChanged()) {
    reload(false);
    return;
  }
  UpdateRemainingTimes();
}

QString TFormPJOrder::selectedOrder() const {
  const int row = CurrentRow();
  return row > 0 && row <= int(rows_.size()) ? rows_[std::size_t(row - 1)].orderNo : QString();
}

// A current cell alone is not enough, because Qt can keep one after the selection is cleared.
// Model row 0 gives 1, which leaves 0 to mean none.
int TFormPJOrder::CurrentRow() const {
  const QModelIndex i = AdvStringGrid1->currentIndex();
  return i.isValid() && AdvStringGrid1->selectionModel()->isRowSelected(i.row(), {}) ? i.row() + 1 : 0;
}

void TFormPJOrder::selectRow(int row) {
  if (row < 1 || row > model_->rowCount()) return;
  const QModelIndex index = model_->index(row - 1, boardcol::Site);
  AdvStringGrid1->setCurrentIndex(index);
  AdvStringGrid1->selectRow(row - 1);
  AdvStringGrid1->scrollTo(index);
}

// Destroyed windows are null here and are skipped, as are modal ones. A hidden window that still
// exists counts as open.
QWidget* TFormPJOrder::findEntry(const QString& name) const {
  for (const QPointer<QWidget>& w : entries_)
    if (w && w->objectName() == name && !w->isModal()) return w;
  return nullptr;
}

QStringList TFormPJOrder::openEntryNames() const {
  QStringList names;
  for (const QPointer<QWidget>& w : entries_)
    if (w) names << w->objectName();
  return names;
}

// With no hook set, or a null window from it, nothing is recorded and the result is null. The name
// is set after the hook returns, replacing the one the window gave itself, because findEntry
// searches by it.
QWidget* TFormPJOrder::openEntry(const QString& name, const QString& mode, const QString& orderNo,
                                 const QString& siteNo) {
  if (!openOrderEntry) {
    MessageOk(QStringLiteral("오더입력 창은 아직 이 시스템에서 열 수 없습니다."));
    return nullptr;
  }
  QWidget* w = openOrderEntry(mode, orderNo, businessDay_, siteNo);
  if (!w) return nullptr;
  w->setObjectName(name);
  // Pointers to destroyed windows are dropped at each opening, so the list does not grow with
  // every order entered.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const QPointer<QWidget>& p) { return !p; }),
                 entries_.end());
  entries_.emplace_back(w);
  return w;
}

// Named from the clock, as a new order has no stored number to go by. No open window is looked
// for, so each press opens another.
void TFormPJOrder::NewOrderClick() {
  openEntry(NewOrderWindowName(appclock::get().now()), QStringLiteral("ADD"), QString(), QString());
}

// The window name comes from the order number, so asking again for the same order brings its open
// window forward instead of starting a second edit of it.
void TFormPJOrder::ChangeOrderClick() {
  const QString orderNo = selectedOrder();
  const QString name = ChangeWindowName(orderNo);
  if (name.isEmpty()) return;
  if (QWidget* open = findEntry(name)) {
    // raise alone would leave a minimised window minimised.
    if (open->isMinimized()) open->showNormal();
    open->raise();
    open->activateWindow();
    return;
  }
  openEntry(name, QStringLiteral("REP"), orderNo, QString());
}

void TFormPJOrder::NewOrderForSite(const QString& siteNumber) {
  // A second request while an earlier one is still open opens another window under
  // a name of its own.
  QString name = QStringLiteral("OrderData");
  // The time runs to the millisecond, so that quick repeats still differ in name.
  if (findEntry(name)) name += appclock::get().now().toString(QStringLiteral("yyMMddHHmmsszzz"));
  openEntry(name, QStringLiteral("ADD"), QString(), siteNumber);
}

// Works on a copy, so a cancelled or unusable choice leaves the business day as it was. A failed
// write is reported, yet the new day stays in force for this board.
void TFormPJOrder::BusinessDayClick() {
  DialogOpen open(dialogs_);
  QString day = businessDay_;
  if (!PickDate(day) || !IsBusinessDayText(day)) return;
  businessDay_ = day;
  SpeedButtonDate->setText(BusinessDayCaption(day));
  if (!WriteBusinessDay(day)) MessageOk(LastSettingsWriteError());
}

void TFormPJOrder::ExportClick() {
  // Counted as a dialog, so the timer does not exchange the rows while the grid is being saved.
  DialogOpen open(dialogs_);
  GridSaveRequest request;
  request.DefaultFileName = DatedWorkbookName(QStringLiteral("BRIVOK-오더관리"));
  SaveGridAsWorkbook(AdvStringGrid1, request);
}

// The keypad flag is ignored, any other modifier lets the key pass. F2 and F3 are consumed even
// when their button is disabled; otherwise the grid would take F2 as its edit key.
bool TFormPJOrder::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (k->key() == Qt::Key_F2) {
        if (SpeedButtonNew->isEnabled()) NewOrderClick();
        return true;
      }
      if (k->key() == Qt::Key_F3) {
        if (SpeedButtonRep->isEnabled()) ChangeOrderClick();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}

// The counterpart of showEvent: minimising hides spontaneously and keeps the tables open, while
// close() and hide() end the session. closeEvent therefore has nothing to release.
void TFormPJOrder::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (!e->spontaneous() && open_) FormClose();
}

void TFormPJOrder::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
}

// The timer stops before the tables close, so no tick meets them half closed.
void TFormPJOrder::FormClose() {
  TimerPJD->stop();
  xWritePosition(this, QStringLiteral("PJOrder"), y(), x());
  orders_.close();
  lines_.close();
  open_ = false;
}
