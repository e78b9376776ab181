#include "frontdesk/devices/CallstarParser.h"

#include "core/lib/Clock.h"

namespace {

// The stamp MMDDhhmm as numbers; false when it is not a plausible time.
bool readStamp(const QByteArray& stamp, int& month, int& day, int& hour, int& minute) {
  if (stamp.size() != 8) return false;
  for (char c : stamp)
    if (c < '0' || c > '9') return false;
  month = stamp.mid(0, 2).toInt();
  day = stamp.mid(2, 2).toInt();
  hour = stamp.mid(4, 2).toInt();
  minute = stamp.mid(6, 2).toInt();
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59;
}

}  // namespace

const QString& CallstarParser::statusText() {
  static const QString t = QStringLiteral(" 콜스타 CID 단말기가 시리얼포트 COM");
  return t;
}

void CallstarParser::ParseCallstar(int port, const QByteArray& bytes) {
  if (!validPort(port)) return;
  State& s = ports_[port - 1];
  for (char c : bytes) {
    if (c == 'S') {
      if (s.open) refuse(port, "S" + s.buffer, QStringLiteral("끝 표시(E) 없이 다음 자료가 시작됨"));
      s.open = true;
      s.buffer.clear();
    } else if (c == 'E') {
      send(ackBytes());
      if (!s.open) continue;  // an end without a start: skip it, a call may follow
      const QByteArray frame = s.buffer;
      s.open = false;
      s.buffer.clear();
      interpret(port, frame);
    } else if (s.open) {
      s.buffer.append(c);
      if (s.buffer.size() > kFrameChars) {
        refuse(port, "S" + s.buffer, QStringLiteral("자료가 너무 김"));
        s.open = false;
        s.buffer.clear();
      }
    }
  }
}

void CallstarParser::interpret(int port, const QByteArray& frame) {
  auto refused = [&](const QString& why) { refuse(port, "S" + frame + "E", why); };
  if (frame.isEmpty()) return refused(QStringLiteral("빈 자료"));
  const char type = frame.at(0);
  if (type == 'B') {
    showStatus(port, statusText());
    return;
  }
  if (type != 'I' && type != 'M') return refused(QStringLiteral("알 수 없는 종류"));
  // Type, line, the stamp's eight digits, then the number (blank-filled to 15
  // characters, or ending early).
  if (frame.size() < 2 || frame.at(1) < '1' || frame.at(1) > '4') return refused(QStringLiteral("회선이 1에서 4가 아님"));
  const QByteArray stamp = frame.mid(2, 8);
  bool digits = stamp.size() == 8;
  for (char c : stamp) digits = digits && c >= '0' && c <= '9';
  if (!digits) return refused(QStringLiteral("시각이 숫자 8자리가 아님"));
  const std::optional<QByteArray> field = numberField(frame.mid(10));
  if (!field) return refused(QStringLiteral("전화번호가 아님"));
  const int line = frame.at(1) - '0';
  const QString number = QString::fromLatin1(frame.mid(10, 15));
  const QDateTime now = appclock::get().now();
  int month = 0, day = 0, hour = 0, minute = 0;
  // A stamp that is no time of day (a box whose clock was never set) gives way to the
  // PC's time rather than a date that sorts nowhere.
  const bool stamped = readStamp(stamp, month, day, hour, minute);
  auto text = [&](int year) {
    return QStringLiteral("%1.%2.%3 %4:%5")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
  };
  if (type == 'I') {
    record(port, line, (mosOn || !stamped) ? nowText() : text(now.date().year()), number);
    return;
  }
  if (!stamped) {
    record(port, line, nowText(), number, QStringLiteral("B"));
    return;
  }
  // A stored call stamped later in the year than today was made last year.
  const QByteArray monthDay = frame.mid(2, 4);
  const QByteArray today = now.toString(QStringLiteral("MMdd")).toLatin1();
  const int year = now.date().year() - (monthDay > today ? 1 : 0);
  record(port, line, text(year), number, QStringLiteral("B"));
}
