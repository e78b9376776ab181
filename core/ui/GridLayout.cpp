/*
 * Keeps list columns addressable by field name and stores their arrangement in an INI file per
 * grid. The model holds the designed columns beside the ones now shown, and the layout functions
 * change the latter through the header roles only. Saving numbers the columns as they stand on
 * screen, while loading applies those numbers to model columns, so loading first undoes any moved
 * sections. The STA mark decides whether stored columns are applied; the font is read either way.
 */
#include "core/ui/GridLayout.h"

#include "core/lib/IniFile.h"
#include "core/lib/NumberText.h"
#include "core/lib/Settings.h"
#include "core/ui/GridFont.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

namespace {

const QString kDefaultFontName = QStringLiteral("굴림체");
constexpr int kFallbackFontSize = 9;
constexpr int kMaxColumnWidth = 10000;

QChar letterOf(char align) { return align == 'L' ? 'L' : align == 'R' ? 'R' : 'C'; }

// The match is exact, so an empty or lower-case text gives centre.
char alignFromText(const QString& text) {
  if (text == QLatin1String("L")) return 'L';
  if (text == QLatin1String("R")) return 'R';
  return 'C';
}

QString fileOf(const QString& key) { return settings::programLogFile(key + ".INI"); }

// Puts the header's sections back in model order, so that column i on screen is
// column i of the model.
void restoreModelOrder(QHeaderView* header) {
  for (int logical = 0; logical < header->count(); ++logical) {
    const int visual = header->visualIndex(logical);
    // Sections before this one are already in place and stay there, as the move only shifts those
    // from its target on. Shown order 2, 0, 1 becomes 0, 2, 1 and then 0, 1, 2.
    if (visual != logical) header->moveSection(visual, logical);
  }
}

}  // namespace

QVector<GridColumn> GridColumnsOf(std::initializer_list<GridColumnSpec> specs) {
  QVector<GridColumn> columns;
  columns.reserve(qsizetype(specs.size()));
  for (const GridColumnSpec& c : specs)
    columns.push_back({QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width, c.align});
  return columns;
}

// ---- GridColumnsModel ----

void GridColumnsModel::setColumns(QVector<GridColumn> columns) {
  beginResetModel();
  // Copied before the move below empties the argument. designed_ stays unchanged until the next
  // setColumns(), while setHeaderData() edits columns_.
  designed_ = columns;
  columns_ = std::move(columns);
  endResetModel();
}

QString GridColumnsModel::fieldAt(int column) const {
  return column >= 0 && column < columns_.size() ? columns_[column].field : QString();
}

Qt::Alignment GridColumnsModel::alignmentAt(int column) const {
  if (column < 0 || column >= columns_.size()) return Qt::AlignLeft;
  switch (columns_[column].align) {
    case 'L': return Qt::AlignLeft;
    case 'R': return Qt::AlignRight;
    default: return Qt::AlignHCenter;
  }
}

int GridColumnsModel::columnCount(const QModelIndex& parent) const {
  // Cells have no children, so a valid parent has no columns.
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridColumnsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= columns_.size()) return {};
  // alignmentAt() gives the horizontal part only; the vertical centring is added here for every
  // cell.
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(alignmentAt(index.column()) | Qt::AlignVCenter);
  return cellData(index.row(), columns_[index.column()].field, role);
}

QVariant GridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  if (section < 0 || section >= columns_.size()) return {};
  const GridColumn& c = columns_[section];
  switch (role) {
    case Qt::DisplayRole: return c.caption;
    // Titles are centred whatever the cells do; the cells' alignment is reported under
    // GridAlignRole.
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case GridFieldRole: return c.field;
    case GridAlignRole: return QString(letterOf(c.align));
    default: return {};
  }
}

bool GridColumnsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return false;
  GridColumn& c = columns_[section];
  if (role == GridFieldRole) {
    const QString field = value.toString();
    // A refused field leaves the column untouched. A field already shown by another column is
    // accepted, which lets LoadGridLayout() swap two columns one at a time.
    if (!hasField(field)) return false;
    c.field = field;
    c.caption = fieldCaption(field);
  } else if (role == GridAlignRole) {
    c.align = alignFromText(value.toString());
  } else {
    return false;
  }
  emit headerDataChanged(Qt::Horizontal, section, section);
  // The cells depend on the column's field and alignment, so the whole column is announced;
  // without rows there is no valid index to name.
  if (rowCount() > 0) emit dataChanged(index(0, section), index(rowCount() - 1, section));
  return true;
}

bool GridColumnsModel::hasField(const QString& field) const {
  // Searches the designed columns, not the shown ones. When columns A, B are loaded as B, A, the
  // first step leaves B, B; A is then found only here.
  for (const GridColumn& c : designed_)
    if (c.field == field) return true;
  return false;
}

