// Files the program replaces whole (settings, pictures), saved through one mount of a
// share while another process holds the file open: on this PC (the same mount) or on
// another workstation (the other mount), read-only or for writing, as a viewer, a
// picture program or a virus scanner holds it. The save succeeds, both mounts read the
// new content, and the file is still there on both once the holder closes it.
//
// Skipped where WS1 and WS2 are not set:
//   office-share run -- build/bin/test_corelib --gtest_filter='ShareReplace.*'
#include "core/lib/FileReplace.h"

#include "core/lib/IniFile.h"
#include "tests/ShareFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<cannot open>");
}

// Another process holding a file open (python3 open(path, mode)) until release().
class OpenHolder {
 public:
  OpenHolder(const QString& path, const QString& mode) {
    process_.start("python3", {"-c",
                               "import sys\n"
                               "f=open(sys.argv[1],sys.argv[2])\n"
                               "f.read(1)\n"
                               "print('open',flush=True)\n"
                               "sys.stdin.read()\n",
                               path, mode});
    QDeadlineTimer deadline(60000);
    while (!said_.contains("open\n") && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
      process_.waitForReadyRead(1000);
      said_ += process_.readAllStandardOutput();
    }
  }
  ~OpenHolder() { release(); }
  bool holding() const { return said_.contains("open\n"); }
  void release() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(30000)) process_.kill();
    process_.waitForFinished(5000);
  }

 private:
  QProcess process_;
  QByteArray said_;
};

}  // namespace

TEST(ShareReplace, AFileHeldOpenOnEitherWorkstationIsReplacedAndStays) {
  const ShareFolder share(QStringLiteral("qv-replace-"));
  if (!share.skip.isEmpty()) GTEST_SKIP() << share.skip.toStdString();
  const QString& ws1 = share.ws1;
  const QString& ws2 = share.ws2;
  ASSERT_TRUE(QDir(ws2).exists());

  struct Holder {
    const char* what;
    bool otherWorkstation;
    const char* mode;
  };
  const Holder holders[] = {{"nobody", false, nullptr},
                            {"a reader on this PC", false, "rb"},
                            {"a writer on this PC", false, "r+b"},
                            {"a reader on the other PC", true, "rb"}};
  int round = 0;
  for (const Holder& h : holders) {
    for (const bool settings : {true, false}) {
      SCOPED_TRACE(std::string(h.what) + (settings ? ", settings file" : ", picture"));
      const QString name = QStringLiteral("F%1.%2").arg(++round).arg(settings ? "INI" : "jpg");
      const QString on1 = ws1 + "/" + name, on2 = ws2 + "/" + name;
      const QByteArray old = settings ? QByteArray("[KVDOC]\r\nPATH=OLD\r\n") : QByteArray(300000, 'o');
      {
        QFile f(on1);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
      }
      std::unique_ptr<OpenHolder> holder;
      if (h.mode) {
        holder = std::make_unique<OpenHolder>(h.otherWorkstation ? on2 : on1, QString::fromLatin1(h.mode));
        ASSERT_TRUE(holder->holding());
      }
      QByteArray expected;
      if (settings) {
        ASSERT_TRUE(IniFile(on1).writeEntries({IniEntry::text("KVDOC", "PATH", "NEW")}));
        expected = "[KVDOC]\r\nPATH=NEW\r\n";
      } else {
        const QString source = QDir::temp().filePath(QStringLiteral("qv-share-picture.jpg"));
        expected = QByteArray(200000, 'n');
        QFile s(source);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(expected);
        s.close();
        QString error;
        EXPECT_TRUE(filereplace::copy(source, on1, &error)) << error.toStdString();
        QFile::remove(source);
      }
      EXPECT_EQ(readFile(on1), expected);
      EXPECT_EQ(readFile(on2), expected);
      if (holder) holder->release();
      EXPECT_EQ(readFile(on1), expected);
      EXPECT_EQ(readFile(on2), expected);
      EXPECT_TRUE(QFile::exists(on1) && QFile::exists(on2));
    }
  }
  // Nothing was left beside the files.
  EXPECT_EQ(QDir(ws2).entryList(QDir::Files | QDir::Hidden).size(), round);
}
