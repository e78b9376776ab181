/*
 * Checks how one incoming call becomes a record of the call log. Each test puts a CallInput
 * through RecordCallInTable, mostly by way of record(), with the settings read afresh and a
 * replaceable lookup hook, then reads the written fields back from the table. The outcomes covered
 * are a new record, a call stopped by the filters, a known serial that changes only the late flag,
 * and a failure on a closed or locked table. A lookup that throws or is empty must not cost the
 * call its record.
 */
#include "core/lib/Cp949.h"
#include "core/lib/PhoneNumbers.h"
#include "engine/xbase/OfdLock.h"
#include "frontdesk/calllog/CallRecorder.h"
#include "tests/frontdesk/calllog/KVCallerMainFixture.h"

#include <QRegularExpression>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The date and the time up to the minute are stored from this text; its seconds reach neither
// CIDDATE nor CIDTIME.
const QString kAt = QStringLiteral("2026.03.05 10:20:31");

// The blanks around the number and address parts are deliberate: the record must hold "S-0001" and
// an address joined with a single space.
TCallerData site() {
  TCallerData d;
  d.CustomerNo = QStringLiteral("S-0001    ");
  d.CustomerName = QStringLiteral("한빛건설");
  d.Address1 = QStringLiteral("서울 중구 세종대로  ");
  d.Address2 = QStringLiteral("  110 ");
  d.InfoText = QStringLiteral(" 현장번호 : S-0001\r\n 현장상호 : 한빛건설");
  d.Mode = QStringLiteral("S");
  return d;
}

class CallRecorderTest : public CallLogFolderTest {
 protected:
  // Notes each lookup as "number|area", so a test can tell both what was asked and whether the
  // lookup ran at all.
  QStringList lookedUp;
  // Tests may replace this hook; record() reads the member at each call, so the replacement
  // applies from the next call on.
  LookupCallerHook lookup = [this](const QString& n, const QString& area, TCallerData& c) {
    lookedUp << n + QStringLiteral("|") + area;
    c = site();
  };

  CallRecordResult record(const QString& number, int port = 1, int index = 1, const QString& late = {},
                          const QString& serial = {}, const QString& lineText = {}) {
    CallInput in{port, index, lineText, kAt, number, late, serial};
    // The settings are loaded for every call, so a settings() line earlier in a test takes effect
    // without further steps.
    return RecordCallInTable(&table, LoadCallerSettings(), in, lookup);
  }
};

TEST_F(CallRecorderTest, NewCallWritesEveryFieldOfTheRow) {
  settings("CIDP1=N\r\nCIDN12=카운터\r\nADDNO=Y\r\n");
  const CallRecordResult r = record(QStringLiteral(" 0227775861 "), 1, 2);
  ASSERT_EQ(r.outcome, CallRecordResult::Outcome::Recorded);
  ASSERT_EQ(records(), 1u);
  EXPECT_EQ(r.recno, 1u);
  // The number reaches the lookup without its surrounding blanks, along with the ADDNO setting.
  EXPECT_EQ(lookedUp, QStringList{QStringLiteral("0227775861|Y")});
  EXPECT_EQ(field(1, "CIDDATE"), "2026.03.05");
  EXPECT_EQ(field(1, "CIDTIME"), "10:20");
  EXPECT_EQ(field(1, "CIDTELE"), FormatPhoneNumber("0227775861").trimmed());
  EXPECT_EQ(field(1, "CIDSERI"), "S-0001");
  EXPECT_EQ(field(1, "CIDNAME"), QStringLiteral("한빛건설"));
  EXPECT_EQ(field(1, "CIDADDR"), QStringLiteral("서울 중구 세종대로 110"));
  EXPECT_EQ(field(1, "CIDMODE"), "S");
  EXPECT_EQ(field(1, "CIDLINE"), QStringLiteral("카운터"));
  EXPECT_EQ(field(1, "CIDDATA"), "0227775861");
  // CallMemoText reads the record the cursor stands on, so the cursor is moved there first.
  table.cursor().go(1);
  EXPECT_EQ(CallMemoText(table), site().InfoText);
  EXPECT_EQ(field(1, "CIDBUFF"), "");
  EXPECT_EQ(field(1, "CIDSTAT"), "T");
  const QString serial = field(1, "CIDSNUM");
  // "c", six digits of date, "-", nine of time, "-" and five more make 1 + 6 + 1 + 9 + 1 + 5 = 23.
  // The time part reads 10:20:30.123 while kAt says 10:20:31, so the serial does not take its time
  // from the call's text.
  EXPECT_EQ(serial.size(), 23);
  EXPECT_TRUE(serial.startsWith("c260305-102030123-")) << serial.toStdString();
  EXPECT_EQ(serial, r.serial);
  EXPECT_TRUE(r.lookupError.isEmpty());
}

