// site_number_probe change FOLDER OLD NEW
//   Changes site OLD (as typed) to NEW through the number change with the site
//   carrier, as the site ledger's "현장번호변경[F2]" does after its dialog; prints
//   "changed" or the outcome's message on one line. Exit 0 when it was changed, 3
//   when refused or put back.

#include "core/data/NumberChange.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "engine/xbase/Cursor.h"
#include "staffing/SiteNumberChange.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5 || args[1] != QLatin1String("change")) {
    std::fprintf(stderr, "usage: site_number_probe change FOLDER OLD NEW\n");
    return 2;
  }
  try {
    const QString folder = args[2];
    DataSet sites, events;
    OpenSiteTable(folder, sites, true);
    OpenEventLogTable(folder, events, true);
    const QString old = ManagementNumber(args[3]);
    if (!sites.cursor().seek(old.toStdString(), false)) {
      std::printf("missing\n");
      return 3;
    }
    SiteCarryOptions options;
    options.dataFolder = folder;
    options.lockTimeoutMs = 5000;
    SiteNumberCarrier carrier(options);
    TLibProcChange p;
    p.Table = &sites;
    p.EventTable = &events;
    p.NumberField = QStringLiteral("KVM05");
    p.OnChanged = [&carrier](const QString& o, const QString& n) { return carrier.Carry(o, n); };
    const NumberChangeResult r = ApplyNumberChange(p, {sites.cursor().recno(), old, {}, args[4], {}});
    if (r.outcome == NumberChangeOutcome::Changed) {
      std::printf("changed\n");
      return 0;
    }
    std::printf("%s\n", r.message.simplified().toUtf8().constData());
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
