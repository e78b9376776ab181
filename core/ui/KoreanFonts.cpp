#include "core/ui/KoreanFonts.h"

#include <QFont>
#include <QStringList>

namespace {
struct Substitute {
  const char* windowsFamily;  // UTF-8
  const char* nanumFace;
};
// The fixed-pitch faces (…체) go to the fixed-pitch NanumGothicCoding.
constexpr Substitute kSubstitutes[] = {
    {"굴림체", "NanumGothicCoding"}, {"굴림", "NanumGothic"},
    {"돋움체", "NanumGothicCoding"}, {"돋움", "NanumGothic"},
    {"바탕체", "NanumGothicCoding"}, {"바탕", "NanumMyeongjo"},
    {"궁서체", "NanumGothicCoding"}, {"궁서", "NanumMyeongjo"},
};
}  // namespace

QString nanumFaceFor(const QString& windowsFamily) {
  for (const Substitute& s : kSubstitutes)
    if (windowsFamily.compare(QString::fromUtf8(s.windowsFamily), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(s.nanumFace);
  return {};
}

void registerKoreanFontSubstitutes() {
  for (const Substitute& s : kSubstitutes) {
    const QString family = QString::fromUtf8(s.windowsFamily);
    // NanumGothic as the second choice when a face is missing.
    QFont::insertSubstitutions(family, {QString::fromLatin1(s.nanumFace), QStringLiteral("NanumGothic")});
  }
}