TEST_F(CallRecorderTest, LineNamesByIndex) {
  // A configured name wins: CIDN33 for port 3 index 3, CIDx07 for port 4 index 7. Without one the
  // text is built from port and index, as in 2x25, but index 20 on port 4 gives the index alone.
  // Port 0 keeps the text it was given, and index 0 on port 2 leaves the line blank.
  settings("CIDP1=N\r\nCIDN33=삼번\r\nCIDx07=내선7\r\n");
  struct Case {
    int port, index;
    const char* text;
    const char* expected;
  } cases[] = {
      {2, 25, "", "회선2x25"}, {1, 21, "", "회선1x21"}, {4, 7, "", "내선7"},  {4, 20, "", "회선20"},
      {3, 3, "", "삼번"},      {5, 5, "", "회선5x5"},   {0, 0, "LG U+ 2", "LG U+ 2"}, {2, 0, "", ""},
  };
  // Each case appends exactly one record, so the running count is also the record number.
  quint32 n = 0;
  for (const Case& c : cases) {
    const CallRecordResult r = record(QStringLiteral("0101234567"), c.port, c.index, {}, {}, QString::fromUtf8(c.text));
    ASSERT_EQ(r.outcome, CallRecordResult::Outcome::Recorded);
    EXPECT_EQ(field(++n, "CIDLINE"), QString::fromUtf8(c.expected)) << c.port << "/" << c.index;
  }
}

TEST_F(CallRecorderTest, NumberRulesAndFilters) {
  // Thirty digits is what CIDDATA keeps: with "99999" added, the stored data is still these
  // thirty. CIDTELE is cut separately, to 20 bytes of the formatted number.
  const QString thirty = QStringLiteral("012345678901234567890123456789");
  // NOLEN stops "0" and "12" but lets "123" and "?" pass, and it wins over SPMON, which would
  // otherwise record them as spam. NOBAL stops "?" and numbers that are blank after trimming.
  // Seven digits are recorded without a lookup, eight are looked up. Control characters inside a
  // number are dropped before it is used.
  struct Case {
    QString number;
    QByteArray set;
    bool recorded;
    QString tele, mode, memo;
    bool looked;
    QString data;
  } cases[] = {
      {"0", "NOLEN=Y\r\n", false, {}, {}, {}, false, {}},
      {"0", "SPMON=Y\r\n", true, "0", "P", QStringLiteral("스팸"), false, "0"},
      {"12", "NOLEN=Y\r\nSPMON=Y\r\n", false, {}, {}, {}, false, {}},
      {"123", "NOLEN=Y\r\nSPMON=Y\r\n", true, "123", "P", QStringLiteral("스팸"), false, "123"},
      {"?", "NOLEN=Y\r\n", true, "?", "P", "", false, "?"},
      {"?", "NOBAL=Y\r\n", false, {}, {}, {}, false, {}},
      {"", "", true, QStringLiteral("발신자표시제한"), "P", "", false, ""},
      {" \r\n", "NOBAL=Y\r\n", false, {}, {}, {}, false, {}},
      {"1234567", "", true, "1234567", "P", "", false, "1234567"},
      {"12345678", "", true, FormatPhoneNumber("12345678").trimmed(), "S", site().InfoText, true, "12345678"},
      {"02AB 12", "SPMON=Y\r\n", true, FormatPhoneNumber("02AB 12").trimmed(), "P", QStringLiteral("스팸"), false,
       "02AB 12"},
      {"010\x01" "5550\x7f" "2468", "", true, FormatPhoneNumber("01055502468").trimmed(), "S", site().InfoText, true,
       "01055502468"},
      {thirty, "", true, cp949::leftBytes(FormatPhoneNumber(thirty), 20).trimmed(), "S", site().InfoText, true, thirty},
      {thirty + "99999", "", true, cp949::leftBytes(FormatPhoneNumber(thirty + "99999"), 20).trimmed(), "S",
       site().InfoText, true, thirty},
  };
  for (const Case& c : cases) {
    settings("CIDP1=N\r\n" + c.set);
    // Records pile up over the cases, so each one is judged by the change in the count.
    const quint32 before = records();
    lookedUp.clear();
    const CallRecordResult r = record(c.number);
    SCOPED_TRACE(c.number.toStdString() + " / " + c.set.toStdString());
    // Checked for stopped calls as well: a filtered call must end before the lookup is asked.
    EXPECT_EQ(!lookedUp.isEmpty(), c.looked);
    if (!c.recorded) {
      EXPECT_EQ(r.outcome, CallRecordResult::Outcome::Stopped);
      EXPECT_EQ(records(), before);
      continue;
    }
    ASSERT_EQ(r.outcome, CallRecordResult::Outcome::Recorded);
    ASSERT_EQ(records(), before + 1);
    EXPECT_EQ(field(r.recno, "CIDTELE"), c.tele);
    EXPECT_EQ(field(r.recno, "CIDMODE"), c.mode);
    table.cursor().go(r.recno);
    EXPECT_EQ(CallMemoText(table), c.memo);
    EXPECT_EQ(field(r.recno, "CIDDATA"), c.data);
  }
}

