/*
 * Collects the bytes of each port into lines and turns an accepted line into one recorded call.
 * ParseKeyphone keeps a State per port between its calls, so a line may arrive in several pieces.
 * At LF it resets that state and passes the finished line to interpret, which ends in record or,
 * with a reason, in refuse.
 */
#include "frontdesk/devices/KeyphoneParser.h"

#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"

namespace {

// A line-number field: digits, then only blanks to its end.
bool lineField(const QString& field) {
  qsizetype digits = 0;
  while (digits < field.size() && field[digits] >= u'0' && field[digits] <= u'9') ++digits;
  // "12 " passes; " 12", "1 2" and an empty field fail.
  if (digits == 0) return false;
  for (qsizetype i = digits; i < field.size(); ++i)
    if (field[i] != u' ') return false;
  return true;
}

}  // namespace

void KeyphoneParser::ParseKeyphone(int port, const QByteArray& bytes) {
  if (!validPort(port)) return;
  State& s = ports_[port - 1];
  for (char c : bytes) {
    if (c == '\x07') {
      if (s.open) refuse(port, "\x07" + s.buffer, QStringLiteral("줄 끝(LF) 없이 다음 줄이 시작됨"));
      s.open = true;
      s.buffer.clear();
    } else if (c == '\r') {
      continue;
    } else if (c == '\n') {
      if (!s.open) continue;  // an end without a start: skip it, a call may follow
      const QByteArray line = s.buffer;
      s.open = false;
      s.buffer.clear();
      interpret(port, line);
    } else if (s.open) {
      s.buffer.append(c);
      // The 161st byte refuses the line, and what follows is dropped until the next BEL.
      if (s.buffer.size() > kMaxLineBytes) {
        refuse(port, "\x07" + s.buffer, QStringLiteral("줄이 너무 김"));
        s.open = false;
        s.buffer.clear();
      }
    }
  }
}

void KeyphoneParser::interpret(int port, const QByteArray& bytes) {
  auto refused = [&](const QString& why) { refuse(port, "\x07" + bytes + "\r\n", why); };
  // Tested on the raw bytes, because trimmed() would remove a tab at either end unseen. Without
  // the cast, CP949 bytes from 0x80 up would be negative where char is signed and count as control
  // characters.
  for (char c : bytes)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return refused(QStringLiteral("제어 문자가 섞임"));
  const QString text = cp949::decode(bytes).trimmed();
  if (text.contains(QChar::ReplacementCharacter)) return refused(QStringLiteral("읽을 수 없는 글자가 섞임"));
  const bool dashed = text.startsWith(QLatin1String("--"));
  const QString lineText = dashed ? text.mid(12, 3) : text.left(3);
  const QString numberText = dashed ? text.mid(8, 11) : text.mid(6, 11);
  if (!lineField(lineText)) return refused(QStringLiteral("회선 번호가 숫자가 아님"));
  bool ascii = true;
  // Tested before toLatin1(), which cannot represent characters outside Latin-1.
  for (QChar ch : numberText) ascii = ascii && ch.unicode() < 0x80;
  if (!ascii || !numberField(numberText.toLatin1())) return refused(QStringLiteral("전화번호가 아님"));
  record(port, StrToIntLenient(lineText), nowText(), numberText);
}
