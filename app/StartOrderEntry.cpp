/*
 * Turns the QUORVELA_ORDER environment variable into an entry mode and order number, and opens
 * order entry with them.
 */
#include "app/StartOrderEntry.h"

#include "app/StartupWindows.h"
#include "core/lib/BusinessDay.h"

bool OrderEntryRequest(const QString& text, QString& entryMode, QString& orderNo) {
  // " add " gives "ADD" with no number, "1203" gives "REP" with "1203"; blank text leaves both
  // outputs untouched.
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  if (t.compare(QLatin1String("ADD"), Qt::CaseInsensitive) == 0) {
    entryMode = QStringLiteral("ADD");
    orderNo.clear();
  } else {
    entryMode = QStringLiteral("REP");
    orderNo = t;
  }
  return true;
}

TFormPJOrderData* OpenOrderEntryAtStart(StartupWindows& windows) {
  QString mode, orderNo;
  if (!OrderEntryRequest(qEnvironmentVariable("QUORVELA_ORDER"), mode, orderNo)) return nullptr;
  return windows.openOrderEntry(mode, orderNo, ReadBusinessDay(), QString());
}
