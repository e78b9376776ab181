#pragma once
// Text and number helpers of the expression evaluator (private to engine/xbase).
// Everything works on CP949 bytes in place and allocates nothing.

#include <cstddef>
#include <string>
#include <string_view>

namespace xbase::exprtext {

inline bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool isTrail(unsigned char c) {
  return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE);
}
// Bytes of the character starting at s[i]: 2 for a lead byte followed by a valid
// trail byte, else 1.
inline std::size_t charLength(std::string_view s, std::size_t i) {
  return isLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
                 isTrail(static_cast<unsigned char>(s[i + 1]))
             ? 2
             : 1;
}

// Position of the first occurrence of needle in hay that starts on a character
// boundary, or npos. An empty needle is found at 0.
std::size_t find(std::string_view hay, std::string_view needle);

// find() for one needle searched in many short texts (a text literal on the left of
// "$" against a narrow field): the needle's skip table is made once
// (Boyer-Moore-Horspool), which beats a fresh substring search whose set-up costs
// more than scanning a few dozen bytes. Long texts are better served by find().
class Finder {
 public:
  explicit Finder(std::string needle);
  std::size_t find(std::string_view hay) const;

 private:
  const char* next(std::string_view hay, std::size_t from) const;
  std::string needle_;
  std::size_t skip_[256];
  bool mayBeTrail_;
};

// The first boundary at or after byte i (i <= s.size()).
std::size_t boundaryAtOrAfter(std::string_view s, std::size_t i);
// The last boundary at or before byte i.
std::size_t boundaryAtOrBefore(std::string_view s, std::size_t i);

bool isBlank(unsigned char c);  // blank, tab, CR, LF
std::string_view trimRight(std::string_view s);
std::string_view trimLeft(std::string_view s);

// ASCII letters changed in place into out (s.size() bytes); trail bytes untouched.
void toUpper(std::string_view s, char* out);
void toLower(std::string_view s, char* out);

// xBase comparison with EXACT off: the right side's length decides (see Expression.h).
int compareLoose(std::string_view left, std::string_view right);
// Equality ignoring trailing blanks.
bool equalTrimmed(std::string_view a, std::string_view b);
// Plain byte order, the shorter first when one is a prefix of the other.
int compareBytes(std::string_view a, std::string_view b);

// The leading number of s (blanks first skipped, then sign, digits, '.', digits);
// 0 when there is none.
double parseNumber(std::string_view s);
// xBase STR(): n rounded half away from zero to decimals places, right-aligned in
// exactly width bytes written to out; '*' times width when it does not fit.
void formatNumber(double n, int width, int decimals, char* out);

}  // namespace xbase::exprtext
