/*
 * Keeps the first column of a table in view by laying a second table view over the grid, with the
 * same model and selection model but only column 0 visible. Vertical scrolling runs both ways
 * between the two scroll bars, while widths, row settings and geometry flow only from the grid to
 * the overlay. Mouse signals of the overlay are emitted again as the grid's own, so a user of the
 * grid sees one widget. Qt's geometry updates drive the upkeep: the top row is aligned first, then
 * the settings are copied, then the overlay is placed.
 */
#include "core/ui/FixedColumnTableView.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace {

// Scrolling by rows, Qt lines the last row up with the bottom edge once the grid is
// scrolled to its end, which leaves a sliver of a row under the header. Here rows
// always start at the top edge; what is left below the last row stays empty.
void alignTopRow(QTableView* view) {
  if (view->verticalScrollMode() != QAbstractItemView::ScrollPerItem) return;
  const QScrollBar* bar = view->verticalScrollBar();
  // A maximum of 0 means all rows fit. Below the maximum Qt already starts a row at the top edge,
  // so only the end position needs correcting.
  if (bar->maximum() <= 0 || bar->value() != bar->maximum()) return;
  QHeaderView* rows = view->verticalHeader();
  if (bar->value() >= rows->count()) return;
  // With ten rows of 20 pixels in a 110 pixel viewport the bar ends at 5. Qt would use offset 200
  // - 110 = 90, showing half of row 4; row 5 starts at 100, so 100 is set and 10 pixels stay
  // empty.
  const int top = rows->sectionPosition(rows->logicalIndex(bar->value()));
  if (rows->offset() == top) return;
  rows->setOffset(top);
  // The header's offset moves only the header itself; the cells need their own repaint.
  view->viewport()->update();
}

// The view that draws the fixed column: rows start at its top edge as well.
class FixedPart : public QTableView {
 public:
  using QTableView::QTableView;

 protected:
  void updateGeometries() override {
    QTableView::updateGeometries();
    // The base call sets the header offset anew, so the alignment must follow it, here and after
    // scrolling.
    alignTopRow(this);
  }
  void scrollContentsBy(int dx, int dy) override {
    QTableView::scrollContentsBy(dx, dy);
    alignTopRow(this);
  }
};

}  // namespace

