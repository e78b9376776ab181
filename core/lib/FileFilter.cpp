#include "core/lib/FileFilter.h"

namespace {
QString anyCase(const QString& extension) {
  QString out;
  for (const QChar c : extension) {
    const QChar lower = c.toLower(), upper = c.toUpper();
    if (lower == upper) out += c;
    else out += QLatin1Char('[') + lower + upper + QLatin1Char(']');
  }
  return out;
}
}  // namespace

QString FileFilter(const QString& title, const QStringList& extensions) {
  QStringList patterns;
  for (const QString& e : extensions) patterns << QStringLiteral("*.") + anyCase(e);
  return title + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString FileFilters(const QStringList& filters) { return filters.join(QStringLiteral(";;")); }

QString AllFilesFilter() { return QStringLiteral("모든 파일 (*)"); }
