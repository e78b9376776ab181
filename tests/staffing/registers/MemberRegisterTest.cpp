// The member register's work without its window: the number proposal, the save read
// back from PJP.DBF as a table of cases, bad input, the team look-up, class lists of
// any length, a write that fails, an edit of a member deleted elsewhere, locks held
// by another process, two processes adding members at once, the history and the
// counter.

#include "staffing/registers/MemberNumberUses.h"
#include "staffing/registers/MemberRegister.h"

#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Table.h"
#include "staffing/registers/MasterDelete.h"
#include "staffing/registers/MemberHistory.h"
#include "tests/staffing/registers/StaffingFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>

namespace {

using stafftest::Stored;

// Gives each test a new data folder and a register that is still closed, since several tests plant
// rows before opening it. The helpers read and write through table handles of their own, so what
// they report comes from the tables and not from what the register holds in memory.
class MemberRegisterTest : public ::testing::Test {
 public:
  void SetUp() override {
    const DataFolderReport r = CreateDataFolder(folder());
    ASSERT_TRUE(r.ok());
  }
  QString folder() const { return env.home.path(); }
  // The 300 ms limit lets the tests with held locks fail quickly. A failed assertion in here only
  // leaves this helper; the calling test goes on.
  void open() {
    reg.setLockTimeout(300);
    const QStringList problems = reg.open(folder());
    ASSERT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
  }
  // Seeks with the CP949 bytes of the number, so callers pass the stored ten-character form. Zero
  // means not found, as DBF records are numbered from 1.
  std::uint32_t recnoOf(const QString& number) {
    DataSet m;
    OpenMemberTable(folder(), m, false);
    m.cursor().setOrder("PJP01");
    return m.cursor().seek(cp949::encode(number).toStdString(), false) ? m.cursor().recno() : 0;
  }
  // Goes to the record by its number and not through an index, so it can also read a record that
  // has been deleted.
  QString field(std::uint32_t recno, const char* name) {
    DataSet m;
    OpenMemberTable(folder(), m, false);
    m.cursor().go(recno);
    return m.text(name);
  }
  bool deleted(std::uint32_t recno) {
    DataSet m;
    OpenMemberTable(folder(), m, false);
    m.cursor().go(recno);
    return m.cursor().deleted();
  }
  // Deleted records are counted too. An add that appended a record and then deleted it again would
  // therefore still show.
  std::uint32_t physicalCount() {
    DataSet m;
    OpenMemberTable(folder(), m, false);
    return m.cursor().recordCount();
  }
  // The number is stored right-aligned through Stored(), the form a member's PJP50 is later
  // compared with.
  void addTeam(const QString& number, const QString& name) {
    DataSet t;
    OpenTeamTable(folder(), t, false);
    t.cursor().append();
    t.setText("PJT01", Stored(number.toUtf8().constData()));
    t.setText("PJT02", name);
    t.cursor().unlockRecord();
    t.cursor().commit();
  }
  // The values are picked so that the derived fields differ from what was typed: the dashes of the
  // mobile number drop out of the search text, and 50,000 is stored as 50000.
  static MemberEntry sample(const QString& number = QStringLiteral("1")) {
    MemberEntry e;
    e.number = number;
    e.regDate = QStringLiteral("2024.03.05");
    e.name = QStringLiteral("김철수");
    e.title = QStringLiteral("김씨");
    e.remarks = QStringLiteral("야간가능");
    e.mobile = QStringLiteral("010-1234-5678");
    e.postCode = QStringLiteral("135-080");
    e.line1 = QStringLiteral("서울 강남구 역삼동");
    e.line2 = QStringLiteral("12-3 301호");
    e.advance = QStringLiteral("50,000");
    e.memo = QStringLiteral("첫 줄\n둘째 줄");
    return e;
  }
  // Takes a copy of the entry. Tests that check what a save does to the caller's own entry call
  // reg.save directly.
  MemberSaveResult add(MemberEntry e) { return reg.save(RegisterMode::Add, e); }
  // A row written straight into another table of the folder.
  void addRow(void (*openTable)(const QString&, DataSet&, bool, bool),
              std::initializer_list<std::pair<const char*, QString>> fields) {
    DataSet t;
    openTable(folder(), t, false, false);
    t.cursor().append();
    for (const auto& [name, value] : fields) t.setText(name, value);
    t.cursor().unlockRecord();
    t.cursor().commit();
  }

