/*
 * Describes the columns of the cash receipt lists and turns stored fields into what the grid
 * shows. ColumnOf looks a field up in one design table, while the model formats amounts, derives
 * the selection column from the mark and colours rows by state. The delegate asks the same model
 * for the state colour, so the normal and the selected look of a row follow one rule.
 */
#include "billing/cash/CashReceiptGrid.h"

#include "billing/cash/CashReceiptRules.h"
#include "core/lib/NumberText.h"

#include <QBrush>
#include <QStyledItemDelegate>
#include <QTableView>

namespace cash {

namespace {

struct Design {
  const char* field;
  const char* caption;
  int width;
  char align;
};

// Source of caption, width and alignment for ColumnOf. The order here does not set the order in a
// grid, which follows the field list given to ColumnsOf.
const Design kDesign[] = {
    {"KVEC99_N", "선택", 40, 'C'},     {"KVEC18", "영수증번호", 90, 'L'}, {"KVEC01", "발행일자", 84, 'C'},
    {"KVEC02", "년월", 60, 'C'},       {"KVEC03", "구분", 44, 'C'},       {"KVEC04", "신분확인", 160, 'L'},
    {"KVEC05", "승인번호", 84, 'L'},   {"KVEC06", "   공급가액", 90, 'R'}, {"KVEC07", "      부가세", 80, 'R'},
    {"KVEC08", "    봉사료", 80, 'R'},  {"KVEC09", "   합계금액", 90, 'R'}, {"KVEC10", "승인상태", 70, 'C'},
    {"KVEC11", "원거래", 80, 'L'},     {"KVEC12", "원거래일", 84, 'C'},   {"KVEC13", "처리결과", 150, 'L'},
    {"KVEC14", "고객번호", 84, 'R'},   {"KVEC15", "고객명", 150, 'L'},    {"KVEC16", "구분", 40, 'C'},
    {"KVEC17", "품목", 140, 'L'},      {"KVEC21", "취소일자", 84, 'C'},   {"KVEC22", "취소승인", 84, 'L'},
    {"KVEC23", "취소사유", 140, 'L'},  {"KVEC24", "발행일시", 120, 'L'},
};

// An empty pattern means the field is no amount and is shown as stored.
QString patternOf(const QString& field) {
  if (field == QLatin1String("KVEC06") || field == QLatin1String("KVEC09")) return QStringLiteral("###,###,##0");
  if (field == QLatin1String("KVEC07") || field == QLatin1String("KVEC08")) return QStringLiteral("##,###,##0");
  return {};
}

class CashReceiptDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* model = qobject_cast<const CashReceiptModel*>(index.model());
    // A selected row is drawn with HighlightedText, which the model's ForegroundRole does not
    // reach, so the colour is set here. Under another model the cast gives null and the row keeps
    // its usual look.
    if (model && model->stateColour(index.row()).isValid())
      option->palette.setColor(QPalette::HighlightedText, QColor(252, 231, 158));
  }
};

}  // namespace

GridColumn ColumnOf(const QString& field) {
  for (const Design& d : kDesign)
    if (field == QLatin1String(d.field)) return {field, QString::fromUtf8(d.caption), d.width, d.align};
  // An unknown field still gets a usable column, with its own name as caption.
  return {field, field, 80, 'L'};
}

QVector<GridColumn> ColumnsOf(const QStringList& fields) {
  QVector<GridColumn> out;
  for (const QString& f : fields) out << ColumnOf(f);
  return out;
}

}  // namespace cash

CashReceiptModel::CashReceiptModel(QObject* parent) : DataSetGridModel(parent) {}

void CashReceiptModel::setSelectionCode(const QString& code) {
  selectionCode_ = code;
  // The "선택" texts depend on the code, so the cells are announced as changed; without rows there
  // is no valid index range to announce.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

// An invalid colour is the answer for "no special colour": data() then falls back to the base
// class and the delegate leaves the palette alone.
QColor CashReceiptModel::stateColour(int row) const {
  if (!stateColours_ || row < 0 || row >= rowCount()) return {};
  const QString state = text(row, QStringLiteral("KVEC10"));
  if (state == cash::kCancelled) return QColor(Qt::red);
  if (state == cash::kFailed) return QColor(Qt::blue);
  return {};
}

QVariant CashReceiptModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::ForegroundRole && index.isValid()) {
    const QColor c = stateColour(index.row());
    if (c.isValid()) return QBrush(c);
  }
  return DataSetGridModel::data(index, role);
}

QVariant CashReceiptModel::cellData(int row, const QString& field, int role) const {
  if (role == Qt::DisplayRole) {
    if (field == QLatin1String("KVEC99_N")) {
      const QString mark = text(row, QStringLiteral("KVEC99"));
      // The test for an empty code matters: without it, rows with an empty mark would equal an
      // empty selection code and all show "선택".
      return !selectionCode_.isEmpty() && mark == selectionCode_ ? QStringLiteral("선택") : QString();
    }
    const QString pattern = cash::patternOf(field);
    // Text that is no number, an empty field included, converts to 0 and is shown as "0".
    if (!pattern.isEmpty()) return FormatNumberPattern(text(row, field).trimmed().toDouble(), pattern);
  }
  return DataSetGridModel::cellData(row, field, role);
}

// KVEC99_N is calculated and not stored in the table, so it has to be reported as present here.
bool CashReceiptModel::hasField(const QString& field) const {
  return field == QLatin1String("KVEC99_N") || DataSetGridModel::hasField(field);
}

// The grid is made the delegate's parent because setItemDelegate() does not take ownership.
void UseCashReceiptDelegate(QTableView* grid) { grid->setItemDelegate(new cash::CashReceiptDelegate(grid)); }
