/*
 * Tests the cascade that removes what belongs to a deleted member, site or team: history,
 * documents, anniversaries with their planner lines, and the picture. Each fixture test runs in
 * its own temporary data folder, with a frozen clock and a scripted prompter, and plants rows of
 * number 12 beside rows of number 123 that have to survive. The tests run a cascade and then
 * reopen the tables with cursors of their own to count what is left. Later tests hold a lock on a
 * row to show where a cascade stops and that running it again finishes the work.
 */
#include "staffing/registers/CascadeDelete.h"

#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/data/YearPlanner.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "staffing/attachments/AnniversaryPlanner.h"
#include "tests/TempDir.h"
#include "tests/ByteLockHolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Opener = std::function<void(const QString&, DataSet&, bool, bool)>;
using Row = std::vector<std::pair<const char*, QString>>;

// Numbers are stored right-aligned in ten characters: eight blanks and 12 here. Document and
// anniversary keys put the kind letter P, S or T in front, which makes eleven.
const QString kTwelve = "        12";
const QString kOneTwoThree = "       123";

class Cascade : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::setProgramFolder(program.path());
    // The year 2026 has to agree with the one written into anniversary() and with the planner
    // dates the tests look up.
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 0))));
    auto p = std::make_unique<ScriptedPrompter>();
    // Ownership moves into install(), so the fixture keeps a plain pointer to script and read the
    // prompts. It is for use only until TearDown takes the prompter out.
    prompts = p.get();
    prompter::install(std::move(p));
    // These tables start empty, with the fields of the catalog. Planner tables are not in the
    // list: they come into being when the fixture posts planner lines.
    for (const char* name : {"PJPS.DBF", "PJSS.DBF", "KVDOC.DBF", "KVMS.DBF", "KVEVENT.DBF", "PJH.DBF", "PJG.DBF"}) {
      const auto* entry = catalog::findTable(name);
      ASSERT_NE(entry, nullptr);
      xbase::Table::create(data.file(name).toStdString(), entry->def.fields);
    }
    options.dataFolder = data.path();
    fillFixture();
  }
  // Prompter, clock and program folder are shared by the whole process, so they are put back here
  // lest the next test inherits them.
  void TearDown() override {
    prompter::install(nullptr);
    appclock::install(nullptr);
    paths::setProgramFolder({});
  }

  // Opens the table anew for each row and unlocks the row before the commit, so that no lock of
  // the fixture is left for the cascade to run into.
  void append(const Opener& open, const Row& row) {
    DataSet t;
    open(data.path(), t, false, false);
    t.cursor().append();
    for (const auto& [field, value] : row) t.setText(field, value);
    t.cursor().unlockRecord();
    t.cursor().commit();
  }
  // Live rows whose field equals value.
  int count(const Opener& open, const char* field, const QString& value) {
    DataSet t;
    open(data.path(), t, false, false);
    // Order 0 walks the table in record order, so the count does not depend on an index.
    t.cursor().setOrder(0);
    int n = 0;
    for (t.cursor().first(); !t.cursor().eof(); t.cursor().next())
      if (t.text(field) == value) ++n;
    return n;
  }
  int liveRows(const Opener& open) {
    DataSet t;
    open(data.path(), t, false, false);
    t.cursor().setOrder(0);
    return static_cast<int>(t.cursor().filteredCount());
  }
  // The first four characters of the date choose the year's table, so 2026.04.01 is sought in the
  // planner of 2026. A day without a row gives an empty text, which a "does not contain" check
  // also accepts.
  QString plannerMemo(const QString& date) {
    DataSet planner;
    OpenYearPlannerTable(data.path(), planner, false, false, date.left(4).toInt());
    planner.cursor().setOrder("DATE");
    if (!planner.cursor().seek(date.toStdString(), false)) return QString();
    const std::string m = planner.cursor().getMemo("MEMO1");
    return cp949::decode(QByteArray(m.data(), static_cast<qsizetype>(m.size())));
  }

  // Writes the anniversary row and the planner lines that go with it. The key carries the kind
  // letter, and KVMS00 gets the number without it.
  void anniversary(const QString& key, const QString& date, const QString& content, const QString& name,
                   const QString& yearly = "Y") {
    append(OpenAnniversaryTable, {{"KVMS00", key.mid(1)}, {"KVMS01", key}, {"KVMS02", date},
                                  {"KVMS03", QStringLiteral("양")}, {"KVMS04", content}, {"KVMS05", yearly},
                                  {"KVMS06", name}});
    PostPlannerLine("A", date, content, "", name, QStringLiteral("양"), data.path());
    // Keeps month and day and swaps the year: 1998.04.01 becomes 2026.04.01.
    const QString thisYear = "2026" + date.mid(4);
    // A date already in 2026 would get the same line twice, and one that is not yearly belongs to
    // its own day alone.
    if (thisYear != date && yearly == "Y")
      PostPlannerLine("A", thisYear, content, "", name, QStringLiteral("양"), data.path());
  }

  // Rows that must go (number 12 of each kind) next to rows that must stay.
  void fillFixture() {
    // Leaves two rows of 12 and one of 123 in each history table, three in all.
    for (const QString& n : {kTwelve, kTwelve, kOneTwoThree}) {
      append(OpenMemberHistoryTable, {{"PJPS01", "2026.03.01-0001"}, {"PJPS02", n}});
      append(OpenSiteHistoryTable, {{"PJSS01", "2026.03.01-0001"}, {"PJSS02", n}});
    }
    // The three kinds together give six documents and nine anniversaries, the totals that later
    // tests count on.
    for (const QString k : {"P", "S", "T"}) {
      append(OpenDocumentTable, {{"KVDOC01", k + kTwelve}, {"KVDOC02", "1"}, {"KVDOC12", "a.hwp"}});
      append(OpenDocumentTable, {{"KVDOC01", k + kOneTwoThree}, {"KVDOC02", "1"}, {"KVDOC12", "b.hwp"}});
      anniversary(k + kTwelve, "1998.04.01", QStringLiteral("생일"), k + QStringLiteral("열둘"));
      anniversary(k + kTwelve, "2026.05.02", QStringLiteral("행사"), k + QStringLiteral("열둘"), "N");
      anniversary(k + kOneTwoThree, "1990.04.01", QStringLiteral("생일"), k + QStringLiteral("백이십삼"));
      // Picture names use the number without its leading blanks, as in P12.jpg.
      data.write("Image/" + k + "12.jpg", "x");
      data.write("Image/" + k + "123.jpg", "x");
    }
    append(OpenOrderLineTable, {{"PJH01", "2026.03.01-0001"}});
    append(OpenAttendanceTable, {{"PJG00", "2026.03.01"}});
  }

  TempDir program;
  TempDir data;
  ScriptedPrompter* prompts = nullptr;
  CascadeOptions options;
};

}  // namespace

