// Workbooks made to hurt the reader: impossible row numbers, parts that unpack far
// beyond their size, deep nesting, more rows than an import keeps, damaged .xls files.

#include "core/print/WorkbookReader.h"
#include "core/print/XlsChildRead.h"
#include "core/print/XlsStructure.h"
#include "tests/TempDir.h"
#include "tests/core/print/ZipBuilder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

const char* kDamaged = "엑셀 파일이 아니거나 손상된 파일";

QString fixture(const char* name) { return QStringLiteral(QV_SOURCE_DIR "/tests/core/print/fixtures/") + QLatin1String(name); }

QByteArray cellRow(const QByteArray& rowAttr, const QByteArray& cellRef, const QByteArray& value) {
  return "<row" + rowAttr + "><c" + cellRef + "><v>" + value + "</v></c></row>";
}

TEST(WorkbookHostile, RowNumbersASheetCannotHaveAreDamage) {
  TempDir dir;
  struct Case {
    const char* what;
    QByteArray sheet;
    bool readable;
  };
  const std::vector<Case> cases{
      {"row -2147483648", cellRow(" r=\"-2147483648\"", "", "5"), false},
      {"row -1", cellRow(" r=\"-1\"", "", "5"), false},
      {"row 0", cellRow(" r=\"0\"", "", "5"), false},
      {"row past the last", cellRow(" r=\"1048577\"", "", "5"), false},
      {"row 4294967297", cellRow(" r=\"4294967297\"", "", "5"), false},
      {"row with a sign", cellRow(" r=\"+3\"", "", "5"), false},
      {"cell past the last row", cellRow("", " r=\"A1048577\"", "5"), false},
      {"cell of row -2147483648", cellRow("", " r=\"A-2147483648\"", "5"), false},
      {"cell past column XFD", cellRow("", " r=\"XFE1\"", "5"), false},
      {"the last row", cellRow(" r=\"1048576\"", " r=\"A1048576\"", "5"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir.file("rows.xlsx");
    QFile::remove(path);
    ASSERT_TRUE(testzip::writeWorkbook(path, c.sheet));
    const workbook::Result r = workbook::readActiveSheet(path);
    EXPECT_EQ(r.ok(), c.readable) << r.message.toStdString();
    if (c.readable) {
      EXPECT_EQ(r.sheet.firstRow, 1048575);
      EXPECT_EQ(r.sheet.cell(0, 0), QStringLiteral("5"));
    } else {
      EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook);
      EXPECT_TRUE(r.message.contains(QString::fromUtf8(kDamaged))) << r.message.toStdString();
      EXPECT_FALSE(r.message.contains(QStringLiteral("-2147483648")));
    }
  }
}

TEST(WorkbookHostile, RowsPastTheLastAreRefusedAlsoWhenCountedOn) {
  // Rows without numbers count on from the one before.
  TempDir dir;
  const QString path = dir.file("counted.xlsx");
  ASSERT_TRUE(testzip::writeWorkbook(path, "<row r=\"1048576\"><c><v>1</v></c></row><row><c><v>2</v></c></row>"));
  const workbook::Result r = workbook::readActiveSheet(path);
  EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook) << r.message.toStdString();
}

TEST(WorkbookHostile, DeeplyNestedPartsAreDamage) {
  TempDir dir;
  QByteArray deep;
  for (int i = 0; i < 100000; ++i) deep += "<x>";
  const QString path = dir.file("deep.xlsx");
  ASSERT_TRUE(testzip::writeWorkbook(path, "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\">" + deep));
  const workbook::Result r = workbook::readActiveSheet(path);
  EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook) << r.message.toStdString();

  // Nesting inside a cell's value is no value either.
  const QString inValue = dir.file("value.xlsx");
  ASSERT_TRUE(testzip::writeWorkbook(inValue, "<row r=\"1\"><c r=\"A1\"><v><x>1</x></v></c></row>"));
  EXPECT_EQ(workbook::readActiveSheet(inValue).failure, workbook::Failure::NotWorkbook);
}

