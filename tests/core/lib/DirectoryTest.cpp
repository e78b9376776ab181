/*
 * Runs ReadDirectory on a real temporary folder and checks which names a pattern picks, their
 * order and how the fields of an entry are filled. The fixture builds the same small folder before
 * each test, so the expected lists and counts follow from what SetUp creates. Names come back
 * padded with spaces to a fixed byte width, so most checks compare them trimmed.
 */
#include "core/lib/Cp949.h"
#include "core/lib/Directory.h"
#include "core/lib/Paths.h"
#include "tests/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

void setWritten(const QString& path, const QDateTime& when) {
  // ReadWrite does not empty the file, so b.txt keeps the five bytes its size check expects; Qt
  // sets a file time only on an open file.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

struct DirectoryFixture : ::testing::Test {
  TempDir t;
  void SetUp() override {
    t.write("b.txt", "12345");
    t.write("A.TXT", "1");
    t.write(u("가나다.txt"), "abc");
    t.write("empty.txt", "");
    t.write("c.dat", "xyz");
    t.write(".hidden.txt", "h");
    QDir(t.path()).mkdir("Sub.txt");
    QDir(t.path()).mkdir("zfolder");
    setWritten(t.file("b.txt"), QDateTime(QDate(2024, 1, 5), QTime(9, 7)));
  }
  QStringList names(const aDirectory& list) {
    QStringList n;
    for (const DirectoryEntry& e : list) n << e.FileName.trimmed();
    return n;
  }
};

TEST_F(DirectoryFixture, ListsMatchesWithTheirFields) {
  const aDirectory list = ReadDirectory(t.path() + "/*.TXT");
  // name order without case; hidden files included; the empty file left out
  EXPECT_EQ(names(list), QStringList({".hidden.txt", "A.TXT", "b.txt", "Sub.txt", u("가나다.txt")}));
  for (const DirectoryEntry& e : list) EXPECT_EQ(cp949::byteLength(e.FileName), 32) << e.FileName.toStdString();
  const DirectoryEntry& b = list[2];
  EXPECT_EQ(b.FileName, QString("b.txt").leftJustified(32, ' '));
  EXPECT_EQ(b.FileSize, 5);
  EXPECT_EQ(b.FileDate, "2024.01.05");
  EXPECT_EQ(b.FileTime, "09:07");
  EXPECT_EQ(b.FileKind, QChar('F'));
  EXPECT_EQ(list[3].FileKind, QChar('D'));
  EXPECT_EQ(list[3].FileSize, 0);
  // a Hangul name is padded to 32 bytes, not 32 characters
  EXPECT_EQ(list[4].FileName, u("가나다.txt") + QString(32 - 10, ' '));
}

TEST_F(DirectoryFixture, StarDotStarMatchesEveryName) {
  const aDirectory list = ReadDirectory(t.path() + "\\*.*");
  const QStringList n = names(list);
  EXPECT_TRUE(n.contains("zfolder"));
  EXPECT_TRUE(n.contains("c.dat"));
  EXPECT_TRUE(n.contains("."));
  EXPECT_TRUE(n.contains(".."));
  EXPECT_FALSE(n.contains("empty.txt"));
  // Eight entries made by SetUp, less empty.txt, plus "." and "..".
  EXPECT_EQ(list.size(), 9);
}

TEST_F(DirectoryFixture, WindowsStylePathsAndNothingFound) {
  paths::setProgramFolder(t.path());
  // Both patterns are relative, so they are looked up under the program folder set above.
  EXPECT_EQ(names(ReadDirectory("ZFOLDER\\..\\C.*")), QStringList({"c.dat"}));
  EXPECT_EQ(names(ReadDirectory("c.DAT")), QStringList({"c.dat"}));
  paths::setProgramFolder(QString());
  EXPECT_TRUE(ReadDirectory(t.path() + "/*.none").isEmpty());
  EXPECT_TRUE(ReadDirectory(t.path() + "/missing/*.*").isEmpty());
}

TEST_F(DirectoryFixture, LongNamesAreCutTo32Bytes) {
  // 20 syllables of 2 bytes in CP949 and 4 for ".txt" make 44 bytes; the cut at 32 leaves 16
  // syllables and no extension.
  const QString longName = QString(20, QChar(u"가"[0])) + ".txt";
  t.write(longName, "x");
  const aDirectory list = ReadDirectory(t.path() + u("/가*"));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].FileName, QString(16, QChar(u"가"[0])));  // name order: 가가… before 가나다
}

}  // namespace
