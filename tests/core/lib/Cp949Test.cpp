#include "core/lib/Cp949.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringEncoder>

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

// Decoding gives what a fresh converter of the code page gives: for every ASCII byte,
// for Korean text and invalid bytes, and for a value after one that ended half-way
// through a character (nothing of it carries over).
TEST(Cp949, DecodeMatchesAFreshConverter) {
  auto fresh = [](const QByteArray& b) {
    QStringDecoder dec("windows-949");
    return QString(dec.decode(b));
  };
  QByteArray ascii;
  for (int c = 0; c < 0x80; ++c) ascii.append(char(c));
  const QByteArray korean = cp949::encode(QStringLiteral("서울 강남구 역삼동 123-4 홍길동"));
  const QByteArray cases[] = {ascii, korean, QByteArray("\xB0", 1), QByteArray("A\xFF\x80Z", 4),
                              QByteArray("\xB0\xA1\xB0", 3), QByteArray()};
  for (const QByteArray& b : cases) {
    SCOPED_TRACE(b.toHex().toStdString());
    EXPECT_EQ(cp949::decode(b), fresh(b));
    // After it, nothing carried over into the next value.
    EXPECT_EQ(cp949::decode(QByteArray("\xB0\xA1")), QStringLiteral("가"));
  }
}

// Encoding gives what a fresh converter gives (a character with no CP949 form as
// '?'), for ASCII alone and mixed with Korean, also after text that ended on half a
// surrogate pair.
TEST(Cp949, EncodeMatchesAFreshConverter) {
  auto fresh = [](const QString& s) {
    QStringEncoder enc("windows-949");
    QByteArray b = enc.encode(s);
    return b.replace('\x1a', '?');
  };
  QString ascii;
  for (int c = 0; c < 0x80; ++c) ascii.append(QChar(c));
  const QString cases[] = {ascii, QStringLiteral("서울 강남구 123-4"), QStringLiteral("a😀b"), QString(QChar(0xD83D)),
                           QString()};
  for (const QString& s : cases) {
    SCOPED_TRACE(s.toStdString());
    EXPECT_EQ(cp949::encode(s), fresh(s));
    EXPECT_EQ(cp949::encode(QStringLiteral("가")), QByteArray("\xB0\xA1"));
  }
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
