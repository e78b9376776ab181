// The site and team registers' data work: numbers, the save, the call link, the
// rows below the record.
#include "staffing/registers/SiteTeamRegister.h"

#include "core/data/NumberLock.h"
#include "core/data/RecordFiles.h"
#include "core/lib/Paths.h"
#include "tests/staffing/registers/SiteTeamFixture.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

using namespace sitetest;

namespace {

// Each test works on a new data folder through SiteTeamRegister, and then checks the stored result
// through tables of its own. The protected base gives tests direct use of home and of prompts,
// whose yesNoAnswers must be set before a save that asks a question.
class SiteTeamRegisterTest : public ::testing::Test, protected TestEnvironment {
 protected:
  QString folder;
  void SetUp() override {
    folder = home.path();
    MakeFolder(folder);
  }
  // Numbers are stored exactly as given, without alignment, so callers pass all ten characters.
  // The table is closed on return, before the register opens the folder.
  void addSites(std::initializer_list<const char*> numbers) {
    DataSet sites;
    OpenSiteTable(folder, sites, false);
    for (const char* n : numbers) AddRecord(sites, {{"KVM05", QString::fromUtf8(n)}});
  }
  // A filled-in site whose name, telephones and "abc" contain blanks, dashes and small letters.
  // The search text test depends on these to show what is stripped and what is kept.
  RegisterEntry siteEntry(const QString& number) {
    RegisterEntry e;
    e.set("KVM05", number);
    e.set("KVM07", "2025.01.02");
    e.set("KVM01", QStringLiteral("한울 건설"));
    e.set("PJS01", QStringLiteral("김담당"));
    e.set("PJS02", "010-1234-5678");
    e.set("PJS03", QString());
    e.set("PJS04", "01");
    e.set("PJS11", "abc");
    e.set("KVM27", "02  -555-1234");
    e.set("KVM35", QString());
    e.set("KVM31", "135-080");
    e.set("KVM32", QStringLiteral("서울 강남구 역삼동"));
    e.set("KVM33", "12-3");
    e.set("PJS21", QStringLiteral("일반수납"));
    e.set("PJS41", QStringLiteral("강남"));
    e.set("PJS42", "B");
    return e;
  }
};

TEST_F(SiteTeamRegisterTest, NewNumbersAsATable) {
  struct Case {
    const char* what;
    // A leading "-" is a mark for the test and is not part of the number.
    std::vector<const char*> stored;
    const char* last;
    const char* proposal;  // "" : none fits
  };
  // Numbers compare as ten-character text, so a leading blank sorts before a digit. After A0099
  // the digits carry to A0100. After the left-aligned 3 comes 4, which is taken, so 5 is proposed.
  // One more than 9999999999 would need eleven characters, so there is no proposal.
  const Case cases[] = {
      {"empty table", {}, "         0", "         1"},
      {"after A0099", {"         7", "     A0099"}, "     A0099", "     A0100"},
      // A number typed left-aligned by an older program sorts last; the numbers after
      // it are taken, so the next free one is proposed.
      {"next ones taken", {"         1", "         2", "         3", "         4", "3         "}, "3         ",
       "         5"},
      {"overflow", {"         1", "9999999999"}, "9999999999", ""},
      // "-": the record is deleted; a deleted number is free again.
      {"deleted last", {"         1", "         2", "-         3"}, "         2", "         3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table and its index are removed together; an index left from the previous case would
    // point to records that are gone.
    for (const char* f : {"PJS.DBF", "PJS.NSX"}) QFile::remove(folder + "/" + f);
    CreateDataFolder(folder);
    {
      DataSet sites;
      OpenSiteTable(folder, sites, false);
      for (const char* n : c.stored) {
        const bool gone = *n == '-';
        const std::uint32_t recno = AddRecord(sites, {{"KVM05", QString::fromUtf8(gone ? n + 1 : n)}});
        // remove works on the current record, so the cursor must first go to the one just added.
        if (gone) {
          sites.cursor().go(recno);
          sites.cursor().remove();
        }
      }
    }
    SiteTeamRegister reg(SiteKind());
    reg.open(folder);
    const std::uint32_t before = reg.table().cursor().recno();
    const RegisterNumberProposal p = reg.proposeNumber();
    EXPECT_EQ(p.last, QString::fromUtf8(c.last));
    EXPECT_EQ(p.number, QString::fromUtf8(c.proposal));
    // An error text must come exactly when no number can be proposed.
    EXPECT_EQ(p.error.isEmpty(), *c.proposal != 0);
    EXPECT_EQ(reg.table().cursor().recno(), before);  // the shown record does not move
  }
}

TEST_F(SiteTeamRegisterTest, TypedNumbersAreStoredRightAlignedOrRefused) {
  // The key is trimmed first and then filled with blanks on the left to ten bytes. "12" gets eight
  // blanks; 가나다 takes two bytes a syllable, so it gets four.
  EXPECT_EQ(RegisterNumberKey("12"), "        12");
  EXPECT_EQ(RegisterNumberKey(" 12  "), "        12");
  EXPECT_EQ(RegisterNumberKey("1234567890"), "1234567890");
  EXPECT_EQ(RegisterNumberKey(QStringLiteral("가나다")), QStringLiteral("    가나다"));
  // Refused are blanks, eleven characters, path separators and a tab. The number also becomes part
  // of the memo file's name, as in MEMO\PJS-12.TXT, where a slash or backslash would be read as a
  // folder separator.
  for (const char* bad : {"", "   ", "12345678901", "a/b", "a\\b", "1\t2"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(RegisterNumberKey(QString::fromUtf8(bad)).isEmpty());
    // The check must give a message for the same texts that yield no key, or the user would be
    // refused without a reason.
    EXPECT_FALSE(CheckRegisterNumber(QString::fromUtf8(bad), QStringLiteral("현장")).isEmpty());
  }
  EXPECT_TRUE(RegisterNumberKey(QStringLiteral("가나다라마바")).isEmpty());  // 12 bytes

  // Saved: "12" typed is stored as "        12", quotes and operators as they are.
  SiteTeamRegister reg(SiteKind());
  reg.open(folder);
  // The last two texts would change the meaning of a filter expression if they were put into it
  // unquoted; here they are plain numbers and must be found again by their key.
  for (const QString& typed : {QStringLiteral("12"), QStringLiteral("1\" .OR."), QStringLiteral("$A")}) {
    RegisterEntry e = siteEntry(typed);
    const RegisterSaveResult r = reg.save(RegisterAction::Add, e);
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(ReadBack(OpenSiteTable, folder, "KVM05", RegisterNumberKey(typed)).value("KVM01").trimmed(),
              QStringLiteral("한울 건설"));
  }
  RegisterEntry blank = siteEntry("  ");
  // An unusable number ends as Invalid before anything is written, so the count below is just the
  // three sites from the loop.
  EXPECT_EQ(reg.save(RegisterAction::Add, blank).outcome, RegisterSaveResult::Outcome::Invalid);
  RegisterEntry slash = siteEntry("../x");
  EXPECT_EQ(reg.save(RegisterAction::Add, slash).outcome, RegisterSaveResult::Outcome::Invalid);
  EXPECT_EQ(LiveCount(OpenSiteTable, folder), 3);
}

TEST_F(SiteTeamRegisterTest, TakenNumberAsksAndTakesTheNextFreeNumber) {
  // Number 1 is taken, and the left-aligned 3 is the last in text order, so the search for a free
  // number starts at 4 and must pass it.
  addSites({"         1", "         2", "         3", "         4", "3         "});
  SiteTeamRegister reg(SiteKind());
  reg.open(folder);
  // No: nothing written.
  prompts->yesNoAnswers = {false};
  RegisterEntry e = siteEntry("1");
  // The entry is passed by reference and used again for the second try, so a declined save must
  // leave its number as typed.
  RegisterSaveResult r = reg.save(RegisterAction::Add, e);
  EXPECT_EQ(r.outcome, RegisterSaveResult::Outcome::Declined);
  EXPECT_EQ(prompts->texts("yesno").size(), 1u);
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("현장번호는\r중복되어서는")));
  EXPECT_EQ(LiveCount(OpenSiteTable, folder), 5);
  // Yes: the next free number ("5"; 4 is taken too), asked once.
  prompts->yesNoAnswers = {true};
  QString told;
  // The callback reports the replacement number. The same number also comes back in the result and
  // in the entry, so the form can show what was really stored.
  r = reg.save(RegisterAction::Add, e, 0, {}, {}, [&](const RegisterNumberProposal& p) { told = p.number; });
  ASSERT_TRUE(r.saved()) << r.message.toStdString();
  EXPECT_EQ(r.number, "         5");
  EXPECT_EQ(told, "         5");
  EXPECT_EQ(e.get("KVM05"), "         5");
  // The recorded texts add up over both saves: one question was declined and one accepted.
  EXPECT_EQ(prompts->texts("yesno").size(), 2u);
  EXPECT_EQ(LiveCount(OpenSiteTable, folder), 6);
}

TEST_F(SiteTeamRegisterTest, NoNumberLeftIsToldAndNothingWritten) {
  addSites({"9999999999"});
  SiteTeamRegister reg(SiteKind());
  reg.open(folder);
  prompts->yesNoAnswers = {true};
  // The number is taken and the user agrees to another, but none follows the highest one. The save
  // then ends as Invalid, not Declined, because the user did not refuse.
  RegisterEntry e = siteEntry("9999999999");
  const RegisterSaveResult r = reg.save(RegisterAction::Add, e);
  EXPECT_EQ(r.outcome, RegisterSaveResult::Outcome::Invalid);
  EXPECT_TRUE(r.message.contains(QStringLiteral("더 이상 자동으로 부여할 수 없습니다"))) << r.message.toStdString();
  EXPECT_EQ(LiveCount(OpenSiteTable, folder), 1);
}

TEST_F(SiteTeamRegisterTest, SaveIsReadBackWithSearchTextsFlagsAndLog) {
  SiteTeamRegister reg(SiteKind());
  reg.open(folder);
  RegisterEntry e = siteEntry("12");
  e.dm = false;
  e.sms = true;
  e.memo = QStringLiteral("첫 줄\n둘째 줄");
  RegisterSaveResult r = reg.save(RegisterAction::Add, e);
  ASSERT_TRUE(r.saved()) << r.message.toStdString();
  EXPECT_TRUE(r.warnings().isEmpty()) << r.warnings().toStdString();
  auto row = ReadBack(OpenSiteTable, folder, "KVM05", "        12");
  // The search text drops blanks and dashes and turns letters into capitals: "02  -555-1234"
  // becomes 025551234 and "abc" becomes ABC. The date runs into the name without a comma, and
  // empty fields keep their commas, so the positions stay fixed.
  EXPECT_EQ(row.value("KVM55").trimmed(), QStringLiteral("2025.01.02한울건설,김담당,01012345678,,,ABC,025551234,"));
  // The two address parts are joined here with no blank, unlike the address written to a linked
  // call.
  EXPECT_EQ(row.value("KVM66").trimmed(), QStringLiteral("서울 강남구 역삼동12-3"));
  // The flags use different codes: dm and sms are stored as 0 or 1, the road name flag as Y or N.
  EXPECT_EQ(row.value("KVM39"), "0");
  EXPECT_EQ(row.value("KVM49"), "1");
  EXPECT_EQ(row.value("KVM80"), "N");
  EXPECT_EQ(row.value("PJS21").trimmed(), QStringLiteral("일반수납"));
  EXPECT_EQ(row.value("PJS42"), "B");
  // Stripping affects only the search text; the telephone field keeps its inner blanks.
  EXPECT_EQ(row.value("KVM27").trimmed(), "02  -555-1234");
  QString memo;
  // The memo is kept in a file of its own, named by the number without its leading blanks.
  ASSERT_TRUE(LoadMemoFile(paths::resolvePath(folder, "MEMO\\PJS-12.TXT"), memo));
  EXPECT_EQ(memo, QStringLiteral("첫 줄\n둘째 줄"));
  // The change log names the number and the mode.
  DataSet log;
  OpenEventLogTable(folder, log, false);
  // Order 0 is the order in which records were added, so the last record is the newest log line.
  log.cursor().setOrder(0);
  log.cursor().last();
  EXPECT_EQ(log.trimmed("KVEVENT03"), "PJS");
  EXPECT_EQ(log.trimmed("KVEVENT04"), QStringLiteral("입력"));
  // The log holds the full ten-character number, so it is compared untrimmed.
  EXPECT_EQ(log.text("KVEVENT05"), "        12");

  // The shown record gives the same texts back (trimmed where it trims).
  ASSERT_TRUE(reg.goToNumber("12"));
  RegisterShown shown = reg.current();
  EXPECT_EQ(shown.entry.get("KVM01"), QStringLiteral("한울 건설"));
  EXPECT_FALSE(shown.entry.dm);
  EXPECT_TRUE(shown.entry.sms);
  EXPECT_EQ(shown.entry.memo, QStringLiteral("첫 줄\n둘째 줄"));
  EXPECT_EQ(shown.counter, "1 / 1");
  EXPECT_EQ(shown.orderName, QStringLiteral("현장번호"));
}

TEST_F(SiteTeamRegisterTest, RoadNameFlagKeepsThePreviousAddressAsATable) {
  struct Case {
    const char* stored;
    bool ticked;
    const char* flag;
    bool previousTaken;  // KVM81-83 hold the address before the save
  };
  // The old address moves to KVM81-83 only when the flag changes. Stored Y and cleared gives N and
  // 111-111 in KVM81; stored Y and still ticked leaves 999-999 there, although the address itself
  // was changed.
  const Case cases[] = {{"Y", true, "Y", false}, {"Y", false, "N", true}, {"N", true, "Y", true}, {"N", false, "N", false}};
  SiteTeamRegister reg(SiteKind());
  reg.open(folder);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + (c.ticked ? " ticked" : " clear"));
    // Each case gets its own site, numbered 1 to 4, so an earlier case cannot affect a later one.
    const QString number = QString::number(++n);
    {
      DataSet sites;
      OpenSiteTable(folder, sites, false);
      AddRecord(sites, {{"KVM05", Stored(number)}, {"KVM80", c.stored}, {"KVM31", "111-111"},
                        {"KVM32", QStringLiteral("옛 주소")}, {"KVM33", QStringLiteral("옛 상세")},
                        {"KVM81", "999-999"}, {"KVM82", QStringLiteral("더 옛 주소")}});
    }
    // The site was added through another table while the register was already open, and the
    // register must still find it.
    ASSERT_TRUE(reg.goToNumber(number));
    RegisterShown shown = reg.current();
    RegisterEntry e = shown.entry;
    e.set("KVM31", "222-222");
    e.set("KVM32", QStringLiteral("새 주소"));
    e.set("KVM33", QStringLiteral("새 상세"));
    e.roadName = c.ticked;
    ASSERT_TRUE(reg.save(RegisterAction::Edit, e, shown.recno, shown.number).saved());
    auto row = ReadBack(OpenSiteTable, folder, "KVM05", Stored(number));
    EXPECT_EQ(row.value("KVM80"), c.flag);
    EXPECT_EQ(row.value("KVM31"), "222-222");
    EXPECT_EQ(row.value("KVM32").trimmed(), QStringLiteral("새 주소"));
    EXPECT_EQ(row.value("KVM81"), c.previousTaken ? "111-111" : "999-999");
    EXPECT_EQ(row.value("KVM82").trimmed(), c.previousTaken ? QStringLiteral("옛 주소") : QStringLiteral("더 옛 주소"));
    // The seeded record has no KVM83, so it stays blank when the previous address is not taken
    // over.
    EXPECT_EQ(row.value("KVM83").trimmed(), c.previousTaken ? QStringLiteral("옛 상세") : QString());
  }
}

