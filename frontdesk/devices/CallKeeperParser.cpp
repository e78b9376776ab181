/*
 * Each port has its own small state machine, fed one byte at a time. ParseCallKeeper waits for the
 * two start bytes, checks the length and fills the port's buffer; completeFrame then shows a
 * status, records a call, refuses the frame or drops it, and waits for the next start. The buffer
 * keeps the received bytes scrambled, and the number is read from a descrambled copy.
 */
#include "frontdesk/devices/CallKeeperParser.h"

#include "frontdesk/devices/CallKeeperKey.h"

const QString& CallKeeperParser::statusText() {
  static const QString t = QStringLiteral(" 콜키퍼(Call Keeper) 단말기가 시리얼포트 COM");
  return t;
}

void CallKeeperParser::ParseCallKeeper(int port, const QByteArray& bytes) {
  if (!validPort(port)) return;
  State& s = ports_[port - 1];
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    switch (s.state) {
      case 1:
        if (b == 0x80) s.state = 2;
        break;
      case 2:
        // A repeated 0x80 may be the start of the frame that follows garbage.
        s.state = b == 0x81 ? 3 : (b == 0x80 ? 2 : 1);
        break;
      case 3:
        // 0x43 is 67, so the payload ends at buffer[67] at most, within the 100 bytes. A length of
        // 0 must not pass, since the end is tested only after a payload byte is stored.
        if (b >= 1 && b <= 0x43) {
          s.state = 4;
          s.buffer[0] = b;
          s.count = 0;
        } else {
          refuse(port, QByteArray("\x80\x81", 2) + char(b), QStringLiteral("길이가 1에서 67 사이가 아님"));
          s.state = 1;
        }
        break;
      default:
        ++s.count;
        s.buffer[s.count] = b;
        if (s.count >= s.buffer[0]) completeFrame(port);
        break;
    }
  }
}

void CallKeeperParser::completeFrame(int port) {
  State& s = ports_[port - 1];
  const int length = s.buffer[0];
  // The blank is compared as received, before descrambling. StatusRequested is shared by the
  // ports, so the first reply clears it for all of them.
  if (s.buffer[length] == 0x20 && StatusRequested) {
    showStatus(port, statusText());
    StatusRequested = false;
  } else if (length != 1) {
    const QByteArray payload(reinterpret_cast<const char*>(s.buffer.data()) + 1, length);
    QString why;
    if (const std::optional<QByteArray> number = callNumber(payload, &why))
      record(port, 1, nowText(), QString::fromLatin1(*number));
    else
      refuse(port, QByteArray("\x80\x81", 2) + char(length) + payload, why);
  }
  s.state = 1;
}

std::optional<QByteArray> CallKeeperParser::callNumber(const QByteArray& scrambledPayload, QString* why) {
  QByteArray p = scrambledPayload;
  callkeeper::scramble(p);
  const qsizetype stx = p.indexOf('\x02');
  auto fail = [&](const QString& text) {
    if (why) *why = text;
    return std::nullopt;
  };
  // The box's own way of telling a number it could not read: a frame without STX, or
  // with a length of 16 or more, is a call whose number is all zeros.
  if (stx < 0 || stx + 1 >= p.size()) return kUnreadableNumber;
  const int m = static_cast<unsigned char>(p.at(stx + 1));
  if (m >= 16) return kUnreadableNumber;
  // With STX at index 0 and m = 11 the number fills indexes 2 to 12, so 13 payload bytes are just
  // enough.
  if (stx + 2 + m > p.size()) return fail(QStringLiteral("번호가 자료 밖으로 이어짐"));
  const QByteArray number = p.mid(stx + 2, m);
  if (!isCallNumber(number)) return fail(QStringLiteral("전화번호가 아님"));
  return number;
}

QString CallKeeperParser::DecodeCallKeeperNumber(int port) const {
  if (!validPort(port)) return QString();
  const State& s = ports_[port - 1];
  // Before the first frame buffer[0] is 0, which gives an empty payload and so kUnreadableNumber.
  // In the middle of a frame the buffer mixes new and older bytes, so the result holds only
  // between frames.
  return decodeNumber(QByteArray(reinterpret_cast<const char*>(s.buffer.data()) + 1, s.buffer[0]));
}

QString CallKeeperParser::decodeNumber(const QByteArray& scrambledPayload) {
  static const QString undecodable = QString::fromLatin1(kUnreadableNumber);
  QByteArray p = scrambledPayload;
  callkeeper::scramble(p);
  const qsizetype stx = p.indexOf('\x02');
  if (stx < 0 || stx + 1 >= p.size()) return undecodable;
  const int m = static_cast<unsigned char>(p.at(stx + 1));
  if (m >= 16) return undecodable;
  if (m == 0) return QString();
  if (stx + 2 + m > p.size()) return undecodable;  // the number runs past the frame
  return QString::fromLatin1(p.mid(stx + 2, m));
}
