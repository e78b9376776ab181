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
// The same, strictly: false when the field holds anything but blanks around one
// run of digits that fits 32 bits (a damaged pointer); block is 0 for a blank field.
bool parseMemoPointer(const unsigned char* p, int width, std::uint32_t& block);

// Whether text may be stored in a field of this type as it is: N takes a decimal
// number (optional sign, digits, one '.') that fits the width, D a real date
// YYYYMMDD, L one of T F Y N ? (either case); a blank (empty or only blanks) fits
// every type. C and M take anything. Returns the Korean reason of a refusal, empty
// when the text fits.
std::string typedValueProblem(char type, const std::string& fieldName, int width, std::string_view text);
// Copies text into a field: cut to width, blank-padded. A cut never splits a CP949
// double-byte character (the lead byte left alone is blanked).
void putText(std::string_view text, int width, char* out);

}  // namespace xbase
