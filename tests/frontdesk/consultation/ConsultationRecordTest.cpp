/*
 * Tests how a consultation entry is saved, changed and deleted, through one table that stays open
 * for the whole test. Results are read back with the fixture's helpers, which open the table
 * again, so they show what is stored rather than what the first cursor holds. A second data set
 * plays the other workstation that locks or deletes a record in between. The failing cases check
 * both the error and that the stored data stayed as it was.
 */
#include "frontdesk/consultation/ConsultationRecord.h"
#include "tests/frontdesk/consultation/ConsultationFixture.h"

#include "engine/xbase/Error.h"

namespace {

using consultation::Entry;

class ConsultationRecordTest : public ConsultationTest {
 protected:
  DataSet table;
  // The fixture goes first, because it makes the folder and the table that are opened here.
  void SetUp() override {
    ConsultationTest::SetUp();
    OpenConsultationTable(home.path(), table, false);
    // Limits the wait for a record locked elsewhere, which one test runs into twice.
    table.cursor().setLockTimeout(200);
  }
  void TearDown() override {
    table.close();
    ConsultationTest::TearDown();
  }
  static Entry sample() {
    Entry e;
    e.fields[1] = "2026.03.05";
    e.fields[2] = "10:20";
    e.fields[3] = QStringLiteral("팀장");
    e.fields[4] = QStringLiteral("한빛건설 김 소장");
    e.fields[5] = "02  -555-0147";
    e.fields[6] = QStringLiteral("인력 요청");
    e.fields[10] = "    P00123";
    e.fields[12] = "010-5550-2468";
    e.finished = true;
    e.memo = QStringLiteral("첫 줄\r\n둘째 줄");
    return e;
  }
};

TEST_F(ConsultationRecordTest, SaveWritesEveryFieldTheSearchTextAndTheMemo) {
  // Record number 0 asks for a new entry; the number it was given comes back and is what later
  // changes are saved under.
  const quint32 r = consultation::save(table, 0, sample());
  EXPECT_EQ(r, 1u);
  EXPECT_EQ(field(r, 4), QStringLiteral("한빛건설 김 소장"));
  EXPECT_EQ(field(r, 10), "P00123");
  EXPECT_EQ(field(r, 77), QStringLiteral("완료"));
  EXPECT_EQ(field(r, 99), "good");
  // Customer text and title are joined without blanks, followed by the telephone without blanks
  // and dashes, a comma and the mobile: "02  -555-0147" gives 025550147.
  EXPECT_EQ(field(r, 65), QStringLiteral("한빛건설김소장인력요청025550147,01055502468"));
  EXPECT_EQ(field(r, 88), QStringLiteral("첫 줄\r\n둘째 줄"));

  // A change: same record, status cleared.
  Entry changed = sample();
  changed.finished = false;
  changed.fields[6] = QStringLiteral("단가 문의");
  EXPECT_EQ(consultation::save(table, r, changed), r);
  EXPECT_EQ(records(), 1u);
  EXPECT_EQ(field(r, 77), "");
  EXPECT_EQ(field(r, 6), QStringLiteral("단가 문의"));
}

TEST_F(ConsultationRecordTest, EmptyEntryIsStoredWithACommaSearchText) {
  const quint32 r = consultation::save(table, 0, Entry{});
  // With all four source fields empty, only the comma between the two telephones is left.
  EXPECT_EQ(field(r, 65), ",");
  EXPECT_EQ(field(r, 99), "good");
}

TEST_F(ConsultationRecordTest, SearchTextTakesEachFieldAsStored) {
  // A customer text longer than its 30 bytes is cut there, never inside a syllable.
  const QString info = QString(14, QChar(0xD55C)) + QStringLiteral("ABC");  // 28 + 3 bytes
  // The 14 syllables take 28 of the 30 bytes, which leaves room for A and B but not for C. The
  // dash in the title goes as well.
  EXPECT_EQ(ConsultationSearchText(info, QStringLiteral("제-목"), QStringLiteral("02  -555-0147"), QStringLiteral("01")),
            QString(14, QChar(0xD55C)) + QStringLiteral("AB제목025550147,01"));
}

TEST_F(ConsultationRecordTest, CharactersWithoutCp949FormAreNamedAndNothingIsSaved) {
  Entry e = sample();
  // One unsuitable character in a field and others in the memo: the single error has to name both
  // places.
  e.fields[6] = QStringLiteral("요청 \U0001F600");
  e.memo = QStringLiteral("메모 \u00e9\u00e9");
  try {
    consultation::save(table, 0, e);
    FAIL() << "saved";
  } catch (const xbase::Error& err) {
    const QString text = QString::fromUtf8(err.what());
    EXPECT_TRUE(text.contains(QStringLiteral("상담제목 : \U0001F600"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("참고사항 : \u00e9"))) << text.toStdString();
  }
  EXPECT_EQ(records(), 0u);
}

TEST_F(ConsultationRecordTest, FailedWriteOfANewEntryLeavesNoBlankRecord) {
  EXPECT_THROW(consultation::writeRecord(table, 0,
                                         [](DataSet& t) {
                                           // The record is already partly filled when the write
                                           // fails, so undoing it has to cover more than an
                                           // untouched new record.
                                           t.setText("KVFRONT04", QStringLiteral("반쯤"));
                                           throw xbase::Error(xbase::Error::Kind::Io, "disk full");
                                         }),
               xbase::Error);
  EXPECT_EQ(records(), 0u);  // nothing of it reached the file
  EXPECT_EQ(visible(), 0);
}

TEST_F(ConsultationRecordTest, ChangeOfARecordLockedElsewhereWritesNothing) {
  const quint32 r = consultation::save(table, 0, sample());
  DataSet other;
  OpenConsultationTable(home.path(), other, false);
  other.cursor().go(r);
  other.cursor().lockRecord();
  Entry changed = sample();
  changed.fields[4] = QStringLiteral("바뀜");
  try {
    consultation::save(table, r, changed);
    FAIL() << "saved";
  } catch (const xbase::Error& err) {
    EXPECT_EQ(err.kind(), xbase::Error::Kind::Locked);
    EXPECT_STREQ(err.what(), xbase::kLockFailureMessage);
  }
  // A lock makes remove() throw, whereas an entry that is already deleted only makes it return
  // false.
  EXPECT_THROW(consultation::remove(table, r), xbase::Error);
  // Once the lock is gone, the same call succeeds, so it was the lock alone that stopped it.
  other.cursor().unlockRecord();
  EXPECT_EQ(field(r, 4), QStringLiteral("한빛건설 김 소장"));
  EXPECT_FALSE(deleted(r));
  EXPECT_TRUE(consultation::remove(table, r));
  EXPECT_TRUE(deleted(r));
}

TEST_F(ConsultationRecordTest, EntryDeletedElsewhereIsNotWrittenOrDeletedAgain) {
  const quint32 r = consultation::save(table, 0, sample());
  {
    DataSet other;
    OpenConsultationTable(home.path(), other, false);
    other.cursor().go(r);
    other.cursor().remove();
    other.cursor().unlockRecord();
  }
  Entry changed = sample();
  changed.fields[4] = QStringLiteral("바뀜");
  try {
    consultation::save(table, r, changed);
    FAIL() << "saved";
  } catch (const xbase::Error& err) {
    // The table has been open since before the deletion, so save() must look at the record's
    // present state and not at an earlier one.
    EXPECT_EQ(QString::fromUtf8(err.what()), consultation::deletedMessage());
  }
  EXPECT_EQ(field(r, 4), QStringLiteral("한빛건설 김 소장"));
  EXPECT_FALSE(consultation::remove(table, r));
}

}  // namespace
