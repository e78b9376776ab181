// The all-calls list and window, a customer's call history, single delete and the
// re-check deciding on the record as stored, and the Excel export read back.

#include "core/lib/Settings.h"
#include "core/print/DBF2Excel.h"
#include "frontdesk/history/CallHistoryModel.h"
#include "frontdesk/history/KVCallerAll.h"
#include "frontdesk/history/KVTel.h"
#include "tests/frontdesk/history/CallHistoryFixture.h"

#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTableView>

using namespace callhistory;

namespace {

// ---- one customer's calls ---------------------------------------------------------

class CustomerHistoryTest : public CallHistoryTest {
 protected:
  void SetUp() override {
    CallHistoryTest::SetUp();
    // Customer numbers are stored right-aligned in ten characters, so 12 has eight leading blanks
    // and 123 has seven. The first two older calls are written with the later date first, which
    // makes record order differ from the date order the list must show.
    const QString m12 = "        12", m123 = "       123";
    AppendCalls(older, {
                           {"2025.11.02", "10:00", "010-1200-0001", m12, "P", "김십이"},
                           {"2025.11.01", "09:00", "010-1200-0001", m12, "P", "김십이"},
                           {"2025.11.01", "09:30", "010-1230-0001", m123, "P", "박백이십삼"},
                           {"2025.11.03", "09:00", "02-1200-0001", m12, "S", "십이건설"},  // a site with the same number
                           {"2025.11.04", "09:00", "010-9999-0001", "", "N"},
                       });
    AppendCalls(current, {
                             {"2026.03.01", "08:00", "010-1200-0001", m12, "P", "김십이", {}, "B"},
                             {"2026.03.01", "08:05", "010-1230-0001", m123, "P", "박백이십삼"},
                         });
  }
};

// Number and mode together pick the calls. Of the seven stored, 12 with P gives three rows (two
// older, one current), 123 with P gives two and 12 with S gives one. The number may be asked bare,
// padded to the stored form or with stray blanks.
TEST_F(CustomerHistoryTest, MemberTwelveIsNotMemberOneTwentyThreeNorSiteTwelve) {
  CallHistoryModel model(CallHistoryModel::Layout::Customer);
  model.setTables(&older, &current);
  for (const QString number : {QString("12"), QString("        12"), QString(" 12 ")}) {
    model.loadCustomer(number, "P");
    ASSERT_EQ(model.rowCount(), 3) << number.toStdString();
    EXPECT_EQ(model.cell(0, 1), "2025.11.01 09:00");
    EXPECT_EQ(model.cell(1, 1), "2025.11.02 10:00");
    EXPECT_EQ(model.cell(2, 1), "2026.03.01 08:00");  // the current log after the older one
    // In the Customer layout the row number is four characters wide and column 4 holds the name.
    // The AllCalls layout pads the number to six and has the customer number in column 4, so
    // column numbers do not carry over between the layouts.
    EXPECT_EQ(model.cell(0, 0), "   1");
    EXPECT_EQ(model.cell(2, 4), QStringLiteral("김십이"));
    EXPECT_EQ(model.refAt(2).log, CallLogKind::Current);
  }
  // The late call's telephone is yellow.
  EXPECT_EQ(model.data(model.index(2, 2), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
  EXPECT_FALSE(model.data(model.index(1, 2), Qt::BackgroundRole).isValid());

  model.loadCustomer("123", "P");
  EXPECT_EQ(model.rowCount(), 2);
  model.loadCustomer("12", "S");
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.cell(0, 4), QStringLiteral("십이건설"));
  // A number that merely begins another one must find nothing: 1 is a prefix of both 12 and 123.
  model.loadCustomer("1", "P");
  EXPECT_EQ(model.rowCount(), 0);
  // The older log holds a call with an empty number and mode N. Matching a blank number literally
  // would list that unknown caller's call as a customer's history.
  model.loadCustomer("   ", "N");  // a blank number lists nobody's calls
  EXPECT_EQ(model.rowCount(), 0);
}

// Calls linked while the member's number was stored left-aligned by another DBF
// program carry that form; the member's history lists them with the others, in date
// and time order, whichever form the number is asked in.
TEST_F(CustomerHistoryTest, CallsLinkedUnderALeftAlignedNumberAreListed) {
  // The added calls fall between or before the existing ones: 09:10 belongs after 09:00 on the
  // same day, and 07:00 before the 08:00 call recorded earlier. Listing one stored form after the
  // other would give five rows too, but in the wrong order.
  AppendCalls(older, {{"2025.11.01", "09:10", "010-1200-0001", "12        ", "P", "김십이"}});
  AppendCalls(current, {{"2026.03.01", "07:00", "010-1200-0001", "12        ", "P", "김십이"}});
  CallHistoryModel model(CallHistoryModel::Layout::Customer);
  model.setTables(&older, &current);
  for (const QString number : {QString("12"), QString("        12"), QString("12        ")}) {
    SCOPED_TRACE(number.toStdString());
    model.loadCustomer(number, "P");
    ASSERT_EQ(model.rowCount(), 5);
    QStringList when;
    for (int row = 0; row < model.rowCount(); ++row) when << model.cell(row, 1);
    EXPECT_EQ(when, (QStringList{"2025.11.01 09:00", "2025.11.01 09:10", "2025.11.02 10:00", "2026.03.01 07:00",
                                 "2026.03.01 08:00"}));
  }
  model.loadCustomer("123", "P");
  EXPECT_EQ(model.rowCount(), 2) << "member 123 is not member 12";
}

TEST_F(CustomerHistoryTest, HistoryWindowListsAndExports) {
  TFormKVTel w;
  w.HistoryCustomerNumber = "        12";
  w.HistoryMode = "P";
  w.DataFolder = home.path();
  w.show();
  ASSERT_EQ(w.model()->rowCount(), 3);
  EXPECT_EQ(w.AdvStringGrid1->currentIndex().row(), 2);  // the newest call selected
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 수신내역"));

  prompts->yesNoAnswers = {false};  // do not open the workbook
  // The export window: its save key (F6), then closed.
  QString exportName;
  bool saved = false;
  // ExportExcel does not return while its window is open, so the steps that work that window are
  // queued beforehand and run from its event loop. SaveClick writes the workbook, and reject()
  // then closes the window so that ExportExcel can return.
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* x = qobject_cast<TFormDBF2Excel*>(top); x && x->isVisible()) {
        exportName = x->ExportName;
        saved = x->SaveClick();
        x->reject();
      }
  });
  w.ExportExcel();
  EXPECT_EQ(exportName, "KVTEL");
  EXPECT_TRUE(saved);
  // The file name carries the customer number without its padding: "        12" becomes 12.
  const QString file = home.file(QStringLiteral("DOC/BRIVOK-수신내역-12.xlsx"));
  EXPECT_TRUE(QFile::exists(file)) << prompts->texts().join("|").toStdString();
  w.accept();
}

