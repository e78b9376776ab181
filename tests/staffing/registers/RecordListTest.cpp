// The member list over the register's table: rows and counter, moves, search,
// sort, and the delete with its cascade stopped by a lock another process holds
// (record and memo kept), then repeated. The sort dialog's keys as a table.

#include "staffing/registers/RecordList.h"

#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/ui/DataSetGridModel.h"
#include "staffing/registers/MasterDelete.h"
#include "staffing/search/RecordSort.h"
#include "tests/staffing/registers/StaffingFixture.h"
#include "tests/ByteLockHolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using stafftest::Stored;

// The list gets a pointer to members, the test's own table, so whatever the list does to the
// position or order shows up in members and currentNumber(). The tests rely on that: they act on
// the list and then read the table.
class MemberList : public ::testing::Test {
 protected:
  void SetUp() override {
    stafftest::MakeMemberFolder(folder());
    OpenMemberTable(folder(), members, false);
    family = MemberListFamily();
    // The delete runs the real member cascade, pointed at the test's folder. The 200 ms lock
    // timeout makes a delete that meets a held lock give up quickly instead of stalling the test.
    family.deleteRecord = [this](DataSet& t) {
      CascadeOptions o;
      o.dataFolder = folder();
      o.lockTimeoutMs = 200;
      return DeleteMemberRecord(t, o);
    };
  }
  QString folder() const { return env.home.path(); }
  // Looks the member up through a cursor of its own on the shared table, so that neither the
  // current record nor the order of members changes under an open list. Gives 0 when no member has
  // the number, which the delete tests read as "gone".
  std::uint32_t recnoOf(const char* number) {
    xbase::Cursor c(members.sharedTable());
    c.setOrder("PJP01");
    return c.seek(Stored(number).toStdString(), false) ? c.recno() : 0;
  }
  QString currentNumber() { return members.text("PJP01").trimmed(); }
  // Tests that replace family.sort or family.search do so before calling this, because the list is
  // built from family here. The table is set before the window is shown.
  std::unique_ptr<TFormRecordList> open() {
    auto list = std::make_unique<TFormRecordList>(family);
    list->SetTable(&members);
    list->show();
    QCoreApplication::processEvents();
    return list;
  }

  // Destruction runs in reverse order of declaration: family and members go before env, in whose
  // home folder the table was opened.
  TestEnvironment env;
  DataSet members;
  RecordListFamily family;
};

// The number order is 1, 2, 12, 31, 123, 1234567890, so member 12 stands third and the counter
// must start at 3 / 6.
TEST_F(MemberList, ShowsTheRegistersTableAtItsRecordWithACounter) {
  members.cursor().setOrder("PJP01");
  members.cursor().go(recnoOf("12"));
  auto list = open();
  EXPECT_EQ(list->model()->rowCount(), 6);
  EXPECT_EQ(list->StaticTextRec->text(), QStringLiteral("3 / 6"));
  EXPECT_EQ(list->model()->markedField(), QStringLiteral("PJP01"));
  EXPECT_EQ(list->model()->text(0, "PJP03"), QStringLiteral("홍길동"));

  // Moving in the grid moves the register's table; the counter follows.
  list->GoToRow(5);
  // Rows count from 0 and the counter from 1: row 5 is the sixth member.
  EXPECT_EQ(list->StaticTextRec->text(), QStringLiteral("6 / 6"));
  EXPECT_EQ(currentNumber(), QStringLiteral("1234567890"));
  QTest::keyClick(list->DBGrid1, Qt::Key_Up);
  EXPECT_EQ(list->StaticTextRec->text(), QStringLiteral("5 / 6"));
  EXPECT_EQ(currentNumber(), QStringLiteral("123"));
  list->DBNavigatorMaster.first->click();
  EXPECT_EQ(list->StaticTextRec->text(), QStringLiteral("1 / 6"));
  EXPECT_EQ(currentNumber(), QStringLiteral("1"));

  // Closing leaves the table on the record the list was left on.
  list->GoToRow(3);
  list->BitBtnExit->click();
  // Row 3 is the fourth in number order, member 31. The table was on member 1 before that move, so
  // this also shows that closing does not go back to an earlier record.
  EXPECT_EQ(currentNumber(), QStringLiteral("31"));
  EXPECT_EQ(list->result(), QDialog::Accepted);
}

