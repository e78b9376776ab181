#pragma once
// The grid model of the order windows (the order board and a site's orders): rows of
// ready-made cells, each with its text, its colours (Windows values 0x00BBGGRR),
// its alignment and, for the line marks of a site's orders, a check box. The windows
// read their rows from the tables themselves (OrderBoard.h) and hand them over whole;
// the rows of these windows are few (the open orders, the lines of one order).

#include "staffing/orders/GridCell.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>


class CellGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CellGridModel(QStringList headers, QObject* parent = nullptr);

  void setRows(std::vector<std::vector<GridCell>> rows);
  // One cell's text changed (the board's remaining times); no reset.
  void setText(int row, int column, const QString& text);
  const GridCell& cell(int row, int column) const;
  QString text(int row, int column) const { return cell(row, column).text; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QStringList headers_;
  std::vector<std::vector<GridCell>> rows_;
};
