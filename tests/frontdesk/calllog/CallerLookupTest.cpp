#include "core/data/DataSet.h"
#include "core/data/SearchText.h"
#include "core/lib/Cp949.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Paths.h"
#include "frontdesk/calllog/CallerLookup.h"
#include "tests/TempDir.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A data folder with a few sites, teams and members, opened in record order as
// the main bar opens them.
class CallerLookupTest : public ::testing::Test {
 protected:
  TempDir home;
  DataSet sites, teams, members;

  void SetUp() override {
    paths::setProgramFolder(home.path());
    CreateDataFolder(home.path());
    OpenSiteTable(home.path(), sites, false);
    OpenTeamTable(home.path(), teams, false);
    OpenMemberTable(home.path(), members, false);
    addSite("       101", "한빛건설", "02  -2777-5861");
    addSite("       102", "대한공영", "031 -888-6042");
    addSite("       103", "새터종합", "010-5550-2468");  // same number as member 12
    addTeam("        11", "목공1팀", "010-2222-3333");
    addMember("        12", "김철수", "010-5550-2468");
    addMember("        13", "이영희", "010-7777-8888");
    addMember("       123", "박민수", "010-9999-0000");
    for (DataSet* d : {&sites, &teams, &members}) d->cursor().setOrder(0);
  }
  void TearDown() override { paths::setProgramFolder({}); }

  static void append(DataSet& d, const std::vector<std::pair<const char*, QString>>& fields) {
    d.cursor().append();
    for (const auto& [f, v] : fields) d.setText(f, v);
    d.cursor().unlockRecord();
  }
  void addSite(const QString& no, const QString& name, const QString& tel) {
    append(sites, {{"KVM05", no}, {"KVM01", name}, {"KVM27", tel}, {"KVM32", QString::fromUtf8("서울 중구")},
                   {"KVM33", QString::fromUtf8("을지로 1")},
                   {"KVM55", SiteSearchText("", name, "", "", "", "", "", tel, "")}});
  }
  void addTeam(const QString& no, const QString& name, const QString& mobile) {
    append(teams, {{"PJT01", no}, {"PJT02", name}, {"PJT05", mobile},
                   {"KVM55", TeamSearchText("", name, "", "", "", mobile, "")}});
  }
  void addMember(const QString& no, const QString& name, const QString& mobile) {
    append(members, {{"PJP01", no}, {"PJP04", name}, {"PJP05", mobile},
                     {"KVM55", MemberSearchText("", name, "", "", mobile, "")}});
  }
};

struct Case {
  const char* number;
  bool strip, last;
  const char* mode;
  const char* no;
  const char* name;
};

void runCases(CallerLookup& lookup, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    lookup.setOptions({c.strip, c.last});
    TCallerData data;
    lookup.LookupCaller(QString::fromUtf8(c.number), "N", data);
    EXPECT_EQ(data.Mode, c.mode) << c.number;
    EXPECT_EQ(data.CustomerNo, QString::fromUtf8(c.no)) << c.number;
    EXPECT_EQ(data.CustomerName, QString::fromUtf8(c.name)) << c.number;
    EXPECT_EQ(data.InfoText.isEmpty(), QString(c.mode) == "N") << c.number;
  }
}

std::string bytes(const QString& s) {
  const QByteArray b = cp949::encode(s);
  return std::string(b.constData(), std::size_t(b.size()));
}

TEST_F(CallerLookupTest, FindsSitesThenTeamsThenMembers) {
  CallerLookup lookup(sites, teams, members);
  const std::vector<Case> cases = {
      {"0227775861", true, true, "S", "       101", "한빛건설"},   // found with the full number
      {"27775861", true, true, "S", "       101", "한빛건설"},
      {"0318886042", true, true, "S", "       102", "대한공영"},   // search text holds 0318886042
      {"01022223333", true, true, "T", "        11", "목공1팀"},
      {"01077778888", true, true, "P", "        13", "이영희"},
      {"01055502468", true, true, "S", "       103", "새터종합"},   // a site wins over a member
      {"01012345678", true, true, "N", "", ""},
      {"", true, true, "N", "", ""},                                // empty finds nobody
      {"   ", true, true, "N", "", ""},
      {"\"$.OR..T.", true, true, "N", "", ""},                      // hostile text stays text
      {"' $ KVM55 .OR. '", true, true, "N", "", ""},
  };
  runCases(lookup, cases);
}

