// The site and team lists and sort dialogs: the registers' list and sort windows with
// the site and team families - default columns and the yellow sort column, the sort
// dialogs' keys as a table, a site delete whose cascade is stopped by a lock another
// process holds (record kept, finished when repeated), the team delete question, and
// a delete on an empty list.

#include "staffing/registers/PJSiteAll.h"
#include "staffing/search/PJSiteSort.h"

#include "core/ui/DataSetGridModel.h"
#include "staffing/registers/MasterDelete.h"
#include "tests/staffing/registers/SiteTeamFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using sitetest::AddRecord;
using sitetest::Stored;

// Each test starts from three sites and two teams in its own folder and works on the fixture's
// open tables. A list or dialog gets a pointer to such a table, so a test sets an order or filter
// on the cursor, drives the window by calls or keys, and then reads the same cursor to see where
// the window left it. LiveCount goes by the folder instead, to count what is stored.
class SiteTeamLists : public ::testing::Test {
 protected:
  void SetUp() override {
    sitetest::MakeFolder(folder());
    OpenSiteTable(folder(), sites, false, false);
    OpenTeamTable(folder(), teams, false, false);
    // The sites are added as 3, 1, 2 so that the orders differ: by number 1, 2, 3, by name 3, 1, 2
    // and by date 2, 1, 3. A test can therefore tell from the position which order is in force.
    AddRecord(sites, {{"KVM05", Stored("3")}, {"KVM01", QStringLiteral("가나건설")}, {"KVM07", "2026.01.03"}, {"PJS41", "강남"}});
    AddRecord(sites, {{"KVM05", Stored("1")}, {"KVM01", QStringLiteral("다라산업")}, {"KVM07", "2026.01.01"}});
    AddRecord(sites, {{"KVM05", Stored("2")}, {"KVM01", QStringLiteral("마바토건")}, {"KVM07", "2025.12.31"}});
    AddRecord(teams, {{"PJT01", Stored("1")}, {"PJT02", QStringLiteral("일팀")}, {"PJT03", "2026.01.01"}});
    AddRecord(teams, {{"PJT01", Stored("2")}, {"PJT02", QStringLiteral("이팀")}, {"PJT03", "2026.01.02"}});
  }
  QString folder() const { return env.home.path(); }
  // Reads the record the shared cursor stands on, which moves with the list's selected row.
  QString siteNumber() { return sites.text("KVM05").trimmed(); }

  // Declared before the tables, so it is destroyed after them and the folder outlives the open
  // files.
  TestEnvironment env;
  DataSet sites, teams;
};

TEST_F(SiteTeamLists, SiteListShowsTheDefaultColumnsAndTheSortColumn) {
  sites.cursor().setOrder("KVM01");
  sites.cursor().first();
  TFormPJSiteAll list;
  list.SetTable(&sites);
  list.show();
  QCoreApplication::processEvents();
  const QVector<GridColumn> cols = SiteListFamily().columns;
  ASSERT_EQ(cols.size(), 16);
  EXPECT_EQ(cols[0].field, QStringLiteral("KVM05"));
  EXPECT_EQ(cols[15].caption, QStringLiteral("수납구분"));
  EXPECT_EQ(list.model()->markedField(), QStringLiteral("KVM01"));
  // 가나건설 comes first by name, although its site number is 3.
  EXPECT_EQ(list.StaticTextRec->text(), QStringLiteral("1 / 3"));
  EXPECT_EQ(list.model()->text(0, "KVM01"), QStringLiteral("가나건설"));
  // The sort dialog from the list: the table's order changes, the yellow column with it.
  list.GoToRow(2);
  // Rows count from 0, so row 2 is the third by name, 마바토건 with number 2.
  EXPECT_EQ(siteNumber(), QStringLiteral("2"));
  // SortRecords blocks while its dialog is open, so the key press is queued first and runs in the
  // dialog's own event loop. The cast sends no key unless the sort dialog is the active modal
  // window.
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<TFormPJSiteSort*>(QApplication::activeModalWidget())) QTest::keyClicks(d, "1");
  });
  list.SortRecords();
  EXPECT_EQ(sites.cursor().orderName(), "KVM05");
  EXPECT_EQ(list.model()->markedField(), QStringLiteral("KVM05"));
  EXPECT_EQ(siteNumber(), QStringLiteral("2"));  // the same record, in its new place
  // Site 2 was third by name and is second by number.
  EXPECT_EQ(list.StaticTextRec->text(), QStringLiteral("2 / 3"));
  // F9 does nothing.
  QTest::keyClick(list.DBGrid1, Qt::Key_F9);
  EXPECT_TRUE(list.isVisible());
  EXPECT_TRUE(env.prompts->asked.empty());
  QTest::keyClick(list.DBGrid1, Qt::Key_Escape);
  EXPECT_FALSE(list.isVisible());
}

