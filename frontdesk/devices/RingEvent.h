#pragma once
// Event texts of the LG U+ internet-telephone lines.
//
// Each event of a line control comes as one text of fields "KEY:value" separated
// by '|', for example "ISDIAL:0|CALLERID:0212345678|CHANNEL:SIP/123". A field's
// key is the text before its first colon (blanks around it ignored), its value
// everything after that colon. Empty pieces (extra bars, a trailing bar) and pieces
// without a colon are skipped; every field is read, however many there are.
//
// A ring event records a call only when it is well formed and announces an incoming
// call: ISDIAL is "0" and a CALLERID field is present. An empty CALLERID is a call
// that came without the caller's number. Anything else records nothing:
// - no ISDIAL field, or ISDIAL other than "0" (an outgoing call, a malformed value):
//   not an incoming call;
// - ISDIAL "0" without a CALLERID field, a key given twice with different values, or
//   a number with control characters or characters that CP949 cannot hold:
//   malformed.

#include <QList>
#include <QString>

struct EventField {
  QString key;    // trimmed
  QString value;  // as sent
};

// The fields of an event text, in their order.
QList<EventField> SplitEventText(const QString& text);

struct RingEvent {
  enum class Kind { Incoming, NotIncoming, Malformed };
  Kind kind = Kind::Malformed;
  QString isDial;    // the ISDIAL value, trimmed ("0" for an incoming call)
  QString callerId;  // the CALLERID value, trimmed (Incoming only; may be empty)
  QString problem;   // what made the event malformed (for the log), empty otherwise
};

RingEvent ParseRingEvent(const QString& text);

