#pragma once
// The line grid of order entry over the lines of an OrderInput, painted with the
// class colours: column 2 the age class's code, 3 the skill class's code, 4 the
// area (first ten areas). Only the check boxes of columns 6 (특기), 7 (교체) and 8
// (취소) can be changed; a change is not made here but handed to the window
// (boxToggled), which applies the order's rules.

#include "staffing/orders/ClassTables.h"
#include "staffing/orders/OrderSave.h"

#include <QAbstractTableModel>

class OrderLinesModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  OrderLinesModel(QObject* parent, const std::vector<OrderLineInput>& lines, const std::vector<TAreaTable>& areas,
                  const std::vector<TAgeTable>& ages, const std::vector<TTukTable>& skills);

  // The lines changed (all of them may have).
  void refresh();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  void boxToggled(int row, int column, bool checked);

 private:
  const std::vector<OrderLineInput>& lines_;
  const std::vector<TAreaTable>& areas_;
  const std::vector<TAgeTable>& ages_;
  const std::vector<TTukTable>& skills_;
};