TEST_F(SiteTeamLists, SiteDeleteStoppedByALockElsewhereKeepsTheRecordThenFinishes) {
  std::uint32_t historyRow = 0;
  {
    DataSet history;
    OpenSiteHistoryTable(folder(), history, false, false);
    // The record number is kept because the lock taken further down is on this very row.
    historyRow = AddRecord(history, {{"PJSS01", "260301-090000001"}, {"PJSS02", Stored("2")}});
    AddRecord(history, {{"PJSS01", "260301-090000002"}, {"PJSS02", Stored("3")}});
  }
  sites.cursor().setOrder("KVM05");
  sites.cursor().first();
  sites.cursor().next();
  // The site family, its delete waiting 200 ms for a lock instead of a minute.
  RecordListFamily family = SiteListFamily();
  // Only the delete step is replaced; the question, the message and the refresh remain the list's
  // own work.
  family.deleteRecord = [this](DataSet& t) {
    CascadeOptions o;
    o.dataFolder = folder();
    o.lockTimeoutMs = 200;
    return DeleteMasterRecord(QLatin1Char('S'), t, o);
  };
  TFormRecordList list(family);
  list.SetTable(&sites);
  list.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(siteNumber(), QStringLiteral("2"));

  // The script write-locks one byte, at the record lock base plus the history row's number, and
  // then waits on its standard input, so the lock lasts until the test closes that channel. The
  // flush matters: without it the word would stay in Python's buffer and the test would time out
  // waiting for it.
  const QString script = QString(
      "import fcntl,os,struct,sys\n"
      "fd=os.open(sys.argv[1],os.O_RDWR)\n"
      "fcntl.fcntl(fd,37,struct.pack('hhqqi4x',1,0,%1,1,0))\n"  // F_OFD_SETLK, F_WRLCK
      "print('locked',flush=True)\n"
      "sys.stdin.read()\n").arg(xbase::kRecordLockBase + historyRow);
  QProcess holder;
  holder.start("python3", {"-c", script, env.home.file("PJSS.DBF")});
  // The delete may start only after the script has reported its lock, or it could run through
  // before the lock exists.
  ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();

  env.prompts->yesNoAnswers = {true};
  QTest::keyClick(list.DBGrid1, Qt::Key_F4);
  // First the question, then the notice that the delete did not finish.
  ASSERT_EQ(env.prompts->asked.size(), 2u);
  EXPECT_EQ(env.prompts->asked[0].text,
            QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 현장정보와 관련된 모든 자료가 삭제됩니다"));
  EXPECT_EQ(env.prompts->asked[1].kind, "ok");
  // The site itself must outlast a stopped cascade, since repeating the delete starts from that
  // record.
  EXPECT_EQ(sitetest::LiveCount(OpenSiteTable, folder()), 3);
  EXPECT_EQ(list.model()->rowCount(), 3);
  EXPECT_EQ(siteNumber(), QStringLiteral("2"));

  holder.closeWriteChannel();
  // The lock ends with the process, so the second delete waits for its exit.
  ASSERT_TRUE(holder.waitForFinished(10000));
  env.prompts->asked.clear();
  env.prompts->yesNoAnswers = {true};
  list.DeleteRecord();
  EXPECT_EQ(sitetest::LiveCount(OpenSiteTable, folder()), 2);
  EXPECT_EQ(sitetest::LiveCount(OpenSiteHistoryTable, folder()), 1);  // site 3's row stays
  EXPECT_EQ(list.model()->rowCount(), 2);
  // The cursor goes on to the record after the deleted one, site 3, now second of the remaining 1
  // and 3.
  EXPECT_EQ(siteNumber(), QStringLiteral("3"));
  EXPECT_EQ(list.StaticTextRec->text(), QStringLiteral("2 / 2"));
}

TEST_F(SiteTeamLists, TeamDeleteAsksItsQuestionAndAnEmptyListDeletesNothing) {
  teams.cursor().setOrder("PJT01");
  teams.cursor().first();
  {
    TFormPJTeamAll list;
    list.SetTable(&teams);
    list.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(list.model()->columnCount(), 14);
    env.prompts->yesNoAnswers = {true};
    list.DeleteRecord();
    ASSERT_FALSE(env.prompts->asked.empty());
    EXPECT_EQ(env.prompts->asked[0].text,
              QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 팀장정보와 관련된 모든 자료가 삭제됩니다\r\r"
                             "팀에 소속된 멤버들에 대한 정보는 영향을 미치지 않습니다"));
    EXPECT_EQ(sitetest::LiveCount(OpenTeamTable, folder()), 1);
    EXPECT_EQ(list.StaticTextRec->text(), QStringLiteral("1 / 1"));
  }
  // No team matches, so the list is empty while the table still holds one team. That team would
  // show a delete that ignored the filter.
  teams.cursor().setFilter("PJT01 = \"nobody\"");
  TFormPJTeamAll empty;
  empty.SetTable(&teams);
  empty.show();
  QCoreApplication::processEvents();
  env.prompts->asked.clear();
  QTest::keyClick(empty.DBGrid1, Qt::Key_F4);
  // One message and no yes/no question, as there is nothing to confirm.
  ASSERT_EQ(env.prompts->asked.size(), 1u);
  EXPECT_EQ(env.prompts->asked[0].text, QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
  EXPECT_EQ(sitetest::LiveCount(OpenTeamTable, folder()), 1);
}

// One row of the key table: the starting order, the key, and the item and order expected after it.
// Items count from 1, and 0 means none is selected.
struct SortKey {
  bool site;
  const char* from;  // the table's order when the dialog opens
  int selected;      // the item selected then
  const char* key;
  int item;          // selected afterwards
  const char* tag;   // the table's order afterwards
};

class SiteTeamSortKeys : public SiteTeamLists, public ::testing::WithParamInterface<SortKey> {};

TEST_P(SiteTeamSortKeys, PickAndClose) {
  const SortKey& k = GetParam();
  DataSet& table = k.site ? sites : teams;
  table.cursor().setOrder(k.from);
  // The base class pointer lets one test body check both dialogs.
  std::unique_ptr<TFormRecordSort> dialog;
  if (k.site)
    dialog = std::make_unique<TFormPJSiteSort>(&table);
  else
    dialog = std::make_unique<TFormPJTeamSort>(&table);
  dialog->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->selectedItem(), k.selected);
  QTest::keyClicks(dialog.get(), QString::fromLatin1(k.key));
  EXPECT_EQ(dialog->selectedItem(), k.item) << k.key;
  EXPECT_EQ(table.cursor().orderName(), k.tag) << k.key;
  // The dialog closes with Accepted even for a key that selects nothing.
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// A digit above the last item, or the letter E, picks item 3: "9" from KVM07 ends at KVM01. The
// characters ":" and "@" lie just outside the digits and capital letters; they clear the selection
// to 0 and leave the order alone.
INSTANTIATE_TEST_SUITE_P(
    Lists, SiteTeamSortKeys,
    ::testing::Values(SortKey{true, "KVM01", 3, "1", 1, "KVM05"}, SortKey{true, "KVM01", 3, "2", 2, "KVM07"},
                      SortKey{true, "KVM05", 1, "3", 3, "KVM01"}, SortKey{true, "KVM07", 2, "9", 3, "KVM01"},
                      SortKey{true, "KVM05", 1, "E", 3, "KVM01"}, SortKey{true, "KVM07", 2, ":", 0, "KVM07"},
                      SortKey{false, "PJT01", 1, "3", 3, "PJT03"}, SortKey{false, "PJT01", 1, "7", 3, "PJT03"},
                      SortKey{false, "PJT03", 3, "2", 2, "PJT02"}, SortKey{false, "PJT02", 2, "1", 1, "PJT01"},
                      SortKey{false, "PJT02", 2, "@", 0, "PJT02"}));

// A click changes the table's order while the dialog is still open, so Escape has nothing to take
// back and the new order stays.
TEST_F(SiteTeamLists, SiteSortDialogClickSetsTheOrderAtOnce) {
  sites.cursor().setOrder("KVM01");
  TFormPJSiteSort dialog(&sites);
  dialog.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(dialog.Items.size(), 3);
  EXPECT_EQ(dialog.Items[2]->text(), QStringLiteral("3.상호순"));
  dialog.Items[1]->click();
  EXPECT_EQ(sites.cursor().orderName(), "KVM07");
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(sites.cursor().orderName(), "KVM07");
}

}  // namespace
