#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "tests/TempDir.h"

#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <gtest/gtest.h>

namespace {

QByteArray k(const char* utf8) { return cp949::encode(QString::fromUtf8(utf8)); }

TEST(IniFile, ReadsWithProfileRules) {
  TempDir t;
  t.write("A.INI",
          "; comment\r\n[Server]\r\nServerName = /data/x \r\nDup=first\r\ndup=second\r\n"
          "Quoted=\"  spaced  \"\r\nnoequals line\r\n[SERVER]\r\nOther=never\r\n[Korean]\r\n" +
              k("이름=홍길동") + "\r\n");
  IniFile ini(t.file("A.INI"));
  struct Case { const char* section; const char* key; const char* def; const char* want; };
  const Case cases[] = {
      {"SERVER", "servername", "", "/data/x"},       // names compare without case; value trimmed
      {"server", "DUP", "", "first"},                // first key wins
      {"Server", "Quoted", "", "  spaced  "},        // matching quotes stripped
      {"SERVER", "Other", "def", "def"},             // only the first section of a name counts
      {"Missing", "Key", "def", "def"},
      {"Korean", "이름", "", "홍길동"},
      {"Server", "noequals line", "d", "d"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.def)),
              QString::fromUtf8(c.want))
        << c.section << "/" << c.key;
}

TEST(IniFile, MissingFileReadsDefaultsAndWriteCreatesIt) {
  TempDir t;
  IniFile ini(t.file("LOG/NEW.INI"));
  EXPECT_EQ(ini.readString("A", "B", "x"), "x");
  EXPECT_EQ(ini.readInt("A", "B", 7), 7);
  ASSERT_TRUE(ini.writeString("A", "B", QString::fromUtf8("값")));
  EXPECT_EQ(t.read("LOG/NEW.INI"), "[A]\r\nB=" + k("값") + "\r\n");
}

TEST(IniFile, WriteKeepsOtherLinesByteForByte) {
  TempDir t;
  // A stray non-CP949 byte and an odd line must survive a write elsewhere.
  const QByteArray before = "[One]\r\nx=\xff\xfe odd\r\n;note\r\n\r\n[Two]\nY=1\n";
  t.write("B.INI", before);
  IniFile ini(t.file("B.INI"));
  ASSERT_TRUE(ini.writeString("ONE", "new", "v"));
  ASSERT_TRUE(ini.writeString("two", "y", "2"));
  ASSERT_TRUE(ini.writeString("Three", "z", "3"));
  EXPECT_EQ(t.read("B.INI"),
            "[One]\r\nx=\xff\xfe odd\r\n;note\r\nnew=v\r\n\r\n[Two]\r\ny=2\r\n\r\n[Three]\r\nz=3\r\n");
}

TEST(IniFile, ReadIntFallsBackOnGarbage) {
  TempDir t;
  t.write("C.INI", "[S]\r\na=12\r\nb=abc\r\nc=-4\r\nd=$10\r\ne=\r\nf=3x\r\n");
  IniFile ini(t.file("C.INI"));
  EXPECT_EQ(ini.readInt("s", "a", 9), 12);
  EXPECT_EQ(ini.readInt("s", "b", 9), 9);
  EXPECT_EQ(ini.readInt("s", "c", 9), -4);
  EXPECT_EQ(ini.readInt("s", "d", 9), 16);
  EXPECT_EQ(ini.readInt("s", "e", 9), 9);
  EXPECT_EQ(ini.readInt("s", "f", 9), 9);
}

