#pragma once
// Common ground of the caller-ID box parsers (one per device model).
//
// A parser takes the bytes of each receive event of a port and keeps what it has
// read of an unfinished frame per port until the next event, so a frame may arrive
// in any number of pieces. Calls go to the host's RecordCall, status replies to its
// pane, and acknowledgements out through the "send to every used open port"
// callback. Bytes that form no frame are never recorded; a frame end without a
// frame start is skipped and reading goes on; a frame that grows beyond
// kMaxFrameBytes is dropped. Each frame is checked as strictly as its model's format
// allows (its fields, their lengths, the characters of the number, its end mark):
// one that fails, line noise most likely, is no call. It goes to the device's log
// lines instead (the first kRefusedShown of a run of them, then one line per
// kRefusedPerLine more; a run ends after a quiet minute), and reading goes on.

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "frontdesk/devices/CallerDeviceHost.h"

class CallerIdParser {
 public:
  using SendFn = std::function<void(const QByteArray&)>;
  static constexpr int kPorts = 5;
  static constexpr int kMaxFrameBytes = 512;
  // Refused frames of a port shown one by one before they are only counted, and how
  // many make one line of the count.
  static constexpr int kRefusedShown = 20;
  static constexpr int kRefusedPerLine = 1000;

  CallerIdParser(CallerDeviceHost& host, SendFn sendToUsedPorts)
      : host_(host), send_(std::move(sendToUsedPorts)) {}
  virtual ~CallerIdParser() = default;

  // One receive event of port 1 ... 5 (other ports are ignored).
  virtual void feed(int port, const QByteArray& bytes) = 0;

 protected:
  static bool validPort(int port) { return port >= 1 && port <= kPorts; }
  // "Now" as the call's date-time text "YYYY.MM.DD HH:MM".
  static QString nowText();
  // Adds the device's status message for the port to the pane.
  void showStatus(int port, const QString& statusText);
  void send(const QByteArray& bytes) {
    if (send_) send_(bytes);
  }
  void record(int port, int line, const QString& dateTime, const QString& number,
              const QString& lateFlag = QString()) {
    host_.RecordCall(port, line, QString(), dateTime, number, lateFlag, QString());
  }
  // A frame of the port that is no call or reply of the model: logged, never recorded.
  void refuse(int port, const QByteArray& frame, const QString& why);

  // A number as a call may carry it: digits, '*', '#' and '-'; nothing at all, or "?"
  // alone, for a call whose number is withheld.
  static bool isCallNumber(const QByteArray& number);
  // A fixed-width number field: the number, then only blanks to the field's end
  // (which the frame may leave out); nullopt when anything else is in it.
  static std::optional<QByteArray> numberField(const QByteArray& field);

  CallerDeviceHost& host_;
  SendFn send_;

 private:
  struct Refused {
    long long count = 0;  // frames of the run
    qint64 lastMs = 0;    // when the last one came (ms since the epoch)
  };
  std::array<Refused, kPorts> refused_{};
};

// The parser of a device model (CIDIS "4", "5", "7", "8", "9"); nullptr for any
// other value (the ports are opened, their bytes dropped).
std::unique_ptr<CallerIdParser> makeCallerIdParser(const QString& model, CallerDeviceHost& host,
                                                   CallerIdParser::SendFn sendToUsedPorts);
