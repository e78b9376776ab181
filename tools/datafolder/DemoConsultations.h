#pragma once
// Sample consultations for the demo office: a few dozen entries of the consultation
// register over three weeks, most of them with a caller of the sample office (its
// number, name and telephone), about half finished, with consultation texts of one
// to eight lines. The same entries every time.

#include "tools/datafolder/DemoOffice.h"

#include <QString>
#include <QStringList>

class QTextStream;

// Fills KVFRONT.DBF when it is named in tables (created in this run). Returns the
// number of entries written; failures go to failed as "<table>: <reason>".
int AddDemoConsultations(const QString& folder, const QStringList& tables, const QList<DemoPerson>& people,
                         QStringList* failed);

// The same for the data-folder tool: writes "demo     N consultations" to out and each
// failure to err; false when something failed.
bool ReportDemoConsultations(const QString& folder, const QStringList& tables, const QList<DemoPerson>& people,
                             QTextStream& out, QTextStream& err);
