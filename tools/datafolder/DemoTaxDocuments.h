#pragma once
// Sample tax invoices and transaction statements for the demo office: a dozen
// documents over the last few weeks to eight companies, with one to five lines each,
// in the states a register shows (issued, linked, waiting, not issued), written the
// way the tax-document editor writes them. Only tables created in this run are filled.
// The same documents every time, dated back from "today" (the clock source).

#include <QString>
#include <QStringList>

class QTextStream;

// Fills KVTAX.DBF and KVTAXB.DBF when both are named in tables. Returns the number of
// documents written; failures go to failed as "<table>: <reason>".
int AddDemoTaxDocuments(const QString& folder, const QStringList& tables, QStringList* failed);

// The same for the data-folder tool: "demo     N tax documents" to out, failures to
// err; false when something failed.
bool ReportDemoTaxDocuments(const QString& folder, const QStringList& tables, QTextStream& out, QTextStream& err);
