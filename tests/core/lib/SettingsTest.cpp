/*
 * Checks how settings are read from and written to INI files in the LOG folder: KVUSER.INI for the
 * data folder and auto-save, KVSTRING.INI for texts and rights, KVFOUND.INI for dialog options,
 * KVCOLOR.INI for the form colour. Each test makes a temporary folder the program folder, puts raw
 * INI bytes there, calls the settings functions and compares their results or the bytes left on
 * disk. The program folder is state shared by the whole process, so it is set before each test and
 * cleared afterwards. Rights take the longest path: local KVUSER.INI names the data folder, whose
 * own KVUSER.INI decides whether the local KVSTRING.INI counts.
 */
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Settings.h"
#include "tests/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A program folder of its own for each test.
struct SettingsFixture : ::testing::Test {
  TempDir t;
  void SetUp() override { paths::setProgramFolder(t.path()); }
  // Without this reset, code run later would still point at the folder of a fixture that is gone.
  void TearDown() override { paths::setProgramFolder({}); }
  QString program() const { return t.path(); }
  // Settings files hold CP949 bytes, so Korean text is converted here; t.write alone stores the
  // bytes it is given.
  void writeUtf8(const QString& rel, const char* utf8Text) { t.write(rel, cp949::encode(u(utf8Text))); }
};

using Settings = SettingsFixture;

TEST_F(Settings, DataFolderFromServerName) {
  const QString existing = t.file("Shared/Data");
  QDir().mkpath(existing);
  struct Case {
    const char* name;
    QByteArray file;  // contents of LOG/KVUSER.INI; empty: no file
    QString want;
  };
  const Case cases[] = {
      {"no key", "[SERVER]\r\nOther=1\r\n", program()},
      {"empty", "[SERVER]\r\nServerName=\r\n", program()},
      {"blanks", "[SERVER]\r\nServerName=    \r\n", program()},
      {"empty date mask", "[SERVER]\r\nServerName=\"    .  .  \"\r\n", program()},
      {"no file", "", program()},
      {"lower case kept", "[server]\r\nservername=/srv/kvdata/lower\r\n", "/srv/kvdata/lower"},
      {"trailing slash", "[SERVER]\r\nServerName=/srv/kvdata/\r\n", "/srv/kvdata"},
      {"windows path", "[SERVER]\r\nServerName=C:\\KvCall\\Data\\\r\n", "/KvCall/Data"},
      {"relative", "[SERVER]\r\nServerName=data\\here\r\n", program() + "/data/here"},
      {"existing matched without case", "[SERVER]\r\nServerName=" + existing.toUpper().toUtf8() + "\r\n",
       existing},
      {"relative existing, other case", "[SERVER]\r\nServerName=shared\\DATA\r\n", existing},
  };
  for (const Case& c : cases) {
    // The file of the case before must go, or "no file" would read the relative path written
    // earlier.
    QFile::remove(t.file("LOG/KVUSER.INI"));
    if (!c.file.isEmpty()) t.write("LOG/KVUSER.INI", c.file);
    else QDir().mkpath(t.file("LOG"));
    EXPECT_EQ(GetDataFolder(), c.want) << c.name;
  }
}

// With no LOG folder these three reads fall back to defaults and leave the disk alone, unlike
// ReadStringSetting, which creates the folder.
TEST_F(Settings, DataFolderIgnoredWithoutLogFolderAndNeverCreatesIt) {
  EXPECT_EQ(GetDataFolder(), program());
  EXPECT_TRUE(IsAutoSaveMode());
  EXPECT_TRUE(RightsUnused());
  EXPECT_FALSE(QFileInfo::exists(t.file("LOG")));
}

// Both log folders are found under whatever case they have on disk, here "log" for the program and
// "Log" for the data.
TEST_F(Settings, LogFoldersResolveWithoutCase) {
  QDir().mkpath(t.file("log"));
  t.write("log/kvuser.ini", "[SERVER]\r\nServerName=" + t.file("Data").toUtf8() + "\r\n");
  QDir().mkpath(t.file("Data/Log"));
  EXPECT_EQ(ProgramLogFolder(), t.file("log"));
  EXPECT_EQ(GetDataFolder(), t.file("Data"));
  EXPECT_EQ(DataLogFolder(), t.file("Data/Log"));
}

