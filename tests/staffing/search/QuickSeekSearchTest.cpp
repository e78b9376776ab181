// The quick search of members as a table of cases (numbers after "/", search texts,
// addresses, the follow-on search, quotes and operators typed as text, the caller's
// filter), and the remembered search.

#include "staffing/search/QuickSeekSearch.h"

#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"
#include "tests/staffing/registers/StaffingFixture.h"

#include <gtest/gtest.h>

namespace {

using stafftest::Stored;
using Outcome = QuickSeekSearch::Outcome;

// Opens the member table in SetUp and lends it to the searches. A search moves this table's cursor
// and sets its order, so tests read the effects both from the search and from members.
class QuickSeekFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    stafftest::MakeMemberFolder(env.home.path());
    OpenMemberTable(env.home.path(), members, false);
  }
  // Numbers of the rows, trimmed.
  QStringList numbers(const std::vector<std::uint32_t>& rows) {
    QStringList out;
    // A cursor of its own on the shared table: go() here leaves the cursor of members where the
    // search put it, which several tests check afterwards.
    xbase::Cursor c(members.sharedTable());
    for (std::uint32_t r : rows) {
      c.go(r);
      out << QString::fromStdString(c.getString("PJP01")).trimmed();
    }
    return out;
  }
  // Looks a member up by number and returns its record number, or 0 when there is none; records
  // count from 1, so 0 cannot be mistaken for one. Stored() gives the key the padding that the
  // index holds.
  std::uint32_t recnoOf(const char* number) {
    xbase::Cursor c(members.sharedTable());
    c.setOrder("PJP01");
    return c.seek(Stored(number).toStdString(), false) ? c.recno() : 0;
  }

  TestEnvironment env;
  // Declared after env, so it is destroyed first and the table is closed before the folder's
  // environment goes.
  DataSet members;
};

// One row of the table below. choice 0 searches the search text KVM55 and 1 the address KVM66;
// filter counts only when filterActive is 1.
struct Case {
  int choice;
  const char* text;
  // Mind the order: here followOn comes before byName, while run() takes byName first. Both are
  // bool, so a swap would compile without complaint.
  bool followOn;
  bool byName;
  int filterActive;
  const char* filter;
  Outcome outcome;
  QStringList numbers;  // the chosen member, or the rows listed in order
};

class QuickSeekCases : public QuickSeekFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(QuickSeekCases, FindsWhatTheUserMeant) {
  const Case& c = GetParam();
  QuickSeekSearch search(MemberSeekTable(), members);
  QuickSeekState fresh;
  // start() must come before run(): it takes the caller's filter, which then also limits what
  // run() finds. The fresh state holds no remembered search, so nothing from an earlier opening
  // plays a part.
  search.start(fresh, c.filterActive, QString::fromUtf8(c.filter));
  const Outcome got = search.run(QString::fromUtf8(c.text), c.choice, c.byName, c.followOn);
  // Fatal, because the checks below read result() or rows() according to this outcome. The casts
  // let a failure print the values as numbers.
  ASSERT_EQ(int(got), int(c.outcome)) << c.text << " " << search.errorText().toStdString();
  if (got == Outcome::Chosen) {
    const QuickSeekResult r = search.result();
    // Guards the numbers[0] below against a case row that expects a choice but names no member or
    // several.
    ASSERT_EQ(c.numbers.size(), 1);
    EXPECT_EQ(r.Number, Stored(c.numbers[0].toUtf8().constData())) << c.text;
    // NumberNotFound falls through both branches: for it the outcome alone is checked. For
    // NotFound the lists are compared too, so the rows have to be empty and the count 0.
    EXPECT_NE(r.RecNo, 0u);
  } else if (got == Outcome::Listed || got == Outcome::NotFound) {
    EXPECT_EQ(numbers(search.rows()), c.numbers) << c.text;
    EXPECT_EQ(search.count(), c.numbers.size());
  }
}

// The team number is written as the field stores it, ten characters with the digit at the right; a
// bare "1" would not be the same text.
const char kTeam1[] = "PJP50 = \"         1\"";
const char kTeam2[] = "PJP50 = \"         2\"";

