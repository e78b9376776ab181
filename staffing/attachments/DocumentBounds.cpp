#include "staffing/attachments/DocumentBounds.h"

#include "core/lib/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace docs {

namespace {

// Folders the program keeps in the data folder and the program folder.
const QStringList& programFolderNames() {
  static const QStringList names = {QStringLiteral("LOG"),    QStringLiteral("MEMO"),   QStringLiteral("TIME"),
                                    QStringLiteral("SYS"),    QStringLiteral("BILL"),   QStringLiteral("DOCPAY"),
                                    QStringLiteral("IMAGE"),  QStringLiteral("DOC"),    QStringLiteral("ZIPCODE")};
  return names;
}

// Kinds of the program's tables, indexes, memos and settings, and of other DBF
// programs' indexes and memos.
const QStringList& programFileKinds() {
  static const QStringList kinds = {QStringLiteral("dbf"), QStringLiteral("dbt"), QStringLiteral("nsx"),
                                    QStringLiteral("new"), QStringLiteral("ini"), QStringLiteral("ntx"),
                                    QStringLiteral("cdx"), QStringLiteral("mdx"), QStringLiteral("ndx"),
                                    QStringLiteral("fpt"), QStringLiteral("idx")};
  return kinds;
}

// Folders of the system: never a place of documents.
const QStringList& systemFolders() {
  static const QStringList folders = {
      QStringLiteral("/etc"),     QStringLiteral("/proc"),      QStringLiteral("/sys"),      QStringLiteral("/dev"),
      QStringLiteral("/boot"),    QStringLiteral("/bin"),       QStringLiteral("/sbin"),     QStringLiteral("/lib"),
      QStringLiteral("/lib32"),   QStringLiteral("/lib64"),     QStringLiteral("/libx32"),   QStringLiteral("/usr"),
      QStringLiteral("/run"),     QStringLiteral("/root"),      QStringLiteral("/var/lib"),  QStringLiteral("/var/log"),
      QStringLiteral("/var/run"), QStringLiteral("/var/cache"), QStringLiteral("/var/spool"), QStringLiteral("/var/mail"),
      QStringLiteral("/snap")};
  return folders;
}

// The folder as it is on disk (links followed), else as written, cleaned.
QString real(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool within(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  if (folder == QLatin1String("/")) return true;
  return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QStringList roots(const QString& dataFolder) {
  QStringList r;
  const QString data = paths::fromStoredFolder(dataFolder.trimmed());
  if (!data.isEmpty()) r << real(data);
  r << real(paths::programFolder());
  return r;
}

QString refusedFolder(const QString& folder) {
  return QStringLiteral("프로그램이 쓰는 폴더라 문서 폴더로 쓸 수 없습니다.\n%1").arg(QDir::toNativeSeparators(folder));
}

// DocumentFolderRefusal over the roots already found.
QString folderRefusal(const QString& folder, const QStringList& rs) {
  const QString f = real(paths::fromStoredFolder(folder.trimmed()));
  for (const QString& root : rs) {
    if (f == root) return {};  // the data folder itself (its program files are refused one by one)
    // A folder of the program's, in any letter case (every path is resolved so).
    if (within(f, root) && root != QLatin1String("/")) {
      const QString first = f.mid(root.size() + 1).section(QLatin1Char('/'), 0, 0);
      if (programFolderNames().contains(first.toUpper())) return refusedFolder(folder);
    }
  }
  for (const QString& root : rs)
    if (within(f, root)) return {};  // a folder of the data folder (DOCRUN and the like)
  if (f == QLatin1String("/")) return refusedFolder(folder);
  for (const QString& system : systemFolders())
    if (within(f, system)) return refusedFolder(folder);
  for (const QString& part : f.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (part.startsWith(QLatin1Char('.'))) return refusedFolder(folder);
  return {};
}

}  // namespace

QString DocumentFolderRefusal(const QString& dataFolder, const QString& folder) {
  return folderRefusal(folder, roots(dataFolder));
}

QString DocumentFileRefusal(const QString& dataFolder, const QString& path) {
  const QFileInfo info(path);
  const QString folder = real(info.absolutePath());
  const QString file = real(path);
  const QString refused =
      QStringLiteral("프로그램이 쓰는 파일이라 문서로 다룰 수 없습니다.\n%1").arg(QDir::toNativeSeparators(path));
  // A link that leads out of its folder is not a file of the folder.
  if (info.exists() && QFileInfo(file).absolutePath() != folder) return refused;
  const QStringList rs = roots(dataFolder);
  if (!folderRefusal(folder, rs).isEmpty()) return refused;
  for (const QString& root : rs) {
    if (folder != root) continue;
    const QString name = QFileInfo(file).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && programFileKinds().contains(name.mid(dot + 1).toLower())) return refused;
    if (programFolderNames().contains(name.toUpper())) return refused;
  }
  return {};
}

}  // namespace docs