// Only the text "0" turns auto-save off. The comparison is not numeric, so "00" leaves it on, as
// do an empty value and a missing key.
TEST_F(Settings, AutoSaveMode) {
  struct Case { QByteArray file; bool want; };
  const Case cases[] = {
      {"[SERVER]\r\nAutoSaveMode=0\r\n", false},
      {"[SERVER]\r\nAutoSaveMode= 0 \r\n", false},  // values are trimmed
      {"[SERVER]\r\nAutoSaveMode=\r\n", true},
      {"[SERVER]\r\nAutoSaveMode=00\r\n", true},
      {"[SERVER]\r\nAutoSaveMode=no\r\n", true},
      {"[SERVER]\r\n", true},
  };
  for (const Case& c : cases) {
    t.write("LOG/KVUSER.INI", c.file);
    EXPECT_EQ(IsAutoSaveMode(), c.want) << c.file.constData();
  }
}

// PassNoUse in the data folder's KVUSER.INI decides first: with no key, or exactly "Y", every
// right is granted whatever the local file says. With another value, even "y" or an empty one,
// each local key set to N or n withdraws its right; "no" or a missing key leaves the right
// granted.
TEST_F(Settings, RightsFromSharedPassNoUseAndLocalKeys) {
  t.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + t.file("data").toUtf8() + "\r\n");
  struct Case {
    const char* passNoUse;  // nullptr: no key
    const char* rights;     // [PASS] lines of KVSTRING.INI
    bool add, edit, del, print, setup;
  };
  const Case cases[] = {
      {nullptr, "ADD=N\r\nREP=N\r\nDEL=N\r\nPRT=N\r\nSUP=N\r\n", true, true, true, true, true},
      {"Y", "ADD=N\r\n", true, true, true, true, true},
      {"y", "ADD=n\r\nREP=N\r\nDEL= n \r\nPRT=no\r\n", false, false, false, true, true},
      {"N", "SUP=N\r\nADD=Y\r\n", true, true, true, true, false},
      {"", "", true, true, true, true, true},
  };
  for (const Case& c : cases) {
    QByteArray shared = "[PASS]\r\n";
    // A null pointer leaves the key out while "" writes it with an empty value, and the two give
    // opposite answers from RightsUnused.
    if (c.passNoUse) shared += QByteArray("PassNoUse=") + c.passNoUse + "\r\n";
    t.write("data/LOG/KVUSER.INI", shared);
    t.write("LOG/KVSTRING.INI", QByteArray("[PASS]\r\n") + c.rights);
    const char* label = c.passNoUse ? c.passNoUse : "(none)";
    EXPECT_EQ(RightsUnused(), c.passNoUse == nullptr || QByteArray(c.passNoUse) == "Y") << label;
    EXPECT_EQ(HasAddRight(), c.add) << label;
    EXPECT_EQ(HasEditRight(), c.edit) << label;
    EXPECT_EQ(HasDeleteRight(), c.del) << label;
    EXPECT_EQ(HasPrintRight(), c.print) << label;
    EXPECT_EQ(HasSetupRight(), c.setup) << label;
  }
}

// The configured path is returned even though nothing is there, and since no PassNoUse can be read
// from it, the local ADD=N has no effect.
TEST_F(Settings, RightsUnusedWhenDataFolderMissing) {
  t.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=/nonexistent/quorvela/data\r\n");
  t.write("LOG/KVSTRING.INI", "[PASS]\r\nADD=N\r\n");
  EXPECT_EQ(GetDataFolder(), "/nonexistent/quorvela/data");
  EXPECT_TRUE(RightsUnused());
  EXPECT_TRUE(HasAddRight());
}

