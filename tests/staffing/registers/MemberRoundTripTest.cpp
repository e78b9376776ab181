// The member register stores what its window shows: a member with every field filled
// (dates, telephones, Korean text to the last byte, the number right- or left-aligned)
// opened for a change and saved untouched is byte for byte what it was, apart from
// what a save makes from the entry; and a value put into each box, saved and opened
// again, is shown as it was put in.

#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "core/ui/xEdit.h"
#include "staffing/registers/PJPart.h"
#include "tests/StoredRecord.h"
#include "tests/TestEnvironment.h"
#include "tests/staffing/registers/MasterBlock.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using storedrecord::fullWidth;

namespace {

// Each test gets a new fixture, so the tables SetUp fills and the members a test adds aren't
// carried into the next test.
class MemberRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDataFolder(folder()).ok());
    // The date and time are pinned to 14 March 2026, 10:00, so nothing that asks this clock
    // depends on the day the test runs.
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 0))));
    DataSet teams, ages, skills;
    OpenTeamTable(folder(), teams, false);
    // Team 2's number stored left-aligned by another DBF program.
    for (const auto& [no, name] : {std::pair{"         1", "강남1팀"}, std::pair{"2         ", "서초팀"}}) {
      teams.cursor().append();
      // Both numbers are ten characters wide: nine blanks and a 1 for the first team, a 2 and nine
      // blanks for the second. The second test relies on that difference.
      teams.setText("PJT01", QString::fromLatin1(no));
      teams.setText("PJT02", QString::fromUtf8(name));
      teams.cursor().unlockRecord();
    }
    // The sequence restarts at 1 on each call, so both class tables number their rows 1 and 2 in
    // list order.
    const auto addClasses = [](DataSet& t, std::initializer_list<std::pair<const char*, const char*>> rows) {
      int seq = 0;
      for (const auto& [code, name] : rows) {
        t.cursor().append();
        t.cursor().setNumber("SEQ", ++seq);
        t.setText("CODE", QString::fromUtf8(code));
        t.setText("BIGO", QString::fromUtf8(name));
        t.cursor().unlockRecord();
      }
    };
    OpenAgeClassTable(folder(), ages, false);
    addClasses(ages, {{"20", "청년"}, {"50", "장년"}});
    OpenSkillTable(folder(), skills, false);
    addClasses(skills, {{"목", "목공"}, {"철", "철근"}});
  }
  // The installed clock is global and would outlive the fixture, so it is taken out here.
  void TearDown() override { appclock::install(nullptr); }
  QString folder() const { return env.home.path(); }

  // A member with every field filled.
  void addMember(const QString& number) {
    DataSet m;
    OpenMemberTable(folder(), m, false);
    m.cursor().append();
    const std::pair<const char*, QString> fields[] = {
        {"PJP01", number},
        {"PJP02", QStringLiteral("2025.01.02")},
        {"PJP03", fullWidth(QStringLiteral("김수한무"), 10)},
        {"PJP04", fullWidth(QStringLiteral("반장님"), 6)},
        {"PJP05", QStringLiteral("010-1234-5678")},
        {"PJP11", fullWidth(QStringLiteral("야간주말가능"), 32)},
        {"PJP18", QStringLiteral("member@daehan-construction.co.kr")},
        {"PJP19", QStringLiteral("900101-1234567")},
        {"PJP27", QStringLiteral("02  -555-0147")},
        {"PJP31", QStringLiteral("135-080")},
        {"PJP32", fullWidth(QStringLiteral("서울강남구역삼동"), 40)},
        {"PJP33", fullWidth(QStringLiteral("테헤란로빌딩층호"), 50)},
        {"PJP41", QStringLiteral("2026.12.31")},
        {"PJP50", QStringLiteral("         1")},
        {"PJP51", QStringLiteral("강남1팀")},
        {"PJP52", QStringLiteral("청년")},
        {"PJP53", QStringLiteral("목공")},
        {"PJP61", QStringLiteral("제외")},
    };
    for (const auto& [field, value] : fields) m.setText(field, value);
    for (const auto& [field, value] : masterblock::Filled()) m.setText(field, value);
    m.cursor().setNumber("PJP54", 50000);
    // The record is released here so that the window can take it for a change.
    m.cursor().unlockRecord();
  }
  // The window is shown and its pending events run before the record is asked for, then events run
  // again so that the caller finds the boxes filled. The caller still has to call EditRecord
  // before changing or saving.
  std::unique_ptr<TFormPJPart> open(const QString& number) {
    auto w = std::make_unique<TFormPJPart>();
    w->memberRegister().setLockTimeout(300);
    w->show();
    QCoreApplication::processEvents();
    w->ShowRecord(QString(), number);
    QCoreApplication::processEvents();
    return w;
  }

  TestEnvironment env;
};

// What a save makes from the entry: the telephone and address search texts and the
// team number looked up from the team's name.
const std::set<std::string> kSetBySave = {"KVM55", "KVM66", "PJP50"};

