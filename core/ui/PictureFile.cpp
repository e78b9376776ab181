/*
 * Finds, checks, loads and stores the picture that belongs to a record key. The ending of the file
 * name picks the path: metafile endings are judged by a few header bytes, the rest go to
 * QImageReader, which looks at the contents. Storing runs the same check first, copies next and
 * deletes the other kinds last. Lookup and storing share one list of kinds, and its order decides
 * which file wins when a key has several.
 */
#include "core/ui/PictureFile.h"

#include "core/lib/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace {

bool isMetafile(const QString& kind) { return kind == QLatin1String("emf") || kind == QLatin1String("wmf"); }

// Joins four bytes, lowest first: D7 CD C6 9A gives 0x9AC6CDD7. The quint8 casts keep a byte above
// 127 from spreading its sign over the others. Data that is too short gives 0, a value no header
// test accepts.
quint32 le32(const QByteArray& b, int at) {
  if (b.size() < at + 4) return 0;
  return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
         quint32(quint8(b[at + 3])) << 24;
}
quint16 le16(const QByteArray& b, int at) {
  if (b.size() < at + 2) return 0;
  return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

// An enhanced metafile begins with record type 1 and carries " EMF" at byte 40; a
// Windows metafile begins with the placeable header's key, or with a header of type
// 1 or 2 and nine words.
bool looksLikeMetafile(const QString& path, const QString& kind) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // The furthest test ends at byte 43, so 64 bytes cover them all.
  const QByteArray head = f.read(64);
  if (kind == QLatin1String("emf")) return le32(head, 0) == 1 && head.mid(40, 4) == " EMF";
  if (le32(head, 0) == 0x9AC6CDD7u) return true;
  const quint16 type = le16(head, 0);
  return (type == 1 || type == 2) && le16(head, 2) == 9;
}

}  // namespace

const QStringList& RecordPictureKinds() {
  static const QStringList kinds = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                    QStringLiteral("ico"), QStringLiteral("emf"),  QStringLiteral("wmf")};
  return kinds;
}

QString PictureKindOf(const QString& path) {
  // The folder is cut off first, so a dot in a folder name does not count: "a.b/photo" has no
  // kind, while "x.old.JPG" gives "jpg".
  const QString name = QFileInfo(path).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString FindRecordPictureFile(const QString& dataFolder, const QString& key) {
  if (key.isEmpty()) return {};
  for (const QString& kind : RecordPictureKinds()) {
    const QString path = paths::resolvePath(dataFolder, QStringLiteral("Image\\%1.%2").arg(key, kind));
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

QImage LoadPictureImage(const QString& path, QString* note) {
  // Clears the text of an earlier call, so a note left afterwards belongs to this file.
  if (note) note->clear();
  if (isMetafile(PictureKindOf(path))) {
    if (note) *note = QStringLiteral("EMF/WMF 그림은\n이 시스템에서\n표시할 수 없습니다.");
    return {};
  }
  QImageReader reader(path);
  // With this the name's ending is ignored: a bmp saved as .jpg still loads.
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  if (image.isNull() && note) *note = QStringLiteral("그림을 읽을 수 없습니다.");
  return image;
}

bool CheckPictureFile(const QString& path, QString* error) {
  const QString kind = PictureKindOf(path);
  // Returns false so that each check can report and leave in one statement; a caller that passes
  // no error string gets just the result.
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (!RecordPictureKinds().contains(kind))
    return fail(QStringLiteral("사진은 jpg, jpeg, bmp, ico, emf, wmf 파일만 올릴 수 있습니다.\r\r") + path);
  if (!QFileInfo(path).isFile()) return fail(QStringLiteral("파일을 찾을 수 없습니다.\r\r") + path);
  if (isMetafile(kind)) {
    if (!looksLikeMetafile(path, kind)) return fail(QStringLiteral("그림 파일이 아닙니다.\r\r") + path);
    return true;
  }
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return fail(QStringLiteral("그림 파일이 아닙니다.\r\r") + path);
  return true;
}

PictureCopyResult StoreRecordPictureCopy(const QString& dataFolder, const QString& key, const QString& source) {
  PictureCopyResult r;
  if (key.isEmpty()) {
    r.error = QStringLiteral("이 자료의 번호로는 사진을 저장할 수 없습니다.");
    return r;
  }
  if (!CheckPictureFile(source, &r.error)) return r;
  const QString kind = PictureKindOf(source);
  const QString folder = paths::resolvePath(dataFolder, QStringLiteral("Image"));
  if (!paths::ensureFolder(folder)) {
    r.error = QStringLiteral("사진 폴더를 만들 수 없습니다.\r\r") + folder;
    return r;
  }
  const QString target = paths::resolvePath(dataFolder, QStringLiteral("Image\\%1.%2").arg(key, kind));
  QFile in(source);
  // Writes go to a temporary file, and an existing target keeps its contents until commit().
  QSaveFile out(target);
  bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
  while (copied && !in.atEnd()) {
    // Reads up to 1,048,576 bytes a time, so a file of 2.5 MB takes three passes. An empty chunk
    // before the end means a failed read, and a short write also stops the loop.
    const QByteArray chunk = in.read(1 << 20);
    copied = !chunk.isEmpty() && out.write(chunk) == chunk.size();
  }
  // commit() is reached only when the whole copy succeeded, so a partial file never replaces the
  // target.
  if (!copied || !out.commit()) {
    out.cancelWriting();
    r.error = QStringLiteral("사진을 복사하지 못했습니다.\r\r") + source + QStringLiteral("\r→ ") + target;
    return r;
  }
  r.ok = true;
  r.path = target;
  // A picture of another kind could hide the new one: with S12.jpg left beside a new S12.bmp,
  // FindRecordPictureFile returns the jpg. The kind just stored is skipped, or the new picture
  // itself would be deleted.
  QStringList left;
  for (const QString& other : RecordPictureKinds()) {
    if (other == kind) continue;
    const QString path = paths::resolvePath(dataFolder, QStringLiteral("Image\\%1.%2").arg(key, other));
    if (QFileInfo(path).isFile() && !QFile::remove(path)) left << path;
  }
  // ok stays true here, so a caller has to look at error after a success too.
  if (!left.isEmpty())
    r.error = QStringLiteral("새 사진은 저장했지만 예전 사진을 지우지 못했습니다.\r\r") + left.join(QStringLiteral("\r"));
  return r;
}
