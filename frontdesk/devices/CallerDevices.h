#pragma once
// The caller-ID boxes on COM1 ... COM5: opening the ports with the settings of the
// chosen model (CIDIS), the messages in the pane MemoCID_L, the status polls and
// the hand-over of every receive event to the model's parser, and the reopening of a
// port whose device went away and came back.
//
// The caller-ID log window owns one CallerDevices, implements CallerDeviceHost,
// hands over the settings it read and fills the two hooks.

#include <QObject>
#include <array>
#include <functional>
#include <memory>

#include "frontdesk/devices/CallerDeviceHost.h"
#include "frontdesk/devices/CallerIdParser.h"
#include "platform/SerialPort.h"

class QTimer;

class CallerDevices : public QObject {
  Q_OBJECT
 public:
  explicit CallerDevices(CallerDeviceHost& host,
                         SerialLinkFactory factory = serialports::systemFactory(),
                         QObject* parent = nullptr);
  ~CallerDevices() override;

  void setSettings(const CallerDeviceSettings& settings) { settings_ = settings; }
  const CallerDeviceSettings& settings() const { return settings_; }

  // Filled by the window: starts the telephone-company services (after the ports
  // are open); rebuilds the grid and shows the last call (OpenDevices with reload).
  std::function<void()> onStartTelephoneServices;
  std::function<void()> onReloadGrid;

  // (Re)opens every used port with the settings of the model, reports each in the
  // pane, starts the telephone services and, with reload, rebuilds the grid.
  void OpenDevices(bool reload);
  // Closes every open port (before the settings change).
  void CloseDevices();

  // Status polls, sent to every used open port.
  void PollBurumi();
  void PollCallstar();
  void PollUsbCallstar();
  // The device test: the poll of the current model; model 5 has none, its next
  // status reply is shown instead (StatusRequested).
  void PollStatus();
  bool StatusRequested() const;

  // One receive event of port 1 ... 5: to the parser of the model.
  void ComPortRxChar(int port, const QByteArray& bytes);
  // Sends bytes to every port that is used and open.
  void sendToUsedPorts(const QByteArray& bytes);

  // A port that failed while open (a USB adapter pulled out, a box switched off) is
  // tried again at this interval until it opens; the pane tells when it was lost and
  // when it came back. Closing or reopening the devices ends the tries.
  void setReconnectInterval(int ms);
  int reconnectInterval() const;
  bool reconnecting(int port) const { return port >= 1 && port <= 5 && lost_[port - 1]; }

  SerialLink* link(int port) const;
  CallerIdParser* parser() const { return parser_.get(); }

  // " 콜스타 버퍼기능 단말기가" etc.; empty for a model without a serial device.
  static QString deviceName(const QString& model);
  static SerialSettings portSettings(const QString& model);

 private:
  bool used(int port) const { return port >= 1 && port <= 5 && settings_.portUsed[port - 1]; }
  void addPortLines(int port, const QString& text);
  void onPortFailed(int port);
  void tryReconnect();
  void stopReconnecting();

  CallerDeviceHost& host_;
  SerialLinkFactory factory_;
  CallerDeviceSettings settings_;
  std::array<std::unique_ptr<SerialLink>, 5> links_;
  std::unique_ptr<CallerIdParser> parser_;
  QString parserModel_;
  std::array<bool, 5> lost_{};
  QTimer* reconnectTimer_ = nullptr;
};
