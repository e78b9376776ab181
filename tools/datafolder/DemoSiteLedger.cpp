/*
 * Writes transfer accounts for the first few sites, then a monthly bill table and a daily payment
 * table covering all of them. The accounts go through the opened KVCMS.DBF, while the other two
 * are created from scratch by writeFile, which needs just a path and the name of the site number
 * field. The site list comes from the report, so the sites have to exist first.
 */
#include "tools/datafolder/DemoSiteLedger.h"

#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <QDate>
#include <QFileInfo>

namespace {

// A bill or payment table as the CMS module writes it: the site number first.
void writeFile(const QString& path, const char* field, const QList<DemoPerson>& sites) {
  // Keeps a table from an earlier run, with its rows, instead of creating it over again.
  if (QFileInfo::exists(path)) return;
  auto t = xbase::Table::create(path.toStdString(), {{field, xbase::FieldType::Character, 10, 0},
                                                     {"AMOUNT", xbase::FieldType::Numeric, 12, 0}});
  xbase::Cursor c(t);
  int i = 0;
  for (const DemoPerson& p : sites) {
    c.append();
    c.setString(field, cp949::encode(p.number).toStdString());
    // Seven amounts in turn, from 110000 to 143000 in steps of 5500; the eighth site starts again
    // at 110000.
    c.setNumber("AMOUNT", 110000 + 5500 * (i++ % 7));
    c.unlockRecord();
  }
}

}  // namespace

void AddDemoSiteLedger(const QString& folder, const QStringList& tables, DemoReport& report) {
  if (!tables.contains(QLatin1String("KVCMS.DBF"))) return;
  QList<DemoPerson> sites;
  for (const DemoPerson& p : report.people)
    if (p.kind == QLatin1String("S")) sites << p;
  if (sites.isEmpty()) return;
  try {
    DataSet cms;
    OpenCmsAccountTable(folder, cms, false);
    // Stops early when there are fewer than three sites.
    for (int i = 0; i < sites.size() && i < 3; ++i) {
      cms.cursor().append();
      cms.setText("KVCMS01", sites[i].number);
      cms.setText("KVCMS02", sites[i].name);
      cms.setText("KVCMS21", i == 0 ? QStringLiteral("승인완료") : QStringLiteral("해지완료"));
      cms.cursor().unlockRecord();
    }
    cms.cursor().commit();
    const QDate today = appclock::get().today();
    writeFile(paths::resolvePath(folder, QStringLiteral("BILL\\B%1.DBF").arg(today.toString("yyyyMM")), true), "BCMS01",
              sites);
    writeFile(paths::resolvePath(folder, QStringLiteral("DocPay\\P%1.DBF").arg(today.toString("yyyyMMdd")), true),
              "DPAY01", sites);
  } catch (const std::exception& e) {
    report.failed << QStringLiteral("KVCMS.DBF: ") + QString::fromUtf8(e.what());
  }
}
