#pragma once
// Reading and writing single field values in a record as xBase stores them.

#include <cstdint>
#include <string>
#include <string_view>

namespace xbase {

// Numeric text (right-aligned, optional sign and decimals). Blank or unreadable
// text reads as 0; reading stops at the first byte that is not part of a number.
double parseNumber(const unsigned char* p, int width);
// Writes value right-aligned with `decimals` decimals into width bytes, rounding half
// away from zero. False (nothing written) when it does not fit.
bool formatNumber(double value, int width, int decimals, char* out);
// T, t, Y, y are true.
bool parseLogical(unsigned char c);
// A memo field's block number; 0 for blank or unreadable text.
std::uint32_t parseMemoBlock(const unsigned char* p, int width);
// Copies text into a field: cut to width, blank-padded. A cut never splits a CP949
// double-byte character (the lead byte left alone is blanked).
void putText(std::string_view text, int width, char* out);

}  // namespace xbase