// ---- all calls ---------------------------------------------------------------------

class AllCallsTest : public CallHistoryTest {
 protected:
  std::unique_ptr<TFormKVCallerAll> window;
  QStringList opened;

  // Call this after the test's records are appended, as the list is read at show. OnShowCustomer
  // stands in for the customer window and keeps its six arguments joined by "|", so a test can
  // compare a whole call as one string.
  TFormKVCallerAll& make() {
    window = std::make_unique<TFormKVCallerAll>();
    window->DataFolder = home.path();
    window->OnShowCustomer = [this](const QString& date, const QString& tele, const QString& no, const QString& mode,
                                    const QString& line, const QString& serial) {
      opened << QStringList{date, tele, no, mode, line, serial}.join("|");
      return true;
    };
    window->show();
    return *window;
  }
  void TearDown() override {
    // The window has to go before the base class closes the logs and takes away the prompter, the
    // clock and the program folder. Left to the destructor, it would outlive all of them.
    window.reset();
    CallHistoryTest::TearDown();
  }
};

// Record 1 of the older log has the later date, so it becomes row 1 and its column 13 still says
// 1. Column 12 tells the logs apart, D for the older and T for the current one; a record number
// identifies a call only together with that letter.
TEST_F(AllCallsTest, OlderLogFirstNewestAtTheBottomEveryColumn) {
  AppendCalls(older, {{"2025.01.02", "09:00", "010-1000-0002", "        77", "P", "홍길동"},
                      {"2025.01.01", "09:00", "010-1000-0001"}});
  AppendCalls(current, {{"2026.03.01", "08:00", "010-2000-0001", {}, "N", {}, "c-serial-1", "B"}});
  TFormKVCallerAll& w = make();
  CallHistoryModel* m = w.model();
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->cell(0, 1), "2025.01.01 09:00");
  EXPECT_EQ(m->cell(1, 1), "2025.01.02 09:00");
  EXPECT_EQ(m->cell(2, 1), "2026.03.01 08:00");
  EXPECT_EQ(w.AdvStringGrid1->currentIndex().row(), 2);
  const QStringList row1 = {m->cell(1, 0), m->cell(1, 2), m->cell(1, 4), m->cell(1, 5), m->cell(1, 9),
                            m->cell(1, 11), m->cell(1, 12), m->cell(1, 13)};
  EXPECT_EQ(row1, (QStringList{"     2", "010-1000-0002", "77", QStringLiteral("홍길동"), "P", "T", "D", "1"}));
  EXPECT_EQ(m->cell(2, 8), "c-serial-1");
  EXPECT_EQ(m->cell(2, 10), "B");
  EXPECT_EQ(m->cell(2, 11), "T");  // column "S" shows CIDSTAT of the current log too
  EXPECT_EQ(m->cell(2, 12), "T");
  EXPECT_EQ(m->cell(2, 13), "1");
  // Colours: a late call is yellow in columns 0 and 2; others grey and white/grey.
  auto bg = [m](int r, int c) { return m->data(m->index(r, c), Qt::BackgroundRole).value<QBrush>().color(); };
  EXPECT_EQ(bg(2, 0), QColor(Qt::yellow));
  EXPECT_EQ(bg(2, 2), QColor(Qt::yellow));
  EXPECT_EQ(bg(0, 0), QColor(235, 235, 235));
  EXPECT_EQ(bg(0, 2), QColor(Qt::white));
  EXPECT_EQ(bg(1, 2), QColor(235, 235, 235));
}