TEST_F(SiteTeamRegisterTest, CallLinkAndItsFailures) {
  {
    DataSet calls;
    OpenCallLogTable(folder, calls, false);
    // The first serial is the beginning of the second, so a search by prefix could link the wrong
    // call.
    AddRecord(calls, {{"CIDSNUM", "q100"}, {"CIDTELE", "010-1234-5678"}, {"CIDMODE", "N"}});
    AddRecord(calls, {{"CIDSNUM", "q1000"}, {"CIDTELE", "010-9999-9999"}, {"CIDMODE", "N"}});
  }
  SiteTeamRegister reg(SiteKind());
  // The short wait lets the locked case further down fail quickly.
  reg.setLockTimeout(300);
  reg.open(folder);
  RegisterEntry e = siteEntry("7");
  RegisterSaveResult r = reg.save(RegisterAction::Add, e, 0, {}, "q100");
  ASSERT_TRUE(r.saved());
  EXPECT_TRUE(r.callLinked);
  // The serial is filled with blanks to 30 characters because ReadBack is given the stored text,
  // not the trimmed one.
  auto call = ReadBack(OpenCallLogTable, folder, "CIDSNUM", QStringLiteral("q100").leftJustified(30));
  // Linking writes the site's number, name and address into the call record and changes its mode
  // from N to S.
  EXPECT_EQ(call.value("CIDSERI"), "         7");
  EXPECT_EQ(call.value("CIDNAME").trimmed(), QStringLiteral("한울 건설"));
  EXPECT_EQ(call.value("CIDMODE"), "S");
  EXPECT_EQ(call.value("CIDADDR").trimmed(), QStringLiteral("서울 강남구 역삼동 12-3"));
  // "q1000" was not touched by the prefix "q100".
  EXPECT_EQ(ReadBack(OpenCallLogTable, folder, "CIDSNUM", QStringLiteral("q1000").leftJustified(30)).value("CIDMODE"),
            "N");

  // A serial no longer in the log: saved without a link, nothing to tell.
  RegisterEntry e2 = siteEntry("8");
  r = reg.save(RegisterAction::Add, e2, 0, {}, "q555");
  ASSERT_TRUE(r.saved());
  EXPECT_FALSE(r.callLinked);
  // An absent call is not an error, so callError stays empty; it is filled only when a call exists
  // and cannot be written.
  EXPECT_TRUE(r.callError.isEmpty());

  // The call record locked elsewhere: the site and its memo are saved, the user told.
  DataSet other;
  OpenCallLogTable(folder, other, false);
  other.cursor().setOrder("CIDSNUM");
  ASSERT_TRUE(other.cursor().seek("q1000", false));
  // The lock is held through a second table until the end of the test, longer than the register's
  // 300 ms wait.
  other.cursor().lockRecord();
  RegisterEntry e3 = siteEntry("9");
  e3.memo = QStringLiteral("메모");
  r = reg.save(RegisterAction::Add, e3, 0, {}, "q1000");
  // The link comes after the site is stored and does not undo it, so saved() stays true and the
  // trouble is reported in callError alone.
  ASSERT_TRUE(r.saved());
  EXPECT_FALSE(r.callLinked);
  EXPECT_TRUE(r.callError.contains(QStringLiteral("연결하지 못했습니다"))) << r.callError.toStdString();
  EXPECT_TRUE(QFile::exists(paths::resolvePath(folder, "MEMO\\PJS-9.TXT")));
  other.cursor().unlockRecord();
}

