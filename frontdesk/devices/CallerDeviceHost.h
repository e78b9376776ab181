#pragma once
// What the serial caller-ID devices need of the caller-ID log window.
//
// TFormKVCallerMain implements this: the parsers hand it every call they read and
// the status messages of the devices; OpenDevices writes its port messages into the
// pane MemoCID_L through it.

#include <QString>
#include <QStringList>

class CallerDeviceHost {
 public:
  virtual ~CallerDeviceHost() = default;

  // Records one call (the window's RecordCall). The date-time text is
  // "YYYY.MM.DD HH:MM", the late flag "" or "B"; the devices always pass an empty
  // line text and an empty serial.
  virtual void RecordCall(int port, int lineIndex, const QString& lineText,
                          const QString& dateTime, const QString& number,
                          const QString& lateFlag, const QString& serial) = 0;

  // The pane MemoCID_L: emptied, lines appended at its end, its tab brought to front.
  virtual void clearDeviceLog() = 0;
  virtual void addDeviceLogLines(const QStringList& lines) = 0;
  virtual void showDeviceLogTab() = 0;
};

// The [SET] settings of LOG\KVCALLER.INI that the devices use; the window reads them
// (LoadCallerSettings) and hands them over.
struct CallerDeviceSettings {
  QString model = QStringLiteral("3");      // CIDIS
  bool portUsed[5] = {true, false, false, false, false};   // CIDP1 ... CIDP5 "Y"
  bool mosOn = false;                       // MOSON "Y": model 7 stamps live calls with the PC's time
};