TEST_F(MemberList, SortsAndSearchesOnTheSameTable) {
  members.cursor().setOrder("PJP01");
  members.cursor().go(recnoOf("12"));
  family.sort = [](QWidget*, DataSet& t) { t.cursor().setOrder("PJP03"); };
  // The search hands back a record number, not a member number, so it is looked up beforehand.
  const std::uint32_t wanted = recnoOf("123");
  family.search = [wanted] { return wanted; };
  auto list = open();
  list->SortRecords();
  EXPECT_EQ(list->model()->markedField(), QStringLiteral("PJP03"));
  // Name order: Smith, 김영희, 김철수, 박민수, 이순신, 홍길동; still on member 12.
  EXPECT_EQ(currentNumber(), QStringLiteral("12"));
  // Member 12 is third in both orders, so the counter alone would not reveal a list that failed to
  // sort; the marked field and the name in row 0 do.
  EXPECT_EQ(list->StaticTextRec->text(), QStringLiteral("3 / 6"));
  EXPECT_EQ(list->model()->text(0, "PJP03"), QStringLiteral("Smith"));
  list->SearchRecord();
  EXPECT_EQ(currentNumber(), QStringLiteral("123"));
  EXPECT_EQ(list->StaticTextRec->text(), QStringLiteral("2 / 6"));
  // F9 does nothing, whatever the right says.
  QTest::keyClick(list->DBGrid1, Qt::Key_F9);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(env.prompts->asked.empty());
}

// Another workstation renames, deletes and adds members while the list is open: the
// navigator's refresh shows the table as it now is, on the record it was on.
TEST_F(MemberList, RefreshShowsAnotherWorkstationsChangesOnTheSameRecord) {
  members.cursor().setOrder("PJP03");
  members.cursor().go(recnoOf("12"));
  auto list = open();
  ASSERT_EQ(list->StaticTextRec->text(), QStringLiteral("3 / 6"));
  // The changes come from a separate process, one run for each change. An ASSERT inside the lambda
  // leaves only the lambda: the test goes on after a failed probe, though it is reported as
  // failed.
  auto other = [this](const QStringList& args) {
    QProcess p;
    p.start(QV_MEMBER_SAVE_PROBE, args);
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  };
  other({"rename", folder(), QString::number(recnoOf("1")), QStringLiteral("가나다")});
  other({"delete", folder(), QString::number(recnoOf("1234567890"))});
  other({"add", folder(), "1"});
  // The new member is appended at the end of the file, so the record count is its record number.
  // The cursor already counts it while the list still holds its old rows.
  const std::uint32_t added = members.cursor().recordCount();
  // Not seen until the list is read again.
  EXPECT_EQ(list->model()->rowCount(), 6);

  list->DBNavigatorMaster.refresh->click();
  // Smith, 가나다, 김영희, 김철수, 동시0 (the new member), 박민수.
  EXPECT_EQ(list->model()->records(),
            (std::vector<std::uint32_t>{recnoOf("2"), recnoOf("1"), recnoOf("123"), recnoOf("12"), added, recnoOf("31")}));
  EXPECT_EQ(list->model()->text(1, "PJP03"), QStringLiteral("가나다"));
  EXPECT_EQ(list->model()->text(4, "PJP03"), QStringLiteral("동시0"));
  EXPECT_EQ(currentNumber(), QStringLiteral("12"));
  // One member deleted and one added leave six. Member 1, renamed from 홍길동 to 가나다, moves from the
  // end to second place and pushes member 12 from third to fourth.
  EXPECT_EQ(list->StaticTextRec->text(), QStringLiteral("4 / 6"));
}

