#include "core/data/EventLog.h"

#include "core/lib/Clock.h"
#include "core/lib/Settings.h"

void AppendEventLog(const QString& kind, const QString& action, const QString& number, const QString& newNumber,
                    DataSet& eventLog) {
  xbase::Cursor& cursor = eventLog.cursor();
  const QDateTime now = appclock::get().now();
  const QString user = ReadUserId();
  cursor.append();  // a blank record, locked
  try {
    eventLog.setText("KVEVENT01", now.toString(QStringLiteral("yyyy.MM.dd")));
    eventLog.setText("KVEVENT02", now.toString(QStringLiteral("HH:mm")));
    eventLog.setText("KVEVENT03", kind);
    eventLog.setText("KVEVENT04", action);
    eventLog.setText("KVEVENT05", number);
    eventLog.setText("KVEVENT06", newNumber);
    eventLog.setText("KVEVENT07", user);
    cursor.unlockRecord();
    cursor.commit();
  } catch (...) {
    // Leave no blank record behind.
    try {
      cursor.cancel();
      cursor.remove();
      cursor.unlockRecord();
    } catch (...) {
    }
    throw;
  }
}
