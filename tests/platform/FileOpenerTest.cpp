// Opening a file with the desktop's program: the opener's answer decides, a missing
// file or a missing opener is a failure, and the message names the file.

#include "platform/FileOpener.h"

#include "tests/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A stand-in desktop opener first on PATH, the test processes' own opener set aside:
// it writes what it was given and answers with the exit code of the case.
class StandInOpener {
 public:
  explicit StandInOpener(int exitCode) : path_(qgetenv("PATH")), opener_(qgetenv("QUORVELA_FILE_OPENER")) {
    qunsetenv("QUORVELA_FILE_OPENER");
    QFile script(bin.file("xdg-open"));
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                     .arg(bin.file("given"))
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path_);
  }
  ~StandInOpener() {
    qputenv("PATH", path_);
    qputenv("QUORVELA_FILE_OPENER", opener_);
  }
  QString given() const {
    QFile f(bin.file("given"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  TempDir bin;

 private:
  QByteArray path_;
  QByteArray opener_;
};

}  // namespace

TEST(FileOpener, TheOpenersAnswerDecides) {
  TempDir files;
  files.write("표.xlsx", "x");
  const QString file = files.file("표.xlsx");
  const struct {
    int exitCode;
    bool opened;
  } cases[] = {{0, true}, {3, false}, {4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exitCode);
    StandInOpener opener(c.exitCode);
    EXPECT_EQ(OpenFileOnDesktop(file), c.opened);
    EXPECT_EQ(opener.given(), file);
  }
}

TEST(FileOpener, MissingFileOrOpenerIsAFailure) {
  TempDir files;
  {
    StandInOpener opener(0);
    EXPECT_FALSE(OpenFileOnDesktop(files.file("없는파일.xlsx")));
    EXPECT_EQ(opener.given(), QString());  // not even asked
  }
  files.write("a.txt", "x");
  {
    StandInOpener opener(0);
    const QByteArray path = qgetenv("PATH");
    TempDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    EXPECT_FALSE(OpenFileOnDesktop(files.file("a.txt")));
    qputenv("PATH", path);
  }
  // The opener of the test processes takes every file and starts nothing.
  EXPECT_EQ(qgetenv("QUORVELA_FILE_OPENER"), "true");
  EXPECT_TRUE(OpenFileOnDesktop(files.file("a.txt")));
  const QByteArray opener = qgetenv("QUORVELA_FILE_OPENER");
  qputenv("QUORVELA_FILE_OPENER", "no-such-opener-here");
  EXPECT_FALSE(OpenFileOnDesktop(files.file("a.txt")));
  qputenv("QUORVELA_FILE_OPENER", opener);
}

TEST(FileOpener, ReplacedForTests) {
  QStringList asked;
  SetFileOpener([&](const QString& p) {
    asked << p;
    return false;
  });
  EXPECT_FALSE(OpenFileOnDesktop("/srv/kv/DOC/a.xlsx"));
  SetFileOpener({});
  EXPECT_EQ(asked, QStringList{"/srv/kv/DOC/a.xlsx"});
}
