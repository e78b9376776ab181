#include "core/lib/Paths.h"
#include "tests/TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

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
