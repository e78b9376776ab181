#pragma once
// The layouts of every table the system opens: file name, fields and index tags in
// their build order (tag 1 is the order an opener selects).
//
// The openers build the tags from these definitions, the data-folder creator makes
// empty tables from them and the tests make their fixtures from them, so a layout is
// written down exactly once.

#include "engine/xbase/Schema.h"

#include <string>
#include <string_view>
#include <vector>

namespace catalog {

// Where a table lives.
enum class Location {
  Data,         // the data folder
  Planner,      // <data>\TIME\ (one day-planner table per year)
  PostCodes,    // <program>\ZIPCODE\ (POSTCODE.DBF may also sit in the data folder)
};

struct TableEntry {
  xbase::TableDef def;
  Location location = Location::Data;
  std::string what;  // one line saying what the table holds
};

// Call logs and consultations.
const xbase::TableDef& callLogTable();        // KVCIDT.DBF
const xbase::TableDef& oldCallLogTable();     // KVCID.DBF
const xbase::TableDef& consultationTable();   // KVFRONT.DBF

// Staffing: masters, class tables, orders and dispatch.
const xbase::TableDef& siteTable();           // PJS.DBF
const xbase::TableDef& teamTable();           // PJT.DBF
const xbase::TableDef& memberTable();         // PJP.DBF
const xbase::TableDef& areaTable();           // PJTBL01.DBF
const xbase::TableDef& ageClassTable();       // PJTBL02.DBF
const xbase::TableDef& skillTable();          // PJTBL03.DBF
const xbase::TableDef& orderTable();          // PJD.DBF
const xbase::TableDef& dayOrderTable();       // PJDS.DBF
const xbase::TableDef& orderLineTable();      // PJH.DBF
const xbase::TableDef& memberHistoryTable();  // PJPS.DBF
const xbase::TableDef& siteHistoryTable();    // PJSS.DBF
const xbase::TableDef& attendanceTable();     // PJG.DBF

// Record tools and shared tables.
const xbase::TableDef& anniversaryTable();    // KVMS.DBF
const xbase::TableDef& documentTable();       // KVDOC.DBF
const xbase::TableDef& cmsAccountTable();     // KVCMS.DBF
const xbase::TableDef& cmsDetailTable();      // KVCMSP.DBF
const xbase::TableDef& eventLogTable();       // KVEVENT.DBF
const xbase::TableDef& codeListTable();       // KVWITH.DBF
const xbase::TableDef& smsTemplateTable();    // KVSMS.DBF

// Billing.
const xbase::TableDef& taxTable();            // KVTAX.DBF
const xbase::TableDef& taxItemTable();        // KVTAXB.DBF
const xbase::TableDef& cashReceiptTable();    // KVECASH.DBF

// Post-code tables of the program folder.
const xbase::TableDef& roadPostcodeTable();   // ZIPCODE.DBF
const xbase::TableDef& lotPostcodeTable();    // POSTCODE.DBF
// ZIP<code>.DBF, the address table of one province (code such as "SW" or "GG").
xbase::TableDef provinceTable(std::string_view code);

// The day planner of one year: KV<year>.DBF (year in decimal, no padding).
xbase::TableDef yearPlannerTable(int year);

// Every table with a fixed file name (not the province tables, not the planner
// years), in a stable order.
const std::vector<TableEntry>& allTables();
// The entry of a file name (case ignored), or nullptr.
const TableEntry* findTable(std::string_view fileName);

}  // namespace catalog
