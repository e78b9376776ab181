// Bulk delete of a date range: which calls go, which stay, bad ranges, calls held by
// another workstation, and another process recording calls while the delete runs.

#include "frontdesk/calllog/CallLogPurge.h"
#include "frontdesk/calllog/KVCallerComp.h"
#include "core/ui/xEdit.h"
#include "tests/frontdesk/history/CallHistoryFixture.h"
#include "tests/frontdesk/calllog/OwnTestProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QThread>

#include <iostream>
#include <string>

using namespace callhistory;

namespace {

// The fixture's calls, numbered 1-10 by their record number.
const QList<TestCall> kCalls = {
    {"2026.01.31", "23:59"},  // 1
    {"2026.02.01", "00:00"},  // 2
    {"2026.02.01", "12:00"},  // 3
    {"2026.02.02", "08:00"},  // 4
    {"2026.02.28", "10:00"},  // 5
    {"2026.03.01", "09:00"},  // 6
    {"2026.02.30", "09:30"},  // 7 an impossible day, written as a date
    {"2026.2.5", "10:00"},    // 8 not a date text
    {"", ""},                 // 9 a call without a date
    {"2025.12.31", "18:00"},  // 10
};

// Each test starts from the calls of kCalls, and the tests name a call by its record number, that
// is, by its place in that list. A row inserted in the middle would shift the expected sets of the
// tests below; new rows belong at the end.
class CallLogPurgeTest : public CallHistoryTest {
 protected:
  void SetUp() override {
    CallHistoryTest::SetUp();
    AppendCalls(current, kCalls);
  }
  // Record numbers of the calls still there.
  QSet<int> remaining() {
    // Walks the table in record order rather than through an index, so the calls with a blank or
    // odd date are met too. Deleted records must not show up in this walk, otherwise the
    // comparisons with allBut() would fail.
    QSet<int> left;
    xbase::Cursor& c = current.cursor();
    c.setOrder(0);
    for (c.first(); !c.eof(); c.next()) left.insert(int(c.recno()));
    return left;
  }
  // The complement of a set of deleted calls: allBut({2, 3}) is {1, 4, 5, 6, 7, 8, 9, 10}, and
  // allBut({}) means nothing was deleted.
  static QSet<int> allBut(const QSet<int>& gone) {
    QSet<int> s;
    for (int i = 1; i <= kCalls.size(); ++i)
      if (!gone.contains(i)) s.insert(i);
    return s;
  }
};

TEST_F(CallLogPurgeTest, RangesDeleteExactlyTheirCalls) {
  struct Case {
    const char* from;
    const char* to;
    QSet<int> gone;
  };
  // Dates compare as text. With an open start and the end "2026.12.31", call 8 ("2026.2.5") sorts
  // behind the end because '2' is greater than '1' in the sixth place. Call 9 is blank and would
  // sort before any end date, so it has to be kept out by a rule of its own.
  const Case cases[] = {
      {"2026.02.01", "    .  .  ", {2, 3}},          // a start date alone is that day
      {"2026.02.01", "", {2, 3}},
      {"2026.02.02", "2026.02.02", {4}},
      {"2026.02.01", "2026.02.28", {2, 3, 4, 5}},
      {"2026.02.01", "2026.03.01", {2, 3, 4, 5, 6, 7}},  // "2026.02.30" lies inside as a text
      {"    .  .  ", "2026.01.31", {1, 10}},           // everything up to the end date
      {"", "2026.12.31", {1, 2, 3, 4, 5, 6, 7, 10}},   // never the undated or misdated calls
      {"2027.01.01", "2027.12.31", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.from) + " - " + k.to);
    // Every case needs all ten calls back under the numbers 1-10, so the log is made anew. The
    // table is closed first, since a handle left open would go on using the removed files, and
    // memo and index files go along with the table.
    current.close();
    QFile::remove(home.file("KVCIDT.DBF"));
    QFile::remove(home.file("KVCIDT.DBT"));
    QFile::remove(home.file("KVCIDT.NSX"));
    MakeLog(home.path(), CallLogKind::Current);
    OpenCallLogTable(home.path(), current, false);
    AppendCalls(current, kCalls);

    const PurgeRange range = CheckPurgeRange(k.from, k.to);
    ASSERT_TRUE(range.ok) << range.message.toStdString();
    const PurgeResult r = DeleteCallsInRange(current, range);
    EXPECT_EQ(r.deleted, k.gone.size());
    EXPECT_EQ(r.considered, k.gone.size());
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(remaining(), allBut(k.gone));
    // The message is empty when every call in the range was deleted; only an empty range or calls
    // left behind give the user something to read.
    if (k.gone.isEmpty()) EXPECT_EQ(PurgeResultMessage(r), QStringLiteral("지정한 범위에 삭제할 수신자료가 없습니다."));
    else EXPECT_TRUE(PurgeResultMessage(r).isEmpty());
  }
}

