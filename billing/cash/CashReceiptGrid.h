#pragma once
// The lists of cash receipts (register, approval window, quick search, issue
// history): their columns and the model over KVECASH.DBF.
//
// CashReceiptModel is a DataSetGridModel that knows the table's display rules:
// amounts (KVEC06 to KVEC09) shown with their display formats ("###,###,##0"), the
// calculated column KVEC99_N ("선택" when the mark holds the register's selection
// code), and, when state colours are on, rows of "승인취소" written red and of
// "승인실패" blue; on the selected row both are written light yellow (the delegate
// of UseCashReceiptDelegate).

#include "core/ui/DataSetGridModel.h"

#include <QString>
#include <QVector>

class QTableView;

namespace cash {

// The designed column of a field (caption, width, alignment).
GridColumn ColumnOf(const QString& field);
QVector<GridColumn> ColumnsOf(const QStringList& fields);

}  // namespace cash

class CashReceiptModel : public DataSetGridModel {
  Q_OBJECT
 public:
  explicit CashReceiptModel(QObject* parent = nullptr);

  void setSelectionCode(const QString& code);
  void setStateColours(bool on) { stateColours_ = on; }
  // The colour of a row's text by its state (invalid: the grid's own).
  QColor stateColour(int row) const;

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 protected:
  QVariant cellData(int row, const QString& field, int role) const override;
  bool hasField(const QString& field) const override;

 private:
  QString selectionCode_;
  bool stateColours_ = false;
};

// Row selection and the light-yellow text of coloured rows while they are selected.
void UseCashReceiptDelegate(QTableView* grid);
