#include "staffing/attachments/RecordPicture.h"

#include "staffing/attachments/MetafilePicture.h"

#include "core/lib/FileReplace.h"
#include "core/lib/FolderEntry.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Larger files are not pictures of a record.
constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;
constexpr int kReaderAllocationMb = 128;  // MB a picture reader may take for one picture

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

QString unreadable(const QString& path) {
  return QStringLiteral("사진 파일을 읽을 수 없습니다.\n%1").arg(QDir::toNativeSeparators(path));
}

}  // namespace

const QStringList& PictureKinds() {
  static const QStringList kinds = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                    QStringLiteral("ico"), QStringLiteral("emf"),  QStringLiteral("wmf")};
  return kinds;
}

QString RecordPictureKey(QChar kind, const QString& number) {
  QString n = TrimText(number);
  n.remove(QLatin1Char('*'));
  n.remove(QLatin1Char(' '));
  if (!folderentry::usable(n)) return {};
  return QString(kind) + n;
}

QString FindRecordPicture(const QString& dataFolder, const QString& key) {
  if (key.isEmpty()) return {};
  const QString folder = paths::resolvePath(dataFolder, QStringLiteral("Image"));
  // No picture folder, no picture (a register looks at every record it shows).
  if (!QFileInfo(folder).isDir()) return {};
  // Each kind in its turn, spelled as given or else in another case (as every stored
  // path is resolved); the folder is listed once, and only when some kind is not
  // there as spelled.
  QStringList names;
  for (const QString& kind : PictureKinds()) {
    const QString name = key + QLatin1Char('.') + kind;
    if (folderentry::usable(name)) names << name;
  }
  while (!names.isEmpty()) {
    const QString found = paths::firstEntry(folder, names);
    if (found.isEmpty()) return {};
    const QString file = folder + QLatin1Char('/') + found;
    if (QFileInfo(file).isFile()) return file;
    // Not a file (a folder of that name): the kinds after it.
    qsizetype i = 0;
    while (i < names.size() && names[i].compare(found, Qt::CaseInsensitive) != 0) ++i;
    names = names.mid(i + 1);
  }
  return {};
}

QString PictureKindOf(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QImage ReadPictureFile(const QString& path, QString* error) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    setError(error, unreadable(path));
    return {};
  }
  if (file.size() > kMaxPictureBytes) {
    setError(error, QStringLiteral("사진 파일이 너무 큽니다 (64MB 이하만 쓸 수 있습니다).\n%1")
                        .arg(QDir::toNativeSeparators(path)));
    return {};
  }
  const QByteArray bytes = file.readAll();
  file.close();
  QImage image;
  const QString kind = PictureKindOf(path);
  // A picture that would take more than its bounds is refused as a damaged one,
  // before any of it is drawn.
  if (metafile::looksLikeEmf(bytes) || (kind == QLatin1String("emf") && !metafile::looksLikeWmf(bytes))) {
    image = metafile::draw(bytes, metafile::Kind::Emf);
  } else if (metafile::looksLikeWmf(bytes) || kind == QLatin1String("wmf")) {
    image = metafile::draw(bytes, metafile::Kind::Wmf);
  } else {
    QBuffer buffer(const_cast<QByteArray*>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kReaderAllocationMb);
    const QSize size = reader.size();
    if (size.width() > metafile::kMaxDrawnSide || size.height() > metafile::kMaxDrawnSide)
      reader.setScaledSize(size.scaled(metafile::kMaxDrawnSide, metafile::kMaxDrawnSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    image = reader.read();
  }
  if (image.isNull()) setError(error, QStringLiteral("사진으로 읽을 수 없는 파일입니다.\n%1").arg(QDir::toNativeSeparators(path)));
  return image;
}

PictureStoreResult StoreRecordPicture(const QString& dataFolder, const QString& key, const QString& source) {
  PictureStoreResult r;
  if (key.isEmpty()) {
    r.error = QStringLiteral("번호가 없는 자료에는 사진을 올릴 수 없습니다.");
    return r;
  }
  const QString kind = PictureKindOf(source);
  if (!PictureKinds().contains(kind)) {
    r.error = QStringLiteral("사진은 jpg, jpeg, bmp, ico, emf, wmf 파일만 올릴 수 있습니다.\n%1")
                  .arg(QDir::toNativeSeparators(source));
    return r;
  }
  QString readError;
  if (ReadPictureFile(source, &readError).isNull()) {
    r.error = readError;
    return r;
  }
  const QString folder = paths::resolvePath(dataFolder, QStringLiteral("Image"));
  if (!paths::ensureFolder(folder)) {
    r.error = QStringLiteral("사진 폴더를 만들 수 없습니다.\n%1").arg(QDir::toNativeSeparators(folder));
    return r;
  }
  const QString target = folderentry::path(folder, key + QLatin1Char('.') + kind, &r.error);
  if (target.isEmpty()) return r;
  const QString copyFailed =
      QStringLiteral("사진을 복사하지 못했습니다. 이전 사진은 그대로 있습니다.\n%1").arg(QDir::toNativeSeparators(target));
  if (QFileInfo(source).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
    // In place on a file server, where a viewer of the old picture would make a
    // renamed-over file vanish (core/lib/FileReplace).
    QString why;
    if (!filereplace::copy(source, target, &why)) {
      r.error = copyFailed + QStringLiteral("\n\n") + why;
      return r;
    }
  }
  // The new picture is in place: the record's pictures of the other kinds go.
  for (const QString& other : PictureKinds()) {
    if (other == kind) continue;
    const QString old = folderentry::path(folder, key + QLatin1Char('.') + other);
    if (QFileInfo(old).isFile()) QFile::remove(old);
  }
  r.ok = true;
  r.path = target;
  return r;
}
