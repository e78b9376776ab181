/*
 * Builds the filter texts by plain joining; titles and extensions go in unchanged.
 */
#include "core/lib/FileFilter.h"

QString FileFilter(const QString& title, const QStringList& extensions) {
  QStringList patterns;
  for (const QString& e : extensions) patterns << QStringLiteral("*.") + e;
  return title + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString FileFilters(const QStringList& filters) { return filters.join(QStringLiteral(";;")); }

// A bare "*" also shows names without a dot.
QString AllFilesFilter() { return QStringLiteral("모든 파일 (*)"); }