// A part that unpacks past 256 MB is refused as damaged, and so is one with megabytes
// without any markup (which the reader would have to hold whole).
TEST(WorkbookHostile, PartsThatUnpackTooLargeAreDamage) {
  TempDir dir;
  const QString run = dir.file("run.xlsx");
  int chunks = 0;
  const QByteArray blanks(1 << 20, ' ');
  ASSERT_TRUE(testzip::writeWorkbook(run, [&] { return ++chunks <= 8 ? blanks : QByteArray(); }));
  workbook::Result r = workbook::readActiveSheet(run);
  EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook) << r.message.toStdString();

  // 300 MB of elements the reader passes over, in a file of a few hundred kilobytes.
  const QString bomb = dir.file("bomb.xlsx");
  QByteArray rows;
  while (rows.size() < (1 << 20)) rows += "<pad/>";
  chunks = 0;
  ASSERT_TRUE(testzip::writeWorkbook(bomb, [&] { return ++chunks <= 300 ? rows : QByteArray(); },
                                     "<sst><si><t>x</t></si></sst>"));
  EXPECT_LT(QFile(bomb).size(), 2 * 1024 * 1024);
  r = workbook::readActiveSheet(bomb);
  EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook) << r.message.toStdString();
  EXPECT_TRUE(r.message.contains(QString::fromUtf8(kDamaged)));
}

// One cell repeated until the read would hold more cells than it may: refused as too
// large, not read into memory.
TEST(WorkbookHostile, MoreCellsThanAReadHoldsAreTooLarge) {
  TempDir dir;
  const QString path = dir.file("cells.xlsx");
  QByteArray chunk;
  int row = 0;
  int chunks = 0;
  // 600,000 rows of four cells: 2.4 million cells.
  ASSERT_TRUE(testzip::writeWorkbook(path, [&] {
    if (++chunks > 30) return QByteArray();
    chunk.clear();
    for (int i = 0; i < 20000; ++i)
      chunk += "<row r=\"" + QByteArray::number(++row) + "\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c>"
               "<c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c></row>";
    return chunk;
  }, "<sst><si><t>같은 값</t></si></sst>"));
  const workbook::Result r = workbook::readActiveSheet(path);
  EXPECT_EQ(r.failure, workbook::Failure::TooLarge) << r.message.toStdString();
  EXPECT_TRUE(r.message.contains(QStringLiteral("너무 많아서")));
}

