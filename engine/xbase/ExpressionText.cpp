#include "engine/xbase/ExpressionText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace xbase::exprtext {

namespace {
// The next occurrence of needle in hay from byte from on. Search texts are mostly
// digits and Hangul: when the needle holds a byte that is not a digit or a
// punctuation mark (a Hangul byte, a letter), memchr jumps to that rarer byte and
// the rest is compared; needles of digits alone go to memmem.
const void* nextMatch(std::string_view hay, std::size_t from, std::string_view needle) {
  std::size_t k = 0;
  while (k < needle.size()) {
    const unsigned char c = static_cast<unsigned char>(needle[k]);
    if (c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) break;
    ++k;
  }
  if (k == needle.size())
    return memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  const char* p = hay.data() + from + k;                         // where needle[k] may lie
  const char* last = hay.data() + hay.size() - needle.size() + k;  // its last possible place
  while (p <= last) {
    p = static_cast<const char*>(std::memchr(p, needle[k], static_cast<std::size_t>(last - p) + 1));
    if (p == nullptr) return nullptr;
    if (std::memcmp(p - k, needle.data(), needle.size()) == 0) return p - k;
    ++p;
  }
  return nullptr;
}
}  // namespace

std::size_t find(std::string_view hay, std::string_view needle) {
  if (needle.empty()) return 0;
  if (needle.size() > hay.size()) return std::string_view::npos;
  // A first byte that can never be a trail byte can only match at a boundary; any
  // other hit is checked by walking the characters before it.
  const bool mayBeTrail = isTrail(static_cast<unsigned char>(needle[0]));
  std::size_t from = 0;
  std::size_t boundary = 0;
  while (from + needle.size() <= hay.size()) {
    const void* hit = nextMatch(hay, from, needle);
    if (hit == nullptr) return std::string_view::npos;
    const std::size_t p = static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data());
    if (!mayBeTrail) return p;
    while (boundary < p) boundary += charLength(hay, boundary);
    if (boundary == p) return p;
    from = boundary;  // p was the second byte of a character
  }
  return std::string_view::npos;
}

Finder::Finder(std::string needle) : needle_(std::move(needle)) {
  const std::size_t n = needle_.size();
  for (std::size_t& s : skip_) s = n;
  for (std::size_t i = 0; i + 1 < n; ++i) skip_[static_cast<unsigned char>(needle_[i])] = n - 1 - i;
  mayBeTrail_ = n > 0 && isTrail(static_cast<unsigned char>(needle_[0]));
}

const char* Finder::next(std::string_view hay, std::size_t from) const {
  const std::size_t n = needle_.size();
  const char* base = hay.data();
  const unsigned char last = static_cast<unsigned char>(needle_[n - 1]);
  std::size_t at = from;
  while (at + n <= hay.size()) {
    const unsigned char c = static_cast<unsigned char>(base[at + n - 1]);
    if (c == last && std::memcmp(base + at, needle_.data(), n - 1) == 0) return base + at;
    at += skip_[c];
  }
  return nullptr;
}

std::size_t Finder::find(std::string_view hay) const {
  if (needle_.empty()) return 0;
  if (needle_.size() > hay.size()) return std::string_view::npos;
  std::size_t from = 0;
  std::size_t boundary = 0;
  while (from + needle_.size() <= hay.size()) {
    const char* hit = next(hay, from);
    if (hit == nullptr) return std::string_view::npos;
    const std::size_t p = static_cast<std::size_t>(hit - hay.data());
    if (!mayBeTrail_) return p;
    while (boundary < p) boundary += charLength(hay, boundary);
    if (boundary == p) return p;
    from = boundary;  // p was the second byte of a character
  }
  return std::string_view::npos;
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

namespace {
template <class F>
void mapAscii(std::string_view s, char* out, F f) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t n = charLength(s, i);
    if (n == 2) {
      out[i] = s[i];
      out[i + 1] = s[i + 1];
    } else {
      out[i] = f(s[i]);
    }
    i += n;
  }
}
}  // namespace

void toUpper(std::string_view s, char* out) {
  mapAscii(s, out, [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
}

void toLower(std::string_view s, char* out) {
  mapAscii(s, out, [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
}

int compareLoose(std::string_view left, std::string_view right) {
  const std::size_t n = right.size();
  if (n == 0) return 0;
  const std::size_t m = left.size() < n ? left.size() : n;
  if (m > 0) {
    const int c = std::memcmp(left.data(), right.data(), m);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  // A shorter left side compares as if padded with blanks.
  for (std::size_t k = m; k < n; ++k) {
    const unsigned char r = static_cast<unsigned char>(right[k]);
    if (r != ' ') return ' ' < r ? -1 : 1;
  }
  return 0;
}

bool equalTrimmed(std::string_view a, std::string_view b) { return trimRight(a) == trimRight(b); }

int compareBytes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);  // char_traits<char>::compare is memcmp: unsigned bytes
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

double parseNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  const std::size_t start = i;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int scale = 0;  // digits after the point
  bool exact = true;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      if (mantissa == 0 && c == '0') {
        if (point) ++scale;
        continue;
      }
      if (digits >= 18) {  // too long for the exact path: strtod reads it below
        exact = false;
        continue;
      }
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      ++digits;
      if (point) ++scale;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  double value;
  if (exact && scale <= 22) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    value = static_cast<double>(mantissa) / kPow10[scale];
  } else {
    char buffer[64];
    std::size_t n = i - start;
    if (n > sizeof buffer - 1) n = sizeof buffer - 1;
    std::memcpy(buffer, s.data() + start, n);
    buffer[n] = '\0';
    value = std::strtod(buffer, nullptr);
  }
  return negative ? -value : value;
}

void formatNumber(double n, int width, int decimals, char* out) {
  if (width <= 0) return;
  if (decimals < 0) decimals = 0;
  const double scale = std::pow(10.0, decimals);
  double rounded = std::isfinite(n) ? std::round(n * scale) / scale : 0.0;
  if (rounded == 0) rounded = 0;  // no "-0"
  char buffer[400];
  const int len = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  if (len < 0 || len > width || len >= static_cast<int>(sizeof buffer)) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return;
  }
  const int pad = width - len;
  std::memset(out, ' ', static_cast<std::size_t>(pad));
  std::memcpy(out + pad, buffer, static_cast<std::size_t>(len));
}

}  // namespace xbase::exprtext