// Another DBF program (python3-dbf) gives member 13 the number 777777 while the main
// bar holds the tables. The next call from that member's mobile finds 777777 (handed
// on right-aligned, as the program writes numbers), and the caller button's check of
// the number finds that member in any form (not the old number, not a neighbour).
TEST_F(CallerLookupTest, AMemberRenumberedByAnotherDbfProgramIsFoundByPhoneAndNumber) {
  if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbf")}) != 0)
    GTEST_SKIP() << "python3-dbf is not installed";
  CallerLookup lookup(sites, teams, members);
  runCases(lookup, {{"01077778888", true, true, "P", "        13", "이영희"}});
  ASSERT_TRUE(lookup.CustomerExists(QStringLiteral("13"), QStringLiteral("P")));
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral(QV_SOURCE_DIR "/tests/engine/xbase/interop.py"), QStringLiteral("set"),
            QDir(home.path()).filePath(QStringLiteral("PJP.DBF")), QStringLiteral("2"), QStringLiteral("PJP01"),
            QStringLiteral("    777777")});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAll().toStdString();
  // Stored left-aligned: python3-dbf stores text as given, without leading blanks.
  // The caller's number is handed on in the one form the program writes (the calls
  // linked to the member carry it so, and the member's history finds them).
  runCases(lookup, {{"01077778888", true, true, "P", "    777777", "이영희"}});
  EXPECT_TRUE(lookup.CustomerExists(QStringLiteral("777777"), QStringLiteral("P")));
  EXPECT_TRUE(lookup.CustomerExists(QStringLiteral("777777    "), QStringLiteral("P")));
  EXPECT_TRUE(lookup.CustomerExists(QStringLiteral("    777777"), QStringLiteral("P")));
  EXPECT_FALSE(lookup.CustomerExists(QStringLiteral("13"), QStringLiteral("P")));
  EXPECT_TRUE(lookup.CustomerExists(QStringLiteral("123"), QStringLiteral("P")));
}

// Another workstation adds, changes and deletes records between two calls: the
// next call answers from the tables as they are now.
TEST_F(CallerLookupTest, ChangesOfAnotherWorkstationBetweenCallsAreNeverMissed) {
  CallerLookup lookup(sites, teams, members);
  const std::vector<Case> before = {
      {"01077778888", true, true, "P", "        13", "이영희"},
      {"01055502468", true, true, "S", "       103", "새터종합"},
      {"01099990000", true, true, "P", "       123", "박민수"},
      {"01033334444", true, true, "N", "", ""},
      {"0227775861", true, true, "S", "       101", "한빛건설"},
  };
  runCases(lookup, before);

  // Prepared here, written there with the engine alone.
  const std::string newText = bytes(MemberSearchText("", QString::fromUtf8("최신입"), "", "", "010-3333-4444", ""));
  const std::string movedText = bytes(MemberSearchText("", QString::fromUtf8("이영희"), "", "", "010-1212-3434", ""));
  const std::string newName = bytes(QString::fromUtf8("최신입"));
  const std::string folder = home.path().toStdString();
  pid_t pid = fork();
  if (pid == 0) {
    int rc = 0;
    try {
      auto pjp = xbase::Table::open(folder + "/PJP.DBF", xbase::OpenMode::Shared);
      xbase::Cursor m(pjp);
      m.append();  // a new member with a number nobody had
      m.setString("PJP01", "       124");
      m.setString("PJP04", newName);
      m.setString("KVM55", newText);
      m.unlockRecord();
      for (m.first(); !m.eof(); m.next()) {
        const std::string no = m.getString("PJP01");
        if (no == "        13") {  // a member's number changed
          m.lockRecord();
          m.setString("KVM55", movedText);
          m.unlockRecord();
        } else if (no == "       123") {  // a member deleted
          m.remove();
          m.unlockRecord();
        }
      }
      auto pjs = xbase::Table::open(folder + "/PJS.DBF", xbase::OpenMode::Shared);
      xbase::Cursor s(pjs);
      for (s.first(); !s.eof(); s.next())
        if (s.getString("KVM05") == "       103") {  // the site goes: the member shows
          s.remove();
          s.unlockRecord();
        }
    } catch (...) {
      rc = 1;
    }
    _exit(rc);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::vector<Case> after = {
      {"01077778888", true, true, "N", "", ""},
      {"01012123434", true, true, "P", "        13", "이영희"},
      {"01055502468", true, true, "P", "        12", "김철수"},
      {"01099990000", true, true, "N", "", ""},
      {"01033334444", true, true, "P", "       124", "최신입"},
      {"0227775861", true, true, "S", "       101", "한빛건설"},
  };
  runCases(lookup, after);
}

TEST_F(CallerLookupTest, AreaCodeStripping) {
  EXPECT_EQ(CallerLookup::StripAreaCode("0227775861"), "27775861");
  EXPECT_EQ(CallerLookup::StripAreaCode("0318886042"), "8886042");
  EXPECT_EQ(CallerLookup::StripAreaCode("01055502468"), "01055502468");
  // A site stored without its area code is found only when stripping is on.
  addSite("       104", "무지역", "777-1234");
  CallerLookup lookup(sites, teams, members);
  TCallerData data;
  lookup.setOptions({true, true});
  lookup.LookupCaller("0317771234", "", data);
  EXPECT_EQ(data.Mode, "S");
  EXPECT_EQ(data.CustomerName, QString::fromUtf8("무지역"));
  lookup.setOptions({false, true});
  lookup.LookupCaller("0317771234", "", data);
  EXPECT_EQ(data.Mode, "N");
}

TEST_F(CallerLookupTest, FirstOrLastMatchByCurGo) {
  addSite("       105", "둘째현장", "02  -2777-5861");
  CallerLookup lookup(sites, teams, members);
  TCallerData data;
  lookup.setOptions({true, true});
  lookup.LookupCaller("0227775861", "", data);
  EXPECT_EQ(data.CustomerName, QString::fromUtf8("둘째현장"));
  lookup.setOptions({true, false});
  lookup.LookupCaller("0227775861", "", data);
  EXPECT_EQ(data.CustomerName, QString::fromUtf8("한빛건설"));
}

TEST_F(CallerLookupTest, InfoLinesOfAMember) {
  CallerLookup lookup(sites, teams, members);
  TCallerData data;
  lookup.LookupCaller("01077778888", "", data);
  const QStringList lines = data.InfoText.split("\r\n");
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], QString::fromUtf8(" 멤버번호 : 13"));
  EXPECT_TRUE(lines[2].startsWith(QString::fromUtf8(" 휴 대 폰 : 010-7777-8888")));
}

