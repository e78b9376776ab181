// The caller-ID log window's commands over a real call log: what each key, button,
// double-click and menu entry hands to the hooks (one table of cases), the writes of
// 자료삭제, 복사, 고객정보 재확인 and 자료점검 with calls arriving meanwhile, and the
// hold of the 3-second re-read across nested commands and failures.
#include "core/print/DBF2Excel.h"
#include "core/ui/LockWait.h"
#include "engine/xbase/Table.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "tests/ByteLockHolder.h"
#include "frontdesk/calllog/RunningWork.h"
#include "tests/frontdesk/calllog/KVCallerCommandsFixture.h"
#include "tests/frontdesk/calllog/OwnTestProcess.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace {

// The known caller's number in the form the hooks and the log carry it, compared with what the
// window hands on.
const QString kTele = FormatPhoneNumber("0227775861");

// Row 0: a call of the known site; row 1: a call of nobody.
class CommandsTest : public CallerCommandsTest {
 public:
  // The extra settings follow the two fixed lines and are written before make() builds the window.
  // A failed ASSERT in here leaves only this helper, not the test that called it.
  void makeTwoCalls(const QByteArray& extraSettings = {}, bool withNewB = false) {
    settings("CIDP1=N\r\nSCRON=N\r\n" + extraSettings);
    make(withNewB);
    window->show();  // the 신규B buttons are enabled on show when OnNewCustomerB is given
    call("0227775861");
    call("01055502468", "2026.03.05 10:21:00");
    ASSERT_EQ(rows(), 2);
  }
};

