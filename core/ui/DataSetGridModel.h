#pragma once
// A list grid's rows over a DataSet that another window owns (a register's table) or
// that the list window opened itself: the records the DataSet shows, in its order,
// under its filter.
//
// The model holds the record numbers of its rows (ListRecordsInOrder: the tag's keys,
// or one pass over the table under a filter) and reads a record only when its row is
// shown, through a cursor of its own, so painting never moves the DataSet. The row of the DataSet's current record
// and the number of rows are therefore known without walking the table: a list's
// counter ("12 / 3,400") costs nothing per move.
//
//   model->setDataSet(&members);          // reads the rows (reload)
//   int row = model->rowOfRecord(members.cursor().recno());
//   members.cursor().go(model->recordAt(row));   // the window moves the DataSet
//
// After the DataSet's order or filter changes the owner calls reload(). Records the
// window deletes are taken out with removeRecord(). The column of the field
// markedField() (the order's tag field) is painted yellow, every other column white;
// setColumnColour() paints one column in a colour of its own after that.

#include "core/data/DataSet.h"
#include "core/ui/GridLayout.h"

#include <QColor>
#include <QHash>
#include <QMap>

#include <cstdint>
#include <memory>
#include <vector>

namespace xbase {
class Cursor;
}

class DataSetGridModel : public GridColumnsModel {
  Q_OBJECT
 public:
  explicit DataSetGridModel(QObject* parent = nullptr);
  ~DataSetGridModel() override;

  // The DataSet (not owned; nullptr or a closed DataSet: no rows). Reads its rows,
  // unless readRows is false (the caller then gives them with setRecords).
  void setDataSet(DataSet* data, bool readRows = true);
  DataSet* dataSet() const { return data_; }

  // Reads the rows again in the DataSet's current order and filter (up to limit
  // rows). An error of the engine leaves no rows and is passed on.
  void reload(std::size_t limit = std::size_t(-1));
  // Rows found by the caller (in the DataSet's order).
  void setRecords(std::vector<std::uint32_t> records);
  void clear();

  const std::vector<std::uint32_t>& records() const { return rows_; }
  std::uint32_t recordAt(int row) const;  // 0 outside the rows
  int rowOfRecord(std::uint32_t recno) const;  // -1 when the record has no row
  // Takes the record's row out (after the record was deleted); its former row.
  int removeRecord(std::uint32_t recno);
  // Texts read so far are dropped (cells shown read their records again).
  void forgetTexts();

  // The field whose column is yellow (empty: none).
  void setMarkedField(const QString& field);
  const QString& markedField() const { return marked_; }
  // Grid column (by position) painted in this colour, over the marking.
  void setColumnColour(int column, const QColor& colour);

  // The shown text of a field of a row (trailing blanks removed).
  QString text(int row, const QString& field) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 protected:
  QVariant cellData(int row, const QString& field, int role) const override;

 private:
  const QHash<QString, QString>& rowTexts(int row, const QString& field) const;
  void openReader();

  DataSet* data_ = nullptr;
  std::unique_ptr<xbase::Cursor> reader_;
  std::vector<std::uint32_t> rows_;
  QString marked_;
  QMap<int, QColor> columnColours_;
  mutable QHash<std::uint32_t, QHash<QString, QString>> cache_;
};
