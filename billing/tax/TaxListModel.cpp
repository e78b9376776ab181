/*
 * Decides what a grid cell displays and in which colour. cellData answers the display and
 * foreground roles itself, through shownText and rowNotIssued, and leaves other roles to
 * DataSetGridModel. The selection code is compared at display time, so setSelectionCode has to
 * tell the views to redraw the mark column.
 */
#include "billing/tax/TaxListModel.h"

#include "billing/tax/TaxTables.h"
#include "core/lib/NumberText.h"
#include "engine/xbase/Cursor.h"

#include <QBrush>

namespace {
const QString kSelectField = QStringLiteral("KVTAX99_N");
const QColor kNotIssued(0, 0, 255);
}  // namespace

void TaxListModel::setSelectionCode(const QString& code) {
  selectionCode_ = code;
  const int column = [this] {
    for (int i = 0; i < columnCount(); ++i)
      if (fieldAt(i) == kSelectField) return i;
    return -1;
  }();
  if (column >= 0 && rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

bool TaxListModel::numeric(const QString& field) const {
  DataSet* data = dataSet();
  if (!data || !data->isOpen()) return false;
  const int fi = data->table().fieldIndex(field.toStdString());
  return fi >= 0 && data->table().fields()[std::size_t(fi)].type == xbase::FieldType::Numeric;
}

QString TaxListModel::shownText(int row, const QString& field) const {
  if (field == kSelectField) {
    const QString mark = text(row, QStringLiteral("KVTAX99")).trimmed();
    // An empty code matches nothing; without that test, rows with a blank mark would show as
    // selected.
    return !selectionCode_.isEmpty() && mark == selectionCode_ ? QStringLiteral("선택") : QString();
  }
  const QString t = text(row, field);
  // A blank number shows as "0"; 1234567 shows as "1,234,567".
  if (numeric(field)) return t.trimmed().isEmpty() ? QStringLiteral("0") : GroupThousands(StrToInt64Lenient(t));
  return t;
}

bool TaxListModel::rowNotIssued(int row) const {
  if (row < 0 || row >= rowCount()) return false;
  return text(row, QStringLiteral("KVTAX29")).trimmed() != QString::fromUtf8(taxdoc::kStateIssued);
}

QVariant TaxListModel::cellData(int row, const QString& field, int role) const {
  if (row < 0 || row >= rowCount()) return {};
  if (role == Qt::DisplayRole) return shownText(row, field);
  if (role == Qt::ForegroundRole) {
    if (colourRows_ && rowNotIssued(row)) return QBrush(kNotIssued);
    // An empty variant leaves the text colour to the view.
    return {};
  }
  return DataSetGridModel::cellData(row, field, role);
}
