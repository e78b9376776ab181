#include "core/lib/Paths.h"
#include "tests/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

TEST(Paths, ResolvesWindowsPathsCaseInsensitively) {
  TempDir t;
  t.write("log/KvUser.ini", "x");
  EXPECT_EQ(paths::resolvePath(t.path(), "LOG\\KVUSER.INI"), t.file("log/KvUser.ini"));
  EXPECT_EQ(paths::resolvePath(t.path(), "Log/kvuser.INI"), t.file("log/KvUser.ini"));
  // A missing part keeps the spelling given.
  EXPECT_EQ(paths::resolvePath(t.path(), "LOG\\KVCALLER.INI"), t.file("log/KVCALLER.INI"));
  EXPECT_EQ(paths::resolvePath(t.path(), "MEMO\\PJP-1.TXT"), t.file("MEMO/PJP-1.TXT"));
}

// Among several names that differ only in case the exact one wins, else the same one
// every time (the first in code order); hidden and Korean names are matched as well.
TEST(Paths, AmongNamesDifferingInCaseTheChoiceIsFixed) {
  TempDir t;
  for (const char* f : {"memo/a.txt", "Memo/a.txt", "MEMO/a.txt", ".Hidden", "사진/A.emf"}) t.write(f, "x");
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"memo\\A.TXT", "memo/a.txt"},  // the exact folder name
      {"mEmO\\a.txt", "MEMO/a.txt"},  // none exact: the first in code order
      {".HIDDEN", ".Hidden"},
      {"사진\\a.EMF", "사진/A.emf"},
      {"NONE\\a.txt", "NONE/a.txt"},  // missing: as asked
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths::resolvePath(t.path(), QString::fromUtf8(c.asked)), t.file(QString::fromUtf8(c.found))) << c.asked;
}

// Several names asked in one folder: the first that is there decides, spelled as
// given or else in another case; an exact later name does not win over an earlier one
// in another case.
TEST(Paths, FirstEntryOfSeveralNames) {
  TempDir t;
  for (const char* f : {"d/B.TXT", "d/c.txt", "d/C.txt", "d/e.txt"}) t.write(f, "x");
  const struct {
    QStringList names;
    const char* found;
  } cases[] = {
      {{"a.txt", "b.txt", "e.txt"}, "B.TXT"},  // b in another case before the exact e
      {{"e.txt", "b.txt"}, "e.txt"},
      {{"C.TXT"}, "C.txt"},                    // none exact: the first in code order
      {{"c.txt", "B.TXT"}, "c.txt"},
      {{"x.txt", "y.txt"}, ""},
      {{}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths::firstEntry(t.file("d"), c.names), QString::fromUtf8(c.found)) << c.names.join(' ').toStdString();
  EXPECT_EQ(paths::firstEntry(t.file("missing"), {"a.txt"}), QString());
}

// Names with Hangul, as record keys read from data give them: the Latin letters among
// them match in any case, the Hangul ones as they are; a name the file system holds in
// code page 949 bytes is another name and is never taken for one.
TEST(Paths, FirstEntryOfNamesWithHangul) {
  TempDir t;
  for (const char* f : {"d/\xEC\x82\xAC\xEC\xA7\x84" "a.JPG", "d/\xEA\xB9\x80P1.bmp"}) t.write(QString::fromUtf8(f), "x");
  const QByteArray cp949Name = QFile::encodeName(t.file("d")) + "/\xBB\xE7\xC1\xF8.jpg";  // the same Hangul in code page 949
  {
    const int fd = ::open(cp949Name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  const struct {
    const char* asked;
    const char* found;
  } cases[] = {
      {"\xEC\x82\xAC\xEC\xA7\x84" "A.jpg", "\xEC\x82\xAC\xEC\xA7\x84" "a.JPG"},
      {"\xEA\xB9\x80p1.BMP", "\xEA\xB9\x80P1.bmp"},
      {"\xEC\x82\xAC\xEC\xA7\x84.jpg", ""},  // only its code page 949 spelling is there
      {"\xEA\xB9\x80P1.jpg", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths::firstEntry(t.file("d"), {QString::fromUtf8(c.asked)}), QString::fromUtf8(c.found)) << c.asked;
}

TEST(Paths, CreatesMissingFoldersOnRequest) {
  TempDir t;
  QString p = paths::resolvePath(t.path(), "TIME\\sub\\KV2026.DBF", true);
  EXPECT_EQ(p, t.file("TIME/sub/KV2026.DBF"));
  EXPECT_TRUE(QFileInfo(t.file("TIME/sub")).isDir());
  EXPECT_FALSE(QFileInfo::exists(p));
}

TEST(Paths, StoredFolderKeepsCase) {
  EXPECT_EQ(paths::fromStoredFolder(" /srv/Data/ "), "/srv/Data");
  EXPECT_EQ(paths::fromStoredFolder("\\\\server\\Share\\"), "//server/Share");
}

TEST(Paths, ProgramFolderOverride) {
  paths::setProgramFolder("/tmp/qv-prog/");
  EXPECT_EQ(paths::programFolder(), "/tmp/qv-prog");
  paths::setProgramFolder({});
  EXPECT_FALSE(paths::programFolder().isEmpty());
}
