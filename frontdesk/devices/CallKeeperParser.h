#pragma once
// Model "5", the 콜키퍼 (Call Keeper) box, one line. A frame is 0x80 0x81, a length
// byte (1 ... 67) and that many payload bytes, scrambled with the key of
// CallKeeperKey.h. A frame of length 1 ending in a blank is the status reply when
// a status was requested (StatusRequested); other frames of length 1 are dropped; a
// longer frame is a call (see callNumber): with its number, or with "0000000000" when
// the box could not give one (no STX, or a length of 16 or more).

#include <array>

#include "frontdesk/devices/CallerIdParser.h"

class CallKeeperParser : public CallerIdParser {
 public:
  using CallerIdParser::CallerIdParser;
  static const QString& statusText();

  void feed(int port, const QByteArray& bytes) override { ParseCallKeeper(port, bytes); }
  void ParseCallKeeper(int port, const QByteArray& bytes);
  // The number of the complete frame held for the port.
  QString DecodeCallKeeperNumber(int port) const;
  // The number in a scrambled payload: after the first STX come the length m and m
  // bytes of number. "0000000000" when there is no STX, m is 16 or more or the
  // payload ends early; empty when m is 0.
  static QString decodeNumber(const QByteArray& scrambledPayload);
  // The number of a call frame's scrambled payload as decodeNumber finds it
  // ("0000000000" without STX or with m of 16 or more), when it is one; nullopt, with
  // the reason in *why, when the number runs past the frame or holds characters no
  // number has: such a frame is no call.
  static std::optional<QByteArray> callNumber(const QByteArray& scrambledPayload, QString* why = nullptr);
  static constexpr const char* kUnreadableNumber = "0000000000";

  // Set by the device test; the next status reply of any port is shown and clears it.
  bool StatusRequested = false;

 private:
  struct State {
    int state = 1;
    std::array<unsigned char, 100> buffer{};  // [0] length, [1 ...] payload
    int count = 0;
  };
  void completeFrame(int port);
  std::array<State, kPorts> ports_;
};