TEST_F(SiteTeamRegisterTest, EditOfARecordDeletedElsewhereWritesNothing) {
  addSites({"         1", "         2"});
  SiteTeamRegister reg(SiteKind());
  reg.open(folder);
  ASSERT_TRUE(reg.goToNumber("2"));
  // The record is read before the other table deletes it, as with a form left open on one
  // workstation while another deletes the site.
  RegisterShown shown = reg.current();
  {
    DataSet other;
    OpenSiteTable(folder, other, false);
    other.cursor().go(shown.recno);
    other.cursor().remove();
  }
  RegisterEntry e = shown.entry;
  e.set("KVM01", QStringLiteral("바뀐 이름"));
  const RegisterSaveResult r = reg.save(RegisterAction::Edit, e, shown.recno, shown.number);
  EXPECT_EQ(r.outcome, RegisterSaveResult::Outcome::NotFound);
  EXPECT_EQ(LiveCount(OpenSiteTable, folder), 1);
  // Deleting only marks a DBF record, so it can still be visited by its number. addSites stored no
  // name, so any text in KVM01 could only come from the refused edit.
  reg.table().cursor().go(shown.recno);
  EXPECT_TRUE(reg.table().cursor().deleted());
  EXPECT_TRUE(reg.table().trimmed("KVM01").isEmpty());
}