  TestEnvironment env;
  // Declared after env and therefore destroyed before it, so the register goes while its
  // environment still exists.
  MemberRegister reg;
};

// With no members the last number counts as 0, and the proposal is one more, right-aligned in ten
// characters. Record number 0 stands for no record shown.
TEST_F(MemberRegisterTest, TheFirstMemberIsNineBlanksAndOne) {
  open();
  const MemberNumberProposal p = reg.proposeNumber();
  EXPECT_EQ(p.last, QStringLiteral("         0"));
  EXPECT_EQ(p.number, QStringLiteral("         1"));
  const MemberShown empty = reg.current();
  EXPECT_EQ(empty.recno, 0u);
  EXPECT_EQ(empty.counter, QStringLiteral("0 / 0"));
}

// Each case starts from an empty member table, saves its members in add mode and
// checks the fields of the last one read back from the file.
struct SaveCase {
  const char* name;
  std::function<void(MemberRegisterTest&, MemberRegister&)> run;
  std::vector<std::pair<const char*, QString>> expected;  // fields of the last saved member
};

// The teams are added once for all the cases, because only the member table is made anew between
// them. Number 5 is 한울건설 and number 6 is 한울, so one name begins the other.
TEST_F(MemberRegisterTest, SavesAndReadsBack) {
  addTeam("5", QStringLiteral("한울건설"));
  addTeam("6", QStringLiteral("한울"));
  const std::vector<SaveCase> cases = {
      {"first member, proposed number",
       [](MemberRegisterTest&, MemberRegister& r) {
         // The expected KVM55 joins date and name directly, then title, remarks and the mobile
         // digits with commas. It ends in a comma because the sample has no telephone.
         MemberEntry e = sample(r.proposeNumber().number);
         ASSERT_TRUE(r.save(RegisterMode::Add, e).saved());
       },
       {{"PJP01", QStringLiteral("         1")},
        {"PJP02", QStringLiteral("2024.03.05")},
        {"PJP03", QStringLiteral("김철수")},
        {"PJP54", QStringLiteral("    50000")},
        {"KVM39", QStringLiteral("2")},
        {"KVM49", QStringLiteral("1")},
        {"PJP61", QString()},
        {"KVM55", QStringLiteral("2024.03.05김철수,김씨,야간가능,01012345678,")},
        {"KVM66", QStringLiteral("서울 강남구 역삼동12-3 301호")},
        {"KVM80", QStringLiteral("N")}}},
      {"letter prefix continues",
       [](MemberRegisterTest& t, MemberRegister& r) {
         // Counting goes on behind the letter and keeps the width: A0000009 is followed by
         // A0000010, each stored with two blanks in front.
         ASSERT_TRUE(t.add(sample(QStringLiteral("A0000009"))).saved());
         const MemberNumberProposal p = r.proposeNumber();
         EXPECT_EQ(p.last, QStringLiteral("  A0000009"));
         EXPECT_EQ(p.number, QStringLiteral("  A0000010"));
         ASSERT_TRUE(t.add(sample(p.number)).saved());
       },
       {{"PJP01", QStringLiteral("  A0000010")}}},
      {"hand-typed number stored right-aligned",
       [](MemberRegisterTest& t, MemberRegister&) {
         // Blanks on both sides are dropped before the number is padded again, so 77 gets eight
         // blanks in front.
         const MemberSaveResult s = t.add(sample(QStringLiteral("  77   ")));
         ASSERT_TRUE(s.saved());
         EXPECT_EQ(s.number, QStringLiteral("        77"));
       },
       {{"PJP01", QStringLiteral("        77")}}},
      {"edit keeps the number and rebuilds the search texts",
       [](MemberRegisterTest& t, MemberRegister& r) {
         const MemberSaveResult s = t.add(sample(QStringLiteral("5")));
         ASSERT_TRUE(s.saved());
         // After an add the register stands on the saved member, so current() gives the entry just
         // written.
         MemberEntry e = r.current().entry;
         EXPECT_EQ(e.number, QStringLiteral("         5"));
         // The blanks inside the name stay in PJP03 but drop out of KVM55, which holds 김철수.
         // Likewise the telephone typed as "02  -555-1234" is searched as 025551234.
         e.name = QStringLiteral("김 철 수");
         e.telephone = QStringLiteral("02  -555-1234");
         // The address text KVM66 is put in capitals and keeps its inner blank, and the second
         // line follows without a separator.
         e.line1 = QStringLiteral("Seoul gangnam");
         e.excluded = true;
         e.dm = false;
         e.sms = false;
         // An empty advance is stored as the number 0, not left blank.
         e.advance = QString();
         ASSERT_TRUE(r.save(RegisterMode::Edit, e, s.recno, s.number).saved());
       },
       {{"PJP01", QStringLiteral("         5")},
        {"PJP03", QStringLiteral("김 철 수")},
        {"PJP61", QStringLiteral("제외")},
        {"KVM39", QStringLiteral("0")},
        {"KVM49", QStringLiteral("0")},
        {"PJP54", QStringLiteral("        0")},
        {"KVM55", QStringLiteral("2024.03.05김철수,김씨,야간가능,01012345678,025551234")},
        {"KVM66", QStringLiteral("SEOUL GANGNAM12-3 301호")}}},
      {"team looked up by its whole name",
       [](MemberRegisterTest& t, MemberRegister&) {
         MemberEntry e = sample();
         // Both teams begin with 한울, but only number 6 has it as its whole name. A look-up by
         // beginning could answer 5.
         e.team = QStringLiteral("한울");
         ASSERT_TRUE(t.add(e).saved());
       },
       {{"PJP50", QStringLiteral("         6")}, {"PJP51", QStringLiteral("한울")}}},
      {"a team name no team has",
       [](MemberRegisterTest& t, MemberRegister&) {
         MemberEntry e = sample();
         // This is the beginning of 한울건설 but no team's full name, so the team number stays empty
         // while the typed name is kept.
         e.team = QStringLiteral("한울건");
         ASSERT_TRUE(t.add(e).saved());
       },
       {{"PJP50", QString()}, {"PJP51", QStringLiteral("한울건")}}},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The register lets go of its files before they are removed. The index goes with the table, as
    // its entries would point to records of the case before.
    reg.close();
    for (const char* f : {"PJP.DBF", "PJP.NSX"}) QFile::remove(folder() + "/" + f);
    ASSERT_NO_THROW(xbase::Table::create((folder() + "/PJP.DBF").toStdString(), catalog::memberTable().fields));
    open();
    c.run(*this, reg);
    // The save leaves the register's cursor on the member it wrote, which tells the loop which
    // record to check.
    const std::uint32_t last = reg.members().cursor().recno();
    // Values are compared without padding here. PJP01 is then compared again in full, since for
    // the number the leading blanks are part of what is tested.
    for (const auto& [name, value] : c.expected) EXPECT_EQ(field(last, name).trimmed(), value.trimmed()) << name;
    for (const auto& [name, value] : c.expected)
      if (QByteArray(name) == "PJP01") EXPECT_EQ(field(last, name), value);
  }
}

// KVM80 tells which form of address is stored. The old address moves to KVM81, KVM82 and KVM83
// only when that flag changes; an edit within the same form leaves them alone.
TEST_F(MemberRegisterTest, RoadNameAddressKeepsThePreviousFormInKvm81To83) {
  open();
  const MemberSaveResult s = add(sample());
  ASSERT_TRUE(s.saved());
  // Starts from the record as it now stands and changes only the address and its form, so each
  // step builds on the one before.
  auto edit = [&](bool road, const QString& post, const QString& l1, const QString& l2) {
    MemberEntry e = reg.current().entry;
    e.roadName = road;
    e.postCode = post;
    e.line1 = l1;
    e.line2 = l2;
    ASSERT_TRUE(reg.save(RegisterMode::Edit, e, s.recno, s.number).saved());
  };
  struct Expect {
    const char* step;
    QString kvm80, pjp32, kvm81, kvm82;
  };
  // Lot number, unchecked: nothing moves.
  edit(false, "135-081", QStringLiteral("서울 강남구 역삼1동"), QStringLiteral("1"));
  // Lot number stored, checked: the lot-number address goes to KVM81-83.
  edit(true, "06234", QStringLiteral("서울 강남구 테헤란로 1"), QStringLiteral("(역삼동)"));
  // Read at once, because the last edit overwrites KVM82.
  const QString afterCheck = field(s.recno, "KVM82");
  // Road name stored, checked: nothing moves.
  edit(true, "06235", QStringLiteral("서울 강남구 테헤란로 2"), QStringLiteral("(역삼동)"));
  // Still the lot-number address: going from 테헤란로 1 to 테헤란로 2 is no change of form.
  const QString afterKeep = field(s.recno, "KVM82");
  // Road name stored, unchecked: the road-name address goes to KVM81-83.
  edit(false, "135-081", QStringLiteral("서울 강남구 역삼1동"), QStringLiteral("1"));
  EXPECT_EQ(afterCheck.trimmed(), QStringLiteral("서울 강남구 역삼1동"));
  EXPECT_EQ(afterKeep.trimmed(), QStringLiteral("서울 강남구 역삼1동"));
  EXPECT_EQ(field(s.recno, "KVM80"), QStringLiteral("N"));
  // The post code is 06235 from the third edit and not 06234 from the second: what moves is the
  // address stored just before the form changed.
  EXPECT_EQ(field(s.recno, "KVM81").trimmed(), QStringLiteral("06235"));
  EXPECT_EQ(field(s.recno, "KVM82").trimmed(), QStringLiteral("서울 강남구 테헤란로 2"));
  EXPECT_EQ(field(s.recno, "KVM83").trimmed(), QStringLiteral("(역삼동)"));
  EXPECT_EQ(field(s.recno, "PJP32").trimmed(), QStringLiteral("서울 강남구 역삼1동"));
  // The register shows the kept address from KVM82 and the stored form from KVM80, matching the
  // fields read above.
  const MemberShown shown = reg.current();
  EXPECT_EQ(shown.previousLine1, QStringLiteral("서울 강남구 테헤란로 2"));
  EXPECT_EQ(shown.storedRoad, QStringLiteral("N"));
}

// Each case spoils one field of an otherwise good entry, so the refusal can only come from that
// field.
TEST_F(MemberRegisterTest, BadInputIsRefusedAndNothingIsWritten) {
  open();
  ASSERT_TRUE(add(sample("1")).saved());
  // One member is stored at this point, and the count has to stay there through each refused case.
  const std::uint32_t before = physicalCount();
  struct Bad {
    const char* name;
    std::function<void(MemberEntry&)> change;
    const char* messagePart;
  };
  const std::vector<Bad> cases = {
      {"30 February", [](MemberEntry& e) { e.regDate = "2024.02.30"; }, "등록일자"},
      {"half-typed date", [](MemberEntry& e) { e.regDate = "2024.0 .  "; }, "등록일자"},
      {"expiry not a date", [](MemberEntry& e) { e.expiry = "2024.13.01"; }, "만료일자"},
      {"blank number", [](MemberEntry& e) { e.number = "   "; }, "멤버번호를 입력"},
      {"slash in number", [](MemberEntry& e) { e.number = "1/2"; }, "슬래시"},
      {"backslash in number", [](MemberEntry& e) { e.number = "..\\x"; }, "슬래시"},
      {"control character in number", [](MemberEntry& e) { e.number = QStringLiteral("1\t2"); }, "제어문자"},
      {"number of 11 characters", [](MemberEntry& e) { e.number = "12345678901"; }, "10자"},
      {"name with no CP949 form", [](MemberEntry& e) { e.name = QStringLiteral("김😀"); }, "😀"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.name);
    // Number 2 is free, so a case cannot end in the question about a taken number before its own
    // check is reached.
    MemberEntry e = sample("2");
    b.change(e);
    const MemberSaveResult r = reg.save(RegisterMode::Add, e);
    EXPECT_EQ(r.outcome, MemberSaveResult::Outcome::Invalid);
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(b.messagePart))) << r.message.toStdString();
    EXPECT_EQ(physicalCount(), before);
  }
  // Blank dates are allowed.
  MemberEntry blank = sample("2");
  // The dots of an empty date mask count as blank, unlike the half-typed date refused above.
  blank.regDate = QStringLiteral("    .  .  ");
  blank.expiry = QString();
  EXPECT_TRUE(add(blank).saved());
  // 2024 is a leap year and 2023 is not, so 29 February tells a calendar check from a check of the
  // digits alone.
  EXPECT_TRUE(IsDateOrBlank(QStringLiteral("2024.02.29")));
  EXPECT_FALSE(IsDateOrBlank(QStringLiteral("2023.02.29")));
}