// Each kind fills the caller from its own fields: number, name, both address parts
// and its own information lines.
TEST_F(CallerLookupTest, EachKindFillsTheCallerFromItsOwnFields) {
  append(teams, {{"PJT01", "        21"}, {"PJT02", QString::fromUtf8("미장2팀")}, {"PJT41", "A01"},
                 {"PJT05", "010-4444-5555"}, {"PJT32", QString::fromUtf8("인천 남동구")},
                 {"PJT33", QString::fromUtf8("구월로 3")},
                 {"KVM55", TeamSearchText("", QString::fromUtf8("미장2팀"), "", "", "", "010-4444-5555", "")}});
  append(members, {{"PJP01", "       124"}, {"PJP04", QString::fromUtf8("최영수")}, {"PJP03", QString::fromUtf8("최씨")},
                   {"PJP05", "010-6666-1212"}, {"PJP32", QString::fromUtf8("수원 팔달구")},
                   {"PJP33", QString::fromUtf8("정조로 5")},
                   {"KVM55", MemberSearchText("", QString::fromUtf8("최영수"), "", "", "010-6666-1212", "")}});
  struct Expected {
    const char* number;
    const char* mode;
    const char* no;
    const char* name;
    const char* address1;
    const char* address2;
    int lines;
    const char* first;   // the first two information lines, trimmed
    const char* second;
    const char* fourth;  // the fourth line, trimmed
  };
  const Expected cases[] = {
      {"0227775861", "S", "       101", "한빛건설", "서울 중구", "을지로 1", 8, "현장번호 : 101", "현장상호 : 한빛건설//",
       "을지로 1"},
      {"01044445555", "T", "        21", "미장2팀", "인천 남동구", "구월로 3", 7, "소속번호 : 21", "팀    명 : 미장2팀/A01",
       "구월로 3"},
      {"01066661212", "P", "       124", "최영수", "수원 팔달구", "정조로 5", 6, "멤버번호 : 124", "멤    버 : 최영수/최씨",
       "소속팀명 :"},
  };
  CallerLookup lookup(sites, teams, members);
  for (const Expected& c : cases) {
    TCallerData data;
    lookup.LookupCaller(c.number, "", data);
    EXPECT_EQ(data.Mode, c.mode) << c.number;
    EXPECT_EQ(data.CustomerNo, QString::fromUtf8(c.no)) << c.number;
    EXPECT_EQ(data.CustomerName, QString::fromUtf8(c.name)) << c.number;
    EXPECT_EQ(data.Address1.trimmed(), QString::fromUtf8(c.address1)) << c.number;
    EXPECT_EQ(data.Address2.trimmed(), QString::fromUtf8(c.address2)) << c.number;
    const QStringList lines = data.InfoText.split("\r\n");
    ASSERT_EQ(lines.size(), c.lines) << c.number;
    EXPECT_EQ(lines[0].trimmed(), QString::fromUtf8(c.first)) << c.number;
    EXPECT_EQ(lines[1].trimmed(), QString::fromUtf8(c.second)) << c.number;
    EXPECT_EQ(lines[3].trimmed(), QString::fromUtf8(c.fourth)) << c.number;
  }
}

TEST_F(CallerLookupTest, CustomerExistsIgnoresTheLookupQuery) {
  CallerLookup lookup(sites, teams, members);
  TCallerData data;
  lookup.LookupCaller("01077778888", "", data);  // members now narrowed to member 13
  EXPECT_TRUE(lookup.CustomerExists("        12", "P"));
  EXPECT_TRUE(lookup.CustomerExists("12", "P"));       // as the log grid shows it
  EXPECT_FALSE(lookup.CustomerExists("1", "P"));       // a prefix of 12, 13 and 123
  EXPECT_TRUE(lookup.CustomerExists("123", "P"));
  EXPECT_FALSE(lookup.CustomerExists("       101", "P"));
  EXPECT_TRUE(lookup.CustomerExists("       101", "S"));
  EXPECT_TRUE(lookup.CustomerExists("11", "T"));
  EXPECT_FALSE(lookup.CustomerExists("", "S"));
}

}  // namespace
