#include "frontdesk/devices/UsbCallstarParser.h"

#include "core/lib/NumberText.h"

const QString& UsbCallstarParser::statusText() {
  static const QString t = QStringLiteral(" USB 전용 콜스타 CID 단말기가 시리얼포트 COM");
  return t;
}

QByteArray UsbCallstarParser::pollBytes() {
  return QByteArray("\x02 P", 3) + QByteArray(18, ' ') + QByteArray("\x03", 1);
}

void UsbCallstarParser::ParseUsbCallstar(int port, const QByteArray& bytes) {
  if (!validPort(port)) return;
  State& s = ports_[port - 1];
  for (char c : bytes) {
    if (c == '\x02') {
      s.open = true;
      s.buffer.clear();
    } else if (c == '\x03') {
      if (!s.open) continue;  // an end without a start: skip it, a call may follow
      const QByteArray frame = s.buffer;
      s.open = false;
      s.buffer.clear();
      if (frame.size() < 2) continue;
      if (frame.at(1) == 'P') {
        showStatus(port, statusText());
      } else if (frame.at(1) == 'I') {
        const int line = StrToIntLenient(QString::fromLatin1(frame.left(1)));
        if (line >= 1 && line <= 4)
          record(port, line, nowText(), QString::fromLatin1(frame.mid(2, 18)));
      }
    } else {
      s.buffer.append(c);
      if (s.buffer.size() > kMaxFrameBytes) {
        s.open = false;
        s.buffer.clear();
      }
    }
  }
}
