#pragma once
// Model "9", the LDK-50/100 digital key-phone system: one text line per call
// between BEL and LF (CR ignored). A line beginning with "--" holds the line number
// in characters 13-15 and the number in 9-19; any other line the line number in
// 1-3 and the number in 7-17. The line number is digits (then blanks), the number a
// number blank-filled to its field's end; a line holding control characters is no
// call.

#include <array>

#include "frontdesk/devices/CallerIdParser.h"

class KeyphoneParser : public CallerIdParser {
 public:
  using CallerIdParser::CallerIdParser;

  void feed(int port, const QByteArray& bytes) override { ParseKeyphone(port, bytes); }
  void ParseKeyphone(int port, const QByteArray& bytes);

  // The longest line between BEL and LF.
  static constexpr int kMaxLineBytes = 160;

 private:
  void interpret(int port, const QByteArray& line);
  struct State {
    bool open = false;
    QByteArray buffer;
  };
  std::array<State, kPorts> ports_;
};