TEST_F(AllCallsTest, EveryCallReachableBeyondTwoHundredThousandOlderCalls) {
  constexpr int kOlder = 200100;
  // The fixture already made an empty older log. It is closed and its table, memo and index files
  // are removed, so the log is built anew and the opener has to make the tags over the full set of
  // records.
  older.close();
  QFile::remove(home.file("KVCID.DBF"));
  QFile::remove(home.file("KVCID.DBT"));
  QFile::remove(home.file("KVCID.NSX"));
  {
    // The records are written through a bare cursor, without the opener. The enclosing block ends
    // the cursor and the table before the log is opened again below.
    auto t = xbase::Table::create(QFile::encodeName(home.file("KVCID.DBF")).toStdString(),
                                  catalog::oldCallLogTable().fields);
    xbase::Cursor c(t);
    char date[16], time[8], serial[16];
    for (int i = 0; i < kOlder; ++i) {
      c.append();
      // The date steps every 100 calls and the day wraps at 28. Call 0 is 2016.01.01 00:00, call
      // 2800 is back on 2016.01.01 at 22:40, and the last, 200099, is 2021.07.13 22:59. Record
      // order is thus not date order, and the list has to follow the tag.
      std::snprintf(date, sizeof date, "%04d.%02d.%02d", 2016 + i / 36000, 1 + i / 3000 % 12, 1 + i / 100 % 28);
      std::snprintf(time, sizeof time, "%02d:%02d", i / 60 % 24, i % 60);
      std::snprintf(serial, sizeof serial, "o%09d", i);
      c.setString("CIDDATE", date);
      c.setString("CIDTIME", time);
      c.setString("CIDSNUM", serial);
      c.unlockRecord();
    }
  }
  OpenOldCallLogTable(home.path(), older, false);
  // The later call is recorded first, so the two current rows come out right only if this log too
  // is listed by date.
  AppendCalls(current, {{"2026.03.01", "08:00", {}, {}, "N", {}, "newest"}, {"2026.02.01", "08:00", {}, {}, "N", {}, "current-first"}});

  CallHistoryModel model(CallHistoryModel::Layout::AllCalls);
  model.setTables(&older, &current);
  model.loadAll();
  ASSERT_EQ(model.rowCount(), kOlder + 2);  // every call a row at once
  EXPECT_EQ(model.cell(model.rowCount() - 1, 8), "newest");
  EXPECT_EQ(model.cell(model.rowCount() - 2, 8), "current-first");
  EXPECT_EQ(model.cell(model.rowCount() - 3, 12), "D");
  // The oldest call first, every older call in date order, then the current log.
  EXPECT_EQ(model.cell(0, 1), "2016.01.01 00:00");
  EXPECT_EQ(model.cell(0, 12), "D");
  QString previous;
  QSet<quint32> seen;
  for (int row = 0; row < kOlder; ++row) {
    const CallRef ref = model.refAt(row);
    ASSERT_EQ(ref.log, CallLogKind::Older);
    // The place of each older row is looked up, but a record's text is read just for every 997th
    // row and the last one, 202 rows in all. Dates and times are zero-padded, so comparing them as
    // text compares them in time.
    seen.insert(ref.recno);
    if (row % 997 == 0 || row == kOlder - 1) {
      const QString at = model.cell(row, 1);
      EXPECT_LE(previous, at) << row;
      previous = at;
    }
  }
  // As many different record numbers as rows means that no older call is listed twice and, with
  // the row count checked above, that none is left out.
  EXPECT_EQ(seen.size(), kOlder);
  EXPECT_EQ(model.cell(kOlder, 8), "current-first");
  EXPECT_EQ(model.cell(kOlder + 1, 0), QString::number(kOlder + 2).rightJustified(6));
}