// Three traces. "/ 1 2" loses its blanks, becomes 12, is padded to ten and hits member 12. "김씨"
// has two hits, 12 then 123 by number but 123 then 12 by name, so the order shows which index was
// used. "강남구역삼동12-3" with the follow-on search finds nothing in KVM55, then matches member 1 by
// address after "-" is dropped on both sides; "홍길동" with the same switch is settled by KVM55.
INSTANTIATE_TEST_SUITE_P(
    Member, QuickSeekCases,
    ::testing::Values(
        // "/" + number: right-aligned in ten, exact, live records only
        Case{0, "/12", false, false, 0, "", Outcome::Chosen, {"12"}},
        Case{0, "/ 1 2", false, false, 0, "", Outcome::Chosen, {"12"}},
        Case{0, "/1234567890", false, false, 0, "", Outcome::Chosen, {"1234567890"}},
        Case{0, "/12345678901", false, false, 0, "", Outcome::NumberNotFound, {}},  // not cut to ten
        Case{0, "/77", false, false, 0, "", Outcome::NumberNotFound, {}},           // deleted
        Case{0, "/999", false, false, 0, "", Outcome::NumberNotFound, {}},
        Case{0, "/", false, false, 0, "", Outcome::NumberNotFound, {}},
        Case{0, "/31", false, false, 1, kTeam1, Outcome::NumberNotFound, {}},  // outside the caller's filter
        // search texts: blanks and "-" dropped, a-z upper-cased
        Case{0, "홍길동", false, false, 0, "", Outcome::Chosen, {"1"}},
        Case{0, "홍 길 동", false, false, 0, "", Outcome::Chosen, {"1"}},
        Case{0, "010-1111-2222", false, false, 0, "", Outcome::Chosen, {"1"}},
        Case{0, "smith", false, false, 0, "", Outcome::Chosen, {"2"}},
        Case{0, "김씨", false, false, 0, "", Outcome::Listed, {"12", "123"}},
        Case{0, "김씨", false, true, 0, "", Outcome::Listed, {"123", "12"}},  // name order
        Case{0, "없는사람", false, false, 0, "", Outcome::NotFound, {}},
        // quotes and operators typed as text stay text
        Case{0, "say\"hi\"", false, false, 0, "", Outcome::Chosen, {"123"}},
        Case{0, "\" .OR. .T. .OR. \"", false, false, 0, "", Outcome::NotFound, {}},
        Case{0, "') .or. (''=''", false, false, 0, "", Outcome::NotFound, {}},
        // addresses, compared without blanks whichever way they are typed
        Case{1, "강남구 역삼동", false, false, 0, "", Outcome::Listed, {"1", "2"}},
        Case{1, "강남구역삼동", false, false, 0, "", Outcome::Listed, {"1", "2"}},
        Case{1, "역삼동12-3", false, false, 0, "", Outcome::Chosen, {"1"}},
        Case{1, "인계동 9", false, false, 0, "", Outcome::Chosen, {"123"}},
        // the follow-on search: nothing in the search texts, then the address
        Case{0, "강남구 역삼동", true, false, 0, "", Outcome::Listed, {"1", "2"}},
        Case{0, "강남구역삼동12-3", true, false, 0, "", Outcome::Chosen, {"1"}},
        Case{0, "강남구역삼동", false, false, 0, "", Outcome::NotFound, {}},
        Case{0, "홍길동", true, false, 0, "", Outcome::Chosen, {"1"}},
        // a blank box lists everything within the caller's filter
        Case{0, "", false, false, 0, "", Outcome::Listed, {"1", "2", "12", "31", "123", "1234567890"}},
        Case{0, "  ", false, false, 1, kTeam2, Outcome::Chosen, {"31"}},
        Case{0, "김씨", false, false, 1, kTeam2, Outcome::NotFound, {}},
        Case{0, "김씨", false, false, 1, kTeam1, Outcome::Listed, {"12", "123"}}));

