#include "tools/datafolder/DataFolderCreator.h"

#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Writes the shipped print forms into sys\ of the folder, leaving existing ones alone.
void installPrintForms(const QString& folder, DataFolderReport& report) {
  const QDir forms(QStringLiteral(":/printforms"));
  for (const QString& name : forms.entryList(QDir::Files, QDir::Name)) {
    const QString shown = QStringLiteral("sys/") + name;
    const QString path = paths::resolvePath(folder, QStringLiteral("sys\\") + name);
    if (QFileInfo::exists(path)) {
      report.skipped << shown;
      continue;
    }
    QFile source(forms.filePath(name));
    QSaveFile out(path);
    if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(cp949::encode(QString::fromUtf8(source.readAll()))) < 0 || !out.flush() || !out.commit()) {
      report.failed << QStringLiteral("%1: %2").arg(shown, out.errorString());
      continue;
    }
    report.created << shown;
  }
}

}  // namespace

DataFolderReport CreateDataFolder(const QString& folder) {
  DataFolderReport report;
  if (!paths::ensureFolder(folder)) {
    report.failed << QStringLiteral("%1: 폴더를 만들 수 없습니다").arg(folder);
    return report;
  }
  for (const char* sub : {"LOG", "sys", "Image", "MEMO", "DOCRUN", "TIME"}) {
    const QString path = paths::resolvePath(folder, QLatin1String(sub));
    if (!paths::ensureFolder(path)) report.failed << QStringLiteral("%1: 폴더를 만들 수 없습니다").arg(path);
  }
  for (const catalog::TableEntry& entry : catalog::allTables()) {
    const bool inData = entry.location == catalog::Location::Data || entry.def.fileName == "POSTCODE.DBF";
    if (!inData) continue;
    const QString name = QString::fromStdString(entry.def.fileName);
    const QString path = paths::resolvePath(folder, name);
    if (QFileInfo::exists(path)) {
      report.skipped << name;
      continue;
    }
    try {
      auto table = xbase::Table::create(QFile::encodeName(path).toStdString(), entry.def.fields);
      table->flush();
      report.created << name;
    } catch (const xbase::Error& e) {
      report.failed << QStringLiteral("%1: %2").arg(name, QString::fromStdString(e.what()));
    }
  }
  installPrintForms(folder, report);
  return report;
}
