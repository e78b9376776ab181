#pragma once
// A few saved SMS messages (KVSMS.DBF) for the demo: greetings, notices and texts
// decorated with symbols, in groups and without one.

#include <QString>
#include <QStringList>
#include <QTextStream>

// Fills KVSMS.DBF when it was created in this run (named in tables). A failure is
// written to err ("failed   KVSMS.DBF: <reason>") and gives false.
bool AddDemoSmsTemplates(const QString& folder, const QStringList& tables, QTextStream& err);