// A shorter number is trimmed and padded on the left to ten characters. Blank input and input of
// eleven characters give an empty key; cutting the latter short could name somebody else's rows.
TEST(CascadeNumber, KeysAreTheStoredTenCharacters) {
  EXPECT_EQ(CascadeNumberKey("12"), kTwelve);
  EXPECT_EQ(CascadeNumberKey(kTwelve), kTwelve);
  EXPECT_EQ(CascadeNumberKey("12        "), "12        ");  // stored left-aligned: kept
  EXPECT_EQ(CascadeNumberKey(" 12 "), kTwelve);
  EXPECT_EQ(CascadeNumberKey(""), "");
  EXPECT_EQ(CascadeNumberKey("          "), "");
  EXPECT_EQ(CascadeNumberKey("12345678901"), "");
}

// The three cascades run one after another on the same folder, so each round starts from what the
// earlier ones left.
TEST_F(Cascade, EachKindRemovesItsOwnRowsOnly) {
  struct Case {
    char kind;
    std::function<bool(const QString&, const CascadeOptions&)> run;
    const char* eventKind;
  };
  const Case cases[] = {{'P', DeleteMemberData, "PJP"}, {'S', DeleteSiteData, "PJS"}, {'T', DeleteTeamData, "PJT"}};
  int events = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const QString k(QChar::fromLatin1(c.kind));
    // Counted before the run because the expected value changes by round: the site cascade must
    // leave the member rows as it found them, and by then the member cascade has brought them to
    // 0.
    const int memberHistory = count(OpenMemberHistoryTable, "PJPS02", kTwelve);
    const int siteHistory = count(OpenSiteHistoryTable, "PJSS02", kTwelve);

    ASSERT_TRUE(c.run("12", options));
    EXPECT_TRUE(prompts->asked.empty());

    // History: only the member's or the site's own table, only number 12.
    EXPECT_EQ(count(OpenMemberHistoryTable, "PJPS02", kTwelve), c.kind == 'P' ? 0 : memberHistory);
    EXPECT_EQ(count(OpenSiteHistoryTable, "PJSS02", kTwelve), c.kind == 'S' ? 0 : siteHistory);
    EXPECT_EQ(count(OpenMemberHistoryTable, "PJPS02", kOneTwoThree), 1);
    EXPECT_EQ(count(OpenSiteHistoryTable, "PJSS02", kOneTwoThree), 1);
    // Documents and anniversaries of this kind's 12 gone, of 123 kept.
    EXPECT_EQ(count(OpenDocumentTable, "KVDOC01", k + kTwelve), 0);
    EXPECT_EQ(count(OpenDocumentTable, "KVDOC01", k + kOneTwoThree), 1);
    EXPECT_EQ(count(OpenAnniversaryTable, "KVMS01", k + kTwelve), 0);
    EXPECT_EQ(count(OpenAnniversaryTable, "KVMS01", k + kOneTwoThree), 1);
    // Pictures.
    EXPECT_FALSE(QFileInfo::exists(data.file("Image/" + k + "12.jpg")));
    EXPECT_TRUE(QFileInfo::exists(data.file("Image/" + k + "123.jpg")));
    // Planner lines: this year's and the own day's lines of 12 gone, 123's stay.
    EXPECT_FALSE(plannerMemo("2026.04.01").contains(k + QStringLiteral("열둘")));
    EXPECT_TRUE(plannerMemo("2026.04.01").contains(k + QStringLiteral("백이십삼")));
    EXPECT_FALSE(plannerMemo("1998.04.01").contains(k + QStringLiteral("열둘")));
    EXPECT_FALSE(plannerMemo("2026.05.02").contains(k + QStringLiteral("열둘")));
    // The change log.
    EXPECT_EQ(count(OpenEventLogTable, "KVEVENT03", c.eventKind), 1);
    ++events;
    EXPECT_EQ(liveRows(OpenEventLogTable), events);
  }
  // The other kinds of "12" went with their own cascades; nothing of the orders.
  EXPECT_EQ(liveRows(OpenDocumentTable), 3);
  EXPECT_EQ(liveRows(OpenAnniversaryTable), 3);
  EXPECT_EQ(liveRows(OpenOrderLineTable), 1);
  EXPECT_EQ(liveRows(OpenAttendanceTable), 1);
  DataSet log;
  OpenEventLogTable(data.path(), log, false, false);
  log.cursor().setOrder(0);
  log.cursor().first();
  EXPECT_EQ(log.text("KVEVENT04"), QStringLiteral("삭제"));
  EXPECT_EQ(log.text("KVEVENT05"), kTwelve);
}