TEST_F(SiteTeamRegisterTest, EditOfARecordChangedElsewhereSinceItWasShownIsRefused) {
  // Sites and teams share this rule. The field names come from the kind, so one body tests both
  // registers.
  for (const RegisterKind* kind : {&SiteKind(), &TeamKind()}) {
    SCOPED_TRACE(kind->title.toStdString());
    DataSet other;
    kind->open(folder, other, false, false);
    AddRecord(other, {{kind->numberField, QStringLiteral("        77")}, {kind->nameField, QStringLiteral("처음")}});
    SiteTeamRegister reg(*kind);
    reg.open(folder);
    ASSERT_TRUE(reg.goToNumber("77"));
    const RegisterShown shown = reg.current();
    // The other workstation saves its change first.
    other.cursor().go(shown.recno);
    // The other side changes the record under a lock, as a real save would, and releases it before
    // the register tries to save.
    other.cursor().lockRecord();
    other.setText(kind->nameField, QStringLiteral("WS2 EDIT"));
    other.cursor().unlockRecord();

    RegisterEntry e = shown.entry;
    e.set(kind->nameField, QStringLiteral("WS1 EDIT"));
    // The last argument holds the values as they were when shown. The save compares the record
    // with them and refuses on a difference, even though the record number and site number still
    // match.
    const RegisterSaveResult r =
        reg.save(RegisterAction::Edit, e, shown.recno, shown.number, {}, {}, shown.loaded);
    EXPECT_EQ(r.outcome, RegisterSaveResult::Outcome::Changed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("다른 곳에서 변경되었습니다"))) << r.message.toStdString();
    // A refusal leaves the typed text in the entry, so the user's change is not lost.
    EXPECT_EQ(e.get(kind->nameField), QStringLiteral("WS1 EDIT"));
    other.cursor().go(shown.recno);
    EXPECT_EQ(other.trimmed(kind->nameField), QStringLiteral("WS2 EDIT"));

    // Shown again, the edit goes through.
    const RegisterShown again = reg.current();
    // The same entry now passes because the fresh loaded values include the other workstation's
    // change. It then overwrites that change, the user having seen it.
    EXPECT_TRUE(reg.save(RegisterAction::Edit, e, again.recno, again.number, {}, {}, again.loaded).saved());
    other.cursor().go(shown.recno);
    EXPECT_EQ(other.trimmed(kind->nameField), QStringLiteral("WS1 EDIT"));
  }
}