// A cell's text is at most 32,767 characters, as in Excel: a longer one, whether one
// text, rich-text runs or CDATA pieces, inline or shared, is damage, refused before
// more of it is gathered. (63 such texts of 4,000,000 characters each once took
// 523 MB; bench/workbook_memory reads them.)
TEST(WorkbookHostile, TextsLongerThanACellHoldsAreDamage) {
  TempDir dir;
  const QByteArray full(32767, 'x');
  auto inlineCell = [](const QByteArray& is) { return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" + is + "</is></c></row>"; };
  QByteArray cdata;
  for (int i = 0; i < 40; ++i) cdata += "<![CDATA[" + QByteArray(1000, 'c') + "]]>";
  struct Case {
    const char* what;
    QByteArray sheet, shared;
    bool readable;
  };
  const std::vector<Case> cases{
      {"a cell of 32,767 characters", inlineCell("<t>" + full + "</t>"), {}, true},
      {"a cell of 32,768 characters", inlineCell("<t>" + full + "y</t>"), {}, false},
      {"4,000,000 characters", inlineCell("<t>" + QByteArray(4000000, 'x') + "</t>"), {}, false},
      {"rich-text runs together too long", inlineCell("<r><t>" + full + "</t></r><r><t>y</t></r>"), {}, false},
      {"CDATA pieces together too long", inlineCell("<t>" + cdata + "</t>"), {}, false},
      {"a value too long", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>" + full + "y</v></c></row>", {}, false},
      {"a shared string too long", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
       "<sst><si><t>" + full + "y</t></si></sst>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir.file("long.xlsx");
    QFile::remove(path);
    ASSERT_TRUE(testzip::writeWorkbook(path, c.sheet, c.shared));
    const workbook::Result r = workbook::readActiveSheet(path);
    if (c.readable) {
      ASSERT_TRUE(r.ok()) << r.message.toStdString();
      EXPECT_EQ(r.sheet.cell(0, 0).size(), 32767);
    } else {
      EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook) << r.message.toStdString();
      EXPECT_TRUE(r.message.contains(QString::fromUtf8(kDamaged)));
    }
  }
}

// Texts a read keeps are bounded together: thousands of cells of the longest text a
// cell holds are too large; a long shared string in many cells is kept once and reads.
TEST(WorkbookHostile, MoreTextThanAReadHoldsIsTooLarge) {
  TempDir dir;
  const QString many = dir.file("many.xlsx");
  const QByteArray text(32767, 'x');
  int row = 0;
  ASSERT_TRUE(testzip::writeWorkbook(many, [&] {
    if (row >= 3000) return QByteArray();
    ++row;
    const QByteArray n = QByteArray::number(row);
    return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
  }));
  const workbook::Result r = workbook::readActiveSheet(many);
  EXPECT_EQ(r.failure, workbook::Failure::TooLarge) << r.message.toStdString();
  EXPECT_TRUE(r.message.contains(QStringLiteral("너무 많아서")));

  const QString shared = dir.file("shared.xlsx");
  QByteArray rows;
  for (int i = 1; i <= 20000; ++i)
    rows += "<row r=\"" + QByteArray::number(i) + "\"><c r=\"A" + QByteArray::number(i) + "\" t=\"s\"><v>0</v></c></row>";
  ASSERT_TRUE(testzip::writeWorkbook(shared, rows, "<sst><si><t>" + text + "</t></si></sst>"));
  const workbook::Result once = workbook::readActiveSheet(shared);
  ASSERT_TRUE(once.ok()) << once.message.toStdString();
  EXPECT_EQ(once.sheet.rowCount(), 20000);
  EXPECT_EQ(once.sheet.cell(19999, 0).size(), 32767);
}

TEST(WorkbookHostile, ALimitedReadKeepsTheFirstRowsAndCountsTheRest) {
  TempDir dir;
  const QString path = dir.file("long.xlsx");
  QByteArray data;
  // Rows 3 to 1002: a blank top row and row 2 empty, so the used range starts at row 3.
  for (int i = 3; i <= 1002; ++i)
    data += "<row r=\"" + QByteArray::number(i) + "\"><c r=\"A" + QByteArray::number(i) + "\"><v>" + QByteArray::number(i) +
            "</v></c><c r=\"B" + QByteArray::number(i) + "\" t=\"inlineStr\"><is><t>n" + QByteArray::number(i) + "</t></is></c></row>";
  ASSERT_TRUE(testzip::writeWorkbook(path, data));
  workbook::ReadLimits limits;
  limits.maxRows = 10;
  const workbook::Result r = workbook::readActiveSheet(path, limits);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.sheet.firstRow, 2);
  EXPECT_EQ(r.sheet.rowCount(), 10);
  EXPECT_EQ(r.sheet.rowsInFile, 1000);
  EXPECT_EQ(r.sheet.cell(0, 0), QStringLiteral("3"));
  EXPECT_EQ(r.sheet.cell(9, 1), QStringLiteral("n12"));

  limits.maxColumns = 1;
  const workbook::Result narrow = workbook::readActiveSheet(path, limits);
  ASSERT_TRUE(narrow.ok()) << narrow.message.toStdString();
  EXPECT_EQ(narrow.sheet.columnCount, 1);
  EXPECT_EQ(narrow.sheet.rowCount(), 10);
  EXPECT_EQ(narrow.sheet.cell(9, 0), QStringLiteral("12"));
  EXPECT_EQ(narrow.sheet.cell(9, 1), QString());

  const workbook::Result all = workbook::readActiveSheet(path);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(all.sheet.rowCount(), 1000);
  EXPECT_EQ(all.sheet.rowsInFile, 1000);
  EXPECT_EQ(all.sheet.cell(999, 1), QStringLiteral("n1002"));
}

// Rows written out of order: the limit counts from the used range's real top.
TEST(WorkbookHostile, ALimitedReadOfRowsOutOfOrderCountsFromTheTop) {
  TempDir dir;
  const QString path = dir.file("order.xlsx");
  ASSERT_TRUE(testzip::writeWorkbook(path, cellRow(" r=\"5\"", "", "five") + cellRow(" r=\"7\"", "", "seven") +
                                               cellRow(" r=\"2\"", "", "two") + cellRow(" r=\"3\"", "", "three")));
  workbook::ReadLimits limits;
  limits.maxRows = 2;
  const workbook::Result r = workbook::readActiveSheet(path, limits);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.sheet.firstRow, 1);
  EXPECT_EQ(r.sheet.rowsInFile, 6);
  ASSERT_EQ(r.sheet.rowCount(), 2);
  EXPECT_EQ(r.sheet.cell(0, 0), QStringLiteral("two"));
  EXPECT_EQ(r.sheet.cell(1, 0), QStringLiteral("three"));
}

