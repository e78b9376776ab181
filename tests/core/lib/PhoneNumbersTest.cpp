#include "core/lib/PhoneNumbers.h"

#include <gtest/gtest.h>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(PhoneNumbers, FormatEveryShape) {
  struct Case { const char* text; const char* want; };
  const Case cases[] = {
      // eight digits or fewer: unchanged, dashes and all
      {"", ""}, {"1234-5678", "1234-5678"}, {"02-123-45", "02-123-45"}, {"없음", "없음"},
      // nine digits beginning 01: 3-3-3
      {"011234567", "011-234-567"},
      // Seoul
      {"021234567", "02  -123-4567"},
      {"0212345678", "02  -1234-5678"},
      {"02-1234-5678", "02  -1234-5678"},
      {"02123456789", "02  -1234-5678"},      // digits beyond the pattern dropped
      // mobile
      {"0111234567", "011-123-4567"},
      {"01012345678", "010-1234-5678"},
      {"010 1234 5678", "010-1234-5678"},
      {"010123456789", "010-1234-5678"},
      // other area codes
      {"0311234567", "031 -123-4567"},
      {"031234567", "031 -234-567"},
      {"03112345678", "031 -1234-5678"},
      {"(031) 1234-5678", "031 -1234-5678"},
      {"050412345678", "0504 -1234-5678"},
      {"0504123456789", "0504 -1234-56789"},
      {"15881234", "15881234"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPhoneNumber(u(c.text)), u(c.want)) << c.text;
}

TEST(PhoneNumbers, SplitMobileNumber) {
  struct Case { const char* text; const char* rest; const char* number; };
  const Case cases[] = {
      {"홍길동 010-1234-5678", "", "010-1234-5678"},
      {"02-123-4567 010-1234-5678", "02-123-4567", "010-1234-5678"},
      {"010-1234-5678 홍길동", "", "010-1234-5678 "},   // the rest starts at its first digit
      {"집 031-123-4567", "집 031-123-4567", ""},       // no mobile prefix: number empty, text as it was
      {"010-222-2222/011-111-1111", "010-222-2222/", "011-111-1111"},  // later in the list wins, not later in the text
      {"011-111-1111/010-222-2222", "010-222-2222", "011-111-1111"},
      {"010-123456789012345", "2345", "010-12345678901"},  // 15 characters at most
      {"abc", "abc", ""},
  };
  for (const Case& c : cases) {
    QString rest = u("old"), number = u("old");
    SplitMobileNumber(u(c.text), rest, number);
    EXPECT_EQ(number, u(c.number)) << c.text;
    EXPECT_EQ(rest, u(c.rest)) << c.text;
  }
}

// A telephone box with nothing typed (its mask's marks, or the mobile prefix a new
// record starts with) stores blank; anything with a number stores as it is.
TEST(PhoneNumbers, EmptyBoxMarksStoreBlank) {
  struct Case {
    const char* text;
    bool empty;
  };
  const Case cases[] = {
      {"", true},
      {"          ", true},
      {"    -         ", true},  // "####-#########" left empty
      {"   -         ", true},   // "###-#########"
      {"   -          ", true},  // "###-##########"
      {"  -   -", true},
      {"01 -         ", true},   // the mobile box of a new record, nothing typed
      {"01 -", true},
      {"01", true},
      {"010-1234-5678", false},
      {"02  -555-0147", false},
      {"031 -123-4567", false},
      {"01 -2", false},
      {"0 -", false},
      {"1", false},
      {"010", false},
      {"없음", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = u(c.text);
    EXPECT_EQ(IsEmptyPhoneMark(text), c.empty);
    EXPECT_EQ(PhoneBoxValue(text), c.empty ? QString() : text);
  }
}

}  // namespace