TEST_F(SiteTeamRegisterTest, ImpossibleRegistrationDatesAreRefusedBlankIsKept) {
  struct Case {
    const char* date;
    bool saved;
  };
  // The first two have the right form but name no real day, and the third lacks its leading zeros.
  // The blank date mask counts as no date, like the empty text.
  const Case cases[] = {{"2026.13.45", false}, {"2026.02.30", false}, {"2026.1.5", false},
                        {"2026.02.28", true},  {"    .  .  ", true},  {"", true}};
  for (const RegisterKind* kind : {&SiteKind(), &TeamKind()}) {
    SiteTeamRegister reg(*kind);
    reg.open(folder);
    int n = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(kind->title.toStdString() + " " + c.date);
      const quint32 before = reg.table().table().recordCount();
      RegisterEntry e;
      // Each case uses a new number, 1 to 6 for sites and 101 to 106 for teams, so no question
      // about a taken number gets in the way.
      e.set(kind->numberField, QString::number(++n + (kind == &TeamKind() ? 100 : 0)));
      e.set(kind->nameField, QStringLiteral("이름"));
      e.set(kind->dateField, QString::fromUtf8(c.date));
      const RegisterSaveResult r = reg.save(RegisterAction::Add, e);
      EXPECT_EQ(r.saved(), c.saved);
      if (!c.saved) {
        EXPECT_EQ(r.outcome, RegisterSaveResult::Outcome::Invalid);
        EXPECT_TRUE(r.message.contains(QStringLiteral("등록일자"))) << r.message.toStdString();
        // Comparing with the count from before the save shows that no record was appended and left
        // behind.
        EXPECT_EQ(reg.table().table().recordCount(), before);
      }
    }
  }
}

