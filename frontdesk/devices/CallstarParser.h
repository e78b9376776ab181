#pragma once
// Model "7", the 콜스타 box with a call buffer, up to four lines. Frames are text
// between "S" and "E": "B..." status reply, "I" live call and "M" call from the
// box's memory, both as type, line ("1" ... "4"), stamp MMDDhhmm (eight digits) and
// up to 15 characters of number (blank-filled). Every "E" is acknowledged with "SIE"
// to every used port.

#include <array>

#include "frontdesk/devices/CallerIdParser.h"

class CallstarParser : public CallerIdParser {
 public:
  using CallerIdParser::CallerIdParser;
  static const QString& statusText();
  static QByteArray pollBytes() { return QByteArrayLiteral("SME"); }
  static QByteArray ackBytes() { return QByteArrayLiteral("SIE"); }
  // The longest frame between "S" and "E": type, line, stamp and number.
  static constexpr int kFrameChars = 1 + 1 + 8 + 15;

  void feed(int port, const QByteArray& bytes) override { ParseCallstar(port, bytes); }
  void ParseCallstar(int port, const QByteArray& bytes);

  // MOSON: live calls take the PC's time instead of the box's stamp.
  bool mosOn = false;

 private:
  struct State {
    bool open = false;
    QByteArray buffer;
  };
  void interpret(int port, const QByteArray& frame);
  std::array<State, kPorts> ports_;
};
