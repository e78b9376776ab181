#include "tools/datafolder/DataFolderCreator.h"

#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "engine/xbase/ShareMount.h"
#include "engine/xbase/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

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

// Why tables cannot be shared in the folder (a share mounted with an option that gives
// sharing up, such as nobrl); empty when they can.
QString unsharableWhy(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  const std::string why = xbase::sharemount::unsafeOptionOf(fd);
  ::close(fd);
  return QString::fromStdString(why);
}

}  // namespace

DataFolderReport CreateDataFolder(const QString& folder) {
  DataFolderReport report;
  if (!paths::ensureFolder(folder)) {
    report.failed << QStringLiteral("%1: 폴더를 만들 수 없습니다").arg(folder);
    return report;
  }
  // Tables the program would refuse to open are not made: one line says why, and
  // nothing is left behind.
  if (const QString why = unsharableWhy(folder); !why.isEmpty()) {
    report.failed << QStringLiteral("%1: 데이터 폴더가 있는 공유 폴더가 %2. 공유 폴더를 이 옵션 없이 다시 연결한 뒤 만드십시오.")
                         .arg(folder, why);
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
      QFile::remove(path);  // not there before: no half-made table stays
      report.failed << QStringLiteral("%1: %2").arg(name, QString::fromStdString(e.what()));
    }
  }
  installPrintForms(folder, report);
  return report;
}
