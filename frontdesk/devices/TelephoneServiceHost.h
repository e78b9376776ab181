#pragma once
// What the telephone companies' caller-ID services (TelephoneServices.h) need of
// the caller-ID log window TFormKVCallerMain, which implements this.

#include "core/data/DataSet.h"
#include "frontdesk/calllog/CallerLib.h"

#include <QString>

// A text message just written to the call log, for the window's grid and panes.
struct RecordedMessage {
  quint32 recno = 0;    // its record in KVCIDT.DBF
  QString dateTime;     // "YYYY.MM.DD HH:MM"
  QString number;       // as received, trimmed (CIDDATA)
  QString telephone;    // FormatPhoneNumber(number) (CIDTELE)
  QString line;         // CIDLINE
  QString serial;       // CIDSNUM
  QString description;  // CIDMEMO: " 고 객 명: " + name + CR LF + CR LF + message
  TCallerData caller;   // the caller found (CIDSERI, CIDNAME, CIDMODE)
  QString address;      // CIDADDR
};

class TelephoneServiceHost {
 public:
  virtual ~TelephoneServiceHost() = default;

  // The window's RecordCall, with the signature of CallerDeviceHost::RecordCall.
  // The services pass port 0, line index 0, the line text, "YYYY.MM.DD HH:MM", the
  // number, the late flag ("" or "B") and the serial ("q" + the service's sequence
  // number, or empty).
  virtual void RecordCall(int port, int lineIndex, const QString& lineText, const QString& dateTime,
                          const QString& number, const QString& lateFlag, const QString& serial) = 0;

  // The call-log table (CallLogTable); nullptr or closed: nothing can be written.
  virtual DataSet* callLogTable() = 0;
  // OnLookupCaller; a window without the hook finds nobody (Mode "N").
  virtual void lookupCaller(const QString& number, const QString& areaOption, TCallerData& caller) = 0;
  // ADDNO of the window's settings.
  virtual QString areaCodeOption() const = 0;

  // Busy on/off, with the hourglass cursor, around the recording of a message.
  virtual void setBusy(bool busy) = 0;
  // A text message was appended: the window adds its grid row as for a call it
  // recorded (AddRecordedCall: KnownRecordCount stays as it is, so that the re-read
  // still lists the calls other workstations appended before it, and skips this
  // one). The row shows the record: column 10 empty, 11 "S", 12 the description,
  // column 3 lime green. Then, in turn with the other calls shown, ShowCall("C",
  // description, dateTime, number, "", "S", customer number, kind letter, line,
  // serial, name, telephone, address): the pane shows " 문자수신 : " and nothing
  // pops up.
  virtual void showRecordedMessage(const RecordedMessage& message) = 0;
  // Records were added by a fetch of missed calls and messages: LoadCallLog.
  virtual void reloadCallLog() = 0;

  // The window caption (the KT log-in result is shown there).
  virtual void setWindowCaption(const QString& caption) = 0;
  // Appends lines at the end of the pane MemoCID_L.
  virtual void addServiceLogLine(const QString& line) = 0;
};