TEST_F(Settings, ReadStringSettingRules) {
  writeUtf8("LOG/KVSTRING.INI",
            "[KVFrontx2]\r\nSORT=0\r\nName=abc홍길동xyz\r\nBlank=\r\n[PJSiteSeek]\r\nSORT=3\r\nORDER=0\r\n"
            "[PASS]\r\nID=kim\r\n");
  struct Case { const char* section; const char* key; const char* def; const char* want; };
  const Case cases[] = {
      {"KVFrontx2", "SORT", "", "1"},              // a stored "0" never comes back for SORT
      {"PJSiteSeek", "SORT", "1", "3"},
      {"PJSiteSeek", "ORDER", "", "0"},            // only the key SORT is special
      {"KVFrontx2", "Name", "", "ABC홍길동XYZ"},   // a-z upper-cased, Hangul untouched
      {"KVDays", "SORT", "", "_"},                 // blank default gives "_"
      {"KVDays", "DataA", "   ", "_"},
      {"KVDays", "DataA", "    .  .  ", "_"},      // the empty date mask is blank too
      {"KVDays", "DataA", "def", "DEF"},           // a default is upper-cased like a value
      {"KVFrontx2", "Blank", "x", ""},             // a stored empty value wins over the default
      {"kvfrontx2", "name", "", "ABC홍길동XYZ"},   // names compare without case
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadStringSetting(u(c.section), u(c.key), u(c.def)), u(c.want)) << c.section << "/" << c.key;
  EXPECT_EQ(ReadUserId(), "KIM");
  QFile::remove(t.file("LOG/KVSTRING.INI"));
  // With the file gone the user id falls back to its built-in default.
  EXPECT_EQ(ReadUserId(), "BRIVOK");
}

// The read makes the LOG folder as a side effect, but not the file.
TEST_F(Settings, ReadStringSettingCreatesLogFolder) {
  EXPECT_EQ(ReadStringSetting("KVDays", "SORT", ""), "_");
  EXPECT_TRUE(QFileInfo(t.file("LOG")).isDir());
  EXPECT_FALSE(QFileInfo::exists(t.file("LOG/KVSTRING.INI")));  // reading writes nothing
}

// A known key is changed in place with the comment line and other sections kept, and a new section
// goes at the end after a blank line. The blank inside the Korean name must survive, and the text
// is stored as CP949.
TEST_F(Settings, WriteStringSettingKeepsValueAndOtherLines) {
  t.write("LOG/KVSTRING.INI", "[PjOrder]\r\nSetDate=2024.01.01\r\n; note\r\n[Other]\r\nA=1\r\n");
  EXPECT_TRUE(WriteStringSetting("PjOrder", "SetDate", "2026.03.04"));
  EXPECT_TRUE(WriteStringSetting("KVFrontx2", "Name", u("홍 길동")));
  EXPECT_EQ(LastSettingsWriteError(), "");
  EXPECT_EQ(t.read("LOG/KVSTRING.INI"),
            "[PjOrder]\r\nSetDate=2026.03.04\r\n; note\r\n[Other]\r\nA=1\r\n\r\n[KVFrontx2]\r\nName=" +
                cp949::encode(u("홍 길동")) + "\r\n");
  EXPECT_EQ(ReadStringSetting("PjOrder", "SetDate", ""), "2026.03.04");
}

// Each line break in a value is stored as one blank, with \r\n counting as one break. Written raw,
// this memo would start a real [PASS] section holding ADD=N.
TEST_F(Settings, WriteStringSettingKeepsLineBreaksFromSplittingTheFile) {
  EXPECT_TRUE(WriteStringSetting("A", "Memo", "one\r\n[PASS]\nADD=N"));
  EXPECT_EQ(t.read("LOG/KVSTRING.INI"), "[A]\r\nMemo=one [PASS] ADD=N\r\n");
  EXPECT_FALSE(IniFile(t.file("LOG/KVSTRING.INI")).hasSection("PASS"));
}

TEST_F(Settings, WriteStringSettingCreatesLogFolder) {
  EXPECT_TRUE(WriteStringSetting("S", "K", "v"));
  EXPECT_EQ(t.read("LOG/KVSTRING.INI"), "[S]\r\nK=v\r\n");
}