FixedColumnTableView::FixedColumnTableView(QWidget* parent) : QTableView(parent) {
  fixed_ = new FixedPart(this);
  fixed_->setObjectName(QStringLiteral("FixedColumn"));
  fixed_->setFocusPolicy(Qt::NoFocus);
  fixed_->setFrameShape(QFrame::NoFrame);
  fixed_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fixed_->verticalHeader()->hide();
  fixed_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  fixed_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  fixed_->horizontalHeader()->setHighlightSections(false);
  fixed_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The overlay is a sibling of the viewport and must lie above it, or the moving columns would
  // paint over it.
  viewport()->stackUnder(fixed_);
  // The other columns slide under the fixed one pixel by pixel.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  // The two connections do not loop, because setValue emits nothing when the value is unchanged.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, fixed_->verticalScrollBar(), &QScrollBar::setValue);
  connect(fixed_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
  // A new row grows the grid's range first: the fixed column's bar, still at its old
  // range, took a value one row short. Once its range grows it follows again.
  connect(fixed_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
          [this] { fixed_->verticalScrollBar()->setValue(verticalScrollBar()->value()); });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (logical != 0) return;
    fixed_->setColumnWidth(0, size);
    placeFixedView();
  });
  // What happens on the fixed column happens on the grid.
  connect(fixed_, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
    // The overlay never takes focus, so a click there has to hand the keyboard to the grid
    // explicitly.
    setFocus(Qt::MouseFocusReason);
    emit pressed(index);
  });
  connect(fixed_, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
  connect(fixed_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
  connect(fixed_, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
  connect(fixed_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (contextMenuPolicy() != Qt::CustomContextMenu) return;
    // Receivers expect a point in the grid's viewport, for instance for indexAt, so the overlay's
    // point is converted by way of global coordinates.
    emit customContextMenuRequested(viewport()->mapFromGlobal(fixed_->viewport()->mapToGlobal(at)));
  });
}

void FixedColumnTableView::setModel(QAbstractItemModel* model) {
  // Drops the links to the previous model; setting the same model twice would otherwise run the
  // handler twice for each change.
  for (const QMetaObject::Connection& c : std::as_const(modelConnections_)) disconnect(c);
  modelConnections_.clear();
  QTableView::setModel(model);
  fixed_->setModel(model);
  // Sharing one selection model makes selection and current cell identical in both views. It has
  // to come after the overlay has its model, since Qt refuses a selection model that belongs to
  // another model.
  fixed_->setSelectionModel(selectionModel());
  if (model) {
    auto again = [this] { hideMovingColumns(); };
    modelConnections_ << connect(model, &QAbstractItemModel::columnsInserted, this, again)
                      << connect(model, &QAbstractItemModel::columnsRemoved, this, again)
                      << connect(model, &QAbstractItemModel::columnsMoved, this, again)
                      << connect(model, &QAbstractItemModel::modelReset, this, again)
                      << connect(model, &QAbstractItemModel::layoutChanged, this, again);
  }
  hideMovingColumns();
  followRowSettings();
  placeFixedView();
}

void FixedColumnTableView::setSelectionModel(QItemSelectionModel* selectionModel) {
  QTableView::setSelectionModel(selectionModel);
  // While the grid is changing models, Qt calls this before the overlay has the new one. The model
  // comparison skips that call, and setModel hands the selection model over afterwards.
  if (fixed_ && selectionModel && fixed_->model() == selectionModel->model()) fixed_->setSelectionModel(selectionModel);
}

void FixedColumnTableView::hideMovingColumns() {
  if (!model()) return;
  const int columns = model()->columnCount(rootIndex());
  for (int c = 0; c < columns; ++c) fixed_->setColumnHidden(c, c != 0);
  if (columns > 0) fixed_->setColumnWidth(0, columnWidth(0));
  placeFixedView();
}

void FixedColumnTableView::followRowSettings() {
  QHeaderView* mine = verticalHeader();
  QHeaderView* theirs = fixed_->verticalHeader();
  // Each setting is compared before it is written, because this runs on every geometry update and
  // a needless write could set off another layout.
  if (theirs->minimumSectionSize() != mine->minimumSectionSize())
    theirs->setMinimumSectionSize(mine->minimumSectionSize());
  if (theirs->defaultSectionSize() != mine->defaultSectionSize())
    theirs->setDefaultSectionSize(mine->defaultSectionSize());
  if (fixed_->verticalScrollMode() != verticalScrollMode()) fixed_->setVerticalScrollMode(verticalScrollMode());
  if (fixed_->selectionBehavior() != selectionBehavior()) fixed_->setSelectionBehavior(selectionBehavior());
  if (fixed_->selectionMode() != selectionMode()) fixed_->setSelectionMode(selectionMode());
  if (fixed_->showGrid() != showGrid()) fixed_->setShowGrid(showGrid());
  if (fixed_->wordWrap() != wordWrap()) fixed_->setWordWrap(wordWrap());
  if (fixed_->textElideMode() != textElideMode()) fixed_->setTextElideMode(textElideMode());
  if (fixed_->horizontalHeader()->isHidden() != horizontalHeader()->isHidden())
    fixed_->horizontalHeader()->setHidden(horizontalHeader()->isHidden());
  if (fixed_->horizontalHeader()->height() != horizontalHeader()->height())
    fixed_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
}

void FixedColumnTableView::placeFixedView() {
  const bool shown = model() && model()->columnCount(rootIndex()) > 0 && !isColumnHidden(0);
  fixed_->setVisible(shown);
  if (!shown) return;
  const QRect port = viewport()->geometry();
  const int headerHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
  // The overlay covers the header as well, so it starts above the viewport. With the viewport at
  // (30, 25) sized 400 x 300, a header of 25 and a column of 80, it gets (30, 0) and 80 x 325.
  fixed_->setGeometry(port.x(), port.y() - headerHeight, std::min(columnWidth(0), port.width()),
                      port.height() + headerHeight);
  fixed_->verticalScrollBar()->setValue(verticalScrollBar()->value());
  alignTopRow(fixed_);
}

void FixedColumnTableView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  placeFixedView();
}

void FixedColumnTableView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  alignTopRow(this);
}

void FixedColumnTableView::updateGeometries() {
  QTableView::updateGeometries();
  alignTopRow(this);
  followRowSettings();
  placeFixedView();
}

void FixedColumnTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  QScrollBar* sideways = horizontalScrollBar();
  if (index.column() == 0) {
    // Always in view: only the rows move.
    const int keep = sideways->value();
    // The base call would also scroll sideways to reach the grid's own column 0, so the horizontal
    // position is put back afterwards.
    QTableView::scrollTo(index, hint);
    sideways->setValue(keep);
    return;
  }
  QTableView::scrollTo(index, hint);
  if (isColumnHidden(0) || isColumnHidden(index.column())) return;
  // The base class counts the strip beneath the overlay as visible. With a fixed width of 80 and
  // the target column at 30, 50 pixels are covered; moving the bar from 200 to 150 puts the column
  // at 80, just beside the overlay.
  const int covered = columnWidth(0) - columnViewportPosition(index.column());
  if (covered > 0) sideways->setValue(sideways->value() - covered);
}

// Only widens, never narrows, and returns how many columns grew; 0 also when there is no model or
// the row is out of range.
int FixedColumnTableView::widenColumnsForRow(int row, int padding, int maxWidth) {
  if (!model() || row < 0 || row >= model()->rowCount(rootIndex())) return 0;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int grown = 0;
  for (int c = 0; c < model()->columnCount(rootIndex()); ++c) {
    if (isColumnHidden(c)) continue;
    const QModelIndex index = model()->index(row, c, rootIndex());
    QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
    if (!delegate) continue;
    // A hint of 90 with grid line and padding 8 asks for 99; a maxWidth of 95 cuts that to 95. A
    // column already wider than the limit keeps its width.
    const int want = std::min(delegate->sizeHint(option, index).width() + (showGrid() ? 1 : 0) + padding, maxWidth);
    if (want > columnWidth(c)) {
      // For column 0 this emits sectionResized, which carries the new width to the overlay.
      setColumnWidth(c, want);
      ++grown;
    }
  }
  return grown;
}
