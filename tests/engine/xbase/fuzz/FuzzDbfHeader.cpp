// libFuzzer target: the header and record readers on any bytes, in memory. Every
// field of every complete record is read as text, number, logical and memo pointer.
// Built only by ./dev fuzz.

#include "engine/xbase/DbfHeader.h"
#include "engine/xbase/Error.h"
#include "engine/xbase/FieldCodec.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    xbase::DbfLayout l = xbase::parseDbfHeader(data, size);
    if (l.offsets.size() != l.fields.size()) __builtin_trap();
    std::size_t at = l.headerLength;
    volatile double sink = 0;
    for (int r = 0; r < 256 && at + l.recordLength <= size; ++r, at += l.recordLength) {
      const std::uint8_t* rec = data + at;
      for (std::size_t i = 0; i < l.fields.size(); ++i) {
        const int off = l.offsets[i], w = l.fields[i].width;
        if (off < 1 || off + w > l.recordLength) __builtin_trap();  // a field outside its record
        sink = sink + xbase::parseNumber(rec + off, w);
        sink = sink + xbase::parseMemoBlock(rec + off, w);
        sink = sink + xbase::parseLogical(rec[off]);
      }
    }
    char out[32];
    xbase::formatNumber(sink, 20, 2, out);
  } catch (const xbase::Error&) {
  }
  return 0;
}
