#include "core/data/RecordSelection.h"

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/IoCounters.h"
#include "tests/core/data/SiteFixture.h"

#include <QSet>

using namespace sitefixture;

namespace {

// A clock whose random numbers are given one by one (then 0).
class ScriptedRandom : public Clock {
 public:
  std::deque<quint32> draws;
  QDateTime now() const override { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); }
  quint32 random(quint32 bound) override {
    quint32 v = draws.empty() ? 0 : draws.front();
    if (!draws.empty()) draws.pop_front();
    return bound ? v % bound : 0;
  }
};

class Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::setProgramFolder(program.path());
    auto c = std::make_unique<ScriptedRandom>();
    clock = c.get();
    appclock::install(std::move(c));
    auto pr = std::make_unique<ScriptedPrompter>();
    prompts = pr.get();
    prompter::install(std::move(pr));
    createTables(data.path());
    OpenSiteTable(data.path(), sites, false, false);
    // Sites 1..6: Seoul for 1-3, Busan for 4-6; old marks "0000" (1) and "0001" (4).
    const QStringList names = {"서울1", "서울2", "서울3", "부산4", "부산5", "부산6"};
    for (int i = 0; i < names.size(); ++i)
      addSite(sites, QString::number(i + 1), names[i], i == 0 ? "0000" : i == 3 ? "0001" : "");
    sites.cursor().setOrder(0);
    sites.cursor().setLockTimeout(200);
  }
  void TearDown() override {
    prompter::install(nullptr);
    appclock::install(nullptr);
    paths::setProgramFolder({});
  }
  std::string cp(const QString& s) { return cp949::encode(s).toStdString(); }
  // Site numbers of the records in view, trimmed.
  QStringList inView() {
    QStringList out;
    for (sites.cursor().first(); !sites.cursor().eof(); sites.cursor().next()) out << sites.trimmed("KVM05");
    return out;
  }
  // Site numbers whose mark holds the code.
  QStringList markedWith(const QString& code) {
    DataSet t;
    OpenSiteTable(data.path(), t, false, false);
    t.cursor().setOrder(0);
    QStringList out;
    for (t.cursor().first(); !t.cursor().eof(); t.cursor().next())
      if (t.trimmed("KVM99") == code) out << t.trimmed("KVM05");
    return out;
  }

  TempDir program, data;
  DataSet sites;
  ScriptedRandom* clock = nullptr;
  ScriptedPrompter* prompts = nullptr;
  QString code;
  int count = 0;
  QString active;
  int inUse = 0;
};

}  // namespace

// A new code is never one that a record already carries, nor the code just used: old
// marks must not count as selected under it.
TEST_F(Selection, NewCodesAvoidCodesRecordsCarry) {
  clock->draws = {0, 0, 0};
  const QString first = NewSelectionCode(sites, "KVM99");
  EXPECT_EQ(first, "0002");  // 0000 and 0001 are carried
  EXPECT_EQ(NewSelectionCode(sites, "KVM99", "0002"), "0003");
  // Every draw lands in the free codes, each equally likely: the n-th free code.
  clock->draws = {9996};
  EXPECT_EQ(NewSelectionCode(sites, "KVM99"), "9998");
  clock->draws = {9997};  // beyond the free codes: wraps within them
  EXPECT_EQ(NewSelectionCode(sites, "KVM99"), "0002");

  // BeginSelection draws a fresh code and shows everything from the last record.
  sites.cursor().setFilter(cp(QStringLiteral("KVM01 = \"서울\"")));
  code = "0002";
  count = 5;
  inUse = 3;
  active = QStringLiteral("KVM01 = \"서울\"");
  clock->draws = {0};
  ASSERT_TRUE(BeginSelection(sites, "KVM99", code, count, inUse));
  EXPECT_EQ(code, "0003");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(inUse, 0);
  EXPECT_EQ(active, QStringLiteral("KVM01 = \"서울\""));  // kept, no longer in force
  EXPECT_TRUE(sites.cursor().filter().empty());
  EXPECT_EQ(sites.cursor().recno(), 6u);
}