// The memo lives in a file of its own, apart from the record. A character CP949 lacks therefore
// refuses the whole save when it is in the name, but costs only the memo when it is here.
TEST_F(MemberRegisterTest, MemoWithoutACp949FormLeavesTheRecordSavedAndTellsTheUser) {
  open();
  MemberEntry e = sample("3");
  e.memo = QStringLiteral("연락 😀 요망");
  const MemberSaveResult r = add(e);
  ASSERT_TRUE(r.saved());
  // The save counts as done and the memo problem travels in a field of its own, so a caller that
  // looks at saved() alone would miss it.
  EXPECT_TRUE(r.memoError.contains(QStringLiteral("😀"))) << r.memoError.toStdString();
  EXPECT_NE(recnoOf(Stored("3")), 0u);
  EXPECT_FALSE(QFileInfo::exists(reg.memoPath(Stored("3"))));
  // A memo that can be stored is written under the trimmed number, and emptied it goes.
  e = reg.current().entry;
  e.memo = QStringLiteral("연락 요망");
  ASSERT_TRUE(reg.save(RegisterMode::Edit, e, r.recno, r.number).saved());
  EXPECT_TRUE(QFileInfo::exists(folder() + "/MEMO/PJP-3.TXT"));
  EXPECT_EQ(reg.current().entry.memo, QStringLiteral("연락 요망"));
  // An emptied memo removes the file; no empty file is left behind.
  e.memo = QString();
  ASSERT_TRUE(reg.save(RegisterMode::Edit, e, r.recno, r.number).saved());
  EXPECT_FALSE(QFileInfo::exists(folder() + "/MEMO/PJP-3.TXT"));
}

// The value passes the input checks and fails only when the field is written, so this covers the
// way back out of an add that has already begun.
TEST_F(MemberRegisterTest, AnAddWhoseWriteFailsLeavesNoBlankRecord) {
  open();
  MemberEntry e = sample("8");
  e.advance = QStringLiteral("2,000,000,000");  // wider than PJP54
  const MemberSaveResult r = add(e);
  EXPECT_EQ(r.outcome, MemberSaveResult::Outcome::Failed);
  EXPECT_TRUE(r.message.contains(QStringLiteral("PJP54"))) << r.message.toStdString();
  EXPECT_EQ(physicalCount(), 0u);  // nothing of it reached the file
  EXPECT_EQ(recnoOf(Stored("8")), 0u);
  // Nothing was logged for it; corrected, the same number is free.
  e.advance = QStringLiteral("1,000");
  // The entry still holds number 8. Had the failed attempt left a record behind, this save would
  // meet a taken number.
  const MemberSaveResult again = add(e);
  ASSERT_TRUE(again.saved());
  EXPECT_EQ(again.number, Stored("8"));
  DataSet log;
  OpenEventLogTable(folder(), log, false);
  // A log line written before the failure would make this two, so one line shows that logging
  // waits for a successful write.
  int lines = 0;
  for (log.cursor().first(); !log.cursor().eof(); log.cursor().next()) {
    ++lines;
    EXPECT_EQ(log.trimmed("KVEVENT03"), QStringLiteral("PJP"));
    EXPECT_EQ(log.trimmed("KVEVENT04"), QStringLiteral("입력"));
    EXPECT_EQ(log.trimmed("KVEVENT05"), QStringLiteral("8"));
  }
  EXPECT_EQ(lines, 1);
}