TEST_F(Cascade, RefusesABlankNumber) {
  for (const QString& blank : {QString(), QString("          "), QString("  ")}) {
    EXPECT_FALSE(DeleteMemberData(blank, options));
    EXPECT_FALSE(DeleteSiteData(blank, options));
    EXPECT_FALSE(DeleteTeamData(blank, options));
  }
  // Three blank spellings given to three functions make nine messages.
  ASSERT_EQ(prompts->texts("ok").size(), 9);
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("번호가 비어 있습니다")));
  EXPECT_EQ(liveRows(OpenMemberHistoryTable), 3);
  EXPECT_EQ(liveRows(OpenDocumentTable), 6);
  EXPECT_EQ(liveRows(OpenAnniversaryTable), 9);
  EXPECT_EQ(liveRows(OpenEventLogTable), 0);
  EXPECT_TRUE(QFileInfo::exists(data.file("Image/P12.jpg")));
}

// The folder has no tables at all, which counts as success with nothing left over, not as an
// error.
TEST_F(Cascade, MissingTablesHaveNothingToDelete) {
  TempDir empty;
  CascadeOptions o;
  o.dataFolder = empty.path();
  const CascadeResult r = RunCascadeDelete('P', "12", o);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.notRemoved.isEmpty());
}

// The expected message shows the order of work: picture, log line and history go first, then
// documents, anniversaries and last the member itself. A stopped cascade therefore still has its
// owner, and can be run again.
TEST_F(Cascade, StopsWhenARowIsLockedAndFinishesWhenRepeated) {
  options.lockTimeoutMs = 150;
  {
    // Another cursor holds the member's document row.
    DataSet other;
    OpenDocumentTable(data.path(), other, false, false);
    ASSERT_TRUE(other.cursor().seek(("P" + kTwelve).toStdString(), false));
    other.cursor().lockRecord();

    EXPECT_FALSE(DeleteMemberData("12", options));
    ASSERT_EQ(prompts->texts("ok").size(), 1);
    const QString text = prompts->lastText();
    EXPECT_TRUE(text.contains(QStringLiteral("지운 자료: 사진 파일, 변경기록(삭제 기록), 작업 이력(PJPS) 2건")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("지우지 못한 자료: 첨부 문서 목록(KVDOC), 기념일(KVMS)과 일정표 줄, 회원 자료 자체")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(xbase::kLockFailureMessage));

    EXPECT_EQ(count(OpenMemberHistoryTable, "PJPS02", kTwelve), 0);
    EXPECT_EQ(count(OpenDocumentTable, "KVDOC01", "P" + kTwelve), 1);
    EXPECT_EQ(count(OpenAnniversaryTable, "KVMS01", "P" + kTwelve), 2);
    other.cursor().unlockRecord();
  }
  ASSERT_TRUE(DeleteMemberData("12", options));
  EXPECT_EQ(count(OpenDocumentTable, "KVDOC01", "P" + kTwelve), 0);
  EXPECT_EQ(count(OpenAnniversaryTable, "KVMS01", "P" + kTwelve), 0);
  // The log line is written before the documents are reached, so the attempt that stopped left one
  // as well.
  EXPECT_EQ(count(OpenEventLogTable, "KVEVENT03", "PJP"), 2);  // one per attempt
}

TEST_F(Cascade, StopsHalfwayThroughAnniversariesHeldByAnotherProcess) {
  // The second anniversary of member 12 (in record order) is locked by another process.
  DataSet days;
  OpenAnniversaryTable(data.path(), days, false, false);
  days.cursor().setOrder(0);
  std::uint32_t locked = 0;
  int seen = 0;
  // The counter moves only on rows of member 12, because the key is compared first; the value 2
  // therefore marks that member's second row.
  for (days.cursor().first(); !days.cursor().eof(); days.cursor().next())
    if (days.text("KVMS01") == "P" + kTwelve && ++seen == 2) locked = days.cursor().recno();
  days.close();
  ASSERT_NE(locked, 0u);

  // A record's lock is the byte at kRecordLockBase plus its record number, so the holder can block
  // one row without opening the table as a table.
  ByteLockHolder holder(data.file("KVMS.DBF"), xbase::kRecordLockBase + locked);
  ASSERT_TRUE(holder.locked()) << holder.error();

  options.lockTimeoutMs = 150;
  const CascadeResult r = RunCascadeDelete('P', "12", options);
  EXPECT_FALSE(r.ok);
  // The first row was already gone when the second one blocked, so the result reports one removed
  // and the rest as remaining.
  EXPECT_TRUE(r.removed.contains(QStringLiteral("기념일(KVMS)과 일정표 줄 1건"))) << r.removed.join("|").toStdString();
  EXPECT_TRUE(r.notRemoved.contains(QStringLiteral("기념일(KVMS)과 일정표 줄 나머지")));
  EXPECT_TRUE(r.notRemoved.contains(QStringLiteral("회원 자료 자체")));
  EXPECT_EQ(count(OpenAnniversaryTable, "KVMS01", "P" + kTwelve), 1);
  EXPECT_EQ(count(OpenDocumentTable, "KVDOC01", "P" + kTwelve), 0);

  ASSERT_TRUE(holder.release());
  // The second run meets only the row left over, and afterwards both planner lines are gone too.
  const CascadeResult again = RunCascadeDelete('P', "12", options);
  EXPECT_TRUE(again.ok) << again.error.toStdString();
  EXPECT_EQ(count(OpenAnniversaryTable, "KVMS01", "P" + kTwelve), 0);
  EXPECT_EQ(count(OpenAnniversaryTable, "KVMS01", "P" + kOneTwoThree), 1);
  EXPECT_FALSE(plannerMemo("2026.04.01").contains(QStringLiteral("P열둘")));
  EXPECT_FALSE(plannerMemo("2026.05.02").contains(QStringLiteral("P열둘")));
}

// An anniversary whose years have no planner table: deleting its owner removes the
// anniversary and creates no planner table (no KV1997.DBF/.DBT/.NSX, no TIME folder
// entry of that year).
TEST_F(Cascade, AnniversaryOfAYearWithoutPlannerCreatesNoPlannerTable) {
  // Appended directly and not through anniversary(), which would post a planner line for 1997 and
  // so spoil the check.
  const QString k45 = "        45";
  append(OpenAnniversaryTable, {{"KVMS00", k45}, {"KVMS01", "P" + k45}, {"KVMS02", "1997.07.07"},
                                {"KVMS03", QStringLiteral("양")}, {"KVMS04", QStringLiteral("생일")},
                                {"KVMS05", "N"}, {"KVMS06", QStringLiteral("사십오")}});
  const QString time = paths::resolvePath(data.path(), "TIME");
  const QStringList before = QDir(time).entryList(QDir::Files);
  ASSERT_FALSE(before.isEmpty());  // the fixture's years are there

  ASSERT_TRUE(DeleteMemberData("45", options));
  EXPECT_EQ(count(OpenAnniversaryTable, "KVMS01", "P" + k45), 0);
  EXPECT_EQ(QDir(time).entryList(QDir::Files), before);
  EXPECT_TRUE(QDir(time).entryList({"KV1997.*"}, QDir::Files).isEmpty());
}