TEST_F(CallRecorderTest, LateFlagIsStored) {
  const CallRecordResult r = record(QStringLiteral("01055502468"), 1, 1, QStringLiteral("B"));
  ASSERT_EQ(r.outcome, CallRecordResult::Outcome::Recorded);
  EXPECT_EQ(field(r.recno, "CIDBUFF"), "B");
}

TEST_F(CallRecorderTest, KnownSerialChangesOnlyTheLateFlag) {
  const CallRecordResult first = record(QStringLiteral("01055502468"), 1, 1, {}, QStringLiteral("q123"));
  ASSERT_EQ(first.outcome, CallRecordResult::Outcome::Recorded);
  EXPECT_EQ(field(1, "CIDSNUM"), "q123");  // a given serial that is not known is used
  table.cursor().go(1);
  // A copy of the whole raw record, so that a change to any field can be noticed, not just to
  // those a test thinks to read.
  std::string before = table.cursor().recordBytes();

  lookedUp.clear();
  // Number, port and index all differ from the first call; if the known serial led to a rewrite,
  // the byte comparison below would show it.
  const CallRecordResult again = record(QStringLiteral("0299999999"), 2, 3, QStringLiteral("B"), QStringLiteral("q123"));
  EXPECT_EQ(again.outcome, CallRecordResult::Outcome::LateFlagUpdated);
  EXPECT_EQ(again.recno, 1u);
  EXPECT_TRUE(lookedUp.isEmpty());
  EXPECT_EQ(records(), 1u);
  table.cursor().go(1);
  std::string after = table.cursor().recordBytes();
  const int offset = xbase::fieldOffsets(catalog::callLogTable().fields)[10];  // CIDBUFF
  EXPECT_EQ(after[std::size_t(offset)], 'B');
  // The old flag is put back into the copy, so the two records must now agree in every byte.
  after[std::size_t(offset)] = before[std::size_t(offset)];
  EXPECT_EQ(after, before);  // nothing else changed

  // A serial that only begins like a known one is another call.
  const CallRecordResult other = record(QStringLiteral("01055502468"), 1, 1, {}, QStringLiteral("q12"));
  EXPECT_EQ(other.outcome, CallRecordResult::Outcome::Recorded);
  EXPECT_EQ(records(), 2u);
  EXPECT_EQ(field(1, "CIDBUFF"), "B");
}

TEST_F(CallRecorderTest, ThrowingLookupStillRecordsTheCall) {
  // The hook fills in part of the caller before it throws. That half must be discarded: the number
  // "half" may not reach CIDSERI, and the call is stored as one with no caller found.
  lookup = [](const QString&, const QString&, TCallerData& c) {
    c.CustomerNo = "half";
    throw std::runtime_error("site table unreadable");
  };
  const CallRecordResult r = record(QStringLiteral("01055502468"));
  ASSERT_EQ(r.outcome, CallRecordResult::Outcome::Recorded);
  EXPECT_EQ(r.lookupError, "site table unreadable");
  EXPECT_EQ(field(1, "CIDMODE"), "N");
  EXPECT_EQ(field(1, "CIDSERI"), "");
  EXPECT_EQ(field(1, "CIDDATA"), "01055502468");
}

