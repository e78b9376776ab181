#pragma once
// Code page 949 (Unified Hangul Code) bytes: where characters begin and end.
//
// A character is one byte, or two: a lead byte 0x81..0xFE followed by a trail byte
// 0x41..0x5A, 0x61..0x7A or 0x81..0xFE. A lead byte without such a trail byte counts
// as one byte on its own. Trail bytes may be ASCII letters, so a byte is only known
// to be a letter by walking the text from its start. Widths are counted in bytes and
// a cut never splits a two-byte character. Plain C++: the engine and the layers above
// it share these rules.

#include <cstddef>
#include <string_view>

namespace xbase::cp949text {

inline bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool isTrail(unsigned char c) {
  return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE);
}
// Bytes of the character starting at s[i] (i < s.size()): 2 for a lead byte followed
// by a trail byte, else 1.
inline std::size_t charLength(std::string_view s, std::size_t i) {
  return isLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
                 isTrail(static_cast<unsigned char>(s[i + 1]))
             ? 2
             : 1;
}

// The first boundary at or after byte i (never beyond s.size()).
std::size_t boundaryAtOrAfter(std::string_view s, std::size_t i);
// The last boundary at or before byte i: the most bytes, at most i, that end on a
// character boundary.
std::size_t boundaryAtOrBefore(std::string_view s, std::size_t i);
// True when byte i begins a two-byte character.
bool isLeadByteAt(std::string_view s, std::size_t i);

}  // namespace xbase::cp949text
