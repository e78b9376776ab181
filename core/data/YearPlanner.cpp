#include "core/data/YearPlanner.h"

#include "core/data/OpenRule.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Paths.h"

#include <QFile>
#include <QFileInfo>

bool CreateYearPlannerTable(const QString& path) {
  try {
    // The fields are the same for every year.
    auto created = xbase::Table::create(QFile::encodeName(path).toStdString(), catalog::yearPlannerTable(0).fields);
    created->flush();
    return true;
  } catch (const xbase::Error&) {
    return false;
  }
}

bool YearPlannerTableExists(const QString& folder, int year) {
  const QString name = QString::fromStdString(catalog::yearPlannerTable(year).fileName);
  return QFileInfo(paths::resolvePath(folder, QStringLiteral("TIME\\") + name)).isFile();
}

void OpenYearPlannerTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild, int year) {
  table.close();
  const QString time = paths::resolvePath(folder, "TIME");
  if (!paths::ensureFolder(time))
    throw xbase::Error(xbase::Error::Kind::Io,
                       QStringLiteral("일정표 폴더를 만들 수 없습니다: %1").arg(time).toStdString());
  const xbase::TableDef def = catalog::yearPlannerTable(year);
  const QString name = QString::fromStdString(def.fileName);
  const QString path = paths::resolvePath(time, name);
  // Another workstation may create the same year at the same moment: when the
  // creation is refused but the file is there, it is simply opened.
  if (!QFileInfo(path).isFile() && !CreateYearPlannerTable(path) && !QFileInfo(path).isFile())
    throw xbase::Error(xbase::Error::Kind::Io,
                       QStringLiteral("%1년 일정표 테이블을 만들 수 없습니다: %2").arg(year).arg(path).toStdString());
  openrule::Options options;
  options.commitFull = commitFull;
  options.rebuild = rebuild;
  openrule::open(time, table, def, options);
}
