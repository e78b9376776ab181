#pragma once
// Sample automatic-transfer (CMS) data of the demo office's sites, so that the site
// ledger's renumbering has something to carry: a CMS account for the first sites
// (the first "승인완료", which refuses a manual change; the others "해지완료"), a
// bill table <data>\BILL\B<yyyyMM>.DBF and a payment table
// <data>\DocPay\P<yyyyMMdd>.DBF with a row for each site. Only when KVCMS.DBF was
// created in this run; files that exist are left alone.

#include "tools/datafolder/DemoOffice.h"

#include <QString>
#include <QStringList>

void AddDemoSiteLedger(const QString& folder, const QStringList& tables, DemoReport& report);
