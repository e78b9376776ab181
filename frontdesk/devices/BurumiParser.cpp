#include "frontdesk/devices/BurumiParser.h"

#include <algorithm>

namespace {

bool numberCharacter(unsigned char v) { return (v >= '0' && v <= '9') || v == '*' || v == '#' || v == '-' || v == '?'; }

// A number the box sends has a digit in it; nothing at all, or "?", is a withheld one.
bool withheldOrHasDigit(const QByteArray& number) {
  if (number.isEmpty() || number == "?") return true;
  return std::any_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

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
    // The line's number as far as it came, for the log.
    auto refused = [&](const QString& why) {
      refuse(port, QByteArray(1, char(0x10)) + l.buffer + char(v),
             QStringLiteral("%1번 회선: %2").arg(line).arg(why));
      l.open = false;
      l.buffer.clear();
    };
    if (v == 0x10) {
      if (l.open) refused(QStringLiteral("번호의 끝 없이 다음 번호가 시작됨"));
      l.open = true;
      l.buffer.clear();
    } else if (v == 0x1F) {
      if (!l.open) continue;  // an end without a start: nothing to record
      const QByteArray number = l.buffer;
      if (!isCallNumber(number)) {
        refused(QStringLiteral("전화번호가 아님"));
        continue;
      }
      if (!withheldOrHasDigit(number)) {
        refused(QStringLiteral("번호에 숫자가 없음"));
        continue;
      }
      l.open = false;
      l.buffer.clear();
      record(port, line, nowText(), QString::fromLatin1(number));
    } else if (l.open) {
      // Only the characters of a number come between the start and the end.
      if (!numberCharacter(v)) {
        refused(QStringLiteral("번호에 쓰이지 않는 값"));
      } else if (l.buffer.size() >= kMaxNumberChars) {
        refused(QStringLiteral("번호가 너무 김"));
      } else {
        l.buffer.append(char(v));
      }
    }
    // Values outside a number belong to nothing: they are dropped.
  }
}
