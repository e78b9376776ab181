/*
 * Loads a print form from the data folder into a fixed number of lines and rewrites its
 * directives. LoadPrintForm reads, cuts and decodes the lines, pads the list to high + 1 entries
 * and only then lets applyDirectives write into lines further down. A failure shows its own
 * message and leaves the caller's list unchanged.
 */
#include "core/print/PrintForm.h"

#include "core/lib/Cp949.h"
#include "core/lib/FolderEntry.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kFcutDistance = 5;
constexpr int kWcutDistance = 4;

void applyDirectives(QStringList& lines, int high) {
  const QString fcut = QStringLiteral(".FCUT");
  const QString wcut = QStringLiteral(".WCUT");
  // Stops at index high - 4, the last line from which a .WCUT marker still fits: with high 66,
  // .WCUT at index 62 lands at 66, while .FCUT there would land at 67 and its marker is dropped.
  for (int i = 0; i <= high - 4 && i < lines.size(); ++i) {
    QString& line = lines[i];
    QString marker;
    int distance = 0;
    if (line.contains(fcut)) {
      line = ReplaceAll(line, fcut, QString());
      marker = QStringLiteral("#FCUT");
      distance = kFcutDistance;
    } else if (line.contains(wcut)) {
      line = ReplaceAll(line, wcut, QString());
      marker = QStringLiteral("#WCUT");
      distance = kWcutDistance;
    } else {
      continue;
    }
    if (i + distance <= high) lines[i + distance] += marker;
  }
}

}  // namespace

QString PrintFormPath(const QString& fileName) {
  return folderentry::path(paths::resolvePath(GetDataFolder(), QStringLiteral("sys")), fileName);
}

bool LoadPrintForm(const QString& path, QStringList* lines, int high) {
  if (high < 0) high = 0;
  if (!QFileInfo::exists(path)) {
    MessageOk(QStringLiteral("출력양식이 존재하지않습니다: ") + path + QStringLiteral("\r\r") +
              QStringLiteral("홈페이지를 방문해서 출력양식을 다운받으십시오.") + QStringLiteral("\r") +
              QStringLiteral("출력양식을 설치해야만 인쇄작업이 가능합니다.") + QStringLiteral("\r"));
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    MessageOk(QStringLiteral("출력양식을 읽을 수 없습니다: ") + path + QStringLiteral("\r\r") + file.errorString());
    return false;
  }
  QStringList out;
  out.reserve(high + 1);
  bool anyText = false;
  while (out.size() <= high && !file.atEnd()) {
    QByteArray raw = file.readLine();
    while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
    // Cuts before decoding because the width counts CP949 bytes, not characters.
    raw.truncate(cp949::boundaryAtOrBefore(raw, kPrintFormLineWidth));
    const QString line = cp949::decode(raw);
    // Judged before padding and directives, so a form whose single text is .FCUT still counts as
    // having text.
    anyText = anyText || !TrimText(line).isEmpty();
    out << line;
  }
  if (file.error() != QFile::NoError) {
    MessageOk(QStringLiteral("출력양식을 읽을 수 없습니다: ") + path + QStringLiteral("\r\r") + file.errorString());
    return false;
  }
  if (!anyText) {
    MessageOk(QStringLiteral("출력양식에 인쇄할 내용이 없습니다: ") + path + QStringLiteral("\r\r") +
              QStringLiteral("출력양식을 다시 설치해야만 인쇄작업이 가능합니다.") + QStringLiteral("\r"));
    return false;
  }
  while (out.size() <= high) out << QString();
  applyDirectives(out, high);
  *lines = out;
  return true;
}

// A name that PrintFormPath turns into an empty path fails the existence check and gets the
// missing-form message.
bool LoadPrintFormFile(const QString& fileName, QStringList* lines, int high) {
  return LoadPrintForm(PrintFormPath(fileName), lines, high);
}