TEST_F(Selection, SelectByConditionMarksWhatPassesAndKeepsTheCondition) {
  const QString condition = QStringLiteral("KVM01 = \"부산\" .OR. KVM05 = \"         1\"");
  ASSERT_TRUE(SelectByCondition(sites, "KVM99", condition, code, count, active, inUse));
  EXPECT_EQ(code, "0002");
  EXPECT_EQ(count, 4);
  EXPECT_EQ(inUse, 4);
  EXPECT_EQ(active, condition);
  EXPECT_EQ(markedWith(code), QStringList({"1", "4", "5", "6"}));
  EXPECT_EQ(inView(), QStringList({"1", "4", "5", "6"}));
  EXPECT_EQ(prompts->texts("ok"), QStringList({QStringLiteral("전체 6개중에\r\r4개의 자료가 선택되었습니다.\r")}));
}

TEST_F(Selection, SelectByConditionThatNothingPasses) {
  ASSERT_TRUE(SelectByCondition(sites, "KVM99", QStringLiteral("KVM01 = \"대구\""), code, count, active, inUse));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(inUse, 0);
  EXPECT_TRUE(inView().isEmpty());  // the empty condition stays in force
  EXPECT_EQ(prompts->lastText(), QStringLiteral("전체 6개중에\r\r0개의 자료가 선택되었습니다.\r"));
}

TEST_F(Selection, SelectionStoppedByALockCountsWhatWasWritten) {
  LockHolder holder(data.file("PJS.DBF"), xbase::kRecordLockBase + 5);
  ASSERT_TRUE(holder.locked());
  EXPECT_THROW(SelectByCondition(sites, "KVM99", QStringLiteral("KVM01 = \"부산\""), code, count, active, inUse),
               xbase::Error);
  EXPECT_EQ(count, 1);  // site 4 marked, site 5 locked, site 6 never reached
  EXPECT_EQ(inUse, 1);
  EXPECT_EQ(markedWith(code), QStringList({"4"}));
}

// Under full commit a run of stamps is synced once, not once a record, whether it
// runs to its end or a lock stops it; the table keeps its commit level afterwards.
TEST_F(Selection, StampingAtFullCommitSyncsOnceAndKeepsTheLevel) {
  struct Case {
    const char* what;
    bool lockSite5;
    int marked;
  };
  for (const Case& k : {Case{"to the end", false, 6}, Case{"stopped by a lock", true, 4}}) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<LockHolder> holder;
    if (k.lockSite5) {
      holder = std::make_unique<LockHolder>(data.file("PJS.DBF"), xbase::kRecordLockBase + 5);
      ASSERT_TRUE(holder->locked());
    }
    sites.table().setCommitLevel(xbase::CommitLevel::Full);
    const xbase::IoCounts before = xbase::ioCounts();
    if (k.lockSite5)
      EXPECT_THROW(SelectByCondition(sites, "KVM99", ".T.", code, count, active, inUse), xbase::Error);
    else
      EXPECT_TRUE(SelectByCondition(sites, "KVM99", ".T.", code, count, active, inUse));
    const xbase::IoCounts d = xbase::ioCounts() - before;
    EXPECT_EQ(count, k.marked);
    EXPECT_EQ(markedWith(code).size(), k.marked);
    EXPECT_GE(d.tableSyncs, 1u);  // what was written reached the disk
    EXPECT_LE(d.tableSyncs, 2u);  // not a sync per record
    EXPECT_EQ(sites.table().commitLevel(), xbase::CommitLevel::Full);
    sites.cursor().clearFilter();
  }
}

TEST_F(Selection, BadConditionChangesNothing) {
  code = "0007";
  EXPECT_THROW(SelectByCondition(sites, "KVM99", QStringLiteral("KVM01 = "), code, count, active, inUse), xbase::Error);
  EXPECT_EQ(code, "0007");
  EXPECT_TRUE(markedWith("0002").isEmpty());
}

