#include "frontdesk/devices/BurumiParser.h"

const QString& BurumiParser::statusText() {
  static const QString t = QStringLiteral(" 부르미 단말기가 시리얼포트 COM");
  return t;
}

void BurumiParser::ParseBurumi(int port, const QByteArray& bytes) {
  if (!validPort(port)) return;
  if (bytes.size() >= 2 && bytes.at(1) == 'V') {
    showStatus(port, statusText());
    return;
  }
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    int line;
    unsigned char v;
    if (b >= 0xD0) {
      line = 4;
      v = b - 0xC0;
    } else if (b >= 0x90) {
      line = 3;
      v = b - 0x80;
    } else if (b >= 0x50) {
      line = 2;
      v = b - 0x40;
    } else {
      line = 1;
      v = b;
    }
    Line& l = lines_[port - 1][line - 1];
    if (v == 0x10) {
      l.open = true;
      l.buffer.clear();
    } else if (v == 0x1F) {
      const bool wasOpen = l.open;
      const QString number = QString::fromLatin1(l.buffer);
      l.open = false;
      l.buffer.clear();
      if (wasOpen) record(port, line, nowText(), number);
    } else {
      l.buffer.append(char(v));
      if (l.buffer.size() > kMaxFrameBytes) {  // no end in sight: drop it
        l.open = false;
        l.buffer.clear();
      }
    }
  }
}