TEST(IniFile, FailedWriteLeavesFileAlone) {
  TempDir t;
  t.write("RO/D.INI", "[S]\r\na=1\r\n");
  QFile::setPermissions(t.file("RO"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  IniFile ini(t.file("RO/D.INI"));
  if (QFileInfo(t.file("RO")).isWritable()) GTEST_SKIP() << "running with rights that ignore folder permissions";
  EXPECT_FALSE(ini.writeString("S", "a", "2"));
  EXPECT_EQ(ini.readString("S", "a"), "1");
}

TEST(IniFile, RemoveKeyAndSection) {
  TempDir t;
  t.write("E.INI", "[A]\r\nk=1\r\nj=2\r\n[B]\r\nm=3\r\n");
  IniFile ini(t.file("E.INI"));
  ASSERT_TRUE(ini.removeKey("a", "K"));
  ASSERT_TRUE(ini.removeSection("b"));
  EXPECT_EQ(t.read("E.INI"), "[A]\r\nj=2\r\n");
  EXPECT_EQ(ini.sections(), QStringList{"A"});
  EXPECT_EQ(ini.keys("a"), QStringList{"j"});
}

}  // namespace

TEST(IniFile, UnwritableFolderReportsFailure) {
  TempDir t;
  t.write("NOTADIR", "plain file");
  IniFile ini(t.file("NOTADIR/LOG/X.INI"));
  EXPECT_FALSE(ini.writeString("S", "a", "1"));
  EXPECT_EQ(t.read("NOTADIR"), "plain file");
}

TEST(IniFile, LineBreaksInAValueStayOnItsLine) {
  TempDir t;
  IniFile ini(t.file("F.INI"));
  ASSERT_TRUE(ini.writeString("S", "a", "one\r\n[PASS]\nID=x"));
  EXPECT_EQ(ini.readString("S", "a"), "one [PASS] ID=x");
  EXPECT_FALSE(ini.hasSection("PASS"));
}

TEST(IniFile, QuotedValueReadsBackAsWritten) {
  TempDir t;
  IniFile ini(t.file("G.INI"));
  for (const char* v : {"\"abc\"", "'x'", "\"\"", "\"open", "a\"b\"", "\"a'"}) {
    ASSERT_TRUE(ini.writeString("S", "k", v));
    EXPECT_EQ(ini.readString("S", "k"), QString(v)) << v;
  }
}

TEST(IniFile, WriteEntriesStoresEveryKeyInOneRewrite) {
  TempDir t;
  t.write("B.INI", "; kept\r\n[SET]\r\nA=1\r\n\r\n[Other]\r\nx=y\r\n");
  IniFile ini(t.file("B.INI"));
  ASSERT_TRUE(ini.writeEntries({IniEntry::text("set", "a", "2"), IniEntry::text("SET", "New", "한글"),
                                IniEntry::number("KT", "LINE", 3), IniEntry::rawBytes("KT", "ID", QByteArray("\xFF\x01", 2)),
                                IniEntry::text("SET", "A", "3")}));
  EXPECT_EQ(t.read("B.INI"), "; kept\r\n[SET]\r\nA=3\r\n" + k("New=한글") +
                                 "\r\n\r\n[Other]\r\nx=y\r\n\r\n[KT]\r\nLINE=3\r\nID=\xFF\x01\r\n");
  EXPECT_TRUE(ini.writeEntries({}));
}

TEST(IniFile, WriteEntriesThatCannotBeWrittenChangeNothing) {
  TempDir t;
  t.write("NOTADIR", "plain file");
  IniFile ini(t.file("NOTADIR/LOG/X.INI"));
  EXPECT_FALSE(ini.writeEntries({IniEntry::text("S", "a", "1"), IniEntry::text("S", "b", "2")}));
  EXPECT_EQ(t.read("NOTADIR"), "plain file");
}

TEST(IniFile, AFileThatCannotGrowKeepsItsOldContents) {
  // As on a full disk: the new contents cannot be written out. The old file stays
  // (it must not be replaced by an empty one) and the write reports the failure.
  TempDir t;
  t.write("C.INI", "[SET]\r\nA=1\r\n");
  IniFile ini(t.file("C.INI"));
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit none = before;
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  const bool one = ini.writeString("SET", "A", "2");
  const bool many = ini.writeEntries({IniEntry::text("SET", "A", "3"), IniEntry::text("SET", "B", "4")});
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_FALSE(one);
  EXPECT_FALSE(many);
  EXPECT_EQ(t.read("C.INI"), "[SET]\r\nA=1\r\n");
}

namespace {

// Files whose last change is older than the second in which a write could go unseen
// are kept parsed; these tests wait that second out once.
void settle() { QThread::msleep(1100); }

// In place, keeping the file (same inode) and its size.
void overwriteInPlace(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(0));
  ASSERT_EQ(f.write(bytes), bytes.size());
  f.close();
}

TEST(IniFile, ASettingsGroupReadsTheFileOnce) {
  TempDir t;
  QByteArray text = "[SET]\r\n";
  for (int i = 0; i < 40; ++i) text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i * 3) + "\r\n";
  text += "[Other]\r\nKey1=other\r\n";
  t.write("G.INI", text);
  settle();
  IniFile ini(t.file("G.INI"));
  const long long before = IniFile::fileReads();
  for (int i = 0; i < 40; ++i) EXPECT_EQ(ini.readInt("set", "KEY" + QString::number(i), -1), i * 3);
  EXPECT_EQ(ini.readString("SET", "missing", "d"), "d");
  EXPECT_EQ(ini.readString("other", "key1"), "other");
  EXPECT_TRUE(ini.hasSection("Other"));
  EXPECT_EQ(ini.keys("other"), QStringList{"Key1"});
  // Another IniFile of the same file shares what was read.
  EXPECT_EQ(IniFile(t.file("G.INI")).readString("SET", "Key2"), "6");
  EXPECT_EQ(IniFile::fileReads() - before, 1);
}

