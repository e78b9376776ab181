/*
 * Tests the register window against a second process working on the same table. Two disabled tests
 * play the other workstation: they take their orders from environment variables, and the fixture
 * runs one of them as a separate process. The other tests let it add or change entries while the
 * window is typing, idle, printing or editing, then check the window and the stored records.
 * otherDone has to come before the result is read or another process is started.
 */
#include "core/lib/TextHelpers.h"
#include "core/print/xPrtOn.h"
#include "core/ui/xEdit.h"
#include "frontdesk/consultation/ConsultationListModel.h"
#include "frontdesk/consultation/ConsultationRecord.h"
#include "frontdesk/consultation/KVFront.h"

#include <QTimer>
#include "tests/frontdesk/consultation/ConsultationFixture.h"
#include "tests/frontdesk/calllog/OwnTestProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QThread>

namespace {

// The other workstation, run as a process of its own by the tests below: appends
// QV_FRONT_COUNT consultations ("other 1", ...) dated 2026.03.20 to the register in
// QV_FRONT_FOLDER, one every QV_FRONT_GAP milliseconds.
TEST(KVFrontProcess, DISABLED_AppendConsultations) {
  // The DISABLED_ prefix keeps this out of ordinary runs. Without the folder variable it fails
  // here, before a table is opened.
  const QString folder = qEnvironmentVariable("QV_FRONT_FOLDER");
  ASSERT_FALSE(folder.isEmpty());
  const int count = qEnvironmentVariableIntValue("QV_FRONT_COUNT");
  const int gap = qEnvironmentVariableIntValue("QV_FRONT_GAP");
  DataSet t;
  OpenConsultationTable(folder, t, false);
  for (int i = 1; i <= count; ++i) {
    xbase::Cursor& c = t.cursor();
    c.append();
    t.setText("KVFRONT01", "2026.03.20");
    t.setText("KVFRONT02", QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')));
    t.setText("KVFRONT04", QStringLiteral("other %1").arg(i));
    // Committed before the lock is let go, so that a station waiting for the record finds it
    // finished; the pause comes after, with no lock held on it.
    c.commit();
    c.unlockRecord();
    if (gap > 0) QThread::msleep(gap);
  }
}

// The other workstation changing one entry: writes QV_FRONT_TEXT into the customer
// information (KVFRONT04) of record QV_FRONT_RECNO.
TEST(KVFrontProcess, DISABLED_ChangeConsultation) {
  const QString folder = qEnvironmentVariable("QV_FRONT_FOLDER");
  ASSERT_FALSE(folder.isEmpty());
  DataSet t;
  OpenConsultationTable(folder, t, false);
  xbase::Cursor& c = t.cursor();
  c.go(quint32(qEnvironmentVariableIntValue("QV_FRONT_RECNO")));
  // A record number past the end stops the test here, and the exit code then tells otherDone.
  ASSERT_FALSE(c.eof());
  c.lockRecord();
  t.setText("KVFRONT04", qEnvironmentVariable("QV_FRONT_TEXT"));
  c.commit();
  c.unlockRecord();
}

class KVFrontProcessTest : public ConsultationTest {
 protected:
  // Holds one process at a time. Starting another replaces it, and destroying a QProcess that
  // still runs kills it.
  std::unique_ptr<QProcess> other;
  void TearDown() override {
    // Waits for a process that a failed test left behind, so it is not still writing during the
    // base fixture's TearDown.
    if (other) other->waitForFinished(30000);
    ConsultationTest::TearDown();
  }
  void startOther(int count, int gap) {
    other = std::make_unique<QProcess>();
    StartOwnTest(*other, "KVFrontProcess.DISABLED_AppendConsultations",
                 {{"QV_FRONT_FOLDER", home.path()},
                  {"QV_FRONT_COUNT", QString::number(count)},
                  {"QV_FRONT_GAP", QString::number(gap)}});
    ASSERT_TRUE(other->waitForStarted(10000));
  }
  void startChange(quint32 recno, const QString& text) {
    other = std::make_unique<QProcess>();
    StartOwnTest(*other, "KVFrontProcess.DISABLED_ChangeConsultation",
                 {{"QV_FRONT_FOLDER", home.path()}, {"QV_FRONT_RECNO", QString::number(recno)}, {"QV_FRONT_TEXT", text}});
    ASSERT_TRUE(other->waitForStarted(10000));
  }
  // An ASSERT in a helper leaves the helper, not the test, which goes on with the failure
  // recorded.
  void otherDone() {
    ASSERT_TRUE(other->waitForFinished(30000));
    ASSERT_EQ(other->exitCode(), 0) << other->readAll().toStdString();
  }
};

TEST_F(KVFrontProcessTest, AnEntryAddedElsewhereShowsWithinThreeSecondsButNotWhileTyping) {
  add({entry("2026.03.01", "09:00", "A", "a"), entry("2026.03.02", "09:00", "A", "b")});
  TFormKVFront w;
  w.show();
  QApplication::processEvents();
  ASSERT_EQ(w.listModel()->rowCount(), 2);

  // While an entry is typed nothing moves.
  w.NewClick();
  startOther(1, 0);
  otherDone();
  // Long enough for a tick of the 3-second check, and qWait keeps events running so that it can
  // fire. The known count must stay at 2, or the new entry would not be noticed later.
  QTest::qWait(3500);
  EXPECT_EQ(w.mode(), QStringLiteral("신규입력"));
  EXPECT_EQ(w.listModel()->rowCount(), 2);
  EXPECT_EQ(w.KnownRecCount, 2u);

  // Back in view mode the check finds it within its 3 seconds.
  w.CancelClick();
  // The loop waits longer than the 4500 allowed below, so a slow tick fails on time and a missing
  // one on the record number.
  QElapsedTimer waited;
  waited.start();
  while (w.currentRecno() != 3 && waited.elapsed() < 6000) QTest::qWait(50);
  EXPECT_EQ(w.currentRecno(), 3u);
  EXPECT_EQ(w.TimerFront->interval(), 3000);
  EXPECT_LT(waited.elapsed(), 4500);  // the first tick after the 3 seconds (a loaded machine may be late)
  EXPECT_EQ(TrimText(w.xEditKVFront[4]->Text()), "other 1");
  EXPECT_EQ(w.listModel()->rowCount(), 3);

  // Frozen clock: nothing moves either.
  w.ClockClick();
  startOther(1, 0);
  otherDone();
  QTest::qWait(3500);
  EXPECT_EQ(w.listModel()->rowCount(), 3);
  w.close();
}

TEST_F(KVFrontProcessTest, AReportPrintedWhileAnotherAddsEntriesPrintsEachOnce) {
  std::vector<Consult> entries;
  for (int i = 1; i <= 50; ++i)
    entries.push_back(entry("2026.03.01", QStringLiteral("%1:%2").arg(8 + i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
                            "A", QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'))));
  const auto r = add(entries);
  // The .F04 line prints the customer information, so an entry leaves a line that can be counted,
  // such as E01.
  home.write("sys/KVPRT#F2.txt", cp949::encode(QStringLiteral("H\r\n\r\n\r\n.TITLE\r\n\r\n\r\n\r\n.F04\r\n\r\nFOOT\r\nCLOSE\r\n")));
  const QString out = home.file("DOC/report.txt");
  QDir().mkpath(home.file("DOC"));
  writeIni("KVFRONT.INI", "[KVFRONT]\r\nRFORM=2\r\n");

  TFormKVFront w;
  w.show();
  QApplication::processEvents();
  // Starts at the 21st entry, so the range 처음부터 has to bring in the 20 before it.
  w.goToRecord(r[20]);
  int shown = 0;
  quint32 countDuringRun = 0;
  // Takes the place of the print dialog: the first call sends the report to the text file, and a
  // further call answers EXIT.
  w.PrintDialog = [&](TxPrtOn& e, const QString&) {
    ++shown;
    if (shown == 1) {
      // The other workstation adds entries while the report is on; the 3-second
      // check ticks meanwhile and must leave the register alone.
      startOther(5, 100);
      otherDone();
      QTest::qWait(3500);
      countDuringRun = w.KnownRecCount;
    }
    e.Target = shown == 1 ? "TXT" : "EXIT";
    e.Range = QStringLiteral("처음부터");
    e.Copies = 1;
    e.LoopMenu = "N";
    e.TextFileName = out;
    e.MaxLines = 60;
    e.LastLine = 60;
    e.MaxChars = 100;
    e.PageHeight = 6744;
    e.PageWidth = 4676;
    return true;
  };
  w.ReportClick();
  EXPECT_EQ(countDuringRun, 50u);
  EXPECT_EQ(w.currentRecno(), r[20]);  // back on its entry after the run

  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = cp949::decode(f.readAll()).split("\r\n");
  for (int i = 1; i <= 50; ++i) {
    const QString name = QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'));
    int n = 0;
    for (const QString& l : lines) n += TrimText(l) == name ? 1 : 0;
    EXPECT_EQ(n, 1) << name.toStdString();
  }
  // An entry added during the run may be printed or not, but not twice. The padding to 30 is
  // needed because these lines are compared untrimmed.
  for (int i = 1; i <= 5; ++i) EXPECT_LE(lines.count(QStringLiteral("other %1").arg(i).leftJustified(30)), 1);

  // After the run the check moves to the newest entry.
  w.TimerFrontTimer();
  // 50 entries and the 5 from outside; the check is called directly instead of waiting for a tick.
  EXPECT_EQ(w.KnownRecCount, 55u);
  EXPECT_EQ(w.currentRecno(), 55u);
  w.close();
}

TEST_F(KVFrontProcessTest, ASaveOfAnEntryChangedElsewhereSinceItWasLoadedIsRefusedAndKeepsTheText) {
  const auto r = add({entry("2026.03.01", "09:00", "A", "original"), entry("2026.03.02", "09:00", "A", "other")});
  TFormKVFront w;
  w.show();
  QApplication::processEvents();
  ASSERT_TRUE(w.goToRecord(r[0]));
  w.EditClick();
  ASSERT_EQ(w.mode(), QStringLiteral("자료수정"));
  w.xEditKVFront[4]->SetText(QStringLiteral("WS1 EDIT"));
  w.Memo88->setPlainText(QStringLiteral("첫째 작업자"));

  startChange(r[0], QStringLiteral("WS2 EDIT"));
  otherDone();
  w.SaveClick();
  EXPECT_EQ(prompts->lastText(), consultation::changedMessage());
  // The refusal is complete: neither text nor memo reached the record, and the typed words stay in
  // the window, still in edit mode.
  EXPECT_EQ(field(r[0], 4), QStringLiteral("WS2 EDIT"));
  EXPECT_EQ(field(r[0], 88), QString());
  EXPECT_EQ(w.mode(), QStringLiteral("자료수정"));
  EXPECT_EQ(TrimText(w.xEditKVFront[4]->Text()), QStringLiteral("WS1 EDIT"));
  EXPECT_EQ(w.Memo88->toPlainText(), QStringLiteral("첫째 작업자"));

  // Loaded again, the change goes through.
  w.CancelClick();
  ASSERT_TRUE(w.goToRecord(r[0]));
  EXPECT_EQ(TrimText(w.xEditKVFront[4]->Text()), QStringLiteral("WS2 EDIT"));
  w.EditClick();
  w.xEditKVFront[4]->SetText(QStringLiteral("WS1 EDIT"));
  // An unchanged count after the save shows that no message came up.
  const std::size_t told = prompts->asked.size();
  w.SaveClick();
  EXPECT_EQ(prompts->asked.size(), told);
  EXPECT_EQ(field(r[0], 4), QStringLiteral("WS1 EDIT"));
  EXPECT_EQ(w.mode(), QStringLiteral("자료조회"));

  // A change of another entry meanwhile does not stand in the way.
  w.EditClick();
  // This edit follows the window's own save, which must not pass for a change made elsewhere. The
  // other process touches r[1], so the comparison has to be per record, not per table.
  w.xEditKVFront[4]->SetText(QStringLiteral("again"));
  startChange(r[1], QStringLiteral("other changed"));
  otherDone();
  w.SaveClick();
  EXPECT_EQ(field(r[0], 4), QStringLiteral("again"));
  EXPECT_EQ(w.mode(), QStringLiteral("자료조회"));
  w.close();
}

}  // namespace