// Runs each row of the table on a window and a log of its own, so no case sees the selection,
// settings or records of the one before. After the action the hook calls must match exactly, in
// number, order and arguments.
TEST_F(CommandsTest, EdgeCasesHandTheRowToTheHooks) {
  struct Case {
    const char* name;
    QByteArray settings;
    bool withNewB;
    int row;  // -1: no row selected
    std::function<void(TFormKVCallerMain&)> act;
    // A function rather than a value, because the serial in column 7 exists only once the case's
    // calls have been recorded.
    std::function<std::vector<QStringList>(CommandsTest&)> expected;
  };
  // Builds the action for one key. The key goes straight to the grid, so the case does not depend
  // on which widget has the focus.
  auto key = [](int k) { return [k](TFormKVCallerMain& w) { QTest::keyClick(w.AdvStringGrid1, Qt::Key(k)); }; };
  auto none = [](CommandsTest&) { return std::vector<QStringList>{}; };
  // As wide as a padded customer number: "    S-0001" is four blanks and six characters, so an
  // unknown caller hands on a blank number of the same width.
  const QString blanks(10, QLatin1Char(' '));
  const Case cases[] = {
      {"F2 on a known caller: a new, empty site", {}, false, 0, key(Qt::Key_F2),
       [](CommandsTest&) { return std::vector<QStringList>{{"NewCustomerA", "", "", ""}}; }},
      {"F2 on an unknown caller: its telephone, line and serial", {}, false, 1, key(Qt::Key_F2),
       [](CommandsTest& t) {
         return std::vector<QStringList>{{"NewCustomerA", t.cell(1, 2), QStringLiteral("회선1x1"), t.cell(1, 7)}};
       }},
      {"F3 without OnNewCustomerB does nothing", {}, false, 1, key(Qt::Key_F3), none},
      {"F3 with OnNewCustomerB", {}, true, 1, key(Qt::Key_F3),
       [](CommandsTest& t) {
         return std::vector<QStringList>{{"NewCustomerB", t.cell(1, 2), QStringLiteral("회선1x1"), t.cell(1, 7)}};
       }},
      {"F4 on an unknown caller passes ten blanks", {}, false, 1, key(Qt::Key_F4),
       [blanks](CommandsTest& t) { return std::vector<QStringList>{{"Consultation", blanks, "", t.cell(1, 2)}}; }},
      {"F4 on a known caller: the number padded, the name", {}, false, 0, key(Qt::Key_F4),
       [](CommandsTest&) {
         return std::vector<QStringList>{{"Consultation", "    S-0001", QStringLiteral("한빛건설"), kTele}};
       }},
      {"F5 on a known caller", {}, false, 0, key(Qt::Key_F5),
       [](CommandsTest& t) {
         return std::vector<QStringList>{
             {"ShowCustomer", "", kTele, "    S-0001", "S", QStringLiteral("회선1x1"), t.cell(0, 7)}};
       }},
      {"F5 with DAYON passes the call's date", "DAYON=Y\r\n", false, 0, key(Qt::Key_F5),
       [](CommandsTest& t) {
         return std::vector<QStringList>{
             {"ShowCustomer", "2026.03.05", kTele, "    S-0001", "S", QStringLiteral("회선1x1"), t.cell(0, 7)}};
       }},
      {"F5 on an unknown caller does nothing", {}, false, 1, key(Qt::Key_F5), none},
      {"Enter on an unknown caller does nothing", {}, false, 1, key(Qt::Key_Return), none},
      {"Enter on a known caller runs 정보", {}, false, 0, key(Qt::Key_Return),
       [](CommandsTest& t) {
         return std::vector<QStringList>{
             {"ShowCustomer", "", kTele, "    S-0001", "S", QStringLiteral("회선1x1"), t.cell(0, 7)}};
       }},
      {"Enter with ENTON off does nothing", "ENTON=N\r\n", false, 0, key(Qt::Key_Return), none},
      {"F11 prints the row's label", {}, false, 0, key(Qt::Key_F11),
       [](CommandsTest&) {
         return std::vector<QStringList>{{"PrintLabel", "", "2026.03.05", "10:20", kTele, "    S-0001"}};
       }},
      {"Double-click on a known caller runs 정보", {}, false, 0,
       [](TFormKVCallerMain& w) { w.AdvStringGrid1DblClickCell(0); },
       [](CommandsTest& t) {
         return std::vector<QStringList>{
             {"ShowCustomer", "", kTele, "    S-0001", "S", QStringLiteral("회선1x1"), t.cell(0, 7)}};
       }},
      {"Double-click on an unknown caller runs 신규A", {}, false, 1,
       [](TFormKVCallerMain& w) { w.AdvStringGrid1DblClickCell(1); },
       [](CommandsTest& t) {
         return std::vector<QStringList>{{"NewCustomerA", t.cell(1, 2), QStringLiteral("회선1x1"), t.cell(1, 7)}};
       }},
      {"Double-click with COPON runs 신규B", "COPON=Y\r\n", true, 1,
       [](TFormKVCallerMain& w) { w.AdvStringGrid1DblClickCell(1); },
       [](CommandsTest& t) {
         return std::vector<QStringList>{{"NewCustomerB", t.cell(1, 2), QStringLiteral("회선1x1"), t.cell(1, 7)}};
       }},
      {"F6 on an unknown caller does nothing", {}, false, 1, key(Qt::Key_F6), none},
      {"F2 with no row selected does nothing", {}, false, -1, key(Qt::Key_F2), none},
      {"F5 with no row selected does nothing", {}, false, -1, key(Qt::Key_F5), none},
      {"F11 with no row selected does nothing", {}, false, -1, key(Qt::Key_F11), none},
      {"크게보기 with no row selected does nothing", {}, false, -1, [](TFormKVCallerMain& w) { w.PopUpBig->trigger(); },
       none},
      {"크게보기 shows the row's call in the big pop-up", {}, false, 0,
       [](TFormKVCallerMain& w) { w.PopUpBig->trigger(); },
       [](CommandsTest& t) {
         return std::vector<QStringList>{{"BigCaller", "S-0001", "S", kTele, QStringLiteral("회선1x1"), t.cell(0, 7),
                                          FormatPhoneNumber(kTele), siteCaller().InfoText}};
       }},
      {"자동닫기 offers the row's call", {}, false, 1, [](TFormKVCallerMain& w) { w.PopUpYN->trigger(); },
       [](CommandsTest& t) {
         return std::vector<QStringList>{{"AutoClose", "", "", "N", QStringLiteral("회선1x1"), t.cell(1, 7)}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hooks.clear();
    // The window goes first because it points at the table that is closed and replaced next.
    window.reset();
    table.close();
    // The three files of the log go together, so that MakeCallLog starts from nothing and the two
    // calls become records 1 and 2 again.
    for (const char* f : {"KVCIDT.DBF", "KVCIDT.DBT", "KVCIDT.NSX"}) QFile::remove(home.path() + "/" + f);
    MakeCallLog(home.path());
    OpenCallLogTable(home.path(), table, false);
    makeTwoCalls(c.settings, c.withNewB);
    // An invalid index takes away a selection that recording the calls may have left.
    if (c.row < 0) window->AdvStringGrid1->setCurrentIndex({});
    else select(c.row);
    // Cleared again after the setup, so that only what the action itself calls is compared.
    hooks.clear();
    c.act(*window);
    EXPECT_EQ(hooks, c.expected(*this));
    EXPECT_EQ(records(), 2u);  // none of these writes the log
    // A command that holds the re-read must have given its hold back by the time it returns, also
    // when it did nothing.
    EXPECT_EQ(window->refreshHolds(), 0);
  }
}

TEST_F(CommandsTest, CopyOfADeletedCustomerIsRefused) {
  makeTwoCalls();
  // The row says customer S-0001; the register no longer has it.
  window->OnCustomerExists = [](const QString&, const QString&) { return false; };
  // Row 0 is the known caller, so the copy gets as far as the check of the customer and is refused
  // there.
  select(0);
  QTest::keyClick(window->AdvStringGrid1, Qt::Key_F6);
  EXPECT_EQ(prompts->texts("ok"), QStringList{QStringLiteral("고객번호( S-0001 )가 존재하지 않아 복사가 안됩니다")});
  EXPECT_EQ(records(), 2u);
  // The replaced OnCustomerExists does not record itself, and hooks was not cleared since the
  // setup: empty means that neither recording the calls nor the refused copy reached another
  // recording hook.
  EXPECT_TRUE(hooks.empty());
}

TEST_F(CommandsTest, CopyOfACallDeletedElsewhereWritesNothing) {
  makeTwoCalls();
  select(0);
  DataSet other;  // another workstation deletes the row's call
  OpenCallLogTable(home.path(), other, false);
  // Record 1 is row 0 of the window, which still shows the call because it has not re-read the
  // table.
  other.cursor().go(1);
  other.cursor().remove();
  other.cursor().commit();
  hooks.clear();
  window->AdvSmoothButton1DupClick();
  // The deleted record is still counted, as deleting only marks it; 2 therefore means that no copy
  // was appended.
  EXPECT_EQ(records(), 2u);
  EXPECT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_EQ(hooks, (std::vector<QStringList>{{"CustomerExists", "    S-0001", "S"}}));  // no record opened
}

TEST_F(CommandsTest, CopyAddsItsOwnRecordAndOpensTheCustomer) {
  makeTwoCalls("TIMON=Y\r\nDAYON=Y\r\n");
  // Another day and time than the row's 2026.03.05 10:20, so a copy that took over the row's date
  // would be told apart from one stamped now.
  clock->set(QDateTime(QDate(2026, 3, 6), QTime(8, 5, 0)));
  select(0);
  hooks.clear();
  window->AdvSmoothButton1DupClick();
  ASSERT_EQ(records(), 3u);
  EXPECT_EQ(field(3, "CIDDATE"), "2026.03.06");  // TIMON: now
  EXPECT_EQ(field(3, "CIDTIME"), "08:05");
  EXPECT_EQ(field(3, "CIDSERI"), "S-0001");
  EXPECT_EQ(field(3, "CIDNAME"), QStringLiteral("한빛건설"));
  const QString serial = field(3, "CIDSNUM");
  // As long as c260305-100000000-00001: eight characters up to the first dash, ten up to the
  // second and five digits make 23.
  EXPECT_EQ(serial.size(), 23);
  EXPECT_NE(serial, field(1, "CIDSNUM"));
  ASSERT_EQ(rows(), 3);
  // Rows count from 0 and records from 1, so record 3 is row 2.
  EXPECT_EQ(window->selectedRow(), 2);  // the copy's row
  ASSERT_EQ(hooks.size(), 2u);
  EXPECT_EQ(hooks[0], (QStringList{"CustomerExists", "    S-0001", "S"}));
  // DAYON hands on a date, and it is the copy's, not that of the call copied. The serial is the
  // copy's as well, so the customer's window is tied to the new record.
  EXPECT_EQ(hooks[1], (QStringList{"ShowCustomer", "2026.03.06", kTele, "    S-0001", "S", QStringLiteral("회선1x1"), serial}));
  // The copy is the window's own: the re-read does not show it again as a call.
  const QString pane = window->currentPane()->toPlainText();
  // Called directly instead of waiting for the timer, so the re-read has surely happened before
  // the rows and the pane are compared.
  window->TimerNetworkTimer();
  EXPECT_EQ(rows(), 3);
  EXPECT_EQ(window->currentPane()->toPlainText(), pane);
}

TEST_F(CommandsTest, DeleteAnsweredNoDeletesNothingAndReloads) {
  makeTwoCalls();
  select(0);
  asking->yesNoAnswers = {false};
  window->PopUpCls->trigger();
  ASSERT_EQ(prompts->texts("yesno").size(), 1);
  // The whole text is compared, blanks included: the telephone is filled to 20 characters, the
  // customer number to 10 (S-0001 and four blanks), and the name is followed by 20 blanks.
  EXPECT_EQ(prompts->texts("yesno")[0], QStringLiteral("확실히 자료를 삭제하겠습니까 ?\r\n\r\n수신일자: 2026.03.05\r\n"
                                                       "수신시간: 10:20\r\n전화번호: ") +
                                             kTele.leftJustified(20) + QStringLiteral("\r\n고객번호: ") +
                                             QStringLiteral("S-0001").leftJustified(10) +
                                             QStringLiteral("\r\n고객성명: ") + QStringLiteral("한빛건설") +
                                             QString(20, QLatin1Char(' ')) + QStringLiteral("\r\n\r\n"));
  EXPECT_FALSE(deleted(1));
  EXPECT_EQ(rows(), 2);
}

TEST_F(CommandsTest, CallArrivingWhileTheDeleteQuestionIsOpenIsKept) {
  makeTwoCalls();
  select(0);
  // The serial is kept now, because it identifies the asked call after the rows have been reloaded
  // and the cursor has moved.
  const QString asked = cell(0, 7);
  asking->yesNoAnswers = {true};
  // Runs in the middle of the command, while the question waits for its answer. The command chose
  // its record before this and must still delete that one afterwards, although the shared cursor
  // then stands on record 3.
  asking->whileAsked = [this] {
    // A call comes in while the question is open: recorded at once (the cursor of
    // the log moves to it).
    call("0318886042", "2026.03.05 10:25:00");
    EXPECT_EQ(records(), 3u);
  };
  window->PopUpCls->trigger();
  EXPECT_TRUE(deleted(1));  // the asked call
  EXPECT_EQ(field(1, "CIDSNUM"), asked);
  EXPECT_FALSE(deleted(2));
  EXPECT_FALSE(deleted(3));  // the new call is kept
  EXPECT_EQ(field(3, "CIDDATA"), "0318886042");
  // Three records less the deleted one. Record 3 has moved up to row 1, which the next check
  // reads.
  EXPECT_EQ(rows(), 2);  // reloaded: the two calls left
  EXPECT_EQ(cell(1, 8), "0318886042");
  EXPECT_TRUE(prompts->texts("ok").isEmpty()) << prompts->lastText().toStdString();
}

// A call deleted here: whatever the pane says of it on the way, it never says that
// the call was deleted elsewhere.
TEST_F(CommandsTest, ACallDeletedHereIsNeverToldAsDeletedElsewhere) {
  makeTwoCalls();
  // The lower row goes first, so that row + 1 stays the record number: after record 2 is deleted,
  // row 0 is still record 1. The other way round, record 2 would move up to row 0.
  for (const int row : {1, 0}) {
    SCOPED_TRACE(row);
    select(row);
    QStringList said;
    // Collects each text the pane shows on the way, since a wrong one could be overwritten before
    // the command returns.
    const QMetaObject::Connection listening = QObject::connect(
        window->currentPane(), &QPlainTextEdit::textChanged, window.get(), [&] { said << window->currentPane()->toPlainText(); });
    asking->yesNoAnswers = {true};
    window->PopUpCls->trigger();
    // The re-read is the step that compares the rows with the table, so it must also know that
    // this window made the deletion.
    window->TimerNetworkTimer();
    EXPECT_TRUE(deleted(row + 1));
    for (const QString& text : said) EXPECT_FALSE(text.contains(QStringLiteral("다른 곳에서"))) << text.toStdString();
    // The connection writes into said, which ends with this pass of the loop, so it must not
    // outlive it.
    QObject::disconnect(listening);
  }
}

TEST_F(CommandsTest, DeleteOfACallDeletedElsewhereMeanwhileTouchesNothing) {
  makeTwoCalls();
  select(1);
  asking->yesNoAnswers = {true};
  // The deletion falls between the question and its answer: the row was good when the question was
  // put and is gone when yes comes back.
  asking->whileAsked = [this] {
    DataSet other;  // another workstation deletes the asked call
    OpenCallLogTable(home.path(), other, false);
    other.cursor().go(2);
    other.cursor().remove();
    other.cursor().commit();
  };
  window->PopUpCls->trigger();
  // One message tells the user that the call is gone. Record 1 is checked because a delete at a
  // wrong cursor position would hit it.
  EXPECT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_FALSE(deleted(1));
  // The reload drops the call deleted by the other workstation, which leaves record 1.
  EXPECT_EQ(rows(), 1);
}

TEST_F(CommandsTest, RescanWritesFoundCallersFromTheSelectedRowOn) {
  settings("CIDP1=N\r\nSCRON=N\r\n");
  make();
  // Three calls nobody was found for at the time.
  window->OnLookupCaller = [](const QString&, const QString&, TCallerData& c) { c.Mode = "N"; };
  call("0227775861", "2026.03.05 10:00:00");
  call("0227775861", "2026.03.05 10:01:00");
  call("01055502468", "2026.03.05 10:02:00");
  call("0227775861", "2026.03.05 10:03:00");
  // A new window on the same log brings back the fixture's lookup, which finds the site for 02
  // numbers. The records keep their empty customer numbers until the rescan writes them.
  make();  // now the site is found
  ASSERT_EQ(rows(), 4);
  // Row 1 is record 2. Record 1 has a number that would be found too, so its staying empty shows
  // where the rescan starts.
  select(1);
  asking->yesNoAnswers = {true};
  window->PopUpScan->trigger();
  EXPECT_TRUE(field(1, "CIDSERI").isEmpty());  // above the selected row
  EXPECT_EQ(field(2, "CIDSERI"), "S-0001");
  EXPECT_TRUE(field(3, "CIDSERI").isEmpty());  // nobody for that number
  EXPECT_EQ(field(4, "CIDSERI"), "S-0001");
  EXPECT_EQ(field(4, "CIDMODE"), "S");
  EXPECT_EQ(cell(3, 4), QStringLiteral("한빛건설"));  // the row shows it
  // Records 2 and 4 were written; record 3 was looked up without a result and is not counted.
  EXPECT_EQ(prompts->texts("ok"), QStringList{QStringLiteral("2건의 자료가 갱신되었습니다.")});
  EXPECT_FALSE(window->Busy());
}

TEST_F(CommandsTest, RescanStoppedByALockEndsCleanlyAndSaysHowMany) {
  settings("CIDP1=N\r\nSCRON=N\r\n");
  make();
  window->OnLookupCaller = [](const QString&, const QString&, TCallerData& c) { c.Mode = "N"; };
  call("0227775861", "2026.03.05 10:00:00");
  call("0227775861", "2026.03.05 10:01:00");
  call("0227775861", "2026.03.05 10:02:00");
  make();
  window->show();
  // Needed for the check at the end: that the re-read runs again means something only if it ran
  // before.
  ASSERT_TRUE(window->TimerNetwork->isActive());
  // A short wait in milliseconds, so the held record makes the rescan fail quickly.
  table.table().setLockTimeout(100);
  DataSet other;  // another workstation holds the second call
  OpenCallLogTable(home.path(), other, false);
  // Record 2 is the middle one of three: one call is written before the lock and one stays
  // unreached behind it.
  other.cursor().go(2);
  other.cursor().lockRecord();
  select(0);
  asking->yesNoAnswers = {true};
  window->PopUpScan->trigger();
  other.cursor().unlockRecord();
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  // The message carries the reason and, at its end, the count of what was written before the stop,
  // here 1.
  EXPECT_TRUE(prompts->lastText().endsWith(QStringLiteral("1건의 자료가 갱신되었습니다."))) << prompts->lastText().toStdString();
  EXPECT_TRUE(prompts->lastText().contains("Record Lock Failure"));
  EXPECT_EQ(field(1, "CIDSERI"), "S-0001");
  EXPECT_TRUE(field(2, "CIDSERI").isEmpty());
  EXPECT_TRUE(field(3, "CIDSERI").isEmpty());  // stopped there
  // The failure leaves by another way than a finished rescan, so everything taken at the start is
  // checked: the busy state, the hourglass, the timer and the hold.
  EXPECT_FALSE(window->Busy());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // hourglass gone
  EXPECT_TRUE(window->TimerNetwork->isActive());
  EXPECT_EQ(window->refreshHolds(), 0);
  // Calls are recorded again.
  call("0318886042");
  EXPECT_EQ(records(), 4u);
}

TEST_F(CommandsTest, CheckGivesRepeatedSerialsSerialsOfTheirOwn) {
  settings("CIDP1=N\r\nSCRON=N\r\n");
  make();
  call("0227775861", "2026.03.05 10:00:00");
  call("01055502468", "2026.03.05 10:01:00");
  call("0318886042", "2026.03.05 10:02:00");
  // An upgrade left the three with one serial.
  for (quint32 r = 1; r <= 3; ++r) {
    // The serials are written behind the window's back, each record locked for its change and
    // committed before it is let go.
    table.cursor().go(r);
    table.cursor().lockRecord();
    table.setText("CIDSNUM", "c260305-100000000-00001");
    table.cursor().commit();
    table.cursor().unlockRecord();
  }
  // A window built now loads the repeated serials instead of those it gave when it recorded the
  // calls.
  make();
  asking->yesNoAnswers = {true};
  asking->whileTold = [this] {
    // The repair is done and told; a call arriving now is recorded.
    call("0311112222", "2026.03.05 10:30:00");
  };
  window->PopUpCheck->trigger();
  // The first record keeps its serial and the other two are changed, hence 2.
  EXPECT_EQ(prompts->texts("ok"), QStringList{QStringLiteral("작업을 완료하였습니다 2")});
  EXPECT_EQ(field(1, "CIDSNUM"), "c260305-100000000-00001");
  // The new serials are the old one with a digit added: ...-00001 becomes ...-000011 and then
  // ...-000012. They differ from the original and from each other.
  EXPECT_EQ(field(2, "CIDSNUM"), "c260305-100000000-000011");
  EXPECT_EQ(field(3, "CIDSNUM"), "c260305-100000000-000012");
  // Three calls and the one that arrived while the result was being told; it must be in the log
  // and in the grid.
  EXPECT_EQ(records(), 4u);
  EXPECT_EQ(rows(), 4);
}

// Follows the hold count through one command inside another, 0 to 1 to 2 and back, then through a
// hook that throws, and last through a command that starts while the timer is stopped.
TEST_F(CommandsTest, RefreshHoldIsCountedAcrossNestedCommandsAndFailures) {
  makeTwoCalls();
  window->show();
  ASSERT_TRUE(window->TimerNetwork->isActive());
  select(0);
  bool innerRan = false;
  // The hook stands for a window opened by the command: while it runs, the command has not ended
  // and its hold is in force.
  window->OnShowCustomer = [&](const QString&, const QString&, const QString&, const QString&, const QString&,
                               const QString&) {
    EXPECT_FALSE(window->TimerNetwork->isActive());
    EXPECT_EQ(window->refreshHolds(), 1);
    EXPECT_GE(RunningWork::count(), 1);
    // A command run inside this one (a register's window opens a consultation).
    window->OnConsultation = [&](const QString&, const QString&, const QString&) {
      EXPECT_EQ(window->refreshHolds(), 2);
      innerRan = true;
      return true;
    };
    // Runs to its end inside the outer hook. A plain on/off switch would start the timer here; the
    // count only falls from 2 to 1.
    window->AdvSmoothButton1FroClick();
    // Its end does not start the re-read under this command.
    EXPECT_FALSE(window->TimerNetwork->isActive());
    EXPECT_EQ(window->refreshHolds(), 1);
    // Nor does the window being shown again meanwhile.
    window->hide();
    // Showing the window normally starts the re-read, as the start of this test relies on.
    window->show();
    EXPECT_FALSE(window->TimerNetwork->isActive());
    return true;
  };
  window->AdvSmoothButton1InfClick();
  EXPECT_TRUE(innerRan);
  EXPECT_TRUE(window->TimerNetwork->isActive());
  EXPECT_EQ(window->refreshHolds(), 0);
  EXPECT_EQ(RunningWork::count(), 0);

  // A hook that fails: told, and everything given back.
  window->OnShowCustomer = [](const QString&, const QString&, const QString&, const QString&, const QString&,
                              const QString&) -> bool { throw std::runtime_error("register failed"); };
  // The exception must not leave the click: it is turned into a message that ends with its text,
  // and the hold is given back as after a success.
  window->AdvSmoothButton1InfClick();
  EXPECT_TRUE(prompts->lastText().endsWith("register failed"));
  EXPECT_TRUE(window->TimerNetwork->isActive());
  EXPECT_EQ(window->refreshHolds(), 0);
  EXPECT_FALSE(window->Busy());

  // A re-read that was not running is not started by a command's end.
  window->hide();
  window->TimerNetwork->stop();
  // The hook set above expects two holds and would fail in a command that runs alone.
  window->OnConsultation = nullptr;
  window->AdvSmoothButton1FroClick();
  // A command's end brings back the state it found, so a timer that was stopped before stays
  // stopped.
  EXPECT_FALSE(window->TimerNetwork->isActive());
}

TEST_F(CommandsTest, ReReadIsHeldWhileTheExportWindowIsOpenAndCallsWait) {
  makeTwoCalls();
  window->show();
  bool inside = false;
  // Queued before the trigger, because trigger() returns only when the export window closes. The
  // check runs in that window's event loop and has to close it itself.
  QTimer::singleShot(0, window.get(), [&] {
    auto* w = window->findChild<QDialog*>();
    ASSERT_NE(w, nullptr);
    inside = true;
    EXPECT_FALSE(window->TimerNetwork->isActive());
    // The call arrives as it would from the device, but neither the log nor the grid may grow
    // while rows are being exported.
    call("0318886042", "2026.03.05 11:00:00");
    EXPECT_EQ(records(), 2u);  // waits: the grid being exported stays as it is
    EXPECT_EQ(rows(), 2);
    w->reject();
  });
  window->PopUpExcel->trigger();
  // Without this, a window that never opened would let the checks above go unrun and unnoticed.
  EXPECT_TRUE(inside);
  EXPECT_EQ(records(), 3u);  // recorded once the export window closed
  EXPECT_EQ(rows(), 3);
  EXPECT_TRUE(window->TimerNetwork->isActive());
}

// Opens three entries of the menu in turn and lets a call arrive in each. In two it is recorded at
// once; in the third it waits until the window closes. Either way there is exactly one more record
// afterwards.
TEST_F(CommandsTest, CallHistoryEntriesHoldTheReReadAndTheBulkDeleteHoldsCalls) {
  makeTwoCalls();
  window->show();
  struct Entry {
    QAction* action;
    bool callsWait;
  } entries[] = {{window->PopUpAll, false}, {window->PopUpSum, false}, {window->PopUpCmp, true}};
  int n = 0;
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.action->objectName().toStdString());
    // trigger() does nothing on a disabled action, so the check comes first.
    ASSERT_TRUE(e.action->isEnabled());
    const quint32 before = records();
    bool inside = false;
    QTimer::singleShot(0, window.get(), [&] {
      auto* dialog = window->findChild<QDialog*>();
      ASSERT_NE(dialog, nullptr);
      inside = true;
      EXPECT_FALSE(window->TimerNetwork->isActive());
      // Holding calls back takes a second hold on top of the command's own, which makes 2 instead
      // of 1.
      EXPECT_EQ(window->refreshHolds(), e.callsWait ? 2 : 1);
      // The counter gives each call a minute of its own, 11:00, 11:01 and 11:02, so no two are
      // alike.
      call("0318886042", QStringLiteral("2026.03.05 11:0%1:00").arg(n++));
      EXPECT_EQ(records(), e.callsWait ? before : before + 1);
      dialog->reject();
    });
    e.action->trigger();
    EXPECT_TRUE(inside);
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(rows(), int(records()));
    EXPECT_TRUE(window->TimerNetwork->isActive());
    EXPECT_EQ(window->refreshHolds(), 0);
  }
}

TEST_F(CommandsTest, MemoPaneStartsEditingOnAKeyAndSavesThroughItsHook) {
  makeTwoCalls("MEMON=Y\r\n");
  QStringList saved;
  // Writes the number and the mode it was given into the memo, so the text shows which customer
  // the pane was loaded for.
  window->OnLoadMemo = [](QPlainTextEdit* memo, const QString& no, const QString& mode) {
    memo->setPlainText(QStringLiteral("메모 ") + no.trimmed() + " " + mode);
  };
  window->OnSaveMemo = [&](QPlainTextEdit* memo, const QString& no, const QString& mode) {
    saved << memo->toPlainText() << no << mode;
  };
  // Goes by way of the other row, because setting the current index to the one it already has
  // reports no change.
  select(1);
  select(0);  // entering the known caller's row loads its memo
  EXPECT_EQ(window->MemoCustomerNumber, "    S-0001");
  EXPECT_EQ(window->PageControlCID->currentWidget(), window->TabSheetMemo);
  EXPECT_TRUE(window->MemoCall->toPlainText().startsWith(QStringLiteral("메모 S-0001 S")));
  // Loading sets the memo's text too, but only a key of the user may count as the start of an
  // edit.
  EXPECT_FALSE(window->SpeedButtonMemoSave->isEnabled());
  QTest::keyClick(window->MemoCall, Qt::Key_A);
  EXPECT_TRUE(window->SpeedButtonMemoSave->isEnabled());
  EXPECT_TRUE(window->SpeedButtonMemoExit->isEnabled());
  // Moving to another row keeps an unsaved edit.
  select(1);
  select(0);
  // Loading the memo again would have replaced the text with the hook's own, which holds no "a".
  EXPECT_TRUE(window->MemoCall->toPlainText().contains("a"));
  window->SpeedButtonMemoSave->click();
  // Number, mode and text of one save make three entries; six would mean that it was saved twice.
  ASSERT_EQ(saved.size(), 3);
  EXPECT_TRUE(saved[0].contains("a"));
  EXPECT_EQ(saved[1], "    S-0001");
  EXPECT_EQ(saved[2], "S");
  EXPECT_FALSE(window->SpeedButtonMemoSave->isEnabled());
}

TEST_F(CommandsTest, DeviceTestWithoutADeviceSaysSo) {
  settings("CIDP1=N\r\nCIDIS=1\r\n");
  make();
  window->AdvSmoothButton1ChkClick();
  // Only the end is compared, since the pane may hold earlier text before this message.
  EXPECT_TRUE(window->MemoCID_L->toPlainText().endsWith(
      QStringLiteral(" 환경설정에서 단말기 종류를 설정하십시오\n 현재 지정된 단말기가 없습니다.")));
}

TEST_F(CommandsTest, CtrlArrowsMoveTheWindow) {
  makeTwoCalls();
  window->move(100, 100);
  QTest::keyClick(window->AdvStringGrid1, Qt::Key_Up, Qt::ControlModifier);
  // Each key press moves the window by 2 pixels: 100 to 98, then back to 100 and on to 102.
  EXPECT_EQ(window->y(), 98);
  QTest::keyClick(window->AdvStringGrid1, Qt::Key_Down, Qt::ControlModifier);
  QTest::keyClick(window->AdvStringGrid1, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(window->y(), 102);
}

// Another workstation appending calls while this one copies (run as a process of its own).
TEST(CallerCommandsProcess, DISABLED_AppendCalls) {
  // The starting test passes its folder in the environment. The DISABLED_ prefix keeps an ordinary
  // run from executing this without one.
  const QString folder = qEnvironmentVariable("QV_CALLER_FOLDER");
  ASSERT_FALSE(folder.isEmpty());
  DataSet log;
  OpenCallLogTable(folder, log, false);
  for (int i = 0; i < 25; ++i) {
    xbase::Cursor& c = log.cursor();
    c.append();
    log.setText("CIDDATE", "2026.03.05");
    log.setText("CIDTIME", "12:00");
    log.setText("CIDTELE", QStringLiteral("031-555-%1").arg(1000 + i));
    log.setText("CIDMODE", "N");
    log.setText("CIDSTAT", "T");
    // The serials other-0 to other-24 are what the starting test looks for, in this order.
    log.setText("CIDSNUM", QStringLiteral("other-%1").arg(i));
    c.commit();
    // Let go after each call, so the copying process gets its turn at the log between two appends.
    c.unlockRecord();
    // Spreads the 25 appends over at least 25 x 15 = 375 ms, so that they mix with the copies made
    // meanwhile.
    QThread::msleep(15);
  }
}

TEST_F(CommandsTest, CopyWhileAnotherProcessAppendsHidesNoneOfItsCalls) {
  makeTwoCalls("BIGON=Y\r\n");
  QStringList shownLive;
  // Set after the two first calls, so the list holds only what is shown from here on.
  window->OnShowBigCaller = [&](const BigCallerRequest& r) { shownLive << r.CallSerial; };
  select(0);
  QProcess child;
  StartOwnTest(child, "CallerCommandsProcess.DISABLED_AppendCalls", {{"QV_CALLER_FOLDER", home.path()}});
  // Without the wait the process could still count as not running, and the loop would end before
  // its first copy.
  ASSERT_TRUE(child.waitForStarted(10000));
  int copies = 0;
  while (child.state() != QProcess::NotRunning) {
    // A copy selects its own new row, so the original is chosen again each time.
    select(0);
    window->AdvSmoothButton1DupClick();
    ++copies;
    QThread::msleep(10);
    // With a re-read only after every third copy, own copies and foreign calls can lie mixed
    // between two of them. The window has to tell them apart one by one, not by the last record it
    // has seen.
    if (copies % 3 == 0) window->TimerNetworkTimer();
    // Lets Qt notice that the child has ended; the loop's condition depends on it.
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
  // Picks up calls appended after the last re-read in the loop.
  window->TimerNetworkTimer();
  // Every call of the other workstation was shown once as a call; no copy was.
  QStringList expected;
  for (int i = 0; i < 25; ++i) expected << QStringLiteral("other-%1").arg(i);
  // Comparing the lists in order catches a missing call, one shown twice and a copy shown as a
  // call.
  EXPECT_EQ(shownLive, expected);
  EXPECT_GT(copies, 0);
  EXPECT_EQ(rows(), int(records()));
}

}  // namespace

// Deletes a record that another process has locked, and lets two calls come in while the delete
// waits. The wait must keep the event loop going: the timers below record, append, look and at
// last release the lock, without which the delete could not end.
TEST_F(CommandsTest, DeleteWaitingForACallAnotherWorkstationHoldsKeepsRecordingAndReReading) {
  makeTwoCalls();
  lockwait::install();
  // Takes the wait handler out again on every way out of the test, also when an ASSERT returns
  // early.
  struct Uninstall {
    ~Uninstall() { lockwait::uninstall(); }
  } uninstall;
  // Faster than the usual 3 seconds: from the foreign call at 350 ms to the look at 900 ms there
  // is time for several re-reads.
  window->TimerNetwork->setInterval(100);
  window->TimerNetwork->start();
  select(1);
  const QString asked = cell(1, 7);
  // The lock byte of record 2, which is the call in row 1 chosen above.
  ByteLockHolder other(home.file("KVCIDT.DBF"), xbase::kRecordLockBase + 2);
  ASSERT_TRUE(other.locked()) << other.error();

  bool recordedDuringWait = false, reReadDuringWait = false, noticeShown = false;
  asking->yesNoAnswers = {true};
  asking->whileAsked = [&] {
    // A call rings while the delete waits: recorded and shown at once.
    QTimer::singleShot(250, [&] {
      call("0318886042", "2026.03.05 10:25:00");
      // Noted in a flag while the wait lasts; after the delete the rows and the waiting state are
      // different.
      recordedDuringWait = lockwait::waiting() && records() == 3u && cell(rows() - 1, 8) == "0318886042";
    });
    // The other workstation records a call: the 3-second re-read (here faster) shows it.
    QTimer::singleShot(350, [&] {
      // A table object of its own on the same folder, so the window learns of this call only by
      // re-reading.
      DataSet ws2;
      OpenCallLogTable(home.path(), ws2, false);
      ws2.cursor().append();
      ws2.setText("CIDDATE", "2026.03.05");
      ws2.setText("CIDTIME", "10:26");
      ws2.setText("CIDDATA", "0319990000");
      ws2.setText("CIDSNUM", "ws2-0001");
      ws2.cursor().commit();
      ws2.cursor().unlockRecord();
    });
    QTimer::singleShot(900, [&] {
      // Two first calls, the one that rang and the foreign one make four rows, the last of them at
      // index 3.
      reReadDuringWait = lockwait::waiting() && rows() == 4 && cell(3, 8) == "0319990000";
      // On the call log, whichever window the call raised, above the windows.
      const QWidget* notice = lockwait::notice();
      noticeShown = notice && notice->isVisible() && window->frameGeometry().contains(notice->geometry()) &&
                    (notice->windowFlags() & Qt::WindowStaysOnTopHint);
      // Comes after the looks above, since the delete goes on as soon as the lock is free.
      other.release();
    });
  };
  window->PopUpCls->trigger();

  EXPECT_TRUE(recordedDuringWait);
  EXPECT_TRUE(reReadDuringWait);
  EXPECT_TRUE(noticeShown);
  EXPECT_FALSE(lockwait::waiting());
  EXPECT_TRUE(deleted(2));  // the asked call, once its holder let go
  EXPECT_EQ(field(2, "CIDSNUM"), asked);
  EXPECT_FALSE(deleted(3));
  EXPECT_FALSE(deleted(4));
  // Four records less the deleted one.
  EXPECT_EQ(rows(), 3);
  EXPECT_TRUE(prompts->texts("ok").isEmpty()) << prompts->lastText().toStdString();
  EXPECT_EQ(window->refreshHolds(), 0);
  // The call was deleted here: nothing says it was deleted elsewhere.
  EXPECT_FALSE(window->currentPane()->toPlainText().contains(QStringLiteral("다른 곳에서")))
      << window->currentPane()->toPlainText().toStdString();
}

TEST_F(CommandsTest, ExcelExportProposesTheCallerFileOfToday) {
  makeTwoCalls();
  // Starts as true, so the false expected below can only come from SaveClick itself.
  bool saved = true;
  QTimer::singleShot(0, window.get(), [&] {
    auto* w = window->findChild<TFormDBF2Excel*>();
    ASSERT_NE(w, nullptr);
    saved = w->SaveClick();  // the save dialog is cancelled by the prompter
    w->reject();
  });
  window->PopUpExcel->trigger();
  EXPECT_FALSE(saved);
  ASSERT_FALSE(prompts->asked.empty());
  // The last question asked is the save dialog, and its proposed path is kept even though it was
  // cancelled.
  const ScriptedPrompter::Asked& asked = prompts->asked.back();
  EXPECT_EQ(asked.kind, "save");
  EXPECT_EQ(QFileInfo(asked.where).fileName(), QStringLiteral("BRIVOK-발신자-26-03-05.xlsx"));
  // The folder's name is compared in capitals, so its spelling on disk does not matter.
  EXPECT_EQ(QFileInfo(asked.where).dir().dirName().toUpper(), QStringLiteral("DOC"));
}
