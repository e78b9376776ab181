#pragma once
// The rows of a code list for the picker and the editor: column 0 "SEQ" (the record
// number right-aligned in four characters, on yellow), column 1 the list's entry.
// Rows are the table's records in record order; the texts are read when shown.

#include "core/data/DataSet.h"

#include <QAbstractTableModel>

class QTableView;
class QWidget;

#include <cstdint>
#include <vector>

class KVTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  KVTableModel(DataSet& table, const QString& column, QObject* parent = nullptr);

  // Reads the record numbers again (after changes).
  void refresh();
  std::uint32_t recnoAt(int row) const;
  int rowOf(std::uint32_t recno) const;  // -1 when not shown
  // The entry as stored (padded to the column width) and trimmed.
  QString storedText(int row) const;
  QString entryText(int row) const { return storedText(row).trimmed(); }
  const QString& column() const { return column_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  DataSet& table_;
  QString column_;
  mutable xbase::Field field_;  // the column, resolved once per open of the table
  std::vector<std::uint32_t> recnos_;
};

// The grid both windows show the model in: whole rows, one at a time, read-only,
// no row numbers, "SEQ" 50 pixels wide and the entry filling the rest.
QTableView* makeKVTableGrid(KVTableModel* model, QWidget* parent);
