/*
 * Shows the lines of an order as a flat table of 16 columns, with colours from the class tables
 * and three tick columns. Views read through data, which looks up codes and colours in lines_ and
 * the tables at each call. A click on a box goes to setData, which changes nothing itself but
 * emits boxToggled. After the lines change, refresh makes the views read again.
 */
#include "staffing/orders/OrderLinesModel.h"

#include "core/lib/DateTimeRule.h"
#include "core/ui/WindowSettings.h"

OrderLinesModel::OrderLinesModel(QObject* parent, const std::vector<OrderLineInput>& lines,
                                 const std::vector<TAreaTable>& areas, const std::vector<TAgeTable>& ages,
                                 const std::vector<TTukTable>& skills)
    : QAbstractTableModel(parent), lines_(lines), areas_(areas), ages_(ages), skills_(skills) {}

// A full reset, so it also covers a changed number of lines. Views lose their selection and
// current row by it.
void OrderLinesModel::refresh() {
  beginResetModel();
  endResetModel();
}

// Zero under a valid parent, since table rows have no children.
int OrderLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lines_.size()); }

int OrderLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 16; }

QVariant OrderLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The positions are the column numbers used in flags, data and setData; moving a column means
  // changing all of them and columnCount.
  static const char* const kTitles[16] = {"순번",     "멤버",     "AGE",    "SPE",      "지역",     "팀명",
                                          "특기",     "교체",     "취소",   "시작일시", "종료일시", "포인트",
                                          "멤버번호", "연령구분", "특기구분", "소속번호"};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 16)
    return QString::fromUtf8(kTitles[section]);
  return {};
}

Qt::ItemFlags OrderLinesModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // Without this flag the delegate ignores clicks on the box and setData is not called.
  if (index.column() >= 6 && index.column() <= 8) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant OrderLinesModel::data(const QModelIndex& index, int role) const {
  const int row = index.row();
  // Guards the vector access below: an invalid index has row -1.
  if (row < 0 || row >= int(lines_.size())) return {};
  const OrderLineInput& l = lines_[std::size_t(row)];
  const int col = index.column();
  if (role == Qt::CheckStateRole) {
    if (col == 6) return l.skill ? Qt::Checked : Qt::Unchecked;
    if (col == 7) return l.replaced ? Qt::Checked : Qt::Unchecked;
    if (col == 8) return l.cancelled ? Qt::Checked : Qt::Unchecked;
    // An empty value, unlike Qt::Unchecked, means that no box is drawn.
    return {};
  }
  if (role == Qt::TextAlignmentRole) {
    if (col == 0 || col == 11) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (col == 2 || col == 3) return int(Qt::AlignCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
    const bool fore = role == Qt::ForegroundRole;
    if (col == 4) {
      const TAreaTable a = FindAreaClass(areas_, l.area, 10);
      // An empty CODE means the area was not found, and the cell keeps the view's own colours.
      if (a.CODE.isEmpty()) return {};
      return ColorFromWindows(fore ? a.FCOLOR : a.COLOR);
    }
    if (col == 2 || col == 3) {
      // One call serves both columns because the age and skill lists have the same element type;
      // giving them different types would break this choice.
      const TAgeTable c = FindClassByName(col == 2 ? ages_ : skills_, col == 2 ? l.ageClass : l.skillClass);
      return ColorFromWindows(fore ? c.FCOLOR : c.COLOR);
    }
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  switch (col) {
    // Padded to four places: row 0 shows "   1".
    case 0: return QStringLiteral("%1").arg(row + 1, 4);
    case 1: return l.memberName.trimmed();
    case 2: return FindClassByName(ages_, l.ageClass).CODE;
    case 3: return FindClassByName(skills_, l.skillClass).CODE;
    case 4: return l.area.trimmed();
    case 5: return l.teamName.trimmed();
    case 6: return QStringLiteral("특기");
    case 7: return QStringLiteral("교체");
    case 8: return QStringLiteral("취소");
    case 9: return datetime::displayed(l.start);
    case 10: return datetime::displayed(l.end);
    case 11: return l.points;
    case 12: return l.memberNo.trimmed();
    case 13: return l.ageClass.trimmed();
    case 14: return l.skillClass.trimmed();
    case 15: return l.teamNo.trimmed();
  }
  return {};
}

bool OrderLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || index.column() < 6 || index.column() > 8) return false;
  if (index.row() < 0 || index.row() >= int(lines_.size())) return false;
  // Passes on the wanted state only. The box is drawn from the line's own flag, so the tick shows
  // once that flag has changed and the view has read it again.
  emit boxToggled(index.row(), index.column(), value.toInt() == Qt::Checked);
  return true;
}
