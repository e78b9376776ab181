// Pictures of records: the six kinds read (Windows metafiles through libemf2svg and
// libwmf), the key, the kind after the last dot, and storing a new picture with the
// old one kept when the new one cannot be read or copied.

#include "staffing/attachments/RecordPicture.h"

#include "core/data/RecordFiles.h"
#include "staffing/registers/MasterDelete.h"
#include "tests/TempDir.h"
#include "tests/staffing/attachments/MetafileSamples.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The check sum of a PNG chunk (its type and data).
quint32 pngCrc(const QByteArray& bytes) {
  quint32 c = 0xFFFFFFFFu;
  for (const char ch : bytes) {
    c ^= quint8(ch);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

QColor centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

TEST(RecordPicture, ReadsTheSixKinds) {
  TempDir dir;
  QImage red(30, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(dir.file("a.jpg"), "JPG"));
  ASSERT_TRUE(red.save(dir.file("a.jpeg"), "JPG"));
  ASSERT_TRUE(red.save(dir.file("a.bmp"), "BMP"));
  ASSERT_TRUE(red.scaled(32, 32).save(dir.file("a.ico"), "ICO"));
  dir.write("a.emf", metafiles::Emf(0x000000FF));
  dir.write("a.wmf", metafiles::Wmf(255, 0, 0));
  // A PNG under a .jpg name is read by its contents.
  ASSERT_TRUE(red.save(dir.file("png.jpg"), "PNG"));
  for (const char* name : {"a.jpg", "a.jpeg", "a.bmp", "a.ico", "a.emf", "a.wmf", "png.jpg"}) {
    SCOPED_TRACE(name);
    QString error;
    const QImage image = ReadPictureFile(dir.file(name), &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    const QColor c = centre(image);
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.green(), 60);
    EXPECT_LT(c.blue(), 60);
  }
}

TEST(RecordPicture, UnreadableFilesGiveNoPicture) {
  TempDir dir;
  dir.write("text.jpg", "this is no picture at all");
  dir.write("empty.bmp", "");
  QByteArray cut = metafiles::Emf();
  cut.truncate(60);
  dir.write("cut.emf", cut);
  dir.write("bad.wmf", QByteArray(64, '\x01'));
  for (const char* name : {"text.jpg", "empty.bmp", "cut.emf", "bad.wmf", "missing.jpg"}) {
    SCOPED_TRACE(name);
    QString error;
    EXPECT_TRUE(ReadPictureFile(dir.file(name), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
  }
}

// Pictures that would take more time or memory than a register may spend on them are
// refused with the damaged-picture message, whatever they claim: too many records, too
// many bytes of drawing, a drawing that costs more than its bound to fill, a raster
// picture that claims more pixels than the reader may allocate. Just under the bounds,
// a picture is shown. (Times are measured by hand: pictures up to the size cap are
// refused or shown within a second.)
TEST(RecordPicture, PicturesPastTheirBoundsAreRefusedAsDamaged) {
  // Qt's thread pool holds idle threads, as in a program that has converted and scaled
  // pictures (a drawing child forked then waited for them for good).
  QImage wide(2000, 2000, QImage::Format_RGB32);
  wide.fill(Qt::green);
  ASSERT_FALSE(wide.convertToFormat(QImage::Format_ARGB32).scaled(900, 900, Qt::KeepAspectRatio, Qt::SmoothTransformation).isNull());
  TempDir dir;
  dir.write("rects-5000.emf", metafiles::ManyRectanglesEmf(5000));
  dir.write("rects-25000.emf", metafiles::ManyRectanglesEmf(25000));
  dir.write("rects-5000.wmf", metafiles::ManyRectanglesWmf(5000));
  dir.write("rects-25000.wmf", metafiles::ManyRectanglesWmf(25000));
  dir.write("crossing.emf", metafiles::CrossingPolygonsEmf(40, 6000));
  dir.write("bitmap.emf", metafiles::BitmapEmf(300));
  // 102 bytes whose header claims a record of 3 GB (the library took that much memory).
  dir.write("claims-a-huge-record.wmf", QByteArray::fromHex("d7cdc69a000000000000e803e803a00500000000b152010009000003000000000800210000600000070000000000070000001b040a000a0000000000070000001b04170011000d0007000700000900000000001b040824001800001a00000e00030000000000"));
  dir.write("one-huge-polygon.emf", metafiles::CrossingPolygonsEmf(1, 300000));
  // A PNG header claiming 30,000 x 30,000 pixels (3.6 GB of picture).
  QImage small(10, 10, QImage::Format_RGB32);
  small.fill(Qt::blue);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
  }
  png.replace(16, 8, QByteArray::fromHex("0000753000007530"));
  const quint32 crc = pngCrc(png.mid(12, 17));  // "IHDR" and its 13 bytes
  for (int i = 0; i < 4; ++i) png[29 + i] = char(crc >> (24 - 8 * i));
  dir.write("giant.jpg", png);
  const struct {
    const char* name;
    bool shown;
  } cases[] = {
      {"rects-5000.emf", true},  {"rects-25000.emf", false},      {"rects-5000.wmf", true},
      {"rects-25000.wmf", false}, {"crossing.emf", false},         {"one-huge-polygon.emf", false},
      {"giant.jpg", false},       {"bitmap.emf", true},            {"claims-a-huge-record.wmf", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    const QImage image = ReadPictureFile(dir.file(c.name), &error);
    EXPECT_EQ(!image.isNull(), c.shown) << error.toStdString();
    if (!c.shown) EXPECT_TRUE(error.startsWith(QStringLiteral("사진으로 읽을 수 없는 파일입니다."))) << error.toStdString();
  }
}

TEST(RecordPicture, KeysAndKinds) {
  EXPECT_EQ(RecordPictureKey('P', QStringLiteral("        12")), QStringLiteral("P12"));
  EXPECT_EQ(RecordPictureKey('P', QStringLiteral(" A-1*2 ")), QStringLiteral("PA-12"));
  EXPECT_TRUE(RecordPictureKey('P', QStringLiteral("   ")).isEmpty());
  EXPECT_TRUE(RecordPictureKey('P', QStringLiteral("1/2")).isEmpty());
  EXPECT_TRUE(RecordPictureKey('P', QStringLiteral("..\\2")).isEmpty());
  EXPECT_EQ(PictureKindOf(QStringLiteral("/x/사진.2024.JPG")), QStringLiteral("jpg"));
  EXPECT_EQ(PictureKindOf(QStringLiteral("/x.y/사진")), QString());
}

TEST(RecordPicture, StoringReplacesTheOldPictureOnlyOnceTheNewOneIsInPlace) {
  TempDir data;
  QImage green(10, 10, QImage::Format_RGB32);
  green.fill(Qt::green);
  ASSERT_TRUE(QDir().mkpath(data.file("Image")));
  ASSERT_TRUE(green.save(data.file("Image/P12.bmp"), "BMP"));
  data.write("Image/P12.wmf", metafiles::Wmf());
  TempDir source;
  QImage blue(10, 10, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(source.file("사진.2024.jpg"), "JPG"));
  source.write("note.png.txt", "x");
  source.write("broken.jpg", "not a picture");

  // Not one of the six kinds, or not a picture: refused, the old pictures stay.
  for (const char* name : {"note.png.txt", "broken.jpg"}) {
    SCOPED_TRACE(name);
    const PictureStoreResult r = StoreRecordPicture(data.path(), QStringLiteral("P12"), source.file(name));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(QFileInfo(data.file("Image/P12.bmp")).isFile());
    EXPECT_TRUE(QFileInfo(data.file("Image/P12.wmf")).isFile());
  }
  // The copy cannot be made: the old pictures stay.
  ASSERT_TRUE(QDir().mkpath(data.file("Image/P12.jpg")));
  PictureStoreResult r = StoreRecordPicture(data.path(), QStringLiteral("P12"), source.file("사진.2024.jpg"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains(QStringLiteral("이전 사진은 그대로")));
  EXPECT_TRUE(QFileInfo(data.file("Image/P12.bmp")).isFile());
  EXPECT_EQ(FindRecordPicture(data.path(), QStringLiteral("P12")), data.file("Image/P12.bmp"));
  ASSERT_TRUE(QDir(data.file("Image/P12.jpg")).removeRecursively());

  r = StoreRecordPicture(data.path(), QStringLiteral("P12"), source.file("사진.2024.jpg"));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.path, data.file("Image/P12.jpg"));
  EXPECT_FALSE(QFileInfo::exists(data.file("Image/P12.bmp")));
  EXPECT_FALSE(QFileInfo::exists(data.file("Image/P12.wmf")));
  EXPECT_EQ(FindRecordPicture(data.path(), QStringLiteral("P12")), data.file("Image/P12.jpg"));
  EXPECT_GT(centre(ReadPictureFile(r.path)).blue(), 200);
  // The Image folder is made when missing; no number, no picture.
  TempDir fresh;
  EXPECT_TRUE(StoreRecordPicture(fresh.path(), QStringLiteral("P1"), source.file("사진.2024.jpg")).ok);
  EXPECT_FALSE(StoreRecordPicture(fresh.path(), QString(), source.file("사진.2024.jpg")).ok);
}

// Keys and numbers come from the tables: whatever they hold, the picture and memo
// files named after them stay in their folders. Files one level up stay as they are.
TEST(RecordPicture, FilesNamedAfterRecordsStayInTheirFolders) {
  TempDir data;
  QImage red(30, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(data.file("P1.jpg"), "JPG"));
  ASSERT_TRUE(red.save(data.file("source.jpg"), "JPG"));
  data.write("MEMO/x.TXT", "memo");
  QDir().mkpath(data.file("Image"));
  EXPECT_TRUE(RecordPictureKey('P', QStringLiteral("C:1")).isEmpty());
  EXPECT_TRUE(FindRecordPicture(data.path(), QStringLiteral("../P1")).isEmpty());
  const PictureStoreResult stored = StoreRecordPicture(data.path(), QStringLiteral("../P1"), data.file("source.jpg"));
  EXPECT_FALSE(stored.ok);
  EXPECT_TRUE(stored.error.contains(QStringLiteral("\"../P1.jpg\""))) << stored.error.toStdString();
  DeleteRecordImages(QStringLiteral("../P1"), data.path());
  DeleteRecordImages(QStringLiteral(".."), data.path());
  EXPECT_TRUE(QFileInfo::exists(data.file("P1.jpg")));

  QString error;
  EXPECT_TRUE(MasterMemoPath('P', QStringLiteral("/../x"), data.path(), &error).isEmpty());
  EXPECT_TRUE(error.contains(QStringLiteral("PJP-/../x.TXT"))) << error.toStdString();
  EXPECT_EQ(MasterMemoPath('P', QStringLiteral("  12"), data.path()), data.file("MEMO/PJP-12.TXT"));
}

}  // namespace

// A record's picture is the first kind (jpg, jpeg, bmp, ico, emf, wmf) stored under its
// key, whatever the case of the folder's or the file's name; a folder named like a
// picture is no picture; without a picture folder there is none.
TEST(RecordPicture, FoundByKindInItsOrderWhateverTheCase) {
  struct Case {
    const char* name;
    QStringList files;    // made under the data folder
    QStringList folders;  // made under the data folder
    QString expected;     // relative to the data folder; empty: none
  };
  const std::vector<Case> cases = {
      {"no picture folder", {"P12.jpg"}, {}, ""},
      {"empty picture folder", {}, {"Image"}, ""},
      {"spelled as given", {"Image/P12.bmp"}, {}, "Image/P12.bmp"},
      {"first kind wins", {"Image/P12.wmf", "Image/P12.jpeg", "Image/P12.bmp"}, {}, "Image/P12.jpeg"},
      {"file in another case", {"Image/p12.JPEG", "Image/P12.bmp"}, {}, "Image/p12.JPEG"},
      {"folder in another case", {"IMAGE/P12.ico"}, {}, "IMAGE/P12.ico"},
      {"a folder named like a picture is passed over", {"Image/P12.emf"}, {"Image/P12.jpg"}, "Image/P12.emf"},
      {"another record's picture is not this one's", {"Image/P120.jpg", "Image/P1.jpg"}, {}, ""},
      {"names differing only in case: the first in code order", {"Image/p12.jpg", "Image/P12.JPG"}, {}, "Image/P12.JPG"},
      {"a folder in another case is passed over too", {"Image/P12.bmp"}, {"Image/p12.JPG"}, "Image/P12.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    for (const QString& f : c.files) data.write(f, "picture");
    for (const QString& d : c.folders) ASSERT_TRUE(QDir().mkpath(data.file(d)));
    const QString found = FindRecordPicture(data.path(), QStringLiteral("P12"));
    EXPECT_EQ(found, c.expected.isEmpty() ? QString() : data.file(c.expected));
  }
}
