#pragma once
// Model "8", the USB 콜스타 box without buffer, one or two lines. Frames lie between
// STX and ETX: line digit ("1" ... "4"), "I", up to 18 characters of number
// (blank-filled) for a call; a second character "P" for the status reply (answer to
// PollUsbCallstar).

#include <array>

#include "frontdesk/devices/CallerIdParser.h"

class UsbCallstarParser : public CallerIdParser {
 public:
  using CallerIdParser::CallerIdParser;
  static const QString& statusText();
  // STX, one blank, "P", 18 blanks, ETX.
  static QByteArray pollBytes();
  // The longest frame between STX and ETX: line, type and number (the status reply too).
  static constexpr int kFrameChars = 1 + 1 + 18;

  void feed(int port, const QByteArray& bytes) override { ParseUsbCallstar(port, bytes); }
  void ParseUsbCallstar(int port, const QByteArray& bytes);

 private:
  struct State {
    bool open = false;
    QByteArray buffer;
  };
  std::array<State, kPorts> ports_;
};
