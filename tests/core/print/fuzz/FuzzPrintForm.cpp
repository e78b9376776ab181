// libFuzzer target: any bytes as a print form (sys\KVPRT#<code>.TXT), loaded with its
// directives and every line filled from a table of keys, with and without values.
// Built only by ./dev fuzz.

#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/print/FillTemplate.h"
#include "core/print/PrintForm.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

QString folder() {
  // The directory is made on the first call and kept for the life of the process, so each run
  // rewrites the same file.
  static const QString dir = [] {
    // mkdtemp writes the final name over the XXXXXX in place, so this has to be a writable array.
    char tmpl[] = "/dev/shm/qv-fuzz-form-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    return QString::fromLocal8Bit(tmpl);
  }();
  return dir;
}

// Answers every question silently, remembering nothing.
class Silent : public Prompter {
 public:
  void messageOk(const QString&) override {}
  bool messageYesNo(const QString&) override { return false; }
  QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Runs once, before the first load, so that a message raised on the way is answered at once
  // instead of waiting for a user.
  static const bool quiet = [] {
    prompter::install(std::make_unique<Silent>());
    return true;
  }();
  (void)quiet;
  const QString path = folder() + "/KVPRT#99.TXT";
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  // Flushes what QFile still buffers; the loader opens the file by its path.
  f.close();
  QStringList lines;
  const int high = 60;
  if (!LoadPrintForm(path, &lines, high)) return 0;
  // An accepted form has at least 61 lines, so index 60 exists whatever the input held.
  if (lines.size() < high + 1) __builtin_trap();
  const TemplateEntries entries = {{".SEQ", "  1", "순번"},
                                   {".NAME", QStringLiteral("홍길동이라는 아주 긴 이름의 고객"), "성명"},
                                   {".TAX01", "1,234,567", "세액"},
                                   {"CELL1W", "", "빈칸"},
                                   {".N", QStringLiteral("가"), "한 글자"}};
  for (const QString& line : lines) {
    // The width counts CP949 bytes, where a Hangul syllable takes two, so size() would measure
    // Korean lines too short.
    if (cp949::byteLength(line) > kPrintFormLineWidth) __builtin_trap();
    FillTemplate(line, entries);
    FillTemplate(line, entries, 2, true);
  }
  return 0;
}
