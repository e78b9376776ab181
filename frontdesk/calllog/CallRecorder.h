#pragma once
// The table work of recording one call in the call log KVCIDT.DBF, apart from the
// window: finding an existing call by its serial, naming the line, the number
// filters, the caller lookup and the new record. The caller-ID log window
// (KVCallerMain.h) adds the grid row and shows the call.
//
// Never throws: every engine failure, and a lookup hook that throws, comes back in
// the result with its message, so that the call is never lost without a word.

#include "core/data/DataSet.h"
#include "frontdesk/calllog/CallerLib.h"
#include "frontdesk/settings/CallerSettings.h"

#include <QString>

// One call as a call source hands it over.
struct CallInput {
  int port = 0;
  int lineIndex = 0;
  QString lineText;
  QString dateTime;  // "YYYY.MM.DD HH:MM", possibly with seconds
  QString number;
  QString lateFlag;  // "" live, "B" delivered late
  QString serial;    // empty: the call has no serial of its own
};

struct CallRecordResult {
  enum class Outcome {
    Recorded,         // a new record was written (recno)
    LateFlagUpdated,  // the serial was known: only CIDBUFF of that record changed (recno)
    Stopped,          // NOBAL/NOLEN: nothing recorded, nothing to show
    Failed,           // the table could not be written: error tells why
  };
  Outcome outcome = Outcome::Failed;
  quint32 recno = 0;
  QString number;     // the number as recorded (trimmed)
  QString telephone;  // CIDTELE: the number formatted, or "발신자표시제한"
  QString line;       // the line name
  QString serial;
  TCallerData caller;
  QString address;      // CIDADDR
  QString error;        // the engine's message when Failed
  QString lookupError;  // the lookup hook failed: its message (the call was still recorded)
};

// "c" + now "YYMMDD-HHMMSSZZZ-" + a random number below 99999 in five digits: 23
// characters. Clock and random numbers from appclock.
QString NewCallSerial();

// The number as received, trimmed, with control characters removed.
QString CleanCallNumber(const QString& number);

// CIDMEMO of the table's current record (the memo text, CP949 decoded).
QString CallMemoText(DataSet& table);

// Records the call in table (the open KVCIDT.DBF; nullptr or closed gives Failed).
// An empty lookup hook finds nobody.
CallRecordResult RecordCallInTable(DataSet* table, const CallerSettings& settings, const CallInput& call,
                                   const LookupCallerHook& lookup);
