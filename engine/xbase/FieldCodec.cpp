/*
 * Converts single field values between the fixed-width bytes of a record and C++ values, and
 * judges text meant for a typed field. The readers take a pointer and a width and never look for a
 * terminator. The writers blank the whole field first and then lay the text over it. No state is
 * kept between calls, and typedValueProblem and putText don't call each other: putText copies
 * whatever it is given, unchecked.
 */
#include "engine/xbase/FieldCodec.h"

#include "engine/xbase/Cp949Text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace xbase {

double parseNumber(const unsigned char* p, int width) {
  int i = 0;
  while (i < width && (p[i] == ' ' || p[i] == 0)) ++i;
  bool neg = false;
  if (i < width && (p[i] == '-' || p[i] == '+')) { neg = p[i] == '-'; ++i; }
  double intPart = 0;
  bool any = false;
  while (i < width && p[i] >= '0' && p[i] <= '9') { intPart = intPart * 10 + (p[i] - '0'); ++i; any = true; }
  double frac = 0, scale = 1;
  // A comma is taken as the decimal point too, so "1,5" reads as 1.5 and "1,234" as 1.234, not as
  // thousands.
  if (i < width && (p[i] == '.' || p[i] == ',')) {
    ++i;
    while (i < width && p[i] >= '0' && p[i] <= '9') { frac = frac * 10 + (p[i] - '0'); scale *= 10; ++i; any = true; }
  }
  // A lone sign or point has no digit and reads as 0, while "-.5" gives -0.5.
  if (!any) return 0;
  double v = intPart + frac / scale;
  return neg ? -v : v;
}

bool formatNumber(double value, int width, int decimals, char* out) {
  if (width <= 0 || !std::isfinite(value)) return false;
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  char buf[64];
  double scale = std::pow(10.0, decimals);
  double scaled = value * scale;
  int n;
  // Below this bound the scaled value fits a long long and whole numbers are exact in a double, so
  // rounding and splitting are done on integers. With 2 decimals, 12.345 becomes about 1234.5 and
  // is split into whole part and fraction by 100. Larger values, even a scaled one that overflowed
  // to infinity, are printed from the unscaled value.
  if (std::fabs(scaled) < 9.0e15) {
    long long r = std::llround(scaled);
    // The sign is taken after rounding, so -0.004 with 2 decimals gives "0.00" and not "-0.00".
    bool neg = r < 0;
    unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(r) : static_cast<unsigned long long>(r);
    unsigned long long ip = a, fp = 0;
    unsigned long long p10 = 1;
    for (int k = 0; k < decimals; ++k) p10 *= 10;
    ip = a / p10;
    fp = a % p10;
    if (decimals > 0)
      n = std::snprintf(buf, sizeof buf, "%s%llu.%0*llu", neg ? "-" : "", ip, decimals, fp);
    else
      n = std::snprintf(buf, sizeof buf, "%s%llu", neg ? "-" : "", ip);
  } else {
    n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  }
  // Checked before out is touched, so a refusal leaves the field as it was.
  if (n < 0 || n > width) return false;
  std::memset(out, ' ', width);
  std::memcpy(out + (width - n), buf, n);
  return true;
}

bool parseLogical(unsigned char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

std::uint32_t parseMemoBlock(const unsigned char* p, int width) {
  std::uint64_t v = 0;
  bool any = false;
  for (int i = 0; i < width; ++i) {
    // Blanks before the digits are skipped, and the first one after them ends the number: "12 34"
    // gives 12, where parseMemoPointer refuses it.
    if (p[i] == ' ' || p[i] == 0) { if (any) break; continue; }
    if (p[i] < '0' || p[i] > '9') return 0;
    v = v * 10 + (p[i] - '0');
    if (v > 0xFFFFFFFFULL) return 0;
    any = true;
  }
  return std::uint32_t(v);
}

bool parseMemoPointer(const unsigned char* p, int width, std::uint32_t& block) {
  block = 0;
  int i = 0;
  while (i < width && (p[i] == ' ' || p[i] == 0)) ++i;
  std::uint64_t v = 0;
  while (i < width && p[i] >= '0' && p[i] <= '9') {
    v = v * 10 + std::uint64_t(p[i] - '0');
    // Tested at each digit, so v can't wrap however wide the field is.
    if (v > 0xFFFFFFFFULL) return false;
    ++i;
  }
  while (i < width && (p[i] == ' ' || p[i] == 0)) ++i;
  if (i < width) return false;  // something else than blanks after the number
  block = std::uint32_t(v);
  return true;
}

namespace {
bool isBlankText(std::string_view t) {
  for (char c : t)
    if (c != ' ') return false;
  return true;
}
std::string_view trimBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}
bool isDecimalNumber(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  int digits = 0, points = 0;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') ++digits;
    else if (t[i] == '.' && ++points == 1) continue;
    else return false;
  }
  // Accepts "5." and ".5" but not "." or "+"; a second point has already failed in the loop.
  return digits > 0;
}
bool isDate(std::string_view t) {
  if (t.size() != 8) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  // All eight characters are known to be digits here, so stoi can't throw.
  const int y = std::stoi(std::string(t.substr(0, 4))), m = std::stoi(std::string(t.substr(4, 2))),
            d = std::stoi(std::string(t.substr(6, 2)));
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year and 1900 is not, so 19000229 is refused.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}
}  // namespace

std::string typedValueProblem(char type, const std::string& fieldName, int width, std::string_view text) {
  if (isBlankText(text)) return {};
  switch (type) {
    case 'N': {
      const std::string_view t = trimBlanks(text);
      if (!isDecimalNumber(t)) return "숫자 필드 " + fieldName + "에는 숫자만 넣을 수 있습니다.";
      // The width is held against the trimmed number: " 12 " fits a width of 2.
      if (t.size() > std::size_t(width))
        return "숫자가 필드 " + fieldName + "의 너비(" + std::to_string(width) + ")에 들어가지 않습니다.";
      return {};
    }
    case 'D':
      if (!isDate(text)) return "날짜 필드 " + fieldName + "에는 올바른 날짜(YYYYMMDD)만 넣을 수 있습니다.";
      return {};
    case 'L':
      if (text.size() != 1 || std::string_view("TtFfYyNn?").find(text[0]) == std::string_view::npos)
        return "논리 필드 " + fieldName + "에는 T, F, Y, N 또는 ?만 넣을 수 있습니다.";
      return {};
    default:
      return {};
  }
}

void putText(std::string_view text, int width, char* out) {
  std::memset(out, ' ', width);
  // A cut never leaves half a character.
  const std::size_t n = text.size() > std::size_t(width) ? cp949text::boundaryAtOrBefore(text, std::size_t(width))
                                                         : text.size();
  // With width 3 and two double-byte characters, n is 2 and the third byte stays blank.
  std::memcpy(out, text.data(), n);
}

}  // namespace xbase
