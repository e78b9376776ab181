#pragma once
// Sample calls for the demo office: about 13 months of calls up to yesterday, from
// the demo's sites, teams and members and from numbers nobody knows, in the older
// call log KVCID.DBF, so the all-calls window, the yearly totals and a customer's
// history have something to show. The current log KVCIDT.DBF is left empty: the
// caller-ID log window starts with the calls that arrive. Only a log created in
// this run is filled. The same calls for the same day (fixed seed; "today" from the
// clock source).

#include "tools/datafolder/DemoOffice.h"

#include <QString>
#include <QStringList>

void AddDemoCallHistory(const QString& folder, const QStringList& tables, DemoReport& report);
