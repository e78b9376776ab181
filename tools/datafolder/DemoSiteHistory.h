#pragma once
// Sample order history of the demo office's sites (PJSS.DBF): a few orders of each
// site over the last months, so the site register shows rows below a site. Only a
// history table created in this run is filled. The same rows for the same day (fixed
// seed; "today" from the clock source).

#include "tools/datafolder/DemoOffice.h"

#include <QString>
#include <QStringList>

void AddDemoSiteHistory(const QString& folder, const QStringList& tables, DemoReport& report);
