#pragma once
// The records of the call log KVCIDT.DBF: finding a call or message by its serial,
// and writing one new record. Live calls reach the log through the window's
// RecordCall (CallRecorder.h: number filters, caller lookup, known serials); the
// telephone services' text messages and fetched missed calls are written here
// directly. Both use these two functions, so that a serial is checked one way and a
// record is written one way.

#include "core/data/DataSet.h"
#include "frontdesk/calllog/CallerLib.h"

#include <QString>

// The record number of the call or message whose serial is given (tag CIDSNUM);
// 0 when the log holds none. An empty serial is never found. The cursor is left on
// the record found. Throws xbase::Error.
quint32 FindCallSerial(DataSet& callLog, const QString& serial);

struct ServiceRecord {
  QString dateTime;   // "YYYY.MM.DD HH:MM" (seconds after it are ignored)
  QString number;     // as received, trimmed (CIDDATA)
  TCallerData caller; // CIDSERI, CIDNAME, CIDADDR, CIDMODE
  QString line;       // CIDLINE
  QString memo;       // CIDMEMO
  QString lateFlag;   // CIDBUFF: "" or "B"
  QString state;      // CIDSTAT: "T" call, "S" text message
  QString serial;     // CIDSNUM
  QString telephone;  // CIDTELE; empty: FormatPhoneNumber(number)
};

// CIDADDR of a caller: Address1 trimmed + " " + Address2 trimmed.
QString CallerAddress(const TCallerData& caller);

// Appends the record and commits it; returns its record number. Throws the
// engine's error (std::exception) with its message; a failed append leaves no
// record behind and no lock held.
quint32 AppendServiceRecord(DataSet& callLog, const ServiceRecord& record);