// The scripted answers stand for the user: the first save is answered No, the second Yes.
TEST_F(MemberRegisterTest, TakenNumberAsksAndTakesTheNextFreeOneOnYes) {
  open();
  ASSERT_TRUE(add(sample("1")).saved());
  ASSERT_TRUE(add(sample("2")).saved());
  // No: nothing written, the entry keeps its number.
  env.prompts->yesNoAnswers = {false};
  MemberEntry e = sample("1");
  MemberSaveResult r = reg.save(RegisterMode::Add, e);
  EXPECT_EQ(r.outcome, MemberSaveResult::Outcome::Declined);
  // Checked on the caller's own entry, which is why this test does not go through add() and its
  // copy.
  EXPECT_EQ(e.number, QStringLiteral("1"));
  EXPECT_EQ(physicalCount(), 2u);
  ASSERT_EQ(env.prompts->texts("yesno").size(), 1);
  EXPECT_EQ(env.prompts->texts("yesno")[0], DuplicateNumberQuestion());
  // Yes: the next free number, told to the window.
  env.prompts->yesNoAnswers = {true};
  QString told;
  // The callback hands the new number to the window. With 1 and 2 taken, the next free one is 3.
  r = reg.save(RegisterMode::Add, e, 0, {}, [&](const MemberNumberProposal& p) { told = p.number; });
  ASSERT_TRUE(r.saved());
  EXPECT_EQ(r.number, Stored("3"));
  EXPECT_EQ(told, Stored("3"));
}

// A digit sorts after a blank, so "1" with trailing blanks comes after all the right-aligned
// numbers and is taken as the last one.
TEST_F(MemberRegisterTest, ProposalPassesOverANumberStoredAnotherWay) {
  open();
  ASSERT_TRUE(add(sample("1")).saved());
  // An older record whose number was stored left-aligned sorts last in number order.
  DataSet m;
  // Written past the register, which would right-align the number on saving.
  OpenMemberTable(folder(), m, false);
  m.cursor().append();
  m.setText("PJP01", QStringLiteral("1         "));
  m.cursor().unlockRecord();
  ASSERT_TRUE(add(sample("2")).saved());
  // Last in number order is "1         ", whose increment "2" is taken: "3" is proposed.
  const MemberNumberProposal p = reg.proposeNumber();
  EXPECT_EQ(p.last, QStringLiteral("1         "));
  EXPECT_EQ(p.number, Stored("3"));
}

// Members 1 to 3; 3 is deleted, its order lines (PJH) and attendance rows (PJG) stay
// as the registers keep them, and an attendance row names 5, a number no member ever
// had here (written by another program). The proposal passes over each number that
// still names rows: a new member never shows another's orders or attendance.
TEST_F(MemberRegisterTest, ProposalPassesOverNumbersThatOrdersOrAttendanceStillName) {
  open();
  for (const char* n : {"1", "2", "3"}) ASSERT_TRUE(add(sample(n)).saved());
  // The cases add up: each leaves its rows in place for the next, so their order matters.
  const struct {
    const char* name;
    std::function<void()> leave;
    const char* proposed;
  } cases[] = {
      {"nothing left", [] {}, "3"},
      {"order lines of member 3", [&] { addRow(OpenOrderLineTable, {{"PJH01", "2025050600001"}, {"PJH21", Stored("3")}}); }, "4"},
      {"attendance of member 4", [&] { addRow(OpenAttendanceTable, {{"PJG00", "2025.05.06"}, {"PJG01", Stored("4")}}); }, "5"},
      {"attendance of member 5 too", [&] { addRow(OpenAttendanceTable, {{"PJG00", "2025.05.07"}, {"PJG01", Stored("5")}}); }, "6"},
  };
  // Member 3 deleted as the register deletes it.
  ASSERT_TRUE(reg.goToNumber(QStringLiteral("3")));
  CascadeOptions options;
  options.dataFolder = folder();
  ASSERT_TRUE(DeleteMemberRecord(reg.members(), options));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.leave();
    const MemberNumberProposal p = reg.proposeNumber();
    // The last number stays 2, because only members count for it. Rows in other tables merely make
    // the proposal step further: 3, 4 and 5 are named in turn, which ends at 6.
    EXPECT_EQ(p.last, Stored("2"));
    EXPECT_EQ(p.number, Stored(c.proposed));
  }
  // The member saved with the proposal starts without history.
  MemberEntry e = sample(reg.proposeNumber().number);
  const MemberSaveResult r = reg.save(RegisterMode::Add, e);
  ASSERT_TRUE(r.saved());
  EXPECT_EQ(r.number, Stored("6"));
}

