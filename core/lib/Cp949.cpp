#include "core/lib/Cp949.h"

#include "engine/xbase/Cp949Text.h"

#include <QStringList>

#include <QStringDecoder>
#include <QStringEncoder>

namespace cp949 {
namespace {
// "windows-949" is ICU's UHC table; "CP949" would pick IBM-949, a different table.
constexpr const char* kCodecName = "windows-949";

std::string_view view(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }
}  // namespace

QByteArray encode(const QString& text) {
  // Plain ASCII is the same bytes in CP949; anything else goes through one converter
  // per thread, cleared before each use.
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  QByteArray out;
  if (ascii) {
    out = text.toLatin1();
  } else {
    static thread_local QStringEncoder enc(kCodecName);
    enc.resetState();
    out = enc.encode(text);
  }
  // ICU writes 0x1A for a character it cannot map; show it as '?' like other tools do.
  out.replace('\x1a', '?');
  return out;
}

QString decode(const QByteArray& bytes) {
  const char* data = bytes.constData();
  const qsizetype size = bytes.size();
  // Bytes below 0x80 are ASCII in CP949: most field values (numbers, dates, codes)
  // need no converter at all.
  qsizetype i = 0;
  while (i < size && static_cast<unsigned char>(data[i]) < 0x80) ++i;
  if (i == size) return QString::fromLatin1(data, size);
  // One converter per thread, cleared before each use, rather than one opened anew
  // for every value.
  static thread_local QStringDecoder dec(kCodecName);
  dec.resetState();
  return dec.decode(QByteArrayView(data, size));
}

bool canEncode(const QString& text) {
  for (QChar c : text)
    if (c.unicode() == 0x1A) return false;  // would be indistinguishable from a failed mapping
  QStringEncoder enc(kCodecName);
  QByteArray bytes = enc.encode(text);
  if (bytes.contains('\x1a')) return false;
  return decode(bytes) == text;
}

QString unencodable(const QString& text, const QString& separator) {
  // Text that code page 949 stores whole has no character it cannot store: one
  // conversion instead of one for each character.
  if (canEncode(text)) return {};
  QStringList found;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
    const QString ch = text.mid(i, pair ? 2 : 1);
    if (pair) ++i;
    if (!canEncode(ch) && !found.contains(ch)) found << ch;
  }
  return found.join(separator);
}

int byteLength(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x80) return encode(text).size();
  return text.size();
}

bool isLeadByteAt(const QByteArray& bytes, int i) {
  return i >= 0 && xbase::cp949text::isLeadByteAt(view(bytes), static_cast<std::size_t>(i));
}

int boundaryAtOrBefore(const QByteArray& bytes, int width) {
  if (width <= 0) return 0;
  return static_cast<int>(xbase::cp949text::boundaryAtOrBefore(view(bytes), static_cast<std::size_t>(width)));
}

QString leftBytes(const QString& text, int width) {
  if (width <= 0) return {};
  int n = 0, i = 0;
  for (; i < text.size(); ++i) {
    QChar c = text[i];
    if (c.isLowSurrogate()) continue;
    int w = c.unicode() < 0x80 ? 1 : 2;
    if (n + w > width) break;
    n += w;
  }
  return text.left(i);
}

}  // namespace cp949
