#pragma once
// A grid whose first column stays in place while the other columns scroll
// sideways, as the fixed column of a list (a row number, a key) does.
//
// The first column is drawn by a second view laid over the grid's left edge: it
// shares the grid's model and selection, scrolls up and down with the grid and
// takes the grid's row height, font and first-column width. Clicks, double-clicks
// and the context menu on it reach the grid's own signals, so the window that owns
// the grid connects to the grid only.
//
// Scrolling by rows (ScrollPerItem), rows always start at the grid's top edge: at
// the end of the list the space below the last row stays empty rather than a
// sliver of a row showing under the header.
//
//   auto* grid = new FixedColumnTableView(parent);
//   grid->setModel(model);          // then use it as any QTableView

#include <QList>
#include <QMetaObject>
#include <QTableView>

class FixedColumnTableView : public QTableView {
  Q_OBJECT
 public:
  explicit FixedColumnTableView(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  void setSelectionModel(QItemSelectionModel* selectionModel) override;
  // Column 0 scrolls the rows only (it is always in view); other columns are
  // brought out from under the fixed column.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  // The view that draws the fixed column.
  QTableView* fixedView() const { return fixed_; }

  // Widens the columns whose text in the row needs more room than they have (plus
  // padding pixels), up to maxWidth; never narrows a column. Returns how many
  // columns grew.
  int widenColumnsForRow(int row, int padding, int maxWidth);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void placeFixedView();
  void hideMovingColumns();
  void followRowSettings();

  QTableView* fixed_ = nullptr;
  QList<QMetaObject::Connection> modelConnections_;
};
