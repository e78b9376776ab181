/*
 * Checks that memo texts survive a trip to disk and back, and that deleting a record's pictures
 * touches no other record's. Each test works in its own temporary folder and compares the raw file
 * bytes or the folder listing as well as the return value. The failure cases save a good memo
 * first, then show that a refused or failed save leaves its bytes unchanged.
 */
#include "core/data/RecordFiles.h"
#include "core/lib/Cp949.h"
#include "tests/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

TEST(MemoFile, RoundTripInCp949WithCrLf) {
  TempDir t;
  const QString path = t.file("MEMO/PJP-7.TXT");  // the MEMO folder does not exist yet
  const QString memo = QStringLiteral("첫째 줄: 야간 근무 가능\n\n셋째 줄 (ABC) 끝");
  QString error;
  ASSERT_TRUE(SaveMemoFile(memo, path, &error)) << error.toStdString();
  EXPECT_EQ(t.read("MEMO/PJP-7.TXT"),
            cp949::encode(QStringLiteral("첫째 줄: 야간 근무 가능\r\n\r\n셋째 줄 (ABC) 끝\r\n")));
  // The old value shows that loading replaces the text. The closing CR LF added by the save is
  // dropped again, so the result equals the memo.
  QString loaded = "old";
  ASSERT_TRUE(LoadMemoFile(path, loaded));
  EXPECT_EQ(loaded, memo);
  // Windows line ends in the control come back the same.
  ASSERT_TRUE(SaveMemoFile(QStringLiteral("가\r\n나\r\n"), path));
  ASSERT_TRUE(LoadMemoFile(path, loaded));
  EXPECT_EQ(loaded, QStringLiteral("가\n나"));
}

TEST(MemoFile, AnEmptiedMemoRemovesTheFile) {
  TempDir t;
  const QString path = t.file("MEMO/PJS-3.TXT");
  // A memo of only blanks and line ends counts as empty too. Each pass saves a real memo first, so
  // there is a file to remove.
  for (const QString& empty : {QString(), QStringLiteral("  \r\n \n")}) {
    ASSERT_TRUE(SaveMemoFile(QStringLiteral("메모"), path));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(SaveMemoFile(empty, path));
    EXPECT_FALSE(QFileInfo::exists(path));
    QString loaded = "old";
    EXPECT_TRUE(LoadMemoFile(path, loaded));  // a missing file is an empty memo
    EXPECT_TRUE(loaded.isEmpty());
  }
  EXPECT_TRUE(SaveMemoFile(QString(), t.file("MEMO/none.TXT")));  // nothing to remove
}

TEST(MemoFile, TextWithoutCp949FormIsRefusedAndTheFileKept) {
  TempDir t;
  const QString path = t.file("PJT-1.TXT");
  ASSERT_TRUE(SaveMemoFile(QStringLiteral("이전 메모"), path));
  const QByteArray before = t.read("PJT-1.TXT");
  QString error;
  EXPECT_FALSE(SaveMemoFile(QStringLiteral("웃음 😀 and €"), path, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("😀"))) << error.toStdString();
  EXPECT_EQ(t.read("PJT-1.TXT"), before);
}

TEST(MemoFile, UnwritableFolderIsReported) {
  TempDir t;
  t.write("blocker", "x");  // a file where the folder should be
  QString error;
  EXPECT_FALSE(SaveMemoFile(QStringLiteral("메모"), t.file("blocker/PJP-1.TXT"), &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(MemoFile, AWriteThatCannotReachTheDiskKeepsTheOldMemo) {
  TempDir t;
  const QString path = t.file("MEMO/PJP-1.TXT");
  ASSERT_TRUE(SaveMemoFile(QString::fromUtf8("예전 메모"), path));
  ASSERT_TRUE(QFileInfo::exists(path));
  const QByteArray before = t.read("MEMO/PJP-1.TXT");
  // A file-size limit of 0 stands for a full disk (folder permissions do not bind root).
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit none = old;
  // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
  // without privileges.
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  QString error;
  const bool saved = SaveMemoFile(QString::fromUtf8("새 메모"), path, &error);
  // Restored before the checks, because until then no file in this process can grow.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(t.read("MEMO/PJP-1.TXT"), before);
}

TEST(RecordImages, DeletesEveryPictureOfTheKeyOnly) {
  TempDir t;
  for (const char* f : {"Image/P12.jpg", "Image/P12.JPEG", "Image/P12.bmp", "Image/P12.wmf", "Image/P12.png",
                        "Image/P123.jpg", "Image/S12.jpg", "Image/.jpg"})
    t.write(f, "x");
  // Blanks and the asterisk are dropped, so the key becomes P12. The base name must match whole,
  // which spares P123.jpg, and png is not among the deleted types.
  EXPECT_TRUE(DeleteRecordImages(QStringLiteral(" P 1*2 "), t.path()));
  // Without QDir::Hidden the listing would omit .jpg, a dot file on Unix.
  QStringList left = QDir(t.file("Image")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  EXPECT_EQ(left, (QStringList{".jpg", "P12.png", "P123.jpg", "S12.jpg"}));

  // A key that is empty after the clean-up, or a path, deletes nothing.
  EXPECT_TRUE(DeleteRecordImages(QStringLiteral(" * "), t.path()));
  // Joined unchecked to the Image folder, this key would lead back to Image/S12.jpg.
  EXPECT_TRUE(DeleteRecordImages(QStringLiteral("../Image/S12"), t.path()));
  EXPECT_TRUE(QFileInfo::exists(t.file("Image/.jpg")));
  EXPECT_TRUE(QFileInfo::exists(t.file("Image/S12.jpg")));
  // No Image folder at all.
  TempDir empty;
  EXPECT_TRUE(DeleteRecordImages(QStringLiteral("P1"), empty.path()));
}