// A number typed by hand that rows of a deleted member still name (attendance, order
// lines, calls linked to a member; in either alignment) is taken only after a question
// that says what the number carries: No writes nothing and keeps the entry, Yes saves.
// A number that names nothing is saved without a question.
TEST_F(MemberRegisterTest, ATypedNumberADeletedMembersRowsStillNameIsAskedFirst) {
  open();
  for (const char* n : {"1", "2", "50"}) ASSERT_TRUE(add(sample(n)).saved());
  // Number 50 is named by two attendance rows, one in each alignment, by one order line and by one
  // call. The row of member 5 and the call with mode S do not count.
  addRow(OpenAttendanceTable, {{"PJG00", "2026.03.13"}, {"PJG01", Stored("50")}});
  addRow(OpenAttendanceTable, {{"PJG00", "2026.03.14"}, {"PJG01", QStringLiteral("50        ")}});
  addRow(OpenAttendanceTable, {{"PJG00", "2026.03.14"}, {"PJG01", Stored("5")}});  // another number
  addRow(OpenOrderLineTable, {{"PJH01", "260314-100000000"}, {"PJH21", Stored("50")}});
  addRow(OpenCallLogTable, {{"CIDSERI", Stored("50")}, {"CIDMODE", "P"}, {"CIDDATE", "2026.03.14"}});
  addRow(OpenCallLogTable, {{"CIDSERI", Stored("50")}, {"CIDMODE", "S"}});  // site 50's call
  ASSERT_TRUE(reg.goToNumber(QStringLiteral("50")));
  CascadeOptions options;
  options.dataFolder = folder();
  ASSERT_TRUE(DeleteMemberRecord(reg.members(), options));

  const QStringList carried = {QStringLiteral("출근부 2건"), QStringLiteral("오더 멤버내역 1건"),
                               QStringLiteral("수신내역 1건")};
  // The same list comes back whether the number is given trimmed or left-aligned, and a number no
  // row names gives an empty list.
  EXPECT_EQ(MemberNumberUses(folder()).leftovers(QStringLiteral("50")), carried);
  EXPECT_EQ(MemberNumberUses(folder()).leftovers(QStringLiteral("50        ")), carried);
  EXPECT_EQ(MemberNumberUses(folder()).leftovers(QStringLiteral("51")), QStringList());
  const QString question = LeftoverNumberQuestion(Stored("50"), carried);
  EXPECT_TRUE(question.contains(QStringLiteral("멤버번호 50은(는) 삭제된 멤버의 자료")));
  EXPECT_TRUE(question.contains(QStringLiteral("출근부 2건, 오더 멤버내역 1건, 수신내역 1건")));

  // Taken after the delete, so the count already includes the deleted record of member 50.
  const std::uint32_t before = physicalCount();
  env.prompts->yesNoAnswers = {false};
  MemberEntry e = sample("50");
  MemberSaveResult r = reg.save(RegisterMode::Add, e);
  EXPECT_EQ(r.outcome, MemberSaveResult::Outcome::Declined);
  EXPECT_EQ(e.number, QStringLiteral("50")) << "the entry keeps what was typed";
  EXPECT_EQ(physicalCount(), before);
  ASSERT_EQ(env.prompts->texts("yesno").size(), 1);
  // The question shown is the very text built above from the leftovers, so the user sees the same
  // counts.
  EXPECT_EQ(env.prompts->texts("yesno")[0], question);

  env.prompts->yesNoAnswers = {true};
  r = reg.save(RegisterMode::Add, e);
  ASSERT_TRUE(r.saved()) << r.message.toStdString();
  EXPECT_EQ(r.number, Stored("50"));
  // One question for each of the two saves: Yes leads straight to the save, without a second
  // question.
  EXPECT_EQ(env.prompts->texts("yesno").size(), 2);

  ASSERT_TRUE(add(sample("60")).saved());
  EXPECT_EQ(env.prompts->texts("yesno").size(), 2) << "a number naming nothing is not asked about";
}

// The register keeps what the other tables' rows name between saves: rows added,
// renumbered or deleted after its first look count from the next proposal or save on,
// and a member another workstation deletes leaves its rows to be asked about.
TEST_F(MemberRegisterTest, NumbersNamedByRowsFollowChangesAfterTheFirstLook) {
  open();
  for (const char* n : {"1", "2"}) ASSERT_TRUE(add(sample(n)).saved());
  // From here on the register has already looked at the other tables, so each later step shows
  // that it notices changes made after that.
  EXPECT_EQ(reg.proposeNumber().number, Stored("3"));  // the first look

  // Changes the last attendance record, which is the single row this test adds. It locks the
  // record first and goes through a handle of its own, as another program would.
  auto changeRow = [&](const std::function<void(DataSet&)>& change) {
    DataSet t;
    OpenAttendanceTable(folder(), t, false);
    xbase::Cursor& c = t.cursor();
    c.go(c.recordCount());
    c.lockRecord();
    change(t);
    c.unlockRecord();
  };
  // Tells whether a question came up by comparing the number of questions before and after. When
  // none comes up, the save goes through and the member really is added, which the later steps
  // depend on.
  auto askedAbout = [&](const char* number) {
    const int before = int(env.prompts->texts("yesno").size());
    env.prompts->yesNoAnswers = {false};
    MemberEntry e = sample(number);
    const MemberSaveResult r = reg.save(RegisterMode::Add, e);
    const bool asked = int(env.prompts->texts("yesno").size()) > before;
    EXPECT_EQ(r.outcome, asked ? MemberSaveResult::Outcome::Declined : MemberSaveResult::Outcome::Saved);
    return asked;
  };

  SCOPED_TRACE("attendance of 3 added");
  addRow(OpenAttendanceTable, {{"PJG00", "2026.03.13"}, {"PJG01", Stored("3")}});
  EXPECT_EQ(reg.proposeNumber().number, Stored("4"));
  EXPECT_TRUE(askedAbout("3"));

  SCOPED_TRACE("the row renumbered to 4");
  // The row lets go of 3 and takes hold of 4, so 3 is proposed again and 4 is the number asked
  // about.
  changeRow([](DataSet& t) { t.setText("PJG01", Stored("4")); });
  EXPECT_EQ(reg.proposeNumber().number, Stored("3"));
  EXPECT_TRUE(askedAbout("4"));
  EXPECT_EQ(MemberNumberUses(folder()).leftovers(QStringLiteral("4")), QStringList{QStringLiteral("출근부 1건")});

  SCOPED_TRACE("the row deleted");
  changeRow([](DataSet& t) { t.cursor().remove(); });
  EXPECT_EQ(reg.proposeNumber().number, Stored("3"));
  // Nothing names 4 any more, so this call adds member 4. That is why the last proposal below is
  // 5.
  EXPECT_FALSE(askedAbout("4"));

  SCOPED_TRACE("member 2 deleted by another workstation, its order line kept");
  addRow(OpenOrderLineTable, {{"PJH01", "260314-100000001"}, {"PJH21", Stored("2")}});
  QProcess other;
  // Deleted from a separate process, so the register learns of it only through the files.
  other.start(QV_MEMBER_SAVE_PROBE, {"delete", folder(), QString::number(recnoOf(Stored("2")))});
  ASSERT_TRUE(other.waitForFinished(20000));
  ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
  // Number 2 has no live member now, but its order line is still there, so the question appears
  // and the No leaves it unsaved.
  EXPECT_TRUE(askedAbout("2"));
  EXPECT_EQ(reg.proposeNumber().number, Stored("5"));
}

TEST_F(MemberRegisterTest, EditOfAMemberDeletedByAnotherProcessIsNotWritten) {
  open();
  const MemberSaveResult s = add(sample("12"));
  ASSERT_TRUE(s.saved());
  // The entry is loaded before the delete, as in a window left open while someone else removes the
  // member.
  MemberEntry e = reg.current().entry;
  e.name = QStringLiteral("바뀐이름");
  QProcess other;
  other.start(QV_MEMBER_SAVE_PROBE, {"delete", folder(), QString::number(s.recno)});
  ASSERT_TRUE(other.waitForFinished(20000));
  ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
  const MemberSaveResult r = reg.save(RegisterMode::Edit, e, s.recno, s.number);
  EXPECT_EQ(r.outcome, MemberSaveResult::Outcome::NotFound);
  EXPECT_TRUE(r.message.contains(QStringLiteral("12"))) << r.message.toStdString();
  // Read by record number, so the deleted record can still be checked: the old name is in it, and
  // the edit did not write over it.
  EXPECT_EQ(field(s.recno, "PJP03").trimmed(), QStringLiteral("김철수"));
  EXPECT_EQ(e.name, QStringLiteral("바뀐이름"));  // the entry is kept
}

