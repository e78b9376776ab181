#include "staffing/attachments/RecordPicture.h"

#include "core/lib/FolderEntry.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstdlib>

namespace {

// Larger files are not pictures of a record.
constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;
// A metafile is drawn at its own size, within these bounds.
constexpr int kMaxDrawnSide = 2048;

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
  if (svg.isEmpty()) return {};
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
  if (looksLikeEmf(bytes) || (kind == QLatin1String("emf") && !looksLikeWmf(bytes))) {
    image = drawSvg(emfToSvg(bytes));
  } else if (looksLikeWmf(bytes) || kind == QLatin1String("wmf")) {
    image = drawSvg(wmfToSvg(bytes));
  } else {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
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
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
      r.error = copyFailed;
      return r;
    }
    QByteArray chunk;
    bool written = true;
    while (written && !(chunk = in.read(1 << 20)).isEmpty()) written = out.write(chunk) == chunk.size();
    // commit() alone does not notice a buffer that cannot be written out (disk full).
    if (!written || in.error() != QFileDevice::NoError || !in.atEnd() || !out.flush() || !out.commit()) {
      out.cancelWriting();
      r.error = copyFailed;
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
