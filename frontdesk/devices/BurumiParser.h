#pragma once
// Model "4", the 부르미 caller-ID box: up to four lines per port. Every byte carries
// its line in its high bits and a value: 0x10 starts a number, 0x1F ends it, any
// other value is a character of the number (a digit, '*', '#', '-'; up to
// kMaxNumberChars of them). A number is a call when it has a digit in it, or when it
// is empty or "?" (withheld); "-", "#" or "*" alone is line noise. An event whose
// second byte is "V" is the box's status reply (answer to PollBurumi, "?").

#include <array>

#include "frontdesk/devices/CallerIdParser.h"

class BurumiParser : public CallerIdParser {
 public:
  using CallerIdParser::CallerIdParser;
  static constexpr int kMaxNumberChars = 32;
  static const QString& statusText();
  static QByteArray pollBytes() { return QByteArrayLiteral("?"); }

  void feed(int port, const QByteArray& bytes) override { ParseBurumi(port, bytes); }
  void ParseBurumi(int port, const QByteArray& bytes);

 private:
  struct Line {
    bool open = false;
    QByteArray buffer;
  };
  std::array<std::array<Line, 4>, kPorts> lines_;
};
