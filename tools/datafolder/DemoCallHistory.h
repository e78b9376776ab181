#pragma once
// Sample calls for the demo office: about 13 months of calls up to today, from the
// demo's sites, teams and members and from numbers nobody knows. The last two weeks
// are in the current call log KVCIDT.DBF, the calls before them in the older log
// KVCID.DBF, so the all-calls window, the yearly totals and a customer's history
// have something to show. Only logs created in this run are filled. The same calls
// for the same day (fixed seed; "today" from the clock source).

#include "tools/datafolder/DemoOffice.h"

#include <QString>
#include <QStringList>

void AddDemoCallHistory(const QString& folder, const QStringList& tables, DemoReport& report);
