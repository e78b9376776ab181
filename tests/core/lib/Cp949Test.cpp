#include "core/lib/Cp949.h"

#include <gtest/gtest.h>

TEST(Cp949, RoundTripAndLengths) {
  const QString s = QString::fromUtf8("똠방각하 AB");
  const QByteArray b = cp949::encode(s);
  EXPECT_EQ(b.toHex(), "8c63b9e6b0a2c7cf204142");  // UHC extension syllable included
  EXPECT_EQ(cp949::decode(b), s);
  EXPECT_EQ(cp949::byteLength(s), 11);
  EXPECT_TRUE(cp949::canEncode(s));
  EXPECT_FALSE(cp949::canEncode(QString::fromUtf8("😀")));
  EXPECT_EQ(cp949::encode(QString::fromUtf8("a😀")), "a?");
}

TEST(Cp949, CutsNeverSplitACharacter) {
  // "똠" is 8C 63: its trail byte is the letter 'c'.
  const QByteArray b = cp949::encode(QString::fromUtf8("A똠B"));
  EXPECT_EQ(cp949::boundaryAtOrBefore(b, 2), 1);
  EXPECT_EQ(cp949::boundaryAtOrBefore(b, 3), 3);
  EXPECT_TRUE(cp949::isLeadByteAt(b, 1));
  EXPECT_FALSE(cp949::isLeadByteAt(b, 2));
  EXPECT_EQ(cp949::leftBytes(QString::fromUtf8("A똠B"), 2), "A");
  EXPECT_EQ(cp949::leftBytes(QString::fromUtf8("A똠B"), 3), QString::fromUtf8("A똠"));
}

TEST(Cp949, UnencodableNamesEachForeignCharacterOnce) {
  EXPECT_EQ(cp949::unencodable(QString::fromUtf8("홍길동 abc")), "");
  EXPECT_EQ(cp949::unencodable(QString::fromUtf8("a😀b€😀ç")), QString::fromUtf8("😀ç"));
  EXPECT_EQ(cp949::unencodable(QString::fromUtf8("😀x😀ç"), " "), QString::fromUtf8("😀 ç"));
}

TEST(Cp949, CutsFollowTheEnginesCharacterRule) {
  // A lead byte before a blank is no two-byte character: the cut may fall after it,
  // as the table engine cuts field text.
  const QByteArray broken("\xB0 x");
  EXPECT_EQ(cp949::boundaryAtOrBefore(broken, 1), 1);
  EXPECT_FALSE(cp949::isLeadByteAt(broken, 0));
  EXPECT_EQ(cp949::boundaryAtOrBefore(broken, 0), 0);
  EXPECT_EQ(cp949::boundaryAtOrBefore(broken, -3), 0);
  EXPECT_EQ(cp949::boundaryAtOrBefore(broken, 99), 3);
  EXPECT_FALSE(cp949::isLeadByteAt(broken, -1));
}
