// libFuzzer target: any bytes as a .DBF file (and the same bytes as its .NSX index
// and .DBT memo file): opening, walking in record and index order, reading every
// field and memo must never crash. Built only by ./dev fuzz.

#include "engine/xbase/Cursor.h"
#include "engine/xbase/DbfHeader.h"
#include "engine/xbase/FieldCodec.h"
#include "engine/xbase/Table.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
std::string folder() {
  static std::string dir = [] {
    char tmpl[] = "/dev/shm/qv-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    return std::string(tmpl);
  }();
  return dir;
}
void put(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The pure readers first.
  try {
    xbase::DbfLayout l = xbase::parseDbfHeader(data, size);
    for (std::size_t i = 0; i < l.fields.size(); ++i) {
      const auto& f = l.fields[i];
      if (std::size_t(l.offsets[i] + f.width) <= size) {
        xbase::parseNumber(data + l.offsets[i], f.width);
        xbase::parseMemoBlock(data + l.offsets[i], f.width);
      }
    }
  } catch (const xbase::Error&) {
  }
  const std::string dbf = folder() + "/F.DBF";
  put(dbf, data, size);
  // The index and memo files get the input's tail: damaged files of our own kind.
  std::size_t half = size / 2;
  put(folder() + "/F.NSX", data + half, size - half);
  put(folder() + "/F.DBT", data + half, size - half);
  try {
    auto t = xbase::Table::open(dbf, xbase::OpenMode::Shared);
    t->setLockTimeout(0);
    xbase::Cursor c(t);
    c.setLockTimeout(0);
    const auto& fields = t->fields();
    int orders = int(t->tagNames().size());
    for (int order = 0; order <= orders && order < 3; ++order) {
      c.setOrder(order);
      int steps = 0;
      for (c.first(); !c.eof() && steps < 64; c.next(), ++steps) {
        for (const auto& f : fields) {
          c.getString(f.name);
          c.getNumber(f.name);
          c.getLogical(f.name);
          if (f.type == xbase::FieldType::Memo) {
            try {
              c.getMemo(f.name);
            } catch (const xbase::Error&) {
            }
          }
        }
      }
      for (c.last(); !c.eof() && !c.bof() && steps < 128; c.prior(), ++steps) {
      }
      if (order > 0) c.seek(std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4)));
      c.filteredCount();
    }
  } catch (const xbase::Error&) {
  }
  return 0;
}
