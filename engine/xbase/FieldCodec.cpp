#include "engine/xbase/FieldCodec.h"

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
  if (i < width && (p[i] == '.' || p[i] == ',')) {
    ++i;
    while (i < width && p[i] >= '0' && p[i] <= '9') { frac = frac * 10 + (p[i] - '0'); scale *= 10; ++i; any = true; }
  }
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
  if (std::fabs(scaled) < 9.0e15) {
    long long r = std::llround(scaled);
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
    if (p[i] == ' ' || p[i] == 0) { if (any) break; continue; }
    if (p[i] < '0' || p[i] > '9') return 0;
    v = v * 10 + (p[i] - '0');
    if (v > 0xFFFFFFFFULL) return 0;
    any = true;
  }
  return std::uint32_t(v);
}

void putText(std::string_view text, int width, char* out) {
  std::memset(out, ' ', width);
  std::size_t n = std::min<std::size_t>(text.size(), std::size_t(width));
  if (n < text.size()) {
    // Walk lead bytes so that a cut never leaves half a character.
    std::size_t i = 0, keep = 0;
    while (i < n) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      std::size_t len = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
      if (i + len > n) break;
      i += len;
      keep = i;
    }
    n = keep;
  }
  std::memcpy(out, text.data(), n);
}

}  // namespace xbase
