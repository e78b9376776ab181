#include "core/lib/Cp949.h"
#include "core/lib/MemoText.h"
#include "core/lib/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// "똠" is 8C 63 and "햏" is C1 64: trail bytes that are the letters 'c' and 'd'. A cut
// that decides by counting high bytes goes wrong on them.
const char* const kTrailLetters = "똠a햏bc똠똠d햏";

TEST(MemoText, MemoLines) {
  EXPECT_EQ(MemoLines(u("a\r\nb\nc\rd")), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(MemoLines(u("a\r\n")), QStringList({"a"}));
  EXPECT_EQ(MemoLines(u("a\r\n\r\nb")), QStringList({"a", "", "b"}));
  EXPECT_TRUE(MemoLines(u("")).isEmpty());
}

TEST(MemoText, SplitAtWidthCases) {
  struct Case { const char* text; int start; int width; const char* head; const char* rest; };
  const Case cases[] = {
      {"abcdef", 1, 3, "abc", "def"},
      {"abcdef", 3, 2, "cd", "ef"},
      {"abcdef", 1, 0, "abcdef", ""},              // width 0: everything
      {"가나다", 1, 3, "가", "나다"},               // the cut inside 나 gives a head one byte shorter
      {"가나다", 1, 4, "가나", "다"},
      {"ab\r\ncdef", 1, 4, "ab\r\ncd", "ef"},      // line breaks are not counted
      {"abcd\r\nef", 1, 4, "abcd", "ef"},          // a line break after the head is dropped whole
      {"abcd\nef", 1, 4, "abcd", "ef"},
      {"abcd\r\r\nef", 1, 4, "abcd", "\r\nef"},   // only one line break
      {"abc", 9, 2, "", ""},                       // start past the end
      {"", 1, 5, "", ""},
  };
  for (const Case& c : cases) {
    const WidthSplit s = SplitAtWidth(u(c.text), c.start, c.width);
    EXPECT_EQ(s.head, u(c.head)) << c.text << " " << c.start << " " << c.width;
    EXPECT_EQ(s.rest, u(c.rest)) << c.text << " " << c.start << " " << c.width;
  }
}

TEST(MemoText, SplitAtWidthNeverCutsHangulAtAnyWidth) {
  const QString s = u(kTrailLetters);
  const int total = cp949::byteLength(s);
  for (int w = 1; w <= total; ++w) {
    const WidthSplit r = SplitAtWidth(s, 1, w);
    EXPECT_EQ(r.head + r.rest, s) << w;  // nothing lost, nothing split
    EXPECT_LE(cp949::byteLength(r.head), w);
    EXPECT_GE(cp949::byteLength(r.head), w - 1);
    // the encoded head is exactly the leading bytes of the encoded text
    EXPECT_TRUE(cp949::encode(s).startsWith(cp949::encode(r.head))) << w;
  }
  EXPECT_EQ(SplitAtWidth(s, 1, 2).head, u("똠"));
  EXPECT_EQ(SplitAtWidth(s, 1, 4).head, u("똠a"));   // 8C 63 61 C1: a parity count of high bytes would keep 4
  EXPECT_EQ(SplitAtWidth(s, 1, 5).head, u("똠a햏"));
  EXPECT_EQ(SplitAtWidth(s, 1, 8).head, u("똠a햏bc"));
}

TEST(MemoText, RewrapHardWrap) {
  struct Case { const char* text; int width; const char* want; };
  const Case cases[] = {
      {"abcdefgh", 3, "abc\r\ndef\r\ngh"},
      {"abcdef", 3, "abc\r\ndef"},
      {" ab \r\n cd \r\n\r\n", 16, "abcd"},           // lines trimmed and joined without separator
      {"가나다라", 5, "가나\r\n다라"},                  // never half a syllable
      {"a가나다", 4, "a가\r\n나다"},
      {"가나", 1, "가\r\n나"},                          // too narrow for a syllable: one per line, no endless loop
      {"", 16, ""},
      {"   ", 16, ""},
      {"abc", 0, "abc"},                               // no width: nothing wrapped, nothing lost
  };
  for (const Case& c : cases) EXPECT_EQ(RewrapMemo(u(c.text), c.width), u(c.want)) << c.text << " " << c.width;
}

TEST(MemoText, RewrapNeverCutsHangulWithLetterTrailBytes) {
  const QString s = u(kTrailLetters);
  for (int w = 2; w <= 12; ++w) {
    const QString r = RewrapMemo(s, w);
    QString rejoined = r;
    rejoined.remove(u("\r\n"));
    EXPECT_EQ(rejoined, s) << w;
    for (const QString& line : r.split(u("\r\n"))) {
      EXPECT_LE(cp949::byteLength(line), w) << w;
      EXPECT_TRUE(cp949::canEncode(line));
    }
  }
}

TEST(MemoText, RewrapAtBrMarks) {
  struct Case { const char* text; int width; const char* want; };
  const Case cases[] = {
      {"안녕하세요<br>내일 뵙겠습니다", 16, "안녕하세요\r\n내일 뵙겠습니다"},
      {"a<BR>b<Br>c", 16, "a\r\nb\r\nc"},
      {"a<br><br>b", 16, "a\r\n\r\nb"},               // an empty piece keeps its line
      {"a<br>", 16, "a"},                              // blank ends dropped
      {"0123456789abcdefXYZ<br>z", 16, "0123456789abcdef\r\nXYZ\r\nz"},  // a long piece is wrapped, not cut off
      {"가나다라마바사아자<br>x", 16, "가나다라마바사아\r\n자\r\nx"},
      {"a<br>\r\nb", 0, "a\r\nb"},
  };
  for (const Case& c : cases) EXPECT_EQ(RewrapMemo(u(c.text), c.width), u(c.want)) << c.text;
}

TEST(MemoText, FlattenMemo) {
  struct Case { const char* text; int width; const char* want; };
  const Case cases[] = {
      {" 서울 \r\n\r\n  \r\n 부산\r\n", 0, "서울,부산"},
      {"", 0, ""},
      {"ab\r\ncdefg\r\n\r\nh", 4, "ab  \ncdefg   \nh"},     // untrimmed, filled to multiples of 4, last blanks removed
      {"가나\r\nabcd", 4, "가나\nabcd"},
      {" x\r\n", 3, " x"},
      {"가나다", 5, "가나다"},
      {"가\r\n가나다", 5, "가   \n가나다"},
  };
  for (const Case& c : cases) EXPECT_EQ(FlattenMemo(u(c.text), c.width), u(c.want)) << c.text << " " << c.width;
}

TEST(MemoText, GetMessageText) {
  struct Case { const char* text; const char* want; };
  const Case cases[] = {
      {" 안녕하세요  \r\n\r\n", ".안녕하세요"},
      {"  두 칸", ". 두 칸"},
      {"줄1\r\n줄2\r\n", "줄1\r\n줄2"},
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetMessageText(u(c.text)), u(c.want)) << c.text;
}

}  // namespace
