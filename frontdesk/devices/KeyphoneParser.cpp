#include "frontdesk/devices/KeyphoneParser.h"

#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"

void KeyphoneParser::ParseKeyphone(int port, const QByteArray& bytes) {
  if (!validPort(port)) return;
  State& s = ports_[port - 1];
  for (char c : bytes) {
    if (c == '\x07') {
      s.open = true;
      s.buffer.clear();
    } else if (c == '\r') {
      continue;
    } else if (c == '\n') {
      if (!s.open) continue;  // an end without a start: skip it, a call may follow
      const QString text = cp949::decode(s.buffer).trimmed();
      s.open = false;
      s.buffer.clear();
      const bool dashed = text.startsWith(QLatin1String("--"));
      int line = StrToIntLenient(dashed ? text.mid(12, 3) : text.left(3));
      if (line < 0) line = 0;  // no such line: the call keeps an empty line name
      const QString number = dashed ? text.mid(8, 11) : text.mid(6, 11);
      record(port, line, nowText(), number);
    } else {
      s.buffer.append(c);
      if (s.buffer.size() > kMaxFrameBytes) {
        s.open = false;
        s.buffer.clear();
      }
    }
  }
}