TEST_F(MemberRegisterTest, TwoWorkstationsEditingOneMemberTheSecondSaveIsRefused) {
  open();
  const MemberSaveResult s = add(sample("12"));
  ASSERT_TRUE(s.saved());
  ASSERT_TRUE(reg.goTo(s.recno));
  // Besides the entry, this holds the state the record was loaded in. The save compares it with
  // the file to notice a change made in between.
  const MemberShown shown = reg.current();  // this workstation opens the member for change
  MemberEntry e = shown.entry;
  e.name = QStringLiteral("WS1 EDIT");
  QProcess other;  // the other one changes it and saves first
  other.start(QV_MEMBER_SAVE_PROBE, {"rename", folder(), QString::number(s.recno), QStringLiteral("WS2 EDIT")});
  ASSERT_TRUE(other.waitForFinished(20000));
  ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
  const MemberSaveResult r = reg.save(RegisterMode::Edit, e, shown.recno, shown.entry.number, {}, shown.loaded);
  // The other workstation's name has to survive, and the typed entry is kept so that the user does
  // not lose it.
  EXPECT_EQ(r.outcome, MemberSaveResult::Outcome::Changed);
  EXPECT_TRUE(r.message.contains(QStringLiteral("다른 곳에서 변경되었습니다"))) << r.message.toStdString();
  EXPECT_EQ(field(s.recno, "PJP03").trimmed(), QStringLiteral("WS2 EDIT"));
  EXPECT_EQ(e.name, QStringLiteral("WS1 EDIT"));
  // Without a change elsewhere the same kind of save goes through.
  const MemberShown again = reg.current();
  EXPECT_TRUE(reg.save(RegisterMode::Edit, e, again.recno, again.entry.number, {}, again.loaded).saved());
  EXPECT_EQ(field(s.recno, "PJP03").trimmed(), QStringLiteral("WS1 EDIT"));
}

TEST_F(MemberRegisterTest, WritesFailingOnLocksAnotherProcessHoldsChangeNothing) {
  open();
  const MemberSaveResult s = add(sample("12"));
  ASSERT_TRUE(s.saved());
  {
    QProcess holder;
    holder.start(QV_MEMBER_SAVE_PROBE, {"hold", folder(), QString::number(s.recno)});
    // The probe's first output tells that it holds the lock. Without this wait the save could run
    // before the lock is there.
    ASSERT_TRUE(holder.waitForReadyRead(20000)) << holder.readAllStandardError().toStdString();
    MemberEntry e = reg.current().entry;
    e.name = QStringLiteral("바뀐이름");
    const MemberSaveResult r = reg.save(RegisterMode::Edit, e, s.recno, s.number);
    // The register gives up after its 300 ms, and the message carries the lock error of the table
    // engine.
    EXPECT_EQ(r.outcome, MemberSaveResult::Outcome::Failed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("Record Lock Failure"))) << r.message.toStdString();
    EXPECT_EQ(field(s.recno, "PJP03").trimmed(), QStringLiteral("김철수"));
    // Closing its input lets the probe end, and waiting for that makes sure the lock is gone
    // before the next save.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    // Released, the same entry saves.
    EXPECT_TRUE(reg.save(RegisterMode::Edit, e, s.recno, s.number).saved());
    EXPECT_EQ(field(s.recno, "PJP03").trimmed(), QStringLiteral("바뀐이름"));
  }
  {
    QProcess holder;
    // This time the probe's lock stands in the way of adding a member, while the edit above was
    // stopped by a lock on the member's own record.
    holder.start(QV_MEMBER_SAVE_PROBE, {"holdnumber", folder()});
    ASSERT_TRUE(holder.waitForReadyRead(20000)) << holder.readAllStandardError().toStdString();
    const std::uint32_t before = physicalCount();
    // Number 13 is free, so the failure comes from the lock and not from a taken number.
    const MemberSaveResult r = add(sample("13"));
    EXPECT_EQ(r.outcome, MemberSaveResult::Outcome::Failed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("Record Lock Failure"))) << r.message.toStdString();
    EXPECT_EQ(physicalCount(), before);
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
  }
}

TEST_F(MemberRegisterTest, TwoProcessesAddingAtOnceNeverShareANumber) {
  open();
  // The register is closed first, so the two processes have the folder to themselves.
  reg.close();
  constexpr int kEach = 60;
  QProcess a, b;
  // Both are started before either is waited for, so that their saves can overlap.
  a.start(QV_MEMBER_SAVE_PROBE, {"add", folder(), QString::number(kEach)});
  b.start(QV_MEMBER_SAVE_PROBE, {"add", folder(), QString::number(kEach)});
  ASSERT_TRUE(a.waitForFinished(120000));
  ASSERT_TRUE(b.waitForFinished(120000));
  ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
  ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
  QStringList numbers;
  int asked = 0;
  // Each process prints the numbers it saved, one a line, and a line "asked N" with its count of
  // questions. The counts are summed and the rest are collected as numbers.
  for (QProcess* p : {&a, &b})
    for (const QString& line : QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
      if (line.startsWith("asked ")) asked += line.mid(6).toInt();
      else numbers << line;
    }
  ASSERT_EQ(numbers.size(), 2 * kEach);
  // A set drops repeats, so a size of 120 shows that no number was given out twice, within one
  // process or between the two.
  EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 2 * kEach);
  // Every save after the very first met the taken number "1" and its question.
  EXPECT_GE(asked, 2 * kEach - 1);
  // The table holds each number once.
  DataSet m;
  OpenMemberTable(folder(), m, false);
  m.cursor().setOrder("PJP01");
  QSet<QString> stored;
  int live = 0;
  // The table is checked as well as the output: as many live records as distinct numbers, so no
  // member is lost or stored twice.
  for (m.cursor().first(); !m.cursor().eof(); m.cursor().next()) {
    ++live;
    stored.insert(m.text("PJP01"));
  }
  EXPECT_EQ(live, 2 * kEach);
  EXPECT_EQ(stored.size(), 2 * kEach);
}

