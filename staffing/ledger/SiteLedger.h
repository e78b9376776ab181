#pragma once
// The site ledger's data work without the window (staffing/ledger/PjSiteRep.h shows it):
// its selection state, the marked view that the list commands hand on, the stored
// sort order and the counter.

#include "core/data/DataSet.h"
#include "staffing/labels/DMSheet.h"

#include <QString>

#include <cstdint>

// The ledger's selection state (see core/data/RecordSelection.h).
struct LedgerSelection {
  QString SelectionCode;
  int MarkCount = 0;     // sites marked with the code, as counted by the window
  QString ActiveFilter;  // the last multi-select's condition
  int FilterCount = 0;   // > 0 while that condition is in force
};

namespace siteledger {

// The index order to use for a stored [PJSiteRep] SORT: its number when the table
// has such an order, otherwise 1.
int SortOrderFor(DataSet& sites, const QString& stored);

enum class View {
  AsItIs,     // nothing marked: every site in view (all, or the condition's)
  Marked,     // narrowed to the marked sites (and the condition in force)
  Empty,      // nothing in view at all
  MarksGone   // marks were made but none is left: the view is unchanged, hand nothing on
};

// The marked view before a list command. `saved` is the record to come back to
// (siteledger::Restore). With MarksGone and Empty the table is left as it was.
View OpenMarkedView(DataSet& sites, const LedgerSelection& s, std::uint32_t& saved);
// Back to the condition in force (or all sites) and the saved record.
void Restore(DataSet& sites, const LedgerSelection& s, std::uint32_t saved);

// The D.M labels of the sites: the ledger's table, the marked sites of the selection
// code, the main address, the contact person as the addressee (PJS01) and the company
// name as the customer information (KVM01), the site number.
void SetUpSiteLabels(DMSource& labels, DataSet& sites, const QString& selectionCode);

QString MarksGoneMessage();
QString EmptyViewMessage();

// position + totalText (" / 1,234") while no condition is in force, otherwise the
// condition's count alone.
QString CounterText(int position, const LedgerSelection& s, const QString& totalText);

}  // namespace siteledger
