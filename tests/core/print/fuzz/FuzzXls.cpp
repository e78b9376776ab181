// libFuzzer target: any bytes as a legacy .xls file: the structure check, and the
// read of whatever passes it (the library in a child process, its cells sent back
// and read here). Built only by ./dev fuzz.

#include "core/print/WorkbookReader.h"
#include "core/print/XlsStructure.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

QString folder() {
  static const QString dir = [] {
    char tmpl[] = "/dev/shm/qv-fuzz-xls-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    return QString::fromLocal8Bit(tmpl);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every input is a compound file as far as the reader's first look goes.
  QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  if (size >= 8 && QByteArray(reinterpret_cast<const char*>(data), 8) == bytes) bytes.clear();
  bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  xls::checkStructure(bytes, workbook::kMaxRangeCells);
  const QString path = folder() + "/input.xls";
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(bytes);
  f.close();
  const workbook::Result r = workbook::readActiveSheet(path);
  if (r.ok() == !r.message.isEmpty()) __builtin_trap();
  return 0;
}