// The inner block closes the class table before the register opens and reads the list.
TEST_F(MemberRegisterTest, ClassListsOfAnyLength) {
  {
    DataSet ages;
    OpenAgeClassTable(folder(), ages, false);
    for (int i = 1; i <= 205; ++i) {
      ages.cursor().append();
      ages.cursor().setNumber("SEQ", i);
      ages.setText("CODE", QStringLiteral("A%1").arg(i));
      ages.setText("BIGO", QStringLiteral("연령%1").arg(i));
      // Text and background get different colours, so a mix-up of FCOLOR and COLOR would show in
      // the look-up below.
      ages.cursor().setNumber("FCOLOR", 0x0000FF);
      ages.cursor().setNumber("COLOR", 0x00FFFF);
      ages.cursor().unlockRecord();
    }
  }
  open();
  ASSERT_EQ(reg.ageClasses().size(), 205u);
  // Blanks around the name are ignored, but the name has to match as a whole: 연령1 and 연령19 also
  // begin 연령199.
  EXPECT_EQ(FindClassEntry(reg.ageClasses(), QStringLiteral(" 연령199 ")).code, QStringLiteral("A199"));
  EXPECT_EQ(FindClassEntry(reg.ageClasses(), QStringLiteral("연령205")).code, QStringLiteral("A205"));
  EXPECT_EQ(FindClassEntry(reg.ageClasses(), QStringLiteral("연령205")).fontColour, 0x0000FFu);
  // An unknown class gives an entry with an empty code, a light grey background and black text, so
  // callers need no special case for it.
  const ClassEntry none = FindClassEntry(reg.ageClasses(), QStringLiteral("없는구분"));
  EXPECT_TRUE(none.code.isEmpty());
  EXPECT_EQ(none.colour, 0xEBEBEBu);
  EXPECT_EQ(none.fontColour, 0u);
  MemberEntry e = sample("1");
  // The entry names the class by its text, and the register finds the class with its code from
  // that when it shows the member.
  e.ageClass = QStringLiteral("연령199");
  ASSERT_TRUE(add(e).saved());
  EXPECT_EQ(reg.current().age.code, QStringLiteral("A199"));
}

TEST_F(MemberRegisterTest, HistoryIsTheMembersRowsInOrderNumberOrder) {
  {
    DataSet history;
    OpenMemberHistoryTable(folder(), history, false);
    // Added out of order on purpose, as records 1 to 5, with 123 and 1 as neighbours of 12 that
    // must not be mixed in.
    const std::pair<const char*, const char*> rows[] = {
        {"260302-10000000", "12"}, {"260301-09000000", "12"}, {"260301-09300000", "123"},
        {"260303-08000000", "12"}, {"260301-08000000", "1"}};
    for (const auto& [order, member] : rows) {
      history.cursor().append();
      history.setText("PJPS01", QString::fromLatin1(order));
      history.setText("PJPS02", Stored(member));
      history.cursor().unlockRecord();
    }
  }
  open();
  DataSet& h = reg.history();
  // By order number, record 2 (260301) comes before record 1 (260302) and record 4 (260303), so
  // neither record order nor a partial match on 12 gives this result.
  const std::vector<std::uint32_t> rows = MemberHistoryRows(h, Stored("12"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], 2u);
  EXPECT_EQ(rows[1], 1u);
  EXPECT_EQ(rows[2], 4u);
  EXPECT_EQ(MemberHistoryRows(h, QStringLiteral("12")), rows);  // trimmed works the same
  EXPECT_EQ(MemberHistoryRows(h, Stored("123")).size(), 1u);
  // A blank number gives no rows; it does not stand for rows without a number.
  EXPECT_TRUE(MemberHistoryRows(h, QStringLiteral("  ")).empty());
  EXPECT_TRUE(MemberHistoryRows(h, Stored("99")).empty());
}

// Rows another DBF program wrote with the member's number left-aligned belong to the
// member too, in order-number order with the others.
TEST_F(MemberRegisterTest, HistoryTakesRowsUnderALeftAlignedNumber) {
  {
    DataSet history;
    OpenMemberHistoryTable(folder(), history, false);
    // Records 2, 1 and 3 belong to member 12 and are in that sequence by order number, though
    // record 1 is aligned differently from the other two.
    const std::pair<const char*, const char*> rows[] = {{"260302-10000000", "        12"},
                                                        {"260301-09000000", "12        "},
                                                        {"260303-08000000", "12        "},
                                                        {"260301-08000000", "123       "}};
    for (const auto& [order, member] : rows) {
      history.cursor().append();
      history.setText("PJPS01", QString::fromLatin1(order));
      // Stored as given, without Stored(), since the alignment is what this test is about.
      history.setText("PJPS02", QString::fromLatin1(member));
      history.cursor().unlockRecord();
    }
  }
  open();
  for (const QString number : {QStringLiteral("12"), Stored("12"), QStringLiteral("12        ")})
    EXPECT_EQ(MemberHistoryRows(reg.history(), number), (std::vector<std::uint32_t>{2, 1, 3})) << number.toStdString();
  EXPECT_EQ(MemberHistoryRows(reg.history(), QStringLiteral("123")), (std::vector<std::uint32_t>{4}));
  // Left-aligned, 1 is the beginning of 12 and 123, so a match on the first characters would find
  // rows here.
  EXPECT_TRUE(MemberHistoryRows(reg.history(), QStringLiteral("1")).empty());
}

// The counter gives the place of the current record in the order in use, so it changes with a
// move, with a switch of order and with records others add.
TEST_F(MemberRegisterTest, CounterFollowsMovesOrdersAndAppendsOfOthers) {
  stafftest::MakeMemberFolder(folder());
  open();
  DataSet& m = reg.members();
  // At the last record in number order: 1, 2, 12, 31, 123, 1234567890 (77 deleted).
  EXPECT_EQ(reg.current().counter, QStringLiteral("6 / 6"));
  ASSERT_TRUE(reg.goToNumber(QStringLiteral("12")));
  EXPECT_EQ(reg.current().counter, QStringLiteral("3 / 6"));
  EXPECT_EQ(reg.current().orderName, QStringLiteral("멤버번호"));
  m.cursor().setOrder("PJP03");  // by name: Smith, 김영희, 김철수, 박민수, 이순신, 홍길동
  // The record is still member 12, 김철수, who is third by name as well as by number, so only the
  // order's name changes here.
  EXPECT_EQ(reg.current().counter, QStringLiteral("3 / 6"));
  EXPECT_EQ(reg.current().orderName, QStringLiteral("멤버성명"));
  // The search needs number order, while the user was browsing by name. Member 1 is last by name,
  // hence 6 of 6.
  ASSERT_TRUE(reg.goToNumber(QStringLiteral("1")));
  EXPECT_EQ(reg.current().counter, QStringLiteral("6 / 6"));
  EXPECT_EQ(m.cursor().order(), 2);  // the order is put back
  // Not found: the record stays.
  EXPECT_FALSE(reg.goToNumber(QStringLiteral("77")));
  EXPECT_EQ(m.trimmed("PJP01"), QStringLiteral("1"));
  // Another workstation adds a member.
  {
    // The new name 가나다 sorts before that of the current member, so both the place and the total go
    // up by one without a move.
    DataSet other;
    OpenMemberTable(folder(), other, false);
    stafftest::AddMember(other, {"500", "가나다", "씨", "010-1212-3434", "", "", ""});
  }
  EXPECT_EQ(reg.current().counter, QStringLiteral("7 / 7"));
}

