#pragma once
// The rows of a consultation list (the register's grid and the quick search's grid):
// the entries of KVFRONT.DBF that a DataSet shows, under its filter and in its order.
//
// reload() takes the DataSet's current order and filter and finds the rows in one
// pass (ViewRows.h); only their record numbers are kept. A cell reads its record,
// through a cursor of the model's own, when its row is shown; the texts of rows read
// are kept in a small cache. The DataSet's own record never moves because of the
// list, and the list does not move when the window moves the DataSet (a report
// walking it, a save): the window selects the row of its record.
//
// Columns are fields of KVFRONT.DBF (the grid layout may switch them); text fields
// are shown trimmed.

#include "core/data/DataSet.h"
#include "core/ui/GridLayout.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace xbase {
class Cursor;
class Table;
}  // namespace xbase

class ConsultationListModel : public GridColumnsModel {
  Q_OBJECT
 public:
  explicit ConsultationListModel(QObject* parent = nullptr);
  ~ConsultationListModel() override;

  // The register's columns and the quick search's columns.
  static QVector<GridColumn> registerColumns();
  static QVector<GridColumn> seekColumns();
  // Columns showing this field are yellow (the sort column); empty: none.
  void setMarkedField(const QString& field);
  QString markedField() const { return marked_; }

  // Reads the rows of the DataSet's view. A closed DataSet (or nullptr) gives no rows.
  // Throws xbase::Error when the view cannot be read (the rows are then empty).
  void reload(DataSet* data);
  // Drops the rows and the model's hold on the table (so that it can be opened
  // exclusively); reload() takes it again.
  void release();

  int rowCount(const QModelIndex& parent = {}) const override;
  quint32 recordAt(int row) const;       // 0 outside the rows
  int rowOfRecord(quint32 recno) const;  // -1 when the record is not a row
  // A field's text for a row (text fields trimmed; the memo with its line breaks).
  QString text(int row, const QString& field) const;
  // Texts read so far are read again when shown.
  void forgetTexts();

 protected:
  QVariant cellData(int row, const QString& field, int role) const override;

 private:
  const QStringList& rowTexts(int row) const;

  std::shared_ptr<xbase::Table> table_;
  std::unique_ptr<xbase::Cursor> cursor_;
  std::vector<quint32> rows_;
  QStringList fields_;  // the table's fields, in their order
  mutable QHash<quint32, QStringList> cache_;
  QString marked_;
};
