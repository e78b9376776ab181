/*
 * Boundaries are found by walking from byte 0, so the cost grows with i.
 */
#include "engine/xbase/Cp949Text.h"

namespace xbase::cp949text {

std::size_t boundaryAtOrAfter(std::string_view s, std::size_t i) {
  std::size_t b = 0;
  while (b < i && b < s.size()) b += charLength(s, b);
  return b < s.size() ? b : s.size();
}

std::size_t boundaryAtOrBefore(std::string_view s, std::size_t i) {
  std::size_t b = 0;
  while (b < i && b < s.size()) {
    const std::size_t n = charLength(s, b);
    // A two-byte character at 0 with i = 1 gives 0.
    if (b + n > i) break;
    b += n;
  }
  return b;
}

bool isLeadByteAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return false;
  // The boundary test matters because trail bytes can also fall in the lead range.
  return boundaryAtOrAfter(s, i) == i && charLength(s, i) == 2;
}

}  // namespace xbase::cp949text