// Every change on disk is seen: a rewrite through a new file, an in-place rewrite of
// the same size whose modification time is set back, a removal; and while a file is
// fresh, a same-size rewrite within the same clock tick.
TEST(IniFile, AChangedFileIsReadAgain) {
  TempDir t;
  const QString path = t.file("H.INI");
  t.write("H.INI", "[S]\r\nA=1\r\n");
  settle();
  IniFile ini(path);
  ASSERT_EQ(ini.readString("S", "A"), "1");
  ASSERT_EQ(ini.readString("S", "A"), "1");

  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  overwriteInPlace(path, "[S]\r\nA=2\r\n");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
  EXPECT_EQ(ini.readString("S", "A"), "2");

  // Written by the program itself (a new file renamed over it).
  ASSERT_TRUE(IniFile(path).writeString("S", "A", "3"));
  EXPECT_EQ(ini.readString("S", "A"), "3");

  // Fresh: rewritten at once, same size.
  overwriteInPlace(path, "[S]\r\nA=4\r\n");
  EXPECT_EQ(ini.readString("S", "A"), "4");
  overwriteInPlace(path, "[S]\r\nA=5\r\n");
  EXPECT_EQ(ini.readString("S", "A"), "5");

  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(ini.readString("S", "A", "gone"), "gone");
  EXPECT_FALSE(ini.hasSection("S"));
}

// A file dated ahead of the clock (copied with its dates, or from a file server whose
// clock runs ahead) is parsed once, like any other, and a change to it is still seen.
TEST(IniFile, AFileDatedInTheFutureIsParsedOnce) {
  TempDir t;
  const QString path = t.file("F.INI");
  QByteArray text = "[SET]\r\n";
  for (int i = 0; i < 40; ++i) text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
  t.write("F.INI", text);
  const timespec ahead[2] = {{std::time(nullptr) + 86400, 0}, {std::time(nullptr) + 86400, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), ahead, 0), 0);
  settle();
  IniFile ini(path);
  const long long parses = IniFile::fileParses(), reads = IniFile::fileReads();
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 40; ++i) ASSERT_EQ(ini.readInt("SET", "Key" + QString::number(i), -1), i);
  EXPECT_EQ(IniFile::fileParses() - parses, 1);
  EXPECT_EQ(IniFile::fileReads() - reads, 1);

  // Rewritten in place, same size, the date set to the same future moment again.
  overwriteInPlace(path, text.replace("Key0=0", "Key0=9"));
  ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), ahead, 0), 0);
  EXPECT_EQ(ini.readInt("SET", "Key0"), 9);
}

// A file changed a moment ago: every use looks at its bytes again (a second write
// within the same clock tick keeps its times), but it is parsed only when they
// changed; a second later its times are trusted and it is no longer read.
TEST(IniFile, AFreshFileIsParsedOnceAndSettles) {
  TempDir t;
  const QString path = t.file("N.INI");
  t.write("N.INI", "[S]\r\nA=1\r\nB=2\r\n");
  IniFile ini(path);
  const long long parses = IniFile::fileParses();
  for (int i = 0; i < 20; ++i) ASSERT_EQ(ini.readString("S", i % 2 ? "A" : "B"), i % 2 ? "1" : "2");
  EXPECT_EQ(IniFile::fileParses() - parses, 1);
  overwriteInPlace(path, "[S]\r\nA=3\r\nB=2\r\n");
  EXPECT_EQ(ini.readString("S", "A"), "3");
  EXPECT_EQ(IniFile::fileParses() - parses, 2);
  settle();
  EXPECT_EQ(ini.readString("S", "A"), "3");  // found unchanged a second on: settled
  const long long reads = IniFile::fileReads();
  for (int i = 0; i < 20; ++i) ASSERT_EQ(ini.readString("S", "B"), "2");
  EXPECT_EQ(IniFile::fileReads(), reads);
  EXPECT_EQ(IniFile::fileParses() - parses, 2);
}

