// Files replaced whole: in place (what a file server needs) and beside-and-renamed
// (a local disk), each leaving the old file whole when the new one cannot be written.
#include "core/lib/FileReplace.h"

#include "core/lib/IniFile.h"
#include "tests/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray readThrough(int fd) {
  QByteArray all(1 << 16, '\0');
  const ssize_t n = ::pread(fd, all.data(), size_t(all.size()), 0);
  all.resize(n < 0 ? 0 : qsizetype(n));
  return all;
}

// Keeps the file-size limit of this process at `bytes` while it lives (a write past it
// fails with EFBIG instead of a signal), as a full disk would stop a write.
struct SizeLimit {
  rlimit old{};
  void (*oldHandler)(int) = nullptr;
  explicit SizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old);
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old;
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~SizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
};

}  // namespace

// In place: the file keeps its identity, so a holder of it (a viewer, a scanner) reads
// the new content through the descriptor it holds; growing, shrinking and equal sizes.
TEST(FileReplace, InPlaceKeepsTheFileAHolderHasOpen) {
  TempDir dir;
  const QString path = dir.file("KVUSER.INI");
  const struct {
    const char* what;
    QByteArray before, after;
  } cases[] = {
      {"grows", "[A]\r\nX=1\r\n", "[A]\r\nX=1\r\nY=a much longer line than before\r\n"},
      {"shrinks", "[A]\r\nX=a much longer line than after\r\n", "[A]\r\n"},
      {"same size", "abcdef", "ghijkl"},
      {"emptied", "something", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("KVUSER.INI", c.before);
    const ino_t inode = inodeOf(path);
    const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(holder, 0);
    QString error;
    EXPECT_TRUE(filereplace::writeInPlace(path, c.after, &error)) << error.toStdString();
    EXPECT_EQ(inodeOf(path), inode);
    EXPECT_EQ(readThrough(holder), c.after);
    ::close(holder);
    EXPECT_EQ(dir.read("KVUSER.INI"), c.after);
  }
}

// A write that cannot be made (the size limit stands in for a full disk) leaves the old
// file byte for byte and says so, in place as well as beside-and-renamed, and for a
// copy too (told as a failed save, not as a source that cannot be read).
TEST(FileReplace, AWriteThatFailsLeavesTheOldFileWholeAndSaysSo) {
  TempDir dir;
  const QString path = dir.file("KVCALLER.INI");
  const QByteArray old = "[SET]\r\nPORT=COM1\r\n" + QByteArray(4000, 'o') + "\r\n";
  const QByteArray larger = "[SET]\r\nPORT=COM2\r\n" + QByteArray(20000, 'n') + "\r\n";
  dir.write("source/larger.ini", larger);
  enum class Way { InPlace, Renamed, Copied };
  const struct {
    Way way;
    const char* name;
  } ways[] = {{Way::InPlace, "in place"}, {Way::Renamed, "renamed"}, {Way::Copied, "copied"}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    dir.write("KVCALLER.INI", old);
    QString error;
    bool written = true;
    {
      SizeLimit limit(8192);
      switch (w.way) {
        case Way::InPlace: written = filereplace::writeInPlace(path, larger, &error); break;
        case Way::Renamed: written = filereplace::write(path, larger, &error); break;
        case Way::Copied: written = filereplace::copy(dir.file("source/larger.ini"), path, &error); break;
      }
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read("KVCALLER.INI"), old);
    EXPECT_TRUE(error.contains(QStringLiteral("저장하지 못했습니다"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("이전 파일은 그대로 있습니다"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("KVCALLER.INI"))) << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"KVCALLER.INI"});  // nothing left beside
  }
}

// A missing file is made; a local file is replaced beside-and-renamed; a copy whose
// source cannot be read changes nothing; a name too long for the file system is named.
TEST(FileReplace, NewFilesLocalFilesAndUnreadableSources) {
  TempDir dir;
  const QString path = dir.file("new.txt");
  QString error;
  ASSERT_TRUE(filereplace::write(path, "first", &error)) << error.toStdString();
  EXPECT_EQ(dir.read("new.txt"), "first");
  EXPECT_FALSE(filereplace::onNetwork(path));
  ASSERT_TRUE(filereplace::write(path, "second", &error)) << error.toStdString();
  EXPECT_EQ(dir.read("new.txt"), "second");

  EXPECT_FALSE(filereplace::copy(dir.file("missing.jpg"), path, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("읽을 수 없습니다"))) << error.toStdString();
  EXPECT_EQ(dir.read("new.txt"), "second");

  dir.write("source.jpg", QByteArray(3 << 20, 'j'));
  ASSERT_TRUE(filereplace::copy(dir.file("source.jpg"), path, &error)) << error.toStdString();
  EXPECT_EQ(dir.read("new.txt"), QByteArray(3 << 20, 'j'));

  const QString tooLong = dir.file(QString(130, QChar(0xAC00)) + ".txt");  // 390 bytes in UTF-8
  EXPECT_FALSE(filereplace::write(tooLong, "x", &error));
  EXPECT_TRUE(error.contains(QStringLiteral("255바이트"))) << error.toStdString();
}

// Settings files go through it: a holder of the file keeps reading the same file.
TEST(FileReplace, SettingsWrittenInPlaceAreReadBack) {
  TempDir dir;
  const QString path = dir.file("LOG/KVDOC.INI");
  dir.write("LOG/KVDOC.INI", "[KVDOC]\r\nPATH=_\r\n");
  ASSERT_TRUE(filereplace::writeInPlace(path, "[KVDOC]\r\nPATH=DOCS\r\n"));
  EXPECT_EQ(IniFile(path).readString("KVDOC", "PATH"), QStringLiteral("DOCS"));
  ASSERT_TRUE(IniFile(path).writeEntries({IniEntry::text("KVDOC", "PATH", "OTHER")}));
  EXPECT_EQ(IniFile(path).readString("KVDOC", "PATH"), QStringLiteral("OTHER"));
}