TEST_F(CallLogPurgeTest, UnusableRangesAreToldAndDeleteNothing) {
  struct Case {
    const char* from;
    const char* to;
    const char* says;
  };
  // Half-filled masks, impossible days and a reversed range are all refused. "2026.02.30" is
  // refused as a limit here, although a stored call bearing that text is deleted when it lies
  // inside a valid range.
  const Case cases[] = {
      {"    .  .  ", "    .  .  ", "범위를 입력"},
      {"", "", "범위를 입력"},
      {"2026.02.  ", "", "시작일자(2026.02.  )가 올바른 날짜가 아닙니다"},
      {"2026.13.01", "", "올바른 날짜가 아닙니다"},
      {"2026.02.30", "2026.03.01", "올바른 날짜가 아닙니다"},
      {"2026.02.01", "2026.02.3 ", "종료일자(2026.02.3 )가 올바른 날짜가 아닙니다"},
      {"20260201", "", "올바른 날짜가 아닙니다"},
      {"2026.03.01", "2026.02.01", "앞선 날짜입니다"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.from) + " - " + k.to);
    const PurgeRange range = CheckPurgeRange(QString::fromUtf8(k.from), QString::fromUtf8(k.to));
    EXPECT_FALSE(range.ok);
    EXPECT_TRUE(range.message.contains(QString::fromUtf8(k.says))) << range.message.toStdString();
    // The refused range is handed on regardless: the delete itself must do nothing with a range
    // that is not ok, even if a caller ignores the check.
    const PurgeResult r = DeleteCallsInRange(current, range);
    EXPECT_EQ(r.deleted, 0);
  }
  EXPECT_EQ(remaining(), allBut({}));
}

TEST_F(CallLogPurgeTest, ACallLockedElsewhereIsLeftAndTold) {
  // A second DataSet on the same files plays the other workstation; its record lock counts against
  // the cursor of `current` although both live in this process.
  DataSet other;
  OpenCallLogTable(home.path(), other, false);
  other.cursor().go(3);
  other.cursor().lockRecord();
  // The start date alone covers calls 2 and 3. Call 3 is locked, so one is deleted and one is
  // left, and the locked call does not end the run with an error.
  const PurgeResult r = DeleteCallsInRange(current, CheckPurgeRange("2026.02.01", ""), {}, 100);
  EXPECT_EQ(r.deleted, 1);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(remaining(), allBut({2}));
  const QString message = PurgeResultMessage(r);
  EXPECT_TRUE(message.startsWith(QStringLiteral("1건의 수신자료를 삭제하였습니다."))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("1건은 다른 곳에서 사용 중"))) << message.toStdString();
  other.cursor().unlockRecord();
}

TEST_F(CallLogPurgeTest, StoppingMidwayKeepsTheRest) {
  QList<TestCall> many;
  // Times run from 08:00 to 11:19 (i = 199 gives 8 + 3 hours and 19 minutes). No call of kCalls
  // has this date, so just these 200 are in range.
  for (int i = 0; i < 200; ++i) many.append({"2026.02.10", QString("%1:%2").arg(8 + i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))});
  AppendCalls(current, many);
  // The callback returns false once 100 calls are done, which ends the run there. What was deleted
  // stays deleted: 100 gone, 100 not reached, and the calls of kCalls untouched.
  const PurgeResult r =
      DeleteCallsInRange(current, CheckPurgeRange("2026.02.10", ""), [](int done, int) { return done < 100; });
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.deleted, 100);
  EXPECT_EQ(r.notReached, 100);
  EXPECT_EQ(live(current), kCalls.size() + 100);
  EXPECT_TRUE(PurgeResultMessage(r).contains(QStringLiteral("100건은 작업을 취소하여")));
}

