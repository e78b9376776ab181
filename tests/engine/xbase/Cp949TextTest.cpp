#include "engine/xbase/Cp949Text.h"
#include "engine/xbase/FieldCodec.h"

#include <gtest/gtest.h>

#include <string>

using namespace xbase::cp949text;

namespace {
// "A똠B": 똠 is 8C 63, its trail byte the letter 'c'; "가" is B0 A1.
const std::string kLetterTrail = "A\x8C\x63" "B";
const std::string kTwoSyllables = "\xB0\xA1\xB0\xA1";
// A lead byte followed by a blank is no character: both bytes stand alone.
const std::string kBrokenLead = "\xB0 x";
// A lead byte as the last byte stands alone.
const std::string kLeadAtEnd = "ab\xB0";
}  // namespace

TEST(Cp949Text, CharacterLengths) {
  struct Case {
    const std::string* text;
    std::size_t at;
    std::size_t length;
  };
  const Case cases[] = {{&kLetterTrail, 0, 1}, {&kLetterTrail, 1, 2}, {&kLetterTrail, 3, 1},
                        {&kTwoSyllables, 0, 2}, {&kTwoSyllables, 2, 2}, {&kBrokenLead, 0, 1},
                        {&kBrokenLead, 1, 1},   {&kLeadAtEnd, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte " << c.at << " of " << testing::PrintToString(*c.text));
    EXPECT_EQ(charLength(*c.text, c.at), c.length);
  }
}

TEST(Cp949Text, BoundariesNeverSplitACharacter) {
  struct Case {
    const std::string* text;
    std::size_t at, before, after;
  };
  const Case cases[] = {
      {&kLetterTrail, 0, 0, 0}, {&kLetterTrail, 1, 1, 1}, {&kLetterTrail, 2, 1, 3}, {&kLetterTrail, 3, 3, 3},
      {&kLetterTrail, 9, 4, 4}, {&kTwoSyllables, 1, 0, 2}, {&kTwoSyllables, 3, 2, 4}, {&kBrokenLead, 1, 1, 1},
      {&kLeadAtEnd, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte " << c.at << " of " << testing::PrintToString(*c.text));
    EXPECT_EQ(boundaryAtOrBefore(*c.text, c.at), c.before);
    EXPECT_EQ(boundaryAtOrAfter(*c.text, c.at), c.after);
  }
}

TEST(Cp949Text, LeadBytesAreFoundByWalkingFromTheStart) {
  // The 'c' at byte 2 is a trail byte, not a character of its own.
  EXPECT_TRUE(isLeadByteAt(kLetterTrail, 1));
  EXPECT_FALSE(isLeadByteAt(kLetterTrail, 2));
  EXPECT_FALSE(isLeadByteAt(kLetterTrail, 0));
  // 0xB0 at byte 1 of "가가" is the second byte of the first syllable.
  EXPECT_FALSE(isLeadByteAt(kTwoSyllables, 1));
  EXPECT_TRUE(isLeadByteAt(kTwoSyllables, 2));
  EXPECT_FALSE(isLeadByteAt(kBrokenLead, 0));
  EXPECT_FALSE(isLeadByteAt(kLeadAtEnd, 2));
  EXPECT_FALSE(isLeadByteAt(kLeadAtEnd, 3));
}

TEST(Cp949Text, FieldTextIsCutOnACharacterBoundary) {
  char out[4];
  // Three bytes of "가가" fit: the second syllable would be split, so it goes.
  xbase::putText(kTwoSyllables, 3, out);
  EXPECT_EQ(std::string(out, 3), std::string("\xB0\xA1 "));
  // A lone lead byte before a blank is a character of its own and is kept.
  xbase::putText(kBrokenLead, 2, out);
  EXPECT_EQ(std::string(out, 2), std::string("\xB0 "));
  xbase::putText("\xB0" "AB", 1, out);
  EXPECT_EQ(std::string(out, 1), std::string(" "));
}
