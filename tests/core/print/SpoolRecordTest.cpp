/*
 * Checks the fixed-size spool record and the files made of it. Text becomes a record through
 * lineRecord, markerRecord or excelRecord, goes to disk through Writer and comes back through
 * Reader or readExcelRecordFile. A record has nine CP949 slots, so limits count bytes, not
 * characters, and a cut must never split a two-byte syllable. A Writer must be opened, written and
 * then committed before its file appears under the target name.
 */
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "core/lib/Cp949.h"
#include "core/print/SpoolRecord.h"
#include "tests/TempDir.h"

using namespace spool;

// Each slot is one length byte plus 250 bytes of room, so a record is 9 * 251 = 2259 bytes. Slot 8
// therefore starts at byte 2008, and its two syllables give a length of 4.
TEST(SpoolRecord, StoredAsNineLengthPrefixedSlots) {
  SpoolRecord r;
  r.slotBytes[0] = "abc";
  r.slotBytes[8] = cp949::encode(QStringLiteral("한글"));
  const QByteArray b = r.toBytes();
  ASSERT_EQ(b.size(), 2259);
  EXPECT_EQ(static_cast<unsigned char>(b[0]), 3);
  EXPECT_EQ(b.mid(1, 3), "abc");
  EXPECT_EQ(static_cast<unsigned char>(b[251]), 0);
  EXPECT_EQ(static_cast<unsigned char>(b[8 * 251]), 4);
  const SpoolRecord back = SpoolRecord::fromBytes(b);
  EXPECT_EQ(back.slotText(0), "abc");
  EXPECT_EQ(back.slotText(8), QStringLiteral("한글"));
  EXPECT_TRUE(back.slotBytes[1].isEmpty());
}

// A length byte can say up to 255, but reading more than 250 would run into the next slot's length
// byte.
TEST(SpoolRecord, LengthByteAbove250CountsAs250) {
  QByteArray b(kRecordSize, 'x');
  b[0] = static_cast<char>(255);
  EXPECT_EQ(SpoolRecord::fromBytes(b).slotBytes[0].size(), 250);
}

TEST(SpoolRecord, PreviewLineCutAt250BytesWithoutSplittingHangul) {
  // "A" + 125 syllables = 251 bytes: the cut falls inside the last syllable.
  const QString text = QStringLiteral("A") + QString(QStringLiteral("가")).repeated(125);
  const SpoolRecord r = lineRecord(text);
  // 1 + 124 * 2 = 249 bytes remain, which is 125 characters with the "A".
  EXPECT_EQ(r.slotBytes[0].size(), 249);
  EXPECT_EQ(r.slotText(0), text.left(125));
  EXPECT_EQ(markerOf(r), Marker::None);
}

TEST(SpoolRecord, MarkersAreRecognisedTrimmed) {
  EXPECT_EQ(markerOf(markerRecord(Marker::TopPage)), Marker::TopPage);
  EXPECT_EQ(markerOf(markerRecord(Marker::NewPage)), Marker::NewPage);
  EXPECT_EQ(markerOf(markerRecord(Marker::EndPage)), Marker::EndPage);
  // A marker is known by its text alone, so a printed line with just that text also counts as one.
  EXPECT_EQ(markerOf(lineRecord("  .NewPage  ")), Marker::NewPage);
  EXPECT_EQ(markerOf(lineRecord(".NewPage x")), Marker::None);
}

TEST(SpoolRecord, ExcelItemsBeyondNineSlotsAreAllKept) {
  // Ninety items of 23 bytes with Korean: far more than nine slots of the old scheme
  // (which closed a slot before 250 characters and overwrote slot 9 from there on).
  QStringList items;
  // In CP949 an item takes 18 bytes plus a two-byte "||", so 90 items need 1800 of the 2250 bytes.
  for (int i = 1; i <= 90; ++i) items << QStringLiteral("현장%1 일용근로자").arg(i, 3, 10, QLatin1Char('0'));
  SpoolRecord r;
  QString message;
  ASSERT_TRUE(excelRecord(items, &r, &message)) << message.toStdString();
  EXPECT_EQ(excelItems(r), items);
  // Every slot holds whole characters: each decodes on its own without a stray byte.
  for (int i = 0; i < kSlots; ++i) {
    EXPECT_LE(r.slotBytes[i].size(), 250);
    EXPECT_FALSE(r.slotText(i).contains(QChar(0xFFFD))) << i;
  }
}

TEST(SpoolRecord, ExcelSlotBoundaryInsideHangulMovesTheCharacter) {
  // 249 ASCII bytes then Hangul: the syllable that would straddle byte 250 goes to slot 2.
  const QStringList items{QString(247, QLatin1Char('a')), QStringLiteral("가나다")};
  SpoolRecord r;
  ASSERT_TRUE(excelRecord(items, &r, nullptr));
  // 247 letters and "||" make 249. The unused byte must not show up when the slots are joined
  // again.
  EXPECT_EQ(r.slotBytes[0].size(), 249);
  EXPECT_EQ(r.slotText(1), QStringLiteral("가나다||"));
  EXPECT_EQ(excelItems(r), items);
}

