#include "staffing/attachments/MetafilePicture.h"

#include "core/lib/ChildRun.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QThreadPool>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstdlib>
#include <cstring>

namespace metafile {

namespace {

// Bounds of time and memory, checked before anything is drawn: a metafile's records,
// the bytes of its drawing commands and of its bitmaps (drawing time grows with each:
// 10,000 rectangles in 240 KB take a tenth of a second), and the drawing they make.
constexpr int kMaxMetafileRecords = 20000;
constexpr qint64 kMaxMetafileDrawingBytes = 1024 * 1024;
constexpr qint64 kMaxMetafileBitmapBytes = 16 * 1024 * 1024;
constexpr qsizetype kMaxSvgBytes = 8 * 1024 * 1024;

struct MetafileSize {
  bool sound = false;  // the records fit the file, up to an end record
  int records = 0;
  qint64 drawingBytes = 0, bitmapBytes = 0;
  bool within() const {
    return records <= kMaxMetafileRecords && drawingBytes <= kMaxMetafileDrawingBytes &&
           bitmapBytes <= kMaxMetafileBitmapBytes;
  }
  bool withinBounds() const { return sound && within(); }
  // Adds a record; false once past a bound (no need to walk on).
  bool add(qint64 bytes, bool bitmap) {
    ++records;
    (bitmap ? bitmapBytes : drawingBytes) += bytes;
    return within();
  }
};

// Walks a metafile's records by their sizes up to the end record.
MetafileSize emfSize(const QByteArray& b) {
  MetafileSize m;
  // The header's description lies inside the file (the library reads it by these).
  if (b.size() >= 76) {
    quint32 chars = 0, offset = 0;
    std::memcpy(&chars, b.constData() + 64, 4);
    std::memcpy(&offset, b.constData() + 68, 4);
    if (chars > 0 && quint64(offset) + quint64(chars) * 2 > quint64(b.size())) return m;
  }
  qsizetype at = 0;
  while (at + 8 <= b.size()) {
    quint32 type = 0, size = 0;
    std::memcpy(&type, b.constData() + at, 4);
    std::memcpy(&size, b.constData() + at + 4, 4);
    if (size < 8 || size % 4 != 0 || size > quint64(b.size() - at)) return m;
    // Bit-block transfers and device-independent bitmaps carry pictures of their own.
    const bool bitmap = (type >= 76 && type <= 81) || type == 114 || type == 116;
    if (!m.add(size, bitmap)) {
      m.sound = true;
      return m;
    }
    at += size;
    if (type == 14) {  // EMR_EOF
      m.sound = true;
      return m;
    }
  }
  return m;
}

MetafileSize wmfSize(const QByteArray& b) {
  MetafileSize m;
  qsizetype at = b.startsWith(QByteArray::fromHex("D7CDC69A")) ? 22 : 0;
  if (at + 18 > b.size()) return m;
  quint16 headerWords = 0;
  quint32 largestRecord = 0;
  std::memcpy(&headerWords, b.constData() + at + 2, 2);
  std::memcpy(&largestRecord, b.constData() + at + 12, 4);
  // The library takes memory for the largest record the header claims: it must fit.
  if (quint64(largestRecord) * 2 > quint64(b.size())) return m;
  at += qsizetype(headerWords) * 2;
  while (at + 6 <= b.size()) {
    quint32 words = 0;
    quint16 function = 0;
    std::memcpy(&words, b.constData() + at, 4);
    std::memcpy(&function, b.constData() + at + 4, 2);
    if (words < 3 || quint64(words) * 2 > quint64(b.size() - at)) return m;
    const bool bitmap = function == 0x0940 || function == 0x0B41 || function == 0x0F43 || function == 0x0D33 ||
                        function == 0x0922 || function == 0x0B23 || function == 0x0142;
    if (!m.add(qint64(words) * 2, bitmap)) {
      m.sound = true;
      return m;
    }
    at += qsizetype(words) * 2;
    if (function == 0) {  // META_EOF
      m.sound = true;
      return m;
    }
  }
  return m;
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

// A metafile is turned into a drawing in a child process of its own, held to
// kDrawCpuSeconds of processor time and kDrawMemoryBytes more memory than this process
// had: what a metafile costs cannot be told from its records alone (a few thousand
// crossing edges take seconds to fill), and the library trusts the file. The child
// sends the picture back (width, height, its pixels) and ends; a child that is stopped,
// crashes or sends no picture leaves the picture refused.
// AddressSanitizer makes the drawing several times slower, so under it the child gets
// more time (and no address-space bound: the records were bounded before it started).
constexpr int kDrawCpuSeconds = childrun::kUnderSanitizer ? 8 : 1;
constexpr int kDrawWaitMs = childrun::kUnderSanitizer ? 20000 : 3000;  // a child waiting on something (not using time) ends too
constexpr qint64 kDrawMemoryBytes = 200LL * 1024 * 1024;
constexpr qint64 kMaxPictureBytes = 8 + qint64(kMaxDrawnSide) * kMaxDrawnSide * 4;

QImage drawInChildProcess(const QByteArray& bytes, bool emf) {
  // Qt's own pool hands picture work (conversions, smooth scaling) to threads, which a
  // forked child does not have: the child would wait for them for good. The pool lets
  // its threads go first, and the child's pool starts threads of its own.
  QThreadPool::globalInstance()->waitForDone(1000);
  QByteArray answer;
  qint64 expected = -1;
  const childrun::Outcome outcome = childrun::run(
      {.cpuSeconds = kDrawCpuSeconds, .memoryBytes = kDrawMemoryBytes, .waitMs = kDrawWaitMs, .maxAnswerBytes = kMaxPictureBytes},
      [&](int fd) {
        // Sent as drawn: a conversion here could wait for the threads of Qt's pool, which
        // a forked child does not have.
        const QImage image = drawSvg(emf ? emfToSvg(bytes) : wmfToSvg(bytes));
        qint32 size[2] = {image.width(), image.height()};
        bool ok = childrun::writeAll(fd, reinterpret_cast<const char*>(size), sizeof size);
        for (int y = 0; ok && y < image.height(); ++y)
          ok = childrun::writeAll(fd, reinterpret_cast<const char*>(image.constScanLine(y)), qint64(image.width()) * 4);
        return ok;
      },
      [&](const char* p, qsizetype n) {
        answer.append(p, n);
        if (expected < 0 && answer.size() >= 8) {
          qint32 size[2];
          std::memcpy(size, answer.constData(), 8);
          if (size[0] < 0 || size[1] < 0 || size[0] > kMaxDrawnSide || size[1] > kMaxDrawnSide) return false;
          expected = 8 + qint64(size[0]) * size[1] * 4;
        }
        return expected < 0 || answer.size() <= expected;
      });
  if (outcome != childrun::Outcome::Answered || expected < 8 || answer.size() != expected) return {};
  qint32 size[2];
  std::memcpy(size, answer.constData(), 8);
  if (size[0] == 0 || size[1] == 0) return {};
  QImage image(size[0], size[1], QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  for (int y = 0; y < size[1]; ++y)
    std::memcpy(image.scanLine(y), answer.constData() + 8 + qint64(y) * size[0] * 4, size_t(size[0]) * 4);
  return image;
}

}  // namespace

bool looksLikeEmf(const QByteArray& b) {
  return b.size() >= 44 && b.at(0) == 1 && b.at(1) == 0 && b.at(2) == 0 && b.at(3) == 0 && b.mid(40, 4) == " EMF";
}

bool looksLikeWmf(const QByteArray& b) {
  if (b.size() < 18) return false;
  if (b.startsWith(QByteArray::fromHex("D7CDC69A"))) return true;  // placeable header
  return (b.at(0) == 1 || b.at(0) == 2) && b.at(1) == 0 && b.at(2) == 9 && b.at(3) == 0;
}

bool withinBounds(const QByteArray& bytes, Kind kind) {
  return (kind == Kind::Emf ? emfSize(bytes) : wmfSize(bytes)).withinBounds();
}

QImage drawHere(const QByteArray& bytes, Kind kind) {
  if (!withinBounds(bytes, kind)) return {};
  return drawSvg(kind == Kind::Emf ? emfToSvg(bytes) : wmfToSvg(bytes));
}

QImage draw(const QByteArray& bytes, Kind kind) {
  if (!withinBounds(bytes, kind)) return {};
  return drawInChildProcess(bytes, kind == Kind::Emf);
}

}  // namespace metafile
