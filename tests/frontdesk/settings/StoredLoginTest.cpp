// Stored logins of the telephone services: bytes raised by one on write, lowered on read.
#include <gtest/gtest.h>

#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "frontdesk/settings/StoredLogin.h"
#include "tests/TempDir.h"

TEST(StoredLogin, RaisesEveryByteByOne) {
  EXPECT_EQ(EncodeStoredLogin(QStringLiteral("abc")), QByteArray("bcd"));
  EXPECT_EQ(EncodeStoredLogin(QStringLiteral("070-1234")), QByteArray("181.2345"));
  // 홍 = C8 AB, 길 = B1 E6.
  EXPECT_EQ(EncodeStoredLogin(QStringLiteral("홍길")), QByteArray("\xC9\xAC\xB2\xE7"));
  EXPECT_EQ(DecodeStoredLogin("BCD"), QStringLiteral("ABC"));
  EXPECT_EQ(DecodeStoredLogin("_"), QStringLiteral("^"));
}

TEST(StoredLogin, RoundTripOfKoreanAndAsciiTexts) {
  // 괆 ends in the trail byte FE (stored as FF); 걕 and 갴 are UHC syllables whose
  // raised trail bytes ('{', '[') make no CP949 character.
  const QString texts[] = {QStringLiteral("user01"), QStringLiteral("P@ss w0rd~"), QStringLiteral("홍길동"),
                           QStringLiteral("괆"), QStringLiteral("걕갴a괆"), QStringLiteral("!abc!"),
                           QStringLiteral("'x'"), QStringLiteral("=;[x]"), QString()};
  for (const QString& text : texts) {
    EXPECT_EQ(DecodeStoredLogin(EncodeStoredLogin(text)), text) << text.toStdString();
  }
}

TEST(StoredLogin, TrailByteFEIsStoredAsFFAndNeverWraps) {
  const QByteArray stored = EncodeStoredLogin(QStringLiteral("괆"));
  EXPECT_EQ(stored, QByteArray("\xB1\xFF"));
  EXPECT_EQ(DecodeStoredLogin(stored), QStringLiteral("괆"));
  // No CP949 text produces a raised byte of 0x00 or a line break.
  const QByteArray all = EncodeStoredLogin(QStringLiteral("괆걕갴홍길동 abc~\x7f"));
  EXPECT_FALSE(all.contains('\0'));
  EXPECT_FALSE(all.contains('\n'));
  EXPECT_FALSE(all.contains('\r'));
}

TEST(StoredLogin, ControlCharactersAreLeftOut) {
  // A raised tab would be a line feed and split the INI line.
  EXPECT_EQ(EncodeStoredLogin(QStringLiteral("a\tb\nc")), QByteArray("bcd"));
  // Bytes the encoder never writes are dropped on reading.
  EXPECT_EQ(DecodeStoredLogin(QByteArray("b c\x01" "d", 5)), QStringLiteral("abc"));
}

TEST(StoredLogin, IniFileKeepsTheBytesThroughWriteAndRead) {
  TempDir dir;
  IniFile ini(dir.file("LOG/KVUSER.INI"));
  ASSERT_TRUE(WriteStoredLogin(ini, "KT", "UserID", QStringLiteral("걕갴괆")));
  ASSERT_TRUE(WriteStoredLogin(ini, "KT", "UserPW", QStringLiteral("!secret!")));
  ASSERT_TRUE(ini.writeString("KT", "UserOK", "Y"));
  EXPECT_EQ(ReadStoredLogin(ini, "KT", "UserID"), QStringLiteral("걕갴괆"));
  EXPECT_EQ(ReadStoredLogin(ini, "kt", "userpw"), QStringLiteral("!secret!"));
  // The file holds the raised bytes as they are, one key per line.
  const QByteArray file = dir.read("LOG/KVUSER.INI");
  EXPECT_TRUE(file.contains(QByteArray("UserID=") + EncodeStoredLogin(QStringLiteral("걕갴괆")) + "\r\n"));
  EXPECT_TRUE(file.contains("UserPW=\"\"tfdsfu\"\"\r\n"));
  EXPECT_TRUE(file.contains("UserOK=Y\r\n"));
  // Writing another key leaves the stored bytes alone.
  ASSERT_TRUE(ini.writeString("KT", "UserOK", "N"));
  EXPECT_EQ(ReadStoredLogin(ini, "KT", "UserID"), QStringLiteral("걕갴괆"));
}

TEST(StoredLogin, MissingKeyGivesTheLoweredDefault) {
  TempDir dir;
  IniFile ini(dir.file("KVUSER.INI"));
  EXPECT_EQ(ReadStoredLogin(ini, "KT", "UserID"), QStringLiteral("^"));
  dir.write("KVUSER.INI", "[LGCEN]\r\nID01=181.2345.6789\r\n");
  EXPECT_EQ(ReadStoredLogin(ini, "LGCEN", "ID01"), QStringLiteral("070-1234-5678"));
  EXPECT_EQ(ReadStoredLogin(ini, "LGCEN", "PW01"), QStringLiteral("^"));
}

TEST(StoredLogin, ValuesWrittenByOlderInstallationsStillRead) {
  // An older writer stored bytes as they were; a Korean ID stored raised.
  TempDir dir;
  dir.write("KVUSER.INI", QByteArray("[KT]\r\nUserID=") + QByteArray("\xC9\xAC\xB2\xE7") + "\r\nUserPW=qbtt\r\n");
  IniFile ini(dir.file("KVUSER.INI"));
  EXPECT_EQ(ReadStoredLogin(ini, "KT", "UserID"), QStringLiteral("홍길"));
  EXPECT_EQ(ReadStoredLogin(ini, "KT", "UserPW"), QStringLiteral("pass"));
}