TEST_F(MemberRoundTripTest, ASaveWithoutAChangeKeepsEveryByte) {
  // The first number is right-aligned and the second left-aligned, both ten characters. The second
  // pass runs with the first member still in the table.
  for (const QString number : {QStringLiteral("    777777"), QStringLiteral("888888    ")}) {
    SCOPED_TRACE("'" + number.toStdString() + "'");
    addMember(number);
    // The bytes are taken before the window opens, so a change made by merely showing the record
    // would count as well.
    const storedrecord::Bytes before = storedrecord::find(OpenMemberTable, folder(), "PJP01", number);
    ASSERT_FALSE(before.empty());
    auto w = open(number);
    // The blanks are part of the comparison: a number shown trimmed or realigned fails here,
    // before anything is saved.
    ASSERT_EQ(w->xEditPJP01->Text(), number);
    w->EditRecord();
    ASSERT_TRUE(w->SaveRecord()) << env.prompts->lastText().toStdString();
    const storedrecord::Bytes after = storedrecord::find(OpenMemberTable, folder(), "PJP01", number);
    EXPECT_EQ(storedrecord::differences(before, after, kSetBySave), std::vector<std::string>{})
        << "saved without a change" << storedrecord::joined(storedrecord::differences(before, after, kSetBySave));
    EXPECT_EQ(after.at("PJP50"), before.at("PJP50")) << "the same team";
    w->close();
  }
}

TEST_F(MemberRoundTripTest, WhatIsPutIntoEachBoxIsShownAfterTheSave) {
  const QString number = QStringLiteral("    777777");
  addMember(number);
  struct Typed {
    // A pointer to member names the box without tying it to one window, so the same rows fill the
    // first window and check the second.
    TxEdit* TFormPJPart::*box;
    QString typed, shown;
  };
  // Three rows are shown differently from what is typed: the lone prefix 01 becomes empty, the
  // 13-character telephone gains a trailing blank, and 120000 becomes 120,000 with two blanks in
  // front. Every box starts out filled, so the empty and short values also prove that no old text
  // is left behind.
  const Typed typed[] = {
      {&TFormPJPart::xEditPJP02, QStringLiteral("2026.03.14"), QStringLiteral("2026.03.14")},
      {&TFormPJPart::xEditPJP03, QStringLiteral("박새롬"), QStringLiteral("박새롬")},
      {&TFormPJPart::xEditPJP04, QStringLiteral("씨"), QStringLiteral("씨")},
      {&TFormPJPart::xEditPJP05, QStringLiteral("01"), QString()},  // the prefix alone: no number
      {&TFormPJPart::xEditPJP27, QStringLiteral("031 -765-4321"), QStringLiteral("031 -765-4321 ")},
      {&TFormPJPart::xEditPJP31, QString(), QString()},
      {&TFormPJPart::xEditPJP32, QStringLiteral("경기 수원시"), QStringLiteral("경기 수원시")},
      {&TFormPJPart::xEditPJP33, QStringLiteral("9"), QStringLiteral("9")},
      {&TFormPJPart::xEditPJP18, QStringLiteral("new@example.kr"), QStringLiteral("new@example.kr")},
      {&TFormPJPart::xEditPJP11, QStringLiteral("주말만"), QStringLiteral("주말만")},
      {&TFormPJPart::xEditPJP19, QStringLiteral("850505-2345678"), QStringLiteral("850505-2345678")},
      {&TFormPJPart::xEditPJP41, QString(), QString()},
      {&TFormPJPart::xEditPJP54, QStringLiteral("120000"), QStringLiteral("  120,000")},
  };
  {
    // The inner block destroys this window before the next one opens, so the values checked later
    // come from the table and not from boxes still holding them.
    auto w = open(number);
    w->EditRecord();
    // The form is held by a unique_ptr, which has no ->* operator, hence the dereference followed
    // by .* here and in the check below.
    for (const Typed& t : typed) ((*w).*(t.box))->SetText(t.typed);
    // All three choices differ from what addMember stored, so a choice that isn't saved shows up
    // as the old name.
    w->ComboBoxPJP51->setCurrentText(QStringLiteral("서초팀"));
    w->ComboBoxPJP52->setCurrentText(QStringLiteral("장년"));
    w->ComboBoxPJP53->setCurrentText(QStringLiteral("철근"));
    ASSERT_TRUE(w->SaveRecord()) << env.prompts->lastText().toStdString();
    w->close();
  }
  auto w = open(number);
  for (const Typed& t : typed) EXPECT_EQ(((*w).*(t.box))->Text(), t.shown) << ((*w).*(t.box))->objectName().toStdString();
  EXPECT_EQ(w->ComboBoxPJP51->currentText(), QStringLiteral("서초팀"));
  EXPECT_EQ(w->ComboBoxPJP52->currentText(), QStringLiteral("장년"));
  EXPECT_EQ(w->ComboBoxPJP53->currentText(), QStringLiteral("철근"));
  // The stored bytes are read as well, because a box can look empty while its field still holds
  // something, such as the telephone prefix.
  const storedrecord::Bytes stored = storedrecord::find(OpenMemberTable, folder(), "PJP01", number);
  for (const char* empty : {"PJP05", "PJP31", "PJP41"})
    EXPECT_TRUE(QByteArray::fromStdString(stored.at(empty)).trimmed().isEmpty())
        << empty << " '" << stored.at(empty) << "': an empty box stores blank";
  // The team table holds this number as a 2 followed by nine blanks, so a plain copy of it into
  // the member would fail.
  EXPECT_EQ(stored.at("PJP50"), "         2") << "the team's number written as the program writes numbers";
  w->close();
}

}  // namespace
