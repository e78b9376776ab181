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
