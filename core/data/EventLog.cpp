/*
 * Fills one change-log record inside WriteNewRecord(); the clock is read once, before the append,
 * so that date and time belong to the same moment even when midnight passes between the two
 * fields.
 */
#include "core/data/EventLog.h"

#include "core/data/LockedWrite.h"
#include "core/lib/Clock.h"
#include "core/lib/Settings.h"

void AppendEventLog(const QString& kind, const QString& action, const QString& number, const QString& newNumber,
                    DataSet& eventLog) {
  xbase::Cursor& cursor = eventLog.cursor();
  const QDateTime now = appclock::get().now();
  const QString user = ReadUserId();
  WriteNewRecord(cursor, [&] {  // written whole, or nothing of it
    eventLog.setText("KVEVENT01", now.toString(QStringLiteral("yyyy.MM.dd")));
    eventLog.setText("KVEVENT02", now.toString(QStringLiteral("HH:mm")));
    eventLog.setText("KVEVENT03", kind);
    eventLog.setText("KVEVENT04", action);
    eventLog.setText("KVEVENT05", number);
    eventLog.setText("KVEVENT06", newNumber);
    eventLog.setText("KVEVENT07", user);
  });
}
