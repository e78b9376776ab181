#pragma once
// A caller-ID log window stand-in for the device tests: keeps every call and every
// pane line it is given.
#include <QString>
#include <QStringList>
#include <vector>

#include "frontdesk/devices/CallerDeviceHost.h"

struct RecordedCall {
  int port = 0;
  int line = 0;
  QString lineText, dateTime, number, lateFlag, serial;
};

class FakeCallerHost : public CallerDeviceHost {
 public:
  void RecordCall(int port, int lineIndex, const QString& lineText, const QString& dateTime,
                  const QString& number, const QString& lateFlag, const QString& serial) override {
    calls.push_back({port, lineIndex, lineText, dateTime, number, lateFlag, serial});
  }
  void clearDeviceLog() override {
    pane.clear();
    ++clears;
  }
  void addDeviceLogLines(const QStringList& lines) override { pane += lines; }
  void showDeviceLogTab() override { ++tabShown; }

  // Number of status messages in the pane.
  int statusMessages() const { return int(pane.count(QStringLiteral(" 에서 정상적으로 동작하고 있습니다."))); }

  std::vector<RecordedCall> calls;
  QStringList pane;
  int clears = 0;
  int tabShown = 0;
};