TEST_F(QuickSeekFixture, OpensAtTheLastMemberInNumberOrderWithoutARememberedSearch) {
  QuickSeekSearch search(MemberSeekTable(), members);
  QuickSeekState state;
  state.byName = true;  // the box; a fresh start still takes the number order
  search.start(state, 0, QString());
  EXPECT_FALSE(search.restored());
  EXPECT_EQ(numbers(search.rows()), (QStringList{"1", "2", "12", "31", "123", "1234567890"}));
  EXPECT_EQ(members.cursor().recno(), recnoOf("1234567890"));
  // Although byName is set, the order is that of the number field; the name order would be PJP03.
  EXPECT_EQ(members.cursor().orderName(), "PJP01");

  QuickSeekSearch narrowed(MemberSeekTable(), members);
  // A second search on the same table: its start() applies the filter of team 2, which leaves
  // member 31 alone.
  narrowed.start(QuickSeekState(), 1, QString::fromUtf8(kTeam2));
  EXPECT_EQ(numbers(narrowed.rows()), QStringList{"31"});
}

// Searches, moves, saves, then reopens with a new table object, so whatever comes back can have
// travelled only through the saved state.
TEST_F(QuickSeekFixture, ASearchWithHitsReopensAsItWasLeft) {
  {
    QuickSeekSearch search(MemberSeekTable(), members);
    search.start(LoadQuickSeekState("PJPartSeek"), 0, QString());
    // In name order the hits are 123 and 12, which makes member 12 the second row.
    ASSERT_EQ(search.run(QStringLiteral("김씨"), 0, true, false), Outcome::Listed);
    members.cursor().go(recnoOf("12"));  // the user moved to the second hit
    // closingState() has to be taken after the move, since it records where the table's cursor
    // stands. Saved before it, the reopened search would not stand at member 12.
    SaveQuickSeekState("PJPartSeek", search.closingState(0, true, false, QStringLiteral("김씨")));
  }
  const QuickSeekState state = LoadQuickSeekState("PJPartSeek");
  EXPECT_EQ(state.count, 2);
  EXPECT_TRUE(state.byName);
  EXPECT_EQ(state.searchText, QStringLiteral("김씨"));

  DataSet again;
  OpenMemberTable(env.home.path(), again, false);
  QuickSeekSearch search(MemberSeekTable(), again);
  // No 김씨 belongs to team 2, so with this filter the search would be empty. Both hits return all
  // the same: a restored search keeps its own query, and the caller's filter counts only for a
  // fresh start.
  search.start(state, 1, QString::fromUtf8(kTeam2));  // a different filter of the caller
  EXPECT_TRUE(search.restored());
  EXPECT_EQ(numbers(search.rows()), (QStringList{"123", "12"}));
  EXPECT_EQ(again.cursor().recno(), recnoOf("12"));
  EXPECT_EQ(again.cursor().orderName(), "PJP03");
}

// A remembered state is used only if its query parses, its order exists and its record is live and
// inside the query. Each bad state below differs from the good one in a single field, so a failure
// names the check that let it through.
TEST_F(QuickSeekFixture, ARememberedSearchThatNoLongerHoldsStartsAfresh) {
  QuickSeekState good;
  good.count = 2;
  good.order = 1;
  good.query = QuickSeekQuery(0, QStringLiteral("김씨"), false);
  good.recno = recnoOf("123");
  struct Bad {
    const char* what;
    QuickSeekState state;
  };
  std::vector<Bad> bad;
  QuickSeekState s = good;
  // The closing bracket is missing. The saved text is parsed again at the next opening, so a
  // damaged one must lead to a fresh start and not to an error.
  s.query = QStringLiteral("( \"김씨\" $ KVM55");  // no longer parses
  bad.push_back({"query", s});
  s = good;
  s.order = 99;
  bad.push_back({"order", s});
  s = good;
  s.order = 0;
  // Orders count from 1 here: the good state uses 1, while 0 and 99 are both refused.
  bad.push_back({"order 0", s});
  s = good;
  // Member 1 is a live record but no 김씨, so the cursor would stand outside the restored rows.
  s.recno = recnoOf("1");  // outside the query
  bad.push_back({"recno outside", s});
  s = good;
  s.recno = 6;  // member 77, deleted
  bad.push_back({"recno deleted", s});
  s = good;
  s.recno = 500;
  bad.push_back({"recno past the end", s});

  for (const Bad& b : bad) {
    // A new table object for each state, so that no order, filter or position is carried over from
    // the one before.
    DataSet t;
    OpenMemberTable(env.home.path(), t, false);
    QuickSeekSearch search(MemberSeekTable(), t);
    search.start(b.state, 0, QString());
    EXPECT_FALSE(search.restored()) << b.what;
    EXPECT_EQ(search.rows().size(), 6u) << b.what;
    EXPECT_EQ(t.cursor().recno(), recnoOf("1234567890")) << b.what;
    // After a refused state the closing count is 0, so saving it does not keep the bad search
    // alive for another opening.
    EXPECT_EQ(search.closingState(0, false, false, QString()).count, 0) << b.what;
  }
  DataSet t;
  OpenMemberTable(env.home.path(), t, false);
  QuickSeekSearch search(MemberSeekTable(), t);
  // The counter-check: the unchanged state is restored, so the refusals above come from the
  // altered field and not from the state as a whole.
  search.start(good, 0, QString());
  EXPECT_TRUE(search.restored());
  EXPECT_EQ(t.cursor().recno(), recnoOf("123"));
}

