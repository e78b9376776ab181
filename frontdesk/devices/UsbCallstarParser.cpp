/*
 * Cuts the bytes of each port into frames and sorts them into status replies, calls and refused
 * data. The open flag and buffer of a port last between calls of ParseUsbCallstar, so a frame may
 * arrive in pieces. pollBytes supplies the request whose reply ends in showStatus.
 */
#include "frontdesk/devices/UsbCallstarParser.h"

const QString& UsbCallstarParser::statusText() {
  static const QString t = QStringLiteral(" USB 전용 콜스타 CID 단말기가 시리얼포트 COM");
  return t;
}

QByteArray UsbCallstarParser::pollBytes() {
  // The explicit length 3 leaves out the literal's closing NUL.
  return QByteArray("\x02 P", 3) + QByteArray(18, ' ') + QByteArray("\x03", 1);
}

void UsbCallstarParser::ParseUsbCallstar(int port, const QByteArray& bytes) {
  if (!validPort(port)) return;
  State& s = ports_[port - 1];
  const QByteArray stx(1, '\x02'), etx(1, '\x03');
  for (char c : bytes) {
    if (c == '\x02') {
      if (s.open) refuse(port, stx + s.buffer, QStringLiteral("끝 표시(ETX) 없이 다음 자료가 시작됨"));
      s.open = true;
      s.buffer.clear();
    } else if (c == '\x03') {
      if (!s.open) continue;  // an end without a start: skip it, a call may follow
      const QByteArray frame = s.buffer;
      s.open = false;
      s.buffer.clear();
      auto refused = [&](const QString& why) { refuse(port, stx + frame + etx, why); };
      // Tested first, so a status reply needs no valid line digit or number. The size test guards
      // at(1).
      if (frame.size() >= 2 && frame.at(1) == 'P') {
        showStatus(port, statusText());
      } else if (frame.size() < 2 || frame.at(1) != 'I') {
        refused(QStringLiteral("알 수 없는 종류"));
      } else if (frame.at(0) < '1' || frame.at(0) > '4') {
        refused(QStringLiteral("회선이 1에서 4가 아님"));
      } else if (!numberField(frame.mid(2))) {
        refused(QStringLiteral("전화번호가 아님"));
      } else {
        record(port, frame.at(0) - '0', nowText(), QString::fromLatin1(frame.mid(2, 18)));
      }
    } else if (s.open) {
      s.buffer.append(c);
      // The 21st character refuses the frame; the rest is skipped until the next STX.
      if (s.buffer.size() > kFrameChars) {
        refuse(port, stx + s.buffer, QStringLiteral("자료가 너무 김"));
        s.open = false;
        s.buffer.clear();
      }
    }
  }
}
