#pragma once
// Column layouts of list grids, kept per grid in <program>\LOG\<grid key>.INI:
// [VAR] STA ("GO": the stored columns are applied), FSIZE, FNAME; [FLD] i the field
// shown in column i, [LEN] i its width in pixels, [ALI] i "L", "R" or "C".
//
// How a list window uses it
// -------------------------
// A list is a QTableView over a model derived from GridColumnsModel. The window
// gives the model its designed columns, attaches it, and then follows the usual
// pattern:
//
//   model->setColumns({{"KVF01", "고객번호", 80, 'L'}, {"KVF05", "금액", 90, 'R'}});
//   AttachGridModel(view, model);                 // once, after building the window
//   LoadGridLayout("KVFrontSeek", view);          // on show
//   SaveGridLayout("KVFrontSeek", view);          // on close
//   ResetGridLayout("KVFrontSeek");               // pop-up menu "reset"
//
// The model's subclass implements rowCount() and cellData(row, field, role): every
// column is addressed by its field name, so a stored layout can change which field
// a column shows. Any other model works with the layout functions when it answers,
// for horizontal headers, GridFieldRole (the field name) and GridAlignRole ("L",
// "R" or "C") in headerData() and accepts both in setHeaderData().

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

#include <initializer_list>

class QTableView;

constexpr int GridFieldRole = Qt::UserRole;      // header: field name of the column
constexpr int GridAlignRole = Qt::UserRole + 1;  // header: "L", "R" or "C"

struct GridColumn {
  QString field;
  QString caption;
  int width = 80;
  char align = 'L';  // 'L' left, 'R' right, 'C' centre
};

// A designed column written as literals (field, UTF-8 caption, width, alignment), so
// a window lists its columns as one table.
struct GridColumnSpec {
  const char* field;
  const char* caption;
  int width;
  char align;
};
QVector<GridColumn> GridColumnsOf(std::initializer_list<GridColumnSpec> specs);

class GridColumnsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The designed columns (also what a stored layout may choose from, see hasField).
  void setColumns(QVector<GridColumn> columns);
  const QVector<GridColumn>& columns() const { return columns_; }
  QString fieldAt(int column) const;
  Qt::Alignment alignmentAt(int column) const;

  int columnCount(const QModelIndex& parent = {}) const override;
  // TextAlignmentRole comes from the column; every other role from cellData().
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // GridFieldRole: the column shows that field (refused when !hasField); its caption
  // follows the field. GridAlignRole: "L", "R", anything else centre.
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

 protected:
  virtual QVariant cellData(int row, const QString& field, int role) const = 0;
  // Fields a column may be switched to; by default those of the designed columns.
  virtual bool hasField(const QString& field) const;
  // Caption of a field: that of the designed column showing it, else the field name.
  virtual QString fieldCaption(const QString& field) const;

 private:
  QVector<GridColumn> designed_;
  QVector<GridColumn> columns_;
};

// Sets the model on the view and gives each column its designed width.
void AttachGridModel(QTableView* view, GridColumnsModel* model);

// When [VAR] STA is "GO", gives each column its stored field, width and alignment
// (what is not stored, or cannot be shown, stays as it is); always then writes
// STA=GO and sets the grid's and its header's font from FSIZE (8..20, else 9;
// default the current size) and FNAME (default "굴림체"). Always true.
bool LoadGridLayout(const QString& key, QTableView* grid);
// Writes every column's field, width and alignment in the order shown, and the
// grid's font size and name; never STA. Always true (see LastSettingsWriteError()).
bool SaveGridLayout(const QString& key, QTableView* grid);
// Writes STA=NO: the next LoadGridLayout leaves the columns as they are.
bool ResetGridLayout(const QString& key);
