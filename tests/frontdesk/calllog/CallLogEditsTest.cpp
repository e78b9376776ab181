// The log window's changes to calls of a real KVCIDT.DBF: a row's call found again by
// number and serial before anything is written, and calls that share a serial given
// serials of their own (adjacent and scattered duplicates, a "q" serial whose count
// would collide).
#include "frontdesk/calllog/CallLogEdits.h"
#include "frontdesk/calllog/CallRecorder.h"
#include "frontdesk/calllog/ServiceCallLog.h"
#include "tests/frontdesk/calllog/KVCallerMainFixture.h"

namespace {

class CallLogEditsTest : public CallLogFolderTest {
 protected:
  quint32 add(const QString& date, const QString& time, const QString& serial, const QString& tele = "02-111-2222") {
    xbase::Cursor& c = table.cursor();
    c.append();
    table.setText("CIDDATE", date);
    table.setText("CIDTIME", time);
    table.setText("CIDTELE", tele);
    table.setText("CIDSTAT", "T");
    table.setText("CIDMODE", "N");
    table.setText("CIDSNUM", serial);
    c.commit();
    c.unlockRecord();
    return c.recno();
  }
  bool deleted(quint32 recno) {
    table.cursor().go(recno);
    return table.cursor().deleted();
  }
};

TEST_F(CallLogEditsTest, RepairedSerialTable) {
  struct Case {
    const char* serial;
    int count, width;
    const char* expected;
  } cases[] = {
      {"c260305-102030123-00007", 1, 30, "c260305-102030123-000071"},
      {"c260305-102030123-00007", 12, 30, "c260305-102030123-0000712"},
      {"q123", 1, 30, "q123-1"},     // never a later serial of the telephone service
      {"  q9  ", 3, 30, "q9-3"},     // as trimmed
      {"", 2, 30, "2"},
      {"abcdefghij", 7, 10, "abcdefghi7"},  // cut to leave room for the count
      {"q12345678", 10, 10, "q123456-10"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RepairedSerial(QString::fromUtf8(c.serial), c.count, c.width), QString::fromUtf8(c.expected))
        << c.serial << " " << c.count;
  // Hangul is never cut in half.
  EXPECT_EQ(RepairedSerial(QStringLiteral("가나다"), 1, 6), QStringLiteral("가나1"));
}

TEST_F(CallLogEditsTest, DuplicateSerialsAdjacentScatteredAndCollidingGetSerialsOfTheirOwn) {
  // In date order: cA x3 side by side; cB twice far apart; q77 twice, and the serial
  // a count would give the second one (q77-4) already taken; a later KT call q775.
  const quint32 a1 = add("2026.01.01", "09:00", "cA");
  const quint32 a2 = add("2026.01.01", "09:01", "cA");
  const quint32 a3 = add("2026.01.01", "09:02", "cA");
  const quint32 b1 = add("2026.01.02", "10:00", "cB");
  const quint32 other = add("2026.01.03", "10:00", "cC");
  const quint32 q1 = add("2026.01.04", "11:00", "q77");
  const quint32 taken = add("2026.01.04", "11:30", "q77-4");
  const quint32 b2 = add("2026.01.05", "12:00", "cB");
  const quint32 q2 = add("2026.01.06", "13:00", "q77");
  const quint32 gone = add("2026.01.07", "13:00", "cA");
  table.cursor().go(gone);
  table.cursor().remove();  // deleted records are no one's duplicate

  const SerialRepair r = RepairDuplicateSerials(table);
  EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  EXPECT_EQ(r.repaired, 4);
  EXPECT_EQ(field(a1, "CIDSNUM"), "cA");  // the first added keeps its serial
  EXPECT_EQ(field(a2, "CIDSNUM"), "cA1");
  EXPECT_EQ(field(a3, "CIDSNUM"), "cA2");
  EXPECT_EQ(field(b1, "CIDSNUM"), "cB");
  EXPECT_EQ(field(b2, "CIDSNUM"), "cB3");  // found although not next to the first in date order
  EXPECT_EQ(field(other, "CIDSNUM"), "cC");
  EXPECT_EQ(field(q1, "CIDSNUM"), "q77");
  EXPECT_EQ(field(taken, "CIDSNUM"), "q77-4");
  EXPECT_EQ(field(q2, "CIDSNUM"), "q77-5");  // never a serial another call has
  // Every serial is now one call's.
  QSet<QString> serials;
  for (quint32 r = 1; r <= records(); ++r) {
    if (deleted(r)) continue;
    const QString serial = field(r, "CIDSNUM");
    EXPECT_FALSE(serials.contains(serial)) << r;
    serials.insert(serial);
  }
  // A second run finds nothing to do.
  EXPECT_EQ(RepairDuplicateSerials(table).repaired, 0);

  // A later call of the KT service with the sequence number 775 is a new call, not
  // mistaken for the repaired one.
  CallerSettings s;
  const CallRecordResult later = RecordCallInTable(&table, s, {0, 0, "KT", "2026.01.08 09:00", "0311112222", "", "q775"}, {});
  EXPECT_EQ(later.outcome, CallRecordResult::Outcome::Recorded);
}

TEST_F(CallLogEditsTest, ARowsCallIsWrittenOnlyWhileItIsStillThere) {
  const quint32 r1 = add("2026.02.01", "09:00", "c-one");
  const quint32 r2 = add("2026.02.01", "09:05", "c-two");
  DataSet own;
  AttachCommandCursor(table, own);

  CallSummary s;
  ASSERT_TRUE(ReadCallSummary(own, {r1, "c-one"}, &s));
  EXPECT_EQ(s.date, "2026.02.01");
  EXPECT_EQ(s.time, "09:00");
  EXPECT_FALSE(ReadCallSummary(own, {r1, "c-two"}, &s));  // another call at that number
  EXPECT_FALSE(ReadCallSummary(own, {99, "c-one"}, &s));  // beyond the log

  TCallerData caller = siteCaller();
  EXPECT_EQ(WriteCallCaller(own, {r2, "c-two"}, caller), CallEdit::Done);
  EXPECT_EQ(field(r2, "CIDSERI"), "S-0001");
  EXPECT_EQ(field(r2, "CIDNAME"), QStringLiteral("한빛건설"));
  EXPECT_EQ(field(r2, "CIDADDR"), QStringLiteral("서울 중구 세종대로 110"));
  EXPECT_EQ(field(r2, "CIDMODE"), "S");
  table.cursor().go(r2);
  EXPECT_EQ(CallMemoText(table), caller.InfoText);
  EXPECT_EQ(WriteCallCaller(own, {r1, "c-changed"}, caller), CallEdit::Gone);
  EXPECT_TRUE(field(r1, "CIDSERI").isEmpty());

  // Deleted elsewhere: nothing written, nothing deleted twice.
  DataSet other;
  OpenCallLogTable(home.path(), other, false);
  other.cursor().go(r1);
  other.cursor().remove();
  other.cursor().commit();
  EXPECT_EQ(DeleteCall(own, {r1, "c-one"}), CallEdit::Gone);
  EXPECT_EQ(WriteCallCaller(own, {r1, "c-one"}, caller), CallEdit::Gone);
  EXPECT_EQ(DeleteCall(own, {r2, "c-two"}), CallEdit::Done);
  EXPECT_TRUE(deleted(r2));
}

TEST_F(CallLogEditsTest, ALockedCallIsToldAndLeftAsItWas) {
  const quint32 r1 = add("2026.02.01", "09:00", "c-one");
  table.table().setLockTimeout(100);
  DataSet other;
  OpenCallLogTable(home.path(), other, false);
  other.cursor().go(r1);
  other.cursor().lockRecord();
  DataSet own;
  AttachCommandCursor(table, own);
  try {
    DeleteCall(own, {r1, "c-one"});
    ADD_FAILURE() << "the lock was not noticed";
  } catch (const xbase::Error& e) {
    EXPECT_EQ(e.kind(), xbase::Error::Kind::Locked);
  }
  EXPECT_FALSE(own.cursor().locked());
  other.cursor().unlockRecord();
  EXPECT_FALSE(deleted(r1));
}

TEST_F(CallLogEditsTest, ACopiedCallIsANewRecordWithItsOwnSerial) {
  add("2026.02.01", "09:00", "c-one");
  CopiedCall copy{"2026.03.05", "10:20", "02-777-5861", "    S-0001", QStringLiteral("한빛건설"),
                  QStringLiteral("서울 중구 세종대로 110"), QStringLiteral("회선1x1"), "0227775861", "S", "B", "T",
                  "c-copy"};
  DataSet own;
  AttachCommandCursor(table, own);
  const quint32 recno = AppendCopiedCall(own, copy);
  EXPECT_EQ(recno, 2u);
  EXPECT_EQ(field(recno, "CIDDATE"), "2026.03.05");
  EXPECT_EQ(field(recno, "CIDTIME"), "10:20");
  EXPECT_EQ(field(recno, "CIDTELE"), "02-777-5861");
  EXPECT_EQ(field(recno, "CIDSERI"), "S-0001");
  EXPECT_EQ(field(recno, "CIDADDR"), QStringLiteral("서울 중구 세종대로 110"));
  EXPECT_EQ(field(recno, "CIDLINE"), QStringLiteral("회선1x1"));
  EXPECT_EQ(field(recno, "CIDDATA"), "0227775861");
  EXPECT_EQ(field(recno, "CIDMODE"), "S");
  EXPECT_EQ(field(recno, "CIDBUFF"), "B");
  EXPECT_EQ(field(recno, "CIDSTAT"), "T");
  EXPECT_EQ(field(recno, "CIDSNUM"), "c-copy");
  table.cursor().go(recno);
  EXPECT_TRUE(CallMemoText(table).isEmpty());
  EXPECT_EQ(FindCallSerial(table, "c-copy"), recno);
}

}  // namespace