// The 1,024-byte damaged compound file: refused before the .xls library sees it.
QByteArray damagedXls() {
  QByteArray b(1024, '\0');
  auto put = [&](int at, const char* hex) { b.replace(at, QByteArray::fromHex(hex).size(), QByteArray::fromHex(hex)); };
  put(0x000, "d0cf11e0a1b11ae1");
  put(0x018, "3e000300feff09");
  put(0x2db, "feffffff");
  put(0x32a, "01ffffffffffffffffffffffff");
  put(0x363, "01ffffffffffffffffffffffff");
  put(0x382, "feffffff");
  put(0x3d5, "01ffffffffffffffffffffffff");
  put(0x3f4, "feffffff");
  put(0x20b,
      "01000030dd4dbeeb933461c34e444102247342af539d137d6e1e86e800c3387dc91312c3dc828b084b7814cbd65ce05b1a2f23d6eab4dbdd5684"
      "696ca1184764607d5e2c6840d054515a6f5f20b4e51f33f815cb548d65a30113574126b988b4f2f96cc5fcdade3e65cfe93a1d32816e301b5820"
      "7fce6fa7e44e5a88e154c2c4c06a673f566bc7d1d2488082c97d4fd3f77ddfeb9b689c0a8d5b4fd36b77ddd38e89c6add0780dbef14fae89c6ab"
      "d074eb692627fdae6ba4e916684246e3eb7a1215b5e540d32000587076d6");
  return b;
}

TEST(WorkbookHostile, TheDamagedXlsReproducerIsRefusedAsDamaged) {
  const QByteArray bytes = damagedXls();
  ASSERT_EQ(bytes.size(), 1024);
  EXPECT_EQ(xls::checkStructure(bytes, workbook::kMaxRangeCells), xls::Structure::Damaged);
  TempDir dir;
  const QString path = dir.file("damaged.xls");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  const workbook::Result r = workbook::readActiveSheet(path);
  EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook);
  EXPECT_TRUE(r.message.contains(QString::fromUtf8(kDamaged)));
}

