#pragma once
// Text and number helpers of the expression evaluator (private to engine/xbase).
// Everything works on CP949 bytes in place and allocates nothing.

#include "engine/xbase/Cp949Text.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace xbase::exprtext {

// Characters are walked by the code page's rules (Cp949Text.h).
using cp949text::charLength;
using cp949text::isLead;
using cp949text::isTrail;
using cp949text::boundaryAtOrAfter;
using cp949text::boundaryAtOrBefore;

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