// Options are whole numbers under [SET], found without regard to case, with 0 for a missing key.
// Text that is not entirely a number also gives 0, so "1x" is not read as 1, while blanks around "
// 7 " are ignored.
TEST_F(Settings, DialogOptions) {
  EXPECT_EQ(ReadDialogOption("xChangeNo"), 0);
  EXPECT_TRUE(WriteDialogOption("xChangeNo", 2));
  EXPECT_TRUE(WriteDialogOption("KVFrontSeek", -1));
  EXPECT_EQ(ReadDialogOption("XCHANGENO"), 2);
  EXPECT_EQ(ReadDialogOption("KVFrontSeek"), -1);
  EXPECT_EQ(t.read("LOG/KVFOUND.INI"), "[SET]\r\nxChangeNo=2\r\nKVFrontSeek=-1\r\n");
  t.write("LOG/KVFOUND.INI", "[SET]\r\nA=abc\r\nB=1x\r\nC= 7 \r\n");
  EXPECT_EQ(ReadDialogOption("A"), 0);
  EXPECT_EQ(ReadDialogOption("B"), 0);
  EXPECT_EQ(ReadDialogOption("C"), 7);
}

TEST_F(Settings, FailedWriteIsReportedLeavesFileAndDoesNotThrow) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  t.write("LOG/KVSTRING.INI", "[S]\r\nK=old\r\n");
  // Only the folder loses its write permission. The file itself stays writable, yet the save must
  // still fail and leave the old content whole.
  QFile(t.file("LOG")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  // The return value stays true on failure; callers learn of it only through
  // LastSettingsWriteError.
  EXPECT_TRUE(WriteStringSetting("S", "K", "new"));
  EXPECT_NE(LastSettingsWriteError(), "");
  EXPECT_TRUE(WriteDialogOption("K", 1));
  EXPECT_EQ(ReadStringSetting("S", "K", ""), "OLD");
  EXPECT_EQ(ReadDialogOption("K"), 0);
  QFile(t.file("LOG")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(t.read("LOG/KVSTRING.INI"), "[S]\r\nK=old\r\n");
  // A successful write clears the error kept from the failed one.
  EXPECT_TRUE(WriteStringSetting("S", "K", "new"));
  EXPECT_EQ(LastSettingsWriteError(), "");
}

// Here LOG cannot even be created, so reads give their defaults, with "d" upper-cased as usual and
// white for the form colour.
TEST_F(Settings, UnwritableProgramFolderGivesDefaults) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  QFile(t.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_EQ(ReadStringSetting("S", "K", "d"), "D");
  EXPECT_EQ(ReadDialogOption("K"), 0);
  EXPECT_EQ(ReadFormColor(), 0xFFFFFFu);
  EXPECT_TRUE(WriteStringSetting("S", "K", "v"));
  EXPECT_NE(LastSettingsWriteError(), "");
  QFile(t.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Settings, LogPathTakenByAFileGivesDefaultsAndReportsWrites) {
  // Works as root too: no folder can be made where a file stands.
  t.write("LOG", "not a folder");
  EXPECT_EQ(GetDataFolder(), program());
  EXPECT_TRUE(IsAutoSaveMode());
  EXPECT_EQ(ReadStringSetting("S", "K", ""), "_");
  EXPECT_EQ(ReadDialogOption("K"), 0);
  EXPECT_EQ(ReadFormColor(), 0xFFFFFFu);
  EXPECT_TRUE(WriteStringSetting("S", "K", "v"));
  EXPECT_NE(LastSettingsWriteError(), "");
  EXPECT_TRUE(WriteDialogOption("K", 3));
  EXPECT_NE(LastSettingsWriteError(), "");
  // The file standing in the way must not be replaced or changed.
  EXPECT_EQ(t.read("LOG"), "not a folder");
}

// Without ColorMode, or with mode 3, ColorUser is used, and white replaces a missing or unreadable
// one. Mode 2 steps through twelve colours: a stored 4 gives the fifth and stores 5, while 12
// starts again at 1. Zero, negative, huge or non-numeric indexes also lead to 1; 2147483647 has no
// next int to step to. Mode 1 and an empty mode give 0xEBEBEB and ignore ColorUser.
TEST_F(Settings, FormColor) {
  struct Case {
    QByteArray file;
    quint32 want;
    int storedIndex;  // -1: the file stays as it was
  };
  const Case cases[] = {
      {"", 0xFFFFFF, -1},
      {"[COLOR]\r\nColorUser=255\r\n", 255, -1},
      {"[COLOR]\r\nColorMode=3\r\nColorUser=abc\r\n", 0xFFFFFF, -1},
      {"[COLOR]\r\nColorMode=2\r\nColor=12\r\n", 0xB8EBCA, 1},
      {"[COLOR]\r\nColorMode=2\r\nColor=0\r\n", 0xB8EBCA, 1},
      {"[COLOR]\r\nColorMode=2\r\nColor=4\r\n", 0xBBCDEA, 5},
      {"[COLOR]\r\nColorMode=2\r\nColor=11\r\n", 0xCFD3BE, 12},
      {"[COLOR]\r\nColorMode=2\r\nColor=-3\r\n", 0xB8EBCA, 1},
      {"[COLOR]\r\nColorMode=2\r\nColor=2147483647\r\n", 0xB8EBCA, 1},
      {"[COLOR]\r\nColorMode=2\r\nColor=xyz\r\n", 0xB8EBCA, 1},
      {"[COLOR]\r\nColorMode=1\r\nColorUser=255\r\n", 0xEBEBEB, -1},
      {"[COLOR]\r\nColorMode=\r\n", 0xEBEBEB, -1},
  };
  for (const Case& c : cases) {
    QFile::remove(t.file("LOG/KVCOLOR.INI"));
    if (!c.file.isEmpty()) t.write("LOG/KVCOLOR.INI", c.file);
    EXPECT_EQ(ReadFormColor(), c.want) << c.file.constData();
    // For the first case there is no file, so this also expects the read not to have created one
    // with content.
    if (c.storedIndex < 0)
      EXPECT_EQ(t.read("LOG/KVCOLOR.INI"), c.file) << "other modes write nothing";
    else
      EXPECT_EQ(IniFile(t.file("LOG/KVCOLOR.INI")).readInt("COLOR", "Color", -99), c.storedIndex) << c.file.constData();
  }
  EXPECT_TRUE(QFileInfo(t.file("LOG")).isDir());
}

// The position lives in the file, not in memory: no stored index gives colour 1, and after three
// calls the file holds 3.
TEST_F(Settings, FormColorRotatesAcrossCalls) {
  t.write("LOG/KVCOLOR.INI", "[COLOR]\r\nColorMode=2\r\n");
  EXPECT_EQ(ReadFormColor(), 0xB8EBCAu);
  EXPECT_EQ(ReadFormColor(), 0xB7D0D7u);
  EXPECT_EQ(ReadFormColor(), 0xD1E2EFu);
  EXPECT_EQ(IniFile(t.file("LOG/KVCOLOR.INI")).readInt("COLOR", "Color"), 3);
}

TEST_F(Settings, OddLinesAndForeignBytesReadSafely) {
  // Stray bytes, lines without '=' and a section header with no end still read.
  t.write("LOG/KVSTRING.INI", "\xff\xfe\x80garbage\r\n[PASS\r\n=novalue\r\n[PASS]\r\nID=\xff\xff" "ab\r\nADD\r\n");
  const QString id = ReadUserId();
  // Only the end is compared, because what the two foreign bytes decode to is not fixed here.
  EXPECT_TRUE(id.endsWith("AB")) << id.toStdString();
  EXPECT_TRUE(HasAddRight());
  EXPECT_TRUE(WriteStringSetting("PASS", "REP", "N"));
  const QByteArray after = t.read("LOG/KVSTRING.INI");
  // The old bytes must come back exactly, undecodable ones included, with the new key added after
  // them. The literal is split before "ab" because a and b are hex digits and would be read as
  // part of \xff.
  EXPECT_TRUE(after.startsWith("\xff\xfe\x80garbage\r\n[PASS\r\n=novalue\r\n[PASS]\r\nID=\xff\xff" "ab\r\nADD\r\n"));
  // The default is "Y", so getting "N" proves the value came from the file.
  EXPECT_EQ(ReadStringSetting("PASS", "REP", "Y"), "N");
}

}  // namespace
