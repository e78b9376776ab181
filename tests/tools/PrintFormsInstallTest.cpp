// The data-folder creator writes the print forms it ships into sys\ in CP949 and
// never replaces a form that is already there.
#include "core/lib/Cp949.h"
#include "tests/TempDir.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString formText(const TempDir& dir) {
  return cp949::decode(dir.read("data/sys/KVPRT#32.TXT"));
}

// The yearly call-count report fills CELL<month><day> (months 1-9, A-C; days 1-9, A-V,
// W the month's total), .HEAD and .SUM.
QStringList yearlyKeys() {
  auto code = [](int n) { return n < 10 ? QString::number(n) : QString(QChar('A' + n - 10)); };
  QStringList keys = {".HEAD", ".SUM"};
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 32; ++d) keys << "CELL" + code(m) + (d == 32 ? QStringLiteral("W") : code(d));
  return keys;
}

}  // namespace

TEST(PrintFormsInstall, ToolWritesTheYearlyCountFormInCp949) {
  TempDir dir;
  QProcess p;
  p.start(QStringLiteral(QV_BINARY_DIR "/bin/quorvela-datafolder"), {dir.file("data")});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("created  sys/KVPRT#32.TXT"));

  const QByteArray bytes = dir.read("data/sys/KVPRT#32.TXT");
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_TRUE(cp949::decode(bytes).contains(QStringLiteral("일자")));
  EXPECT_FALSE(bytes.contains("\xEC\x9D\xBC"));  // "일" in UTF-8: the file is not UTF-8
  EXPECT_TRUE(bytes.contains("\r\n"));
}

TEST(PrintFormsInstall, YearlyFormHoldsEveryKeyWithRoomForItsValue) {
  TempDir dir;
  ASSERT_TRUE(CreateDataFolder(dir.file("data")).ok());
  const QString text = formText(dir);
  const QStringList lines = text.split("\r\n");
  ASSERT_LE(lines.size(), 76);  // the report prints form lines 1 to 75
  for (const QString& key : yearlyKeys()) {
    SCOPED_TRACE(key.toStdString());
    EXPECT_EQ(text.count(key), 1);
    // A count is written as "999,999" (7 characters); the title and the total are longer.
    const int room = key == ".HEAD" ? 20 : key == ".SUM" ? 11 : 7;
    const QRegularExpression withRoom(QRegularExpression::escape(key) + QStringLiteral(" {%1}").arg(room - key.size()));
    EXPECT_TRUE(withRoom.match(text).hasMatch());
  }
  for (const QString& line : lines) EXPECT_LE(cp949::byteLength(line), 93) << line.toStdString();
}

TEST(PrintFormsInstall, ExistingFormIsLeftAsItIs) {
  TempDir dir;
  dir.write("data/sys/KVPRT#32.TXT", "our own layout\r\n");
  const DataFolderReport report = CreateDataFolder(dir.file("data"));
  EXPECT_TRUE(report.ok());
  EXPECT_TRUE(report.skipped.contains("sys/KVPRT#32.TXT"));
  EXPECT_FALSE(report.created.contains("sys/KVPRT#32.TXT"));
  EXPECT_EQ(dir.read("data/sys/KVPRT#32.TXT"), QByteArray("our own layout\r\n"));
}

TEST(PrintFormsInstall, FormSpelledInOtherLettersCountsAsThere) {
  TempDir dir;
  dir.write("data/SYS/kvprt#32.txt", "kept");
  const DataFolderReport report = CreateDataFolder(dir.file("data"));
  EXPECT_TRUE(report.ok());
  EXPECT_FALSE(QFile::exists(dir.file("data/SYS/KVPRT#32.TXT")));
  EXPECT_EQ(dir.read("data/SYS/kvprt#32.txt"), QByteArray("kept"));
}