TEST_F(MemberList, DeleteStoppedByALockElsewhereKeepsRecordAndMemoThenFinishesWhenRepeated) {
  const QString memo = MasterMemoPath('P', Stored("12"), folder());
  ASSERT_TRUE(QDir().mkpath(QFileInfo(memo).absolutePath()));
  {
    QFile f(memo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp949::encode(QStringLiteral("지난 주 결근")));
  }
  std::uint32_t historyRow = 0;
  {
    DataSet history;
    OpenMemberHistoryTable(folder(), history, false);
    for (int i = 0; i < 2; ++i) {
      history.cursor().append();
      history.setText("PJPS01", QStringLiteral("260301-0900000%1").arg(i));
      history.setText("PJPS02", Stored("12"));
      // Overwritten on each pass, so it ends as the second of member 12's two history rows, the
      // one locked below.
      historyRow = history.cursor().recno();
      history.cursor().unlockRecord();
    }
    // A row of another member, which the cascade must leave alone; it is the one row counted at
    // the end.
    history.cursor().append();
    history.setText("PJPS01", QStringLiteral("260301-09000009"));
    history.setText("PJPS02", Stored("123"));
    history.cursor().unlockRecord();
  }
  members.cursor().setOrder("PJP01");
  members.cursor().go(recnoOf("12"));
  auto list = open();

  // Locks the byte that stands for the record lock of that history row, so the cascade cannot get
  // the row and runs into its timeout.
  ByteLockHolder holder(env.home.file("PJPS.DBF"), xbase::kRecordLockBase + historyRow);
  ASSERT_TRUE(holder.locked()) << holder.error();

  env.prompts->yesNoAnswers = {true};
  list->BitBtnDel->click();
  // The question comes first, then the message that the delete stopped. The member and the memo
  // must both survive, so that the same delete can be started again from the list.
  ASSERT_EQ(env.prompts->asked.size(), 2u);
  EXPECT_EQ(env.prompts->asked[0].kind, "yesno");
  EXPECT_EQ(env.prompts->asked[0].text,
            QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 멤버정보와 관련된 모든 자료가 삭제됩니다"));
  EXPECT_EQ(env.prompts->asked[1].kind, "ok");
  EXPECT_TRUE(env.prompts->asked[1].text.contains(QStringLiteral("삭제가 중간에 멈췄습니다")));
  EXPECT_TRUE(QFileInfo::exists(memo));
  EXPECT_NE(recnoOf("12"), 0u);
  EXPECT_EQ(list->model()->rowCount(), 6);
  EXPECT_EQ(currentNumber(), QStringLiteral("12"));

  ASSERT_TRUE(holder.release());
  env.prompts->asked.clear();
  env.prompts->yesNoAnswers = {true};
  // F4 takes the same path as the button. With the lock gone only the question is asked; a second
  // prompt would mean the cascade stopped again.
  QTest::keyClick(list->DBGrid1, Qt::Key_F4);
  ASSERT_EQ(env.prompts->asked.size(), 1u) << env.prompts->lastText().toStdString();
  EXPECT_FALSE(QFileInfo::exists(memo));  // a new member 12 starts without this memo
  EXPECT_EQ(recnoOf("12"), 0u);
  EXPECT_NE(recnoOf("123"), 0u);
  EXPECT_EQ(list->model()->rowCount(), 5);
  // The record that followed becomes current.
  EXPECT_EQ(currentNumber(), QStringLiteral("31"));
  EXPECT_EQ(list->StaticTextRec->text(), QStringLiteral("3 / 5"));
  DataSet history;
  OpenMemberHistoryTable(folder(), history, false);
  // Order 0 is record order. Of the three history rows written, the two of member 12 are gone.
  history.cursor().setOrder(0);
  EXPECT_EQ(history.cursor().filteredCount(), 1u);
}

TEST_F(MemberList, ADeclinedQuestionAndAnEmptyListDeleteNothing) {
  members.cursor().go(recnoOf("12"));
  auto list = open();
  env.prompts->yesNoAnswers = {false};
  list->DeleteRecord();
  EXPECT_NE(recnoOf("12"), 0u);
  EXPECT_EQ(list->model()->rowCount(), 6);

  // The filter matches no member, which gives an empty list although the table still has its
  // records.
  members.cursor().setFilter("PJP01 = \"nobody\"");
  auto empty = open();
  EXPECT_EQ(empty->StaticTextRec->text(), QStringLiteral("0 / 0"));
  env.prompts->asked.clear();
  empty->DeleteRecord();
  // One message and no yes/no question: with no current record there is nothing to confirm.
  ASSERT_EQ(env.prompts->asked.size(), 1u);
  EXPECT_EQ(env.prompts->asked[0].kind, "ok");
  EXPECT_EQ(env.prompts->asked[0].text, QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
}

// Calls the cascade directly, without a list, and checks its return value: true after a delete,
// false with a message when the cursor is on no record.
TEST_F(MemberList, TheRoutineDeletesTheCurrentRecordAndNothingAtTheEnd) {
  members.cursor().go(recnoOf("31"));
  CascadeOptions o;
  o.dataFolder = folder();
  ASSERT_TRUE(DeleteMemberRecord(members, o));
  EXPECT_EQ(recnoOf("31"), 0u);
  EXPECT_NE(recnoOf("12"), 0u);
  // At the end of the table there is nothing to delete.
  members.cursor().go(0);
  EXPECT_FALSE(DeleteMemberRecord(members, o));
  EXPECT_EQ(env.prompts->lastText(), QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
}

struct SortKey {
  const char* key;
  int item;          // selected afterwards (0: none)
  const char* tag;   // the table's order afterwards
  bool closes;
};

// Inherits the member fixture, so each key runs against a freshly made folder and table.
class SortKeys : public MemberList, public ::testing::WithParamInterface<SortKey> {};

TEST_P(SortKeys, PickAndClose) {
  const SortKey& k = GetParam();
  // Starts on item 3, so a key that is ignored leaves 3 and PJP04 behind, while one that picks
  // another item changes both.
  members.cursor().setOrder("PJP04");
  TFormPJPartSort dialog(&members);
  dialog.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(dialog.selectedItem(), 3);  // the item of the table's order
  QTest::keyClicks(&dialog, QString::fromLatin1(k.key));
  EXPECT_EQ(dialog.selectedItem(), k.item) << k.key;
  EXPECT_EQ(members.cursor().orderName(), k.tag) << k.key;
  EXPECT_EQ(dialog.isVisible(), !k.closes) << k.key;
  if (k.closes) EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Keys 1 to 6 pick their own item; 7, 9, A and E fall to the last one, item 6. The colon and @
// close the dialog with no item selected and the order unchanged. F and lower-case a do nothing,
// so case matters.
INSTANTIATE_TEST_SUITE_P(Member, SortKeys,
                         ::testing::Values(SortKey{"1", 1, "PJP01", true}, SortKey{"2", 2, "PJP03", true},
                                           SortKey{"3", 3, "PJP04", true}, SortKey{"4", 4, "PJP02", true},
                                           SortKey{"5", 5, "PJP50", true}, SortKey{"6", 6, "PJP51", true},
                                           SortKey{"7", 6, "PJP51", true}, SortKey{"9", 6, "PJP51", true},
                                           SortKey{"A", 6, "PJP51", true}, SortKey{"E", 6, "PJP51", true},
                                           SortKey{":", 0, "PJP04", true}, SortKey{"@", 0, "PJP04", true},
                                           SortKey{"F", 3, "PJP04", false}, SortKey{"a", 3, "PJP04", false}));

TEST_F(MemberList, SortDialogClicksSetTheOrderAtOnceAndEscKeepsIt) {
  members.cursor().setOrder(0);
  TFormPJPartSort dialog(&members);
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.selectedItem(), 0);  // record order: no item
  // Items counts from 0 while selectedItem() counts from 1: Items[3] sets PJP02, the same order as
  // key 4.
  dialog.Items[3]->click();
  EXPECT_EQ(members.cursor().orderName(), "PJP02");
  QTest::keyClick(&dialog, Qt::Key_Escape);
  // Esc ends with Accepted as well, and the order set by the click is not taken back.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(members.cursor().orderName(), "PJP02");
}

}  // namespace