TEST_F(SiteTeamRegisterTest, NumberLockHeldElsewhereStopsTheSaveWithNothingWritten) {
  SiteTeamRegister reg(SiteKind());
  reg.setLockTimeout(300);
  reg.open(folder);
  // The lock belongs to a separate object on the same table path and is held until the test ends,
  // so the save gives up after its 300 ms.
  NumberLock held(reg.table().path(), 1000);
  RegisterEntry e = siteEntry("1");
  const RegisterSaveResult r = reg.save(RegisterAction::Add, e);
  // Failed means the save could not be carried out, unlike Invalid, where the entry itself is
  // refused.
  EXPECT_EQ(r.outcome, RegisterSaveResult::Outcome::Failed);
  EXPECT_TRUE(r.message.contains(QString::fromUtf8(xbase::kLockFailureMessage))) << r.message.toStdString();
  EXPECT_EQ(reg.table().table().recordCount(), 0u);
}

TEST_F(SiteTeamRegisterTest, HistoryRowsOfOneSiteInOrderNumberOrder) {
  {
    DataSet h;
    OpenSiteHistoryTable(folder, h, false);
    // The first two rows are added against their order-number order. The third site's number
    // starts with 12 but is 123, and the fourth contains quotes and operators, to test exact
    // matching.
    AddRecord(h, {{"PJSS01", "250102-100000000"}, {"PJSS02", Stored("12")}});
    AddRecord(h, {{"PJSS01", "250101-100000000"}, {"PJSS02", Stored("12")}});
    AddRecord(h, {{"PJSS01", "250101-090000000"}, {"PJSS02", Stored("123")}});
    AddRecord(h, {{"PJSS01", "250101-080000000"}, {"PJSS02", Stored("\"1\" .OR. .T.")}});
  }
  SiteTeamRegister reg(SiteKind());
  reg.open(folder);
  // Record 2 has the earlier order number, 250101 against 250102, so it comes before record 1. The
  // row of site 123 is left out.
  EXPECT_EQ(reg.narrowRows(Stored("12")), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(reg.rows().cursor().recno(), 1u);  // the last row
  // The quoted text has to match as a value. If it were taken as an expression, .OR. .T. would
  // list every row.
  EXPECT_EQ(reg.narrowRows(Stored("\"1\" .OR. .T.")), (std::vector<std::uint32_t>{4}));
  EXPECT_TRUE(reg.narrowRows(Stored("99")).empty());
  // Both alignments are compared, each over the full ten characters. A quote inside the number is
  // doubled, so a"b stays one text value. A number of ten characters looks the same either way and
  // needs only one comparison.
  EXPECT_EQ(SiteHistoryFilter(Stored("12")), "PJSS02 == \"        12\" .OR. PJSS02 == \"12        \"");
  EXPECT_EQ(SiteHistoryFilter("a\"b"), "PJSS02 == \"       a\"\"b\" .OR. PJSS02 == \"a\"\"b       \"");
  EXPECT_EQ(SiteHistoryFilter("1234567890"), "PJSS02 == \"1234567890\"");
  // The filter the grid's table carries gives the same rows.
  reg.narrowRows(Stored("12"));
  // The returned list and the filtered table are two routes to the same rows, so the table is
  // walked to check that they agree.
  int n = 0;
  for (reg.rows().cursor().first(); !reg.rows().cursor().eof(); reg.rows().cursor().next()) ++n;
  EXPECT_EQ(n, 2);
  // An order another DBF program wrote with the site's number left-aligned is the
  // site's too, in order-number order.
  {
    DataSet h;
    OpenSiteHistoryTable(folder, h, false);
    AddRecord(h, {{"PJSS01", "250101-120000000"}, {"PJSS02", "12        "}});
  }
  // Record 5, at 250101-12, falls between 250101-10 and 250102-10, although it was added last.
  EXPECT_EQ(reg.narrowRows(Stored("12")), (std::vector<std::uint32_t>{2, 5, 1}));
  n = 0;
  for (reg.rows().cursor().first(); !reg.rows().cursor().eof(); reg.rows().cursor().next()) ++n;
  EXPECT_EQ(n, 3);
}

TEST_F(SiteTeamRegisterTest, TeamMembersByTheWholeName) {
  {
    DataSet m;
    OpenMemberTable(folder, m, false);
    // The members of 1팀 are added with number 3 before number 1, so the result shows whether rows
    // follow the member number or the order of entry.
    AddRecord(m, {{"PJP01", Stored("3")}, {"PJP51", QStringLiteral("1팀")}});
    AddRecord(m, {{"PJP01", Stored("1")}, {"PJP51", QStringLiteral("1팀")}});
    AddRecord(m, {{"PJP01", Stored("2")}, {"PJP51", QStringLiteral("1팀A")}});
    AddRecord(m, {{"PJP01", Stored("4")}, {"PJP51", QString()}});
    AddRecord(m, {{"PJP01", Stored("5")}, {"PJP51", QStringLiteral("A\"B $ .OR.")}});
  }
  SiteTeamRegister reg(TeamKind());
  reg.open(folder);
  // Member 1 is record 2 and member 3 is record 1. The member of 1팀A is left out, as the whole
  // name must match.
  EXPECT_EQ(reg.narrowRows(QStringLiteral("1팀")), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(reg.narrowRows(QStringLiteral("1팀A")), (std::vector<std::uint32_t>{3}));
  // Member 4 has no team name, so comparing a blank name would list that member under a team still
  // without a name.
  EXPECT_TRUE(reg.narrowRows(QString()).empty());
  EXPECT_TRUE(reg.narrowRows(QStringLiteral("  ")).empty());
  EXPECT_EQ(reg.narrowRows(QStringLiteral("A\"B $ .OR.")), (std::vector<std::uint32_t>{5}));
  // The filter for a blank name is plain false, which no record passes.
  EXPECT_EQ(TeamMembersFilter(QString()), ".F.");
  EXPECT_EQ(TeamMembersFilter(QStringLiteral("1팀")), QStringLiteral("PJP51 == \"1팀\""));
  // The grid table's own filter agrees: a blank name lists none.
  reg.narrowRows(QString());
  // With no row to show, moving to the first one goes straight to the end.
  reg.rows().cursor().first();
  EXPECT_TRUE(reg.rows().cursor().eof());
  reg.narrowRows(QStringLiteral("1팀"));
  int n = 0;
  for (reg.rows().cursor().first(); !reg.rows().cursor().eof(); reg.rows().cursor().next()) ++n;
  EXPECT_EQ(n, 2);
}

TEST_F(SiteTeamRegisterTest, TeamSaveBuildsItsSearchTextAndLinksNoCall) {
  SiteTeamRegister reg(TeamKind());
  reg.open(folder);
  RegisterEntry e;
  e.set("PJT01", "T1");
  e.set("PJT03", "2025.03.04");
  e.set("PJT02", QStringLiteral("1팀"));
  e.set("PJT04", QStringLiteral("이팀장"));
  e.set("PJT05", "010-2222-3333");
  e.set("PJT10", "12가 3456");
  e.set("PJT11", "x");
  e.set("PJT27", "031 -777-8888");
  e.roadName = true;
  // A call serial is passed on purpose; a team save must ignore it.
  const RegisterSaveResult r = reg.save(RegisterAction::Add, e, 0, {}, "q1");
  ASSERT_TRUE(r.saved());
  EXPECT_FALSE(r.callLinked);
  auto row = ReadBack(OpenTeamTable, folder, "PJT01", "        T1");
  // Teams strip their texts as sites do but in another order: name, leader, car number and the
  // PJT11 text come first, and both telephones last.
  EXPECT_EQ(row.value("KVM55").trimmed(), QStringLiteral("2025.03.041팀,이팀장,12가3456,X,01022223333,0317778888"));
  EXPECT_EQ(row.value("KVM80"), "Y");
  // The test leaves dm unset, and this third value keeps that apart from a no, which is stored as
  // 0.
  EXPECT_EQ(row.value("KVM39"), "2");
  DataSet log;
  OpenEventLogTable(folder, log, false);
  log.cursor().setOrder(0);
  log.cursor().last();
  EXPECT_EQ(log.trimmed("KVEVENT03"), "PJT");
}

TEST_F(SiteTeamRegisterTest, MissingAreaTableGivesAnEmptyList) {
  {
    DataSet areas;
    OpenAreaTable(folder, areas, false);
    AddRecord(areas, {{"CODE", QStringLiteral("강남")}});
  }
  SiteTeamRegister reg(SiteKind());
  // An empty problem list means that every table opened.
  EXPECT_TRUE(reg.open(folder).isEmpty());
  EXPECT_EQ(reg.areaCodes(), QStringList{QStringLiteral("강남")});
  // The register lets go of its files before they are removed, so the second open has to look for
  // them again.
  reg.close();
  QFile::remove(folder + "/PJTBL01.DBF");
  QFile::remove(folder + "/PJTBL01.NSX");
  const QStringList problems = reg.open(folder);
  // The absent area table is reported as one problem, but the register still opens; only the
  // choice of areas is empty.
  EXPECT_EQ(problems.size(), 1);
  EXPECT_TRUE(reg.areaCodes().isEmpty());
  EXPECT_TRUE(reg.isOpen());
}

#ifdef QV_SITE_SAVE_PROBE
// Two workstations pressing F2 together get the same proposal; each save checks and
// appends under the number lock, so both sites are stored under different numbers.
TEST_F(SiteTeamRegisterTest, TwoProcessesSavingNewSitesNeverShareANumber) {
  // Two processes with 15 saves each make 30 sites in a table that starts empty.
  const int perProcess = 15;
  {
    // The index files exist at a workstation (the first opening builds them alone).
    SiteTeamRegister reg(SiteKind());
    reg.open(folder);
  }
  QProcess one, two;
  // Both processes are started before either is waited for, so that their saves overlap.
  one.start(QV_SITE_SAVE_PROBE, {folder, QString::number(perProcess)});
  two.start(QV_SITE_SAVE_PROBE, {folder, QString::number(perProcess)});
  ASSERT_TRUE(one.waitForFinished(120000));
  ASSERT_TRUE(two.waitForFinished(120000));
  EXPECT_EQ(one.exitCode(), 0) << one.readAllStandardError().toStdString();
  EXPECT_EQ(two.exitCode(), 0) << two.readAllStandardError().toStdString();
  QSet<QString> numbers;
  DataSet sites;
  OpenSiteTable(folder, sites, false);
  // Walking in the order of entry counts every stored record without relying on the index that
  // both processes have been updating.
  sites.cursor().setOrder(0);
  int n = 0;
  // The counter counts records and the set counts different numbers. If two sites shared a number,
  // the set would be smaller than the count.
  for (sites.cursor().first(); !sites.cursor().eof(); sites.cursor().next(), ++n) numbers.insert(sites.text("KVM05"));
  EXPECT_EQ(n, 2 * perProcess);
  EXPECT_EQ(numbers.size(), 2 * perProcess);
  // Thirty saves from an empty table should reach number 30, so its presence shows that the two
  // processes continued one series.
  EXPECT_TRUE(numbers.contains(Stored("30")));
}
#endif

}  // namespace
