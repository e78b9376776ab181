#pragma once
// Openers of the shared tables. Each opens its table in the folder given (normally
// GetDataFolder()) by the rule of OpenRule.h: tags built once when the index file is
// missing, then shared, commit level full when commitFull and IsAutoSaveMode(),
// order 1 selected. An open DataSet is closed first. Errors: xbase::Error with a
// Korean text; the DataSet stays closed.
//
// rebuild: build every tag again even when the index file is usable (callers
// normally pass false).

#include "core/data/DataSet.h"

#include <QString>

void OpenEventLogTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);      // KVEVENT.DBF
void OpenAnniversaryTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);   // KVMS.DBF
void OpenConsultationTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);  // KVFRONT.DBF
void OpenSmsTemplateTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);   // KVSMS.DBF
void OpenCallLogTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);       // KVCIDT.DBF
void OpenOldCallLogTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);    // KVCID.DBF
void OpenTaxTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);           // KVTAX.DBF
void OpenTaxItemTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);       // KVTAXB.DBF
void OpenDocumentTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);      // KVDOC.DBF
void OpenCmsAccountTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);    // KVCMS.DBF
void OpenCmsDetailTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);     // KVCMSP.DBF
void OpenCashReceiptTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);   // KVECASH.DBF

// KVWITH.DBF: opened shared with the commit level of the rule; no tags, record order.
void OpenCodeListTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);

// POSTCODE.DBF: from <program>\ZIPCODE when <program>\ZIPCODE\ZIPCODE.DBF exists,
// else from the folder given.
void OpenLotPostcodeTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);
// ZIPCODE.DBF: always from <program>\ZIPCODE (the folder argument is not used).
void OpenRoadPostcodeTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);
// ZIP<xx>.DBF named by table.setTableName() beforehand, from <folder>\ZIPCODE
// (callers pass the program folder).
void OpenProvinceTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);
