/*
 * Opens the staffing tables by pairing each opener with its definition from the catalog. The
 * openers all go through openStaffing, which passes the folder, the table and the options on to
 * openrule::open, so a change to the common rule belongs there.
 */
#include "core/data/StaffingOpeners.h"

#include "core/data/OpenRule.h"
#include "core/data/TableCatalog.h"

namespace {
// Only commitFull is set from the caller; the other options keep the defaults of
// openrule::Options. The definitions passed in are static objects of the catalog, built on first
// use and shared by later calls.
void openStaffing(const QString& folder, DataSet& table, const xbase::TableDef& def, bool commitFull) {
  openrule::Options options;
  options.commitFull = commitFull;
  openrule::open(folder, table, def, options);
}
}  // namespace

// The unnamed last parameter is the header's rebuild flag; passing true changes nothing.
void OpenSiteTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::siteTable(), commitFull);
}
void OpenTeamTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::teamTable(), commitFull);
}
void OpenMemberTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::memberTable(), commitFull);
}
void OpenAreaTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::areaTable(), commitFull);
}
// Age classes and skills have the same fields and tags, so the definition chosen here decides only
// which file is used.
void OpenAgeClassTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::ageClassTable(), commitFull);
}
void OpenSkillTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::skillTable(), commitFull);
}
void OpenOrderTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::orderTable(), commitFull);
}
// PJDS repeats the head of each order with its business day in PJDS10, which has a tag of its own.
void OpenDayOrderTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::dayOrderTable(), commitFull);
}
void OpenAttendanceTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::attendanceTable(), commitFull);
}
void OpenMemberHistoryTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::memberHistoryTable(), commitFull);
}
void OpenSiteHistoryTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::siteHistoryTable(), commitFull);
}
void OpenOrderLineTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openStaffing(folder, table, catalog::orderLineTable(), commitFull);
}
