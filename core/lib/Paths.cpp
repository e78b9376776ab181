#include "core/lib/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dirent.h>

#include <cstring>

namespace paths {
namespace {
QString& overrideFolder() {
  static QString folder;
  return folder;
}

QString stripTrailingSlash(QString p) {
  while (p.size() > 1 && p.endsWith('/')) p.chop(1);
  return p;
}

// Finds the entry of dir whose name equals name without regard to case;
// an exact match wins over a case-insensitive one.
QString matchEntry(const QString& dir, const QString& name) {
  if (name == "." || name == "..") return name;
  return firstEntry(dir.isEmpty() ? QStringLiteral("/") : dir, {name});
}
}  // namespace

QString programFolder() {
  if (!overrideFolder().isEmpty()) return overrideFolder();
  const QByteArray env = qgetenv("QUORVELA_HOME");
  if (!env.isEmpty()) return stripTrailingSlash(QDir::cleanPath(QString::fromLocal8Bit(env)));
  if (QCoreApplication::instance()) return stripTrailingSlash(QCoreApplication::applicationDirPath());
  return stripTrailingSlash(QDir::currentPath());
}

void setProgramFolder(const QString& folder) { overrideFolder() = stripTrailingSlash(folder); }

QString fromStoredFolder(const QString& stored) {
  QString p = stored.trimmed();
  p.replace('\\', '/');
  return stripTrailingSlash(p);
}

QString firstEntry(const QString& dir, const QStringList& names) {
  const QDir d(dir);
  // For each name from the first one not there as spelled: the first in code order of
  // the entries that match it. The folder's names are read once, neither sorted nor
  // kept (a memo folder may hold thousands).
  QStringList matches;
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (QFileInfo::exists(d.filePath(names[i]))) return names[i];
    if (matches.isEmpty()) {
      matches.resize(names.size());
      if (DIR* folder = ::opendir(QFile::encodeName(d.path()).constData())) {
        while (const dirent* e = ::readdir(folder)) {
          if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
          const QString entry = QFile::decodeName(e->d_name);
          for (qsizetype j = i; j < names.size(); ++j)
            if (entry.compare(names[j], Qt::CaseInsensitive) == 0 && (matches[j].isNull() || entry < matches[j]))
              matches[j] = entry;
        }
        ::closedir(folder);
      }
    }
    if (!matches[i].isNull()) return matches[i];
  }
  return {};
}

QString resolvePath(const QString& base, const QString& relative, bool createFolders) {
  QString rel = relative;
  rel.replace('\\', '/');
  QString current;
  if (rel.startsWith('/')) {
    current = QStringLiteral("/");
  } else if (rel.size() >= 2 && rel[1] == ':' && rel[0].isLetter()) {
    rel = rel.mid(2);  // a drive letter has no meaning here: resolve from the root
    current = QStringLiteral("/");
  } else {
    current = stripTrailingSlash(base.isEmpty() ? QDir::currentPath() : fromStoredFolder(base));
  }
  const QStringList parts = rel.split('/', Qt::SkipEmptyParts);
  bool exists = QFileInfo(current).isDir();
  for (int i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    QString name = part;
    if (exists) {
      QString found = matchEntry(current, part);
      if (found.isEmpty()) exists = false; else name = found;
    }
    QString next = current == "/" ? "/" + name : current + "/" + name;
    if (!exists && createFolders && i + 1 < parts.size()) {
      QDir().mkpath(next);
      exists = QFileInfo(next).isDir();
    }
    current = next;
  }
  return current;
}

bool ensureFolder(const QString& folder) {
  if (QFileInfo(folder).isDir()) return true;
  return QDir().mkpath(folder);
}

}  // namespace paths
