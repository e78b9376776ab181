/*
 * Tests by its characters alone whether a name can stay one entry of a folder. path() hands a name
 * to paths::resolvePath only once refusal() returns an empty text, while cleaned() rewrites what
 * refusal() rejects. Both share the same character tests, so a character forbidden in only one of
 * them would let cleaned() produce names that path() refuses.
 */
#include "core/lib/FolderEntry.h"

#include "core/lib/Paths.h"

namespace folderentry {

namespace {

bool isControl(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0); }
bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }
bool isDriveMark(QChar c) { return c == QLatin1Char(':'); }

// False for an empty name, which refusal() answers before it gets here.
bool dotsOnly(const QString& name) {
  for (QChar c : name)
    if (c != QLatin1Char('.')) return false;
  return !name.isEmpty();
}

// The name as a message shows it: a control character as [0x01].
QString shown(const QString& name) {
  QString out;
  for (QChar c : name) {
    if (isControl(c))
      out += QStringLiteral("[0x%1]").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0')));
    else
      out += c;
  }
  return out;
}

}  // namespace

QString refusal(const QString& name) {
  QString reason;
  if (name.isEmpty()) return QStringLiteral("파일 이름이 비어 있어 파일을 찾거나 만들 수 없습니다.");
  bool separator = false, drive = false, control = false;
  for (QChar c : name) {
    separator = separator || isSeparator(c);
    drive = drive || isDriveMark(c);
    control = control || isControl(c);
  }
  // Only the first matching reason is told: "C:\a" holds both marks and is reported for its
  // separator.
  if (separator)
    reason = QStringLiteral("폴더 구분 문자(/, \\)가 들어 있어 다른 폴더의 파일을 가리킵니다.");
  else if (drive)
    reason = QStringLiteral("드라이브 표시(:)가 들어 있어 다른 곳의 파일을 가리킵니다.");
  else if (control)
    reason = QStringLiteral("제어 문자가 들어 있습니다.");
  else if (dotsOnly(name))
    reason = QStringLiteral("점으로만 된 이름은 폴더 자신이나 상위 폴더를 가리킵니다.");
  if (reason.isEmpty()) return {};
  return QStringLiteral("파일 이름으로 쓸 수 없는 이름입니다: \"%1\"\n%2").arg(shown(name), reason);
}

QString path(const QString& folder, const QString& name, QString* error) {
  const QString why = refusal(name);
  if (!why.isEmpty()) {
    if (error) *error = why;
    return {};
  }
  return paths::resolvePath(folder, name);
}

QString cleaned(const QString& name) {
  QString out = name;
  for (QChar& c : out)
    if (isSeparator(c) || isDriveMark(c) || isControl(c)) c = QLatin1Char('_');
  // ".." becomes "__"; an empty name stays empty, so refusal() still rejects it.
  if (dotsOnly(out)) out.fill(QLatin1Char('_'));
  return out;
}

}  // namespace folderentry
