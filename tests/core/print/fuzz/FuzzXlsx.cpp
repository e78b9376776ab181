// libFuzzer target: any bytes as an .xlsx workbook. Bytes that begin like a zip
// archive are the whole file; any other bytes become the sheet part of a sound
// workbook (so that the sheet reader, not the archive's check sums, meets them).
// Read with and without a row limit. Built only by ./dev fuzz.

#include "core/print/WorkbookReader.h"
#include "tests/core/print/ZipBuilder.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

QString folder() {
  static const QString dir = [] {
    char tmpl[] = "/dev/shm/qv-fuzz-xlsx-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    return QString::fromLocal8Bit(tmpl);
  }();
  return dir;
}

void check(const workbook::Result& r, int maxRows) {
  if (r.ok() != r.message.isEmpty()) __builtin_trap();
  if (!r.ok()) return;
  if (maxRows > 0 && r.sheet.rowCount() > maxRows) __builtin_trap();
  if (r.sheet.rowsInFile < r.sheet.rowCount()) __builtin_trap();
  for (const QStringList& row : r.sheet.rows)
    if (row.size() != r.sheet.columnCount) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = folder() + "/input.xlsx";
  QFile::remove(path);
  if (bytes.startsWith("PK")) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write(bytes);
  } else {
    // The first line (up to 4 KB) becomes the shared strings, the rest the sheet's data.
    const qsizetype nl = bytes.indexOf('\n');
    const QByteArray shared = nl >= 0 && nl < 4096 ? bytes.left(nl) : QByteArray("<sst><si><t>a</t></si></sst>");
    if (!testzip::writeWorkbook(path, nl >= 0 && nl < 4096 ? bytes.mid(nl + 1) : bytes, shared)) std::abort();
  }
  check(workbook::readActiveSheet(path), 0);
  workbook::ReadLimits limits;
  limits.maxRows = 3;
  check(workbook::readActiveSheet(path, limits), 3);
  return 0;
}
