/*
 * Splits the path into folder and mask, lets QDir find and sort the matches, and turns each into a
 * fixed-width entry.
 */
#include "core/lib/Directory.h"

#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

aDirectory ReadDirectory(const QString& pathMask) {
  aDirectory out;
  // The later of the two separators counts: "DOC\*.TXT" is cut at 3 into "DOC\" and "*.TXT";
  // without a separator the whole text is the mask.
  const qsizetype cut = qMax(pathMask.lastIndexOf(QLatin1Char('\\')), pathMask.lastIndexOf(QLatin1Char('/')));
  const QString folderPart = cut >= 0 ? pathMask.left(cut + 1) : QString();
  QString mask = pathMask.mid(cut + 1);
  // QDir would match "*.*" only against names with a dot.
  if (mask.isEmpty() || mask == QLatin1String("*.*")) mask = QStringLiteral("*");

  const QString folder = folderPart.isEmpty()
                             ? paths::programFolder()
                             : paths::resolvePath(paths::programFolder(), folderPart);
  QDir dir(folder);
  if (!dir.exists()) return out;
  const QFileInfoList infos =
      dir.entryInfoList({mask}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& fi : infos) {
    const bool isDir = fi.isDir();
    const qint64 size = isDir ? 0 : fi.size();
    // Folders report size 0 as well, so they are exempted.
    if (!isDir && size == 0) continue;
    const QDateTime written = fi.lastModified().toLocalTime();
    out.push_back({PadRight(fi.fileName(), 32), size, written.toString(QStringLiteral("yyyy.MM.dd")),
                   written.toString(QStringLiteral("HH:mm")), isDir ? QLatin1Char('D') : QLatin1Char('F')});
  }
  return out;
}