TEST_F(AllCallsTest, OneCtrlHomeOrOneDragToTheTopReachesTheOldestCall) {
  QList<TestCall> calls;
  // Months run down from 12 to 3 and days from 28 to 1 as i grows. The oldest call is i = 475:
  // month 12 - 9 = 3, day 28 - 27 = 1, hour 475 % 24 = 19. The loop below works this out again
  // from the data, starting from "9999", which sorts after all the dates.
  for (int i = 0; i < 500; ++i)
    calls.append({QString("2025.%1.%2").arg(12 - i / 50, 2, 10, QLatin1Char('0')).arg(28 - i % 28, 2, 10, QLatin1Char('0')),
                  QString("%1:00").arg(i % 24, 2, 10, QLatin1Char('0')), {}, {}, "N", {}, QString("old-%1").arg(i)});
  AppendCalls(older, calls);
  AppendCalls(current, {{"2026.03.01", "08:00", {}, {}, "N", {}, "newest"}});
  QString oldest = "9999";
  for (const TestCall& c : calls) oldest = std::min(oldest, c.date + " " + c.time);
  ASSERT_EQ(oldest, "2025.03.01 19:00");  // written in neither record nor date order
  TFormKVCallerAll& w = make();
  CallHistoryModel* m = w.model();
  ASSERT_EQ(m->rowCount(), 501);
  ASSERT_EQ(w.AdvStringGrid1->currentIndex().row(), 500);
  EXPECT_EQ(m->cell(500, 8), "newest");
  EXPECT_EQ(m->cell(500, 0), "   501");
  // The scroll bar stands for every row.
  QScrollBar* bar = w.AdvStringGrid1->verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());
  // The bar counts rows, and its maximum is the row count less the rows that fit in the view. A
  // maximum of at least 461 leaves room for up to 40 visible rows and still shows that the whole
  // list is covered.
  EXPECT_GE(bar->maximum(), 501 - 40);

  QTest::keyClick(w.AdvStringGrid1, Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(w.AdvStringGrid1->currentIndex().row(), 0);
  EXPECT_EQ(m->cell(0, 1), oldest);
  EXPECT_EQ(m->cell(0, 0), "     1");
  EXPECT_EQ(m->rowCount(), 501);

  // Going back to the end first makes the scroll bar start from the bottom, so the jump to the top
  // is its own work and not left over from Ctrl+Home.
  QTest::keyClick(w.AdvStringGrid1, Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(w.AdvStringGrid1->currentIndex().row(), 500);
  bar->setValue(bar->minimum());  // the scroll bar dragged to the top
  QCoreApplication::processEvents();
  EXPECT_EQ(w.AdvStringGrid1->rowAt(0), 0);
  EXPECT_EQ(m->cell(w.AdvStringGrid1->rowAt(0), 1), oldest);
  EXPECT_EQ(m->rowCount(), 501);
}

// A prompter whose Yes/No box lets something happen while it is open.
struct MeanwhilePrompter : ScriptedPrompter {
  std::function<void()> whileAsking;
  bool messageYesNo(const QString& text) override {
    // The action runs before the answer is given, as if another workstation acted while the box is
    // open. exchange empties whileAsking before the call, so the action runs once and a later
    // question does not repeat it.
    if (auto f = std::exchange(whileAsking, nullptr)) f();
    return ScriptedPrompter::messageYesNo(text);
  }
};

TEST_F(AllCallsTest, DeleteAsksWithTheStoredCallAndMarksTheRowRed) {
  AppendCalls(current, {{"2026.03.01", "08:00", "010-2000-0001", "        77", "P", QStringLiteral("홍길동")},
                        {"2026.03.02", "08:00", "010-2000-0002"}});
  TFormKVCallerAll& w = make();
  w.selectRow(0);
  // One Yes is scripted. The question must show the call's stored fields with the customer number
  // trimmed to 77. After the deletion the row keeps its place and turns red, so the numbers of the
  // rows below do not shift under the user.
  prompts->yesNoAnswers = {true};
  w.DeleteCallClick();
  ASSERT_EQ(prompts->texts("yesno").size(), 1);
  EXPECT_EQ(prompts->texts("yesno")[0],
            QStringLiteral("확실히 자료를 삭제하겠습니까 ?\r\n\r\n수신일자: 2026.03.01\r\n수신시간: 08:00\r\n전화번호: "
                           "010-2000-0001\r\n고객번호: 77\r\n고객성명: 홍길동\r\n\r\n"));
  EXPECT_TRUE(at(current, 1).deleted);
  EXPECT_EQ(w.model()->rowCount(), 2);  // the row stays
  EXPECT_TRUE(w.model()->rowDeleted(0));
  auto fg = [&](int c) { return w.model()->data(w.model()->index(0, c), Qt::ForegroundRole).value<QBrush>().color(); };
  EXPECT_EQ(fg(0), QColor(Qt::red));
  EXPECT_EQ(fg(2), QColor(Qt::red));
  // Again on the deleted row: told, not asked.
  w.DeleteCallClick();
  // The count of Yes/No questions is still one: the second click ends in a plain message, without
  // offering to delete again.
  EXPECT_EQ(prompts->texts("yesno").size(), 1);
  EXPECT_EQ(prompts->lastText(), QStringLiteral("이미 삭제된 자료입니다."));
}

TEST_F(AllCallsTest, ACallDeletedMeanwhileIsReportedNotDeletedAgain) {
  AppendCalls(current, {{"2026.03.01", "08:00", "010-2000-0001"}});
  auto p = std::make_unique<MeanwhilePrompter>();
  MeanwhilePrompter* meanwhile = p.get();
  // The new prompter takes the place of the fixture's, so prompts is pointed at it as well; both
  // names then refer to the prompter in use. It is installed before the window is made.
  prompts = p.get();
  prompter::install(std::move(p));
  TFormKVCallerAll& w = make();
  w.selectRow(0);
  meanwhile->yesNoAnswers = {true};
  meanwhile->whileAsking = [this] {
    // A second opening of the same log plays the other workstation. It deletes record 1 after the
    // window has shown its question and before the Yes arrives, so the window has to look at the
    // record again before it deletes.
    DataSet other;
    OpenCallLogTable(home.path(), other, false);
    ASSERT_EQ(DeleteCallRecord(other, 1).outcome, CallDeleteResult::Outcome::Deleted);
  };
  w.DeleteCallClick();
  EXPECT_EQ(meanwhile->lastText(), QStringLiteral("다른 곳에서 이미 삭제된 자료입니다."));
  EXPECT_TRUE(w.model()->rowDeleted(0));
  // The two remaining outcomes, straight from the function: record 1 is there but already deleted,
  // while record 99 lies beyond the end of a log with one record.
  EXPECT_EQ(DeleteCallRecord(current, 1).outcome, CallDeleteResult::Outcome::AlreadyDeleted);
  EXPECT_EQ(DeleteCallRecord(current, 99).outcome, CallDeleteResult::Outcome::Missing);
}

TEST_F(AllCallsTest, ALockedCallIsNotDeletedAndTheEngineSaysWhy) {
  AppendCalls(current, {{"2026.03.01", "08:00", "010-2000-0001"}});
  DataSet other;
  OpenCallLogTable(home.path(), other, false);
  other.cursor().go(1);
  other.cursor().lockRecord();
  // The lock is held by the other opening for the whole attempt, so waiting cannot succeed. The
  // timeout set here bounds how long the attempt waits before it returns Failed with the engine's
  // own message.
  current.cursor().setLockTimeout(100);
  const CallDeleteResult r = DeleteCallRecord(current, 1);
  EXPECT_EQ(r.outcome, CallDeleteResult::Outcome::Failed);
  EXPECT_EQ(r.error, QString::fromUtf8(xbase::kLockFailureMessage));
  other.cursor().unlockRecord();
  EXPECT_FALSE(at(current, 1).deleted);
}

// Four calls cover the cases: one whose caller is now known, one linked by someone else during its
// lookup, one that already has a customer, and one nobody knows. The list spans both logs, so the
// re-check has to write to the log each row came from.
TEST_F(AllCallsTest, RecheckLinksUnknownCallersButNotOnesLinkedMeanwhile) {
  AppendCalls(older, {{"2025.05.01", "08:00", "010-3000-0001", {}, "N"}});       // found now
  AppendCalls(current, {{"2026.03.01", "08:00", "010-3000-0002", {}, "N"},        // linked meanwhile
                        {"2026.03.01", "09:00", "010-3000-0003", "        55", "T", QStringLiteral("오오팀")},
                        {"2026.03.01", "10:00", "010-3000-0004", {}, "N"}});      // nobody
  TFormKVCallerAll& w = make();
  QStringList asked;
  w.OnLookupCaller = [&](const QString& number, const QString& option, TCallerData& c) {
    asked << number + "/" + option;
    if (number == "01030000001") {
      c.CustomerNo = "        12";
      c.CustomerName = QStringLiteral("김십이");
      c.Address1 = QStringLiteral("서울 중구 ");
      c.Address2 = QStringLiteral(" 세종대로 1");
      c.InfoText = QStringLiteral(" 회원번호 : 12");
      c.Mode = "P";
    } else if (number == "01030000002") {
      // Another workstation links the call while the lookup runs.
      DataSet other;
      OpenCallLogTable(home.path(), other, false);
      other.cursor().go(1);
      other.cursor().lockRecord();
      other.setText("CIDSERI", "        99");
      other.setText("CIDMODE", "S");
      other.cursor().unlockRecord();
      c.CustomerNo = "        13";
      c.Mode = "P";
    } else {
      c.Mode = "N";
    }
  };
  w.AreaCodeOption = "Y";
  w.selectRow(0);
  prompts->yesNoAnswers = {true};
  w.RecheckCustomers();
  // The lookups follow the row order, older log first, and receive the telephone as digits with
  // the AreaCodeOption beside it. 010-3000-0003 is absent because that call already has customer
  // 55.
  EXPECT_EQ(asked, (QStringList{"01030000001/Y", "01030000002/Y", "01030000004/Y"}));
  // Three lookups ran but one record counts as updated: the second was linked elsewhere in the
  // meantime and the third found nobody.
  EXPECT_EQ(prompts->lastText(), QStringLiteral("1건의 자료가 갱신되었습니다."));
  const CallRecordText found = at(older, 1);
  EXPECT_EQ(found.seri, "12");
  EXPECT_EQ(found.name, QStringLiteral("김십이"));
  // The two address parts bring a blank each where they meet, and the stored address has a single
  // one there. The memo keeps its leading blank.
  EXPECT_EQ(found.addr, QStringLiteral("서울 중구 세종대로 1"));
  EXPECT_EQ(found.mode, "P");
  EXPECT_EQ(found.memo, QStringLiteral(" 회원번호 : 12"));
  EXPECT_EQ(w.model()->cell(0, 4), "12");  // the row shows it
  EXPECT_EQ(at(current, 1).seri, "99");    // the other workstation's link stands
  EXPECT_EQ(at(current, 1).mode, "S");
  EXPECT_TRUE(at(current, 3).seri.isEmpty());
}

TEST_F(AllCallsTest, OpenRecordUsesTheCallAsStoredNow) {
  AppendCalls(current, {{"2026.03.01", "08:00", "010-2000-0001", {}, "N", {}, "c-1"}});
  TFormKVCallerAll& w = make();
  w.selectRow(0);
  w.ShowCustomerClick();  // no customer number: nothing
  EXPECT_TRUE(opened.isEmpty());
  // A site was saved for the call on another workstation since the list was read.
  DataSet other;
  OpenCallLogTable(home.path(), other, false);
  other.cursor().go(1);
  other.cursor().lockRecord();
  // The number is stored as a bare "7", yet the callback gets it right-aligned in ten characters,
  // the form customer numbers have in the other records. The list was read before this change, so
  // the values passed on must come from the record and not from the row.
  other.setText("CIDSERI", "7");
  other.setText("CIDMODE", "S");
  other.cursor().unlockRecord();
  w.ShowCustomerClick();
  EXPECT_EQ(opened, QStringList{"2026.03.01|010-2000-0001|         7|S|LINE1|c-1"});
  // A double click does the same.
  emit w.AdvStringGrid1->doubleClicked(w.model()->index(0, 3));
  EXPECT_EQ(opened.size(), 2);
}

TEST_F(AllCallsTest, BulkDeleteReloadsAndKeepsTheRowActedOn) {
  AppendCalls(older, {{"2025.01.01", "08:00"}, {"2025.01.02", "08:00"}, {"2025.01.03", "08:00", {}, {}, "N", {}, "keep"}});
  TFormKVCallerAll& w = make();
  w.selectRow(2);
  // Stands in for the bulk-delete window and removes record 1 through an opening of its own,
  // behind the list's back. After the reload the call "keep" has moved from row 2 to row 1, so the
  // selection must follow the call and not the row number.
  w.RunBulkDelete = [this] {
    DataSet t;
    OpenOldCallLogTable(home.path(), t, false);
    DeleteCallRecord(t, 1);
  };
  w.BulkDeleteClick();
  ASSERT_EQ(w.model()->rowCount(), 2);
  EXPECT_EQ(w.model()->cell(w.selectedRow(), 8), "keep");
}

TEST_F(AllCallsTest, AMissingOlderLogIsToldAndTheCurrentCallsShown) {
  // The window opens the logs for itself, so closing the fixture's handle and removing the file is
  // enough to make that fail. One missing log costs a message, not the list.
  older.close();
  QFile::remove(home.file("KVCID.DBF"));
  AppendCalls(current, {{"2026.03.01", "08:00"}});
  TFormKVCallerAll& w = make();
  EXPECT_TRUE(prompts->lastText().contains("KVCID.DBF")) << prompts->lastText().toStdString();
  EXPECT_EQ(w.model()->rowCount(), 1);
}

TEST_F(AllCallsTest, RightsGateDeleteAndExcel) {
  // The rights files must exist before make() shows the window. With DEL and PRT both N the two
  // delete buttons and the Excel button are off, while the re-check button stays usable.
  home.write("LOG/KVUSER.INI", "[PASS]\r\nPassNoUse=N\r\n");
  home.write("LOG/KVSTRING.INI", "[PASS]\r\nDEL=N\r\nPRT=N\r\n");
  TFormKVCallerAll& w = make();
  EXPECT_FALSE(w.BitBtnDelete->isEnabled());
  EXPECT_FALSE(w.BitBtnComp->isEnabled());
  EXPECT_FALSE(w.BitBtnExcel->isEnabled());
  EXPECT_TRUE(w.BitBtnScan->isEnabled());
}

TEST_F(AllCallsTest, ExportWritesEveryCallAndOpenpyxlReadsItBack) {
  QList<TestCall> calls;
  for (int i = 0; i < 450; ++i)
    calls.append({QString("2025.%1.%2").arg(1 + i / 40, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                  "09:00", QString("010-4%1").arg(i, 7, 10, QLatin1Char('0'))});
  // Calls 0 and 28 both fall on 2025.01.01 at 09:00. The first data row is expected to be
  // 010-40000000, call 0, so calls of equal date and time keep the order they were recorded in.
  AppendCalls(older, calls);
  AppendCalls(current, {{"2026.03.01", "08:00", "02-777-0001", "        12", "P", QStringLiteral("김십이")}});
  TFormKVCallerAll& w = make();
  ASSERT_EQ(w.model()->rowCount(), 451);  // every call is a row at once
  const QString file = home.file("DOC/CID-26-03-05.xlsx");
  // The scripted file answer takes the place of the save dialog, and the No answers the question
  // whether to open the finished workbook, so no other program is started.
  prompts->fileAnswers = {file};
  prompts->yesNoAnswers = {false};
  w.ExportExcel();
  ASSERT_TRUE(QFile::exists(file)) << prompts->texts().join("|").toStdString();
  EXPECT_EQ(prompts->texts("yesno").last(),
            QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + file + QStringLiteral(" 엑셀파일을 지금 열어보겠습니끼 ?"));

  QProcess py;
  // The workbook is read by openpyxl, a reader independent of the code that wrote it. The script
  // prints the active sheet as JSON and turns empty cells into '', so every cell can be compared
  // as a string.
  py.start("/usr/bin/python3", {"-c",
                       "import json,sys,openpyxl\n"
                       "ws=openpyxl.load_workbook(sys.argv[1],read_only=True).active\n"
                       "print(json.dumps([[c if c is not None else '' for c in r] for r in ws.iter_rows(values_only=True)]))\n",
                       file});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
  // One header row and 451 calls make 452, so rows[451] below is the last call, the one from the
  // current log.
  ASSERT_EQ(rows.size(), 452);
  QStringList header;
  for (const auto& v : rows[0].toArray()) header << v.toString();
  EXPECT_EQ(header, (QStringList{QStringLiteral("순번"), QStringLiteral("수신일시"), QStringLiteral("전화번호"),
                                 QStringLiteral("회선구분"), QStringLiteral("고객번호"), QStringLiteral("고객명"),
                                 QStringLiteral("비고"), QStringLiteral("수신정보"), QStringLiteral("일련번호"), "C", "B",
                                 "S", "T", QStringLiteral("자료위치")}));
  const QJsonArray first = rows[1].toArray();
  // toString() gives an empty string for a JSON number, so this also shows that the row number is
  // written as text, and without the padding it has in the grid.
  EXPECT_EQ(first[0].toString(), "1");
  EXPECT_EQ(first[1].toString(), "2025.01.01 09:00");
  EXPECT_EQ(first[2].toString(), "010-40000000");
  EXPECT_EQ(first[12].toString(), "D");
  const QJsonArray last = rows[451].toArray();
  EXPECT_EQ(last[2].toString(), "02-777-0001");
  EXPECT_EQ(last[4].toString(), "12");
  EXPECT_EQ(last[5].toString(), QStringLiteral("김십이"));
  EXPECT_EQ(last[12].toString(), "T");
}

TEST_F(AllCallsTest, AnExportThatCannotBeWrittenIsToldAndLeavesWhatWasThere) {
  AppendCalls(current, {{"2026.03.01", "08:00"}});
  TFormKVCallerAll& w = make();
  // The name chosen is taken by a folder holding a file: the finished workbook
  // cannot be put in its place.
  const QString file = home.file("DOC/CID-26-03-05.xlsx");
  // Writing a file below that path makes the chosen name a folder that is not empty, which a
  // finished file cannot replace. The failure thus comes at the last step, when the workbook
  // itself is already written.
  home.write("DOC/CID-26-03-05.xlsx/inside.txt", "before");
  prompts->fileAnswers = {file};
  w.ExportExcel();
  EXPECT_EQ(prompts->lastText(), QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다."));
  EXPECT_EQ(home.read("DOC/CID-26-03-05.xlsx/inside.txt"), QByteArray("before"));
  // The folder that took the name is not counted, since the filter lists files alone. A temporary
  // workbook left beside it would be, even a hidden one.
  EXPECT_EQ(QDir(home.file("DOC")).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no temporary file is left";
}

}  // namespace
