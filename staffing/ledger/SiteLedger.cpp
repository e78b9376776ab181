/*
 * Prepares the ledger's table for list commands and brings it back afterwards. OpenMarkedView
 * narrows the view to the marked sites and hands out the record to return to, which Restore needs
 * once the command is over. The selection state belongs to the caller and is only read here.
 */
#include "staffing/ledger/SiteLedger.h"

#include "core/data/NumberChange.h"
#include "core/data/RecordSelection.h"
#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Expression.h"

namespace siteledger {

// With five orders, a stored "3" gives 3, while "0" or "7" gives 1; a closed table also gives 1.
int SortOrderFor(DataSet& sites, const QString& stored) {
  const int n = StrToIntLenient(stored);
  if (!sites.isOpen()) return 1;
  const int orders = static_cast<int>(sites.table().tagNames().size());
  return n >= 1 && n <= orders ? n : 1;
}

View OpenMarkedView(DataSet& sites, const LedgerSelection& s, std::uint32_t& saved) {
  xbase::Cursor& c = sites.cursor();
  // 0 stands for "no current record", since at the end of the view there is none to come back to.
  saved = c.eof() ? 0 : c.recno();
  if (s.MarkCount <= 0) return c.filteredCount() == 0 ? View::Empty : View::AsItIs;
  // The marked sites that are left, counted before the view changes.
  std::string condition = "KVM99 = " + xbase::literal(s.SelectionCode.toStdString());
  // The parentheses keep an .or. inside the user's condition from letting unmarked sites through.
  if (s.FilterCount > 0) condition += " .and. (" + cp949::encode(s.ActiveFilter).toStdString() + ")";
  // Counting on a cursor of its own leaves the filter and position of the ledger's cursor
  // untouched if no mark is left.
  xbase::Cursor own(sites.sharedTable());
  own.setFilter(condition);
  if (own.filteredCount() == 0) return View::MarksGone;
  // Taken only because FilterSelected asks for it; the record to come back to is already in saved.
  std::uint32_t remembered = 0;
  FilterSelected(sites, QStringLiteral("KVM99"), s.SelectionCode, s.MarkCount, s.ActiveFilter, s.FilterCount,
                 remembered);
  sites.cursor().first();
  return View::Marked;
}

void Restore(DataSet& sites, const LedgerSelection& s, std::uint32_t saved) {
  RestoreFilter(sites, s.ActiveFilter, s.FilterCount, saved);
}

void SetUpSiteLabels(DMSource& labels, DataSet& sites, const QString& selectionCode) {
  // Only the address is kept, so the data set has to outlive the label source.
  labels.LabelTable = &sites;
  labels.SelectionFilter = QStringLiteral("KVM99 = ") +
                           cp949::decode(QByteArray::fromStdString(xbase::literal(cp949::encode(selectionCode).toStdString())));
  labels.MailFlagField = QStringLiteral("KVM39");
  labels.PostCodeField = QStringLiteral("KVM31");
  labels.Address1Field = QStringLiteral("KVM32");
  labels.Address2Field = QStringLiteral("KVM33");
  labels.NameField = QStringLiteral("PJS01");
  labels.InfoField = QStringLiteral("KVM01");
  labels.NumberField = QStringLiteral("KVM05");
}

QString MarksGoneMessage() {
  return QStringLiteral(
      "선택표시를 한 현장이 하나도 남아 있지 않습니다.\r\r(다른 곳에서 삭제되었거나 선택이 바뀌었습니다.)\r"
      "아무 자료도 넘기지 않았습니다. 다시 선택한 뒤 작업하십시오.");
}

QString EmptyViewMessage() {
  return QStringLiteral("화면에 보이는 자료가 하나도 없으므로 작업할 수 없습니다.");
}

// Position 12 with total text " / 1,234" gives "12 / 1,234"; with a condition of 37 sites it gives
// "37".
QString CounterText(int position, const LedgerSelection& s, const QString& totalText) {
  if (s.FilterCount >= 1) return QString::number(s.FilterCount);
  return QString::number(position) + totalText;
}

}  // namespace siteledger