// Many spellings of one key differing in case: the first line wins, and a file of
// them reads as quickly as one of as many different keys (bench/settings_load).
TEST(IniFile, CaseSpellingsOfOneKeyReadAsTheFirst) {
  TempDir t;
  QByteArray text = "[SET]\r\n";
  const QByteArray name = "officenumberkeyabcdefg";  // 22 letters
  for (int v = 0; v < 20000; ++v) {
    QByteArray spelt = name;
    for (int b = 0; b < name.size(); ++b)
      if (v & (1 << b)) spelt[b] = char(spelt[b] - 'a' + 'A');
    text += spelt + "=" + QByteArray::number(v) + "\r\n";
  }
  text += "Last=end\r\n";
  t.write("V.INI", text);
  IniFile ini(t.file("V.INI"));
  EXPECT_EQ(ini.readInt("set", "OFFICENUMBERKEYABCDEFG", -1), 0);
  EXPECT_EQ(ini.readInt("SET", "officeNumberKeyAbcdefg", -1), 0);
  EXPECT_EQ(ini.readString("SET", "last"), "end");
  EXPECT_EQ(ini.keys("SET"), (QStringList{QString::fromLatin1(name), "Last"}));
}

// A section of many keys of every length (the index hashes names eight bytes at a
// time), each written twice, the later copy in another case and with another value:
// every name reads as its first line, and a name not there reads as the default.
TEST(IniFile, EveryKeyOfALargeSectionReadsAsItsFirstLine) {
  TempDir t;
  QByteArray text = "[SET]\r\n";
  constexpr int kKeys = 30000;
  auto name = [](int i) {
    QByteArray n = "k" + QByteArray::number(i);
    return n + QByteArray(i % 19, char('a' + i % 26));  // 2 to 24 letters and more
  };
  for (int i = 0; i < kKeys; ++i) text += name(i) + "=" + QByteArray::number(i) + "\r\n";
  for (int i = 0; i < kKeys; i += 3) text += name(i).toUpper() + "=later" + QByteArray::number(i) + "\r\n";
  t.write("L.INI", text);
  IniFile ini(t.file("L.INI"));
  for (int i = 0; i < kKeys; i += 7)
    ASSERT_EQ(ini.readInt("SET", QString::fromLatin1(name(i)).toUpper(), -1), i) << name(i).constData();
  EXPECT_EQ(ini.readInt("SET", "k" + QString::number(kKeys), -1), -1);
  EXPECT_EQ(ini.keys("SET").size(), kKeys);
}

// The rules read the same from a file parsed once as from lines: first section and
// key of a name, names without case (also Korean), blank and comment lines, keys
// spelt twice, a section repeated later, lines without '=', a UTF-8 mark, LF only.
TEST(IniFile, KeptFilesKeepTheProfileRules) {
  TempDir t;
  t.write("R.INI", "\xEF\xBB\xBF[A]\nx=1\n X = 2\n;x=3\n\n  [b]  \r\ny='q'\r\n" + k("키=값") + "\r\nkey without\r\n=empty\r\n"
                   "[A]\r\nx=9\r\nz=9\r\n[" + k("한글") + "]\r\nK=v\r\n");
  settle();
  IniFile ini(t.file("R.INI"));
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  };
  const Case cases[] = {
      {"a", "X", "1"}, {"A", "z", "(none)"}, {"B", "Y", "q"}, {"b", "키", "값"}, {"b", "", "empty"},
      {"b", "key without", "(none)"}, {"한글", "k", "v"}, {"c", "x", "(none)"},
  };
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases)
      EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "(none)"), QString::fromUtf8(c.want))
          << c.section << "/" << c.key;
  EXPECT_EQ(ini.sections(), (QStringList{"A", "b", QStringLiteral("한글")}));
  EXPECT_EQ(ini.keys("a"), QStringList{"x"});
  EXPECT_EQ(ini.keys("B"), (QStringList{"y", QStringLiteral("키"), ""}));
}

}  // namespace