QString GridColumnsModel::fieldCaption(const QString& field) const {
  for (const GridColumn& c : designed_)
    if (c.field == field) return c.caption;
  return field;
}

void AttachGridModel(QTableView* view, GridColumnsModel* model) {
  if (!view || !model) return;
  view->setModel(model);
  // Widths come from the model's columns, so setColumns() must have run before. The view does not
  // take ownership of the model.
  for (int i = 0; i < model->columns().size(); ++i) view->setColumnWidth(i, model->columns()[i].width);
}

// ---- the stored layout ----

bool LoadGridLayout(const QString& key, QTableView* grid) {
  IniFile ini(fileOf(key));
  QAbstractItemModel* model = grid ? grid->model() : nullptr;
  const bool stored = ini.readString("VAR", "STA", "NO") == QLatin1String("GO");
  if (model && stored) {
    // Stored number i means the i-th column on screen, so screen and model order must agree before
    // the numbers are used.
    restoreModelOrder(grid->horizontalHeader());
    for (int i = 0; i < model->columnCount(); ++i) {
      const QString index = QString::number(i);
      const QString field = model->headerData(i, Qt::Horizontal, GridFieldRole).toString();
      const QString storedField = ini.readString("FLD", index, field);
      // The result is not needed: a field the model refuses leaves the column with its present
      // one.
      if (storedField != field) model->setHeaderData(i, Qt::Horizontal, storedField, GridFieldRole);
      const int width = ini.readInt("LEN", index, grid->columnWidth(i));
      // Out-of-range widths are skipped, not clamped. A hidden column is saved with width 0, so it
      // is not resized here.
      if (width >= 1 && width <= kMaxColumnWidth) grid->setColumnWidth(i, width);
      const QString align = model->headerData(i, Qt::Horizontal, GridAlignRole).toString();
      model->setHeaderData(i, Qt::Horizontal, QString(QChar(alignFromText(ini.readString("ALI", index, align)))),
                           GridAlignRole);
    }
  }
  // The mark is written once: opening a list again does not rewrite its layout file.
  if (!stored) settings::writeChecked(ini, "VAR", "STA", "GO");
  if (!grid) return true;

  // pointSize() is -1 for a font set in pixels; the fallback then serves as the default.
  const int current = grid->font().pointSize() > 0 ? grid->font().pointSize() : kFallbackFontSize;
  int size = StrToIntLenient(ini.readString("VAR", "FSIZE", QString::number(current)));
  // Sizes outside 8 to 20 are replaced, not brought to the nearest limit: 24 becomes 9, not 20.
  if (size < 8 || size > 20) size = kFallbackFontSize;
  QString name = ini.readString("VAR", "FNAME", kDefaultFontName);
  if (name.trimmed().isEmpty()) name = kDefaultFontName;
  QFont font = grid->font();
  font.setFamily(name);
  font.setPointSize(size);
  ApplyGridFont(grid, font);
  return true;
}

bool SaveGridLayout(const QString& key, QTableView* grid) {
  QAbstractItemModel* model = grid ? grid->model() : nullptr;
  if (!model) return true;
  IniFile ini(fileOf(key));
  const QHeaderView* header = grid->horizontalHeader();
  bool ok = true;
  for (int i = 0; ok && i < model->columnCount(); ++i) {
    // i is the place on screen and logical the model column shown there. After the user drags
    // column 2 to the front, FLD 0 receives the field of model column 2.
    const int logical = header->logicalIndex(i);
    const QString index = QString::number(i);
    const QString align = model->headerData(logical, Qt::Horizontal, GridAlignRole).toString();
    // The first failed write ends the loop and also skips the font entries below.
    ok = settings::writeChecked(ini, "FLD", index, model->headerData(logical, Qt::Horizontal, GridFieldRole).toString()) &&
         settings::writeChecked(ini, "LEN", index, QString::number(grid->columnWidth(logical))) &&
         settings::writeChecked(ini, "ALI", index, QString(QChar(alignFromText(align))));
  }
  if (ok)
    ok = settings::writeChecked(ini, "VAR", "FSIZE", QString::number(grid->font().pointSize())) &&
         settings::writeChecked(ini, "VAR", "FNAME", grid->font().family());
  return true;
}

bool ResetGridLayout(const QString& key) {
  IniFile ini(fileOf(key));
  // Only the mark changes. SaveGridLayout() does not touch it, so the reset survives the save on
  // close; the next load leaves the columns alone and sets the mark to GO again. The stored font
  // still applies.
  settings::writeChecked(ini, "VAR", "STA", "NO");
  return true;
}