// ---- the window ------------------------------------------------------------------

TEST_F(CallLogPurgeTest, WindowDeletesTheDayOfAStartDateAlone) {
  // The window opens the log itself, from DataFolder and TableChoice, so both are set before it is
  // used. `current` stays open beside it and serves to check the outcome.
  TFormKVCallerComp w;
  w.TableChoice = "T";
  w.DataFolder = home.path();
  w.show();
  w.xEditFrom->SetText("2026.02.01");
  w.BitBtnOK->click();  // F12 straight from the start date, end date blank
  // The blank end date is filled in with the start date, so the window shows the range that was
  // really deleted.
  EXPECT_EQ(w.xEditTo->Text(), "2026.02.01");
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.lastResult().deleted, 2);
  EXPECT_EQ(remaining(), allBut({2, 3}));
  EXPECT_TRUE(prompts->texts("ok").isEmpty());
}

TEST_F(CallLogPurgeTest, WindowWithoutARangeSaysSoAndStaysOpen) {
  TFormKVCallerComp w;
  w.TableChoice = "T";
  w.DataFolder = home.path();
  w.show();
  w.BitBtnOK->click();
  EXPECT_TRUE(w.isVisible());
  // Prompts are collected by the fixture, so the click returns without anyone answering and the
  // text can be checked afterwards.
  EXPECT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("범위를 입력")));
  w.xEditFrom->SetText("2026.03.01");
  w.xEditTo->SetText("2026.02.01");
  w.BitBtnOK->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("앞선 날짜")));
  EXPECT_EQ(remaining(), allBut({}));
  w.reject();
}

TEST_F(CallLogPurgeTest, WindowChoiceOtherThanTDeletesFromTheOlderLog) {
  // One of these two calls lies in the range. The current log has two calls on the same day, so
  // deleting from the wrong log would show in remaining().
  AppendCalls(older, {{"2026.02.01", "08:00"}, {"2026.02.05", "08:00"}});
  TFormKVCallerComp w;
  w.TableChoice = "A";
  w.DataFolder = home.path();
  w.show();
  w.xEditFrom->SetText("2026.02.01");
  w.xEditTo->SetText("2026.02.01");
  w.BitBtnOK->click();
  EXPECT_EQ(live(older), 1);
  EXPECT_EQ(remaining(), allBut({}));  // the current log untouched
}

TEST_F(CallLogPurgeTest, WindowReportsAMissingLogAndStaysOpen) {
  TFormKVCallerComp w;
  w.TableChoice = "A";
  // This folder is never created, so there is no log to open. The failure must reach the user as a
  // prompt naming the log, with the window still open for another try.
  w.DataFolder = home.file("nowhere");
  w.show();
  w.xEditFrom->SetText("2026.02.01");
  w.BitBtnOK->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(prompts->lastText().contains("KVCID")) << prompts->lastText().toStdString();
  w.reject();
}

// ---- another workstation records calls meanwhile ----------------------------------

