#pragma once
// Writing the records of the telephone services' text messages and fetched missed
// calls into the call log KVCIDT.DBF. Live calls go through the window's
// RecordCall (CallRecorder.h); these records skip its number filters.

#include "core/data/DataSet.h"
#include "frontdesk/CallerLib.h"

#include <QString>

// The record number of the call or message whose serial is given (tag CIDSNUM);
// 0 when the log holds none. An empty serial is never found. Throws xbase::Error.
quint32 FindCallSerial(DataSet& callLog, const QString& serial);

struct ServiceRecord {
  QString dateTime;   // "YYYY.MM.DD HH:MM"
  QString number;     // as received, trimmed (CIDDATA); CIDTELE is its formatted form
  TCallerData caller; // CIDSERI, CIDNAME, CIDADDR, CIDMODE
  QString line;       // CIDLINE
  QString memo;       // CIDMEMO
  QString lateFlag;   // CIDBUFF: "" or "B"
  QString state;      // CIDSTAT: "T" call, "S" text message
  QString serial;     // CIDSNUM
};

// CIDADDR of a caller: Address1 trimmed + " " + Address2 trimmed.
QString CallerAddress(const TCallerData& caller);

// Appends the record and commits it; returns its record number. Throws xbase::Error
// with the engine's message; a failed append leaves no record behind.
quint32 AppendServiceRecord(DataSet& callLog, const ServiceRecord& record);