TEST_F(MemberRegisterTest, DuplicateContactsAndNames) {
  stafftest::MakeMemberFolder(folder());
  open();
  EXPECT_TRUE(reg.duplicateContactMessage(QStringLiteral("010-333")).isEmpty());  // 6 digits: no check
  // The message names the member who has the contact, here 12, with the number trimmed and an
  // empty line for the missing telephone.
  const QString m = reg.duplicateContactMessage(QStringLiteral("010-3333-4444"));
  EXPECT_EQ(m, QStringLiteral("이미 존재하는 연락처입니다.\r\r멤버번호 : 12\r성    명 : 김철수\r휴 대 폰 : 010-3333-4444\r"
                              "연 락 처 : \r\r"));
  // A deleted member is not reported; quotes in the box cannot reach the filter.
  EXPECT_TRUE(reg.duplicateContactMessage(QStringLiteral("010-7777-8888")).isEmpty());
  EXPECT_TRUE(reg.duplicateContactMessage(QStringLiteral("\"+KVM55+\"1234567")).isEmpty());
  // Part of a name is enough: 김철 is reported because of 김철수.
  EXPECT_TRUE(reg.nameInUse(QStringLiteral("김철"), false));
  EXPECT_TRUE(reg.nameInUse(QStringLiteral("반장"), true));
  // Like the contact check, this one passes over deleted members.
  EXPECT_FALSE(reg.nameInUse(QStringLiteral("삭제된"), false));
  EXPECT_FALSE(reg.nameInUse(QStringLiteral("없는사람"), false));
}

TEST_F(MemberRegisterTest, ShownRecordCarriesMemoPhotoDocumentsAndClasses) {
  stafftest::MakeMemberFolder(folder());
  open();
  ASSERT_TRUE(reg.goToNumber(QStringLiteral("12")));
  // Stored with CR and LF and a final line break. The register shows plain line feeds and drops
  // the last break.
  env.home.write("MEMO/PJP-12.TXT", cp949::encode(QStringLiteral("한 줄\r\n두 줄\r\n")));
  // An empty file will do, as the register reports the path of the picture and nothing here reads
  // its content.
  env.home.write("Image/P12.bmp", QByteArray());
  {
    DataSet docs;
    OpenDocumentTable(folder(), docs, false);
    docs.cursor().append();
    // The document key is the letter P followed by the ten-character number, so the number alone
    // would not be found.
    docs.setText("KVDOC01", QStringLiteral("P") + Stored("12"));
    docs.cursor().unlockRecord();
  }
  // Opened again after the memo, the picture and the document row were put in place, so what is
  // shown comes from a new reading.
  reg.close();
  open();
  ASSERT_TRUE(reg.goToNumber(QStringLiteral("12")));
  const MemberShown s = reg.current();
  EXPECT_EQ(s.entry.memo, QStringLiteral("한 줄\n두 줄"));
  EXPECT_TRUE(s.picture.endsWith(QStringLiteral("Image/P12.bmp"))) << s.picture.toStdString();
  EXPECT_TRUE(s.hasDocuments);
  // 123 begins with 12, so a loose match on file names or keys would show member 12's memo,
  // picture or documents here.
  ASSERT_TRUE(reg.goToNumber(QStringLiteral("123")));
  const MemberShown other = reg.current();
  EXPECT_TRUE(other.entry.memo.isEmpty());
  EXPECT_TRUE(other.picture.isEmpty());
  EXPECT_FALSE(other.hasDocuments);
}

// Another DBF program (python3-dbf) gives a member in the middle of the table a new
// number (stored left-aligned, as that program stores text) while the register is
// open on this workstation. The caller button's way to
// a member (goToNumber with the number the call found) opens that member, not a
// neighbour in number order; the old number finds nobody; a register opened anew
// afterwards does the same.
TEST_F(MemberRegisterTest, AMemberRenumberedByAnotherDbfProgramIsOpenedByItsNewNumber) {
  if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbf")}) != 0)
    GTEST_SKIP() << "python3-dbf is not installed";
  std::uint32_t changed = 0;
  {
    DataSet m;
    OpenMemberTable(folder(), m, false);
    for (int i = 1; i <= 300; ++i) {
      // Numbers run from 150000 to 150299, so the 150th member, whose record is remembered below,
      // has 150149.
      const QByteArray number = QByteArray::number(150000 + i - 1);
      const QByteArray name = QStringLiteral("박민수%1").arg(i).toUtf8();
      const QByteArray mobile = "010-5" + QByteArray::number(100000 + i).right(3) + "-" + QByteArray::number(1000 + i);
      const std::uint32_t r =
          stafftest::AddMember(m, {number.constData(), name.constData(), "", mobile.constData(), "", "", ""});
      if (i == 150) changed = r;
    }
  }
  ASSERT_NE(changed, 0u);
  open();
  // The register stands on the member before the change, so it has already read the old number
  // when the other program writes.
  ASSERT_TRUE(reg.goToNumber(QStringLiteral("150149")));
  const QString name = reg.current().entry.name;
  ASSERT_EQ(name, QStringLiteral("박민수150"));

  QProcess py;
  // The script changes the field from outside the register and its table engine. The new number
  // sorts after all the others, while the record keeps its place in the file.
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral(QV_SOURCE_DIR "/tests/engine/xbase/interop.py"), QStringLiteral("set"),
            QDir(folder()).filePath(QStringLiteral("PJP.DBF")), QString::number(changed), QStringLiteral("PJP01"),
            QStringLiteral("777777")});  // stored left-aligned, as python3-dbf stores any text
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAll().toStdString();

  // Run for both registers. The name is compared as well as the record number, so landing on a
  // neighbour would be noticed.
  const auto opensOnNewNumber = [&](MemberRegister& r, const char* who) {
    SCOPED_TRACE(who);
    EXPECT_TRUE(r.goToNumber(QStringLiteral("777777")));
    const MemberShown shown = r.current();
    EXPECT_EQ(shown.recno, changed);
    EXPECT_EQ(shown.entry.number.trimmed(), QStringLiteral("777777"));
    EXPECT_EQ(shown.entry.name, name);
    EXPECT_FALSE(r.goToNumber(QStringLiteral("150149")));
    EXPECT_EQ(r.current().recno, changed);  // not found: the record stays
  };
  opensOnNewNumber(reg, "the register open across the change");
  // A second register has read nothing from before the change, so it shows whether the files alone
  // lead to the member under the new number.
  MemberRegister third;
  third.setLockTimeout(300);
  ASSERT_TRUE(third.open(folder()).isEmpty());
  opensOnNewNumber(third, "a register opened afterwards");
}

}  // namespace