// Run by the test below in a process of its own (QV_PURGE_FOLDER): appends a blank
// call record and holds it locked, as a workstation does while it writes a call;
// says "holding"; on "go" appends 100 calls dated inside the range being deleted,
// then completes the held record (also inside the range) and says "done".
TEST(CallLogPurgeProcess, DISABLED_RecordWhileDeleting) {
  // The DISABLED_ prefix keeps this out of an ordinary test run; without the folder in the
  // environment it fails at once instead of writing anywhere.
  const QString folder = qEnvironmentVariable("QV_PURGE_FOLDER");
  ASSERT_FALSE(folder.isEmpty());
  // Two data sets are needed because the held record must stay current and locked in one while the
  // other appends.
  DataSet held, writer;
  OpenCallLogTable(folder, held, false);
  OpenCallLogTable(folder, writer, false);
  held.cursor().append();  // blank, locked
  // std::endl flushes. Output to a pipe is buffered, so without the flush the parent would wait
  // for "holding" while this process waits for "go".
  std::cout << "holding" << std::endl;
  std::string line;
  ASSERT_TRUE(std::getline(std::cin, line));
  ASSERT_EQ(line, "go");
  for (int i = 0; i < 100; ++i) {
    AppendCalls(writer, {{"2026.01.10", QString("%1:%2").arg(10 + i / 60).arg(i % 60, 2, 10, QLatin1Char('0')),
                          "010-7777-0000", {}, "N", {}, QString("child-%1").arg(i)}});
    // The pauses spread the hundred appends over at least 200 ms, so that they overlap with the
    // delete in the parent.
    QThread::msleep(2);
  }
  held.setText("CIDDATE", "2026.01.11");
  held.setText("CIDTIME", "11:11");
  held.setText("CIDTELE", "010-7777-1111");
  held.setText("CIDSTAT", "T");
  held.setText("CIDSNUM", "child-held");
  held.cursor().unlockRecord();
  held.cursor().commit();
  std::cout << "done" << std::endl;
}

TEST_F(CallLogPurgeTest, CallsRecordedByAnotherWorkstationMeanwhileSurvive) {
  QList<TestCall> january;
  // Fifty calls on each day from 2026.01.01 to 2026.01.30, all inside the range deleted below.
  for (int i = 0; i < 1500; ++i)
    january.append({QString("2026.01.%1").arg(1 + i % 30, 2, 10, QLatin1Char('0')),
                    QString("%1:%2").arg(8 + (i / 30) % 12, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))});
  AppendCalls(current, january);
  const int before = live(current);

  QProcess child;
  StartOwnTest(child, "CallLogPurgeProcess.DISABLED_RecordWhileDeleting", {{"QV_PURGE_FOLDER", home.path()}});
  ASSERT_TRUE(child.waitForStarted(10000));
  QByteArray said;
  while (!said.contains("holding") && child.waitForReadyRead(20000)) said += child.readAllStandardOutput();
  ASSERT_TRUE(said.contains("holding")) << said.toStdString();

  // Everything up to the end of January, while the other process writes.
  bool started = false;
  // "go" is sent from inside the progress callback, so the other process starts appending only
  // once the delete is under way. The sleep stretches the delete, giving both sides time to work
  // on the table together.
  const PurgeResult r = DeleteCallsInRange(current, CheckPurgeRange("", "2026.01.31"), [&](int, int) {
    if (!started) {
      child.write("go\n");
      child.waitForBytesWritten(5000);
      started = true;
    }
    QThread::msleep(3);
    return true;
  });
  ASSERT_TRUE(child.waitForFinished(60000));
  said += child.readAllStandardOutput();
  ASSERT_EQ(child.exitCode(), 0) << said.toStdString() << child.readAllStandardError().toStdString();
  ASSERT_TRUE(said.contains("done"));

  // The other process's calls are dated inside the range too, yet must not be counted: only calls
  // that were in the log when the delete began may go. The held record was still blank then, so it
  // is not reported as left either.
  EXPECT_EQ(r.deleted, 1500 + 2);  // the fixture's 2026.01.31 and 2025.12.31 calls too
  EXPECT_EQ(r.left, 0);
  // Every call of the other workstation is there, the held one complete.
  int theirs = 0;
  QSet<QString> serials;
  xbase::Cursor& c = current.cursor();
  c.setOrder(0);
  for (c.first(); !c.eof(); c.next())
    if (current.trimmed("CIDSNUM").startsWith("child")) {
      ++theirs;
      serials.insert(current.trimmed("CIDSNUM"));
    }
  // The 100 appended calls and the held one.
  EXPECT_EQ(theirs, 101);
  EXPECT_TRUE(serials.contains("child-held"));
  // With 1510 calls before, 1502 deleted and 101 added, 109 remain: eight of kCalls and the other
  // workstation's 101.
  EXPECT_EQ(live(current), before - 1502 + 101);
}

}  // namespace
