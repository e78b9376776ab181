// libFuzzer target: any bytes as a Windows metafile, both kinds: the bound check of its
// records, and for what passes it the turn into SVG and the drawing, in this process
// (the program draws in a child process, where a fault would only refuse the picture).
// Built only by ./dev fuzz.

#include "staffing/attachments/MetafilePicture.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "FuzzMetafile";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const metafile::Kind kind : {metafile::Kind::Emf, metafile::Kind::Wmf}) {
    const QImage image = metafile::drawHere(bytes, kind);
    if (!image.isNull() && (image.width() > 2048 || image.height() > 2048)) std::abort();  // past the drawing bound
  }
  return 0;
}
