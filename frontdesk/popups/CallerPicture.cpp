#include "frontdesk/popups/CallerPicture.h"

#include "core/lib/FileReplace.h"
#include "core/lib/FolderEntry.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// The compound-document signature of OLE files.
const QByteArray kOleSignature = QByteArray::fromHex("D0CF11E0A1B11AE1");

// Image\ as the data-folder creator makes it (an existing folder matches in any case).
QString imageFolder(const QString& dataFolder) { return paths::resolvePath(dataFolder, QStringLiteral("Image")); }

}  // namespace

CallerPictureFile ChooseCallerPicture(const QString& dataFolder, const QString& customerNo, const QString& mode) {
  // The number comes with the call or from a table: it names a file of Image\ only.
  const QString number = customerNo.trimmed();
  if (!folderentry::usable(number)) return {};
  const QString folder = imageFolder(dataFolder);
  auto file = [&](const QString& prefix) { return folderentry::path(folder, prefix + number + QStringLiteral(".OLE")); };
  if (mode == QLatin1String("C")) return {file(QStringLiteral("MC")), QStringLiteral("C") + number};
  const QString m = file(QStringLiteral("M"));
  if (QFileInfo(m).isFile()) return {m, number};
  const QString mp = file(QStringLiteral("MP"));
  if (QFileInfo(mp).isFile()) return {mp, QStringLiteral("P") + number};
  return {m, number};
}

bool CallerPictureStretched(const QString& dataFolder, const QString& key) {
  if (key.isEmpty()) return false;
  const IniFile ini(paths::resolvePath(imageFolder(dataFolder), QStringLiteral("KVIMAGE.INI")));
  return ini.readString(QStringLiteral("STAT"), key, QStringLiteral("N")) == QLatin1String("S");
}

bool IsOlePictureFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.read(kOleSignature.size()) == kOleSignature;
}

CallerPictureLoad LoadCallerPicture(const QString& path) {
  CallerPictureLoad load;
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return load;
  if (!info.isFile()) {
    load.problem = QStringLiteral("그림 파일 자리에 폴더가 있어 그림을 읽을 수 없습니다.");
    return load;
  }
  if (info.size() == 0) {
    load.problem = QStringLiteral("그림 파일이 비어 있습니다.");
    return load;
  }
  if (info.size() > kCallerPictureMaxBytes) {
    load.problem = QStringLiteral("그림 파일이 너무 커서(%1MB) 보여줄 수 없습니다.").arg(info.size() / (1024 * 1024));
    return load;
  }
  if (IsOlePictureFile(path)) {
    load.foreign = true;
    load.problem = QStringLiteral("이전 시스템(OLE 개체)의 그림 파일이라 이 프로그램에서는 보여줄 수 없습니다.");
    return load;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    load.problem = QStringLiteral("그림 파일을 열 수 없습니다: ") + file.errorString();
    return load;
  }
  const QByteArray bytes = file.readAll();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);  // the format by content, whatever the name says
  reader.setDecideFormatFromContent(true);
  reader.setAllocationLimit(256);  // MB: a small file claiming a giant picture is refused
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    load.problem = QStringLiteral("그림 파일이 손상되었거나 그림이 아닙니다.");
    return load;
  }
  load.image = image;
  return load;
}

bool SaveCallerPicture(const QImage& image, const QString& path, QString* error) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (image.isNull()) return fail(QStringLiteral("저장할 그림이 없습니다."));
  if (!paths::ensureFolder(QFileInfo(path).absolutePath()))
    return fail(QStringLiteral("그림 폴더를 만들 수 없습니다: ") + QFileInfo(path).absolutePath());
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return fail(QStringLiteral("그림을 저장하지 못했습니다."));
  // In place on a file server: the desktop's picture program may still hold the file.
  QString why;
  if (!filereplace::write(path, png, &why)) return fail(why);
  return true;
}