// The window's condition holds .OR.: joined without parentheses it would show records
// that are not marked.
TEST_F(Selection, FilterSelectedNarrowsAConditionWithOr) {
  active = QStringLiteral("KVM01 = \"서울\" .OR. KVM01 = \"부산\"");
  inUse = 6;
  sites.cursor().setFilter(cp(active));
  code = "0005";
  count = 0;
  sites.cursor().go(2);
  ASSERT_TRUE(ToggleSelection(sites, "KVM99", code, count));  // site 2, moves to 3
  EXPECT_EQ(sites.cursor().recno(), 3u);
  sites.cursor().go(5);
  ASSERT_TRUE(ToggleSelection(sites, "KVM99", code, count));  // site 5
  EXPECT_EQ(count, 2);

  std::uint32_t saved = 0;
  sites.cursor().go(6);
  ASSERT_TRUE(FilterSelected(sites, "KVM99", code, count, active, inUse, saved));
  EXPECT_EQ(saved, 6u);
  EXPECT_EQ(inView(), QStringList({"2", "5"}));
  ASSERT_TRUE(RestoreFilter(sites, active, inUse, saved));
  EXPECT_EQ(sites.cursor().recno(), 6u);
  EXPECT_EQ(inView(), QStringList({"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(QString::fromStdString(sites.cursor().filter()), QString::fromStdString(cp(active)));
}

TEST_F(Selection, FilterSelectedWithNoRecordPassingPutsTheFilterBack) {
  active = QStringLiteral("KVM01 = \"서울\"");
  inUse = 3;
  sites.cursor().setFilter(cp(active));
  code = "0005";
  count = 1;  // the window believes one is marked, but none carries the code
  std::uint32_t saved = 0;
  sites.cursor().go(2);
  ASSERT_TRUE(FilterSelected(sites, "KVM99", code, count, active, inUse, saved));
  EXPECT_EQ(sites.cursor().recno(), 2u);
  EXPECT_EQ(inView(), QStringList({"1", "2", "3"}));

  // A condition no longer in force (after BeginSelection) is not joined.
  sites.cursor().clearFilter();
  sites.cursor().go(4);
  ASSERT_TRUE(ToggleSelection(sites, "KVM99", code, count));
  ASSERT_TRUE(FilterSelected(sites, "KVM99", code, count, active, 0, saved));
  EXPECT_EQ(inView(), QStringList({"4"}));
  EXPECT_EQ(saved, 5u);  // the toggle had moved on to site 5
  ASSERT_TRUE(RestoreFilter(sites, active, 0, saved));
  EXPECT_TRUE(sites.cursor().filter().empty());
  EXPECT_EQ(sites.cursor().recno(), 5u);
}

TEST_F(Selection, ToggleTwiceLeavesTheCountAndMark) {
  code = "0042";
  count = 3;
  sites.cursor().go(3);
  ASSERT_TRUE(ToggleSelection(sites, "KVM99", code, count));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(markedWith(code), QStringList({"3"}));
  EXPECT_EQ(sites.cursor().recno(), 4u);
  sites.cursor().prior();
  ASSERT_TRUE(ToggleSelection(sites, "KVM99", code, count));
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(markedWith(code).isEmpty());

  // An old mark of another code is taken over, not cleared.
  sites.cursor().go(1);  // carries "0000"
  ASSERT_TRUE(ToggleSelection(sites, "KVM99", code, count));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(markedWith(code), QStringList({"1"}));

  // Locked by another workstation: the count stays.
  LockHolder holder(data.file("PJS.DBF"), xbase::kRecordLockBase + 2);
  ASSERT_TRUE(holder.locked());
  sites.cursor().go(2);
  EXPECT_THROW(ToggleSelection(sites, "KVM99", code, count), xbase::Error);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(sites.cursor().recno(), 2u);
}

TEST_F(Selection, ClosedTableChangesNothing) {
  DataSet closed;
  std::uint32_t saved = 7;
  EXPECT_FALSE(SelectByCondition(closed, "KVM99", "KVM01 = 'x'", code, count, active, inUse));
  EXPECT_FALSE(BeginSelection(closed, "KVM99", code, count, inUse));
  EXPECT_FALSE(FilterSelected(closed, "KVM99", code, 1, active, inUse, saved));
  EXPECT_FALSE(RestoreFilter(closed, active, inUse, 1));
  EXPECT_FALSE(ToggleSelection(closed, "KVM99", code, count));
  EXPECT_TRUE(code.isEmpty());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(saved, 7u);
  EXPECT_TRUE(prompts->asked.empty());
}