TEST_F(CallRecorderTest, EmptyLookupFindsNobody) {
  lookup = nullptr;
  const CallRecordResult r = record(QStringLiteral("01055502468"));
  ASSERT_EQ(r.outcome, CallRecordResult::Outcome::Recorded);
  EXPECT_EQ(field(1, "CIDMODE"), "N");
}

TEST_F(CallRecorderTest, ClosedTableFailsWithAMessage) {
  DataSet closed;
  CallInput in{1, 1, {}, kAt, QStringLiteral("01055502468"), {}, {}};
  // The cast gives both list elements the type DataSet*; a bare nullptr beside &closed would leave
  // the loop's list without a single type.
  for (DataSet* t : {static_cast<DataSet*>(nullptr), &closed}) {
    const CallRecordResult r = RecordCallInTable(t, LoadCallerSettings(), in, lookup);
    EXPECT_EQ(r.outcome, CallRecordResult::Outcome::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.caller.Mode, "S");  // the caller was still found, to be shown
    EXPECT_FALSE(r.telephone.isEmpty());
  }
  EXPECT_EQ(records(), 0u);
}

TEST_F(CallRecorderTest, TableLockedByAnotherWorkstationFailsWithTheEngineMessage) {
  // Another workstation holds the table's file lock (as while it appends).
  const int fd = ::open(QFile::encodeName(table.path()).constData(), O_RDWR);
  ASSERT_GE(fd, 0);
  // This kind of lock belongs to the open file description, not to the process. The separate open
  // above therefore conflicts with the table's own handle, just as another workstation would.
  ASSERT_TRUE(xbase::ofd::tryLock(fd, xbase::kFileLockByte, 1, xbase::ofd::LockType::Write));
  // A short wait keeps the test quick, since the lock is not released until the call has failed.
  table.cursor().setLockTimeout(100);
  const CallRecordResult r = record(QStringLiteral("01055502468"));
  EXPECT_EQ(r.outcome, CallRecordResult::Outcome::Failed);
  EXPECT_EQ(r.error, QString::fromLatin1(xbase::kLockFailureMessage));
  xbase::ofd::unlock(fd, xbase::kFileLockByte, 1);
  ::close(fd);
  EXPECT_EQ(records(), 0u);

  // Free again: the next call is written normally.
  EXPECT_EQ(record(QStringLiteral("01055502468")).outcome, CallRecordResult::Outcome::Recorded);
  EXPECT_EQ(records(), 1u);
}

TEST_F(CallRecorderTest, LockedKnownCallFailsAndStaysAsItWas) {
  ASSERT_EQ(record(QStringLiteral("01055502468"), 1, 1, {}, QStringLiteral("q9")).outcome,
            CallRecordResult::Outcome::Recorded);
  DataSet other;
  OpenCallLogTable(home.path(), other, false);
  other.cursor().go(1);
  other.cursor().lockRecord();
  table.cursor().setLockTimeout(100);
  const CallRecordResult r = record(QStringLiteral("01055502468"), 1, 1, QStringLiteral("B"), QStringLiteral("q9"));
  EXPECT_EQ(r.outcome, CallRecordResult::Outcome::Failed);
  EXPECT_EQ(r.error, QString::fromLatin1(xbase::kLockFailureMessage));
  other.cursor().unlockRecord();
  // The failed update leaves the flag blank, and the call is not appended as a second record
  // instead.
  EXPECT_EQ(field(1, "CIDBUFF"), "");
  EXPECT_EQ(records(), 1u);
}

TEST_F(CallRecorderTest, SerialsAreUniqueAndShaped) {
  const QString a = NewCallSerial();
  // The clock is the fixture's, so time is moved on by hand; one millisecond must be enough for a
  // different serial.
  clock->advanceMs(1);
  const QString b = NewCallSerial();
  EXPECT_EQ(a.size(), 23);
  EXPECT_NE(a, b);
  EXPECT_TRUE(QRegularExpression("^c\\d{6}-\\d{9}-\\d{5}$").match(a).hasMatch()) << a.toStdString();
}

}  // namespace
