/*
 * Hands an address to the desktop's browser, and tells by strict parsing whether a text is an http
 * or https address with a host.
 */
#include "platform/WebPageOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopWebPageOpener::open(const QString& url) {
  return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

bool IsWebAddress(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}
