#include "frontdesk/devices/RingEvent.h"

#include "core/lib/Cp949.h"

namespace {

bool sameKey(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A value that can go into the call log as it is: no control characters, no
// replacement characters of a failed decoding, nothing CP949 cannot hold.
bool storableValue(const QString& value) {
  for (QChar c : value)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::ReplacementCharacter) return false;
  return cp949::canEncode(value);
}

// The one value of key; problem set when it is given twice with different values.
bool fieldValue(const QList<EventField>& fields, const char* key, QString& value, QString& problem) {
  bool found = false;
  for (const EventField& f : fields) {
    if (!sameKey(f.key, key)) continue;
    const QString v = f.value.trimmed();
    if (found && v != value) {
      problem = QStringLiteral("%1 given twice with different values").arg(QLatin1String(key));
      return true;
    }
    value = v;
    found = true;
  }
  return found;
}

}  // namespace

QList<EventField> SplitEventText(const QString& text) {
  QList<EventField> fields;
  for (const QString& piece : text.split(QLatin1Char('|'))) {
    const qsizetype colon = piece.indexOf(QLatin1Char(':'));
    if (colon < 0) continue;
    EventField f{piece.left(colon).trimmed(), piece.mid(colon + 1)};
    if (f.key.isEmpty()) continue;
    fields.push_back(std::move(f));
  }
  return fields;
}

RingEvent ParseRingEvent(const QString& text) {
  RingEvent ev;
  const QList<EventField> fields = SplitEventText(text);
  QString problem;
  const bool hasDial = fieldValue(fields, "ISDIAL", ev.isDial, problem);
  QString number;
  const bool hasCaller = fieldValue(fields, "CALLERID", number, problem);
  if (!problem.isEmpty()) {
    ev.problem = problem;
    return ev;
  }
  if (!hasDial || ev.isDial != QLatin1String("0")) {
    ev.kind = RingEvent::Kind::NotIncoming;
    return ev;
  }
  if (!hasCaller) {
    ev.problem = QStringLiteral("incoming call without CALLERID");
    return ev;
  }
  if (!storableValue(number)) {
    ev.problem = QStringLiteral("CALLERID with characters that cannot be stored");
    return ev;
  }
  ev.kind = RingEvent::Kind::Incoming;
  ev.callerId = number;
  return ev;
}