// A sound .xls passes; the same file damaged in each of the places the check looks at
// does not.
TEST(WorkbookHostile, XlsStructureCheckPassesSoundFilesAndCatchesEachDamage) {
  QFile f(fixture("legacy.xls"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray sound = f.readAll();
  ASSERT_EQ(xls::checkStructure(sound, workbook::kMaxRangeCells), xls::Structure::Sound);

  auto with = [&](int at, QByteArray bytes) {
    QByteArray b = sound;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  auto le32 = [](quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
  };
  // The workbook stream's first record (BOF) and the one after it.
  const qsizetype bof = sound.indexOf(QByteArray::fromHex("090810000006"));
  ASSERT_GE(bof, 0);
  // Its first number format ("General"), font and sheet record.
  const qsizetype format = sound.indexOf(QByteArray::fromHex("1e040c00a400"));
  const qsizetype font = sound.indexOf(QByteArray::fromHex("31001500"));
  const qsizetype sheet = sound.indexOf(QByteArray::fromHex("85000c00"));
  ASSERT_GE(format, 0);
  ASSERT_GE(font, 0);
  ASSERT_GE(sheet, 0);
  struct Case {
    const char* what;
    QByteArray file;
    xls::Structure expected;
  };
  const std::vector<Case> cases{
      {"a record longer than any", with(int(bof + 20 + 2), QByteArray::fromHex("ffff")), xls::Structure::Damaged},
      {"no BOF first", with(int(bof), QByteArray::fromHex("0000")), xls::Structure::Damaged},
      {"encrypted", with(int(bof + 20), QByteArray::fromHex("2f00")), xls::Structure::Encrypted},
      {"cut to its header", sound.left(512), xls::Structure::Damaged},
      {"cut in half", sound.left(sound.size() / 2), xls::Structure::Damaged},
      {"sector size 64 KB", with(0x1E, QByteArray::fromHex("1000")), xls::Structure::Damaged},
      {"mini sector shift 0", with(0x20, QByteArray::fromHex("0000")), xls::Structure::Damaged},
      {"no allocation table", with(0x2C, le32(0)), xls::Structure::Damaged},
      {"allocation table outside the file", with(0x4C, le32(0x00FFFFF0)), xls::Structure::Damaged},
      {"directory outside the file", with(0x30, le32(0x00FFFFF0)), xls::Structure::Damaged},
      {"tiny sheet limit", sound, xls::Structure::TooLarge},
      // Strings the library copies as it opens the file, longer than their records.
      {"a number format's text past its record", with(int(format + 6), QByteArray::fromHex("ffffff")), xls::Structure::Damaged},
      {"a font's name past its record", with(int(font + 4 + 14), QByteArray::fromHex("ff")), xls::Structure::Damaged},
      {"a sheet's name past its record", with(int(sheet + 4 + 6), QByteArray::fromHex("10")), xls::Structure::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 maxCells = QByteArray(c.what) == "tiny sheet limit" ? 2 : workbook::kMaxRangeCells;
    EXPECT_EQ(xls::checkStructure(c.file, maxCells), c.expected);
  }
}

// Files whose number format claims a text of 65,535 two-byte characters in a record of
// a few bytes (found by fuzzing; the .xls library copies that much and reads past its
// buffer): the check refuses them before the library sees them. Were one to get past
// the check, the library reads it in a process of its own, so whatever it does, this
// process gets the damaged-file message and goes on.
TEST(WorkbookHostile, AFileTheXlsLibraryFaultsOnIsDamageAndStaysOutside) {
  for (const char* name : {"library_fault.xls", "format_text_past_record.xls", "font_name_past_record.xls"}) {
    SCOPED_TRACE(name);
    const QString path = fixture(name);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(xls::checkStructure(f.readAll(), workbook::kMaxRangeCells), xls::Structure::Damaged);
    const workbook::Result r = workbook::readActiveSheet(path);
    EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook) << r.message.toStdString();
    // Handed to the library all the same, in its own process: a damaged file.
    const xls::ChildRead child = xls::readFirstSheetInChild(path, workbook::kMaxRangeCells, [](xls::RawValue&&) { return true; });
    EXPECT_EQ(child.status, xls::ChildRead::Damaged);
  }
  // The sound file next to them still reads.
  EXPECT_TRUE(workbook::readActiveSheet(fixture("legacy.xls")).ok());
}

}  // namespace

// Long texts of a legacy .xls, as python3-xlwt writes them (a shared string running on
// through continuation records): read whole, or the import stops and names the cell
// whose text would be cut; never a text cut in silence, nor the texts after it shifted.
TEST(WorkbookHostile, ALongXlsTextIsReadWholeOrItsCellNamed) {
  if (system("/usr/bin/python3 -c 'import xlwt' 2>/dev/null") != 0) GTEST_SKIP() << "python3-xlwt is not installed";
  TempDir dir;
  const struct {
    int characters;
  } cases[] = {{100}, {8000}, {9000}, {32767}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.characters);
    const QString file = dir.file(QStringLiteral("long%1.xls").arg(c.characters));
    const QString script = QStringLiteral(
                               "import sys, xlwt\n"
                               "wb = xlwt.Workbook(encoding='utf-8')\n"
                               "ws = wb.add_sheet('S')\n"
                               "ws.write(0, 0, '이름')\n"
                               "ws.write(0, 1, '메모')\n"
                               "ws.write(1, 0, '홍길동')\n"
                               "ws.write(1, 1, '가' * %1)\n"
                               "ws.write(2, 0, '끝')\n"
                               "wb.save(sys.argv[1])\n")
                               .arg(c.characters);
    const QByteArray command = "/usr/bin/python3 -c \"$0\" \"$1\"";
    ASSERT_EQ(system(("sh -c '" + command + "' " + QByteArray("'") + script.toUtf8().replace("'", "'\\''") + "' '" +
                      QFile::encodeName(file) + "'")
                         .constData()),
              0);
    const workbook::Result r = workbook::readActiveSheet(file);
    if (r.ok()) {
      EXPECT_EQ(r.sheet.cell(1, 1), QString(c.characters, QChar(0xAC00)));
      EXPECT_EQ(r.sheet.cell(2, 0), QStringLiteral("끝"));
    } else {
      EXPECT_EQ(r.failure, workbook::Failure::NotWorkbook);
      EXPECT_TRUE(r.message.contains(QStringLiteral("B2 셀을 끝까지 읽지 못하여"))) << r.message.toStdString();
      EXPECT_TRUE(r.message.contains(QStringLiteral("%1자 중").arg(c.characters))) << r.message.toStdString();
    }
    // Short texts are always read.
    if (c.characters <= 8000) EXPECT_TRUE(r.ok()) << r.message.toStdString();
  }
}
