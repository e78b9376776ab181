/*
 * Runs the demo writers one after another and merges their results into one flag. AddDemoOffice
 * goes first because its report, with the people and counts, is handed to the steps after it.
 * Failures gathered in that report are printed together; the last three writers print their own.
 */
#include "tools/datafolder/DemoFolder.h"

#include "tools/datafolder/DemoCashReceipts.h"
#include "tools/datafolder/DemoConsultations.h"
#include "tools/datafolder/DemoOffice.h"
#include "tools/datafolder/DemoOrderHistory.h"
#include "tools/datafolder/DemoSiteHistory.h"
#include "tools/datafolder/DemoSiteLedger.h"
#include "tools/datafolder/DemoSiteTeamRecords.h"
#include "tools/datafolder/DemoSmsTemplates.h"
#include "tools/datafolder/DemoTaxDocuments.h"

#include <QTextStream>

bool AddDemoFolder(const QString& folder, const QStringList& created, bool tablesExisted, QTextStream& out,
                   QTextStream& err) {
  bool ok = true;
  DemoReport d = AddDemoOffice(folder, created);
  AddDemoSiteHistory(folder, created, d);
  AddDemoOrderHistory(folder, created, d);
  AddDemoSiteLedger(folder, created, d);
  d.failed << AddDemoSiteTeamRecords(folder, d);
  // The call stands left of && here and below, so a step still runs when an earlier one has
  // failed.
  ok = AddDemoSmsTemplates(folder, created, err) && ok;
  out << "demo     " << d.sites << " sites, " << d.teams << " teams, " << d.members << " members\n";
  if (tablesExisted) out << "demo     tables that existed before were not filled\n";
  for (const QString& line : d.failed) err << "failed   " << line << "\n";
  ok = ok && d.failed.isEmpty();
  ok = ReportDemoConsultations(folder, created, d.people, out, err) && ok;
  ok = ReportDemoTaxDocuments(folder, created, out, err) && ok;
  ok = ReportDemoCashReceipts(folder, created, out, err) && ok;
  return ok;
}
