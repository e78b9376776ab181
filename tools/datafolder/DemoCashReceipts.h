#pragma once
// Sample cash receipts for the demo office: a dozen cash transactions of the last few
// weeks, entered the way the entry dialog enters them, some approved, cancelled,
// failed or waiting to be cancelled, as the approval would have left them; and sample
// print forms for the receipt (sys\KVPRT#56.TXT) and the two reports (KVPRT#54.txt,
// KVPRT#55.txt), written only when no form of that name exists. The same receipts
// every time, dated back from "today" (the clock source).

#include <QString>
#include <QStringList>

class QTextStream;

// Fills KVECASH.DBF when it is named in tables. Returns the number of receipts written;
// failures go to failed as "<table>: <reason>".
int AddDemoCashReceipts(const QString& folder, const QStringList& tables, QStringList* failed);

// The same for the data-folder tool: "demo     N cash receipts" to out, failures to
// err; false when something failed.
bool ReportDemoCashReceipts(const QString& folder, const QStringList& tables, QTextStream& out, QTextStream& err);