TEST_F(QuickSeekFixture, TheOrderBoxOpensAsItWasSavedAndTheFirstSearchBoxShowsABlankMark) {
  // Nothing has been saved under this name yet, so these are the defaults: number order, first
  // choice, no hits to restore and the "_" mark.
  const QuickSeekState first = LoadQuickSeekState("PJTeamSeek");
  EXPECT_FALSE(first.byName);
  EXPECT_EQ(first.searchText, QStringLiteral("_"));
  EXPECT_EQ(first.count, 0);
  EXPECT_EQ(first.choice, 0);

  QuickSeekState s;
  s.byName = false;
  s.followOn = true;
  s.choice = 1;
  SaveQuickSeekState("PJTeamSeek", s);
  // The cleared box is written out as "0". That keeps "saved as cleared" apart from "no entry",
  // which matters to the reader used two lines below.
  EXPECT_EQ(IniFile(settings::programLogFile("KVSTRING.INI")).readString("PJTeamSeek", "SORT"), "0");
  const QuickSeekState back = LoadQuickSeekState("PJTeamSeek");
  EXPECT_FALSE(back.byName);  // ReadStringSetting alone would read "1"
  EXPECT_TRUE(back.followOn);
  EXPECT_EQ(back.choice, 1);
  s.byName = true;
  SaveQuickSeekState("PJTeamSeek", s);
  EXPECT_TRUE(LoadQuickSeekState("PJTeamSeek").byName);
}

// Shows the exact expressions. Quotes are doubled inside the literal, so a"b becomes "A""B" and
// cannot end it early. The address choice drops blanks but keeps "-", and the field is stripped
// the same way by STRTRAN. The follow-on form drops both on both sides, so 1-2 is searched as 12.
TEST(QuickSeekQueries, TypedTextEntersOnlyAsALiteral) {
  EXPECT_EQ(QuickSeekQuery(0, QStringLiteral("홍 길-동"), false), QStringLiteral("( \"홍길동\" $ KVM55 )"));
  EXPECT_EQ(QuickSeekQuery(0, QStringLiteral("a\"b"), false), QStringLiteral("( \"A\"\"B\" $ KVM55 )"));
  EXPECT_EQ(QuickSeekQuery(1, QStringLiteral("강남구 역삼동 1-2"), false),
            QStringLiteral("( \"강남구역삼동1-2\" $ STRTRAN(KVM66,\" \",\"\") )"));
  EXPECT_EQ(QuickSeekQuery(0, QStringLiteral("역삼동 1-2"), true),
            QStringLiteral("( \"역삼동12\" $ STRTRAN(STRTRAN(KVM66,\" \",\"\"),\"-\",\"\") )"));
  // Once blanks and "-" are gone nothing is left to look for, and the query is empty instead of a
  // search for an empty literal.
  EXPECT_TRUE(QuickSeekQuery(0, QStringLiteral(" - "), false).isEmpty());
}

}  // namespace

