/*
 * Deletes the picture files named after a record's key, and stores memo text as CP949 files.
 * Saving and loading share one line splitter, so CR LF, CR and LF in any mix come back as LF. A
 * save settles whether the text is blank, then whether CP949 can hold it, before it makes the
 * folder or writes; failures are told through the optional error text.
 */
#include "core/data/RecordFiles.h"

#include "core/lib/Cp949.h"
#include "core/lib/FileReplace.h"
#include "core/lib/FolderEntry.h"
#include "core/lib/Paths.h"
#include "core/lib/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}


QStringList memoLines(const QString& text) {
  QString t = text;
  // The pair goes first: with lone CRs replaced before it, each CR LF would become two breaks and
  // put an empty line after the memo line.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = t.split(QLatin1Char('\n'));
  // A final line break ends the last line; it does not start another one.
  if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

bool DeleteRecordImages(const QString& key, const QString& dataFolder) {
  QString k = key;
  k.remove(QLatin1Char(' '));
  k.remove(QLatin1Char('*'));
  if (!folderentry::usable(k)) return true;
  const QString imageFolder = paths::resolvePath(dataFolder, "Image");
  static const char* const kExtensions[] = {".jpg", ".jpeg", ".bmp", ".ico", ".emf", ".wmf"};
  for (const char* ext : kExtensions) {
    const QString file = folderentry::path(imageFolder, k + QLatin1String(ext));
    // isFile() leaves a folder of that name alone.
    if (!file.isEmpty() && QFileInfo(file).isFile()) QFile::remove(file);
  }
  return true;
}

bool DeleteRecordImages(const QString& key) { return DeleteRecordImages(key, GetDataFolder()); }

bool SaveMemoFile(const QString& text, const QString& path, QString* error) {
  // The copy is for the test alone; a memo that holds anything else is written with its blanks and
  // tabs as typed.
  QString blankless = text;
  blankless.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  if (blankless.isEmpty()) {
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
      setError(error, QStringLiteral("메모 파일을 지울 수 없습니다.\n%1").arg(QDir::toNativeSeparators(path)));
      return false;
    }
    return true;
  }
  const QString bad = cp949::unencodable(text);
  if (!bad.isEmpty()) {
    setError(error, QStringLiteral("메모에 저장할 수 없는 글자가 있습니다: %1\n\n이 글자를 지우거나 바꾼 뒤 다시 저장하십시오.")
                        .arg(bad));
    return false;
  }
  QByteArray bytes;
  for (const QString& line : memoLines(text)) {
    bytes += cp949::encode(line);
    bytes += "\r\n";
  }
  if (!paths::ensureFolder(QFileInfo(path).absolutePath())) {
    setError(error, QStringLiteral("메모 폴더를 만들 수 없습니다.\n%1")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    return false;
  }
  QString why;
  if (!filereplace::write(path, bytes, &why)) {
    setError(error, QStringLiteral("메모 파일을 저장할 수 없습니다.\n%1").arg(why));
    return false;
  }
  return true;
}

bool LoadMemoFile(const QString& path, QString& text, QString* error) {
  text.clear();
  if (!QFileInfo::exists(path)) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    setError(error, QStringLiteral("메모 파일을 읽을 수 없습니다.\n%1").arg(QDir::toNativeSeparators(path)));
    return false;
  }
  // The last CR LF opens no further line: "a\r\nb\r\n" loads as "a\nb", and saving that writes the
  // same bytes again.
  text = memoLines(cp949::decode(file.readAll())).join(QLatin1Char('\n'));
  return true;
}