TEST(SpoolRecord, ExcelRecordRefusesWhatCannotBeKept) {
  struct Case {
    QStringList items;
    QString inMessage;
  };
  QStringList many;
  for (int i = 0; i < 91; ++i) many << "x";
  // 2000 + 2 + 300 + 2 = 2304 bytes, over the limit although there are only two items.
  const QStringList longItems{QString(2000, QLatin1Char('a')), QString(300, QLatin1Char('b'))};
  for (const Case& c : {Case{many, "90"}, Case{longItems, "2250"}}) {
    SpoolRecord r;
    QString message;
    EXPECT_FALSE(excelRecord(c.items, &r, &message));
    EXPECT_TRUE(message.contains(c.inMessage)) << message.toStdString();
  }
  // Exactly full: 2250 bytes with the separators.
  const QStringList full{QString(2248, QLatin1Char('z'))};
  SpoolRecord r;
  EXPECT_TRUE(excelRecord(full, &r, nullptr));
  EXPECT_EQ(excelItems(r), full);
}

TEST(SpoolRecord, EmptyAndBlankItems) {
  SpoolRecord r;
  ASSERT_TRUE(excelRecord({}, &r, nullptr));
  EXPECT_TRUE(excelItems(r).isEmpty());
  // The "||" closes each item instead of standing between items, which keeps an empty list
  // distinct from one holding an empty item.
  ASSERT_TRUE(excelRecord({"", " ", "a"}, &r, nullptr));
  EXPECT_EQ(excelItems(r), (QStringList{"", " ", "a"}));
}

TEST(SpoolFile, WriterPutsTheFileInPlaceOnlyOnCommit) {
  TempDir tmp;
  const QString path = tmp.file("BRIVOK.TXT");
  tmp.write("BRIVOK.TXT", "previous run");
  {
    Writer w;
    ASSERT_TRUE(w.open(path));
    ASSERT_TRUE(w.write(lineRecord("one")));
    EXPECT_EQ(tmp.read("BRIVOK.TXT"), "previous run");
  }  // destroyed without commit
  EXPECT_EQ(tmp.read("BRIVOK.TXT"), "previous run");
  // Hidden files are listed too, so a temporary file left by the abandoned Writer would be
  // noticed.
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"BRIVOK.TXT"});

  Writer w;
  ASSERT_TRUE(w.open(path));
  ASSERT_TRUE(w.write(markerRecord(Marker::TopPage)));
  ASSERT_TRUE(w.write(lineRecord(QStringLiteral("첫 줄"))));
  ASSERT_TRUE(w.write(markerRecord(Marker::EndPage)));
  ASSERT_TRUE(w.commit());
  EXPECT_EQ(QFileInfo(path).size(), 3 * 2259);

  Reader rd;
  ASSERT_TRUE(rd.open(path));
  EXPECT_EQ(rd.recordCount(), 3);
  EXPECT_FALSE(rd.truncated());
  SpoolRecord r;
  // Records are numbered from 0, so index 1 is the line after the TopPage marker and index 3 is
  // past the end.
  ASSERT_TRUE(rd.readAt(1, &r));
  EXPECT_EQ(r.slotText(0), QStringLiteral("첫 줄"));
  rd.rewind();
  ASSERT_TRUE(rd.next(&r));
  EXPECT_EQ(markerOf(r), Marker::TopPage);
  EXPECT_FALSE(rd.readAt(3, &r));
}

TEST(SpoolFile, WriterIntoMissingFolderFailsWithAMessage) {
  TempDir tmp;
  Writer w;
  EXPECT_FALSE(w.open(tmp.file("no/such/folder/BRIVOK.TXT")));
  EXPECT_TRUE(w.error().contains(QStringLiteral("파일을 만들 수 없습니다")));
  EXPECT_FALSE(w.write(lineRecord("x")));
}

TEST(SpoolFile, ReaderSkipsAShortLastRecordAndReportsIt) {
  TempDir tmp;
  // 2259 + 100 bytes: one whole record and a tail that is reported but never returned.
  QByteArray bytes = lineRecord("a").toBytes() + lineRecord("b").toBytes().left(100);
  tmp.write("X.TXT", bytes);
  Reader rd;
  ASSERT_TRUE(rd.open(tmp.file("X.TXT")));
  EXPECT_EQ(rd.recordCount(), 1);
  EXPECT_TRUE(rd.truncated());
  SpoolRecord r;
  EXPECT_TRUE(rd.next(&r));
  EXPECT_FALSE(rd.next(&r));
  EXPECT_FALSE(rd.open(tmp.file("missing.TXT")));
  EXPECT_FALSE(rd.error().isEmpty());
}

TEST(SpoolFile, ExcelRecordFileReadsBackRows) {
  TempDir tmp;
  const QString path = tmp.file("E.TXT");
  Writer w;
  ASSERT_TRUE(w.open(path));
  SpoolRecord r;
  ASSERT_TRUE(excelRecord({QStringLiteral("성명"), QStringLiteral("금액")}, &r, nullptr));
  ASSERT_TRUE(w.write(r));
  // The record still holds the heading row, so excelRecord must replace the old slots, not add to
  // them.
  ASSERT_TRUE(excelRecord({QStringLiteral("홍길동"), "1,000"}, &r, nullptr));
  ASSERT_TRUE(w.write(r));
  ASSERT_TRUE(w.commit());
  QList<QStringList> rows;
  QString message;
  ASSERT_TRUE(readExcelRecordFile(path, &rows, &message));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0], (QStringList{QStringLiteral("성명"), QStringLiteral("금액")}));
  EXPECT_EQ(rows[1], (QStringList{QStringLiteral("홍길동"), "1,000"}));
  EXPECT_FALSE(readExcelRecordFile(tmp.file("none"), &rows, &message));
  EXPECT_FALSE(message.isEmpty());
}