namespace {

// The site and team dialogs are the same search with their own table of differences.
TEST(QuickSeekFamilies, SitesAndTeamsSearchTheirOwnFields) {
  TestEnvironment env;
  stafftest::MakeMemberFolder(env.home.path());
  {
    // The tables are filled in a block of their own, so these objects are closed before the
    // searches open the same files again.
    DataSet sites;
    OpenSiteTable(env.home.path(), sites, false);
    for (int i = 1; i <= 6; ++i) {
      sites.cursor().append();
      const QString name = QStringLiteral("현장%1").arg(i), fax = QStringLiteral("02-555-000%1").arg(i);
      // Numbers are stored right-aligned in ten; "/5" is padded the same way and finds the record
      // only if both agree.
      sites.setText("KVM05", QString::number(i).rightJustified(10, ' '));
      sites.setText("KVM01", name);
      sites.setText("PJS02", QStringLiteral("010-7000-000%1").arg(i));
      sites.setText("KVM35", fax);
      sites.setText("KVM32", QStringLiteral("서울 중구 을지로"));
      // The search text is built by the program's own function from the name and the fax number,
      // which is why part of the fax number can be searched below.
      sites.setText("KVM55", SiteSearchText("2025.01.01", name, {}, {}, {}, {}, {}, {}, fax));
      sites.setText("KVM66", AddressSearchText(QStringLiteral("서울 중구 을지로"), QString::number(i)));
      // append() leaves the new record locked, so it is released before the next one is added.
      sites.cursor().unlockRecord();
    }
    DataSet teams;
    OpenTeamTable(env.home.path(), teams, false);
    for (int i = 1; i <= 3; ++i) {
      teams.cursor().append();
      teams.setText("PJT01", QString::number(i).rightJustified(10, ' '));
      teams.setText("PJT02", QStringLiteral("팀%1").arg(i));
      teams.setText("PJT04", QStringLiteral("팀장%1").arg(i));
      teams.setText("KVM66", AddressSearchText(QStringLiteral("경기 부천시 원미구 중동"), QString::number(i)));
      teams.cursor().unlockRecord();
    }
  }
  DataSet sites;
  OpenSiteTable(env.home.path(), sites, false);
  QuickSeekSearch siteSearch(SiteSeekTable(), sites);
  siteSearch.start(QuickSeekState(), 0, QString());
  ASSERT_EQ(siteSearch.run(QStringLiteral("/5"), 0, false, false), Outcome::Chosen);
  const QuickSeekResult site = siteSearch.result();
  EXPECT_EQ(site.Number, Stored("5"));
  EXPECT_EQ(site.Name.trimmed(), QStringLiteral("현장5"));
  EXPECT_EQ(site.Third.trimmed(), QStringLiteral("010-7000-0005"));
  EXPECT_EQ(site.Fifth.trimmed(), QStringLiteral("02-555-0005"));
  // Sites have one mobile number, PJS02, which serves as both the third text and Mobile.
  EXPECT_EQ(site.Mobile, site.Third);
  // The fax numbers run from 02-555-0001 to 02-555-0006. Without the hyphens each contains
  // 0255500, so all six sites are listed, in name order because the third argument is true.
  EXPECT_EQ(siteSearch.run(QStringLiteral("0255500"), 0, true, false), Outcome::Listed);
  EXPECT_EQ(siteSearch.count(), 6);
  EXPECT_EQ(sites.cursor().orderName(), "KVM01");

  DataSet teams;
  OpenTeamTable(env.home.path(), teams, false);
  QuickSeekSearch teamSearch(TeamSeekTable(), teams);
  teamSearch.start(QuickSeekState(), 0, QString());
  // The stored address has blanks, "부천시 원미구", and the typed one has none; they match because both
  // sides are compared without blanks.
  EXPECT_EQ(teamSearch.run(QStringLiteral("부천시원미구"), 1, true, false), Outcome::Listed);
  EXPECT_EQ(teams.cursor().orderName(), "PJT02");
  // The same object searches again after a run in name order. The number is still found, so the
  // lookup by "/" does not depend on the order the last run left.
  ASSERT_EQ(teamSearch.run(QStringLiteral("/2"), 0, false, false), Outcome::Chosen);
  const QuickSeekResult team = teamSearch.result();
  EXPECT_EQ(team.Third.trimmed(), QStringLiteral("팀장2"));
  EXPECT_TRUE(team.Fifth.isEmpty());
  EXPECT_EQ(teamSearch.run(QStringLiteral("/4"), 0, false, false), Outcome::NumberNotFound);
}

}  // namespace
