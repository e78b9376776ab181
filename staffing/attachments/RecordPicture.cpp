#include "staffing/attachments/RecordPicture.h"

#include "core/lib/FileReplace.h"
#include "core/lib/FolderEntry.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstdlib>
#include <cstring>

namespace {

// Larger files are not pictures of a record.
constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;
// A picture is drawn at its own size, within these bounds.
constexpr int kMaxDrawnSide = 2048;
// Bounds of time and memory, checked before anything is drawn: a metafile's records,
// the drawing they make, and the memory a picture reader may take for one picture.
constexpr int kMaxMetafileRecords = 20000;
constexpr qsizetype kMaxSvgBytes = 8 * 1024 * 1024;
constexpr int kReaderAllocationMb = 128;

// Counts a metafile's records by walking their sizes up to the end record; -1 when
// they do not fit the file (a damaged file), kMaxMetafileRecords + 1 as soon as there
// are more.
int emfRecords(const QByteArray& b) {
  qsizetype at = 0;
  int count = 0;
  while (at + 8 <= b.size()) {
    quint32 type = 0, size = 0;
    std::memcpy(&type, b.constData() + at, 4);
    std::memcpy(&size, b.constData() + at + 4, 4);
    if (size < 8 || size % 4 != 0 || size > quint64(b.size() - at)) return -1;
    if (++count > kMaxMetafileRecords) return count;
    at += size;
    if (type == 14) return count;  // EMR_EOF
  }
  return -1;
}

int wmfRecords(const QByteArray& b) {
  qsizetype at = b.startsWith(QByteArray::fromHex("D7CDC69A")) ? 22 : 0;
  if (at + 18 > b.size()) return -1;
  quint16 headerWords = 0;
  std::memcpy(&headerWords, b.constData() + at + 2, 2);
  at += qsizetype(headerWords) * 2;
  int count = 0;
  while (at + 6 <= b.size()) {
    quint32 words = 0;
    quint16 function = 0;
    std::memcpy(&words, b.constData() + at, 4);
    std::memcpy(&function, b.constData() + at + 4, 2);
    if (words < 3 || quint64(words) * 2 > quint64(b.size() - at)) return -1;
    if (++count > kMaxMetafileRecords) return count;
    at += qsizetype(words) * 2;
    if (function == 0) return count;  // META_EOF
  }
  return -1;
}

bool withinBounds(int records) { return records >= 0 && records <= kMaxMetafileRecords; }

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

QString unreadable(const QString& path) {
  return QStringLiteral("사진 파일을 읽을 수 없습니다.\n%1").arg(QDir::toNativeSeparators(path));
}

QByteArray emfToSvg(QByteArray bytes) {
  generatorOptions options{};
  options.nameSpace = const_cast<char*>("");
  options.verbose = false;
  options.emfplus = true;
  options.svgDelimiter = true;
  char* out = nullptr;
  size_t length = 0;
  const int ok = emf2svg(bytes.data(), std::size_t(bytes.size()), &out, &length, &options);
  QByteArray svg;
  if (ok == 1 && out) svg = QByteArray(out, qsizetype(length));
  std::free(out);
  return svg;
}

QByteArray wmfToSvg(QByteArray bytes) {
  wmfAPI* api = nullptr;
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
    if (api) wmf_api_destroy(api);
    return {};
  }
  QByteArray svg;
  wmf_svg_t* device = WMF_SVG_GetData(api);
  if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(bytes.data()), long(bytes.size())) == wmf_E_None) {
    wmfD_Rect box;
    unsigned int width = 0, height = 0;
    if (wmf_scan(api, 0, &box) == wmf_E_None && wmf_display_size(api, &width, &height, 72, 72) == wmf_E_None &&
        width > 0 && height > 0) {
      device->out = wmf_stream_create(api, nullptr);
      device->Description = const_cast<char*>("");
      device->bbox = box;
      device->width = width;
      device->height = height;
      const bool played = device->out && wmf_play(api, 0, &box) == wmf_E_None;
      char* memory = nullptr;
      unsigned long length = 0;
      if (device->out) wmf_stream_destroy(api, device->out, &memory, &length);
      device->out = nullptr;
      // The memory belongs to the library and goes with wmf_api_destroy().
      if (played && memory) svg = QByteArray(memory, qsizetype(length));
    }
    wmf_mem_close(api);
  }
  wmf_api_destroy(api);
  return svg;
}

QImage drawSvg(const QByteArray& svg) {
  if (svg.isEmpty() || svg.size() > kMaxSvgBytes) return {};
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  QSize size = renderer.defaultSize();
  if (size.isEmpty()) size = QSize(260, 260);
  size = size.boundedTo(QSize(kMaxDrawnSide, kMaxDrawnSide)).expandedTo(QSize(1, 1));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image;
}

bool looksLikeEmf(const QByteArray& b) {
  return b.size() >= 44 && b.at(0) == 1 && b.at(1) == 0 && b.at(2) == 0 && b.at(3) == 0 && b.mid(40, 4) == " EMF";
}

bool looksLikeWmf(const QByteArray& b) {
  if (b.size() < 18) return false;
  if (b.startsWith(QByteArray::fromHex("D7CDC69A"))) return true;  // placeable header
  return (b.at(0) == 1 || b.at(0) == 2) && b.at(1) == 0 && b.at(2) == 9 && b.at(3) == 0;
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
  for (const QString& kind : PictureKinds()) {
    const QString file = folderentry::path(folder, key + QLatin1Char('.') + kind);
    if (!file.isEmpty() && QFileInfo(file).isFile()) return file;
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
  if (looksLikeEmf(bytes) || (kind == QLatin1String("emf") && !looksLikeWmf(bytes))) {
    if (withinBounds(emfRecords(bytes))) image = drawSvg(emfToSvg(bytes));
  } else if (looksLikeWmf(bytes) || kind == QLatin1String("wmf")) {
    if (withinBounds(wmfRecords(bytes))) image = drawSvg(wmfToSvg(bytes));
  } else {
    QBuffer buffer(const_cast<QByteArray*>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kReaderAllocationMb);
    const QSize size = reader.size();
    if (size.width() > kMaxDrawnSide || size.height() > kMaxDrawnSide)
      reader.setScaledSize(size.scaled(kMaxDrawnSide, kMaxDrawnSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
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
